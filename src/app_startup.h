#pragma once

class QQmlApplicationEngine;

// The program's start-up, in the order it runs. `main` calls these and nothing else, so a test can
// start the program exactly as `main` does.
namespace AppStartup {

// Before the application object exists: libmpv draws through OpenGL.
void prepareProcess();

// Once the application object exists: the program's names and log format, the numeric locale
// libmpv needs, the local preference store, the player library, the start-up log line, and the
// shell loaded into `engine`. False when the shell could not be loaded. Throws MpvError when the
// player library cannot be used; the shell is not shown then.
bool start(QQmlApplicationEngine &engine);

} // namespace AppStartup
