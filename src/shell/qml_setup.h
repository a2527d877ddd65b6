#pragma once

class QQmlEngine;

namespace QmlSetup {

// Makes the program's QML module and its picture providers (artwork, icons) reachable from an engine
// (the program's own or a test's), and has it make what it makes asynchronously in short slices.
void prepareEngine(QQmlEngine &engine);

} // namespace QmlSetup
