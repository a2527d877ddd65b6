#pragma once

#include "widgets/media/keyed_list_model.h"

#include <QtQml/qqmlregistration.h>

// One row of the home page's single scrolling list: a section (the hero, the search and filter
// block, a recent row, a status view) or one row of a grid, which covers `count` items of the
// grid's list from `first`.
struct HomePageRow {
    QString kind;
    int first = 0;
    int count = 0;
    // Changes when any of the items the row covers changes, so that only such rows are drawn again.
    int stamp = 0;

    bool operator==(const HomePageRow &) const = default;
};

// The rows of the home page. Only the rows in view get delegates, so a library of thousands
// of titles builds the cards of a few grid rows.
class HomePageModel : public KeyedListModel<HomePageRow>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the home screen's state")

public:
    enum Role { KindRole = Qt::UserRole + 1, FirstRole, CountRole, StampRole };

    using KeyedListModel::KeyedListModel;

    void setPage(const QList<HomePageRow> &rows) { replaceRows(rows); }
    Q_INVOKABLE int indexOfKind(const QString &kind) const;

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

protected:
    QString keyOf(const HomePageRow &row) const override
    {
        return row.kind + QLatin1Char(':') + QString::number(row.first);
    }
    bool sameKey(const HomePageRow &a, const HomePageRow &b) const override
    {
        return a.first == b.first && a.kind == b.kind;
    }
    bool sameContent(const HomePageRow &a, const HomePageRow &b) const override { return a == b; }
};
