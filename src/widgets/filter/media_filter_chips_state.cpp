#include "media_filter_chips_state.h"

MediaFilterChipsState::MediaFilterChipsState(QObject *parent)
    : ScreenState(parent)
{
}

void MediaFilterChipsState::attach()
{
    m_library = container()->watch(mediaProvider);
    connect(m_library.watch(), &ProviderWatch::changed, this, &MediaFilterChipsState::filtersChanged);
    Q_EMIT filtersChanged();
}

MediaFilters MediaFilterChipsState::filters() const
{
    return m_library ? m_library->filters() : MediaFilters();
}

QVariantList MediaFilterChipsState::sortOptions()
{
    const std::pair<const char *, const char *> entries[] = {
        {"Newest First", "-created"},
        {"Oldest First", "created"},
        {"Title A-Z", "title"},
        {"Title Z-A", "-title"},
        {"Year (Oldest)", "year"},
        {"Year (Newest)", "-year"},
    };
    QVariantList options;
    for (const auto &[text, value] : entries)
        options.append(QVariantMap{
            {QStringLiteral("text"), QString::fromUtf8(text)}, {QStringLiteral("value"), QString::fromUtf8(value)}});
    return options;
}

void MediaFilterChipsState::setTypeFilter(const QString &type)
{
    if (m_library)
        m_library->setTypeFilter(type);
}

void MediaFilterChipsState::toggleFavorites()
{
    if (m_library)
        m_library->toggleFavorites();
}

void MediaFilterChipsState::toggleWatchlist()
{
    if (m_library)
        m_library->toggleWatchlist();
}

void MediaFilterChipsState::toggleWatched()
{
    if (m_library)
        m_library->toggleWatched();
}

void MediaFilterChipsState::setSortBy(const QString &sortBy)
{
    if (m_library)
        m_library->setSortBy(sortBy);
}

void MediaFilterChipsState::clearFilters()
{
    if (m_library)
        m_library->clearFilters();
}
