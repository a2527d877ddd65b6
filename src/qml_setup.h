#pragma once

class QQmlEngine;

namespace QmlSetup {

// Makes the program's QML module and its artwork provider reachable from an engine (the program's
// own or a test's).
void prepareEngine(QQmlEngine &engine);

} // namespace QmlSetup
