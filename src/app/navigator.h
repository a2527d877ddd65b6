#pragma once

#include "models/media.h"
#include "models/search_result.h"

#include <QColor>
#include <QObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The pages that screens open and the window's messages, as the singleton Navigator of the module
// Zerlith: one per QML engine. A screen asks for a page with a call; the window whose navigation
// stack carries it out connects to the matching signal. A call that no window listens to opens
// nothing and is logged as a warning.
//
//     onClicked: Navigator.openMediaDetail(cardState.media)
//
//     Connections {
//         target: Navigator
//         function onMediaDetailRequested(media) { window.openMediaDetail(media) }
//     }
class Navigator : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static Navigator *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);
    // The navigator of the engine that runs `object` (a QML-made object), or nullptr.
    static Navigator *of(const QObject *object);

    Q_INVOKABLE void openSignup();
    Q_INVOKABLE void openSettings();
    Q_INVOKABLE void openAddMedia();
    // A library record full screen in the player.
    Q_INVOKABLE void openVideoPlayer(const Media &media);
    // The page of a library record; a series or anime record hands itself over (showSeriesInstead).
    Q_INVOKABLE void openMediaDetail(const Media &media);
    // The page of an episode row.
    Q_INVOKABLE void openEpisodeDetail(const Media &episode);
    // The page of a series or anime header record.
    Q_INVOKABLE void openSeriesDetail(const Media &series);
    // The episodes of one season of a series header record.
    Q_INVOKABLE void openSeasonDetail(const Media &series, int seasonNumber);
    // A TMDb title outside the library, from a search row or a suggestion.
    Q_INVOKABLE void openTmdbDetail(const SearchResult &result);
    // The series screen in the place of `page`, the detail page of a series record.
    Q_INVOKABLE void showSeriesInstead(QQuickItem *page, const Media &series);
    // A message above every page, in `colour`, for `durationMs`; it stays when the page that
    // showed it closes.
    Q_INVOKABLE void showMessage(const QString &message, const QColor &colour, int durationMs);

Q_SIGNALS:
    void signupRequested();
    void settingsRequested();
    void addMediaRequested();
    void videoPlayerRequested(const Media &media);
    void mediaDetailRequested(const Media &media);
    void episodeDetailRequested(const Media &episode);
    void seriesDetailRequested(const Media &series);
    void seasonDetailRequested(const Media &series, int seasonNumber);
    void tmdbDetailRequested(const SearchResult &result);
    void seriesInsteadRequested(QQuickItem *page, const Media &series);
    void messageRequested(const QString &message, const QColor &colour, int durationMs);

private:
    explicit Navigator(QObject *parent = nullptr);

    // Emits `signal` with `args` when a window listens to it; `page` names what is not opened
    // otherwise.
    template<typename... Params, typename... Args>
    void request(void (Navigator::*signal)(Params...), const char *page, Args &&...args);
};
