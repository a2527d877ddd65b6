/*
 * Shows a list of Season values to QML as a list model with four roles. setSeasons() keeps row
 * identity: the same ids in the same order only report dataChanged over all rows, and any other
 * list resets the model and emits countChanged.
 */
#include "series_detail_screen_seasons.h"

#include "utils/season_detail/network_image.h"

SeasonListModel::SeasonListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void SeasonListModel::setSeasons(const QList<Season> &seasons)
{
    // Example: [s1,s2] followed by [s1,s2] with new posters emits one dataChanged over rows 0 to
    // 1; [s1,s3] resets the model, and countChanged fires although the count is still 2.
    bool same = seasons.size() == m_seasons.size();
    for (qsizetype i = 0; same && i < seasons.size(); ++i)
        same = seasons.at(i).id() == m_seasons.at(i).id();
    if (same) {
        m_seasons = seasons;
        if (!m_seasons.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(m_seasons.size()) - 1));
        return;
    }
    beginResetModel();
    m_seasons = seasons;
    endResetModel();
    Q_EMIT countChanged();
}

int SeasonListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_seasons.size());
}

QVariant SeasonListModel::data(const QModelIndex &index, int role) const
{
    // The row is checked against the list; isValid() rules out an invalid index.
    if (!index.isValid() || index.row() >= m_seasons.size())
        return {};
    const Season &season = m_seasons.at(index.row());
    switch (role) {
    case SeasonNumberRole:
        return season.seasonNumber();
    case DisplayTitleRole:
        return season.displayTitle();
    case YearRole:
        return season.year().value_or(QString());
    case PosterUrlRole:
        return NetworkImage::address(season.posterImage());
    default:
        return {};
    }
}

QHash<int, QByteArray> SeasonListModel::roleNames() const
{
    return {{SeasonNumberRole, "seasonNumber"}, {DisplayTitleRole, "displayTitle"}, {YearRole, "year"},
        {PosterUrlRole, "posterUrl"}};
}
