// A record of `settings` as the backend sends it.
#include "fuzz_input.h"

#include "models/settings.h"

#include <stdexcept>

FUZZ_TARGET
{
    const auto json = FuzzInput::jsonObject(FuzzInput::bytes(data, size));
    if (!json)
        return 0;
    try {
        const Settings settings = Settings::fromJson(*json);
        const QJsonObject written = settings.toJson();
        FUZZ_CHECK(written.size() == settings.toJsonEntries().size());
    } catch (const std::invalid_argument &) {
        // a record of the wrong shape is refused
    }
    return 0;
}
