#include "episode.h"

#include "strict_reader.h"

using namespace RecordFields;

Episode Episode::fromJson(const QJsonObject &json)
{
    const StrictReader read(json, QStringLiteral("episode"));
    Fields f;
    f.id = read.requiredText(QStringLiteral("id"));
    f.title = read.requiredText(QStringLiteral("title"));
    f.episodeNumber = read.requiredInteger(QStringLiteral("episode_number"));
    f.overview = read.optionalText(QStringLiteral("overview"));
    f.thumbnailImage = read.optionalText(QStringLiteral("thumbnail_image"));
    f.runtime = read.optionalText(QStringLiteral("runtime"));
    f.rating = read.optionalNumber(QStringLiteral("rating"));
    f.airDate = read.optionalText(QStringLiteral("air_date"));
    f.torrentFile = read.optionalText(QStringLiteral("torrent_file"));
    f.magnetLink = read.optionalText(QStringLiteral("magnet_link"));
    f.debridServiceId = read.optionalText(QStringLiteral("debrid_service_id"));
    f.status = episodeStatusFromString(read.requiredText(QStringLiteral("status")));
    f.watched = read.flag(QStringLiteral("watched"));
    f.watchProgress = read.optionalNumber(QStringLiteral("watch_progress"));
    f.seasonId = read.requiredText(QStringLiteral("season"));
    f.created = read.requiredTime(QStringLiteral("created"));
    f.updated = read.requiredTime(QStringLiteral("updated"));
    f.tmdbBackdropUrl = read.anyAsText(QStringLiteral("tmdb_backdrop_url"));
    f.fanartBackgroundUrl = read.anyAsText(QStringLiteral("fanart_background_url"));
    f.posterImage = read.anyAsText(QStringLiteral("poster_image"));
    return Episode(std::move(f));
}

JsonEntries Episode::toJsonEntries() const
{
    const Fields &f = m_fields;
    return {
        {QStringLiteral("id"), f.id},
        {QStringLiteral("title"), f.title},
        {QStringLiteral("episode_number"), f.episodeNumber},
        {QStringLiteral("overview"), orNull(f.overview)},
        {QStringLiteral("thumbnail_image"), orNull(f.thumbnailImage)},
        {QStringLiteral("runtime"), orNull(f.runtime)},
        {QStringLiteral("rating"), orNull(f.rating)},
        {QStringLiteral("air_date"), orNull(f.airDate)},
        {QStringLiteral("torrent_file"), orNull(f.torrentFile)},
        {QStringLiteral("magnet_link"), orNull(f.magnetLink)},
        {QStringLiteral("debrid_service_id"), orNull(f.debridServiceId)},
        {QStringLiteral("status"), episodeStatusWireText(f.status)},
        {QStringLiteral("watched"), f.watched},
        {QStringLiteral("watch_progress"), orNull(f.watchProgress)},
        {QStringLiteral("season"), f.seasonId},
        {QStringLiteral("created"), timeText(f.created)},
        {QStringLiteral("updated"), timeText(f.updated)},
        {QStringLiteral("tmdb_backdrop_url"), orNull(f.tmdbBackdropUrl)},
        {QStringLiteral("fanart_background_url"), orNull(f.fanartBackgroundUrl)},
        {QStringLiteral("poster_image"), orNull(f.posterImage)},
    };
}

QJsonObject Episode::toJson() const
{
    return toObject(toJsonEntries());
}

QString Episode::displayTitle() const
{
    return QString::number(m_fields.episodeNumber) + QStringLiteral(". ") + m_fields.title;
}

bool Episode::canPlay() const
{
    return m_fields.status == EpisodeStatus::ready
        && (m_fields.debridServiceId || m_fields.magnetLink || m_fields.torrentFile);
}

QString Episode::debugText() const
{
    return QStringLiteral("Episode(id: %1, title: %2, episodeNumber: %3, seasonId: %4)")
        .arg(m_fields.id, m_fields.title, QString::number(m_fields.episodeNumber), m_fields.seasonId);
}

QDebug operator<<(QDebug debug, const Episode &episode)
{
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << episode.debugText();
    return debug;
}
