#pragma once

#include "models/popular_movie.h"

#include <QCoroTask>
#include <QEasingCurve>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QTimer;
class QVariantAnimation;

// The clock and state of the login screen's background: the list of popular titles, the title
// on show and the fade between titles. Once initialised it fades in, loads the titles and, with
// more than one, moves to the next title every carousel period: fade out, next title, fade in.
// The login screen's state owns it; it ends with that screen.
class BackgroundAnimationService : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the login screen")

    Q_PROPERTY(double fadeAnimation READ fadeAnimation NOTIFY fadeAnimationChanged)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY changed)
    Q_PROPERTY(QVariantList popularMovies READ popularMoviesForQml NOTIFY changed)

public:
    using MovieSource = std::function<QCoro::Task<QList<PopularMovie>>()>;

    // The titles come from TMDbPopularService unless another source is given.
    explicit BackgroundAnimationService(QObject *parent = nullptr);
    BackgroundAnimationService(MovieSource source, QObject *parent = nullptr);
    ~BackgroundAnimationService() override;

    // Starts the fade-in and the loading of the titles. Called once, right after construction.
    void initialize();
    // Ends the carousel and the fade; nothing moves any more.
    void dispose();

    // The background's opacity: the fade's progress through an ease-in-out curve, 0 to 1.
    double fadeAnimation() const;
    int currentIndex() const { return m_currentIndex; }
    const QList<PopularMovie> &popularMovies() const { return m_popularMovies; }
    QVariantList popularMoviesForQml() const;
    bool carouselRunning() const;

Q_SIGNALS:
    // The titles have been loaded, or the carousel moved to the next title.
    void changed();
    void fadeAnimationChanged();

private:
    QCoro::Task<void> loadPopularMovies();
    void startBackgroundCarousel();
    void changeBackground();
    void onFadedOut();
    // Runs the fade from where it is to `target` (0 or 1), at the speed of a full fade.
    void runFade(double target);
    void setFadeValue(double value);

    MovieSource m_source;
    QList<PopularMovie> m_popularMovies;
    int m_currentIndex = 0;
    QEasingCurve m_curve;
    double m_fadeValue = 0.0; // the fade's linear progress
    QPointer<QVariantAnimation> m_fade;
    QPointer<QTimer> m_carousel;
    bool m_changePending = false;
};
