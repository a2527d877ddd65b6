#include "alldebrid_stand_in.h"
#include "clip_server.h"
#include "fault_proxy.h"
#include "log_capture.h"
#include "pocketbase_fixture.h"
#include "silent_server.h"
#include "test_support.h"

#include "app/app_config.h"
#include "app/timings.h"
#include "l10n/qt_translations.h"
#include "screens/video_player/controllers/video_player_controller.h"
#include "screens/video_player/services/player.h"
#include "screens/video_player/video_player_screen_state.h"
#include "screens/video_player/widgets/video_view.h"
#include "services/debrid_links.h"
#include "services/pocketbase/pocketbase_service.h"
#include "services/user_preferences_service.h"
#include "shell/qml_setup.h"
#include "utils/logging.h"
#include "utils/mpv_player.h"

#include <QCryptographicHash>
#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUuid>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <algorithm>
#include <clocale>
#include <limits>

Q_IMPORT_QML_PLUGIN(ZerlithPlugin)

Q_DECLARE_METATYPE(std::chrono::milliseconds)

using namespace std::chrono_literals;

namespace {

Media movie(const QString &link)
{
    return Media(Media::Fields{.title = QStringLiteral("Fixture Movie (2010)"),
        .debridServiceId = link,
        .status = QStringLiteral("ready"),
        .type = QStringLiteral("movie")});
}

QStringList displayNames(const QList<TrackInfo> &rows)
{
    QStringList names;
    for (const auto &row : rows)
        names.append(row.displayName());
    return names;
}

void collectButtonTexts(QQuickItem *item, QStringList &texts)
{
    if (item->inherits("QQuickAbstractButton"))
        texts.append(item->property("text").toString());
    for (QQuickItem *child : item->childItems())
        collectButtonTexts(child, texts);
}

// The texts of a dialog's footer buttons.
QStringList footerTexts(QObject *dialog)
{
    QStringList texts;
    if (auto *footer = dialog->property("footer").value<QQuickItem *>())
        collectButtonTexts(footer, texts);
    return texts;
}

// Walks the item tree: list rows and dialog content have item parents only.
QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = findItem(child, name))
            return found;
    return nullptr;
}

// Two seconds of silence in a WAV file: a sound with no picture.
QByteArray soundWithoutPicture()
{
    const auto le = [](quint32 value, int bytes) {
        QByteArray out;
        for (int i = 0; i < bytes; ++i)
            out.append(char((value >> (8 * i)) & 0xff));
        return out;
    };
    const quint32 rate = 8000;
    const quint32 dataSize = rate * 2 * 2;
    return "RIFF" + le(36 + dataSize, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(rate, 4) + le(rate * 2, 4)
        + le(2, 2) + le(16, 2) + "data" + le(dataSize, 4) + QByteArray(int(dataSize), '\0');
}

// What a file host answers for a file it no longer has, with a status of 200.
const QByteArray deadLinkPage = "<!DOCTYPE html><html><head><title>File not found</title></head>"
                                "<body><h1>This link is dead</h1><p>The file was removed.</p></body></html>";

QRect rectInWindow(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toAlignedRect();
}

// Colours that a frame of the test picture has and a black screen has not.
int colouredPixels(const QImage &image, const QRect &area)
{
    int coloured = 0;
    for (int y = area.top(); y <= area.bottom(); y += 4)
        for (int x = area.left(); x <= area.right(); x += 4)
            coloured += image.pixelColor(x, y).hsvSaturation() > 100 ? 1 : 0;
    return coloured;
}

// One player screen in a real window, opened with a Media as a caller opens it.
class PlayerWindow
{
public:
    explicit PlayerWindow(const Media &media, QSize size = QSize(960, 600))
    {
        QmlSetup::prepareEngine(*view.engine());
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(size);
        view.setInitialProperties({{QStringLiteral("media"), QVariant::fromValue(media)}});
        view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Zerlith/screens/video_player/VideoPlayerScreen.qml")));
        view.show();
    }

    bool ready() const { return view.status() == QQuickView::Ready && view.rootObject(); }
    // Keys reach a window only once it is the active one, which a display without a window
    // manager does not make it by itself.
    bool activate()
    {
        view.requestActivate();
        return QTest::qWaitForWindowActive(&view, 10000);
    }
    QString errors() const { return view.errors().value(0).toString(); }

    QQuickItem *item(const char *name) const
    {
        // Dialogs live in the window's overlay, beside the screen.
        return findItem(view.contentItem(), QString::fromLatin1(name));
    }
    QObject *dialog(const char *name) const
    {
        return view.rootObject()->findChild<QObject *>(QString::fromLatin1(name));
    }
    VideoPlayerScreenState *state() const { return view.rootObject()->findChild<VideoPlayerScreenState *>(); }
    VideoPlayerController *controller() const { return state()->controller(); }
    Player *player() const { return controller()->player(); }
    QString mpvProperty(const char *name) const
    {
        const auto handle = player()->sharedHandle();
        return handle ? handle->property(QString::fromLatin1(name)).value_or(QString()) : QString();
    }
    double overlayOpacity() const { return view.rootObject()->property("overlayOpacity").toDouble(); }

    void click(QQuickItem *target) { QTest::mouseClick(&view, Qt::LeftButton, {}, rectInWindow(target).center()); }
    // A click at `fraction` of the item's width, on its middle line.
    void clickAt(QQuickItem *target, double fraction)
    {
        const QRect area = rectInWindow(target);
        QTest::mouseClick(
            &view, Qt::LeftButton, {}, QPoint(area.left() + int(area.width() * fraction), area.center().y()));
    }

    void shoot(const QString &name)
    {
        QTest::qWait(150); // a frame after the last change
        const QImage shot = view.grabWindow();
        QVERIFY(!shot.isNull());
        QVERIFY(shot.save(TestSupport::outputDir() + QLatin1Char('/') + name));
        lastShot = shot;
    }

    QQuickView view;
    QImage lastShot;
};

} // namespace

