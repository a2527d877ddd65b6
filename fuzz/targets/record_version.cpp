// A record of `versions` as the backend sends it, and the comparison of its version text.
#include "fuzz_input.h"

#include "models/app_version.h"
#include "models/record_model.h"

#include <stdexcept>

FUZZ_TARGET
{
    const auto json = FuzzInput::jsonObject(FuzzInput::bytes(data, size));
    if (!json)
        return 0;
    try {
        const AppVersion version = AppVersion::fromRecord(RecordModel(*json));
        const QJsonObject written = version.toJson();
        FUZZ_CHECK(written.size() == version.toJsonEntries().size());
        (void)version.isNewerThan(QStringLiteral("0.3.0"));
    } catch (const std::invalid_argument &) {
        // a record or version text of the wrong shape is refused
    }
    return 0;
}
