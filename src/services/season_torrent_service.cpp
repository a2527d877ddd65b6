#include "season_torrent_service.h"

#include "services/pocketbase/pocketbase_service.h"
#include "services/series/series_common.h"
#include "services/tmdb_service.h"
#include "services/unified_debrid_service.h"
#include "utils/json_value.h"
#include "utils/logging.h"

#include <QDateTime>
#include <QJsonArray>

ZERLITH_LOGGER(lcSeasonImport, "season_import")

namespace {

const QString magnetUploadFailed = QStringLiteral("Erreur lors de l'upload du magnet");
const QString torrentUploadFailed = QStringLiteral("Erreur lors de l'upload du torrent");
const QString noTorrentInfo = QStringLiteral("Exception: Impossible de récupérer les informations du torrent");
const QString noVideoFile = QStringLiteral("Aucun fichier vidéo trouvé dans le torrent");

std::optional<int> positiveInteger(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    const qint64 whole = value.toInteger();
    if (double(whole) != number || whole <= 0)
        return std::nullopt;
    return int(whole);
}

// Local time without a zone suffix.
QString localTimeText()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QJsonObject episodeRecord(const QString &seriesId, const TorrentFiles::EpisodeNumbers &numbers, const UnifiedFile &file,
    const std::optional<QJsonObject> &tmdbEpisode, const std::optional<QJsonObject> &seriesDetails)
{
    const QString name = tmdbEpisode ? tmdbEpisode->value(QLatin1String("name")).toString() : QString();
    QJsonObject fields;
    fields.insert(QStringLiteral("series"), seriesId);
    fields.insert(QStringLiteral("season_number"), numbers.season);
    fields.insert(QStringLiteral("episode_number"), numbers.episode);
    fields.insert(
        QStringLiteral("title"), name.isEmpty() ? QStringLiteral("Episode ") + QString::number(numbers.episode) : name);
    fields.insert(
        QStringLiteral("overview"), tmdbEpisode ? tmdbEpisode->value(QLatin1String("overview")).toString() : QString());
    fields.insert(QStringLiteral("stream_url"), file.link);
    fields.insert(QStringLiteral("status"), QStringLiteral("available"));
    fields.insert(QStringLiteral("file_size"), double(file.size));
    fields.insert(QStringLiteral("filename"), file.filename);
    fields.insert(QStringLiteral("duration"), SeasonTorrentService::getDurationForEpisode(tmdbEpisode, seriesDetails));
    fields.insert(QStringLiteral("quality"), SeasonTorrentService::extractQualityFromFilename(file.filename));
    fields.insert(QStringLiteral("type"), QStringLiteral("serie"));
    const QString now = localTimeText();
    fields.insert(QStringLiteral("created"), now);
    fields.insert(QStringLiteral("updated"), now);
    if (tmdbEpisode) {
        fields.insert(QStringLiteral("tmdb_episode_id"), JsonValue::text(tmdbEpisode->value(QLatin1String("id"))));
        const QString still = tmdbEpisode->value(QLatin1String("still_path")).toString();
        if (!still.isEmpty())
            fields.insert(QStringLiteral("backdrop_url"), SeriesData::tmdbImageUrl(QStringLiteral("w500"), still));
        const QJsonValue airDate = tmdbEpisode->value(QLatin1String("air_date"));
        if (airDate.isString())
            fields.insert(QStringLiteral("air_date"), airDate.toString());
    }
    return fields;
}

std::optional<QJsonObject> tmdbEpisodeNumbered(const QList<QJsonObject> &episodes, int episode)
{
    for (const auto &entry : episodes) {
        const QJsonValue number = entry.value(QLatin1String("episode_number"));
        if (number.isDouble() && number.toDouble() == episode)
            return entry;
    }
    return std::nullopt;
}

} // namespace

SeasonTorrentService::SeasonTorrentService()
    : m_debrid(std::make_shared<UnifiedDebridService>())
{
}

SeasonTorrentService::~SeasonTorrentService() = default;

QString SeasonTorrentService::extractQualityFromFilename(const QString &fileName)
{
    const QString name = fileName.toLower();
    if (name.contains(QLatin1String("2160p")) || name.contains(QLatin1String("4k")))
        return QStringLiteral("4K");
    const char *const qualities[] = {"1080p", "720p", "480p", "360p"};
    for (const char *quality : qualities)
        if (name.contains(QLatin1String(quality)))
            return QString::fromLatin1(quality);
    return QStringLiteral("HD");
}

int SeasonTorrentService::getDurationForEpisode(
    const std::optional<QJsonObject> &tmdbEpisode, const std::optional<QJsonObject> &seriesDetails)
{
    if (tmdbEpisode)
        if (const auto runtime = positiveInteger(tmdbEpisode->value(QLatin1String("runtime"))))
            return *runtime;
    if (seriesDetails) {
        const QJsonArray usual = seriesDetails->value(QLatin1String("episode_run_time")).toArray();
        if (!usual.isEmpty())
            if (const auto runtime = positiveInteger(usual.first()))
                return *runtime;
    }
    return 0;
}

