#pragma once

#include "keyed_list_model.h"
#include "models/media.h"

#include <QtQml/qqmlregistration.h>

// A list of records for a horizontal row of cards; changes are applied in place.
class MediaListModel : public KeyedListModel<Media>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the screen states")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { CardRole = Qt::UserRole + 1, EpisodeCardRole };

    explicit MediaListModel(QObject *parent = nullptr);

    int count() const { return int(rows().size()); }

    void setItems(const QList<Media> &items) { replaceRows(items); }

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

protected:
    QString keyOf(const Media &media) const override { return media.id(); }
    bool sameContent(const Media &a, const Media &b) const override { return a.toJson() == b.toJson(); }
};
