#pragma once

#include "providers/media_provider.h"
#include "state/screen_state.h"

#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The filter bar over the library holder's filters: it keeps none of its own, and reads them
// again whenever the holder publishes.
class MediaFilterChipsState : public ScreenState
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString type READ type NOTIFY filtersChanged)
    Q_PROPERTY(bool favoritesOnly READ favoritesOnly NOTIFY filtersChanged)
    Q_PROPERTY(bool watchlistOnly READ watchlistOnly NOTIFY filtersChanged)
    Q_PROPERTY(bool watchedOnly READ watchedOnly NOTIFY filtersChanged)
    Q_PROPERTY(QString sortBy READ sortBy NOTIFY filtersChanged)
    // The sort menu's entries: {text, value}, in menu order.
    Q_PROPERTY(QVariantList sortOptions READ sortOptions CONSTANT)

public:
    explicit MediaFilterChipsState(QObject *parent = nullptr);

    QString type() const { return filters().type; }
    bool favoritesOnly() const { return filters().favoritesOnly; }
    bool watchlistOnly() const { return filters().watchlistOnly; }
    bool watchedOnly() const { return filters().watchedOnly; }
    QString sortBy() const { return filters().sortBy; }
    static QVariantList sortOptions();

    Q_INVOKABLE void setTypeFilter(const QString &type);
    Q_INVOKABLE void toggleFavorites();
    Q_INVOKABLE void toggleWatchlist();
    Q_INVOKABLE void toggleWatched();
    Q_INVOKABLE void setSortBy(const QString &sortBy);
    Q_INVOKABLE void clearFilters();

Q_SIGNALS:
    void filtersChanged();

protected:
    void attach() override;

private:
    MediaFilters filters() const;

    Watched<MediaNotifier> m_library;
};
