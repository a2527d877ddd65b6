// A magnet link as a user pastes it or a record stores it.
#include "fuzz_input.h"

#include "utils/magnet_link.h"

FUZZ_TARGET
{
    const QString link = QString::fromUtf8(FuzzInput::bytes(data, size));
    const auto hash = MagnetLink::infoHash(link);
    if (hash) {
        FUZZ_CHECK(!hash->isEmpty());
        FUZZ_CHECK(*hash == hash->toLower());
    }
    return 0;
}
