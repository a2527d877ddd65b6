#include "media_card_state.h"

#include "media_display.h"
#include "providers/media_provider.h"

#include <QPointer>

MediaCardState::MediaCardState(QObject *parent)
    : ScreenState(parent)
{
}

QVariant MediaCardState::mediaValue() const
{
    return QVariant::fromValue(m_media);
}

void MediaCardState::setMediaValue(const QVariant &value)
{
    if (const auto media = MediaDisplay::fromVariant(value))
        setMedia(*media);
}

void MediaCardState::setMedia(const Media &media)
{
    // A delegate handed another record starts without overrides; the same record, updated,
    // keeps the ones of the writes still under way.
    if (media.id() != m_media.id()) {
        m_favoriteOverride.reset();
        m_watchlistOverride.reset();
    }
    m_media = media;
    Q_EMIT mediaChanged();
    Q_EMIT flagsChanged();
}

void MediaCardState::toggleFavorite()
{
    toggle(Flag::Favorite);
}

void MediaCardState::toggleWatchlist()
{
    toggle(Flag::Watchlist);
}

QCoro::Task<void> MediaCardState::toggle(Flag flag)
{
    QPointer<MediaCardState> self(this);
    const bool isFavorite = flag == Flag::Favorite;
    const bool wanted = !(isFavorite ? favorite() : watchlist());
    (isFavorite ? m_favoriteOverride : m_watchlistOverride) = wanted;
    Q_EMIT flagsChanged();

    const QString id = m_media.id();
    QPointer<MediaNotifier> library = container() ? container()->read(mediaProvider) : nullptr;
    QString failure;
    try {
        if (!library)
            throw std::runtime_error("the library is not available");
        std::optional<bool> favoriteFlag;
        std::optional<bool> watchlistFlag;
        if (isFavorite)
            favoriteFlag = wanted;
        else
            watchlistFlag = wanted;
        co_await library->updateMediaStatus(id, favoriteFlag, watchlistFlag);
    } catch (...) {
        failure = MediaListState::textOf(std::current_exception());
        if (failure.isEmpty())
            failure = QStringLiteral("unknown error");
    }
    // A card that has gone, or now shows another record, changes nothing.
    if (!self || self->m_media.id() != id)
        co_return;
    (isFavorite ? self->m_favoriteOverride : self->m_watchlistOverride).reset();
    Q_EMIT self->flagsChanged();
    if (!failure.isEmpty())
        Q_EMIT self->updateFailed((isFavorite ? QStringLiteral("Erreur lors de la mise à jour des favoris: ")
                                              : QStringLiteral("Erreur lors de la mise à jour de la watchlist: "))
            + failure);
}
