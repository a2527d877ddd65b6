// A record of `episodes` as the backend sends it.
#include "fuzz_input.h"

#include "models/episode.h"

#include <stdexcept>

FUZZ_TARGET
{
    const auto json = FuzzInput::jsonObject(FuzzInput::bytes(data, size));
    if (!json)
        return 0;
    try {
        const Episode episode = Episode::fromJson(*json);
        const QJsonObject written = episode.toJson();
        FUZZ_CHECK(written.size() == episode.toJsonEntries().size());
        (void)episode.canPlay();
    } catch (const std::invalid_argument &) {
        // a record of the wrong shape is refused
    }
    return 0;
}
