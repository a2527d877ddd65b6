// Time to the first rendered video frame of a local stream, against the mpv command-line player
// on the same URL, in two spans: from opening the stream (the player and its video output made),
// and from opening the player screen as a user does (the whole start: screen, player, render
// context, preparation, open). mpv's second span starts with its process. Run under an X display:
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/player_start_bench [runs]
// It prints the minimum, median and maximum of each side and the ratio of the medians; the goal
// of the first span is at most 1.2. The samples come in two groups on both sides (the audio
// output's start takes about 25 or about 130 ms), so the runs are many.

#include "bench_common.h"
#include "clip_server.h"

#include "app/app_config.h"
#include "models/media.h"
#include "shell/qml_setup.h"
#include "screens/video_player/services/player.h"
#include "screens/video_player/services/streaming_service.h"
#include "screens/video_player/widgets/video_view.h"
#include "services/user_preferences_service.h"
#include "utils/media_kit_utils.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <clocale>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(ZerlithPlugin)

namespace {

using Bench::waitFor;

QCoro::Task<void> openStream(Player *player, QString url, bool *failed)
{
    try {
        co_await player->open(url, StreamingService::requestHeaders());
    } catch (const std::exception &error) {
        std::fprintf(stderr, "open failed: %s\n", error.what());
        *failed = true;
    }
}

// Ours: a window with a video view that already has its render context, then open().
std::optional<double> measureOurs(QQmlEngine &engine, const QString &url)
{
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Zerlith\nItem { width: 960; height: 540\n"
                      "VideoView { objectName: \"video\"; anchors.fill: parent } }",
        QUrl(QStringLiteral("bench.qml")));
    std::unique_ptr<QObject> root(component.create());
    if (!root) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return std::nullopt;
    }
    QQuickView window;
    window.resize(960, 540);
    auto *rootItem = qobject_cast<QQuickItem *>(root.get());
    rootItem->setParentItem(window.contentItem());
    auto *view = rootItem->findChild<VideoView *>(QStringLiteral("video"));
    Player player(MediaKitUtils::createPlayer());
    view->setPlayer(&player);
    window.show();
    if (!waitFor([&] { return player.isVideoOutputReady(); }, 10000))
        return std::nullopt;

    bool failed = false;
    QElapsedTimer timer;
    timer.start();
    openStream(&player, url, &failed);
    if (!waitFor([&] { return failed || view->framesRendered() > 0; }, 20000) || failed)
        return std::nullopt;
    const double elapsed = timer.nsecsElapsed() / 1e6;
    player.dispose();
    rootItem->setParentItem(nullptr);
    return elapsed;
}

// Ours, as a user meets it: the player screen opened on a record in a window already shown, to
// the first frame drawn.
std::optional<double> measureScreen(QQuickView &window, QQmlComponent &screen, const Media &media)
{
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<QObject> page(
        screen.createWithInitialProperties({{QStringLiteral("media"), QVariant::fromValue(media)}}));
    if (!page) {
        std::fprintf(stderr, "%s\n", qPrintable(screen.errorString()));
        return std::nullopt;
    }
    auto *item = qobject_cast<QQuickItem *>(page.get());
    item->setParentItem(window.contentItem());
    item->setSize(window.size());
    auto *view = item->findChild<VideoView *>(QStringLiteral("videoView"));
    if (!view || !waitFor([&] { return view->framesRendered() > 0; }, 20000))
        return std::nullopt;
    const double elapsed = timer.nsecsElapsed() / 1e6;
    item->setParentItem(nullptr);
    return elapsed;
}

struct MpvTimes {
    double fromOpening = 0; // from opening the URL, by its own clock (--msg-time)
    double fromStart = 0; // from starting the process, by ours
};

