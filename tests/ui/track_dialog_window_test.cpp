/*
 * Runs one Qt Test case that opens the player screen in a real window against a local clip server,
 * opens and closes the subtitle dialog, then stops the player so that one subtitle row is removed.
 * With the dialog closed, the window is resized through four sizes, and the dialog is reopened to
 * check which rows are there. initTestCase must run first, because it serves the clip, makes the
 * clip's link playable as stored, and sets the preferences file and timings that the test slot
 * reads.
 */
#include "clip_server.h"
#include "test_support.h"

#include "app/app_config.h"
#include "app/timings.h"
#include "screens/video_player/controllers/video_player_controller.h"
#include "screens/video_player/services/player.h"
#include "screens/video_player/video_player_screen_state.h"
#include "services/user_preferences_service.h"
#include "shell/qml_setup.h"
#include "utils/logging.h"

#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <clocale>

Q_IMPORT_QML_PLUGIN(ZerlithPlugin)

using namespace std::chrono_literals;

namespace {

// Depth-first search through visual child items, testing the root before its children; it returns
// the first match, or nullptr when no item in the tree has that name.
QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = findItem(child, name))
            return found;
    return nullptr;
}

} // namespace

// The player's subtitle dialog whose rows were made anew while it was closed: the window is
// resized afterwards, below the dialog's own width and above it, and the dialog then shows the
// rows as they are now.
class TrackDialogWindowTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<ClipServer> m_clips;
    QString m_clipLink;

private Q_SLOTS:
    void initTestCase()
    {
        QFile clip(QStringLiteral(ZERLITH_TEST_CLIP));
        QVERIFY2(clip.open(QIODevice::ReadOnly), ZERLITH_TEST_CLIP);
        m_clips = std::make_unique<ClipServer>(clip.readAll());
        QVERIFY(m_clips->isListening());
        // The returned URL is the one handed to the screen as the media's debridServiceId.
        m_clipLink = m_clips->addPath(QStringLiteral("/cloud/download/6a02/Fixture.Movie.mkv")).toString();
        // Links of Offcloud's file host are played as stored.
        AppConfig config = AppConfig::current();
        // The server's change goes into a copy of the current config, so setCurrent must follow or
        // the link would not be treated as stored.
        m_clips->standForOffcloudFiles(config);
        AppConfig::setCurrent(config);
        // A file in the temporary directory, so each run starts with its own preferences.
        UserPreferencesService::instance().initializeWithFile(m_dir.filePath(QStringLiteral("prefs.ini")));
        Timings timings;
        timings.playerOverlayHide = 60s;
        timings.trackListenerDelay = 200ms;
        Timings::setCurrent(timings);
    }

    // The stream stops (as a failure stops it) and its subtitle track goes while the dialog is
    // closed.
    void theRowsGoWhileTheDialogIsClosed()
    {
        QQuickView view;
        QmlSetup::prepareEngine(*view.engine());
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(960, 600);
        view.setInitialProperties({{QStringLiteral("media"),
            QVariant::fromValue(Media(Media::Fields{.title = QStringLiteral("Fixture Movie (2010)"),
                .debridServiceId = m_clipLink,
                .status = QStringLiteral("ready"),
                .type = QStringLiteral("movie")}))}});
        view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Zerlith/screens/video_player/VideoPlayerScreen.qml")));
        QVERIFY2(view.status() == QQuickView::Ready, qPrintable(view.errors().value(0).toString()));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        VideoPlayerController *controller = view.rootObject()->findChild<VideoPlayerScreenState *>()->controller();
        // Waits up to 20 s for either outcome, so a start that fails stops here and reports its
        // message on the next line instead of timing out later.
        QTRY_VERIFY_WITH_TIMEOUT(controller->isInitialized() || controller->hasError(), 20000);
        QVERIFY2(!controller->hasError(), qPrintable(controller->errorMessageText()));
        QTRY_COMPARE_WITH_TIMEOUT(controller->subtitleTracks().size(), 3, 5000);

        auto *dialog = view.rootObject()->findChild<QObject *>(QStringLiteral("subtitleTrackSelector"));
        QVERIFY(dialog);
        QMetaObject::invokeMethod(dialog, "open");
        QTRY_VERIFY(dialog->property("opened").toBool());
        // Row 2 is checked to exist now, so that its absence after the stop shows it was removed.
        QVERIFY(findItem(view.contentItem(), QStringLiteral("subtitleTrackRow2")));
        QMetaObject::invokeMethod(dialog, "close");
        QTRY_VERIFY(!dialog->property("visible").toBool());

        // The file's own subtitle goes; mpv's two choices ("auto" and "no") stay.
        controller->player()->stop();
        QTRY_COMPARE(controller->subtitleTracks().size(), 2);
        // Each step waits until a grabbed frame has the new size, so the dialog's rows are laid
        // out at that size before moving on. The last size is the starting 960×600.
        for (const QSize size : {QSize(360, 560), QSize(800, 600), QSize(1920, 1080), QSize(960, 600)}) {
            view.resize(size);
            QTRY_COMPARE_WITH_TIMEOUT(view.grabWindow().size(), size, 10000);
        }

        QMetaObject::invokeMethod(dialog, "open");
        QTRY_VERIFY(dialog->property("opened").toBool());
        QVERIFY(findItem(view.contentItem(), QStringLiteral("noSubtitlesRow"))->isVisible());
        QVERIFY(findItem(view.contentItem(), QStringLiteral("subtitleTrackRow1"))->isVisible());
        // With two tracks left, only rows up to index 1 remain, so findItem returns nullptr here.
        QVERIFY(!findItem(view.contentItem(), QStringLiteral("subtitleTrackRow2")));
        QVERIFY(
            view.grabWindow().save(TestSupport::outputDir() + QStringLiteral("/player-subtitle-dialog-emptied.png")));
        QMetaObject::invokeMethod(dialog, "close");
        QTRY_VERIFY(!dialog->property("visible").toBool());
    }
};

int main(int argc, char *argv[])
{
    // The graphics API must be chosen before QGuiApplication is created.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    // Numbers are read and written with a decimal point whatever the system locale says.
    std::setlocale(LC_NUMERIC, "C");
    Logging::install();
    TestSupport::Guarded<TrackDialogWindowTest> test;
    return QTest::qExec(&test, argc, argv);
}

#include "track_dialog_window_test.moc"
