// Process start to the first frame of the intro that shows its logo, against a bare Qt Quick
// window of the same size and graphics API (bare_window) to its first frame, taken turn about.
// Frames are seen by polling the screen's pixels where the window shows, so only what reached the
// display counts: the window's first frame (its white page) and then the first frame in which the
// logo can be made out: a good part of its square (a round badge fills most of it) clearly off
// white, as the logo shows from the first frame at its faint starting opacity, before the fade
// that follows the intro sound's start. Run under an X display without a window manager (windows
// open at the top left), for example:
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/startup_bench [runs]
// The goal: the logo shown within 1.3 times the bare window's first frame. For reference, a third
// side: the bare window drawing what the intro's first frame draws (`bare_window intro`), to its
// logo shown: what drawing the intro costs whoever draws it.

#include "bench_common.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>

namespace {

// Inside the program's 1280x800 window, away from the intro's centred logo.
const QPoint probes[] = {QPoint(40, 40), QPoint(1200, 760), QPoint(1200, 40)};

// Inside the intro's logo (120 by 120, centred above the version line), a few pixels in from its
// edges.
const QRect logoSquare(590, 333, 100, 100);

bool painted(QScreen *screen)
{
    for (const QPoint &probe : probes) {
        const QImage pixel = screen->grabWindow(0, probe.x(), probe.y(), 1, 1).toImage();
        if (pixel.isNull() || pixel.pixel(0, 0) != qRgb(255, 255, 255))
            return false;
    }
    return true;
}

// A pixel that differs from white by this much in one channel or more is taken as drawn.
constexpr int offWhite = 12;

bool logoShown(QScreen *screen)
{
    const QImage square = screen->grabWindow(0, logoSquare.x(), logoSquare.y(), logoSquare.width(),
                                    logoSquare.height())
                              .toImage()
                              .convertToFormat(QImage::Format_RGB32);
    int drawn = 0;
    for (int y = 0; y < square.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(square.constScanLine(y));
        for (int x = 0; x < square.width(); ++x) {
            if (std::min({qRed(line[x]), qGreen(line[x]), qBlue(line[x])}) <= 255 - offWhite)
                ++drawn;
        }
    }
    // The badge covers about three quarters of the square, less its white play mark.
    return drawn >= square.width() * square.height() / 3;
}

struct Start {
    double firstFrame = 0;
    double logo = 0;
};

// The window's first frame, and with `untilLogo` the first frame showing the logo.
std::optional<Start> timeToFirstFrame(QScreen *screen, const QString &program, const QProcessEnvironment &environment,
    bool untilLogo, const QStringList &arguments = {})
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
    process.start(program, arguments);
    std::optional<Start> start;
    while (timer.elapsed() < 30000 && process.state() != QProcess::NotRunning) {
        if (!start && painted(screen)) {
            start = Start{Bench::elapsedMs(timer), 0};
            if (!untilLogo)
                break;
        }
        if (start && logoShown(screen)) {
            start->logo = Bench::elapsedMs(timer);
            break;
        }
        QThread::usleep(500);
    }
    if (untilLogo && start && start->logo == 0) {
        std::fprintf(stderr, "the logo did not show\n");
        start.reset();
    }
    process.kill();
    process.waitForFinished(10000);
    // Let the display clear the closed window.
    QThread::msleep(300);
    return start;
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
    timeToFirstFrame(screen, QStringLiteral(ZERLITH_PROGRAM), environment, true);
    timeToFirstFrame(screen, QStringLiteral(ZERLITH_BARE_WINDOW), environment, false);

    const QStringList introParts{QStringLiteral("intro")};
    timeToFirstFrame(screen, QStringLiteral(ZERLITH_BARE_WINDOW), environment, true, introParts);

    Bench::Samples firstFrame;
    Bench::Samples logo;
    Bench::Samples baseline;
    Bench::Samples bareLogo;
    for (int i = 0; i < runs; ++i) {
        const auto our = timeToFirstFrame(screen, QStringLiteral(ZERLITH_PROGRAM), environment, true);
        const auto bare = timeToFirstFrame(screen, QStringLiteral(ZERLITH_BARE_WINDOW), environment, false);
        const auto bareIntro = timeToFirstFrame(screen, QStringLiteral(ZERLITH_BARE_WINDOW), environment, true, introParts);
        if (!our || !bare || !bareIntro) {
            std::fprintf(stderr, "run %d: %s showed no frame\n", i + 1, !our ? "the program" : "a bare window");
            return 1;
        }
        firstFrame.add(our->firstFrame);
        logo.add(our->logo);
        baseline.add(bare->firstFrame);
        bareLogo.add(bareIntro->logo);
    }
    Bench::ratioResult(QStringLiteral("start-up to the intro's logo shown"), logo, baseline, 1.3);
    Bench::ratioResult(QStringLiteral("start-up to the window's first frame (white)"), firstFrame, baseline, {});
    Bench::ratioResult(QStringLiteral("a bare window drawing the intro's logo and version, to the logo shown"), bareLogo,
        baseline, {});
    return 0;
}