// The player screen in a real window, playing a generated clip from a local HTTP server.
class VideoPlayerWindowTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<ClipServer> m_clips;
    std::unique_ptr<PocketBaseFixture> m_backend;
    std::unique_ptr<AllDebridStandIn> m_allDebrid;
    AppConfig m_config;
    QString m_clipLink;

    void useTimings(std::chrono::milliseconds overlayHide, std::chrono::milliseconds trackDelay = 200ms)
    {
        Timings timings;
        timings.playerOverlayHide = overlayHide;
        timings.trackListenerDelay = trackDelay;
        Timings::setCurrent(timings);
    }

    // Waits until a second has gone by on the clock while the event loop runs.
    static void waitASecond()
    {
        QElapsedTimer second;
        second.start();
        QTRY_VERIFY_WITH_TIMEOUT(second.hasExpired(1000), 10000);
    }

    // Waits for the playing state and the first track lists.
    void waitUntilPlaying(PlayerWindow &window)
    {
        QTRY_VERIFY2_WITH_TIMEOUT(
            window.controller()->isInitialized() || window.controller()->hasError(), "no start", 20000);
        QVERIFY2(!window.controller()->hasError(), qPrintable(window.controller()->errorMessageText()));
        QTRY_VERIFY_WITH_TIMEOUT(window.controller()->audioTracks().size() == 4, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(window.item("videoView")->property("framesRendered").toInt() > 3, 30000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The backend and AllDebrid serve the test of a link that no longer unlocks.
        m_backend = std::make_unique<PocketBaseFixture>();
        QVERIFY2(m_backend->start(), qPrintable(m_backend->error()));
        m_allDebrid = std::make_unique<AllDebridStandIn>();
        QVERIFY(m_allDebrid->isListening());
        QFile clip(QStringLiteral(ZERLITH_TEST_CLIP));
        QVERIFY2(clip.open(QIODevice::ReadOnly), ZERLITH_TEST_CLIP);
        m_clips = std::make_unique<ClipServer>(clip.readAll());
        QVERIFY(m_clips->isListening());
        m_clipLink = m_clips->addPath(QStringLiteral("/cloud/download/5f01/Fixture.Movie.mkv")).toString();

        // The clip server stands for Offcloud's file host: its links are played as stored, so no
        // debrid request is needed here (the preparation has its own test).
        m_config = AppConfig::current();
        m_config.backendUrl = m_backend->baseUrl();
        m_allDebrid->pointAt(m_config);
        // The links AllDebrid unlocks lead to the clip server.
        m_allDebrid->setDirectLinkBase(m_clips->baseUrl());
        m_clips->addPathsUnder(QStringLiteral("/dl/"));
        m_clips->standForOffcloudFiles(m_config);
        AppConfig::setCurrent(m_config);
        UserPreferencesService::instance().initializeWithFile(m_dir.filePath(QStringLiteral("prefs.ini")));
    }

    void init()
    {
        m_clips->clearRequests();
        // As for a new user: French, the clip's second audio track ("VFF"), chosen as the file opens.
        QVERIFY(TestSupport::await(
            UserPreferencesService::instance().setPreferredAudioLanguage(UserPreferencesService::defaultAudioLanguage)));
    }

    // The request for the stream carries exactly the program's three headers; the rest are
    // the HTTP client's own.
    void sendsThePlayersHeaders()
    {
        useTimings(60s);
        PlayerWindow window(movie(m_clipLink));
        QVERIFY2(window.ready(), qPrintable(window.errors()));
        waitUntilPlaying(window);

        const auto requests = m_clips->requests();
        QVERIFY(!requests.isEmpty());
        const QSet<QByteArray> protocol{"host", "range", "connection", "icy-metadata"};
        for (const auto &request : requests) {
            QCOMPARE(request.method, QByteArray("GET"));
            QMap<QByteArray, QList<QByteArray>> own;
            for (const auto &[name, value] : request.headers) {
                const QByteArray lower = name.toLower();
                QVERIFY2(protocol.contains(lower) || lower == "user-agent" || lower == "accept"
                        || lower == "accept-encoding",
                    name.constData());
                if (!protocol.contains(lower))
                    own[lower].append(value);
            }
            QCOMPARE(own.value("user-agent"), QList<QByteArray>{"Zerlith/1.0"});
            QCOMPARE(own.value("accept"), QList<QByteArray>{"*/*"});
            QCOMPARE(own.value("accept-encoding"), QList<QByteArray>{"identity"});
        }
    }

    void playsTheClipWithItsTracksAndDialogs()
    {
        useTimings(60s);
        LogCapture log;
        // Qt's own texts in French, as a French user has them: the player's dialogs stay English.
        QVERIFY(QtTranslations::setLanguage(QStringLiteral("fr")));
        const auto inEnglishAfter = qScopeGuard([] { QtTranslations::setLanguage(QStringLiteral("en")); });
        PlayerWindow window(movie(m_clipLink));
        QVERIFY2(window.ready(), qPrintable(window.errors()));
        QVERIFY(window.activate());
        QCOMPARE(window.item("playerTitle")->property("text").toString(), QStringLiteral("Fixture Movie (2010)"));
        waitUntilPlaying(window);
        auto *controller = window.controller();

        // Rows and names; the preferred language (French) is chosen over mpv's first track.
        QCOMPARE(displayNames(controller->audioTracks()), (QStringList{"auto", "no", "English", "VFF"}));
        QCOMPARE(controller->audioTracks().at(3).subtitle(), std::optional<QString>(QStringLiteral("Français")));
        QCOMPARE(controller->audioTracks().at(2).subtitle(), std::optional<QString>(QStringLiteral("English")));
        QCOMPARE(displayNames(controller->subtitleTracks()), (QStringList{"auto", "no", "English SDH"}));
        QVERIFY(controller->currentAudioTrack());
        QCOMPARE(controller->currentAudioTrack()->id(), QStringLiteral("2"));
        QTRY_COMPARE(window.mpvProperty("aid"), QStringLiteral("2"));
        QVERIFY(!controller->currentSubtitleTrack());
        // Chosen as the file opened, before mpv started on its first track: no switch at the start.
        QCOMPARE(log.linesContaining(QStringLiteral("choosing the preferred audio track as the file opens: VFF")).size(), 1);
        QVERIFY(log.linesContaining(QStringLiteral("choosing the preferred audio track: ")).isEmpty());

        // The video with its overlay and the subtitle that mpv chose itself.
        QTRY_COMPARE(window.player()->subtitleText(), QStringLiteral("Zerlith test subtitle"));
        QTRY_COMPARE(window.overlayOpacity(), 1.0);
        auto *audioButton = window.item("audioTrackButton");
        auto *subtitleButton = window.item("subtitleTrackButton");
        QVERIFY(audioButton && subtitleButton);
        QTRY_VERIFY(audioButton->isVisible() && subtitleButton->isVisible());
        const QRect overlay = rectInWindow(window.item("videoControlsOverlay"));
        const QRect video = rectInWindow(window.item("videoView"));
        QCOMPARE(overlay.right() + 1, video.right() + 1 - 16);
        QCOMPARE(overlay.top(), video.top() + 16);
        window.shoot(QStringLiteral("player-video.png"));
        QVERIFY2(colouredPixels(window.lastShot, video.adjusted(0, 80, 0, -120)) > 500, "no picture");
        QVERIFY(window.item("subtitleText")->isVisible());

        // Audio dialog: the chosen row is marked; a manual pick stays over later announcements.
        window.click(audioButton);
        auto *audioDialog = window.dialog("audioTrackSelector");
        QTRY_VERIFY(audioDialog->property("opened").toBool());
        QCOMPARE(audioDialog->property("markedId").toString(), QStringLiteral("2"));
        QCOMPARE(footerTexts(audioDialog), QStringList{QStringLiteral("Cancel")});
        window.shoot(QStringLiteral("player-audio-dialog.png"));
        auto *english = window.item("audioTrackRow2");
        QVERIFY(english);
        window.click(english);
        QTRY_VERIFY(!audioDialog->property("visible").toBool());
        QCOMPARE(controller->currentAudioTrack()->id(), QStringLiteral("1"));
        QTRY_COMPARE(window.mpvProperty("aid"), QStringLiteral("1"));
        QTest::qWait(800); // mpv announces the lists again after a selection
        QCOMPARE(window.mpvProperty("aid"), QStringLiteral("1"));
        QCOMPARE(controller->currentAudioTrack()->id(), QStringLiteral("1"));

        // "no" stays as well.
        window.click(audioButton);
        QTRY_VERIFY(audioDialog->property("opened").toBool());
        QCOMPARE(audioDialog->property("markedId").toString(), QStringLiteral("1"));
        window.click(window.item("audioTrackRow1"));
        QTRY_VERIFY(!audioDialog->property("visible").toBool());
        QTRY_COMPARE(window.mpvProperty("aid"), QStringLiteral("no"));
        QTest::qWait(800);
        QCOMPARE(window.mpvProperty("aid"), QStringLiteral("no"));

        // Subtitle dialog: "No Subtitles" is checked until the user picks, though mpv shows one.
        window.click(subtitleButton);
        auto *subtitleDialog = window.dialog("subtitleTrackSelector");
        QTRY_VERIFY(subtitleDialog->property("opened").toBool());
        QCOMPARE(window.item("noSubtitlesRow")->property("marked").toBool(), true);
        QCOMPARE(footerTexts(subtitleDialog), QStringList{QStringLiteral("Cancel")});
        window.shoot(QStringLiteral("player-subtitle-dialog.png"));
        window.click(window.item("noSubtitlesRow"));
        QTRY_VERIFY(!subtitleDialog->property("visible").toBool());
        QTRY_COMPARE(window.mpvProperty("sid"), QStringLiteral("no"));
        QTRY_COMPARE(window.player()->subtitleText(), QString());

        window.click(subtitleButton);
        QTRY_VERIFY(subtitleDialog->property("opened").toBool());
        window.click(window.item("subtitleTrackRow2"));
        QTRY_VERIFY(!subtitleDialog->property("visible").toBool());
        QCOMPARE(controller->currentSubtitleTrack()->id(), QStringLiteral("1"));
        QTRY_COMPARE(window.mpvProperty("sid"), QStringLiteral("1"));
        window.click(subtitleButton);
        QTRY_VERIFY(subtitleDialog->property("opened").toBool());
        QCOMPARE(window.item("subtitleTrackRow2")->property("marked").toBool(), true);
        QCOMPARE(window.item("noSubtitlesRow")->property("marked").toBool(), false);
        QTest::keyClick(&window.view, Qt::Key_Escape);
        QTRY_VERIFY(!subtitleDialog->property("visible").toBool());

        // The stream's link never reaches the log.
        for (const auto &line : log.lines())
            QVERIFY2(
                !line.contains(m_clipLink) && !line.contains(QStringLiteral("/cloud/download/")), qPrintable(line));
    }

    void unknownTrackIsRefused()
    {
        useTimings(60s);
        PlayerWindow window(movie(m_clipLink));
        QVERIFY2(window.ready(), qPrintable(window.errors()));
        waitUntilPlaying(window);
        auto *controller = window.controller();
        LogCapture log;
        controller->setAudioTrack(TrackInfo(QStringLiteral("7"), QStringLiteral("Ghost"), std::nullopt, 4));
        QCOMPARE(controller->currentAudioTrack()->id(), QStringLiteral("2"));
        QCOMPARE(window.mpvProperty("aid"), QStringLiteral("2"));
        QVERIFY(!log.linesContaining(QStringLiteral("❌ Failed to set audio track: Ghost")).isEmpty());
    }

    // A link that is gone before the file loads shows the error view; Retry goes back to loading
    // and plays once the link answers.
    void deadLinkShowsTheErrorViewThenRetry()
    {
        useTimings(60s);
        const QString path = QStringLiteral("/cloud/download/5f02/Expired.mkv");
        QUrl dead = m_clips->baseUrl();
        dead.setPath(path);
        PlayerWindow window(movie(dead.toString()));
        QVERIFY2(window.ready(), qPrintable(window.errors()));
        auto *errorView = window.item("errorView");
        QTRY_VERIFY_WITH_TIMEOUT(errorView->isVisible(), 20000);
        QVERIFY(!window.item("loadingView")->isVisible());
        const QString message = window.item("errorMessage")->property("text").toString();
        QCOMPARE(message,
            QStringLiteral("Failed to initialize player: the link is dead, the server no longer has this file"));
        QVERIFY(!window.controller()->isInitialized());
        window.shoot(QStringLiteral("player-error.png"));

        m_clips->addPath(path);
        window.click(window.item("retryButton"));
        QVERIFY(window.item("loadingView")->isVisible());
        QVERIFY(!errorView->isVisible());
        waitUntilPlaying(window);
        QVERIFY(window.item("videoLayer")->isVisible());
        m_clips->removePath(path);
    }

    // A stored AllDebrid link that the service no longer unlocks: the error view says so and
    // offers "Get a new link", which processes the same record again ("processing" first), and
    // the player plays the new link once the record is ready.
    void refusedLinkGetsANewOneAndPlays()
    {
        // The other tests play their links signed out, as stored.
        const auto signOut = qScopeGuard([] {
            PocketBaseService::instance().pb().authStore().clear();
            Timings::setCurrent(Timings());
        });
        useTimings(60s);
        Timings timings = Timings::current();
        timings.debridStatusInterval = 50ms;
        Timings::setCurrent(timings);
        const QString key = TestSupport::uniqueName(QStringLiteral("ad-key-"));
        m_allDebrid->reset();
        m_allDebrid->addKey(key);
        AllDebridStandIn::JobScript script;
        script.runningChecks = 20;
        m_allDebrid->scriptJobs(script);
        const auto user = m_backend->createUser(QStringLiteral("player"));
        PocketBaseFixture::signInTheProgram(user);
        auto client = m_backend->signIn(user);
        QString settingsId;
        PocketBaseFixture::writeDebridSettings(*client, user.id, QStringLiteral("alldebrid"), key, settingsId);
        const QString dead = m_allDebrid->addFileLink(key, QStringLiteral("Fixture.Movie.2010.1080p.BluRay.mkv"));
        m_allDebrid->dropFileLink(dead);
        const QString hash = QString::fromLatin1(
            QCryptographicHash::hash(QUuid::createUuid().toByteArray(), QCryptographicHash::Sha1).toHex());
        auto records = client->collection(QStringLiteral("media"));
        const QString id = TestSupport::await(
            records.create({{QStringLiteral("title"), QStringLiteral("Fixture Movie")},
                {QStringLiteral("type"), QStringLiteral("movie")}, {QStringLiteral("status"), QStringLiteral("ready")},
                {QStringLiteral("owner"), user.id}, {QStringLiteral("debrid_service_id"), dead},
                {QStringLiteral("magnet_link"), QStringLiteral("magnet:?xt=urn:btih:") + hash}}))
                               .id();
        const auto stored = [&] { return TestSupport::await(records.getOne(id)).data(); };

        PlayerWindow window(Media::fromJson(stored()));
        QVERIFY2(window.ready(), qPrintable(window.errors()));
        QTRY_VERIFY_WITH_TIMEOUT(window.item("errorView")->isVisible(), 20000);
        QCOMPARE(window.controller()->errorKind(), VideoPlayerController::ErrorKind::linkRefused);
        QVERIFY(window.item("linkRefusedText")->isVisible());
        QCOMPARE(window.item("linkRefusedText")->property("text").toString(),
            QStringLiteral("Your debrid service no longer unlocks this link. Get a new link to watch it again."));
        QVERIFY(window.item("newLinkButton")->isVisible());
        QCOMPARE(window.item("newLinkButton")->property("text").toString(), QStringLiteral("Get a new link"));
        window.shoot(QStringLiteral("player-dead-link.png"));

        window.click(window.item("newLinkButton"));
        QVERIFY(window.state()->gettingNewLink());
        QTRY_VERIFY(window.item("newLinkBusy")->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(
            stored().value(QStringLiteral("status")).toString(), QStringLiteral("processing"), 10000);
        QVERIFY(stored().value(QStringLiteral("debrid_service_id")).toString() != dead);
        window.shoot(QStringLiteral("player-getting-new-link.png"));

        // The error view stays, waiting, until the new link opens.
        QTRY_VERIFY_WITH_TIMEOUT(!window.state()->gettingNewLink(), 30000);
        QVERIFY(window.state()->newLinkText().isEmpty());
        waitUntilPlaying(window);
        const QJsonObject ready = stored();
        QCOMPARE(ready.value(QStringLiteral("status")).toString(), QStringLiteral("ready"));
        const QString link = ready.value(QStringLiteral("debrid_service_id")).toString();
        QVERIFY(DebridLinks::isDebridLink(link));
        QVERIFY(link != dead);
        QCOMPARE(window.state()->mediaValue().value<Media>().id(), id);
    }

    void overlayFadesAndToggles()
    {
        // Long enough that a busy machine's polls still see the overlay fully shown before it
        // fades again.
        useTimings(2000ms);
        PlayerWindow window(movie(m_clipLink));
        QVERIFY2(window.ready(), qPrintable(window.errors()));
        QVERIFY(window.activate());
        waitUntilPlaying(window);
        // Started at the opening: long gone by the time the video shows.
        QTRY_COMPARE_WITH_TIMEOUT(window.overlayOpacity(), 0.0, 8000);
        auto *tapArea = window.item("videoTapArea");

        window.click(tapArea); // hidden: shows for the hide delay
        QTRY_COMPARE(window.overlayOpacity(), 1.0);
        QTRY_COMPARE_WITH_TIMEOUT(window.overlayOpacity(), 0.0, 8000);

        window.click(tapArea);
        auto *screen = window.view.rootObject();
        QTRY_VERIFY(screen->property("overlayFullyShown").toBool());
        auto *hideTimer = screen->findChild<QObject *>(QStringLiteral("overlayHideTimer"));
        QVERIFY(hideTimer);
        QVERIFY(hideTimer->property("running").toBool());
        window.click(tapArea); // fully shown: hides at once, not when the hide delay has passed
        QVERIFY(!hideTimer->property("running").toBool());
        QVERIFY(!screen->property("overlayFullyShown").toBool()); // its fade has begun
        QTRY_COMPARE_WITH_TIMEOUT(window.overlayOpacity(), 0.0, 8000);

        // Buttons answer while the overlay is invisible.
        auto *audioButton = window.item("audioTrackButton");
        window.click(audioButton);
        QTRY_VERIFY(window.dialog("audioTrackSelector")->property("opened").toBool());
        QTest::keyClick(&window.view, Qt::Key_Escape);

        // Moving the mouse shows it again.
        QTRY_COMPARE_WITH_TIMEOUT(window.overlayOpacity(), 0.0, 8000);
        QTest::mouseMove(&window.view, rectInWindow(tapArea).center() + QPoint(30, 10));
        QTRY_COMPARE(window.overlayOpacity(), 1.0);
    }

    // What mpv would load on its own (scripts of any kind, the files a playlist points at) is
    // off in the video player, as read back from it.
    void builtInScriptsAndReferencesAreOff()
    {
        useTimings(60s);
        PlayerWindow window(movie(m_clipLink));
        QVERIFY2(window.ready(), qPrintable(window.errors()));
        waitUntilPlaying(window);
        const char *off[] = {"load-scripts", "load-stats-overlay", "load-osd-console", "load-auto-profiles", "ytdl",
            "osc", "input-default-bindings", "access-references"};
        for (const char *name : off)
            QVERIFY2(window.mpvProperty(name) == QLatin1String("no"), name);
    }

    // A link that is not one playable stream ends on the error view, and nothing plays behind
    // it; Retry plays the link once it answers.
    void errorViewComesWithPlaybackStopped_data()
    {
        QTest::addColumn<QString>("fault");
        // Short enough to wait for, long enough for an open on a busy machine.
        QTest::addColumn<std::chrono::milliseconds>("inactivity");
        QTest::addColumn<QString>("message");

        const QString unsupported = QStringLiteral("this file is not a video the player can play");
        QTest::newRow("a playlist") << "playlist" << std::chrono::milliseconds(30s)
                                    << "Failed to initialize player: " + unsupported;
        QTest::newRow("a server that stalls")
            << "stall" << std::chrono::milliseconds(5s) << "Failed to initialize player: no connection to the server";
        // On the French track chosen as the file opened, and on the first track.
        QTest::newRow("a connection that drops mid-file")
            << "drop" << std::chrono::milliseconds(5s) << "Playback stopped: the connection to the server was lost";
        QTest::newRow("a connection that drops, English preferred")
            << "drop en" << std::chrono::milliseconds(5s) << "Playback stopped: the connection to the server was lost";
        // mpv has no decoder for the picture: the file is refused as it opens, or once it has
        // started on its sound (which is not played on).
        QTest::newRow("a picture in an unknown format")
            << "undecodable" << std::chrono::milliseconds(30s)
            << "Failed to initialize player: " + unsupported + "|Playback stopped: " + unsupported;
    }

    void errorViewComesWithPlaybackStopped()
    {
        QFETCH(QString, fault);
        QFETCH(std::chrono::milliseconds, inactivity);
        QFETCH(QString, message);
        useTimings(60s, 200ms);
        const ShortInactivityTimeout timeout(inactivity);
        if (fault.endsWith(QLatin1String(" en")))
            QVERIFY(TestSupport::await(UserPreferencesService::instance().setPreferredAudioLanguage(QStringLiteral("en"))));
        const QString path
            = QStringLiteral("/cloud/download/5f03/Fixture.Movie.") + fault.section(QLatin1Char(' '), 0, 0);
        const QString listed = QStringLiteral("/cloud/download/5f04/Other.Movie.mkv");
        m_clips->addPath(listed);
        QUrl link;
        if (fault == QLatin1String("playlist"))
            link = m_clips->addPlaylist(path, {m_clips->addPath(listed)});
        else if (fault == QLatin1String("stall"))
            link = m_clips->addStalledPath(path);
        else if (fault == QLatin1String("undecodable"))
            link = m_clips->addPath(path, QByteArray(m_clips->content()).replace("V_MPEG4/ISO/AVC", "V_UNKNOWN/CODEC"));
        else
            link = m_clips->addDroppingPath(path, m_clips->content().size() / 2);

        PlayerWindow window(movie(link.toString()));
        QVERIFY2(window.ready(), qPrintable(window.errors()));
        auto *errorView = window.item("errorView");
        QTRY_VERIFY_WITH_TIMEOUT(errorView->isVisible(), 40000);
        // A row may name more than one text, split by "|".
        const QString shown = window.item("errorMessage")->property("text").toString();
        QVERIFY2(message.split(QLatin1Char('|')).contains(shown), qPrintable(shown));
        window.shoot(QStringLiteral("player-error-%1.png").arg(QString(fault).replace(QLatin1Char(' '), QLatin1Char('-'))));

        // mpv has nothing loaded behind the error view, nothing moves, and nothing else was
        // fetched.
        QTRY_COMPARE(window.mpvProperty("idle-active"), QStringLiteral("yes"));
        QTRY_COMPARE(window.mpvProperty("vo-configured"), QStringLiteral("no"));
        // The picture the stop cleared away may still be on its way from the render thread.
        waitASecond();
        auto *video = window.item("videoView");
        const double position = window.player()->position();
        const int frames = video->property("framesRendered").toInt();
        waitASecond();
        QCOMPARE(window.player()->position(), position);
        QCOMPARE(video->property("framesRendered").toInt(), frames);
        QVERIFY(!window.player()->isPlaying());
        QCOMPARE(window.mpvProperty("idle-active"), QStringLiteral("yes"));
        // The entry a playlist names is never fetched. (A player of an earlier row may still
        // have had a read of its own file under way: those are not this player's.)
        const auto requests = m_clips->requests();
        for (const auto &request : requests)
            QVERIFY2(request.path != listed, qPrintable(request.path));
        QVERIFY(std::any_of(
            requests.cbegin(), requests.cend(), [&path](const auto &request) { return request.path == path; }));

        m_clips->removePath(path);
        m_clips->addPath(path);
        window.click(window.item("retryButton"));
        waitUntilPlaying(window);
        m_clips->removePath(path);
        m_clips->removePath(listed);
    }

    // A stream in trouble says what happened on the error view, in the player's words; Retry
    // against a server that works again plays, from where the stream had got to.
    void streamTroubleSaysWhatHappened_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");

        const QString unsupported
            = QStringLiteral("Failed to initialize player: this file is not a video the player can play");
        // Half the file comes, then nothing while the connection stays open; mpv waits and
        // reconnects for as long as it is left to.
        QTest::newRow("a server that goes silent mid-film")
            << "silent"
            << "Playback stopped: the connection to the server was lost";
        // The connection drops half-way, and the host answers the request for the rest with 404.
        QTest::newRow("a link that expires mid-film")
            << "expiring"
            << "Playback stopped: the link is dead, the server no longer has this file";
        QTest::newRow("a server that refuses the connection")
            << "refused"
            << "Failed to initialize player: no connection to the server";
        QTest::newRow("a link that is gone (404)")
            << "gone"
            << "Failed to initialize player: the link is dead, the server no longer has this file";
        QTest::newRow("a web page instead of the file") << "page" << unsupported;
        QTest::newRow("a sound with no picture") << "sound" << unsupported;
    }

    void streamTroubleSaysWhatHappened()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        useTimings(60s, 200ms);
        // Short enough to wait for, long enough for an open on a busy machine.
        const ShortInactivityTimeout timeout(5s);
        const QString path = QStringLiteral("/cloud/download/5f05/Fixture.Movie.%1.mkv").arg(fault);
        FaultProxy proxy(m_clips->baseUrl(), {});
        QUrl link = m_clips->baseUrl();
        link.setPath(path);
        if (fault == QLatin1String("silent")) {
            m_clips->addSilencingPath(path, m_clips->content().size() / 2);
        } else if (fault == QLatin1String("expiring")) {
            m_clips->addExpiringPath(path, m_clips->content().size() / 2);
        } else if (fault == QLatin1String("refused")) {
            m_clips->addPath(path);
            proxy.setFault(FaultProxy::Fault::stopped);
            link = proxy.baseUrl();
            link.setPath(path);
            // The proxy stands for Offcloud's file host: its links are played as stored.
            AppConfig config = m_config;
            config.offcloudLinkMarker = proxy.baseUrl().authority() + QLatin1Char('/');
            AppConfig::setCurrent(config);
        } else if (fault == QLatin1String("page")) {
            m_clips->addPath(path, deadLinkPage);
        } else if (fault == QLatin1String("sound")) {
            m_clips->addPath(path, soundWithoutPicture());
        }
        const auto restore = qScopeGuard([this, path] {
            AppConfig::setCurrent(m_config);
            m_clips->removePath(path);
        });

        // The lowest position the player shows after Retry; outlives the window.
        double lowestAfterRetry = std::numeric_limits<double>::max();
        PlayerWindow window(movie(link.toString()), QSize(800, 600));
        QVERIFY2(window.ready(), qPrintable(window.errors()));
        auto *errorView = window.item("errorView");
        auto *waiting = window.item("waitingIndicator");
        if (fault == QLatin1String("silent")) {
            // The film plays, runs out of what came, and waits with the spinner on show.
            QTRY_VERIFY_WITH_TIMEOUT(window.controller()->isInitialized() && window.player()->position() > 1, 30000);
            QTRY_VERIFY_WITH_TIMEOUT(waiting->isVisible(), 30000);
            QVERIFY(window.player()->isBuffering());
            QVERIFY(!errorView->isVisible());
            window.shoot(QStringLiteral("player-waiting.png"));
        }
        QTRY_VERIFY_WITH_TIMEOUT(errorView->isVisible(), 60000);
        QCOMPARE(window.item("errorMessage")->property("text").toString(), message);
        QVERIFY(window.item("retryButton")->isVisible());
        QVERIFY(!waiting->isVisible());
        window.shoot(QStringLiteral("player-trouble-%1.png").arg(fault));
        const double reached = window.player()->position();
        const int frames = window.item("videoView")->property("framesRendered").toInt();

        // The server works again.
        m_clips->removePath(path);
        m_clips->addPath(path);
        proxy.setFault(FaultProxy::Fault::none);
        m_clips->clearRequests();
        QObject::connect(window.player(), &Player::positionChanged, window.player(),
            [&lowestAfterRetry](double seconds) { lowestAfterRetry = std::min(lowestAfterRetry, seconds); });
        window.click(window.item("retryButton"));
        QVERIFY(!errorView->isVisible());
        QVERIFY(window.item("loadingView")->isVisible());
        waitUntilPlaying(window);
        QTRY_VERIFY_WITH_TIMEOUT(window.item("videoView")->property("framesRendered").toInt() > frames + 3, 30000);
        QVERIFY(window.item("videoLayer")->isVisible());
        if (fault == QLatin1String("silent") || fault == QLatin1String("expiring")) {
            // From where it had got to, not from the start.
            QVERIFY(reached > 1);
            QVERIFY2(lowestAfterRetry > reached - 2, qPrintable(QString::number(lowestAfterRetry)));
        }
        const double resumed = window.player()->position();
        QTRY_VERIFY_WITH_TIMEOUT(window.player()->position() > resumed + 0.5, 20000);
        QVERIFY(!m_clips->requests().isEmpty());
    }

    // Space plays and pauses and Escape leaves full screen, also after a click on a control.
    void keysAfterAControlClick()
    {
        useTimings(60s);
        PlayerWindow window(movie(m_clipLink));
        QVERIFY2(window.ready(), qPrintable(window.errors()));
        QVERIFY(window.activate());
        waitUntilPlaying(window);
        Player *player = window.player();
        QTRY_COMPARE(window.overlayOpacity(), 1.0);

        window.click(window.item("fullScreenButton"));
        QTRY_COMPARE(window.view.visibility(), QWindow::FullScreen);
        QVERIFY(!player->isPaused());
        QTest::keyClick(&window.view, Qt::Key_Space);
        QTRY_VERIFY(player->isPaused());
        QCOMPARE(window.view.visibility(), QWindow::FullScreen);
        QTest::keyClick(&window.view, Qt::Key_Space);
        QTRY_VERIFY(!player->isPaused());
        QTest::keyClick(&window.view, Qt::Key_Escape);
        QTRY_VERIFY(window.view.visibility() != QWindow::FullScreen);

        window.click(window.item("playPauseButton"));
        QTRY_VERIFY(player->isPaused());
        QTest::keyClick(&window.view, Qt::Key_Space);
        QTRY_VERIFY(!player->isPaused());

        // After a dialog, the keys are the video's again.
        window.click(window.item("audioTrackButton"));
        auto *audioDialog = window.dialog("audioTrackSelector");
        QTRY_VERIFY(audioDialog->property("opened").toBool());
        QTest::keyClick(&window.view, Qt::Key_Escape);
        QTRY_VERIFY(!audioDialog->property("visible").toBool());
        QTest::keyClick(&window.view, Qt::Key_Space);
        QTRY_VERIFY(player->isPaused());
    }

    // A click where the hidden control bar sits only shows it; once shown, the bar seeks.
    void hiddenControlBarTakesNoClick()
    {
        useTimings(3000ms);
        PlayerWindow window(movie(m_clipLink));
        QVERIFY2(window.ready(), qPrintable(window.errors()));
        waitUntilPlaying(window);
        Player *player = window.player();
        player->pause();
        QTRY_VERIFY(player->isPaused());
        QTRY_COMPARE_WITH_TIMEOUT(window.overlayOpacity(), 0.0, 10000);
        const double position = player->position();
        QVERIFY(position < 5);

        auto *seekBar = window.item("seekBar");
        window.clickAt(seekBar, 0.8);
        QTRY_COMPARE(window.overlayOpacity(), 1.0);
        waitASecond();
        QCOMPARE(player->position(), position);

        const QRect bar = rectInWindow(seekBar);
        QTest::mouseMove(&window.view, QPoint(bar.left() + int(bar.width() * 0.8), bar.center().y() - 2));
        QTRY_VERIFY(window.view.rootObject()->property("overlayFullyShown").toBool());
        window.clickAt(seekBar, 0.8);
        QTRY_VERIFY(player->position() > 6);
    }

    // The end of the file keeps its last frame, clock and tracks; play starts it again.
    void playAfterTheEndStartsAgain()
    {
        useTimings(60s);
        LogCapture log;
        PlayerWindow window(movie(m_clipLink));
        QVERIFY2(window.ready(), qPrintable(window.errors()));
        waitUntilPlaying(window);
        Player *player = window.player();
        player->seek(9);
        QTRY_VERIFY_WITH_TIMEOUT(player->isEndReached(), 15000);
        QTRY_VERIFY(!player->isPlaying());
        QVERIFY(player->position() > 9);
        QVERIFY(qAbs(player->duration() - 10) < 0.5);
        const QString clock = window.item("positionLabel")->property("text").toString();
        QVERIFY2(clock == QLatin1String("0:09") || clock == QLatin1String("0:10"), qPrintable(clock));
        QCOMPARE(window.item("durationLabel")->property("text").toString(), QStringLiteral("0:10"));
        QCOMPARE(window.controller()->audioTracks().size(), 4);
        QVERIFY(window.controller()->isInitialized());
        // The position is logged only while the file plays: from its start, and not at its end.
        const QStringList lines = log.lines();
        const auto playing = lines.indexOf(QRegularExpression(QStringLiteral(".*Playing: yes$")));
        const auto zero = lines.indexOf(QRegularExpression(QStringLiteral(".*Video position: 0s$")));
        QVERIFY(playing >= 0);
        QVERIFY2(zero > playing, "the position was logged before playback");
        QCOMPARE(log.linesContaining(QStringLiteral("Video position: 0s")).size(), 1);
        window.shoot(QStringLiteral("player-end.png"));
        QVERIFY2(colouredPixels(window.lastShot, rectInWindow(window.item("videoView")).adjusted(0, 80, 0, -120)) > 500,
            "the last frame is gone");

        QTRY_COMPARE(window.overlayOpacity(), 1.0);
        window.click(window.item("playPauseButton"));
        QTRY_VERIFY(player->isPlaying());
        QTRY_VERIFY(!player->isEndReached());
        QVERIFY2(player->position() < 5, qPrintable(QString::number(player->position())));
    }

    // Closing the screen at each point of the start: nothing of the start reaches it afterwards.
    void closingMidStartIsClean_data()
    {
        QTest::addColumn<QString>("when");
        QTest::newRow("before the video output") << "at once";
        QTest::newRow("during the open") << "first request";
        QTest::newRow("during the track wait") << "file loaded";
        QTest::newRow("while playing") << "playing";
    }

    void closingMidStartIsClean()
    {
        QFETCH(QString, when);
        useTimings(60s, 1500ms);
        LogCapture log;
        auto window = std::make_unique<PlayerWindow>(movie(m_clipLink));
        QVERIFY2(window->ready(), qPrintable(window->errors()));
        const QPointer<Player> player = window->player();
        if (when == QLatin1String("first request")) {
            QTRY_VERIFY_WITH_TIMEOUT(!m_clips->requests().isEmpty(), 20000);
        } else if (when == QLatin1String("file loaded")) {
            QTRY_VERIFY_WITH_TIMEOUT(player->isPlaying(), 20000);
            QVERIFY(!window->controller()->isInitialized());
        } else if (when == QLatin1String("playing")) {
            QTRY_VERIFY_WITH_TIMEOUT(window->controller()->isInitialized(), 20000);
        }
        window.reset();
        QVERIFY(!player);
        QTest::qWait(2000); // past the track wait
        QVERIFY(log.linesContaining(QStringLiteral("Failed to initialize player")).isEmpty());
        QVERIFY(log.linesContaining(QStringLiteral("tracks:")).isEmpty() || when == QLatin1String("playing"));
    }
};

int main(int argc, char *argv[])
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    Logging::install();
    TestSupport::Guarded<VideoPlayerWindowTest> test;
    return QTest::qExec(&test, argc, argv);
}

#include "video_player_window_test.moc"
