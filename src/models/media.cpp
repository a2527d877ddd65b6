#include "media.h"

#include "utils/tmdb_utils.h"

#include <cmath>

using namespace RecordFields;

namespace {

QString text(const QJsonObject &json, const QString &key, const QString &fallback = {})
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull())
        return fallback;
    return textForm(value);
}

std::optional<QString> optionalText(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return textForm(value);
}

std::optional<int> integer(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (const auto n = jsonInteger(value))
        return n;
    bool ok = false;
    const int parsed = textForm(value).toInt(&ok, 10);
    return ok ? std::optional<int>(parsed) : std::nullopt;
}

std::optional<double> rating(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (value.isDouble())
        return value.toDouble();
    bool ok = false;
    const double parsed = textForm(value).toDouble(&ok);
    // "nan" and "inf" parse, but are no rating.
    if (!ok || !std::isfinite(parsed))
        return std::nullopt;
    return parsed;
}

std::optional<QString> debridId(const QJsonObject &json)
{
    const auto id = optionalText(json, QStringLiteral("debrid_service_id"));
    if (!id)
        return std::nullopt;
    const QString trimmed = id->trimmed();
    if (trimmed.isEmpty() || trimmed == QLatin1String("null"))
        return std::nullopt;
    return id;
}

QDateTime time(const QJsonObject &json, const QString &key)
{
    auto parsed = parseTime(textForm(json.value(key)));
    return parsed ? *std::move(parsed) : QDateTime::currentDateTime();
}

} // namespace

Media::Media()
    : d(share(Fields()))
{
}

Media::Media(Fields fields)
    : d(share(std::move(fields)))
{
}

std::shared_ptr<const Media::Data> Media::share(Fields fields)
{
    auto data = std::make_shared<Data>();
    data->fields = std::move(fields);
    if (!data->fields.created.isValid() || !data->fields.updated.isValid()) {
        const QDateTime now = QDateTime::currentDateTime();
        if (!data->fields.created.isValid())
            data->fields.created = now;
        if (!data->fields.updated.isValid())
            data->fields.updated = now;
    }
    const Fields &f = data->fields;
    if (f.imdbId)
        data->episodeCode = EpisodeCode::find(*f.imdbId);
    ListKeys &keys = data->keys;
    keys.createdValid = f.created.isValid();
    keys.createdMs = keys.createdValid ? f.created.toMSecsSinceEpoch() : 0;
    keys.year = f.year.value_or(0);
    keys.episodeRow = data->episodeCode.has_value();
    keys.watched = f.watched;
    keys.favorite = f.favorite;
    keys.watchlist = f.watchlist;
    return data;
}

const Media::SearchKeys &Media::searchKeys() const
{
    std::call_once(d->searchKeysMade, [data = d.get()] {
        const Fields &f = data->fields;
        SearchKeys &keys = data->searchKeys;
        keys.title = f.title.toLower();
        keys.director = f.director.value_or(QString()).toLower();
        keys.actors = f.actors.value_or(QString()).toLower();
        keys.genre = f.genre.value_or(QString()).toLower();
    });
    return d->searchKeys;
}

