#include "media_list_model.h"

#include "media_display.h"

MediaListModel::MediaListModel(QObject *parent)
    : KeyedListModel(parent)
{
    connect(this, &QAbstractItemModel::rowsInserted, this, &MediaListModel::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &MediaListModel::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &MediaListModel::countChanged);
}

QVariant MediaListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rows().size())
        return {};
    const Media &media = rows().at(index.row());
    switch (role) {
    case CardRole:
        return MediaDisplay::cardData(media);
    case EpisodeCardRole:
        return MediaDisplay::episodeCardData(media);
    default:
        return {};
    }
}

QHash<int, QByteArray> MediaListModel::roleNames() const
{
    return {{CardRole, "card"}, {EpisodeCardRole, "episode"}};
}
