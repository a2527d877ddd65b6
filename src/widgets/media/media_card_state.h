#pragma once

#include "models/media.h"
#include "state/screen_state.h"

#include <QCoroTask>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

// One library card's favourite and watchlist toggles: a tap shows the new flag at once, writes it
// through the library holder and, when the write fails, goes back to the record's flag and says so.
class MediaCardState : public ScreenState
{
    Q_OBJECT
    QML_ELEMENT

    // A Media, or a record's fields as the backend gives them.
    Q_PROPERTY(QVariant media READ mediaValue WRITE setMediaValue NOTIFY mediaChanged)
    Q_PROPERTY(bool favorite READ favorite NOTIFY flagsChanged)
    Q_PROPERTY(bool watchlist READ watchlist NOTIFY flagsChanged)

public:
    explicit MediaCardState(QObject *parent = nullptr);

    QVariant mediaValue() const;
    void setMediaValue(const QVariant &value);
    void setMedia(const Media &media);

    bool favorite() const { return m_favoriteOverride.value_or(m_media.favorite()); }
    bool watchlist() const { return m_watchlistOverride.value_or(m_media.watchlist()); }

    Q_INVOKABLE void toggleFavorite();
    Q_INVOKABLE void toggleWatchlist();

Q_SIGNALS:
    void mediaChanged();
    void flagsChanged();
    // The message to show in the red snack bar.
    void updateFailed(const QString &message);

protected:
    void attach() override { }

private:
    enum class Flag { Favorite, Watchlist };
    QCoro::Task<void> toggle(Flag flag);

    Media m_media;
    std::optional<bool> m_favoriteOverride;
    std::optional<bool> m_watchlistOverride;
};
