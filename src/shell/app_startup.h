#pragma once

class QQmlApplicationEngine;

// The program's start-up, in the order it runs. `main` calls these and nothing else, so a test can
// start the program exactly as `main` does.
namespace AppStartup {

// Before the application object exists: libmpv draws through OpenGL, and the scene graph's atlas
// of small pictures is kept small.
void prepareProcess();

// Once the application object exists: the program's names and log format, the numeric locale
// libmpv needs, the local preference store, the start-up log line, and the window loaded into
// `engine` (it loads its shell after its first frame). False when the window could not be loaded.
// Throws MpvError when the process cannot be prepared for the player library; the window is not
// shown then. The library itself is loaded after the window's first frame: when it cannot be
// used, the intro is silent and the player shows its error.
bool start(QQmlApplicationEngine &engine);

} // namespace AppStartup
