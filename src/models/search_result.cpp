#include "search_result.h"

#include "app/app_config.h"
#include "record_format_error.h"

#include <QJsonArray>
#include <QStringList>
#include <QUrl>

namespace {

// A text key: absent and null give none, any other kind than text fails.
std::optional<QString> optionalText(const QJsonObject &item, const QString &key)
{
    const QJsonValue value = item.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        throw RecordFormatError(QStringLiteral("TMDb item: %1 is not a text").arg(key));
    return value.toString();
}

QString numberText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (!value.isDouble())
        return {};
    const double number = value.toDouble();
    if (number == double(qint64(number)))
        return QString::number(qint64(number));
    return QString::number(number);
}

std::optional<QString> genreText(const QJsonObject &item)
{
    const QJsonValue value = item.value(QStringLiteral("genre_ids"));
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isArray())
        throw RecordFormatError(QStringLiteral("TMDb item: genre_ids is not a list"));
    QStringList ids;
    for (const auto &id : value.toArray())
        ids.append(numberText(id));
    return ids.join(QStringLiteral(", "));
}

std::optional<int> yearOf(const QJsonValue &date)
{
    if (date.isUndefined() || date.isNull())
        return std::nullopt;
    const QString head = date.toString().section(QLatin1Char('-'), 0, 0);
    bool ok = false;
    const int year = head.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return year;
}

QString withoutTrailingSlash(QString text)
{
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text;
}

QString segment(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace

SearchResult SearchResult::fromTmdb(const QJsonObject &item)
{
    Fields f;
    const QJsonValue type = item.value(QStringLiteral("media_type"));
    f.mediaType = type.isString() ? type.toString() : QStringLiteral("movie");

    const auto title = optionalText(item, QStringLiteral("title"));
    const auto name = optionalText(item, QStringLiteral("name"));
    const bool isTv = f.mediaType == QLatin1String("tv");
    f.title = isTv ? name.value_or(title.value_or(QString())) : title.value_or(name.value_or(QString()));
    f.year = yearOf(item.value(isTv ? QStringLiteral("first_air_date") : QStringLiteral("release_date")));

    f.id = numberText(item.value(QStringLiteral("id")));
    f.posterPath = optionalText(item, QStringLiteral("poster_path"));
    f.backdropPath = optionalText(item, QStringLiteral("backdrop_path"));
    f.overview = optionalText(item, QStringLiteral("overview"));
    f.genres = genreText(item);
    f.isInLibrary = false;
    f.tmdbData = item;
    return SearchResult(std::move(f));
}

SearchResult SearchResult::fromMedia(const Media &media)
{
    Fields f;
    f.id = media.id();
    f.title = media.title();
    f.posterPath = media.posterPath();
    f.overview = media.overview();
    f.year = media.year();
    f.genres = media.genre();
    f.mediaType = media.type().value_or(QStringLiteral("movie"));
    f.isInLibrary = true;
    f.libraryMedia = media;
    return SearchResult(std::move(f));
}

QString SearchResult::fullPosterUrl() const
{
    if (!m_fields.isInLibrary) {
        const QString path = m_fields.posterPath.value_or(QString());
        if (path.isEmpty())
            return {};
        return withoutTrailingSlash(AppConfig::current().tmdbImageBase.toString()) + QStringLiteral("/t/p/w500") + path;
    }
    const QString image = m_fields.libraryMedia ? m_fields.libraryMedia->posterImage().value_or(QString()) : QString();
    if (image.isEmpty())
        return {};
    if (image.startsWith(QLatin1String("http")))
        return image;
    return withoutTrailingSlash(AppConfig::current().backendUrl.toString()) + QStringLiteral("/api/files/media/")
        + segment(m_fields.libraryMedia->id()) + QLatin1Char('/') + segment(image);
}
