#include "alldebrid_stand_in.h"
#include "clip_server.h"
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
#include "screens/episode_detail_screen_state.h"
#include "screens/media_detail_screen_state.h"
#include "screens/video_player/controllers/video_player_controller.h"
#include "screens/video_player/video_player_screen_state.h"
#include "services/pocketbase/pocketbase_service.h"
#include "services/user_preferences_service.h"
#include "shell/app_startup.h"
#include "shell/qml_setup.h"
#include "widgets/media_detail/media_detail_suggestions_state.h"

#include <QCryptographicHash>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUuid>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <algorithm>

// Brings in the statically linked Zerlith QML plugin, so the program's QML and the inline window
// built in aSeriesRecordIsHandedOverOnce can import its types.
Q_IMPORT_QML_PLUGIN(ZerlithPlugin)

using TestSupport::await;
using namespace std::chrono_literals;

namespace {

const QString debridKey = QStringLiteral("ad-key-detail-81c4");

// A single-file torrent of its own for each title: the shared hash rows of one test's torrent
// must not decide another's.
QByteArray torrentBytes(const QString &title)
{
    // The file name is the title plus ".mkv": "Fixture Movie" gives the 17 bytes "Fixture
    // Movie.mkv".
    const QByteArray name = title.toUtf8() + ".mkv";
    // SHA-1 always yields 20 bytes, which matches the "20:" length prefix written before it;
    // hashing the name makes the info dictionary, and so the torrent, differ for every title.
    const QByteArray pieces = QCryptographicHash::hash(name, QCryptographicHash::Sha1);
    // Bencoded by hand, the name is preceded by its byte count: "17:Fixture Movie.mkv" for the
    // example above. QByteArray::size counts UTF-8 bytes, so a title with accented letters still
    // gets a correct prefix.
    return "d8:announce19:http://tracker.test4:infod6:lengthi1048576e4:name" + QByteArray::number(name.size()) + ':'
        + name + "12:piece lengthi262144e6:pieces20:" + pieces + "ee";
}

// One TMDb-shaped movie result; the poster path comes from the id, so 301 gives "/s301.jpg", and
// every card gets genre 18 and media type "movie".
QJsonObject suggestion(int id, const QString &title, const QString &date, double vote)
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("title"), title}, {QStringLiteral("release_date"), date},
        {QStringLiteral("vote_average"), vote}, {QStringLiteral("poster_path"), QStringLiteral("/s%1.jpg").arg(id)},
        {QStringLiteral("genre_ids"), QJsonArray{18}}, {QStringLiteral("media_type"), QStringLiteral("movie")}};
}

// Wraps the results as a single page, with total_pages 1 and total_results equal to the number of
// items: page({}) answers with an empty list and a total of 0.
QJsonObject page(const QList<QJsonObject> &items)
{
    QJsonArray results;
    for (const auto &i : items)
        results.append(i);
    return {{QStringLiteral("page"), 1}, {QStringLiteral("results"), results}, {QStringLiteral("total_pages"), 1},
        {QStringLiteral("total_results"), int(items.size())}};
}

// Depth-first search by objectName, the root checked before its children; the first match in child
// order is returned, or null when none matches.
QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = findItem(child, name))
            return found;
    return nullptr;
}

// The value a visible detail row labelled `label` shows, or "(none)".
QString rowValue(QQuickItem *root, const QString &label)
{
    // A row matches only when it is visible, its label is exactly the one asked for, and it has a
    // value property; an invisible item is not taken, but its children are still searched.
    if (root->isVisible() && root->property("label").toString() == label && root->property("value").isValid())
        return root->property("value").toString();
    // Children are searched in order, and the first matching row found below any of them wins.
    for (QQuickItem *child : root->childItems())
        if (const QString found = rowValue(child, label); found != QLatin1String("(none)"))
            return found;
    return QStringLiteral("(none)");
}

} // namespace

