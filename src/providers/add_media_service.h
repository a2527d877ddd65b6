#pragma once

#include "state/provider_container.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include "services/debrid_service.h"
#include "services/media_processing_service.h"
#include "utils/error_text.h"

#include <functional>
#include <optional>

// A failure of an addition that the add service states itself.
class AddMediaException : public MessageError
{
public:
    using MessageError::MessageError;
};

// The record is stored, but its processing did not start: the debrid service refused the key or
// the torrent, or did not answer. The record is "error"; message() says why and what to do.
class ProcessingNotStarted : public AddMediaException
{
public:
    explicit ProcessingNotStarted(MediaProcessingService::Failure failure);

    const MediaProcessingService::Failure &failure() const { return m_failure; }

private:
    MediaProcessingService::Failure m_failure;
};

// Turns the add screen's choice (a TMDb multi-search item and a magnet link or a .torrent file)
// into library records: one movie record, or for a series or anime its header record (found or
// created), the season record when the season is new and one record for the episode; then starts
// the processing of the new record when a source was given. A call with a source ends once the
// debrid service accepted the torrent; when it did not, the call raises ProcessingNotStarted.
// A job that fails later is told through the call's `onLaterFailure`, once.
//
// Each call copies what it needs before its first wait, so the service may go while it runs. A
// call whose user signs out meanwhile stops quietly and writes nothing more. Failures are raised:
// AddMediaException for the service's own texts, the backend's and the season service's errors
// as they come.
class AddMediaService
{
public:
    // Receives the sentence that tells of a failure that came after the add had ended, and its
    // cause. Called only while the user who added the record is signed in; it may run long after
    // the add, so it must guard whatever it captures.
    using LaterFailure = std::function<void(const QString &message, DebridFailure cause)>;

    explicit AddMediaService(ProviderRef ref);

    // `torrentFile` is the path of a local .torrent file.
    QCoro::Task<void> addMovie(std::optional<QString> magnetLink, QJsonObject selectedMedia,
        std::optional<QString> torrentFile = std::nullopt, LaterFailure onLaterFailure = {});
    QCoro::Task<void> addSeries(int episodeNumber, QString episodeOverview, QString episodeTitle,
        std::optional<QString> magnetLink, int seasonNumber, QString seasonOverview, QJsonObject selectedMedia,
        std::optional<QString> torrentFile = std::nullopt, LaterFailure onLaterFailure = {});

    // What a user reads of a processing failure: its cause and what to do about it, in French.
    static QString failureText(const MediaProcessingService::Failure &failure);
    // The same, for a failure that comes after the add: it names the record first.
    static QString laterFailureText(const MediaProcessingService::Failure &failure, const QString &title);
    // Whether the cure of the failure is in the settings screen (a missing or refused key).
    static bool needsSettings(DebridFailure cause);

    // A TMDb series is anime when its genres hold animation (16).
    static bool isAnime(const QJsonObject &item);

private:
    ProviderRef m_ref;
};

using AddMediaServiceHolder = ServiceHolder<AddMediaService>;

// One AddMediaService per application scope.
extern const Provider<AddMediaServiceHolder> addMediaServiceProvider;
