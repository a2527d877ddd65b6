#include "series_detail_screen_state.h"

#include "utils/logging.h"
#include "utils/season_detail/network_image.h"
#include "widgets/media/media_display.h"

ZERLITH_LOGGER(lcSeriesScreen, "series_detail_screen")

SeriesDetailScreenState::SeriesDetailScreenState(QObject *parent)
    : ScreenState(parent)
    , m_regular(new SeasonListModel(this))
    , m_specials(new SeasonListModel(this))
{
}

void SeriesDetailScreenState::setMedia(const Media &media)
{
    if (m_media && m_media->id() == media.id())
        return;
    m_media = media;
    qCDebug(lcSeriesScreen).noquote() << "series" << media.id();
    Q_EMIT mediaChanged();
    watchHolders();
}

QVariant SeriesDetailScreenState::mediaValue() const
{
    return m_media ? QVariant::fromValue(*m_media) : QVariant();
}

void SeriesDetailScreenState::setMediaValue(const QVariant &value)
{
    if (const auto media = MediaDisplay::fromVariant(value))
        setMedia(*media);
    else if (value.isValid())
        qCWarning(lcSeriesScreen) << "the series screen needs a media record";
}

QString SeriesDetailScreenState::title() const
{
    return m_media ? m_media->title() : QString();
}

QString SeriesDetailScreenState::yearText() const
{
    return m_media ? MediaDisplay::yearText(m_media->year()) : QString();
}

QString SeriesDetailScreenState::ratingText() const
{
    // The program writes 0 for a series it adds: no rating, as on the other pages.
    const auto rating = m_media ? MediaDisplay::shownRating(m_media->imdbRating()) : std::nullopt;
    return rating ? ratingTextOf(*rating) : QString();
}

QString SeriesDetailScreenState::overview() const
{
    return m_media ? m_media->overview().value_or(QString()) : QString();
}

QString SeriesDetailScreenState::posterUrl() const
{
    return m_media ? NetworkImage::address(m_media->posterImage()) : QString();
}

QString SeriesDetailScreenState::ratingTextOf(double rating)
{
    return MediaDisplay::decimalText(rating) + QStringLiteral("/10");
}

SeriesDetailScreenState::StatsView SeriesDetailScreenState::statsView(const QVariantMap &stats)
{
    const int total = stats.value(QStringLiteral("total_episodes")).toInt();
    const int watched = stats.value(QStringLiteral("watched_episodes")).toInt();
    const int available = stats.value(QStringLiteral("available_episodes")).toInt();
    // A real number or an integer; both read as a number.
    const double percentage = stats.value(QStringLiteral("watch_percentage")).toDouble();
    StatsView view;
    view.watchedText
        = QString::number(watched) + QLatin1Char('/') + QString::number(total) + QStringLiteral(" épisodes vus");
    view.fraction = total < 1 ? 0.0 : double(watched) / double(total);
    view.green = percentage > 80;
    view.availableText = QString::number(available)
        + (available > 1 ? QStringLiteral(" épisodes disponibles") : QStringLiteral(" épisode disponible"));
    return view;
}

void SeriesDetailScreenState::attach()
{
    watchHolders();
}

void SeriesDetailScreenState::watchHolders()
{
    if (!container() || !m_media)
        return;
    m_seasons = container()->watch(seasonsProvider(m_media->id()));
    m_stats = container()->watch(seriesWatchStatsProvider(m_media->id()));
    connect(m_seasons.watch(), &ProviderWatch::changed, this, &SeriesDetailScreenState::scheduleRefresh);
    connect(m_stats.watch(), &ProviderWatch::changed, this, &SeriesDetailScreenState::scheduleRefresh);
    refresh();
}

// A holder that was dropped is made again when it is next read: reading once after the changes of
// one turn makes it once, however many invalidations that turn saw.
void SeriesDetailScreenState::scheduleRefresh()
{
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    QMetaObject::invokeMethod(this, &SeriesDetailScreenState::refresh, Qt::QueuedConnection);
}

void SeriesDetailScreenState::refresh()
{
    m_refreshQueued = false;
    if (!m_seasons || !m_stats)
        return;

    const auto &stats = m_stats->state();
    if (stats.hasValue())
        m_statsView = statsView(stats.value());
    else
        m_statsView.reset();
    Q_EMIT statsChanged();

    const auto &seasons = m_seasons->state();
    m_errorText.clear();
    if (seasons.isLoading()) {
        m_status = Status::Loading;
    } else if (seasons.hasError()) {
        m_status = Status::Error;
        m_errorText = QStringLiteral("Erreur: ") + seasons.errorText();
    } else {
        QList<Season> regular;
        QList<Season> specials;
        for (const Season &season : seasons.value())
            (season.isSpecial() ? specials : regular).append(season);
        m_regular->setSeasons(regular);
        m_specials->setSeasons(specials);
        m_status = seasons.value().isEmpty() ? Status::Empty : Status::Data;
    }
    Q_EMIT seasonsChanged();
}

void SeriesDetailScreenState::reload()
{
    if (!container() || !m_media)
        return;
    container()->invalidate(seasonsProvider(m_media->id()));
    container()->invalidate(seriesWatchStatsProvider(m_media->id()));
}

void SeriesDetailScreenState::retry()
{
    if (container() && m_media)
        container()->invalidate(seasonsProvider(m_media->id()));
}
