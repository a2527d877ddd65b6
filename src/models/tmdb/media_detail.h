#pragma once

#include <QJsonObject>
#include <QList>

#include <optional>

// The TMDb detail of one search result, with the season and episode chosen on the detail screen.
// Immutable; copyWith() makes changed copies.
class MediaDetail
{
public:
    // What copyWith() replaces; a value not given keeps the current one.
    struct Changes {
        std::optional<int> selectedEpisode;
        std::optional<QList<QJsonObject>> episodes;
        std::optional<int> selectedSeason;
    };

    MediaDetail() = default;
    MediaDetail(QJsonObject details, QList<QJsonObject> seasons, QList<QJsonObject> episodes = {},
        std::optional<int> selectedSeason = std::nullopt, std::optional<int> selectedEpisode = std::nullopt);

    // `details` and `seasons` are always kept. A selected episode cannot be cleared this way; to
    // drop the loaded episodes, give an empty list.
    MediaDetail copyWith(const Changes &changes = {}) const;

    // The TMDb detail item (movie or TV) as TMDb returned it.
    const QJsonObject &details() const { return m_details; }
    // The detail's season entries; empty for a movie.
    const QList<QJsonObject> &seasons() const { return m_seasons; }
    // The episode items of the selected season; empty until loaded.
    const QList<QJsonObject> &episodes() const { return m_episodes; }
    std::optional<int> selectedSeason() const { return m_selectedSeason; }
    std::optional<int> selectedEpisode() const { return m_selectedEpisode; }

    bool operator==(const MediaDetail &) const = default;

private:
    QJsonObject m_details;
    QList<QJsonObject> m_seasons;
    QList<QJsonObject> m_episodes;
    std::optional<int> m_selectedSeason;
    std::optional<int> m_selectedEpisode;
};
