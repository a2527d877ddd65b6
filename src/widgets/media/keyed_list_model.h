#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QSet>

#include <algorithm>

// A list model whose rows have keys: a new list is applied as removals, insertions and changes
// of the rows that differ, so views keep the delegates of the rows that stay. Only a new order of
// rows that stay is applied as a reset.
template<typename T>
class KeyedListModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    const QList<T> &rows() const { return m_rows; }

protected:
    virtual QString keyOf(const T &row) const = 0;
    virtual bool sameContent(const T &a, const T &b) const = 0;
    // Whether two rows have the same key; a model may tell it without making the keys.
    virtual bool sameKey(const T &a, const T &b) const { return keyOf(a) == keyOf(b); }

    void replaceRows(const QList<T> &next)
    {
        // The same rows in the same order (a new order of the records that a page's rows cover,
        // artwork that arrived): only the changed ones are told, and no key is looked up.
        const bool sameRows = next.size() == m_rows.size()
            && std::equal(next.begin(), next.end(), m_rows.begin(),
                [this](const T &a, const T &b) { return sameKey(a, b); });
        if (!sameRows && !takeOutAndKeepOrder(next))
            return;

        // The rows that stay are now in `next`'s order: the new ones go in, each run of them at once.
        for (int i = 0; i < next.size();) {
            if (i < m_rows.size() && sameKey(m_rows[i], next[i])) {
                // A run of rows that stay and changed is told as one change.
                int end = i;
                while (end < m_rows.size() && sameKey(m_rows[end], next[end]) && !sameContent(m_rows[end], next[end])) {
                    m_rows[end] = next[end];
                    ++end;
                }
                if (end > i)
                    Q_EMIT dataChanged(index(i), index(end - 1));
                i = std::max(end, i + 1);
                continue;
            }
            const QString stays = i < m_rows.size() ? keyOf(m_rows[i]) : QString();
            int end = i + 1;
            while (end < next.size() && (i >= m_rows.size() || keyOf(next[end]) != stays))
                ++end;
            beginInsertRows({}, i, end - 1);
            m_rows.insert(i, end - i, T());
            std::copy(next.begin() + i, next.begin() + end, m_rows.begin() + i);
            endInsertRows();
            i = end;
        }
    }

private:
    // Takes out the rows that `next` does not hold. False when the rows that stay are in another
    // order in `next`: the model then starts afresh with `next`.
    bool takeOutAndKeepOrder(const QList<T> &next)
    {
        QSet<QString> nextKeys;
        for (const auto &row : next)
            nextKeys.insert(keyOf(row));

        // Rows that go, from the end so that the positions of the others hold.
        for (int i = int(m_rows.size()) - 1; i >= 0;) {
            if (nextKeys.contains(keyOf(m_rows[i]))) {
                --i;
                continue;
            }
            int first = i;
            while (first > 0 && !nextKeys.contains(keyOf(m_rows[first - 1])))
                --first;
            beginRemoveRows({}, first, i);
            m_rows.remove(first, i - first + 1);
            endRemoveRows();
            i = first - 1;
        }

        // The rows that stay must keep their order; otherwise start afresh.
        QHash<QString, int> positionInNext;
        for (int i = 0; i < next.size(); ++i)
            positionInNext.insert(keyOf(next[i]), i);
        int last = -1;
        for (const auto &row : m_rows) {
            const int at = positionInNext.value(keyOf(row));
            if (at < last) {
                beginResetModel();
                m_rows = next;
                endResetModel();
                return false;
            }
            last = at;
        }
        return true;
    }

    QList<T> m_rows;
};