// The movie and episode pages in the program's real window, against the real backend and the
// TMDb and AllDebrid stand-ins; screenshots of each state land in test-output/.
class MediaDetailWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<PocketBaseFixture> m_backend;
    // Answers the program's TMDb calls; tests set answers per path and can make paths slow or
    // failing.
    std::unique_ptr<TmdbStandIn> m_tmdb;
    // Answers the program's AllDebrid calls; its request log is what uploads() counts.
    std::unique_ptr<AllDebridStandIn> m_allDebrid;
    // Serves the test clip read in initTestCase, so a ready record's link can actually be played.
    std::unique_ptr<ClipServer> m_clips;
    // The URL of the clip's path on the clip server, used as the debrid link of ready records so
    // that "Play" fetches real video.
    QString m_clipLink;
    // Holds the prefs.ini the backend fixture is started with and is also where QSettings' user
    // scope is pointed, so the program's settings stay inside this temporary directory for the
    // whole run.
    QTemporaryDir m_preferences;
    // The program's engine, made in initTestCase; it owns the window and is destroyed in
    // cleanupTestCase before the backend.
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    // Not owned here: it is the engine's first root object, and is valid only between initTestCase
    // and cleanupTestCase.
    QQuickWindow *m_window = nullptr;
    // The user created and signed in during initTestCase; addRecord makes every record theirs.
    PocketBaseFixture::TestUser m_user;

    // The provider container of the app scope attached to the window; it only works once
    // initTestCase has set m_window.
    ProviderContainer &scope() const { return AppScope::of(m_window)->container(); }
    // The navigation stack, found by objectName among the window's QObject descendants.
    QQuickItem *navigation() const { return m_window->findChild<QQuickItem *>(QStringLiteral("navigation")); }
    // Read from the stack's currentItem property, so it follows pushes and pops as they finish.
    QQuickItem *top() const { return navigation()->property("currentItem").value<QQuickItem *>(); }
    // The number of pages on the stack; 1 means only the root page is shown.
    int depth() const { return navigation()->property("depth").toInt(); }

    // Searches the whole window unless `within` names a subtree; null when nothing has that
    // objectName.
    QQuickItem *item(const char *name, QQuickItem *within = nullptr) const
    {
        return findItem(within ? within : m_window->contentItem(), QString::fromLatin1(name));
    }
    // An item that is missing gives an empty string rather than a crash, so a comparison against
    // an expected text fails with a readable message.
    QString text(const char *name, QQuickItem *within = nullptr) const
    {
        auto *found = item(name, within);
        return found ? found->property("text").toString() : QString();
    }

    // Saves the window as "detail-<name>.png" in the test output directory. A failed check here
    // returns only from this helper; the failure is recorded, but the calling test goes on.
    void shoot(const QString &name)
    {
        // A picture needs the layout at rest; a spinner or a video may go on drawing.
        QVERIFY2(WindowTesting::settleLayout(m_window),
            qPrintable(name + QStringLiteral(": the layout did not come to rest before its screenshot")));
        // Grabbed only after settleLayout has reported rest, so the picture does not catch a page
        // halfway through a transition.
        const QImage shot = m_window->grabWindow();
        QVERIFY(!shot.isNull());
        QVERIFY(shot.save(TestSupport::outputDir() + QStringLiteral("/detail-") + name + QStringLiteral(".png")));
    }

    // Emits the button's clicked signal directly instead of sending a mouse event, so the button's
    // position, any overlay above it and hover state play no part; only visibility and enabled
    // state are checked, and the failure message is the button's objectName.
    void press(QQuickItem *button)
    {
        QVERIFY(button);
        QVERIFY2(button->isVisible() && button->isEnabled(), qPrintable(button->objectName()));
        QVERIFY(QMetaObject::invokeMethod(button, "clicked"));
    }

    // Calls a QML function of the shell by name, "openMediaDetail" or "openEpisodeDetail", with
    // the Media wrapped in a QVariant. Returns the page item that the function returns, or null
    // when the call cannot be made or its result is not an item.
    QQuickItem *open(const char *function, const Media &media)
    {
        QVariant page;
        if (!QMetaObject::invokeMethod(
                WindowTesting::shell(m_window), function, Q_RETURN_ARG(QVariant, page), Q_ARG(QVariant, QVariant::fromValue(media))))
            return nullptr;
        return page.value<QQuickItem *>();
    }

    // Runs JavaScript in the scope of the navigation stack (its own calls take script arguments).
    void onStack(const QString &script)
    {
        // Evaluated in the stack's own QML context, with the stack as scope object, so names such
        // as pop and StackView resolve just as they would inside it.
        QQmlExpression expression(qmlContext(navigation()), navigation(), script);
        expression.evaluate();
        // A script error fails the test, with the engine's error text as the message.
        QVERIFY2(!expression.hasError(), qPrintable(expression.error().toString()));
    }
    // Pops with the stack's default transition, so the page is destroyed later; callers wait for a
    // QPointer or for the depth.
    void popTop() { onStack(QStringLiteral("pop()")); }
    void backToRoot()
    {
        // At depth 1 nothing is popped; otherwise pop(null) removes every page above the first one
        // at once, with no animation to wait for.
        if (depth() > 1)
            onStack(QStringLiteral("pop(null, StackView.Immediate)"));
        // Waits even after an immediate pop, since the depth may change after the call returns;
        // every test begins from this single root page.
        QTRY_COMPARE(depth(), 1);
    }

    // Resized once a frame of the new size is drawn.
    void resizeWindow(QSize size)
    {
        // The resize is asynchronous: the size of the grabbed image is compared, so the check
        // passes only once a frame of the new size has been rendered, waiting up to ten seconds.
        m_window->resize(size);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->grabWindow().size(), size, 10000);
    }

    // The rows of the "Technical Details" sheet as it lays them out, top to bottom: "label: value",
    // or the label alone where the value is a file name or a link.
    QStringList technicalRows() const
    {
        // Gathers every item named technicalDetailRow in the window, whether or not the sheet is
        // open.
        QList<QQuickItem *> rows
            = WindowTesting::findItems(m_window->contentItem(), QStringLiteral("technicalDetailRow"));
        // Sorted by y so the list follows the order on screen; stable_sort keeps the tree order
        // for rows at the same height.
        std::stable_sort(rows.begin(), rows.end(), [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
        QStringList shown;
        for (QQuickItem *row : rows) {
            const QString label = row->property("label").toString();
            // For the streaming URL and torrent file rows only the label is kept, so whether the
            // row is there is compared while its value is left out.
            const bool named = label == QLatin1String("Streaming URL") || label == QLatin1String("Torrent File");
            shown.append(named ? label : label + QStringLiteral(": ") + row->property("value").toString());
        }
        return shown;
    }

    // The first MediaDetailScreenState found below the page, or null when the page has none.
    MediaDetailScreenState *stateOf(QQuickItem *page) const { return page->findChild<MediaDetailScreenState *>(); }

    // A record of the signed-in user, created as the library does, and the library list read again.
    Media addRecord(QJsonObject fields, bool withTorrent)
    {
        // Every record is owned by the signed-in user; the type defaults to "movie" only when the
        // fields do not already give one.
        fields.insert(QStringLiteral("owner"), m_user.id);
        if (!fields.contains(QStringLiteral("type")))
            fields.insert(QStringLiteral("type"), QStringLiteral("movie"));
        QList<FilePart> files;
        // The torrent goes up as the multipart file field torrent_file, always under the same
        // upload file name, with contents built from the title so that each title has its own
        // torrent.
        if (withTorrent)
            files.append(FilePart{QStringLiteral("torrent_file"), QStringLiteral("fixture_movie.torrent"),
                torrentBytes(fields.value(QStringLiteral("title")).toString()),
                QStringLiteral("application/x-bittorrent")});
        // Created through the program's own backend client, that is, as the signed-in user and not
        // as the admin; await blocks until the server answers.
        const auto record
            = await(PocketBaseService::instance().pb().collection(QStringLiteral("media")).create(fields, files));
        // The library list is read again, so the media provider already holds the new record
        // before any page is opened for it.
        await(scope().read(mediaProvider)->refresh());
        // Built from the server's answer, which carries the id the server assigned.
        return Media::fromJson(record.data());
    }

    // Read through the fixture's admin client, apart from anything the program has cached: what
    // the backend actually holds for the record.
    QJsonObject stored(const QString &id)
    {
        return await(m_backend->admin().collection(QStringLiteral("media")).getOne(id)).data();
    }

    // Counts AllDebrid requests whose path begins with /v4/magnet/upload, so uploads of both
    // torrent files and magnet links are counted, for example /v4/magnet/upload/file.
    int uploads() const
    {
        int count = 0;
        for (const auto &request : m_allDebrid->requests())
            count += request.path.startsWith(QLatin1String("/v4/magnet/upload")) ? 1 : 0;
        return count;
    }

    // Only title and status; the status defaults to "processing", which is what the prompt tests
    // start from.
    static QJsonObject movieFields(const QString &title, const QString &status = QStringLiteral("processing"))
    {
        return {{QStringLiteral("title"), title}, {QStringLiteral("status"), status}};
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The backend fixture is started with the path of the prefs.ini in the temporary
        // directory; a failure to start fails the case with the fixture's error text.
        m_backend = std::make_unique<PocketBaseFixture>();
        QVERIFY2(m_backend->startForTheProgram(m_preferences.filePath(QStringLiteral("prefs.ini"))),
            qPrintable(m_backend->error()));
        // From here on the program's QSettings in user scope are read and written under the
        // temporary directory.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_preferences.path());
        m_tmdb = std::make_unique<TmdbStandIn>();
        m_allDebrid = std::make_unique<AllDebridStandIn>();
        // The test clip is read whole into memory and handed to the clip server, which then serves
        // it at the path registered below.
        QFile clip(QStringLiteral(ZERLITH_TEST_CLIP));
        QVERIFY(clip.open(QIODevice::ReadOnly));
        m_clips = std::make_unique<ClipServer>(clip.readAll());
        m_clipLink = m_clips->addPath(QStringLiteral("/cloud/download/77aa/Fixture.Movie.mkv")).toString();

        AppConfig config = AppConfig::current();
        m_tmdb->pointAt(config);
        m_allDebrid->pointAt(config);
        m_clips->standForOffcloudFiles(config);
        AppConfig::setCurrent(config);

        // Short intro fade and sound start limit, a debrid status interval of 300 ms so processing
        // tests reach "ready" within seconds, no artwork rate window, and a player overlay hide
        // delay of one minute.
        Timings timings;
        timings.introFade = 300ms;
        timings.introSoundStartLimit = 200ms;
        timings.debridStatusInterval = 300ms;
        timings.artworkRateWindow = 0ms;
        timings.playerOverlayHide = 60s;
        Timings::setCurrent(timings);

        // The program as main starts it, then a user signed in with AllDebrid.
        m_engine = std::make_unique<QQmlApplicationEngine>();
        QVERIFY(AppStartup::start(*m_engine));
        // The first root object is taken as the window, and it is sized to 1280 by 860 before the
        // wait for exposure.
        m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().first());
        QVERIFY(m_window);
        m_window->resize(1280, 860);
        QVERIFY(QTest::qWaitForWindowExposed(m_window));

        m_user = m_backend->createUser(QStringLiteral("detail"));
        m_allDebrid->addKey(debridKey);
        QString settingsId;
        PocketBaseFixture::writeDebridSettings(
            *m_backend->signIn(m_user), m_user.id, QStringLiteral("alldebrid"), debridKey, settingsId);
        // Signs in through the program's own auth provider, and the check confirms the scope now
        // reports that user's id.
        await(scope().read(authProvider)->login(m_user.email, m_user.password));
        QCOMPARE(scope().currentUserId(), m_user.id);
    }

    void cleanupTestCase()
    {
        // The engine goes first, so the window and the program's clients are gone while the
        // backend still runs.
        m_engine.reset();
        m_backend.reset();
    }

    void init()
    {
        backToRoot();
        m_allDebrid->clearRequests();
        m_allDebrid->clearFailures();
        m_tmdb->clearRequests();
        m_tmdb->clearFailures();
        m_allDebrid->scriptJobs(AllDebridStandIn::JobScript{2});
    }

    // A fresh record with a stored torrent: the prompt opens after the first frame; "Process"
    // submits it, the page follows the record to "Processing..." and then to "Play".
    void aStoredTorrentIsOfferedThenProcessed()
    {
        // A new record in "processing" with a stored torrent: the case in which the page prompts
        // by itself.
        const Media media = addRecord(movieFields(QStringLiteral("Fixture Movie")), true);
        QQuickItem *page = open("openMediaDetail", media);
        QVERIFY(page);
        auto *state = stateOf(page);
        // Each snack bar request carries its text, its tone and its duration, read below as
        // arguments 0, 1 and 2.
        QSignalSpy snacks(state->context(), &ProcessingScreenContext::snackBarRequested);
        QCOMPARE(text("mediaDetailPrimaryText", page), QStringLiteral("Process Torrent"));
        auto *dialog = page->findChild<QObject *>(QStringLiteral("processTorrentDialog"));
        // The prompt opens without any press, once the page has shown its first frame.
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), 10000);
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("Process Torrent"));
        QCOMPARE(dialog->property("message").toString(),
            QStringLiteral("Do you want to process the torrent for \"Fixture Movie\"?\n\n"
                           "This will upload the torrent to AllDebrid and may take a few minutes."));
        shoot(QStringLiteral("prompt"));

        press(item("processTorrentConfirm"));
        // Confirming gives exactly two snack bars, progress with a duration of 3000 and then
        // success, and one upload to AllDebrid.
        QTRY_COMPARE_WITH_TIMEOUT(snacks.size(), 2, 15000);
        QCOMPARE(snacks.at(0).at(0).toString(), QStringLiteral("Processing torrent... This may take a few minutes."));
        QCOMPARE(snacks.at(0).at(1).value<ProcessingScreenContext::Tone>(), ProcessingScreenContext::Tone::Progress);
        QCOMPARE(snacks.at(0).at(2).toInt(), 3000);
        QCOMPARE(snacks.at(1).at(0).toString(), QStringLiteral("Torrent processing started successfully!"));
        QCOMPARE(snacks.at(1).at(1).value<ProcessingScreenContext::Tone>(), ProcessingScreenContext::Tone::Success);
        QCOMPARE(uploads(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(text("mediaDetailUnavailableText", page), QStringLiteral("Processing..."), 10000);
        shoot(QStringLiteral("processing"));

        QTRY_COMPARE_WITH_TIMEOUT(text("mediaDetailPrimaryText", page), QStringLiteral("Play"), 15000);
        QCOMPARE(text("mediaDetailStatusText", page), QStringLiteral("Ready"));
        QCOMPARE(
            item("mediaDetailStatusText", page)->property("color").value<QColor>(), QColor(QStringLiteral("#4CAF50")));
        QCOMPARE(stored(media.id()).value(QStringLiteral("status")).toString(), QStringLiteral("ready"));
        shoot(QStringLiteral("ready-after-processing"));

        // Asked once per page: the prompt does not come back.
        QVERIFY(!state->context()->isAsking());
        QCOMPARE(uploads(), 1);
    }

    // The record changes under the open page (processed, then ready) while its "Technical
    // Details" sheet is closed: the page is laid out again at every window size, and the sheet
    // then shows the record as it is now, and follows it while open.
    void resizingAfterTheRecordChanged()
    {
        // The record is processed to "Play" first, so it has changed since the page was opened.
        const Media media = addRecord(movieFields(QStringLiteral("Resized Movie")), true);
        QQuickItem *page = open("openMediaDetail", media);
        QVERIFY(page);
        auto *dialog = page->findChild<QObject *>(QStringLiteral("processTorrentDialog"));
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), 10000);
        press(item("processTorrentConfirm"));
        QTRY_COMPARE_WITH_TIMEOUT(text("mediaDetailPrimaryText", page), QStringLiteral("Play"), 15000);

        const QSize original = m_window->size();
        // From a narrow window to a wide one and back to the original size: after each resize the
        // page is still on top with its primary button visible; screenshots are kept for the
        // narrowest and widest only.
        for (const QSize size : {QSize(360, 560), QSize(800, 600), QSize(1920, 1080), original}) {
            resizeWindow(size);
            QCOMPARE(top(), page);
            QVERIFY(item("mediaDetailPrimaryButton", page)->isVisible());
            if (size.width() == 360 || size.width() == 1920)
                shoot(QStringLiteral("ready-resized-%1x%2").arg(size.width()).arg(size.height()));
        }

        press(item("mediaDetailInfoButton", page));
        auto *sheet = page->findChild<QObject *>(QStringLiteral("technicalDetailsSheet"));
        QTRY_VERIFY(sheet->property("opened").toBool());
        // Opened only after the changes, the sheet shows the record as it is now: both named rows,
        // status "ready" and the record's id, in that order.
        QCOMPARE(technicalRows(),
            QStringList({QStringLiteral("Streaming URL"), QStringLiteral("Torrent File"),
                QStringLiteral("Status: ready"), QStringLiteral("Media ID: ") + media.id()}));
        shoot(QStringLiteral("technical-details-after-processing"));

        // The record loses its link while the sheet is open: its row goes at once.
        await(m_backend->admin()
                  .collection(QStringLiteral("media"))
                  .update(media.id(),
                      {{QStringLiteral("status"), QStringLiteral("error")},
                          {QStringLiteral("debrid_service_id"), QString()}}));
        await(scope().read(mediaProvider)->refreshMedia(media.id()));
        // Compared without a wait: the streaming URL row is already gone once refreshMedia has
        // finished.
        QCOMPARE(technicalRows(),
            QStringList({QStringLiteral("Torrent File"), QStringLiteral("Status: error"),
                QStringLiteral("Media ID: ") + media.id()}));
        // A resize while the sheet is open leaves it open; the sheet is then closed, so later
        // tests start without it.
        resizeWindow(QSize(360, 560));
        QVERIFY(sheet->property("opened").toBool());
        resizeWindow(original);
        QMetaObject::invokeMethod(sheet, "close");
        QTRY_VERIFY(!sheet->property("visible").toBool());
    }

    // The page was opened with an old copy of a record that has been submitted since: the
    // record is read again first, and nothing is offered or uploaded.
    void anAlreadySubmittedRecordIsNotOffered()
    {
        // The record is created, then given a debrid id by the admin, so the Media passed to the
        // page is an old copy without that id.
        const Media stale = addRecord(movieFields(QStringLiteral("Submitted Movie")), true);
        await(m_backend->admin()
                  .collection(QStringLiteral("media"))
                  .update(stale.id(), {{QStringLiteral("debrid_service_id"), QStringLiteral("318000777")}}));
        QQuickItem *page = open("openMediaDetail", stale);
        auto *state = stateOf(page);
        QSignalSpy asked(state->context(), &ProcessingScreenContext::confirmationRequested);
        // Waits for the page's check for an automatic start, which reads the record again and
        // shows "Processing..." from the stored id.
        QTRY_VERIFY(state->autoProcessChecked());
        QTRY_COMPARE_WITH_TIMEOUT(text("mediaDetailUnavailableText", page), QStringLiteral("Processing..."), 10000);
        // The checks below would see an automatic start within this wait: no prompt was asked, no
        // start was made and nothing was uploaded.
        QTest::qWait(300); // an automatic start would ask or upload at once
        QCOMPARE(asked.size(), 0);
        QVERIFY(!state->autoProcessStarted());
        QCOMPARE(uploads(), 0);
    }

    // Cancel asks nothing more; a failing upload says so in red and leaves the record "error".
    void cancelAndAFailingUpload()
    {
        const Media media = addRecord(movieFields(QStringLiteral("Failing Movie")), true);
        QQuickItem *page = open("openMediaDetail", media);
        auto *state = stateOf(page);
        QSignalSpy snacks(state->context(), &ProcessingScreenContext::snackBarRequested);
        auto *dialog = page->findChild<QObject *>(QStringLiteral("processTorrentDialog"));
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), 10000);
        // Cancel closes the prompt: no snack bar, no upload, and the page still offers "Process
        // Torrent".
        press(item("processTorrentCancel"));
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QTest::qWait(300); // a cancelled prompt that went on would upload or tell at once
        QCOMPARE(snacks.size(), 0);
        QCOMPARE(uploads(), 0);
        QCOMPARE(text("mediaDetailPrimaryText", page), QStringLiteral("Process Torrent"));

        m_allDebrid->fail(QStringLiteral("/v4/magnet/upload/file"), AllDebridStandIn::Failure::ServerError);
        press(item("mediaDetailPrimaryButton", page));
        QTRY_VERIFY(dialog->property("opened").toBool());
        press(item("processTorrentConfirm"));
        // The second snack bar reports the failure with the failure tone, the stored record is
        // left in "error", and the snack bar on the page is red.
        QTRY_COMPARE_WITH_TIMEOUT(snacks.size(), 2, 15000);
        QCOMPARE(snacks.at(1).at(0).toString(), QStringLiteral("Failed to process torrent. Please try again."));
        QCOMPARE(snacks.at(1).at(1).value<ProcessingScreenContext::Tone>(), ProcessingScreenContext::Tone::Failure);
        QCOMPARE(stored(media.id()).value(QStringLiteral("status")).toString(), QStringLiteral("error"));
        QTRY_COMPARE(text("snackBarText", page), QStringLiteral("Failed to process torrent. Please try again."));
        QCOMPARE(item("snackBar", page)->property("color").value<QColor>(), QColor(QStringLiteral("#F44336")));
        shoot(QStringLiteral("upload-failed"));
    }

    // A record in error keeps its failed job, with a stored torrent or a magnet link only: the page
    // offers "Process Torrent" again, which ends "ready" on the same record with a new link.
    void aFailedRecordIsProcessedAgainOnItself_data()
    {
        // Run once with a stored torrent and once with a magnet link and no torrent file.
        QTest::addColumn<bool>("withTorrent");
        QTest::newRow("stored torrent") << true;
        QTest::newRow("magnet link only") << false;
    }

    void aFailedRecordIsProcessedAgainOnItself()
    {
        QFETCH(bool, withTorrent);
        // The id of the failed job kept on the record; the new link must differ from it.
        const QString failedJob = QStringLiteral("318000555");
        QJsonObject fields = movieFields(QStringLiteral("Failed Movie"), QStringLiteral("error"));
        fields.insert(QStringLiteral("debrid_service_id"), failedJob);
        // A magnet link made unique for each run: the hex SHA-1 of a random UUID, 40 characters,
        // used as the info hash.
        if (!withTorrent)
            fields.insert(QStringLiteral("magnet_link"),
                QStringLiteral("magnet:?xt=urn:btih:")
                    + QString::fromLatin1(
                        QCryptographicHash::hash(QUuid::createUuid().toByteArray(), QCryptographicHash::Sha1).toHex()));
        // The torrent file is attached only in the stored torrent row.
        const Media media = addRecord(fields, withTorrent);
        QQuickItem *page = open("openMediaDetail", media);
        QVERIFY(page);
        auto *state = stateOf(page);
        QTRY_VERIFY(state->autoProcessChecked());
        QCOMPARE(text("mediaDetailPrimaryText", page), QStringLiteral("Process Torrent"));
        // An "error" record gets no automatic prompt; processing it again starts only with the
        // primary button.
        QVERIFY(!state->context()->isAsking()); // the automatic prompt is for new records only

        press(item("mediaDetailPrimaryButton", page));
        auto *dialog = page->findChild<QObject *>(QStringLiteral("processTorrentDialog"));
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), 10000);
        press(item("processTorrentConfirm"));
        // Ends on the same record: "ready", with a new http link in place of the failed job's id,
        // after exactly one upload.
        QTRY_COMPARE_WITH_TIMEOUT(text("mediaDetailPrimaryText", page), QStringLiteral("Play"), 20000);
        const QJsonObject ready = stored(media.id());
        QCOMPARE(ready.value(QStringLiteral("status")).toString(), QStringLiteral("ready"));
        const QString link = ready.value(QStringLiteral("debrid_service_id")).toString();
        QVERIFY(link.startsWith(QStringLiteral("http")));
        QVERIFY(link != failedJob);
        QCOMPARE(uploads(), 1);
        // The ready record may be processed again if its link stops playing.
        QVERIFY(state->canProcessAgain());
        QTRY_VERIFY(item("processAgainButton", page) && item("processAgainButton", page)->isVisible());
    }

    // A ready record plays through the player screen; its details and suggestions show.
    void aReadyRecordPlaysAndShowsItsDetails()
    {
        // TMDb answers for movie 27205: three similar films, no recommendations, and details
        // without genres.
        m_tmdb->setAnswer(QStringLiteral("/movie/27205/similar"),
            page({suggestion(301, QStringLiteral("Interstellaire"), QStringLiteral("2014-11-05"), 8.6),
                suggestion(302, QStringLiteral("Le Prestige"), QStringLiteral("2006-10-17"), 8.2),
                suggestion(303, QStringLiteral("Memento"), QStringLiteral("2000-10-11"), 8.1)}));
        m_tmdb->setAnswer(QStringLiteral("/movie/27205/recommendations"), page({}));
        m_tmdb->setAnswer(QStringLiteral("/movie/27205"),
            QJsonObject{{QStringLiteral("id"), 27205}, {QStringLiteral("genres"), QJsonArray()}});
        // A ready record whose debrid link is the clip server's URL, so that "Play" below fetches
        // the test clip.
        QJsonObject fields = movieFields(QStringLiteral("Inception"), QStringLiteral("ready"));
        fields.insert(QStringLiteral("debrid_service_id"), m_clipLink);
        fields.insert(QStringLiteral("tmdb_id"), QStringLiteral("27205"));
        fields.insert(QStringLiteral("year"), 2010);
        fields.insert(QStringLiteral("imdb_rating"), 8.8);
        fields.insert(QStringLiteral("runtime"), QStringLiteral("148 min"));
        fields.insert(QStringLiteral("genre"), QStringLiteral("Action, Science-Fiction"));
        fields.insert(QStringLiteral("director"), QStringLiteral("Christopher Nolan"));
        fields.insert(QStringLiteral("actors"), QStringLiteral("Leonardo DiCaprio, Joseph Gordon-Levitt"));
        fields.insert(QStringLiteral("overview"),
            QStringLiteral("Dom Cobb est un voleur expérimenté dans l'art périlleux de l'extraction."));
        fields.insert(QStringLiteral("tmdb_backdrop_url"), QStringLiteral("/backdrop27205.jpg"));
        const Media media = addRecord(fields, false);
        // A second ready record whose director differs from the first only in case; the library
        // mode below lists it as the only suggestion.
        QJsonObject neighbour = movieFields(QStringLiteral("The Dark Knight"), QStringLiteral("ready"));
        neighbour.insert(QStringLiteral("year"), 2008);
        neighbour.insert(QStringLiteral("director"), QStringLiteral("christopher nolan"));
        // With only a stored poster file, its card gets an empty poster URL, which the page draws
        // as the film icon.
        neighbour.insert(QStringLiteral("poster_image"), QStringLiteral("poster_stored.jpg"));
        addRecord(neighbour, false);

        QQuickItem *page = open("openMediaDetail", media);
        auto *suggestions = page->findChild<MediaDetailSuggestionsState *>();
        QVERIFY(suggestions);
        QTRY_COMPARE_WITH_TIMEOUT(suggestions->suggestions()->rowCount(), 3, 10000);
        QCOMPARE(suggestions->suggestions()->cards().first().title, QStringLiteral("Interstellaire"));
        QCOMPARE(text("mediaDetailPrimaryText", page), QStringLiteral("Play"));
        QCOMPARE(text("mediaDetailStatusText", page), QStringLiteral("Ready"));
        auto *content = item("mediaDetailContent", page);
        shoot(QStringLiteral("ready"));
        // Scrolled to the bottom: contentY becomes contentHeight minus height, so 2000 and 800
        // give 1200; content shorter than the view stays at 0.
        content->setProperty("contentY", qMax(0.0, content->property("contentHeight").toReal() - content->height()));
        shoot(QStringLiteral("suggestions-tmdb"));

        // The library mode: the other Nolan film, with the film icon for its stored poster.
        const int fetches = suggestions->fetchesStarted();
        press(item("suggestionsLibraryToggle", page));
        QCOMPARE(suggestions->fetchesStarted(), fetches + 1);
        QTRY_COMPARE(suggestions->suggestions()->rowCount(), 1);
        QCOMPARE(suggestions->suggestions()->cards().first().title, QStringLiteral("The Dark Knight"));
        QCOMPARE(suggestions->suggestions()->cards().first().posterUrl, QString());
        shoot(QStringLiteral("suggestions-library"));
        // The toggle and the scroll are put back before the sheet is opened.
        press(item("suggestionsLibraryToggle", page));
        content->setProperty("contentY", 0);

        press(item("mediaDetailInfoButton", page));
        auto *sheet = page->findChild<QObject *>(QStringLiteral("technicalDetailsSheet"));
        QTRY_VERIFY(sheet->property("opened").toBool());
        shoot(QStringLiteral("technical-details"));
        QMetaObject::invokeMethod(sheet, "close");
        QTRY_VERIFY(!sheet->property("visible").toBool());

        // Playing pushes the player screen: depth 3 counts the root, the detail page and the
        // player.
        press(item("mediaDetailPrimaryButton", page));
        QTRY_VERIFY(top()->objectName() == QStringLiteral("videoPlayerScreen"));
        auto *player = top()->findChild<VideoPlayerScreenState *>();
        // Waits for the controller either to be ready or to fail; a failure reports the
        // controller's message, and the clip server must have been asked for the file.
        QTRY_VERIFY_WITH_TIMEOUT(player->controller()->isInitialized() || player->controller()->hasError(), 20000);
        QVERIFY2(!player->controller()->hasError(), qPrintable(player->controller()->errorMessageText()));
        QVERIFY(!m_clips->requests().isEmpty());
        QCOMPARE(depth(), 3);
    }

    // Only the newest fetch of the suggestions publishes; a change of the record that the fetch
    // does not read starts none.
    void aSupersededFetchPublishesNothing()
    {
        // Answers are set for both TMDb ids, but every path under /movie/27205/ is made slow, so
        // the first fetch is still waiting when the id changes.
        m_tmdb->setAnswer(QStringLiteral("/movie/27205/similar"),
            page({suggestion(401, QStringLiteral("Ancienne"), QStringLiteral("2001"), 9)}));
        m_tmdb->setAnswer(QStringLiteral("/movie/157336/similar"),
            page({suggestion(402, QStringLiteral("Nouvelle"), QStringLiteral("2002"), 9)}));
        m_tmdb->setAnswer(QStringLiteral("/movie/157336/recommendations"), page({}));
        m_tmdb->setAnswer(QStringLiteral("/movie/157336"),
            QJsonObject{{QStringLiteral("id"), 157336}, {QStringLiteral("genres"), QJsonArray()}});
        m_tmdb->fail(QStringLiteral("/movie/27205/"), TmdbStandIn::Failure::Slow);
        // An "error" record gets no automatic prompt, so only the suggestions fetch runs on the
        // page.
        QJsonObject fields = movieFields(QStringLiteral("Changing Movie"), QStringLiteral("error"));
        fields.insert(QStringLiteral("tmdb_id"), QStringLiteral("27205"));
        const Media media = addRecord(fields, false);
        QQuickItem *page = open("openMediaDetail", media);
        auto *suggestions = page->findChild<MediaDetailSuggestionsState *>();
        QTRY_VERIFY(suggestions->isLoading());
        // The number of fetches started once the slow first fetch is under way.
        const int first = suggestions->fetchesStarted();

        // Changing tmdb_id starts exactly one new fetch, which publishes the single card for the
        // new id.
        await(m_backend->admin()
                  .collection(QStringLiteral("media"))
                  .update(media.id(), {{QStringLiteral("tmdb_id"), QStringLiteral("157336")}}));
        await(scope().read(mediaProvider)->refreshMedia(media.id()));
        QCOMPARE(suggestions->fetchesStarted(), first + 1);
        QTRY_COMPARE_WITH_TIMEOUT(suggestions->suggestions()->rowCount(), 1, 10000);
        QCOMPARE(suggestions->suggestions()->cards().first().title, QStringLiteral("Nouvelle"));
        // The slow answers of the first fetch come and go without a trace.
        QVERIFY(m_tmdb->waitForLateAnswers());
        QCOMPARE(suggestions->suggestions()->cards().first().title, QStringLiteral("Nouvelle"));
        QCOMPARE(suggestions->suggestions()->rowCount(), 1);

        // A status change is shown on the page but starts no new fetch, since the fetch does not
        // read the status.
        await(m_backend->admin()
                  .collection(QStringLiteral("media"))
                  .update(media.id(), {{QStringLiteral("status"), QStringLiteral("ready")}}));
        await(scope().read(mediaProvider)->refreshMedia(media.id()));
        QTRY_COMPARE(text("mediaDetailStatusText", page), QStringLiteral("Ready"));
        QCOMPARE(suggestions->fetchesStarted(), first + 1);
    }

    // Closing the page while the prompt is open, while the processing runs or while a fetch
    // waits: nothing is shown afterwards and the processing goes on.
    void closingWhileSomethingRuns()
    {
        // The prompt.
        const Media asked = addRecord(movieFields(QStringLiteral("Closed At Prompt")), true);
        // QPointer guards become null once the page is destroyed, which is how each part waits for
        // its page to be closed.
        QQuickItem *page = open("openMediaDetail", asked);
        QPointer<QObject> dialog = page->findChild<QObject *>(QStringLiteral("processTorrentDialog"));
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), 10000);
        QPointer<QQuickItem> guard(page);
        popTop();
        QTRY_VERIFY_WITH_TIMEOUT(!guard, 5000);
        // After the page closes with its prompt open, no upload arrives within the wait.
        QTest::qWait(300); // a prompt that went on with its page gone would upload at once
        QCOMPARE(uploads(), 0);

        // The processing, with a slow upload.
        m_allDebrid->fail(QStringLiteral("/v4/magnet/upload/file"), AllDebridStandIn::Failure::Slow, 1500);
        const Media running = addRecord(movieFields(QStringLiteral("Closed While Running")), true);
        page = open("openMediaDetail", running);
        guard = page;
        dialog = page->findChild<QObject *>(QStringLiteral("processTorrentDialog"));
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), 10000);
        press(item("processTorrentConfirm"));
        QTRY_COMPARE_WITH_TIMEOUT(uploads(), 1, 10000);
        popTop();
        QTRY_VERIFY(!guard);
        // The processing goes on without its page: the stored record gets its link, and no snack
        // bar is shown anywhere in the window.
        QTRY_VERIFY_WITH_TIMEOUT(
            !stored(running.id()).value(QStringLiteral("debrid_service_id")).toString().isEmpty(), 15000);
        QVERIFY(!item("snackBar") || !item("snackBar")->isVisible());
        // The monitor goes on, and its callback still refreshes the record in the library list.
        QTRY_COMPARE_WITH_TIMEOUT(
            stored(running.id()).value(QStringLiteral("status")).toString(), QStringLiteral("ready"), 15000);
        // The status of the record in the provider's unfiltered library list, or an empty string
        // while it is not listed.
        const auto listed = [this, &running] {
            for (const auto &m : scope().read(mediaProvider)->unfilteredList())
                if (m.id() == running.id())
                    return m.status();
            return QString();
        };
        QTRY_COMPARE_WITH_TIMEOUT(listed(), QStringLiteral("ready"), 10000);

        // A suggestions fetch.
        m_tmdb->fail(QStringLiteral("/movie/"), TmdbStandIn::Failure::Slow);
        const qsizetype fetched = m_tmdb->requestsTo(QStringLiteral("/3/movie/27205/similar")).size();
        QJsonObject fields = movieFields(QStringLiteral("Closed While Fetching"), QStringLiteral("error"));
        fields.insert(QStringLiteral("tmdb_id"), QStringLiteral("27205"));
        page = open("openMediaDetail", addRecord(fields, false));
        guard = page;
        QTRY_VERIFY(page->findChild<MediaDetailSuggestionsState *>()->isLoading());
        popTop();
        QTRY_VERIFY(!guard);
        // The fetch of the closed page runs to its end.
        QTRY_VERIFY(m_tmdb->requestsTo(QStringLiteral("/3/movie/27205/similar")).size() > fetched);
        QVERIFY(m_tmdb->waitForLateAnswers());
    }

    // A series record shows its loading view and is handed over once; the series screen takes
    // the place of the detail page only.
    void aSeriesRecordIsHandedOverOnce()
    {
        // A separate engine and window, apart from m_window: a Shell without the intro whose
        // openSeriesDetail is replaced by one that counts calls, keeps the Media and opens the
        // settings screen.
        QQmlApplicationEngine engine;
        QmlSetup::prepareEngine(engine);
        QQmlComponent component(&engine);
        component.setData(
            "import QtQuick\nimport Zerlith\n"
            "Window {\n"
            "    width: 1280; height: 800; visible: true\n"
            "    Shell {\n"
            "        anchors.fill: parent\n"
            "        introShown: false\n"
            "        property int seriesOpened: 0\n"
            "        property var handedOver: null\n"
            "        function openSeriesDetail(media) { seriesOpened += 1; handedOver = media; openSettings() }\n"
            "    }\n"
            "}\n",
            QUrl(QStringLiteral("qrc:/test/SeriesHandOverMain.qml")));
        // The window is owned here and destroyed when the test returns.
        std::unique_ptr<QObject> made(component.create());
        QVERIFY2(made, qPrintable(component.errorString()));
        auto *window = qobject_cast<QQuickWindow *>(made.get());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QObject *root = WindowTesting::shell(window);
        QVERIFY(root);
        auto *stack = window->findChild<QQuickItem *>(QStringLiteral("navigation"));
        QCOMPARE(stack->property("depth").toInt(), 1);

        // A series record, of type "serie", that never existed on the backend.
        const Media series(Media::Fields{.id = QStringLiteral("series01"),
            .title = QStringLiteral("Le Trône"),
            .status = QStringLiteral("ready"),
            .type = QStringLiteral("serie")});
        QVariant page;
        QVERIFY(QMetaObject::invokeMethod(
            WindowTesting::shell(window), "openMediaDetail", Q_RETURN_ARG(QVariant, page), Q_ARG(QVariant, QVariant::fromValue(series))));
        QPointer<QQuickItem> detail = page.value<QQuickItem *>();
        // The loading view names the series: "Chargement de" followed by the title.
        QCOMPARE(findItem(detail, QStringLiteral("mediaDetailHandOverText"))->property("text").toString(),
            QStringLiteral("Chargement de Le Trône..."));

        // Handed over exactly once, with the same record; the detail page is destroyed.
        QTRY_COMPARE_WITH_TIMEOUT(root->property("seriesOpened").toInt(), 1, 10000);
        QTRY_VERIFY(!detail);
        QTest::qWait(300); // a second hand-over would follow the first at once
        QCOMPARE(root->property("seriesOpened").toInt(), 1);
        QCOMPARE(root->property("handedOver").value<Media>().id(), QStringLiteral("series01"));
        // Depth 2 with settings on top: the detail page was replaced, not kept beneath.
        QCOMPARE(stack->property("depth").toInt(), 2);
        QCOMPARE(stack->property("currentItem").value<QQuickItem *>()->objectName(), QStringLiteral("settingsScreen"));
    }

    // Without a series screen to hand over to, the loading view stays: what the user sees
    // for that one frame.
    void theSeriesLoadingView()
    {
        // Skipped when the real shell has openSeriesDetail(QVariant), since the hand-over would
        // then remove the page after one frame.
        if (WindowTesting::shell(m_window)->metaObject()->indexOfMethod("openSeriesDetail(QVariant)") >= 0)
            QSKIP("the series screen takes over after one frame");
        const Media series(Media::Fields{.id = QStringLiteral("series02"),
            .title = QStringLiteral("Le Trône"),
            .status = QStringLiteral("ready"),
            .type = QStringLiteral("anime")});
        QQuickItem *page = open("openMediaDetail", series);
        QVERIFY(page);
        // The loading view is shown, the page content is hidden, and the page stays on top.
        QTRY_VERIFY(item("mediaDetailHandOverText", page)->isVisible());
        QVERIFY(!item("mediaDetailContent", page)->isVisible());
        shoot(QStringLiteral("series-hand-over"));
        QCOMPARE(top(), page);
    }

    // A genre text of TMDb's numbers (what the add screen stores) shows TMDb's names in the
    // interface language on both pages.
    void genreNumbersShowAsNames()
    {
        // The expected genre names depend on the interface language the locale provider reports.
        const bool french = scope().read(localeProvider)->language() == QLatin1String("fr");
        // The genre holds TMDb numbers, "28, 878", and the row must show the names for them.
        const Media film(Media::Fields{.id = QStringLiteral("genres01"),
            .title = QStringLiteral("Inception"),
            .genre = QStringLiteral("28, 878"),
            .status = QStringLiteral("ready"),
            .type = QStringLiteral("movie")});
        QQuickItem *page = open("openMediaDetail", film);
        QVERIFY(page);
        // The movie page labels its row "Genre", while the episode page below uses "Genre:".
        QTRY_COMPARE(rowValue(page, QStringLiteral("Genre")),
            french ? QStringLiteral("Action, Science-Fiction") : QStringLiteral("Action, Science Fiction"));
        popTop();
        QTRY_COMPARE(depth(), 1);

        const Media episode(Media::Fields{.id = QStringLiteral("genres02"),
            .title = QStringLiteral("Le Trône - S01E01 - Un"),
            .imdbId = TmdbStandIn::seriesImdbId + QStringLiteral("-S01E01"),
            .genre = QStringLiteral("18, 10765"),
            .status = QStringLiteral("processing"),
            .type = QStringLiteral("serie")});
        page = open("openEpisodeDetail", episode);
        QVERIFY(page);
        QTRY_COMPARE(rowValue(page, QStringLiteral("Genre:")),
            french ? QStringLiteral("Drame, Science-Fiction & Fantastique")
                   : QStringLiteral("Drama, Sci-Fi & Fantasy"));
        popTop();
        QTRY_COMPARE(depth(), 1);
    }

    // The episode page in its three states, and "Regarder" plays the episode.
    void theEpisodePage()
    {
        // The status, the debrid link, the screenshot name and the text expected in the
        // unavailable box, which is empty for the ready case.
        struct Case {
            QString status;
            QString link;
            QString shot;
            QString box;
        };
        // Only the ready case has a link, the clip's URL, and the error case has no backdrop.
        const Case cases[] = {{QStringLiteral("processing"), {}, QStringLiteral("episode-processing"),
                                  QStringLiteral("En cours de traitement...")},
            {QStringLiteral("error"), {}, QStringLiteral("episode-error"), QStringLiteral("Erreur lors du traitement")},
            {QStringLiteral("ready"), m_clipLink, QStringLiteral("episode-ready"), QString()}};
        for (const auto &c : cases) {
            // The id takes the status, so each case is its own record: "epprocessing", "eperror",
            // "epready".
            const Media episode(Media::Fields{.id = QStringLiteral("ep") + c.status,
                .title = QStringLiteral("Le Trône - S01E100 - Centième"),
                .imdbId = TmdbStandIn::seriesImdbId + QStringLiteral("-S01E100"),
                .year = 2011,
                .genre = QStringLiteral("Drame"),
                .overview = QStringLiteral("Le royaume tremble."),
                .imdbRating = 9.0,
                .runtime = QStringLiteral("62"),
                .debridServiceId = c.link.isEmpty() ? std::nullopt : std::optional<QString>(c.link),
                .status = c.status,
                .type = QStringLiteral("serie"),
                .tmdbBackdropUrl = c.status == QLatin1String("error")
                    ? std::nullopt
                    : std::optional<QString>(QStringLiteral("/still1.jpg"))});
            QQuickItem *page = open("openEpisodeDetail", episode);
            QVERIFY(page);
            // The series title and the code are taken from the episode's title, "Le Trône -
            // S01E100 - Centième".
            QCOMPARE(text("episodeSeriesTitle", page), QStringLiteral("Le Trône"));
            QCOMPARE(text("episodeCodeText", page), QStringLiteral("S01E100"));
            if (c.box.isEmpty())
                QVERIFY(item("episodePlayButton", page)->isVisible());
            else
                QCOMPARE(text("episodeUnavailableText", page), c.box);
            shoot(c.shot);
            // Pages that cannot play are popped, and the ready page, the last case, stays on top
            // for the press below.
            if (!c.box.isEmpty()) {
                popTop();
                QTRY_COMPARE(depth(), 1);
            }
        }
        press(item("episodePlayButton", top()));
        QTRY_VERIFY(top()->objectName() == QStringLiteral("videoPlayerScreen"));
        auto *player = top()->findChild<VideoPlayerScreenState *>();
        // The player shows the full title of the episode.
        QCOMPARE(player->title(), QStringLiteral("Le Trône - S01E100 - Centième"));
        QTRY_VERIFY_WITH_TIMEOUT(player->controller()->isInitialized() || player->controller()->hasError(), 20000);
        QVERIFY2(!player->controller()->hasError(), qPrintable(player->controller()->errorMessageText()));
    }
};

int main(int argc, char *argv[])
{
    // AppStartup's process setup runs before the QGuiApplication is made.
    AppStartup::prepareProcess();
    QGuiApplication app(argc, argv);
    TestSupport::Guarded<MediaDetailWindowTest> test;
    return QTest::qExec(&test, argc, argv);
}

#include "media_detail_window_test.moc"