Media Media::fromJson(const QJsonObject &json)
{
    Fields f;
    f.id = text(json, QStringLiteral("id"));
    f.title = text(json, QStringLiteral("title"));
    f.imdbId = optionalText(json, QStringLiteral("imdb_id"));
    f.tmdbId = optionalText(json, QStringLiteral("tmdb_id"));
    f.year = integer(json, QStringLiteral("year"));
    f.genre = optionalText(json, QStringLiteral("genre"));
    f.director = optionalText(json, QStringLiteral("director"));
    f.actors = optionalText(json, QStringLiteral("actors"));
    f.posterPath = optionalText(json, QStringLiteral("poster_path"));
    f.posterImage = optionalText(json, QStringLiteral("poster_image"));
    f.overview = optionalText(json, QStringLiteral("overview"));
    f.imdbRating = rating(json, QStringLiteral("imdb_rating"));
    f.runtime = optionalText(json, QStringLiteral("runtime"));
    f.torrentFile = optionalText(json, QStringLiteral("torrent_file"));
    f.torrentInfoHash = optionalText(json, QStringLiteral("torrent_info_hash"));
    f.debridServiceId = debridId(json);
    f.status = text(json, QStringLiteral("status"), QStringLiteral("processing"));
    f.owner = text(json, QStringLiteral("owner"));
    f.watched = json.value(QStringLiteral("watched")) == QJsonValue(true);
    f.favorite = json.value(QStringLiteral("favorite")) == QJsonValue(true);
    f.watchlist = json.value(QStringLiteral("watchlist")) == QJsonValue(true);
    f.type = optionalText(json, QStringLiteral("type"));
    f.magnetLink = optionalText(json, QStringLiteral("magnet_link"));
    f.seasonNumber = integer(json, QStringLiteral("season_number"));
    f.episodeNumber = integer(json, QStringLiteral("episode_number"));
    f.created = time(json, QStringLiteral("created"));
    f.updated = time(json, QStringLiteral("updated"));
    f.fanartBackgroundUrl = optionalText(json, QStringLiteral("fanart_background_url"));
    f.fanartLogoUrl = optionalText(json, QStringLiteral("fanart_logo_url"));
    f.tmdbBackdropUrl = optionalText(json, QStringLiteral("tmdb_backdrop_url"));
    return Media(std::move(f));
}

JsonEntries Media::toJsonEntries() const
{
    const Fields &f = d->fields;
    return {
        {QStringLiteral("id"), f.id},
        {QStringLiteral("title"), f.title},
        {QStringLiteral("imdb_id"), orNull(f.imdbId)},
        {QStringLiteral("tmdb_id"), orNull(f.tmdbId)},
        {QStringLiteral("year"), orNull(f.year)},
        {QStringLiteral("genre"), orNull(f.genre)},
        {QStringLiteral("director"), orNull(f.director)},
        {QStringLiteral("actors"), orNull(f.actors)},
        {QStringLiteral("poster_path"), orNull(f.posterPath)},
        {QStringLiteral("poster_image"), orNull(f.posterImage)},
        {QStringLiteral("overview"), orNull(f.overview)},
        {QStringLiteral("imdb_rating"), orNull(f.imdbRating)},
        {QStringLiteral("runtime"), orNull(f.runtime)},
        {QStringLiteral("torrent_file"), orNull(f.torrentFile)},
        {QStringLiteral("debrid_service_id"), orNull(f.debridServiceId)},
        {QStringLiteral("status"), f.status},
        {QStringLiteral("owner"), f.owner},
        {QStringLiteral("watched"), f.watched},
        {QStringLiteral("favorite"), f.favorite},
        {QStringLiteral("watchlist"), f.watchlist},
        {QStringLiteral("type"), orNull(f.type)},
        {QStringLiteral("magnet_link"), orNull(f.magnetLink)},
        {QStringLiteral("season_number"), orNull(f.seasonNumber)},
        {QStringLiteral("episode_number"), orNull(f.episodeNumber)},
        {QStringLiteral("created"), timeText(f.created)},
        {QStringLiteral("updated"), timeText(f.updated)},
        {QStringLiteral("fanart_background_url"), orNull(f.fanartBackgroundUrl)},
        {QStringLiteral("fanart_logo_url"), orNull(f.fanartLogoUrl)},
        {QStringLiteral("tmdb_backdrop_url"), orNull(f.tmdbBackdropUrl)},
    };
}

QJsonObject Media::toJson() const
{
    return toObject(toJsonEntries());
}

std::optional<QString> Media::fullTmdbBackdropUrl() const
{
    return TMDBUtils::buildBackdropUrl(d->fields.tmdbBackdropUrl);
}

std::optional<QString> Media::bestBackgroundUrl() const
{
    if (auto backdrop = fullTmdbBackdropUrl())
        return backdrop;
    if (d->fields.fanartBackgroundUrl)
        return d->fields.fanartBackgroundUrl;
    return d->fields.posterImage;
}
