#include "media_display.h"

#include "models/media_status.h"
#include "utils/episode_code.h"
#include "utils/web_address.h"

#include <QJSValue>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>

namespace MediaDisplay {

bool isWebImage(const QString &url)
{
    return WebAddress::isHttp(url, Qt::CaseInsensitive);
}

QString webImage(const std::optional<QString> &url)
{
    return url && isWebImage(*url) ? *url : QString();
}

std::optional<QString> given(const std::optional<QString> &url)
{
    return url && !url->isEmpty() ? url : std::nullopt;
}

QString cardImage(const Media &media)
{
    const QString type = media.type().value_or(QString());
    if (type == QLatin1String("serie") || type == QLatin1String("anime")) {
        if (const auto fanart = given(media.fanartBackgroundUrl()))
            return webImage(fanart);
    }
    return webImage(media.posterImage());
}

QString background(const Media &media)
{
    if (const auto backdrop = media.fullTmdbBackdropUrl())
        return webImage(backdrop);
    if (const auto fanart = given(media.fanartBackgroundUrl()))
        return webImage(fanart);
    return webImage(media.posterImage());
}

std::optional<int> shownYear(std::optional<int> year)
{
    return year && *year > 0 ? year : std::nullopt;
}

std::optional<double> shownRating(std::optional<double> rating)
{
    return rating && *rating > 0 ? rating : std::nullopt;
}

QString yearText(std::optional<int> year)
{
    const auto shown = shownYear(year);
    return shown ? QString::number(*shown) : QString();
}

QString decimalText(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

QVariantMap detailRow(const QString &label, const QString &value)
{
    return {{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
}

QString seriesTitle(const QString &title)
{
    static const QRegularExpression dashBefore(QStringLiteral("\\s*-\\s*$"));
    qsizetype from = 0;
    while (from < title.size()) {
        const auto code = EpisodeCode::find(QStringView(title).mid(from), EpisodeCode::Start::Anywhere);
        if (!code)
            break;
        const qsizetype at = from + code->position;
        const QString before = title.left(at);
        const auto dash = dashBefore.match(before);
        if (dash.hasMatch() && dash.capturedStart() > 0)
            return before.left(dash.capturedStart()).trimmed();
        from = at + 1;
    }
    return title;
}

QString episodeCode(const Media &media)
{
    const auto code = EpisodeCode::find(media.imdbId().value_or(QString()));
    return code ? code->text() : media.title();
}

std::optional<QString> episodeStatusBadge(MediaStatus status)
{
    switch (status) {
    case MediaStatus::processing:
        return QStringLiteral("EN COURS");
    case MediaStatus::error:
        return QStringLiteral("ERREUR");
    case MediaStatus::ready:
    case MediaStatus::unknown:
        break;
    }
    return std::nullopt;
}

QString statusIcon(MediaStatus status)
{
    switch (status) {
    case MediaStatus::processing:
        return QStringLiteral("sync");
    case MediaStatus::ready:
        return QStringLiteral("play");
    case MediaStatus::error:
        return QStringLiteral("error");
    case MediaStatus::unknown:
        break;
    }
    return QStringLiteral("help");
}

QVariantMap cardData(const Media &media)
{
    const MediaStatus status = mediaStatus(media);
    return {
        {QStringLiteral("id"), media.id()},
        {QStringLiteral("title"), media.title()},
        {QStringLiteral("year"), yearText(media.year())},
        {QStringLiteral("type"), media.type().value_or(QString()).toUpper()},
        {QStringLiteral("status"), mediaStatusText(status)},
        {QStringLiteral("statusIcon"), statusIcon(status)},
        {QStringLiteral("image"), cardImage(media)},
        {QStringLiteral("favorite"), media.favorite()},
        {QStringLiteral("watchlist"), media.watchlist()},
        {QStringLiteral("media"), QVariant::fromValue(media)},
    };
}

QVariantMap episodeCardData(const Media &media)
{
    const MediaStatus status = mediaStatus(media);
    return {
        {QStringLiteral("id"), media.id()},
        {QStringLiteral("seriesTitle"), seriesTitle(media.title())},
        {QStringLiteral("episodeCode"), episodeCode(media)},
        {QStringLiteral("image"), background(media)},
        {QStringLiteral("badge"), episodeStatusBadge(status).value_or(QString())},
        {QStringLiteral("status"), mediaStatusText(status)},
        {QStringLiteral("media"), QVariant::fromValue(media)},
    };
}

std::optional<Media> fromVariant(const QVariant &value)
{
    QVariant plain = value;
    if (plain.metaType() == QMetaType::fromType<QJSValue>())
        plain = plain.value<QJSValue>().toVariant();
    if (plain.metaType() == QMetaType::fromType<Media>())
        return plain.value<Media>();
    if (plain.metaType() == QMetaType::fromType<QVariantMap>())
        return Media::fromJson(QJsonObject::fromVariantMap(plain.toMap()));
    return std::nullopt;
}

} // namespace MediaDisplay
