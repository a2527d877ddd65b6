#include "season_service.h"

#include "series_common.h"

#include "services/pocketbase/pocketbase_client.h"
#include "services/tmdb_service.h"
#include "utils/episode_code.h"
#include "utils/logging.h"

#include <QMap>

#include <algorithm>

ZERLITH_LOGGER(lcSeasons, "seasons")

namespace {

const QString listPrefix = QStringLiteral("Erreur lors de la récupération des saisons: ");
const QString createPrefix = QStringLiteral("Erreur lors de la création de la saison: ");

Season derivedSeason(const Media &series, int number)
{
    Season::Fields f;
    f.id = Season::derivedId(series.id(), number);
    f.title = Season::derivedTitle(number);
    f.seasonNumber = number;
    f.overview = Season::derivedTitle(number) + QStringLiteral(" de ") + series.title();
    f.posterImage = series.posterImage();
    if (series.year())
        f.year = QString::number(*series.year());
    f.seriesId = series.id();
    f.created = series.created();
    f.updated = series.updated();
    return Season(std::move(f));
}

} // namespace

SeasonService::SeasonService(PocketBaseClient &pb)
    : m_pb(&pb)
{
}

QCoro::Task<QList<Season>> SeasonService::getSeasonsBySeries(QString seriesId)
{
    PocketBaseClient &pb = *m_pb;
    try {
        const Media series = co_await SeriesData::readSeries(pb, seriesId);
        const QString imdbId = series.imdbId().value_or(QString());
        if (imdbId.isEmpty())
            co_return QList<Season>{};

        const auto rows
            = co_await SeriesData::listRows(pb, imdbId + QStringLiteral("-S"), series.type().value_or(QString()));
        QList<int> numbers;
        for (const auto &row : rows) {
            const auto code = EpisodeCode::find(row.value(QLatin1String("imdb_id")).toString());
            if (!code || code->season < 1 || numbers.contains(code->season))
                continue;
            numbers.append(code->season);
        }
        std::sort(numbers.begin(), numbers.end());
        QList<Season> seasons;
        for (int number : numbers)
            seasons.append(derivedSeason(series, number));
        qCDebug(lcSeasons).noquote() << seasons.size() << "seasons from" << rows.size() << "rows of" << seriesId;
        co_return seasons;
    } catch (...) {
        qCWarning(lcSeasons).noquote() << "seasons of" << seriesId << ":"
                                       << SeriesData::causeText(std::current_exception());
        throw SeriesServiceError(listPrefix, std::current_exception());
    }
}

QCoro::Task<Season> SeasonService::createSeason(NewSeason season)
{
    PocketBaseClient &pb = *m_pb;
    try {
        std::optional<QString> poster;
        if (season.tmdbId && !season.tmdbId->isEmpty()) {
            const auto details = co_await TMDbService::instance().getSeasonDetails(*season.tmdbId, season.seasonNumber);
            const QString path = details ? details->value(QLatin1String("poster_path")).toString() : QString();
            if (!path.isEmpty())
                poster = SeriesData::tmdbImageUrl(QStringLiteral("w500"), path);
            else
                qCDebug(lcSeasons) << "no TMDb poster for season" << season.seasonNumber;
        }
        QJsonObject fields;
        fields.insert(QStringLiteral("title"), season.title);
        fields.insert(QStringLiteral("season_number"), season.seasonNumber);
        fields.insert(QStringLiteral("series"), season.seriesId);
        fields.insert(QStringLiteral("overview"), season.overview ? QJsonValue(*season.overview) : QJsonValue());
        fields.insert(QStringLiteral("year"), season.year ? QJsonValue(*season.year) : QJsonValue());
        fields.insert(QStringLiteral("is_special"), false);
        fields.insert(QStringLiteral("poster_image"), poster ? QJsonValue(*poster) : QJsonValue());
        const RecordModel created = co_await pb.collection(QStringLiteral("seasons")).create(fields);
        qCInfo(lcSeasons).noquote() << "season" << season.seasonNumber << "created:" << created.id();
        co_return Season::fromJson(created.data());
    } catch (...) {
        qCWarning(lcSeasons).noquote() << "season" << season.seasonNumber
                                       << "not created:" << SeriesData::causeText(std::current_exception());
        throw SeriesServiceError(createPrefix, std::current_exception());
    }
}
