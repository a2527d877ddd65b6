#pragma once

#include <QtGlobal>

namespace TestSupport {

// A loopback port that is free now, for a server that cannot listen on port 0 and say where
// (PocketBase) or for a place where nothing listens. It lies below the range the system hands
// out for port 0 and for outgoing connections, so no stand-in or client of another test can
// take it meanwhile; only another caller of this can, whose server then fails to bind.
quint16 freeServerPort();

} // namespace TestSupport
