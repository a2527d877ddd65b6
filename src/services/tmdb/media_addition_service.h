#pragma once

#include "models/media.h"
#include "models/record_model.h"
#include "models/search_result.h"
#include "models/tmdb/media_detail.h"
#include "utils/error_text.h"

#include <QCoroTask>
#include <QPointer>

#include <functional>
#include <optional>

class PocketBaseClient;

// A failure of the addition itself.
class MediaAdditionError : public MessageError
{
public:
    using MessageError::MessageError;
};

// Turns a TMDb result shown on the TMDb detail screen into the user's library record (a movie,
// or one episode of a series), with its TMDb artwork. A title the library holds already (the same
// TMDb id, and for an episode the same code) takes the new source on that record instead of a
// second one. Starts no processing. One per screen.
// The user's record of the same title, when the library holds one: a movie of that TMDb id, or an
// episode of that series (its TMDb id) with that episode code (in its IMDb id); the oldest first.
QCoro::Task<std::optional<RecordModel>> findLibraryRecord(
    PocketBaseClient &pb, QString owner, QString tmdbId, QString imdbId, bool episode);

// Said when a title is added again while its record is being processed: the new source waits.
QString titleUnderWayText();

class MediaAdditionService
{
public:
    explicit MediaAdditionService(PocketBaseClient &pb);
    MediaAdditionService();

    // Gives the created record with its artwork. Raises MediaAdditionError for a missing source,
    // nobody signed in or no IMDb id, and the backend's errors of the create unchanged. An
    // artwork update that fails is logged; the record is then given as it was created.
    // `reloadLibrary` is called once the record is made (also when its artwork update failed),
    // never after an error.
    QCoro::Task<Media> addMediaToLibrary(std::optional<QString> magnetLink, std::optional<MediaDetail> detail,
        std::function<void()> reloadLibrary, SearchResult result, std::optional<QString> torrentFile = std::nullopt);

    // The record's title: the detail's title or name, else the result's; for a series with a
    // chosen season and episode, " - S01E05 - " and the episode's name follow.
    static QString buildTitle(const SearchResult &result, const std::optional<MediaDetail> &detail);
    // The detail's genre names joined with ", "; none without a detail or a genre list.
    static std::optional<QString> extractGenres(const std::optional<MediaDetail> &detail);
    // "142min" from a movie's "runtime", "55min" from a series' first "episode_run_time".
    static std::optional<QString> formatRuntime(const QJsonObject &details, const QString &mediaType);

private:
    PocketBaseClient *m_pb;
};
