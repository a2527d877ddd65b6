#pragma once

#include <QLoggingCategory>
#include <QString>

// Each unit that logs declares its own category, named "zerlith.<unit>", with
// ZERLITH_LOGGER(lcName, "unit") in its .cpp file, and logs through qCDebug / qCInfo /
// qCWarning / qCCritical. Nothing of the program is printed in release builds, neither from
// its C++ nor from its views' console.
#define ZERLITH_LOGGER(name, unit) Q_LOGGING_CATEGORY(name, "zerlith." unit, QtDebugMsg)

namespace Logging {

// Installs the console format and, for a release build, silences every category of the program.
void install();

// Turns the program's output on (a debug build) or off (a release build).
void setSilent(bool silent);

bool isReleaseBuild();

} // namespace Logging
