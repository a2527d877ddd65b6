#pragma once

// libmpv is loaded when a player is first needed, not with the program: its tree of libraries
// (codecs, audio and video outputs, scripting) would otherwise be loaded before the first frame.
// The mpv_* functions are defined here and forward to the library, so callers use libmpv's own
// API as usual.
namespace MpvLibrary {

// Loads libmpv once and checks that its client API is the one this program was built against.
// Throws MpvError when it cannot be used; a later call tries again. Safe on any thread.
void require();

bool isLoaded();

} // namespace MpvLibrary
