#include "pocketbase_fixture.h"
#include "test_support.h"
#include "tmdb_stand_in.h"
#include "window_testing.h"

#include "app/app_config.h"
#include "app/app_scope.h"
#include "app/timings.h"
#include "providers/auth_provider.h"
#include "providers/locale_provider.h"
#include "providers/media_provider.h"
#include "providers/search_provider.h"
#include "providers/update_check_provider.h"
#include "screens/episode_detail_screen_state.h"
#include "screens/home/home_screen_state.h"
#include "screens/home/home_update_check.h"
#include "screens/media_detail_screen_state.h"
#include "screens/tmdb_media_detail_screen_state.h"
#include "services/pocketbase/pb_filter.h"
#include "services/pocketbase/pocketbase_service.h"
#include "services/user_preferences_service.h"
#include "shell/app_startup.h"
#include "widgets/search/search_bar_state.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(ZerlithPlugin)

using namespace std::chrono_literals;
using TestSupport::await;

namespace {

QCoro::Task<void> noteEnd(QCoro::Task<void> task, std::shared_ptr<bool> ended)
{
    co_await std::move(task);
    *ended = true;
}

} // namespace

// The library home in the real window, started as main starts the program and signed in through
// the login form, against the real backend and a stand-in TMDb; screenshots land in test-output/.
class HomeScreenWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<PocketBaseFixture> m_backend;
    std::unique_ptr<TmdbStandIn> m_tmdb;
    QTemporaryDir m_preferences;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
    UrlCatcher m_links; // instead of a browser

    // Items made by views (the page's rows) are not QObject children of the window: walk the
    // scene as well.
    static void collect(QQuickItem *from, const QString &name, QList<QQuickItem *> &found)
    {
        if (!from)
            return;
        if (from->objectName() == name)
            found.append(from);
        for (auto *child : from->childItems())
            collect(child, name, found);
    }

    QList<QQuickItem *> allItems(const char *name) const
    {
        QList<QQuickItem *> found;
        collect(m_window->contentItem(), QString::fromLatin1(name), found);
        for (auto *popupItem : m_window->findChildren<QQuickItem *>(QString::fromLatin1(name)))
            if (!found.contains(popupItem))
                found.append(popupItem);
        return found;
    }

    QQuickItem *item(const char *name) const
    {
        const auto found = allItems(name);
        for (auto *candidate : found)
            if (candidate->isVisible())
                return candidate;
        return found.isEmpty() ? nullptr : found.first();
    }

    QList<QQuickItem *> items(const char *name) const
    {
        QList<QQuickItem *> shown;
        for (auto *candidate : allItems(name))
            if (candidate->isVisible())
                shown.append(candidate);
        return shown;
    }

    HomeScreenState *home() const { return m_window ? m_window->findChild<HomeScreenState *>() : nullptr; }
    ProviderContainer &scope() const { return AppScope::of(item("appWrapper"))->container(); }

    // Presses a button as its user does. (Synthetic mouse clicks are lost now and then on a loaded
    // machine while the scene redraws.)
    void click(QQuickItem *target)
    {
        QVERIFY(target);
        QVERIFY2(target->isVisible(), qPrintable(target->objectName()));
        QVERIFY2(target->inherits("QQuickAbstractButton"), qPrintable(target->objectName()));
        QVERIFY(QMetaObject::invokeMethod(target, "clicked"));
    }

    // The state of the search bar that holds `field`.
    static SearchBarState *searchBarOf(QQuickItem *field)
    {
        for (QObject *around = field; around; around = around->parent())
            if (auto *state = around->findChild<SearchBarState *>(QString(), Qt::FindDirectChildrenOnly))
                return state;
        return nullptr;
    }

    void typeKeys(const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(m_window, c.toLatin1());
    }

    // `pulsing`: an item on the page changes without end (the critical badge's glow), so the
    // layout never comes to rest; the picture is taken once the rest has had its time.
    void shoot(const QString &name, bool pulsing = false)
    {
        // A picture needs the layout at rest; a spinner or a video may go on drawing.
        if (pulsing)
            (void)WindowTesting::settleLayout(m_window, 2000);
        else
            QVERIFY2(WindowTesting::settleLayout(m_window),
                qPrintable(name + QStringLiteral(": the layout did not come to rest before its screenshot")));
        const QImage shot = m_window->grabWindow();
        QVERIFY(!shot.isNull());
        QVERIFY(shot.save(TestSupport::outputDir() + QStringLiteral("/home-") + name + QStringLiteral(".png")));
    }

    QString snackText() const
    {
        auto *bar = item("snackBar");
        return bar && bar->isVisible() ? bar->property("text").toString() : QString();
    }

    QString image(const QString &name) const
    {
        return m_tmdb->imageBase().toString() + QStringLiteral("/t/p/w500/") + name + QStringLiteral(".jpg");
    }

    // A library record of `owner`, with artwork of its own so that the library loads without TMDb.
    RecordModel add(const QString &owner, const QString &title, QJsonObject fields = {})
    {
        fields.insert(QStringLiteral("owner"), owner);
        fields.insert(QStringLiteral("title"), title);
        if (!fields.contains(QStringLiteral("type")))
            fields.insert(QStringLiteral("type"), QStringLiteral("movie"));
        if (!fields.contains(QStringLiteral("status")))
            fields.insert(QStringLiteral("status"), QStringLiteral("ready"));
        if (!fields.contains(QStringLiteral("poster_image")))
            fields.insert(QStringLiteral("poster_image"), image(title));
        if (!fields.contains(QStringLiteral("fanart_background_url")))
            fields.insert(QStringLiteral("fanart_background_url"), image(title + QStringLiteral("-backdrop")));
        return await(m_backend->admin().collection(QStringLiteral("media")).create(fields));
    }

    // A new start of the program through the start-up path of main, signed in through the login form.
    void startAndSignIn(const PocketBaseFixture::TestUser &user, QSize size = QSize(1400, 900))
    {
        startProgram(size);
        signInThroughTheForm(user);
    }

    void startProgram(QSize size)
    {
        m_window = nullptr; // the old window goes with its engine
        m_window = WindowTesting::startAsMainDoes(m_engine, size);
        QVERIFY(m_window);
    }

    void signInThroughTheForm(const PocketBaseFixture::TestUser &user)
    {
        WindowTesting::signInThroughTheForm(m_window, user);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(home(), 15000);
    }

    void waitForLibrary()
    {
        QTRY_VERIFY_WITH_TIMEOUT(home() && home()->libraryState() == HomeScreenState::LoadState::Ready, 20000);
    }

    QStringList shownTitles() const
    {
        QStringList titles;
        for (const auto &media : home()->shown())
            titles.append(media.title());
        return titles;
    }

    QQuickItem *cardOf(const QString &title) const
    {
        for (auto *card : items("mediaCard"))
            if (card->property("card").toMap().value(QStringLiteral("title")).toString() == title)
                return card;
        return nullptr;
    }

    QQuickItem *childOf(QQuickItem *parent, const char *name) const
    {
        return parent ? parent->findChild<QQuickItem *>(QString::fromLatin1(name)) : nullptr;
    }

    void publishVersion(const QString &number, bool critical)
    {
        const QJsonObject fields{{QStringLiteral("version_number"), number},
            {QStringLiteral("platform"), QStringLiteral("windows")},
            {QStringLiteral("build_type"), QStringLiteral("desktop")},
            {QStringLiteral("release_notes"), QStringLiteral("Notes")},
            {QStringLiteral("download_url"), QStringLiteral("https://dl.zerlith.test/") + number},
            {QStringLiteral("is_critical"), critical}, {QStringLiteral("is_available"), true},
            {QStringLiteral("build_number"), QStringLiteral("1")}};
        await(m_backend->admin().collection(QStringLiteral("versions")).create(fields));
    }

    void removeVersions()
    {
        const auto all = await(m_backend->admin().collection(QStringLiteral("versions")).getFullList());
        for (const auto &record : all)
            await(m_backend->admin().collection(QStringLiteral("versions")).remove(record.id()));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_backend = std::make_unique<PocketBaseFixture>();
        QVERIFY2(m_backend->start(), qPrintable(m_backend->error()));
        m_tmdb = std::make_unique<TmdbStandIn>();
        m_backend->serveTheProgram(m_preferences.filePath(QStringLiteral("prefs.ini")));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_preferences.path());
        AppConfig config = AppConfig::current();
        m_tmdb->pointAt(config);
        config.appVersion = QStringLiteral("1.0.0");
        config.fallbackVersion = QStringLiteral("1.0.0");
        config.downloadWindows = QUrl(QStringLiteral("https://downloads.zerlith.test/zerlith-windows.zip"));
        AppConfig::setCurrent(config);
        Timings timings;
        timings.introFade = 300ms;
        timings.introSoundStartLimit = 300ms;
        timings.heroCarouselPeriod = 1500ms;
        timings.heroCarouselFade = 200ms;
        timings.artworkRateWindow = 0ms;
        // Longer than a keystroke takes on a loaded machine: typing "dun" must not search "dun".
        timings.searchDebounce = 1000ms;
        Timings::setCurrent(timings);
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_links, "open");
    }

    void cleanupTestCase()
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        m_window = nullptr;
        m_engine.reset();
        m_tmdb.reset();
        m_backend.reset();
    }

    // The mode follows the filters: a sort order alone stays in browse mode, a type or a flag is
    // filter mode, "Clear" returns to browse mode.
    void switchesModesByTheFilters()
    {
        const auto user = m_backend->createUser(QStringLiteral("modes"));
        add(user.id, QStringLiteral("Arrival"), {{QStringLiteral("year"), 2016}, {QStringLiteral("favorite"), true}});
        add(user.id, QStringLiteral("Blade Runner"),
            {{QStringLiteral("year"), 1982}, {QStringLiteral("watchlist"), true}});
        add(user.id, QStringLiteral("Dark"),
            {{QStringLiteral("type"), QStringLiteral("serie")}, {QStringLiteral("year"), 2017},
                {QStringLiteral("favorite"), true}, {QStringLiteral("watchlist"), true}});
        add(user.id, QStringLiteral("Akira"),
            {{QStringLiteral("type"), QStringLiteral("anime")}, {QStringLiteral("year"), 0},
                {QStringLiteral("status"), QStringLiteral("processing")}});
        startAndSignIn(user);
        waitForLibrary();
        QCOMPARE(home()->mode(), HomeScreenState::Mode::Browse);
        QCOMPARE(home()->libraryCount(), 4);
        QCOMPARE(shownTitles(), (QStringList{"Akira", "Dark", "Blade Runner", "Arrival"}));
        QTRY_VERIFY(item("heroSection") && item("heroSection")->isVisible());
        QVERIFY(item("filterAll")->property("active").toBool());
        QVERIFY(!item("filterFavorites")->property("active").toBool());
        // A year of 0 from the backend is no year.
        QTRY_VERIFY(cardOf(QStringLiteral("Akira")));
        QCOMPARE(childOf(cardOf(QStringLiteral("Akira")), "mediaCardYear")->property("text").toString(), QString());
        QCOMPARE(childOf(cardOf(QStringLiteral("Arrival")), "mediaCardYear")->property("text").toString(),
            QStringLiteral("2016"));
        // The status mark in the Theme's colour of the status.
        QCOMPARE(childOf(cardOf(QStringLiteral("Akira")), "mediaCardStatus")->property("tone").value<QColor>(),
            QColor(QStringLiteral("#FF9800")));
        QCOMPARE(childOf(cardOf(QStringLiteral("Arrival")), "mediaCardStatus")->property("tone").value<QColor>(),
            QColor(QStringLiteral("#4CAF50")));
        shoot(QStringLiteral("browse-wide"));

        // Sort only: still browse.
        auto *library = scope().read(mediaProvider);
        library->setSortBy(QStringLiteral("-title"));
        QCOMPARE(home()->mode(), HomeScreenState::Mode::Browse);
        QCOMPARE(shownTitles(), (QStringList{"Dark", "Blade Runner", "Arrival", "Akira"}));

        click(item("filterMovies"));
        QCOMPARE(home()->mode(), HomeScreenState::Mode::Filter);
        QCOMPARE(shownTitles(), (QStringList{"Blade Runner", "Arrival"}));
        QTRY_VERIFY(!item("heroSection"));
        QVERIFY(item("filterMovies")->property("active").toBool());
        QVERIFY(!item("filterAll")->property("active").toBool());
        click(item("filterMovies")); // the type chips do not toggle off
        QCOMPARE(shownTitles(), (QStringList{"Blade Runner", "Arrival"}));

        click(item("filterAll"));
        click(item("filterFavorites"));
        click(item("filterWatchlist"));
        QCOMPARE(home()->mode(), HomeScreenState::Mode::Filter);
        QCOMPARE(shownTitles(), (QStringList{"Dark"}));
        shoot(QStringLiteral("filter"));

        click(item("filterSeries"));
        click(item("filterFavorites"));
        click(item("filterWatchlist"));
        QCOMPARE(shownTitles(), (QStringList{"Dark"}));
        QVERIFY(item("filterSeries")->property("active").toBool());

        click(item("clearFilters"));
        QCOMPARE(home()->mode(), HomeScreenState::Mode::Browse);
        QCOMPARE(library->filters().sortBy, QStringLiteral("-created"));
        QCOMPARE(shownTitles(), (QStringList{"Akira", "Dark", "Blade Runner", "Arrival"}));
        QTRY_VERIFY(item("heroSection"));

        // Nothing matches: the two-line empty text alone.
        click(item("filterWatched"));
        QTRY_VERIFY(item("gridEmptyText"));
        QCOMPARE(item("gridEmptyText")->property("text").toString(),
            QStringLiteral("No media found.\nTry adjusting your search or filters."));
        QCOMPARE(items("mediaCard").size(), 0);
        click(item("clearFilters"));

        // The sort menu's entries, in order, each setting its value.
        click(item("sortButton"));
        QTRY_VERIFY(item("sort-year"));
        shoot(QStringLiteral("sort-menu"));
        click(item("sort-year"));
        QCOMPARE(library->filters().sortBy, QStringLiteral("year"));
        QCOMPARE(home()->mode(), HomeScreenState::Mode::Browse);
    }

    // A series or anime added the program's way has no fanart: the backend gives its address as
    // the empty text, and the card shows the poster.
    void aSeriesWithoutFanartShowsItsPoster()
    {
        const auto user = m_backend->createUser(QStringLiteral("posters"));
        const QString poster = image(QStringLiteral("Dark"));
        add(user.id, QStringLiteral("Dark"),
            {{QStringLiteral("type"), QStringLiteral("serie")}, {QStringLiteral("poster_image"), poster},
                {QStringLiteral("fanart_background_url"), QString()}});
        add(user.id, QStringLiteral("Akira"),
            {{QStringLiteral("type"), QStringLiteral("anime")},
                {QStringLiteral("poster_image"), image(QStringLiteral("Akira"))},
                {QStringLiteral("fanart_background_url"), QString()}});
        ListOptions mine;
        mine.filter = pbFilter(QStringLiteral("owner = {:o}"), {{QStringLiteral("o"), user.id}});
        for (const auto &record : await(m_backend->admin().collection(QStringLiteral("media")).getFullList(500, mine)))
            QCOMPARE(record.data().value(QStringLiteral("fanart_background_url")), QJsonValue(QString()));
        startAndSignIn(user);
        waitForLibrary();
        QTRY_VERIFY(cardOf(QStringLiteral("Dark")) && cardOf(QStringLiteral("Akira")));
        for (const QString &title : {QStringLiteral("Dark"), QStringLiteral("Akira")}) {
            auto *artwork = childOf(cardOf(title), "mediaCardImage");
            QVERIFY(artwork);
            QCOMPARE(artwork->property("source").toUrl(), QUrl(image(title)));
        }
        // The hero, whose backdrop falls back the same way.
        QTRY_COMPARE(home()->hero().value(QStringLiteral("background")).toString().isEmpty(), false);
        shoot(QStringLiteral("series-posters"));
    }

    // The narrow window has fewer columns and the same parts.
    void fitsANarrowWindow()
    {
        const auto user = m_backend->createUser(QStringLiteral("narrow"));
        for (int i = 0; i < 7; ++i)
            add(user.id, QStringLiteral("Narrow %1").arg(i), {{QStringLiteral("year"), 2000 + i}});
        startAndSignIn(user, QSize(500, 900));
        waitForLibrary();
        QCOMPARE(home()->columns(), 3); // 500 less the 24 of each side
        QTRY_VERIFY(items("gridRow").size() >= 1);
        shoot(QStringLiteral("browse-narrow"));
        auto *page = item("homePage");
        page->setProperty("contentY", 600);
        shoot(QStringLiteral("browse-narrow-scrolled"));
    }

    // A library with nothing in it, opened at a small laptop's size, then through the smallest
    // window, full HD and back: the search field stays wholly in the window under the app bar,
    // and what shows stays whole.
    void keepsTheSearchOfAnEmptyLibraryInReach()
    {
        const auto user = m_backend->createUser(QStringLiteral("reach"));
        startAndSignIn(user, QSize(800, 600));
        waitForLibrary();
        QTRY_VERIFY(item("gridEmptyText"));
        for (const QSize size : {QSize(360, 560), QSize(800, 600), QSize(1920, 1080), QSize(800, 600), QSize(360, 560)}) {
            m_window->resize(size);
            QTRY_COMPARE_WITH_TIMEOUT(m_window->grabWindow().size(), size, 10000);
            QVERIFY2(WindowTesting::settleLayout(m_window), "the layout did not come to rest");
            QStringList faults;
            const bool inReach = QTest::qWaitFor(
                [&] {
                    faults = WindowTesting::textLayoutFaults(m_window);
                    const QQuickItem *bar = item("searchBar");
                    const QRectF area = bar ? bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height())) : QRectF();
                    if (!bar || area.top() < 120 - 1 || area.bottom() > m_window->height() + 1)
                        faults.append(QStringLiteral("the search field at %1,%2 is out of reach")
                                          .arg(area.x())
                                          .arg(area.y()));
                    return faults.isEmpty();
                },
                3000);
            shoot(QStringLiteral("empty-library-%1x%2").arg(size.width()).arg(size.height()));
            QVERIFY2(inReach,
                qPrintable(QStringLiteral("at %1x%2: ").arg(size.width()).arg(size.height())
                    + faults.join(QLatin1Char('\n'))));
        }
    }

    // A library of 2,000 titles: the page builds the cards of the rows in view only.
    void buildsOnlyTheCardsInView()
    {
        const auto user = m_backend->createUser(QStringLiteral("large"));
        for (int i = 0; i < 2000; ++i)
            add(user.id, QStringLiteral("Title %1").arg(i, 4, 10, QLatin1Char('0')),
                {{QStringLiteral("poster_image"), QString()}});
        startAndSignIn(user);
        waitForLibrary();
        QCOMPARE(home()->libraryCount(), 2000);
        QTRY_VERIFY(!items("mediaCard").isEmpty());
        const int built = int(allItems("mediaCard").size());
        QVERIFY2(built < 120, qPrintable(QString::number(built)));

        auto *page = item("homePage");
        QVERIFY(QMetaObject::invokeMethod(page, "positionViewAtEnd"));
        QTRY_VERIFY(cardOf(QStringLiteral("Title 0000")));
        QVERIFY(allItems("mediaCard").size() < 120);
        shoot(QStringLiteral("large-library-end"));
    }

    // A sort or a filter changes the page's rows in place: no row is made afresh, the page stays
    // where it was scrolled to and the rows' cards take the new order. A changed record draws its
    // own row of cards again and no other; typing in the search field draws none.
    void updatesTheGridInPlace()
    {
        const auto user = m_backend->createUser(QStringLiteral("inplace"));
        for (int i = 0; i < 60; ++i)
            add(user.id, QStringLiteral("Film %1").arg(i, 2, 10, QLatin1Char('0')),
                {{QStringLiteral("year"), 1950 + i}, {QStringLiteral("favorite"), i % 2 == 0},
                    {QStringLiteral("poster_image"), QString()}});
        startAndSignIn(user);
        waitForLibrary();
        QCOMPARE(home()->libraryCount(), 60);
        auto *page = item("homePage");
        page->setProperty("contentY", 1500);
        QTRY_VERIFY(items("gridRow").size() >= 2);
        const qreal scrolled = page->property("contentY").toReal();
        const QList<QQuickItem *> rows = items("gridRow");
        QSignalSpy resets(home()->page(), &QAbstractItemModel::modelReset);
        QSignalSpy inserted(home()->page(), &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(home()->page(), &QAbstractItemModel::rowsRemoved);
        // Every row shown is whole (a card for each of its records, each with its record) and in
        // the list's order.
        const auto showsTheList = [this] {
            for (auto *row : items("gridRow")) {
                const int first = row->property("first").toInt();
                const auto cards = WindowTesting::findItems(row, QStringLiteral("mediaCard"));
                if (cards.size() != row->property("count").toInt())
                    return false;
                for (int k = 0; k < cards.size(); ++k)
                    if (cards.at(k)->property("mediaId").toString() != home()->shown().at(first + k).id())
                        return false;
            }
            return true;
        };
        QVERIFY(showsTheList());

        auto *library = scope().read(mediaProvider);
        library->setSortBy(QStringLiteral("title"));
        QCOMPARE(shownTitles().first(), QStringLiteral("Film 00"));
        // The rows take the new order over a few frames.
        QTRY_VERIFY(showsTheList());
        QCOMPARE(page->property("contentY").toReal(), scrolled);
        const auto rowsAfter = items("gridRow");
        for (auto *row : rows)
            QVERIFY(rowsAfter.contains(row));
        QCOMPARE(resets.size() + inserted.size() + removed.size(), 0);

        // One record changes: its row's cards read their records again, the next row's do not.
        QVERIFY(rows.size() >= 2);
        const auto cardsOf = [](QQuickItem *row) { return WindowTesting::findItems(row, QStringLiteral("mediaCard")); };
        QQuickItem *changing = cardsOf(rows.at(0)).value(1);
        QQuickItem *other = cardsOf(rows.at(1)).value(0);
        QVERIFY(changing && other);
        QSignalSpy changingRead(changing, SIGNAL(cardChanged()));
        QSignalSpy otherRead(other, SIGNAL(cardChanged()));
        const QString id = changing->property("mediaId").toString();
        const bool favourite = home()->shown().at(rows.at(0)->property("first").toInt() + 1).favorite();
        await(library->updateMediaStatus(id, !favourite, std::nullopt));
        QTRY_VERIFY(changingRead.size() >= 1);
        QCOMPARE(changing->property("mediaId").toString(), id);
        QCOMPARE(changing->property("favorite").toBool(), !favourite);
        QCOMPARE(otherRead.size(), 0);

        scope().read(searchProvider)->updateCurrentQuery(QStringLiteral("Film"));
        QCOMPARE(otherRead.size(), 0);
        QCOMPARE(resets.size() + inserted.size() + removed.size(), 0);

        // A filter takes rows out and makes none.
        library->toggleFavorites();
        QCOMPARE(home()->mode(), HomeScreenState::Mode::Filter);
        QVERIFY(removed.size() >= 1);
        QCOMPARE(resets.size() + inserted.size(), 0);
        QTRY_VERIFY(showsTheList());
    }

    // Two titles rotate; the hero and the backdrop fade out and in together.
    void rotatesTheHero()
    {
        const auto user = m_backend->createUser(QStringLiteral("hero"));
        add(user.id, QStringLiteral("Interstellar"),
            {{QStringLiteral("overview"), QStringLiteral("A team of explorers travel through a wormhole in space.")}});
        add(user.id, QStringLiteral("Inception"),
            {{QStringLiteral("overview"), QStringLiteral("A thief who steals secrets.")},
                {QStringLiteral("fanart_logo_url"), QStringLiteral("logo-file.png")}});
        startAndSignIn(user);
        waitForLibrary();
        QTRY_COMPARE(home()->rotationCount(), 2);
        const QString first = home()->hero().value(QStringLiteral("title")).toString();
        QTRY_VERIFY(item("heroBackgroundImage") && item("heroBackgroundImage")->property("status").toInt() == 1);
        shoot(QStringLiteral("hero"));
        QTRY_VERIFY_WITH_TIMEOUT(home()->hero().value(QStringLiteral("title")).toString() != first, 5000);
        QCOMPARE(home()->heroIndex(), 1);
        // A logo that is no web address is not loaded: the title text shows.
        QTRY_VERIFY(item("heroTitle") && item("heroTitle")->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(home()->heroIndex() == 0, 5000);

        // Both titles change: the one shown takes its new reading at once, the other when its turn comes.
        auto *library = scope().read(mediaProvider);
        const QList<Media> titles = home()->shown();
        for (const Media &media : titles)
            await(library->updateMediaStatus(media.id(), true, std::nullopt));
        for (int turn = 0; turn < 2; ++turn) {
            const QString id = home()->hero().value(QStringLiteral("id")).toString();
            QVERIFY(qvariant_cast<Media>(home()->heroRecord()).favorite());
            QTRY_VERIFY_WITH_TIMEOUT(home()->hero().value(QStringLiteral("id")).toString() != id, 5000);
        }
        QVERIFY(qvariant_cast<Media>(home()->heroRecord()).favorite());
    }

    void showsTheBannerAndTheBadge_data()
    {
        QTest::addColumn<bool>("critical");
        QTest::newRow("recommended") << false;
        QTest::newRow("critical") << true;
    }

    // A newer published version brings the banner and the badge after the sign-in.
    void showsTheBannerAndTheBadge()
    {
        QFETCH(bool, critical);
        removeVersions();
        publishVersion(QStringLiteral("9.9.9"), critical);
        const auto user = m_backend->createUser(QStringLiteral("update"));
        add(user.id, QStringLiteral("Alien"));
        startAndSignIn(user);
        QTRY_VERIFY_WITH_TIMEOUT(item("updateBannerCard") && item("updateBannerCard")->isVisible(), 15000);
        QCOMPARE(scope().read(forceUpdateCheckProvider)->value(), 1);
        QCOMPARE(item("updateBannerTitle")->property("text").toString(),
            critical ? QStringLiteral("Mise à jour critique") : QStringLiteral("Nouvelle version disponible"));
        QCOMPARE(item("updateBannerVersion")->property("text").toString(), QStringLiteral("v9.9.9"));
        QTRY_VERIFY(item("updateBadge") && item("updateBadge")->isVisible());
        QCOMPARE(item("updateBadgeLabel")->property("text").toString(),
            critical ? QStringLiteral("Critique") : QStringLiteral("Nouveau"));
        QCOMPARE(item("updateBadgeGlow")->isVisible(), critical);
        QCOMPARE(item("updateCloseButton")->isVisible(), !critical);
        shoot(critical ? QStringLiteral("banner-critical") : QStringLiteral("banner"), critical);

        // The download opens the Windows archive.
        m_links.opened.clear();
        click(item("updateDownloadButton"));
        QCOMPARE(m_links.opened, QList<QUrl>{AppConfig::current().downloadWindows});

        if (!critical) {
            click(item("updateCloseButton"));
            QTRY_VERIFY(!item("updateBannerCard")->isVisible());
            QVERIFY(!scope().read(updateNotificationProvider)->state().isVisible);
            click(item("updateBadge"));
            QTRY_VERIFY(item("updateBannerCard")->isVisible());
        }
        removeVersions();
    }

    // A link the system cannot open goes to the clipboard, and the dark grey snack bar says so.
    void copiesALinkThatCannotBeOpened()
    {
        removeVersions();
        publishVersion(QStringLiteral("9.9.9"), false);
        const AppConfig saved = AppConfig::current();
        AppConfig config = saved;
        config.downloadWindows = QUrl();
        AppConfig::setCurrent(config);
        const auto user = m_backend->createUser(QStringLiteral("clipboard"));
        startAndSignIn(user);
        QTRY_VERIFY_WITH_TIMEOUT(item("updateBannerCard") && item("updateBannerCard")->isVisible(), 15000);
        click(item("updateDownloadButton"));
        QTRY_COMPARE(snackText(), QStringLiteral("URL copiée: "));
        QCOMPARE(item("snackBar")->property("color").value<QColor>(), QColor(0x33, 0x33, 0x33));
        AppConfig::setCurrent(saved);
        removeVersions();
    }

    // A link whose opening fails (nothing on the system can open it) goes to the clipboard, and
    // the dark red snack bar says that the opening failed.
    void reportsALinkWhoseOpeningFails()
    {
        removeVersions();
        publishVersion(QStringLiteral("9.9.9"), false);
        const auto user = m_backend->createUser(QStringLiteral("openfails"));
        startAndSignIn(user);
        QTRY_VERIFY_WITH_TIMEOUT(item("updateBannerCard") && item("updateBannerCard")->isVisible(), 15000);
        // A handler that cannot take the link: the system's opening reports failure.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_links, "noSuchHandler");
        QGuiApplication::clipboard()->clear();
        m_links.opened.clear();
        click(item("updateDownloadButton"));
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_links, "open");
        const QString link = AppConfig::current().downloadWindows.toString();
        QTRY_COMPARE(snackText(), QStringLiteral("Erreur d'ouverture\nURL copiée: ") + link);
        QCOMPARE(item("snackBar")->property("color").value<QColor>(), QColor(0x66, 0x33, 0x33));
        QCOMPARE(QGuiApplication::clipboard()->text(), link);
        QVERIFY(m_links.opened.isEmpty());
        removeVersions();
    }

    // No newer version: neither badge nor banner; every sign-in raises the counter once.
    void showsNothingWithoutANewerVersion()
    {
        removeVersions();
        const auto user = m_backend->createUser(QStringLiteral("current"));
        startAndSignIn(user);
        QTRY_COMPARE(scope().read(forceUpdateCheckProvider)->value(), 1);
        QTest::qWait(500); // the check's answer (nothing newer) comes in here; a badge would follow it
        QVERIFY(!item("updateBadge")->isVisible());
        QVERIFY(!item("updateBannerCard")->isVisible());
        click(item("logoutButton"));
        signInThroughTheForm(user);
        QTRY_COMPARE(scope().read(forceUpdateCheckProvider)->value(), 2);
    }

    // A check that is still waiting when its scope goes ends, and nothing is touched afterwards.
    void anUpdateCheckEndsWithItsScope()
    {
        auto container = std::make_unique<ProviderContainer>();
        auto ended = std::make_shared<bool>(false);
        auto check = noteEnd(HomeUpdateCheck::showWhenNewer(container.get()), ended);
        QVERIFY(!*ended); // it waits for the backend's answer
        container.reset();
        QTRY_VERIFY_WITH_TIMEOUT(*ended, 10000);
    }

    // Sign-out while the library loads, then another user: only that user's titles, the filters
    // at their defaults.
    void signsOutWhileTheLibraryLoads()
    {
        const auto first = m_backend->createUser(QStringLiteral("leaving"));
        // Records without artwork of their own ask TMDb, at a slow pace: a slow load.
        for (int i = 0; i < 8; ++i)
            add(first.id, QStringLiteral("Slow %1").arg(i),
                {{QStringLiteral("imdb_id"), TmdbStandIn::movieImdbId},
                    {QStringLiteral("fanart_background_url"), QString()}});
        const auto second = m_backend->createUser(QStringLiteral("arriving"));
        add(second.id, QStringLiteral("Mine"));

        Timings timings = Timings::current();
        timings.artworkRateWindow = 300ms;
        Timings::setCurrent(timings);
        startAndSignIn(first);
        QCOMPARE(home()->libraryState(), HomeScreenState::LoadState::Loading);
        QTRY_VERIFY(item("filterMovies"));
        click(item("filterMovies"));
        // The list can be published by now (the artwork pass goes on after it); while it is not,
        // the page shows its loading row.
        if (home()->libraryState() == HomeScreenState::LoadState::Loading)
            QTRY_VERIFY(item("gridLoading") && item("gridLoading")->isVisible());
        shoot(QStringLiteral("loading"));
        click(item("logoutButton"));
        QTRY_VERIFY(item("loginScreen"));
        QTRY_VERIFY(!home());
        timings.artworkRateWindow = 0ms;
        Timings::setCurrent(timings);

        signInThroughTheForm(second);
        waitForLibrary();
        QCOMPARE(shownTitles(), QStringList{QStringLiteral("Mine")});
        QCOMPARE(home()->mode(), HomeScreenState::Mode::Browse);
        // The new home page's chips may still be on their way when the library is in.
        QTRY_VERIFY(item("filterAll") && item("filterAll")->property("active").toBool());
        const MediaFilters filters = scope().read(mediaProvider)->filters();
        QVERIFY(!filters.hasActiveFilters());
        // The first user's load, were it still going, ends quickly now that its rate window is 0: a
        // wait begun before (300 ms), then its last questions to TMDb. A load that ended as it
        // should sends nothing, so there is no event to wait for: the bound outlasts that wait.
        QTest::qWait(400);
        QVERIFY(m_tmdb->waitForLateAnswers());
        QCOMPARE(shownTitles(), QStringList{QStringLiteral("Mine")});
    }
    // Search mode follows a submitted search, whatever the filters; typing alone changes nothing,
    // and clearing the search returns to the mode before it.
    void searchesTheLibraryAndTmdb()
    {
        const auto user = m_backend->createUser(QStringLiteral("searcher"));
        add(user.id, QStringLiteral("Dune"),
            {{QStringLiteral("year"), 2021}, {QStringLiteral("genre"), QStringLiteral("Science-Fiction")}});
        add(user.id, QStringLiteral("Dark"),
            {{QStringLiteral("type"), QStringLiteral("serie")}, {QStringLiteral("year"), 2017}});
        const QJsonArray tmdb{
            QJsonObject{{QStringLiteral("id"), 438631}, {QStringLiteral("media_type"), QStringLiteral("movie")},
                {QStringLiteral("title"), QStringLiteral("dune ")},
                {QStringLiteral("release_date"), QStringLiteral("2021-09-15")}},
            QJsonObject{{QStringLiteral("id"), 5001}, {QStringLiteral("media_type"), QStringLiteral("tv")},
                {QStringLiteral("name"), QStringLiteral("Spice Anime")},
                {QStringLiteral("genre_ids"), QJsonArray{16, 10765}}},
            QJsonObject{{QStringLiteral("id"), TmdbStandIn::seriesId},
                {QStringLiteral("media_type"), QStringLiteral("tv")},
                {QStringLiteral("name"), QStringLiteral("Arrakis Chronicles")},
                {QStringLiteral("first_air_date"), QStringLiteral("2024-11-17")},
                {QStringLiteral("poster_path"), QStringLiteral("/arrakis.jpg")},
                {QStringLiteral("genre_ids"), QJsonArray{18}}}};
        m_tmdb->setSearchAnswer(QStringLiteral("dune"), tmdb);
        m_tmdb->setSearchAnswer(QStringLiteral("  dune  "), tmdb);
        const auto searches = [this] { return m_tmdb->requestsTo(QStringLiteral("/3/search/multi")); };
        const qsizetype before = searches().size();

        startAndSignIn(user);
        waitForLibrary();
        m_window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        click(item("filterMovies"));
        QCOMPARE(home()->mode(), HomeScreenState::Mode::Filter);
        QVERIFY(!item("libraryOnlyToggle")->isVisible());

        auto *field = item("searchField");
        QVERIFY(QMetaObject::invokeMethod(field, "forceActiveFocus"));
        QTRY_VERIFY(field->hasActiveFocus());
        typeKeys(QStringLiteral("dun"));
        QCOMPARE(home()->mode(), HomeScreenState::Mode::Filter); // typing alone
        typeKeys(QStringLiteral("e"));
        QTRY_COMPARE(home()->mode(), HomeScreenState::Mode::Search);
        QTRY_COMPARE(home()->resultsTitle(), QStringLiteral("Résultats de recherche"));
        QCOMPARE(searches().size(), before + 1);
        QCOMPARE(searches().last().query.queryItemValue(QStringLiteral("query")), QStringLiteral("dune"));
        // The library match first (the series is not in the filtered list), then TMDb without
        // the film the library covers, newest first.
        QCOMPARE(home()->resultCount(), 3);
        QCOMPARE(home()->resultsCountLine(), QStringLiteral("3 résultats pour \"dune\""));
        const QVariantMap library = home()->resultAt(0), show = home()->resultAt(1), anime = home()->resultAt(2);
        QCOMPARE(library.value(QStringLiteral("title")).toString(), QStringLiteral("Dune"));
        QCOMPARE(library.value(QStringLiteral("typeLabel")).toString(), QStringLiteral("Film"));
        QCOMPARE(library.value(QStringLiteral("sourceLabel")).toString(), QStringLiteral("BIBLIO"));
        QVERIFY(library.value(QStringLiteral("opensLibrary")).toBool());
        QCOMPARE(show.value(QStringLiteral("typeLabel")).toString(), QStringLiteral("Série"));
        QCOMPARE(show.value(QStringLiteral("sourceLabel")).toString(), QStringLiteral("TMDB"));
        QCOMPARE(anime.value(QStringLiteral("typeLabel")).toString(), QStringLiteral("Animé"));
        QCOMPARE(anime.value(QStringLiteral("poster")).toString(), QString()); // no poster: no request
        QTRY_COMPARE(items("searchResultCard").size(), 3);
        // TMDb's genre numbers show as its names in the interface language; a library row's
        // names as they are stored.
        const bool french = scope().read(localeProvider)->language() == QLatin1String("fr");
        QStringList genres{QStringLiteral("Science-Fiction"), french ? QStringLiteral("Drame") : QStringLiteral("Drama"),
            french ? QStringLiteral("Animation, Science-Fiction & Fantastique")
                   : QStringLiteral("Animation, Sci-Fi & Fantasy")};
        genres.sort();
        const auto shownGenres = [this] {
            QStringList texts;
            for (auto *label : items("searchResultGenres"))
                texts.append(label->property("text").toString());
            texts.sort();
            return texts;
        };
        QTRY_COMPARE(shownGenres(), genres);
        QTRY_VERIFY(field->hasActiveFocus());
        QVERIFY(item("libraryOnlyToggle")->isVisible());
        QVERIFY(item("searchCloseButton")->isVisible());
        shoot(QStringLiteral("search"));

        // A TMDb row hands itself to the TMDb detail screen: the hero shows the search's texts,
        // and the details' own overview comes under "Synopsis".
        QVERIFY(QMetaObject::invokeMethod(items("searchResultCard").at(1), "open"));
        QTRY_VERIFY(m_window->findChild<TmdbMediaDetailScreenState *>());
        auto *detail = m_window->findChild<TmdbMediaDetailScreenState *>();
        QCOMPARE(detail->searchResult().id(), QString::number(TmdbStandIn::seriesId));
        QCOMPARE(detail->heroTitle(), QStringLiteral("Arrakis Chronicles"));
        QCOMPARE(detail->heroYear(), QStringLiteral("2024"));
        QTRY_VERIFY_WITH_TIMEOUT(!detail->loading(), 10000);
        QCOMPARE(detail->heroTitle(), QStringLiteral("Arrakis Chronicles"));
        QCOMPARE(detail->synopsis(), QStringLiteral("Résumé de Game of Thrones"));
        QTRY_VERIFY(!m_window->findChild<QObject *>(QStringLiteral("navigation"))->property("busy").toBool());
        QVERIFY(QMetaObject::invokeMethod(item("tmdbDetailBackButton"), "clicked"));
        QTRY_VERIFY(!m_window->findChild<TmdbMediaDetailScreenState *>());
        QTRY_VERIFY(field->isVisible());
        QVERIFY(QMetaObject::invokeMethod(field, "forceActiveFocus"));

        // Library only: the search runs again without TMDb.
        click(item("libraryOnlyToggle"));
        QTRY_COMPARE(home()->resultCount(), 1);
        QCOMPARE(home()->resultsCountLine(), QStringLiteral("1 résultat pour \"dune\""));
        QCOMPARE(searches().size(), before + 1);
        click(item("libraryOnlyToggle"));
        QTRY_COMPARE(home()->resultCount(), 3);
        QVERIFY(field->hasActiveFocus()); // the buttons never take the focus

        // A text the program puts into the field is not searched; Enter searches it at once, and
        // the header shows it trimmed.
        field->setProperty("text", QStringLiteral("  dune  "));
        // A search goes out later only at the end of the pause after typing: none has begun.
        QVERIFY(searchBarOf(field));
        QVERIFY(!searchBarOf(field)->debouncePending());
        QCOMPARE(searches().size(), before + 2);
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_COMPARE(searches().size(), before + 3);
        QTRY_COMPARE(home()->resultsCountLine(), QStringLiteral("3 résultats pour \"dune\""));
        QVERIFY(!searchBarOf(field)->debouncePending()); // Enter took the pending search's place
        QCOMPARE(searches().size(), before + 3);

        // The close button: the search ends and the filter mode comes back.
        click(item("searchCloseButton"));
        QCOMPARE(home()->mode(), HomeScreenState::Mode::Filter);
        QCOMPARE(field->property("text").toString(), QString());
        QVERIFY(!item("libraryOnlyToggle")->isVisible());

        // Blanks clear at once; a keystroke closed within the pause searches nothing.
        QVERIFY(QMetaObject::invokeMethod(field, "forceActiveFocus"));
        typeKeys(QStringLiteral("   "));
        QCOMPARE(home()->mode(), HomeScreenState::Mode::Filter);
        typeKeys(QStringLiteral("x"));
        click(item("searchCloseButton"));
        QVERIFY(!searchBarOf(field)->debouncePending()); // the close ended the pause: nothing follows
        QCOMPARE(searches().size(), before + 3);
        QCOMPARE(home()->mode(), HomeScreenState::Mode::Filter);

        // No result: the count 0 without "s" and the two-line text.
        QVERIFY(QMetaObject::invokeMethod(field, "forceActiveFocus"));
        typeKeys(QStringLiteral("zzz"));
        QTRY_COMPARE(home()->mode(), HomeScreenState::Mode::Search);
        QTRY_COMPARE(home()->resultsTitle(), QStringLiteral("Résultats de recherche"));
        click(item("libraryOnlyToggle"));
        QTRY_COMPARE(home()->resultsCountLine(), QStringLiteral("0 résultat pour \"zzz\""));
        QTRY_VERIFY(item("resultsEmptyText"));
        click(item("clearFilters"));
        QCOMPARE(home()->mode(), HomeScreenState::Mode::Search);
        click(item("searchCloseButton"));
        QCOMPARE(home()->mode(), HomeScreenState::Mode::Browse);
    }

    // The two recent rows: series title and episode code from the shared parser, a status label;
    // a user without anime episodes sees no anime row at all.
    void showsTheRecentEpisodeRows()
    {
        const auto user = m_backend->createUser(QStringLiteral("episodes"));
        add(user.id, QStringLiteral("Naruto"), {{QStringLiteral("type"), QStringLiteral("anime")}});
        add(user.id, QStringLiteral("Naruto - S01E100 - The Last"),
            {{QStringLiteral("type"), QStringLiteral("anime")},
                {QStringLiteral("imdb_id"), QStringLiteral("tt0409591-S01E100")},
                {QStringLiteral("status"), QStringLiteral("processing")}});
        add(user.id, QStringLiteral("Dark - S01E01 - Secrets"),
            {{QStringLiteral("type"), QStringLiteral("serie")},
                {QStringLiteral("imdb_id"), QStringLiteral("tt5753856-S01E01")},
                {QStringLiteral("status"), QStringLiteral("ready")}});
        add(user.id, QStringLiteral("Dark - S01E02 - Lies"),
            {{QStringLiteral("type"), QStringLiteral("serie")},
                {QStringLiteral("imdb_id"), QStringLiteral("tt5753856-S01E02")},
                {QStringLiteral("status"), QStringLiteral("error")}});
        startAndSignIn(user);
        waitForLibrary();
        QCOMPARE(shownTitles(), QStringList{QStringLiteral("Naruto")}); // episode rows are not titles of the grid
        QTRY_COMPARE_WITH_TIMEOUT(home()->recentAnimeState(), HomeScreenState::LoadState::Ready, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(home()->recentSeriesState(), HomeScreenState::LoadState::Ready, 20000);
        QTRY_COMPARE(items("episodeCard").size(), 3);
        QHash<QString, QQuickItem *> byCode;
        for (auto *card : items("episodeCard"))
            byCode.insert(childOf(card, "episodeCardCode")->property("text").toString(), card);
        QVERIFY2(
            byCode.contains(QStringLiteral("S01E100")), qPrintable(QStringList(byCode.keys()).join(QLatin1Char(','))));
        QCOMPARE(childOf(byCode.value(QStringLiteral("S01E100")), "episodeCardTitle")->property("text").toString(),
            QStringLiteral("Naruto"));
        QCOMPARE(childOf(byCode.value(QStringLiteral("S01E100")), "episodeCardBadge")
                     ->findChild<QQuickItem *>()
                     ->property("text")
                     .toString(),
            QStringLiteral("EN COURS"));
        QCOMPARE(childOf(byCode.value(QStringLiteral("S01E01")), "episodeCardTitle")->property("text").toString(),
            QStringLiteral("Dark"));
        QVERIFY(!childOf(byCode.value(QStringLiteral("S01E01")), "episodeCardBadge")->isVisible());
        QVERIFY(childOf(byCode.value(QStringLiteral("S01E02")), "episodeCardBadge")->isVisible());
        QVERIFY(item("recentAnimeRow")->isVisible());
        shoot(QStringLiteral("recent-rows"));

        const auto other = m_backend->createUser(QStringLiteral("noanime"));
        add(other.id, QStringLiteral("Dark - S02E01 - Again"),
            {{QStringLiteral("type"), QStringLiteral("serie")},
                {QStringLiteral("imdb_id"), QStringLiteral("tt5753856-S02E01")}});
        click(item("logoutButton"));
        signInThroughTheForm(other);
        QTRY_COMPARE_WITH_TIMEOUT(home()->recentAnimeState(), HomeScreenState::LoadState::Ready, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(home()->recentSeriesState(), HomeScreenState::LoadState::Ready, 20000);
        QTRY_COMPARE(items("episodeCard").size(), 1);
        QVERIFY(!item("recentAnimeRow")->isVisible());
        QVERIFY(item("recentSeriesRow")->isVisible());
        QTRY_VERIFY(item("gridEmptyText"));
        shoot(QStringLiteral("empty-library"));
    }

    // A library card and a recent episode open their pages above the home screen, with their
    // records.
    void aCardOpensItsPage()
    {
        const auto user = m_backend->createUser(QStringLiteral("cards"));
        const QString movie = add(user.id, QStringLiteral("Arrival")).id();
        const QString episode = add(user.id, QStringLiteral("Dark - S01E01 - Secrets"),
            {{QStringLiteral("type"), QStringLiteral("serie")},
                {QStringLiteral("imdb_id"), QStringLiteral("tt5753856-S01E01")}})
                                    .id();
        startAndSignIn(user);
        waitForLibrary();
        QObject *stack = m_window->findChild<QObject *>(QStringLiteral("navigation"));
        const auto top = [stack] { return stack->property("currentItem").value<QQuickItem *>(); };

        QTRY_VERIFY(cardOf(QStringLiteral("Arrival")));
        QVERIFY(QMetaObject::invokeMethod(cardOf(QStringLiteral("Arrival")), "openDetail"));
        QTRY_COMPARE(top()->objectName(), QStringLiteral("mediaDetailScreen"));
        QCOMPARE(top()->findChild<MediaDetailScreenState *>()->mediaValue().value<Media>().id(), movie);
        shoot(QStringLiteral("card-opens-detail"));
        QTRY_VERIFY(!stack->property("busy").toBool());
        click(childOf(top(), "mediaDetailBackButton"));
        QTRY_VERIFY(!m_window->findChild<MediaDetailScreenState *>());

        QTRY_COMPARE_WITH_TIMEOUT(items("episodeCard").size(), 1, 20000);
        QVERIFY(QMetaObject::invokeMethod(items("episodeCard").first(), "openEpisode"));
        QTRY_COMPARE(top()->objectName(), QStringLiteral("episodeDetailScreen"));
        QCOMPARE(top()->findChild<EpisodeDetailScreenState *>()->mediaValue().value<Media>().id(), episode);
        shoot(QStringLiteral("episode-opens-page"));
        QCOMPARE(stack->property("depth").toInt(), 2);
    }

    // A favourite tap shows at once; with the backend gone it goes back and says why. (Last: the
    // backend stays stopped.)
    void revertsAFavouriteThatCannotBeWritten()
    {
        const auto user = m_backend->createUser(QStringLiteral("offline"));
        add(user.id, QStringLiteral("Heat"));
        startAndSignIn(user);
        waitForLibrary();
        QTRY_VERIFY(cardOf(QStringLiteral("Heat")));
        auto *card = cardOf(QStringLiteral("Heat"));
        auto *heart = childOf(card, "favoriteToggle");

        // Online: the write goes through and the record's flag shows.
        click(heart);
        QVERIFY(card->property("favorite").toBool());
        QTRY_VERIFY(home()->shown().first().favorite());
        QVERIFY(card->property("favorite").toBool());
        click(heart);
        QTRY_VERIFY(!home()->shown().first().favorite());

        m_backend->stop();
        click(heart);
        QVERIFY(card->property("favorite").toBool());
        QTRY_VERIFY_WITH_TIMEOUT(
            snackText().startsWith(QStringLiteral("Erreur lors de la mise à jour des favoris: ")), 15000);
        QVERIFY(!card->property("favorite").toBool());
        QVERIFY(!home()->shown().first().favorite());
        shoot(QStringLiteral("favourite-failed"));

        click(childOf(card, "watchlistToggle"));
        QVERIFY(card->property("watchlist").toBool());
        QTRY_VERIFY_WITH_TIMEOUT(
            snackText().startsWith(QStringLiteral("Erreur lors de la mise à jour de la watchlist: ")), 15000);
        QVERIFY(!card->property("watchlist").toBool());
    }
};

int main(int argc, char *argv[])
{
    AppStartup::prepareProcess();
    QGuiApplication app(argc, argv);
    TestSupport::Guarded<HomeScreenWindowTest> test;
    return QTest::qExec(&test, argc, argv);
}

#include "home_screen_window_test.moc"
