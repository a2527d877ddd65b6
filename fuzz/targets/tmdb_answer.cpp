// A TMDb answer: the content type on the first line, the body after it, read as the client reads
// every answer, then through the readers of details, seasons and image lists.
#include "fuzz_input.h"

#include "models/tmdb/media_detail.h"
#include "models/tmdb/tmdb_images.h"
#include "services/tmdb/media_detail_service.h"
#include "services/tmdb_service.h"

FUZZ_TARGET
{
    const auto [contentType, body] = FuzzInput::splitFirstLine(FuzzInput::bytes(data, size));
    const auto answer = TMDbService::decodeAnswer(body, QString::fromLatin1(contentType));
    if (!answer)
        return 0;
    try {
        const MediaDetail detail(*answer, MediaDetailService::extractSeasons(*answer));
        FUZZ_CHECK(detail.copyWith() == detail);
    } catch (const MediaDetailError &) {
        // "seasons" that is not a list is refused
    }
    try {
        const TMDbImages images = TMDbImages::fromJson(*answer);
        (void)images.bestPosterUrl();
        (void)images.bestLogoUrl();
        (void)images.bestBackgroundUrl();
    } catch (const TMDbImagesError &) {
        // an image list of the wrong shape is refused
    }
    return 0;
}
