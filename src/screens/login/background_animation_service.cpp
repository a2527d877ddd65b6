#include "background_animation_service.h"

#include "app/timings.h"
#include "services/tmdb_popular_service.h"
#include "utils/logging.h"

#include <QPointF>
#include <QTimer>
#include <QVariantAnimation>

#include <cmath>

ZERLITH_LOGGER(lcBackground, "background_animation")

namespace {

// The standard ease-in-out: a cubic Bezier through (0.42, 0) and (0.58, 1).
QEasingCurve easeInOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return curve;
}

QCoro::Task<QList<PopularMovie>> popularFromTmdb()
{
    TMDbPopularService service;
    auto movies = co_await service.getPopularMovies();
    co_return movies;
}

} // namespace

BackgroundAnimationService::BackgroundAnimationService(QObject *parent)
    : BackgroundAnimationService(&popularFromTmdb, parent)
{
}

BackgroundAnimationService::BackgroundAnimationService(MovieSource source, QObject *parent)
    : QObject(parent)
    , m_source(std::move(source))
    , m_curve(easeInOut())
{
}

BackgroundAnimationService::~BackgroundAnimationService()
{
    dispose();
}

void BackgroundAnimationService::initialize()
{
    if (m_fade)
        return;
    m_fade = new QVariantAnimation(this);
    connect(m_fade, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &value) { setFadeValue(value.toDouble()); });
    connect(m_fade, &QAbstractAnimation::finished, this, [this] {
        if (m_changePending && m_fadeValue <= 0.0)
            onFadedOut();
    });
    loadPopularMovies();
    runFade(1.0);
}

void BackgroundAnimationService::dispose()
{
    m_changePending = false;
    delete m_carousel;
    delete m_fade;
}

double BackgroundAnimationService::fadeAnimation() const
{
    return m_curve.valueForProgress(m_fadeValue);
}

QVariantList BackgroundAnimationService::popularMoviesForQml() const
{
    QVariantList movies;
    movies.reserve(m_popularMovies.size());
    for (const auto &movie : m_popularMovies)
        movies.append(movie.toVariantMap());
    return movies;
}

bool BackgroundAnimationService::carouselRunning() const
{
    return m_carousel && m_carousel->isActive();
}

QCoro::Task<void> BackgroundAnimationService::loadPopularMovies()
{
    QPointer<BackgroundAnimationService> self = this;
    QList<PopularMovie> movies;
    try {
        movies = co_await m_source();
    } catch (const std::exception &error) {
        if (self)
            qCDebug(lcBackground) << "Could not load the popular titles:" << error.what();
        co_return;
    } catch (...) {
        if (self)
            qCDebug(lcBackground) << "Could not load the popular titles";
        co_return;
    }
    if (!self || !m_fade)
        co_return;
    m_popularMovies = std::move(movies);
    qCDebug(lcBackground) << "Loaded" << m_popularMovies.size() << "popular titles";
    if (!m_popularMovies.isEmpty())
        startBackgroundCarousel();
    Q_EMIT changed();
}

void BackgroundAnimationService::startBackgroundCarousel()
{
    if (m_popularMovies.size() <= 1)
        return;
    delete m_carousel;
    m_carousel = new QTimer(this);
    m_carousel->setInterval(Timings::current().loginCarouselPeriod);
    connect(m_carousel, &QTimer::timeout, this, &BackgroundAnimationService::changeBackground);
    m_carousel->start();
}

void BackgroundAnimationService::changeBackground()
{
    if (m_popularMovies.isEmpty() || !m_fade)
        return;
    m_changePending = true;
    runFade(0.0);
}

void BackgroundAnimationService::onFadedOut()
{
    m_changePending = false;
    m_currentIndex = (m_currentIndex + 1) % int(m_popularMovies.size());
    Q_EMIT changed();
    runFade(1.0);
}

void BackgroundAnimationService::runFade(double target)
{
    if (!m_fade)
        return;
    m_fade->stop();
    // Turning back cancels a change waiting for the fade-out.
    if (target > 0.0)
        m_changePending = false;
    const double distance = std::abs(target - m_fadeValue);
    const auto fullFade = Timings::current().loginCarouselFade;
    const int duration = int(std::lround(double(fullFade.count()) * distance));
    if (duration <= 0) {
        setFadeValue(target);
        if (target <= 0.0 && m_changePending)
            onFadedOut();
        return;
    }
    m_fade->setStartValue(m_fadeValue);
    m_fade->setEndValue(target);
    m_fade->setDuration(duration);
    m_fade->start();
}

void BackgroundAnimationService::setFadeValue(double value)
{
    if (m_fadeValue == value)
        return;
    m_fadeValue = value;
    Q_EMIT fadeAnimationChanged();
}
