#pragma once

#include "episode_status.h"
#include "record_fields.h"

#include <QDateTime>
#include <QDebug>
#include <QHashFunctions>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <utility>

// One episode of a series: a record of the collection `episodes`, or an episode built from the
// series' episode rows of `media`. Immutable; two values are the same episode when their ids are.
class Episode
{
public:
    struct Fields {
        QString id{};
        QString title{};
        int episodeNumber = 0;
        std::optional<QString> overview{};
        std::optional<QString> thumbnailImage{};
        std::optional<QString> runtime{};
        std::optional<double> rating{};
        std::optional<QString> airDate{};
        std::optional<QString> torrentFile{};
        std::optional<QString> magnetLink{};
        std::optional<QString> debridServiceId{};
        EpisodeStatus status = EpisodeStatus::notAvailable;
        bool watched = false;
        // A percentage from 0 to 100: marking an episode watched writes 100, and the season card
        // shows the value itself followed by "% regardé".
        std::optional<double> watchProgress{};
        QString seasonId{};
        QDateTime created = QDateTime::currentDateTime();
        QDateTime updated = QDateTime::currentDateTime();
        std::optional<QString> tmdbBackdropUrl{};
        std::optional<QString> fanartBackgroundUrl{};
        std::optional<QString> posterImage{};
    };

    Episode() = default;
    explicit Episode(Fields fields)
        : m_fields(std::move(fields))
    {
    }

    // Strict: throws RecordFormatError when a required field is missing or a field holds a value
    // of another type than its column (a rating as text, a runtime as a number, a flag as text),
    // or a time is not ISO-8601.
    static Episode fromJson(const QJsonObject &json);

    // The 20 keys in field order; none is written as null, the status as its wire text.
    JsonEntries toJsonEntries() const;
    QJsonObject toJson() const;

    template<typename Change>
    Episode copyWith(Change &&change) const
    {
        Fields fields = m_fields;
        std::forward<Change>(change)(fields);
        return Episode(std::move(fields));
    }

    const Fields &fields() const { return m_fields; }

    const QString &id() const { return m_fields.id; }
    const QString &title() const { return m_fields.title; }
    int episodeNumber() const { return m_fields.episodeNumber; }
    const std::optional<QString> &overview() const { return m_fields.overview; }
    const std::optional<QString> &thumbnailImage() const { return m_fields.thumbnailImage; }
    const std::optional<QString> &runtime() const { return m_fields.runtime; }
    std::optional<double> rating() const { return m_fields.rating; }
    const std::optional<QString> &airDate() const { return m_fields.airDate; }
    const std::optional<QString> &torrentFile() const { return m_fields.torrentFile; }
    const std::optional<QString> &magnetLink() const { return m_fields.magnetLink; }
    const std::optional<QString> &debridServiceId() const { return m_fields.debridServiceId; }
    EpisodeStatus status() const { return m_fields.status; }
    bool watched() const { return m_fields.watched; }
    std::optional<double> watchProgress() const { return m_fields.watchProgress; }
    const QString &seasonId() const { return m_fields.seasonId; }
    const QDateTime &created() const { return m_fields.created; }
    const QDateTime &updated() const { return m_fields.updated; }
    const std::optional<QString> &tmdbBackdropUrl() const { return m_fields.tmdbBackdropUrl; }
    const std::optional<QString> &fanartBackgroundUrl() const { return m_fields.fanartBackgroundUrl; }
    const std::optional<QString> &posterImage() const { return m_fields.posterImage; }

    // "3. Pilot"
    QString displayTitle() const;
    // Ready, with a debrid id, a magnet link or a torrent file (an empty text counts).
    bool canPlay() const;

    QString debugText() const;

    bool operator==(const Episode &other) const { return m_fields.id == other.m_fields.id; }

private:
    Fields m_fields;
};

inline size_t qHash(const Episode &episode, size_t seed = 0) noexcept
{
    return qHash(episode.id(), seed);
}

QDebug operator<<(QDebug debug, const Episode &episode);
