#include "episode_list_model.h"

#include "widgets/episodes/episode_actions.h"
#include "utils/season_detail/network_image.h"

#include <cmath>

namespace {

bool sameEpisodes(const QList<Episode> &a, const QList<Episode> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a.at(i).id() != b.at(i).id())
            return false;
    return true;
}

bool hasRuntime(const Episode &episode)
{
    return episode.runtime() && !episode.runtime()->trimmed().isEmpty();
}

} // namespace

EpisodeListModel::EpisodeListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void EpisodeListModel::setEpisodes(const QList<Episode> &episodes)
{
    if (sameEpisodes(m_episodes, episodes)) {
        m_episodes = episodes;
        if (!m_episodes.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(m_episodes.size()) - 1));
        return;
    }
    beginResetModel();
    m_episodes = episodes;
    endResetModel();
    Q_EMIT countChanged();
}

int EpisodeListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_episodes.size());
}

QVariant EpisodeListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_episodes.size())
        return {};
    const Episode &episode = m_episodes.at(index.row());
    switch (role) {
    case EpisodeIdRole:
        return episode.id();
    case EpisodeNumberRole:
        return episode.episodeNumber();
    case TitleRole:
        return episode.title();
    case DisplayTitleRole:
        return episode.displayTitle();
    case OverviewRole:
        return episode.overview().value_or(QString());
    case ThumbnailUrlRole:
        return NetworkImage::address(episode.thumbnailImage());
    case PlayableRole:
        return episode.canPlay();
    case WatchedRole:
        return episode.watched();
    case StatusRole:
        return episodeStatusWireText(episode.status());
    case StatusTextRole:
        return EpisodeActions::statusText(episode.status());
    case RuntimeTextRole:
        return runtimeText(episode);
    case RatingTextRole:
        return ratingText(episode);
    case SeparatorRole:
        return showsSeparator(episode);
    case ProgressTextRole:
        return progressText(episode);
    case MarkWatchedLabelRole:
        return EpisodeActions::markWatchedLabel(episode);
    case ProcessAgainLabelRole:
        return EpisodeActions::processAgainLabel(episode);
    case FailedRole:
        return episode.status() == EpisodeStatus::error && EpisodeActions::canProcessAgain(episode);
    default:
        return {};
    }
}

QHash<int, QByteArray> EpisodeListModel::roleNames() const
{
    return {
        {EpisodeIdRole, "episodeId"},
        {EpisodeNumberRole, "episodeNumber"},
        {TitleRole, "title"},
        {DisplayTitleRole, "displayTitle"},
        {OverviewRole, "overview"},
        {ThumbnailUrlRole, "thumbnailUrl"},
        {PlayableRole, "playable"},
        {WatchedRole, "watched"},
        {StatusRole, "status"},
        {StatusTextRole, "statusText"},
        {RuntimeTextRole, "runtimeText"},
        {RatingTextRole, "ratingText"},
        {SeparatorRole, "showsSeparator"},
        {ProgressTextRole, "progressText"},
        {MarkWatchedLabelRole, "markWatchedLabel"},
        {ProcessAgainLabelRole, "processAgainLabel"},
        {FailedRole, "retryable"},
    };
}

QString EpisodeListModel::runtimeText(const Episode &episode)
{
    return hasRuntime(episode) ? episode.runtime()->trimmed() + QStringLiteral(" min") : QString();
}

QString EpisodeListModel::ratingText(const Episode &episode)
{
    const auto rating = episode.rating();
    return rating && *rating > 0 ? QString::number(*rating, 'f', 1) : QString();
}

bool EpisodeListModel::showsSeparator(const Episode &episode)
{
    return hasRuntime(episode) && episode.rating().has_value();
}

QString EpisodeListModel::progressText(const Episode &episode)
{
    const auto progress = episode.watchProgress();
    if (!progress || !(*progress > 0))
        return {};
    return QString::number(qint64(std::trunc(*progress))) + QStringLiteral("% regardé");
}
