#include "home_page_model.h"

int HomePageModel::indexOfKind(const QString &kind) const
{
    for (int i = 0; i < rows().size(); ++i)
        if (rows().at(i).kind == kind)
            return i;
    return -1;
}

QVariant HomePageModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rows().size())
        return {};
    const HomePageRow &row = rows().at(index.row());
    switch (role) {
    case KindRole:
        return row.kind;
    case FirstRole:
        return row.first;
    case CountRole:
        return row.count;
    case StampRole:
        return row.stamp;
    default:
        return {};
    }
}

QHash<int, QByteArray> HomePageModel::roleNames() const
{
    return {{KindRole, "kind"}, {FirstRole, "first"}, {CountRole, "count"}, {StampRole, "stamp"}};
}
