#include "navigator.h"

#include "utils/logging.h"

#include <QMetaMethod>
#include <QQmlEngine>

ZERLITH_LOGGER(lcNavigator, "navigator")

Navigator::Navigator(QObject *parent)
    : QObject(parent)
{
}

Navigator *Navigator::create(QQmlEngine *qmlEngine, QJSEngine *)
{
    return new Navigator(qmlEngine);
}

Navigator *Navigator::of(const QObject *object)
{
    QQmlEngine *engine = qmlEngine(object);
    if (!engine)
        return nullptr;
    static const int typeId = qmlTypeId("Zerlith", 1, 0, "Navigator");
    return engine->singletonInstance<Navigator *>(typeId);
}

template<typename... Params, typename... Args>
void Navigator::request(void (Navigator::*signal)(Params...), const char *page, Args &&...args)
{
    if (!isSignalConnected(QMetaMethod::fromSignal(signal))) {
        qCWarning(lcNavigator) << "no window opens" << page;
        return;
    }
    (this->*signal)(std::forward<Args>(args)...);
}

void Navigator::openSignup()
{
    request(&Navigator::signupRequested, "the sign-up");
}

void Navigator::openSettings()
{
    request(&Navigator::settingsRequested, "the settings");
}

void Navigator::openAddMedia()
{
    request(&Navigator::addMediaRequested, "the add-media screen");
}

void Navigator::openVideoPlayer(const Media &media)
{
    request(&Navigator::videoPlayerRequested, "the player", media);
}

void Navigator::openMediaDetail(const Media &media)
{
    request(&Navigator::mediaDetailRequested, "the detail screen", media);
}

void Navigator::openEpisodeDetail(const Media &episode)
{
    request(&Navigator::episodeDetailRequested, "the episode screen", episode);
}

void Navigator::openSeriesDetail(const Media &series)
{
    request(&Navigator::seriesDetailRequested, "the series screen", series);
}

void Navigator::openSeasonDetail(const Media &series, int seasonNumber)
{
    request(&Navigator::seasonDetailRequested, "the season screen", series, seasonNumber);
}

void Navigator::openTmdbDetail(const SearchResult &result)
{
    request(&Navigator::tmdbDetailRequested, "the TMDb detail screen", result);
}

void Navigator::showSeriesInstead(QQuickItem *page, const Media &series)
{
    request(&Navigator::seriesInsteadRequested, "the series screen", page, series);
}

void Navigator::showMessage(const QString &message, const QColor &colour, int durationMs)
{
    request(&Navigator::messageRequested, "the message", message, colour, durationMs);
}
