#pragma once

#include "models/tmdb/media_detail.h"
#include "services/tmdb_detail_service.h"

#include <QCoroTask>

#include <optional>
#include <stdexcept>

class MediaDetailError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Builds the TMDb detail screen's record. One per screen.
class MediaDetailService
{
public:
    explicit MediaDetailService(TmdbDetailService &details = TmdbDetailService::instance());

    // Nothing when TMDb gives no detail; throws MediaDetailError when its "seasons" is not a list.
    QCoro::Task<std::optional<MediaDetail>> loadMediaDetail(QString mediaType, int tmdbId);
    QCoro::Task<QList<QJsonObject>> loadEpisodes(int seriesId, int seasonNumber);

    // The season entries of a TMDb detail answer (none without "seasons"); throws
    // MediaDetailError when "seasons" is not a list.
    static QList<QJsonObject> extractSeasons(const QJsonObject &details);

private:
    TmdbDetailService &m_details;
};
