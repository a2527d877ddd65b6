// A shared row of `torrent_hashes` as the backend sends it (any signed-in user may have written it).
#include "fuzz_input.h"

#include "models/torrent_hash.h"

#include <stdexcept>

FUZZ_TARGET
{
    const auto json = FuzzInput::jsonObject(FuzzInput::bytes(data, size));
    if (!json)
        return 0;
    try {
        const TorrentHash row = TorrentHash::fromJson(*json);
        const QJsonObject written = row.toJson();
        FUZZ_CHECK(written.size() == row.toJsonEntries().size());
    } catch (const std::invalid_argument &) {
        // a record of the wrong shape is refused
    }
    return 0;
}
