#pragma once

// A real backend with users whose libraries already carry their artwork, for the library-load
// and memory benchmarks.

#include "pocketbase_fixture.h"

#include <QString>

namespace LibrarySeed {

// Gives `owner` `count` media records (movies and series, every one with its artwork), made
// through the administrator's client a few at a time.
bool seed(PocketBaseFixture &backend, const QString &owner, int count);

} // namespace LibrarySeed
