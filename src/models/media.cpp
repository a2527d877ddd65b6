#include "media.h"

#include "utils/tmdb_utils.h"

#include <cmath>
#include <initializer_list>

using namespace RecordFields;

namespace {

// A field's value as text: a text as it is (most fields hold one), anything else in its plain
// conversion.
QString textOf(QJsonValueConstRef value)
{
    return value.isString() ? value.toString() : textForm(value);
}

std::optional<int> integer(QJsonValueConstRef value)
{
    if (value.isDouble())
        if (const auto n = jsonInteger(value))
            return n;
    bool ok = false;
    const int parsed = textOf(value).toInt(&ok, 10);
    return ok ? std::optional<int>(parsed) : std::nullopt;
}

std::optional<double> rating(QJsonValueConstRef value)
{
    if (value.isDouble())
        return value.toDouble();
    bool ok = false;
    const double parsed = textOf(value).toDouble(&ok);
    // "nan" and "inf" parse, but are no rating.
    if (!ok || !std::isfinite(parsed))
        return std::nullopt;
    return parsed;
}

std::optional<QString> debridId(QJsonValueConstRef value)
{
    QString id = textOf(value);
    const QString trimmed = id.trimmed();
    if (trimmed.isEmpty() || trimmed == QLatin1String("null"))
        return std::nullopt;
    return id;
}

bool isTrue(QJsonValueConstRef value)
{
    return value.isBool() && value.toBool();
}

// An unreadable time stays invalid: the record then takes the time it is made.
QDateTime time(QJsonValueConstRef value)
{
    auto parsed = parseTime(textOf(value));
    return parsed ? *std::move(parsed) : QDateTime();
}

// The keys fromJson reads.
enum class Key {
    id,
    title,
    imdbId,
    tmdbId,
    year,
    genre,
    director,
    actors,
    posterPath,
    posterImage,
    overview,
    imdbRating,
    runtime,
    torrentFile,
    torrentInfoHash,
    debridServiceId,
    status,
    owner,
    watched,
    favorite,
    watchlist,
    type,
    magnetLink,
    seasonNumber,
    episodeNumber,
    created,
    updated,
    fanartBackgroundUrl,
    fanartLogoUrl,
    tmdbBackdropUrl
};

struct KeyName {
    QLatin1StringView name;
    Key key;
};

// The key of the candidates that `name` is, if any.
std::optional<Key> oneOf(QStringView name, std::initializer_list<KeyName> candidates)
{
    for (const KeyName &candidate : candidates)
        if (name.front() == candidate.name.front() && name == candidate.name)
            return candidate.key;
    return std::nullopt;
}

// Picked by length first: a record has some thirty keys, and this runs for each of them.
std::optional<Key> keyOf(QStringView name)
{
    using namespace Qt::StringLiterals;
    switch (name.size()) {
    case 2:
        return oneOf(name, {{"id"_L1, Key::id}});
    case 4:
        return oneOf(name, {{"year"_L1, Key::year}, {"type"_L1, Key::type}});
    case 5:
        return oneOf(name, {{"title"_L1, Key::title}, {"genre"_L1, Key::genre}, {"owner"_L1, Key::owner}});
    case 6:
        return oneOf(name, {{"actors"_L1, Key::actors}, {"status"_L1, Key::status}});
    case 7:
        return oneOf(name,
            {{"imdb_id"_L1, Key::imdbId}, {"tmdb_id"_L1, Key::tmdbId}, {"runtime"_L1, Key::runtime},
                {"watched"_L1, Key::watched}, {"created"_L1, Key::created}, {"updated"_L1, Key::updated}});
    case 8:
        return oneOf(
            name, {{"director"_L1, Key::director}, {"overview"_L1, Key::overview}, {"favorite"_L1, Key::favorite}});
    case 9:
        return oneOf(name, {{"watchlist"_L1, Key::watchlist}});
    case 11:
        return oneOf(name,
            {{"poster_path"_L1, Key::posterPath}, {"imdb_rating"_L1, Key::imdbRating},
                {"magnet_link"_L1, Key::magnetLink}});
    case 12:
        return oneOf(name, {{"poster_image"_L1, Key::posterImage}, {"torrent_file"_L1, Key::torrentFile}});
    case 13:
        return oneOf(name, {{"season_number"_L1, Key::seasonNumber}});
    case 14:
        return oneOf(name, {{"episode_number"_L1, Key::episodeNumber}});
    case 15:
        return oneOf(name, {{"fanart_logo_url"_L1, Key::fanartLogoUrl}});
    case 17:
        return oneOf(name,
            {{"torrent_info_hash"_L1, Key::torrentInfoHash}, {"debrid_service_id"_L1, Key::debridServiceId},
                {"tmdb_backdrop_url"_L1, Key::tmdbBackdropUrl}});
    case 21:
        return oneOf(name, {{"fanart_background_url"_L1, Key::fanartBackgroundUrl}});
    }
    return std::nullopt;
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
    // One pass over the record's entries: a missing or null field keeps its default (none, the
    // empty text, false, status "processing", the time the record is made).
    Fields f;
    for (auto it = json.constBegin(), end = json.constEnd(); it != end; ++it) {
        const QJsonValueConstRef value = *it;
        if (value.isNull())
            continue;
        const auto key = keyOf(it.key());
        if (!key)
            continue;
        switch (*key) {
        case Key::id:
            f.id = textOf(value);
            break;
        case Key::title:
            f.title = textOf(value);
            break;
        case Key::imdbId:
            f.imdbId = textOf(value);
            break;
        case Key::tmdbId:
            f.tmdbId = textOf(value);
            break;
        case Key::year:
            f.year = integer(value);
            break;
        case Key::genre:
            f.genre = textOf(value);
            break;
        case Key::director:
            f.director = textOf(value);
            break;
        case Key::actors:
            f.actors = textOf(value);
            break;
        case Key::posterPath:
            f.posterPath = textOf(value);
            break;
        case Key::posterImage:
            f.posterImage = textOf(value);
            break;
        case Key::overview:
            f.overview = textOf(value);
            break;
        case Key::imdbRating:
            f.imdbRating = rating(value);
            break;
        case Key::runtime:
            f.runtime = textOf(value);
            break;
        case Key::torrentFile:
            f.torrentFile = textOf(value);
            break;
        case Key::torrentInfoHash:
            f.torrentInfoHash = textOf(value);
            break;
        case Key::debridServiceId:
            f.debridServiceId = debridId(value);
            break;
        case Key::status:
            f.status = textOf(value);
            break;
        case Key::owner:
            f.owner = textOf(value);
            break;
        case Key::watched:
            f.watched = isTrue(value);
            break;
        case Key::favorite:
            f.favorite = isTrue(value);
            break;
        case Key::watchlist:
            f.watchlist = isTrue(value);
            break;
        case Key::type:
            f.type = textOf(value);
            break;
        case Key::magnetLink:
            f.magnetLink = textOf(value);
            break;
        case Key::seasonNumber:
            f.seasonNumber = integer(value);
            break;
        case Key::episodeNumber:
            f.episodeNumber = integer(value);
            break;
        case Key::created:
            f.created = time(value);
            break;
        case Key::updated:
            f.updated = time(value);
            break;
        case Key::fanartBackgroundUrl:
            f.fanartBackgroundUrl = textOf(value);
            break;
        case Key::fanartLogoUrl:
            f.fanartLogoUrl = textOf(value);
            break;
        case Key::tmdbBackdropUrl:
            f.tmdbBackdropUrl = textOf(value);
            break;
        }
    }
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
