#include "alldebrid_stand_in.h"
#include "pocketbase_fixture.h"
#include "test_support.h"
#include "tmdb_stand_in.h"
#include "window_testing.h"

#include "app/app_config.h"
#include "app/app_scope.h"
#include "app/timings.h"
#include "shell/app_startup.h"
#include "models/media.h"
#include "models/search_result.h"
#include "providers/locale_provider.h"
#include "providers/media_provider.h"
#include "screens/add_media/add_media_screen_state.h"
#include "screens/home/home_screen_state.h"
#include "screens/media_detail_screen_state.h"
#include "screens/season_detail_screen_state.h"
#include "screens/series_detail_screen_state.h"
#include "screens/tmdb_media_detail_screen_state.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <functional>

// Links the statically built QML module into the test binary, so the engine can import it without
// loading a plugin from disk.
Q_IMPORT_QML_PLUGIN(ZerlithPlugin)

using namespace std::chrono_literals;
using TestSupport::await;

// Every screen, menu and dialog of the program in its real window, started as main starts it and
// signed in through the login form, against the real backend and the stand-ins, at the smallest
// window the program allows, a small laptop's and full HD, in French and in English: no text may
// leave the window, be cut, overlap another or be elided without its full text at hand. A
// screenshot of each row lands in test-output/screens-<row>.png.
class AllScreensWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<PocketBaseFixture> m_backend;
    std::unique_ptr<TmdbStandIn> m_tmdb;
    std::unique_ptr<AllDebridStandIn> m_allDebrid;
    // Temporary directory holding the backend's preferences file; initTestCase also points the
    // user-scope native QSettings path at it.
    QTemporaryDir m_preferences;
    // Holds the engine that startAsMainDoes fills; cleanupTestCase resets it only after m_window
    // is cleared.
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    // Set once in initTestCase and used by every helper; null before that.
    QQuickWindow *m_window = nullptr;
    // The account created on the backend: its id is the owner of every seeded record, and it signs
    // in both the test client and the login form.
    PocketBaseFixture::TestUser m_user;
    // A session for the same user, used to seed records and read them back outside the window.
    std::unique_ptr<PocketBaseClient> m_client;
    // Ids of seeded records that the detail openers read back, so the shell gets real records.
    QString m_movieId;
    QString m_seriesId;
    QString m_episodeId;

    using Opener = std::function<bool(AllScreensWindowTest *)>;
    // How each screen is reached from the home screen, by the name its rows carry.
    static const QMap<QString, Opener> &openers();

    // The provider container of the window's app scope; through it the test reads the same media
    // and locale providers that the screens use.
    ProviderContainer &scope() const { return AppScope::of(m_window)->container(); }
    // The page stack, found by its object name; top() and settled() read its currentItem and busy
    // properties.
    QQuickItem *navigation() const { return m_window->findChild<QQuickItem *>(QStringLiteral("navigation")); }
    QQuickItem *top() const { return navigation()->property("currentItem").value<QQuickItem *>(); }
    // The stack is settled once its busy property is false, that is, when no push or pop
    // transition is running.
    bool settled() const { return !navigation()->property("busy").toBool(); }
    // The first HomeScreenState under the window, or null until the home screen exists;
    // initTestCase waits on it to know that sign-in has ended.
    HomeScreenState *home() const { return m_window->findChild<HomeScreenState *>(); }

    // Returns the first visible item with that object name, searched under `within` or else the
    // window's content item; items of that name that are hidden are skipped, and null means none
    // is visible.
    QQuickItem *shown(const QString &name, QQuickItem *within = nullptr) const
    {
        const auto all = WindowTesting::findItems(within ? within : m_window->contentItem(), name);
        for (QQuickItem *candidate : all)
            if (candidate->isVisible())
                return candidate;
        return nullptr;
    }

    // Evaluates a QML snippet in the stack's own context with the stack as its scope object, so
    // StackView functions and attached enums resolve; the result and any error are ignored.
    void onStack(const QString &script) const
    {
        QQmlExpression expression(qmlContext(navigation()), navigation(), script);
        expression.evaluate();
    }

    // Returns false without clicking when the target is null or hidden, so openers can chain it
    // with && and fail cleanly.
    bool click(QQuickItem *target) const
    {
        if (!target || !target->isVisible())
            return false;
        // The click point is the item's centre mapped to the scene. Example: a 40x20 button at
        // scene position (100, 50) is clicked at (120, 60).
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centre.toPoint());
        return true;
    }

    // Blocks on the client's request through await and converts the returned JSON into the Media
    // value that the shell's open functions take.
    Media record(const QString &id) const
    {
        return Media::fromJson(await(m_client->collection(QStringLiteral("media")).getOne(id)).data());
    }

    // Invokes a one-argument shell function by name and returns its result, the page. The success
    // flag of invokeMethod is dropped, so a call that fails shows up only as the following
    // pageOnTop timing out.
    QVariant call(const char *function, const QVariant &argument) const
    {
        QVariant page;
        QMetaObject::invokeMethod(WindowTesting::shell(m_window), function, Q_RETURN_ARG(QVariant, page), Q_ARG(QVariant, argument));
        return page;
    }

    // Polls for up to 20 s until the stack's current page has that object name and its transition
    // has ended.
    bool pageOnTop(const char *name) const
    {
        return QTest::qWaitFor(
            [&] { return top() && top()->objectName() == QLatin1String(name) && settled(); }, 20000);
    }

    // The popups on show (menus, dialogs; tooltips aside).
    QList<QQuickItem *> openPopups() const
    {
        QList<QQuickItem *> found;
        const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            // Hidden subtrees are not walked, so closed popups and anything under a hidden item
            // are never collected.
            if (!item->isVisible())
                return;
            // A popup's visual item has the Popup object as its QObject parent, so the type check
            // here, and the opened and close members used later, go through parent().
            if (item->inherits("QQuickPopupItem") && item->parent() && !item->parent()->inherits("QQuickToolTip"))
                found.append(item);
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        walk(m_window->contentItem());
        return found;
    }

    // Visibility alone is not enough here. A Qt Quick popup counts as opened only when it is
    // visible and neither its enter nor its exit transition runs, so this waits for a menu or
    // dialog to be fully open.
    bool popupOpened() const
    {
        for (QQuickItem *item : openPopups())
            if (item->parent()->property("opened").toBool())
                return true;
        return false;
    }

    // Closes what is open over the pages and goes back to the home screen.
    bool backHome()
    {
        // Each popup is closed through its own close(), so exit transitions run; then up to 5 s
        // are allowed for none to remain visible.
        for (QQuickItem *item : openPopups())
            QMetaObject::invokeMethod(item->parent(), "close");
        if (!QTest::qWaitFor([&] { return openPopups().isEmpty(); }, 5000))
            return false;
        // Both the window's snack bar and the current page's snack bar are hidden by hand.
        // showSnack leaves its message up for ten minutes, and without this it would lie over the
        // next row.
        for (QQuickItem *bar : {m_window->findChild<QQuickItem *>(QStringLiteral("windowSnackBar")),
                 WindowTesting::findItem(top(), QStringLiteral("snackBar"))})
            if (bar)
                bar->setVisible(false);
        // Pops down to the first page without a transition; a depth of 1 means that only the home
        // page remains.
        onStack(QStringLiteral("pop(null, StackView.Immediate)"));
        return QTest::qWaitFor([&] { return navigation()->property("depth").toInt() == 1 && settled(); }, 5000);
    }

    bool openHome()
    {
        // Filters left by an earlier row are cleared first (openHomeFiltered sets a type filter),
        // so the home screen can return to Browse mode.
        auto *library = scope().read(mediaProvider);
        library->clearFilters();
        // The search ends as its close button ends it, shown or not (it shows while the field
        // has the focus, which a page opened since may have taken).
        if (auto *close = WindowTesting::findItem(m_window->contentItem(), QStringLiteral("searchCloseButton")))
            QMetaObject::invokeMethod(close, "clicked");
        // Scrolls back to the top. originY is used instead of 0 because a Flickable's content may
        // start at a nonzero origin.
        if (auto *page = shown(QStringLiteral("homePage")))
            page->setProperty("contentY", page->property("originY"));
        // Home counts as ready when all three loads are Ready, it is browsing, and both the hero
        // and the update banner are shown. The banner needs the seeded 2.4.0 release to be newer
        // than the 1.0.0 set in initTestCase.
        return QTest::qWaitFor(
            [&] {
                return home() && home()->libraryState() == HomeScreenState::LoadState::Ready
                    && home()->recentAnimeState() == HomeScreenState::LoadState::Ready
                    && home()->recentSeriesState() == HomeScreenState::LoadState::Ready
                    && home()->mode() == HomeScreenState::Mode::Browse && shown(QStringLiteral("heroSection"))
                    && shown(QStringLiteral("updateBanner"));
            },
            20000);
    }

    // The home page scrolled so that the cards pass under the app bar.
    bool openHomeScrolled()
    {
        if (!openHome())
            return false;
        QQuickItem *page = shown(QStringLiteral("homePage"));
        if (!page)
            return false;
        // The offset is 560 − 180 = 380 px past the origin. The second wait then requires the
        // solid app bar at full opacity, so its fade has ended before the frame is judged.
        const qreal target = page->property("originY").toReal() + 560 - 180;
        page->setProperty("contentY", target);
        return QTest::qWaitFor([&] { return qAbs(page->property("contentY").toReal() - target) < 1; }, 5000)
            && QTest::qWaitFor([&] { return shown(QStringLiteral("homeAppBarSolid")) && shown(QStringLiteral("homeAppBarSolid"))->opacity() > 0.99; }, 5000);
    }

    bool openHomeSearch()
    {
        if (!openHome())
            return false;
        QQuickItem *field = shown(QStringLiteral("searchField"));
        if (!field)
            return false;
        // Focus comes before the text and the Return key, because QTest delivers the key click to
        // the window's focused item.
        field->forceActiveFocus();
        field->setProperty("text", QStringLiteral("Inception"));
        QTest::keyClick(m_window, Qt::Key_Return);
        return QTest::qWaitFor(
            [&] {
                // Needs both Search mode and at least one visible result card; the search runs
                // longer than the page loads, hence the 20 s limit.
                return home()->mode() == HomeScreenState::Mode::Search && shown(QStringLiteral("searchResultCard"));
            },
            20000);
    }

    // The sort menu, its button scrolled into the middle of the window as a user scrolls the page.
    bool openSortMenu()
    {
        if (!openHome())
            return false;
        QQuickItem *page = shown(QStringLiteral("homePage"));
        QQuickItem *button = shown(QStringLiteral("sortButton"));
        if (!page || !button)
            return false;
        // Example: with contentY 0, the button at scene y 900 and a window 800 high, the target is
        // 0 + 900 − 400 = 500, which places the button at mid-height. The qMax stops the view from
        // scrolling above its origin when the button already sits high.
        const qreal target = page->property("contentY").toReal() + button->mapToScene(QPointF(0, 0)).y()
            - m_window->height() / 2.0;
        page->setProperty("contentY", qMax(page->property("originY").toReal(), target));
        // Waits until the button's bottom edge is inside the window, so that the click lands on
        // it.
        if (!QTest::qWaitFor([&] { return button->mapToScene(QPointF(0, button->height())).y() < m_window->height(); }, 5000))
            return false;
        // The sort-year entry is taken as the sign that this menu opened, and the popup must also
        // report itself fully opened.
        return click(shown(QStringLiteral("sortButton")))
            && QTest::qWaitFor([&] { return shown(QStringLiteral("sort-year")) && popupOpened(); }, 5000);
    }

    // A message over the page, in the snack bar that the page shows its own in, or else the
    // window's; it stays until the next row.
    bool showSnack()
    {
        QQuickItem *bar = WindowTesting::findItem(top(), QStringLiteral("snackBar"));
        if (!bar)
            bar = m_window->findChild<QQuickItem *>(QStringLiteral("windowSnackBar"));
        // Shows a French message for 600000 ms, ten minutes, so it outlasts the row. This opener
        // fails if no bar is found or the bar has no show function taking three variants.
        return bar
            && QMetaObject::invokeMethod(bar, "show",
                Q_ARG(QVariant, QStringLiteral("Le lien magnet a été copié dans le presse-papiers")),
                Q_ARG(QVariant, QVariant::fromValue(QColor(0x2e, 0x7d, 0x32))), Q_ARG(QVariant, 600000))
            && QTest::qWaitFor([&] { return bar->isVisible(); }, 5000);
    }

    // The question before a film's torrent is processed, over its page.
    bool openProcessPrompt()
    {
        if (!openMovieDetail())
            return false;
        // Calls the state's processTorrent slot directly rather than pressing a button, then waits
        // for the confirm dialog to be fully open.
        auto *state = top()->findChild<MediaDetailScreenState *>();
        return state && QMetaObject::invokeMethod(state, "processTorrent")
            && QTest::qWaitFor([&] { return shown(QStringLiteral("processTorrentConfirm")) && popupOpened(); }, 5000);
    }

    // The grid scrolled down, then a type filter chosen: the bar and the field stay in reach.
    bool openHomeFiltered()
    {
        if (!openHomeScrolled())
            return false;
        // Sets the type filter on the shared provider rather than through the chips; the home
        // state is then expected to switch to Filter mode within 5 s.
        scope().read(mediaProvider)->setTypeFilter(QStringLiteral("movie"));
        return QTest::qWaitFor([&] { return home()->mode() == HomeScreenState::Mode::Filter; }, 5000);
    }

    bool openMovieDetail()
    {
        // The shell receives the record as read back from the backend, so the page shows the
        // seeded fields.
        call("openMediaDetail", QVariant::fromValue(record(m_movieId)));
        return pageOnTop("mediaDetailScreen");
    }

    bool openSeriesDetail()
    {
        call("openSeriesDetail", QVariant::fromValue(record(m_seriesId)));
        if (!pageOnTop("seriesDetailScreen"))
            return false;
        // Waits until the seasons have stopped loading and the stats exist, so the judged frame
        // shows the page's loaded content.
        auto *state = top()->findChild<SeriesDetailScreenState *>();
        return state
            && QTest::qWaitFor(
                [&] { return state->seasonsStatus() != SeriesDetailScreenState::Status::Loading && state->hasStats(); },
                20000);
    }

    bool openSeasonDetail()
    {
        QVariant page;
        // Opens season 1 of the seeded series, the season of the S01E01 to S01E03 episode rows.
        QMetaObject::invokeMethod(WindowTesting::shell(m_window), "openSeasonDetail", Q_RETURN_ARG(QVariant, page),
            Q_ARG(QVariant, QVariant::fromValue(record(m_seriesId))), Q_ARG(QVariant, 1));
        if (!pageOnTop("seasonDetailScreen"))
            return false;
        auto *state = top()->findChild<SeasonDetailScreenState *>();
        return state
            && QTest::qWaitFor(
                [&] {
                    // Also waits for an episode's menu button inside the top page, which
                    // openEpisodeMenu clicks next.
                    return state->episodesStatus() != SeasonDetailScreenState::Status::Loading
                        && shown(QStringLiteral("episodeMenuButton"), top());
                },
                20000);
    }

    bool openEpisodeMenu()
    {
        return openSeasonDetail() && click(shown(QStringLiteral("episodeMenuButton"), top()))
            && QTest::qWaitFor([&] { return shown(QStringLiteral("downloadInfoEntry")) && popupOpened(); }, 5000);
    }

    bool openDownloadInfo()
    {
        QQuickItem *entry = nullptr;
        // `entry` is assigned inside the chain so that the triggered signal goes to the menu entry
        // just found. The entry is triggered rather than clicked, and then the download info
        // dialog must be fully open.
        return openEpisodeMenu() && (entry = shown(QStringLiteral("downloadInfoEntry")))
            && QMetaObject::invokeMethod(entry, "triggered")
            && QTest::qWaitFor([&] { return shown(QStringLiteral("downloadInfoStatus")) && popupOpened(); }, 5000);
    }

    bool openSettings()
    {
        // The settings button is clicked on the page on top, which is home after backHome; the
        // settings content must then be shown inside that page.
        if (!click(shown(QStringLiteral("settingsButton"))) || !pageOnTop("settingsScreen"))
            return false;
        return QTest::qWaitFor([&] { return shown(QStringLiteral("settingsContent"), top()) != nullptr; }, 20000);
    }

    // The page's scrolling view moved to its end.
    bool scrolledToEnd(const char *view)
    {
        QQuickItem *content = shown(QString::fromLatin1(view), top());
        if (!content)
            return false;
        // Example: a contentHeight of 2400 and a height of 600 give a contentY of 1800; content
        // shorter than the view leaves contentY at 0 through the qMax. Returns true without
        // waiting for the move.
        content->setProperty("contentY", qMax(0.0, content->property("contentHeight").toReal() - content->height()));
        return true;
    }

    bool openSettingsEnd() { return openSettings() && scrolledToEnd("settingsContent"); }

    // Returns the page's state object, or null when the page did not come on top; in openers a
    // lambda turns this into a bool.
    AddMediaScreenState *openAddMedia()
    {
        QVariant page;
        QMetaObject::invokeMethod(WindowTesting::shell(m_window), "openAddMedia", Q_RETURN_ARG(QVariant, page));
        if (!pageOnTop("addMediaScreen"))
            return nullptr;
        return top()->findChild<AddMediaScreenState *>();
    }

    // The add-media screen with a title of `kind` ("movie" or "tv") chosen from a search.
    AddMediaScreenState *chooseOnAddMedia(const QString &kind)
    {
        AddMediaScreenState *state = openAddMedia();
        if (!state)
            return nullptr;
        // Searches a film title for "movie" and a series title for any other kind, and waits up to
        // 20 s for the search to end with results.
        state->setSearchText(kind == QLatin1String("movie") ? QStringLiteral("Inception") : QStringLiteral("Game"));
        state->searchMedia();
        if (!QTest::qWaitFor([&] { return !state->isSearching() && state->hasResults(); }, 20000))
            return nullptr;
        const QVariantList results = state->results();
        for (int i = 0; i < results.size(); ++i)
            if ((results.at(i).toMap().value(QStringLiteral("typeKind")) == QLatin1String("movie")) == (kind == QLatin1String("movie"))) {
                state->selectMedia(i);
                return state;
            }
        return nullptr;
    }

    // The add-media section of that name has opened all the way.
    bool sectionOpened(const char *name)
    {
        // A progress of 1.0 or more is taken as the section's opening animation having ended; up
        // to 30 s are allowed.
        return QTest::qWaitFor(
            [&] {
                QQuickItem *section = shown(QString::fromLatin1(name), top());
                return section && section->property("progress").toReal() >= 1.0;
            },
            30000);
    }

    bool openAddMediaSource()
    {
        // After a film is chosen, this waits for the test picker button and a fully opened source
        // section, then scrolls the form to its end.
        return chooseOnAddMedia(QStringLiteral("movie"))
            && QTest::qWaitFor([&] { return shown(QStringLiteral("testPickerButton"), top()) != nullptr; }, 20000)
            && sectionOpened("sourceSection") && scrolledToEnd("addMediaContent");
    }

    bool openAddMediaSeasons()
    {
        // After a series is chosen, the first season card must be shown and the season section
        // fully opened.
        return chooseOnAddMedia(QStringLiteral("tv"))
            && QTest::qWaitFor([&] { return shown(QStringLiteral("seasonCard1"), top()) != nullptr; }, 20000)
            && sectionOpened("seasonSection");
    }

    bool openTmdbDetail(bool series)
    {
        // Builds a search item by hand, with French title and overview, in the field names the
        // search results use, so the detail page opens as it does from a search.
        const QVariantMap item = series
            ? QVariantMap{{"id", TmdbStandIn::seriesId}, {"media_type", "tv"}, {"name", "Le Trône de fer"},
                  {"overview", "Neuf familles nobles se disputent le contrôle des terres de Westeros."},
                  {"first_air_date", "2011-04-17"}, {"poster_path", "/poster1399.jpg"}}
            : QVariantMap{{"id", TmdbStandIn::movieId}, {"media_type", "movie"}, {"title", "Inception"},
                  {"overview", "Un voleur qui s'approprie des secrets en infiltrant les rêves."},
                  {"release_date", "2010-07-15"}, {"poster_path", "/poster27205.jpg"}, {"backdrop_path", "/backdrop27205.jpg"}};
        const SearchResult result = SearchResult::fromTmdb(QJsonObject::fromVariantMap(item));
        // Unlike call(), no return value is requested here; the page is found through pageOnTop
        // instead.
        QMetaObject::invokeMethod(WindowTesting::shell(m_window), "openTmdbDetail", Q_ARG(QVariant, QVariant::fromValue(result)));
        if (!pageOnTop("tmdbMediaDetailScreen"))
            return false;
        auto *state = top()->findChild<TmdbMediaDetailScreenState *>();
        // The page is taken as ready when its state stops loading.
        return state && QTest::qWaitFor([&] { return !state->loading(); }, 20000);
    }

    // A series' page with its add form open, at the end.
    bool openTmdbDetailAddForm()
    {
        // The add form is toggled by its button on the series page, and then the detail content is
        // scrolled to its end so that the form's lower part is in the frame.
        return openTmdbDetail(true) && click(shown(QStringLiteral("toggleAddFormButton"), top()))
            && QTest::qWaitFor([&] { return shown(QStringLiteral("addForm"), top()) != nullptr; }, 5000)
            && scrolledToEnd("tmdbDetailContent");
    }

    bool openAddTorrent()
    {
        // The dialog opens from the season page's add-torrent button; its submit button and its
        // opened state mark it as open.
        if (!openSeasonDetail() || !click(shown(QStringLiteral("addTorrentButton"), top())))
            return false;
        return QTest::qWaitFor([&] { return shown(QStringLiteral("addTorrentSubmit")) && popupOpened(); }, 5000);
    }

    bool openEpisodeDetail()
    {
        call("openEpisodeDetail", QVariant::fromValue(record(m_episodeId)));
        return pageOnTop("episodeDetailScreen");
    }

    // Creates a media record owned by the test user, blocks until the backend answers, and returns
    // the new record's id.
    QString create(const QJsonObject &fields)
    {
        QJsonObject all = fields;
        all.insert(QStringLiteral("owner"), m_user.id);
        return await(m_client->collection(QStringLiteral("media")).create(all)).id();
    }

    QString image(const QString &name) const
    {
        return m_tmdb->imageBase().toString() + QStringLiteral("/t/p/w500/") + name + QStringLiteral(".jpg");
    }

    // A library such as a user builds: films with long titles and overviews, a series and an
    // anime with their episode rows, and a newer version of the program on offer.
    void seedTheLibrary()
    {
        // One long overview shared by the seeded records, so that text blocks must wrap over
        // several lines.
        const QString overview = QStringLiteral(
            "Dom Cobb est un voleur expérimenté, le meilleur dans l'art dangereux de l'extraction : sa spécialité "
            "consiste à s'approprier les secrets les plus précieux d'un individu, enfouis au plus profond de son "
            "subconscient, pendant qu'il rêve et que son esprit est particulièrement vulnérable.");
        // Each film is ready, with a stream link, an IMDb rating, a runtime, genres, and poster
        // and backdrop URLs built from its TMDB id.
        const auto movie = [&](const QString &title, int tmdbId, const QString &imdbId, int year) {
            return create({{QStringLiteral("title"), title}, {QStringLiteral("type"), QStringLiteral("movie")},
                {QStringLiteral("status"), QStringLiteral("ready")}, {QStringLiteral("tmdb_id"), QString::number(tmdbId)},
                {QStringLiteral("imdb_id"), imdbId}, {QStringLiteral("year"), year},
                {QStringLiteral("overview"), overview}, {QStringLiteral("genre"), QStringLiteral("Action, Science-Fiction, Aventure")},
                {QStringLiteral("runtime"), QStringLiteral("148")}, {QStringLiteral("imdb_rating"), 8.8},
                {QStringLiteral("debrid_service_id"), QStringLiteral("https://cdn.zerlith.test/inception.mkv")},
                {QStringLiteral("poster_image"), image(QStringLiteral("poster-") + QString::number(tmdbId))},
                {QStringLiteral("fanart_background_url"), image(QStringLiteral("backdrop-") + QString::number(tmdbId))}});
        };
        movie(QStringLiteral("Interstellar"), TmdbStandIn::secondMovieId, QStringLiteral("tt0816692"), 2014);
        // The longest title checks wrapping and eliding on cards and pages.
        movie(QStringLiteral("Le Seigneur des anneaux : La Communauté de l'anneau, version longue"), 120,
            QStringLiteral("tt0120737"), 2001);
        // Inception is kept as the film that the detail and process-prompt rows open.
        m_movieId = movie(QStringLiteral("Inception"), TmdbStandIn::movieId, TmdbStandIn::movieImdbId, 2010);

        const QString seriesImdb = TmdbStandIn::seriesImdbId;
        m_seriesId = create({{QStringLiteral("title"), QStringLiteral("Le Trône de fer")},
            {QStringLiteral("type"), QStringLiteral("serie")}, {QStringLiteral("status"), QStringLiteral("ready")},
            {QStringLiteral("tmdb_id"), QString::number(TmdbStandIn::seriesId)}, {QStringLiteral("imdb_id"), seriesImdb},
            {QStringLiteral("year"), 2011}, {QStringLiteral("imdb_rating"), 9.2}, {QStringLiteral("overview"), overview},
            {QStringLiteral("poster_image"), image(QStringLiteral("poster-throne"))}});
        // Episode rows are separate media records titled "<series> - <code> - <title>", with imdb
        // id "<imdb>-<code>"; for example, "Le Trône de fer - S01E02 - La route royale".
        const auto episode = [&](const QString &series, const QString &imdb, const QString &type, const QString &code,
                                 const QString &title, const QString &status) {
            QJsonObject fields{{QStringLiteral("title"), series + QStringLiteral(" - ") + code + QStringLiteral(" - ") + title},
                {QStringLiteral("type"), type}, {QStringLiteral("status"), status},
                {QStringLiteral("imdb_id"), imdb + QLatin1Char('-') + code}, {QStringLiteral("overview"), overview},
                {QStringLiteral("runtime"), QStringLiteral("62")}, {QStringLiteral("imdb_rating"), 8.4},
                {QStringLiteral("year"), 2011}, {QStringLiteral("genre"), QStringLiteral("Drame, Fantastique")}};
            // Only ready episodes get a stream link and a magnet link; the processing and error
            // episodes keep their status without them.
            if (status == QLatin1String("ready")) {
                fields.insert(QStringLiteral("debrid_service_id"), QStringLiteral("https://cdn.zerlith.test/") + code);
                fields.insert(QStringLiteral("magnet_link"),
                    QStringLiteral("magnet:?xt=urn:btih:00112233445566778899aabbccddeeff00112233&dn=") + code);
            }
            return create(fields);
        };
        // The ready first episode is kept for the episode-detail row.
        m_episodeId = episode(QStringLiteral("Le Trône de fer"), seriesImdb, QStringLiteral("serie"),
            QStringLiteral("S01E01"), QStringLiteral("L'hiver vient, et avec lui les marcheurs blancs"),
            QStringLiteral("ready"));
        episode(QStringLiteral("Le Trône de fer"), seriesImdb, QStringLiteral("serie"), QStringLiteral("S01E02"),
            QStringLiteral("La route royale"), QStringLiteral("processing"));
        episode(QStringLiteral("Le Trône de fer"), seriesImdb, QStringLiteral("serie"), QStringLiteral("S01E03"),
            QStringLiteral("Lord Snow"), QStringLiteral("error"));
        create({{QStringLiteral("title"), QStringLiteral("Fullmetal Alchemist: Brotherhood")},
            {QStringLiteral("type"), QStringLiteral("anime")}, {QStringLiteral("status"), QStringLiteral("ready")},
            {QStringLiteral("tmdb_id"), QString::number(TmdbStandIn::animeId)},
            {QStringLiteral("imdb_id"), QStringLiteral("tt1355642")}, {QStringLiteral("year"), 2009}});
        episode(QStringLiteral("Fullmetal Alchemist: Brotherhood"), QStringLiteral("tt1355642"),
            QStringLiteral("anime"), QStringLiteral("S01E64"), QStringLiteral("Voyage au bout du monde"),
            QStringLiteral("ready"));

        const QJsonObject version{{QStringLiteral("version_number"), QStringLiteral("2.4.0")},
            {QStringLiteral("platform"), QStringLiteral("windows")}, {QStringLiteral("build_type"), QStringLiteral("desktop")},
            {QStringLiteral("release_notes"), QStringLiteral("Lecture plus rapide et nouvelles langues")},
            {QStringLiteral("download_url"), QStringLiteral("https://dl.zerlith.test/2.4.0")},
            {QStringLiteral("is_critical"), false}, {QStringLiteral("is_available"), true},
            {QStringLiteral("build_number"), QStringLiteral("24")}};
        // The release record is created through the backend's admin client rather than the user's
        // session.
        await(m_backend->admin().collection(QStringLiteral("versions")).create(version));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_backend = std::make_unique<PocketBaseFixture>();
        // The backend starts with a preferences file inside the temporary directory; if it fails,
        // the fixture's error message is reported.
        QVERIFY2(m_backend->startForTheProgram(m_preferences.filePath(QStringLiteral("prefs.ini"))),
            qPrintable(m_backend->error()));
        // From here on, user-scope native settings resolve under the temporary directory.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_preferences.path());
        m_tmdb = std::make_unique<TmdbStandIn>();
        m_allDebrid = std::make_unique<AllDebridStandIn>();
        AppConfig config = AppConfig::current();
        m_tmdb->pointAt(config);
        m_allDebrid->pointAt(config);
        config.appVersion = QStringLiteral("1.0.0");
        config.fallbackVersion = QStringLiteral("1.0.0");
        AppConfig::setCurrent(config);
        // Shortened intro timings and a zero artwork rate window are installed before the window
        // starts, so that its first load already uses them.
        Timings timings;
        timings.introFade = 300ms;
        timings.introSoundStartLimit = 300ms;
        timings.heroCarouselPeriod = 600s; // one hero, still, for the pictures
        timings.artworkRateWindow = 0ms;
        Timings::setCurrent(timings);

        m_user = m_backend->createUser(QStringLiteral("screens"));
        m_client = m_backend->signIn(m_user);
        const QString key = QStringLiteral("ad-key-screens-7c1d");
        m_allDebrid->addKey(key);
        QString settingsId;
        PocketBaseFixture::writeDebridSettings(*m_client, m_user.id, QStringLiteral("alldebrid"), key, settingsId);
        seedTheLibrary();

        // The window starts at 1280x800; each row then resizes it.
        m_window = WindowTesting::startAsMainDoes(m_engine, QSize(1280, 800));
        QVERIFY(m_window);
        // Signs in through the login form as a user does; home() appearing within 20 s marks the
        // end of sign-in.
        WindowTesting::signInThroughTheForm(m_window, m_user);
        QTRY_VERIFY_WITH_TIMEOUT(home(), 20000);
    }

    void cleanupTestCase()
    {
        m_window = nullptr;
        m_engine.reset();
        m_allDebrid.reset();
        m_tmdb.reset();
        m_backend.reset();
    }

    void textsFitTheWindow_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("language");
        // Rows are every screen × three sizes × two languages, so 22 openers give 132 rows named
        // like home-360x560-fr, in the alphabetical key order of the QMap.
        const QList<QSize> sizes{{360, 560}, {800, 600}, {1920, 1080}};
        for (const QString &screen : openers().keys())
            for (const QSize &size : sizes)
                for (const QString &language : {QStringLiteral("fr"), QStringLiteral("en")})
                    QTest::addRow("%s-%dx%d-%s", qPrintable(screen), size.width(), size.height(),
                        qPrintable(language))
                        << screen << size << language;
    }

    // Opened at a small laptop's size, then the window goes to the smallest, back, to full HD and
    // down again with the screen open: at every size what it shows stays whole and uncovered.
    void staysWholeWhileResized_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("language");
        // inView names items that must lie wholly in view below the home app bar at every size; an
        // empty list checks text only.
        QTest::addColumn<QStringList>("inView");
        const QList<std::pair<const char *, QStringList>> screens{
            {"home-search", {QStringLiteral("searchBar")}},
            {"process-prompt", {}},
            {"add-media-source-snack", {}},
            {"settings-end-snack", {}},
            {"home-filtered",
                {QStringLiteral("searchBar"), QStringLiteral("mediaFilterChips"), QStringLiteral("clearFilters")}},
        };
        for (const auto &[screen, inView] : screens)
            for (const char *language : {"fr", "en"})
                QTest::addRow("%s-%s", screen, language)
                    << QString::fromLatin1(screen) << QString::fromLatin1(language) << inView;
    }

    // What of the items named in `names` does not lie wholly in the window under the home app bar.
    QStringList outOfView(const QStringList &names) const
    {
        QStringList out;
        const QQuickItem *bar = shown(QStringLiteral("homeAppBar"));
        // The view starts at the app bar's bottom edge, or at 0 when no bar is shown. Example: a
        // 64 px bar in an 800x600 window leaves the rectangle (0, 64, 800, 536).
        const qreal top = bar ? bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height())).bottom() : 0;
        const QRectF view(0, top, m_window->width(), m_window->height() - top);
        for (const QString &name : names) {
            const QQuickItem *item = shown(name);
            const QRectF area = item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
            // A one-pixel margin on each side lets rounding pass; an item that is not shown at all
            // is reported as out of view too.
            if (!item || !view.adjusted(-1, -1, 1, 1).contains(area))
                out.append(name + QStringLiteral(" is out of view"));
        }
        return out;
    }

    void staysWholeWhileResized()
    {
        QFETCH(QString, screen);
        QFETCH(QString, language);
        QFETCH(QStringList, inView);
        // Every row starts from home in its language at 800x600, and a frame of that size must be
        // drawn before the screen opens.
        QVERIFY(backHome());
        await(scope().read(localeProvider)->setLocale(language));
        m_window->resize(800, 600);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->grabWindow().size(), QSize(800, 600), 10000);
        QVERIFY2(openers().value(screen)(this), qPrintable(screen + QStringLiteral(" did not open")));
        // Smallest, laptop, full HD, laptop, smallest: the layout is checked both growing and
        // shrinking while the screen stays open.
        const QList<QSize> sizes{{360, 560}, {800, 600}, {1920, 1080}, {800, 600}, {360, 560}};
        for (qsizetype step = 0; step < sizes.size(); ++step) {
            const QSize size = sizes.at(step);
            m_window->resize(size);
            QTRY_COMPARE_WITH_TIMEOUT(m_window->grabWindow().size(), size, 10000);
            QVERIFY2(WindowTesting::settleLayout(m_window), "the layout did not come to rest");
            QStringList faults;
            QImage shot;
            // Polls for up to 3 s for a frame with no text fault and every inView item in view.
            const bool fits = QTest::qWaitFor(
                [&] {
                    shot = m_window->grabWindow();
                    faults = WindowTesting::textLayoutFaults(m_window) + outOfView(inView);
                    return faults.isEmpty();
                },
                3000);
            // The last frame is saved before the verdict, so a failure leaves a picture named
            // resized-<screen>-<language>-<step>-<w>x<h>.png.
            QVERIFY(shot.save(TestSupport::outputDir()
                + QStringLiteral("/resized-%1-%2-%3-%4x%5.png")
                      .arg(screen, language)
                      .arg(step)
                      .arg(size.width())
                      .arg(size.height())));
            QVERIFY2(fits,
                qPrintable(QStringLiteral("at %1x%2: ").arg(size.width()).arg(size.height())
                    + faults.join(QLatin1Char('\n'))));
        }
    }

    void textsFitTheWindow()
    {
        QFETCH(QString, screen);
        QFETCH(QSize, size);
        QFETCH(QString, language);
        // Each row starts from the bare home page, so no page, popup or snack bar from the row
        // before carries over.
        QVERIFY(backHome());
        await(scope().read(localeProvider)->setLocale(language));
        m_window->resize(size);
        // The window has its new size once a frame of that size is drawn.
        QTRY_COMPARE_WITH_TIMEOUT(m_window->grabWindow().size(), size, 10000);
        // The opener returns false when its page or popup did not show within its own limits,
        // which fails the row with the screen's name.
        QVERIFY2(openers().value(screen)(this), qPrintable(screen + QStringLiteral(" did not open")));
        // Each look comes after a frame drawn of what is looked at; animations (a page's
        // entry, a menu's opening, the bar turning solid) have 3 s to end.
        QStringList faults;
        QImage shot;
        const bool fits = QTest::qWaitFor(
            [&] {
                shot = m_window->grabWindow();
                faults = WindowTesting::textLayoutFaults(m_window);
                return faults.isEmpty();
            },
            3000);
        // Saved before the verdict, so a failing row also leaves its last frame under its data
        // tag.
        QVERIFY(shot.save(TestSupport::outputDir() + QStringLiteral("/screens-")
            + QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".png")));
        QVERIFY2(fits, qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

// Built once, on the first call. Member function pointers fit Opener because std::function calls
// them with the test object as the first argument; the snack rows and the openers with other
// signatures use lambdas.
const QMap<QString, AllScreensWindowTest::Opener> &AllScreensWindowTest::openers()
{
    static const QMap<QString, Opener> all{
        {QStringLiteral("home"), &AllScreensWindowTest::openHome},
        {QStringLiteral("home-scrolled"), &AllScreensWindowTest::openHomeScrolled},
        {QStringLiteral("home-search"), &AllScreensWindowTest::openHomeSearch},
        {QStringLiteral("home-sort-menu"), &AllScreensWindowTest::openSortMenu},
        {QStringLiteral("home-filtered"), &AllScreensWindowTest::openHomeFiltered},
        {QStringLiteral("process-prompt"), &AllScreensWindowTest::openProcessPrompt},
        {QStringLiteral("add-media-source-snack"),
            [](AllScreensWindowTest *test) { return test->openAddMediaSource() && test->showSnack(); }},
        {QStringLiteral("settings-end-snack"),
            [](AllScreensWindowTest *test) { return test->openSettingsEnd() && test->showSnack(); }},
        {QStringLiteral("movie-detail"), &AllScreensWindowTest::openMovieDetail},
        {QStringLiteral("series-detail"), &AllScreensWindowTest::openSeriesDetail},
        {QStringLiteral("season-detail"), &AllScreensWindowTest::openSeasonDetail},
        {QStringLiteral("episode-menu"), &AllScreensWindowTest::openEpisodeMenu},
        {QStringLiteral("episode-download-info"), &AllScreensWindowTest::openDownloadInfo},
        {QStringLiteral("episode-detail"), &AllScreensWindowTest::openEpisodeDetail},
        {QStringLiteral("settings"), &AllScreensWindowTest::openSettings},
        {QStringLiteral("settings-end"), &AllScreensWindowTest::openSettingsEnd},
        {QStringLiteral("add-media"), [](AllScreensWindowTest *test) { return test->openAddMedia() != nullptr; }},
        {QStringLiteral("add-media-source"), &AllScreensWindowTest::openAddMediaSource},
        {QStringLiteral("add-media-seasons"), &AllScreensWindowTest::openAddMediaSeasons},
        {QStringLiteral("tmdb-detail-movie"), [](AllScreensWindowTest *test) { return test->openTmdbDetail(false); }},
        {QStringLiteral("tmdb-detail-add-form"), &AllScreensWindowTest::openTmdbDetailAddForm},
        {QStringLiteral("add-torrent"), &AllScreensWindowTest::openAddTorrent},
    };
    return all;
}

int main(int argc, char *argv[])
{
    // Process-wide preparation runs before the application object is built.
    AppStartup::prepareProcess();
    QGuiApplication app(argc, argv);
    // qExec runs the test object's private slots: initTestCase first, then each test over all its
    // data rows, and cleanupTestCase last.
    TestSupport::Guarded<AllScreensWindowTest> test;
    return QTest::qExec(&test, argc, argv);
}

#include "all_screens_window_test.moc"
