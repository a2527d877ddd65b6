// A record of `seasons` as the backend sends it.
#include "fuzz_input.h"

#include "models/season.h"

#include <stdexcept>

FUZZ_TARGET
{
    const auto json = FuzzInput::jsonObject(FuzzInput::bytes(data, size));
    if (!json)
        return 0;
    try {
        const Season season = Season::fromJson(*json);
        const QJsonObject written = season.toJson();
        FUZZ_CHECK(written.size() == season.toJsonEntries().size());
    } catch (const std::invalid_argument &) {
        // a record of the wrong shape is refused
    }
    return 0;
}
