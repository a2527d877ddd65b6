#pragma once

#include "models/season.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

// One grid of the series screen: regular seasons or specials, as poster cards. A new list with
// the same seasons in the same order changes the rows in place.
class SeasonListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Given by the series screen's state")

    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role { SeasonNumberRole = Qt::UserRole + 1, DisplayTitleRole, YearRole, PosterUrlRole };

    explicit SeasonListModel(QObject *parent = nullptr);

    void setSeasons(const QList<Season> &seasons);
    const QList<Season> &seasons() const { return m_seasons; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    QList<Season> m_seasons;
};
