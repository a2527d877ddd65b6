// Time from opening a stream to its first rendered video frame, against the mpv command-line
// player on the same local URL. Run under an X display, for example:
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/player_start_bench [runs]
// It prints the minimum and median of each side and the ratio of the medians; the goal is at
// most 1.2.

#include "bench_common.h"
#include "clip_server.h"

#include "app/app_config.h"
#include "qml_setup.h"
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

// The mpv player: from the moment it starts opening the URL to its first shown frame, by its
// own clock (--msg-time), with the same safe options, audio fallback and hardware decoding as
// ours. Its window is made before it opens the URL, as ours has its video output by then.
std::optional<double> measureMpv(const QString &url)
{
    QProcess mpv;
    mpv.setProcessChannelMode(QProcess::MergedChannels);
    mpv.start(QStringLiteral("mpv"),
        {QStringLiteral("--no-config"), QStringLiteral("--ytdl=no"), QStringLiteral("--load-scripts=no"),
            QStringLiteral("--hwdec=auto-safe"), QStringLiteral("--audio-fallback-to-null=yes"),
            QStringLiteral("--vo=gpu"), QStringLiteral("--gpu-sw=yes"), QStringLiteral("--force-window=immediate"),
            QStringLiteral("--frames=3"), QStringLiteral("--msg-time"), QStringLiteral("--msg-level=all=v"),
            QStringLiteral("--user-agent=Zerlith/1.0"), url});
    if (!mpv.waitForFinished(30000))
        return std::nullopt;
    const QString log = QString::fromUtf8(mpv.readAll());
    static const QRegularExpression opening(
        QStringLiteral("^\\[\\s*([0-9.]+)\\]\\s*\\[ffmpeg\\] Opening "), QRegularExpression::MultilineOption);
    static const QRegularExpression shown(
        QStringLiteral("^\\[\\s*([0-9.]+)\\]\\s*\\[cplayer\\] first video frame"), QRegularExpression::MultilineOption);
    const auto start = opening.match(log);
    const auto first = shown.match(log);
    if (!start.hasMatch() || !first.hasMatch()) {
        std::fprintf(stderr, "mpv gave no timings:\n%s\n", qPrintable(log.right(2000)));
        return std::nullopt;
    }
    return (first.captured(1).toDouble() - start.captured(1).toDouble()) * 1000;
}

} // namespace

int main(int argc, char *argv[])
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    const int runs = Bench::runs(argc, argv, 7);

    QFile clip(QStringLiteral(ZERLITH_TEST_CLIP));
    if (!clip.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "no clip at %s\n", ZERLITH_TEST_CLIP);
        return 1;
    }
    ClipServer server(clip.readAll());
    const QString url = server.addPath(QStringLiteral("/bench/clip.mkv")).toString();
    QTemporaryDir dir;
    UserPreferencesService::instance().initializeWithFile(dir.filePath(QStringLiteral("prefs.ini")));

    QQmlEngine engine;
    QmlSetup::prepareEngine(engine);

    // mpv runs in another process; the clip server must keep answering meanwhile.
    Bench::Samples ours;
    Bench::Samples baseline;
    for (int i = 0; i < runs; ++i) {
        const auto our = measureOurs(engine, url);
        if (!our) {
            std::fprintf(stderr, "run %d: our player did not show a frame\n", i + 1);
            return 1;
        }
        ours.add(*our);

        std::optional<double> theirs;
        QThread *thread = QThread::create([&] { theirs = measureMpv(url); });
        thread->start();
        waitFor([&] { return thread->isFinished(); }, 40000);
        thread->wait();
        delete thread;
        if (!theirs) {
            std::fprintf(stderr, "run %d: mpv did not show a frame\n", i + 1);
            return 1;
        }
        baseline.add(*theirs);
        std::printf("run %d: ours %.1f ms, mpv %.1f ms\n", i + 1, *our, *theirs);
    }
    Bench::ratioResult(QStringLiteral("first frame of a local stream"), ours, baseline, 1.2);
    return 0;
}