QCoro::Task<QList<QJsonObject>> SeasonTorrentService::loadTmdbEpisodes(QString tmdbId, int seasonNumber, bool &failed)
{
    const auto season = co_await TMDbService::instance().getSeasonDetails(tmdbId, seasonNumber);
    QList<QJsonObject> episodes;
    if (!season) {
        failed = true;
        co_return episodes;
    }
    const QJsonArray entries = season->value(QLatin1String("episodes")).toArray();
    for (const auto &entry : entries)
        if (entry.isObject())
            episodes.append(entry.toObject());
    co_return episodes;
}

QCoro::Task<TorrentAdditionResult> SeasonTorrentService::addTorrentToSeason(int seasonNumber, QString seriesId,
    std::optional<QString> tmdbId, std::optional<QString> magnetLink, std::optional<PickedFile> torrentFile)
{
    // The import may outlive the service (its scope can go while it waits): it keeps the client.
    const std::shared_ptr<UnifiedDebridService> client = m_debrid;
    try {
        // One reading of the settings serves the upload and the reading of its files.
        const UnifiedDebridService debrid = client->forOperation(co_await client->readSettings());
        DebridUploadResult upload;
        if (magnetLink) {
            qCInfo(lcSeasonImport) << "season" << seasonNumber << "from a magnet link";
            upload = co_await debrid.uploadMagnet(*magnetLink);
            if (!upload.success)
                co_return TorrentAdditionResult::failure(upload.error.value_or(magnetUploadFailed));
        } else {
            qCInfo(lcSeasonImport) << "season" << seasonNumber << "from a torrent file";
            std::optional<DebridUploadResult> fileUpload;
            if (torrentFile)
                fileUpload = co_await debrid.uploadTorrentFile(*torrentFile);
            if (!fileUpload || !fileUpload->success)
                co_return TorrentAdditionResult::failure(
                    fileUpload && fileUpload->error ? *fileUpload->error : torrentUploadFailed);
            upload = *fileUpload;
        }

        const auto info = co_await debrid.getTorrentInfo(upload.id.value_or(QString()));
        if (!info) {
            qCCritical(lcSeasonImport) << "no information on the job";
            co_return TorrentAdditionResult::failure(noTorrentInfo);
        }
        // Offcloud gives no file list: such a job ends here, after it was submitted.
        const QList<UnifiedFile> listed = info->links.value_or(QList<UnifiedFile>());
        QList<UnifiedFile> videos;
        for (const auto &file : listed)
            if (TorrentFiles::isVideoFile(file.filename))
                videos.append(file);
        if (videos.isEmpty()) {
            qCWarning(lcSeasonImport) << "no video file in the job";
            co_return TorrentAdditionResult::failure(noVideoFile);
        }

        QList<QJsonObject> tmdbEpisodes;
        std::optional<QJsonObject> seriesDetails;
        if (tmdbId && !tmdbId->isEmpty()) {
            bool failed = false;
            tmdbEpisodes = co_await loadTmdbEpisodes(*tmdbId, seasonNumber, failed);
            if (failed)
                qCWarning(lcSeasonImport) << "TMDb gave no season" << seasonNumber << ", going on without its data";
            else
                seriesDetails = co_await TMDbService::instance().getTvDetails(*tmdbId);
        }

        auto episodes = PocketBaseService::instance().pb().collection(QStringLiteral("episodes"));
        int created = 0;
        int tried = 0;
        std::optional<QString> firstError;
        for (const auto &file : videos) {
            const auto numbers = TorrentFiles::findEpisodeNumbers(file.filename);
            if (!numbers) {
                qCWarning(lcSeasonImport).noquote() << "no season or episode in" << file.filename << ", skipped";
                continue;
            }
            const auto tmdbEpisode = tmdbEpisodeNumbered(tmdbEpisodes, numbers->episode);
            const QJsonObject fields = episodeRecord(seriesId, *numbers, file, tmdbEpisode, seriesDetails);
            ++tried;
            std::exception_ptr failure;
            try {
                co_await episodes.create(fields);
            } catch (...) {
                failure = std::current_exception();
            }
            if (failure) {
                const QString cause = SeriesData::causeText(failure);
                qCCritical(lcSeasonImport).noquote() << "episode record of" << file.filename << "not created:" << cause;
                if (!firstError)
                    firstError = cause;
                continue;
            }
            ++created;
            qCDebug(lcSeasonImport).noquote() << numbers->season << numbers->episode << "from" << file.filename;
        }
        // Nothing written although files matched: that is a failure, not an empty success.
        if (tried > 0 && created == 0)
            co_return TorrentAdditionResult::failure(*firstError);

        qCInfo(lcSeasonImport) << created << "episodes added to season" << seasonNumber;
        TorrentAdditionResult result;
        result.success = true;
        result.episodesAdded = created;
        if (!info->name.isEmpty())
            result.torrentName = info->name;
        co_return result;
    } catch (...) {
        const QString cause = SeriesData::causeText(std::current_exception());
        qCCritical(lcSeasonImport).noquote() << "season import failed:" << cause;
        co_return TorrentAdditionResult::failure(cause);
    }
}