// The mpv player, with the same safe options, audio fallback and hardware decoding as ours, to
// its first shown frame. Its window is made before it opens the URL, as ours has its video output
// by then.
std::optional<MpvTimes> measureMpv(const QString &url)
{
    static const QRegularExpression opening(QStringLiteral("^\\[\\s*([0-9.]+)\\]\\s*\\[ffmpeg\\] Opening "));
    static const QRegularExpression shown(QStringLiteral("^\\[\\s*([0-9.]+)\\]\\s*\\[cplayer\\] first video frame"));
    QProcess mpv;
    mpv.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer timer;
    timer.start();
    mpv.start(QStringLiteral("mpv"),
        {QStringLiteral("--no-config"), QStringLiteral("--ytdl=no"), QStringLiteral("--load-scripts=no"),
            QStringLiteral("--load-stats-overlay=no"), QStringLiteral("--load-osd-console=no"),
            QStringLiteral("--load-auto-profiles=no"), QStringLiteral("--access-references=no"),
            QStringLiteral("--keep-open=yes"), QStringLiteral("--hwdec=auto-safe"),
            QStringLiteral("--audio-fallback-to-null=yes"), QStringLiteral("--vo=gpu"), QStringLiteral("--gpu-sw=yes"),
            QStringLiteral("--force-window=immediate"), QStringLiteral("--frames=3"), QStringLiteral("--msg-time"),
            QStringLiteral("--msg-level=all=v"), QStringLiteral("--user-agent=Zerlith/1.0"), url});
    std::optional<double> openedAt;
    QString tail;
    while (mpv.waitForReadyRead(30000) || mpv.canReadLine()) {
        while (mpv.canReadLine()) {
            const QString line = QString::fromUtf8(mpv.readLine());
            tail = (tail + line).right(2000);
            if (const auto start = opening.match(line); start.hasMatch() && !openedAt)
                openedAt = start.captured(1).toDouble();
            if (const auto first = shown.match(line); first.hasMatch() && openedAt) {
                const MpvTimes times{(first.captured(1).toDouble() - *openedAt) * 1000, timer.nsecsElapsed() / 1e6};
                mpv.waitForFinished(30000);
                return times;
            }
        }
    }
    std::fprintf(stderr, "mpv gave no timings:\n%s\n", qPrintable(tail));
    mpv.waitForFinished(30000);
    return std::nullopt;
}

} // namespace

int main(int argc, char *argv[])
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    const int runs = Bench::runs(argc, argv, 21);

    QFile clip(QStringLiteral(ZERLITH_TEST_CLIP));
    if (!clip.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "no clip at %s\n", ZERLITH_TEST_CLIP);
        return 1;
    }
    ClipServer server(clip.readAll());
    const QString url = server.addPath(QStringLiteral("/bench/clip.mkv")).toString();
    QTemporaryDir dir;
    UserPreferencesService::instance().initializeWithFile(dir.filePath(QStringLiteral("prefs.ini")));

    // The clip server stands for Offcloud's file host, so the screen plays the link as stored and
    // its preparation makes no request.
    AppConfig config = AppConfig::current();
    server.standForOffcloudFiles(config);
    AppConfig::setCurrent(config);
    const Media media(Media::Fields{.title = QStringLiteral("Fixture Movie (2010)"),
        .debridServiceId = url,
        .status = QStringLiteral("ready"),
        .type = QStringLiteral("movie")});

    QQmlEngine engine;
    QmlSetup::prepareEngine(engine);
    QQuickView screenWindow(&engine, nullptr);
    screenWindow.resize(960, 600);
    screenWindow.show();
    QQmlComponent screen(
        &engine, QUrl(QStringLiteral("qrc:/qt/qml/Zerlith/screens/video_player/VideoPlayerScreen.qml")));

    // mpv runs in another process; the clip server must keep answering meanwhile.
    Bench::Samples ours;
    Bench::Samples oursScreen;
    Bench::Samples baseline;
    Bench::Samples baselineStart;
    for (int i = 0; i < runs; ++i) {
        const auto our = measureOurs(engine, url);
        const auto onScreen = measureScreen(screenWindow, screen, media);
        if (!our || !onScreen) {
            std::fprintf(stderr, "run %d: our player did not show a frame\n", i + 1);
            return 1;
        }
        ours.add(*our);
        oursScreen.add(*onScreen);

        std::optional<MpvTimes> theirs;
        QThread *thread = QThread::create([&] { theirs = measureMpv(url); });
        thread->start();
        waitFor([&] { return thread->isFinished(); }, 40000);
        thread->wait();
        delete thread;
        if (!theirs) {
            std::fprintf(stderr, "run %d: mpv did not show a frame\n", i + 1);
            return 1;
        }
        baseline.add(theirs->fromOpening);
        baselineStart.add(theirs->fromStart);
        std::printf("run %d: ours %.1f ms (screen %.1f ms), mpv %.1f ms (process %.1f ms)\n", i + 1, *our, *onScreen,
            theirs->fromOpening, theirs->fromStart);
    }
    Bench::ratioResult(QStringLiteral("first frame of a local stream"), ours, baseline, 1.2);
    Bench::ratioResult(QStringLiteral("player screen opened to its first picture"), oursScreen, baselineStart, std::nullopt);
    return 0;
}
