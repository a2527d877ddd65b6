#pragma once

#include "state/provider_container.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include "utils/error_text.h"

#include <optional>

// A failure of an addition that the add service states itself.
class AddMediaException : public MessageError
{
public:
    using MessageError::MessageError;
};

// Turns the add screen's choice (a TMDb multi-search item and a magnet link or a .torrent file)
// into library records: one movie record, or for a series or anime its header record (found or
// created), the season record when the season is new and one record for the episode; then starts
// the processing of the new record when a source was given.
//
// Each call copies what it needs before its first wait, so the service may go while it runs. A
// call whose user signs out meanwhile stops quietly and writes nothing more. Failures are raised:
// AddMediaException for the service's own texts, the backend's and the season service's errors
// as they come.
class AddMediaService
{
public:
    explicit AddMediaService(ProviderRef ref);

    // `torrentFile` is the path of a local .torrent file.
    QCoro::Task<void> addMovie(std::optional<QString> magnetLink, QJsonObject selectedMedia,
        std::optional<QString> torrentFile = std::nullopt);
    QCoro::Task<void> addSeries(int episodeNumber, QString episodeOverview, QString episodeTitle,
        std::optional<QString> magnetLink, int seasonNumber, QString seasonOverview, QJsonObject selectedMedia,
        std::optional<QString> torrentFile = std::nullopt);

    // A TMDb series is anime when its genres hold animation (16).
    static bool isAnime(const QJsonObject &item);

private:
    ProviderRef m_ref;
};

using AddMediaServiceHolder = ServiceHolder<AddMediaService>;

// One AddMediaService per application scope.
extern const Provider<AddMediaServiceHolder> addMediaServiceProvider;
