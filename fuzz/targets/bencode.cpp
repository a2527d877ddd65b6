// A .torrent file as a user picks it or a shared row stores it: its canonical writing and info hash.
#include "fuzz_input.h"

#include "services/torrent_hash_service.h"
#include "utils/bencode.h"

FUZZ_TARGET
{
    const QByteArray input = FuzzInput::bytes(data, size);
    Bencode::Failure failure;
    const auto written = Bencode::canonical(input, &failure);
    if (written) {
        // The canonical writing is a fixed point: reading it again gives it back byte for byte.
        const auto again = Bencode::canonical(*written);
        FUZZ_CHECK(again && *again == *written);
    } else {
        FUZZ_CHECK(failure.offset >= 0 && failure.offset <= input.size());
        FUZZ_CHECK(!failure.reason.isEmpty());
    }
    const auto info = Bencode::canonicalInfo(input);
    const auto hash = TorrentHashService::calculateInfoHashFromBytes(input);
    FUZZ_CHECK(info.has_value() == hash.has_value());
    if (hash)
        FUZZ_CHECK(hash->size() == 40);
    return 0;
}
