// Process start to the first painted frame of the intro, against a bare Qt Quick window of the
// same size and graphics API (bare_window), taken turn about. The frame is seen by polling the
// screen's pixels where the window shows, so it counts only what reached the display. Run under an
// X display without a window manager (windows open at the top left), for example:
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/startup_bench [runs]
// The goal: at most 1.3 times the bare window.

#include "bench_common.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>

namespace {

// Inside the program's 1280x800 window, away from the intro's centred logo.
const QPoint probes[] = {QPoint(40, 40), QPoint(1200, 760), QPoint(1200, 40)};

bool painted(QScreen *screen)
{
    for (const QPoint &probe : probes) {
        const QImage pixel = screen->grabWindow(0, probe.x(), probe.y(), 1, 1).toImage();
        if (pixel.isNull() || pixel.pixel(0, 0) != qRgb(255, 255, 255))
            return false;
    }
    return true;
}

std::optional<double> timeToFirstFrame(QScreen *screen, const QString &program, const QProcessEnvironment &environment)
{
    if (painted(screen)) {
        std::fprintf(stderr, "the screen is white before the start\n");
        return std::nullopt;
    }
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(program, {});
    std::optional<double> elapsed;
    while (timer.elapsed() < 30000 && process.state() != QProcess::NotRunning) {
        if (painted(screen)) {
            elapsed = Bench::elapsedMs(timer);
            break;
        }
        QThread::usleep(500);
    }
    process.kill();
    process.waitForFinished(10000);
    // Let the display clear the closed window.
    QThread::msleep(300);
    return elapsed;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const int runs = Bench::runs(argc, argv, 11);
    QScreen *screen = QGuiApplication::primaryScreen();

    // A new user: no preferences, no remembered sign-in.
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));

    // One start of each first, so that both find their files in the page cache.
    timeToFirstFrame(screen, QStringLiteral(ZERLITH_PROGRAM), environment);
    timeToFirstFrame(screen, QStringLiteral(ZERLITH_BARE_WINDOW), environment);

    Bench::Samples ours;
    Bench::Samples baseline;
    for (int i = 0; i < runs; ++i) {
        const auto our = timeToFirstFrame(screen, QStringLiteral(ZERLITH_PROGRAM), environment);
        const auto bare = timeToFirstFrame(screen, QStringLiteral(ZERLITH_BARE_WINDOW), environment);
        if (!our || !bare) {
            std::fprintf(stderr, "run %d: %s showed no frame\n", i + 1, our ? "the bare window" : "the program");
            return 1;
        }
        ours.add(*our);
        baseline.add(*bare);
    }
    Bench::ratioResult(QStringLiteral("start-up to the first intro frame"), ours, baseline, 1.3);
    return 0;
}
