#include "media_item_utils.h"

#include <QDate>
#include <QJsonArray>

bool MediaItemUtils::isMovie(const QJsonObject &item)
{
    return item.value(QStringLiteral("media_type")).toString() == QLatin1String("movie");
}

QString MediaItemUtils::title(const QJsonObject &item)
{
    return item.value(isMovie(item) ? QStringLiteral("title") : QStringLiteral("name")).toString();
}

int MediaItemUtils::year(const QJsonObject &item)
{
    const QString date
        = item.value(isMovie(item) ? QStringLiteral("release_date") : QStringLiteral("first_air_date")).toString();
    const QDate parsed = QDate::fromString(date, Qt::ISODate);
    return parsed.isValid() ? parsed.year() : 0;
}

bool MediaItemUtils::isAnime(const QJsonObject &item)
{
    const auto genres = item.value(QStringLiteral("genre_ids")).toArray();
    for (const auto &genre : genres)
        if (genre.isDouble() && genre.toDouble() == 16)
            return true;
    return false;
}

QString MediaItemUtils::idText(const QJsonObject &item)
{
    const QJsonValue id = item.value(QStringLiteral("id"));
    if (id.isDouble())
        return QString::number(id.toInteger());
    if (id.isString())
        return id.toString();
    return {};
}
