// A record of `media` as the backend sends it.
#include "fuzz_input.h"

#include "models/media.h"

FUZZ_TARGET
{
    const auto json = FuzzInput::jsonObject(FuzzInput::bytes(data, size));
    if (!json)
        return 0;
    const Media media = Media::fromJson(*json);
    const QJsonObject written = media.toJson();
    FUZZ_CHECK(written.size() == media.toJsonEntries().size());
    // What was read writes back and reads again to the same record.
    const Media again = Media::fromJson(written);
    FUZZ_CHECK(again.toJson() == written);
    (void)media.isEpisodeRow();
    (void)media.episodeCode();
    (void)media.bestBackgroundUrl();
    (void)media.fullTmdbBackdropUrl();
    return 0;
}
