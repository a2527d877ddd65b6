#include "season.h"

#include "strict_reader.h"

using namespace RecordFields;

Season Season::fromJson(const QJsonObject &json)
{
    const StrictReader read(json, QStringLiteral("season"));
    Fields f;
    f.id = read.requiredText(QStringLiteral("id"));
    f.title = read.requiredText(QStringLiteral("title"));
    f.seasonNumber = read.requiredInteger(QStringLiteral("season_number"));
    f.overview = read.optionalText(QStringLiteral("overview"));
    f.posterImage = read.optionalText(QStringLiteral("poster_image"));
    f.year = read.optionalText(QStringLiteral("year"));
    f.isSpecial = read.flag(QStringLiteral("is_special"));
    f.seriesId = read.requiredText(QStringLiteral("series"));
    f.created = read.requiredTime(QStringLiteral("created"));
    f.updated = read.requiredTime(QStringLiteral("updated"));
    return Season(std::move(f));
}

JsonEntries Season::toJsonEntries() const
{
    const Fields &f = m_fields;
    return {
        {QStringLiteral("id"), f.id},
        {QStringLiteral("title"), f.title},
        {QStringLiteral("season_number"), f.seasonNumber},
        {QStringLiteral("overview"), orNull(f.overview)},
        {QStringLiteral("poster_image"), orNull(f.posterImage)},
        {QStringLiteral("year"), orNull(f.year)},
        {QStringLiteral("is_special"), f.isSpecial},
        {QStringLiteral("series"), f.seriesId},
        {QStringLiteral("created"), timeText(f.created)},
        {QStringLiteral("updated"), timeText(f.updated)},
    };
}

QJsonObject Season::toJson() const
{
    return toObject(toJsonEntries());
}

QString Season::derivedId(const QString &seriesId, int seasonNumber)
{
    return seriesId + QStringLiteral("_season_") + QString::number(seasonNumber);
}

QString Season::derivedTitle(int seasonNumber)
{
    return QStringLiteral("Saison ") + QString::number(seasonNumber);
}

QString Season::displayTitle() const
{
    return m_fields.isSpecial ? QStringLiteral("Spéciaux") : derivedTitle(m_fields.seasonNumber);
}

QString Season::debugText() const
{
    return QStringLiteral("Season(id: %1, title: %2, seasonNumber: %3, seriesId: %4)")
        .arg(m_fields.id, m_fields.title, QString::number(m_fields.seasonNumber), m_fields.seriesId);
}

QDebug operator<<(QDebug debug, const Season &season)
{
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << season.debugText();
    return debug;
}
