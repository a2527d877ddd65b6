#pragma once

#include "record_fields.h"

#include <QDateTime>
#include <QDebug>
#include <QHashFunctions>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <utility>

// One season of a series: a record of the collection `seasons`, or a season derived from the
// series' episode rows. Immutable; two values are the same season when their ids are.
class Season
{
public:
    struct Fields {
        QString id{};
        QString title{};
        int seasonNumber = 0;
        std::optional<QString> overview{};
        std::optional<QString> posterImage{}; // a full image URL
        std::optional<QString> year{}; // text, e.g. the year of the first air date
        bool isSpecial = false;
        QString seriesId{}; // the Media id of the series header record
        QDateTime created = QDateTime::currentDateTime();
        QDateTime updated = QDateTime::currentDateTime();
    };

    Season() = default;
    explicit Season(Fields fields)
        : m_fields(std::move(fields))
    {
    }

    // Strict in the same way as Episode::fromJson.
    static Season fromJson(const QJsonObject &json);

    // The 10 keys in field order; none is written as null.
    JsonEntries toJsonEntries() const;
    QJsonObject toJson() const;

    // The id and title of a season derived from episode rows.
    static QString derivedId(const QString &seriesId, int seasonNumber);
    static QString derivedTitle(int seasonNumber);

    template<typename Change>
    Season copyWith(Change &&change) const
    {
        Fields fields = m_fields;
        std::forward<Change>(change)(fields);
        return Season(std::move(fields));
    }

    const Fields &fields() const { return m_fields; }

    const QString &id() const { return m_fields.id; }
    const QString &title() const { return m_fields.title; }
    int seasonNumber() const { return m_fields.seasonNumber; }
    const std::optional<QString> &overview() const { return m_fields.overview; }
    const std::optional<QString> &posterImage() const { return m_fields.posterImage; }
    const std::optional<QString> &year() const { return m_fields.year; }
    bool isSpecial() const { return m_fields.isSpecial; }
    const QString &seriesId() const { return m_fields.seriesId; }
    const QDateTime &created() const { return m_fields.created; }
    const QDateTime &updated() const { return m_fields.updated; }

    // "Spéciaux" for specials, else "Saison <number>".
    QString displayTitle() const;

    QString debugText() const;

    bool operator==(const Season &other) const { return m_fields.id == other.m_fields.id; }

private:
    Fields m_fields;
};

inline size_t qHash(const Season &season, size_t seed = 0) noexcept
{
    return qHash(season.id(), seed);
}

QDebug operator<<(QDebug debug, const Season &season);
