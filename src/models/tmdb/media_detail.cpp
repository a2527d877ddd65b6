#include "media_detail.h"

MediaDetail::MediaDetail(QJsonObject details, QList<QJsonObject> seasons, QList<QJsonObject> episodes,
    std::optional<int> selectedSeason, std::optional<int> selectedEpisode)
    : m_details(std::move(details))
    , m_seasons(std::move(seasons))
    , m_episodes(std::move(episodes))
    , m_selectedSeason(selectedSeason)
    , m_selectedEpisode(selectedEpisode)
{
}

MediaDetail MediaDetail::copyWith(const Changes &changes) const
{
    return MediaDetail(m_details, m_seasons, changes.episodes.value_or(m_episodes),
        changes.selectedSeason ? changes.selectedSeason : m_selectedSeason,
        changes.selectedEpisode ? changes.selectedEpisode : m_selectedEpisode);
}
