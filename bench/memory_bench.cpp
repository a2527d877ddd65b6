// Resident memory at the home screen with a library of 2,000 records written as the program
// writes them, once the artwork pass has ended and the page has settled (a TMDb stand-in in this
// process answers the look-ups and serves the pictures, so that the shown posters, backgrounds
// and logos are decoded), started as main starts the program and signed in through the login
// page after the intro, as every start is, against the bare Qt Quick window (bare_window), each in
// a process of its own, taken turn about, with Mesa's shader cache warm. Run under an X display,
// for example:
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/memory_bench [runs]
// The goal: at most 80 MB more than the bare window.

#include "bench_common.h"
#include "bench_setup.h"
#include "library_seed.h"
#include "window_testing.h"

#include "app/app_scope.h"
#include "providers/media_provider.h"
#include "utils/idle_heap_release.h"

#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <atomic>
#include <chrono>

Q_IMPORT_QML_PLUGIN(ZerlithPlugin)

namespace {

constexpr int librarySize = 2000;

// The program, started as main starts it and signed in through the login page after the intro,
// at its home screen with the whole library read and the shown cards' artwork decoded: prints
// its resident memory (MB) once the window has stopped drawing.
int runProgram(int argc, char *argv[])
{
    Bench::Program program(argc, argv);
    QQmlApplicationEngine engine;
    const auto login = Bench::startAtLogin(engine);
    if (!login)
        return 1;
    QQuickWindow *window = login->window;
    QMetaObject::invokeMethod(login->signInButton, "clicked");
    if (!Bench::waitFor(
            [&] { return window->findChild<QQuickItem *>(QStringLiteral("homeScreen")) != nullptr; }, 60000)) {
        std::fprintf(stderr, "no home screen\n");
        return 1;
    }
    auto *library
        = AppScope::of(window->findChild<QQuickItem *>(QStringLiteral("homeScreen")))->container().read(mediaProvider);
    if (!Bench::waitFor(
            [&] {
                return library->state().hasValue()
                    && library->state().value().size() == LibrarySeed::programLibrary(librarySize).titles;
            },
            120000)) {
        std::fprintf(stderr, "the library did not load\n");
        return 1;
    }
    // With the artwork the pass found for every title, at the pace TMDb allows.
    if (!Bench::waitFor([&] { return !library->artworkPending(); }, 1800000)) {
        std::fprintf(stderr, "the artwork pass did not end\n");
        return 1;
    }
    // The shown cards' artwork decoded (the grid makes its rows just after the list is published).
    const auto artworkShown = [window] {
        const auto images = WindowTesting::findItems(window->contentItem(), QStringLiteral("mediaCardImage"));
        return !images.isEmpty() && std::all_of(images.begin(), images.end(), [](QQuickItem *image) {
            return image->property("status").toInt() == 1; // Image.Ready
        });
    };
    if (!Bench::waitFor(artworkShown, 60000)) {
        for (auto *image : WindowTesting::findItems(window->contentItem(), QStringLiteral("mediaCardImage")))
            std::fprintf(stderr, "card artwork %s: status %d\n", qPrintable(image->property("source").toString()),
                image->property("status").toInt());
        std::fprintf(stderr, "the cards' artwork did not load\n");
        return 1;
    }
    // Then the page settled: nothing drawn for a second longer than the program waits before it
    // hands freed memory back. Frames are swapped on the render thread.
    using Clock = std::chrono::steady_clock;
    const auto settled = std::chrono::milliseconds(IdleHeapRelease::idleDelay) + std::chrono::seconds(1);
    std::atomic<Clock::rep> lastFrame = Clock::now().time_since_epoch().count();
    const auto frames = QObject::connect(
        window, &QQuickWindow::frameSwapped, &program.app(),
        [&lastFrame] { lastFrame = Clock::now().time_since_epoch().count(); }, Qt::DirectConnection);
    const auto quiet = [&] { return Clock::now() - Clock::time_point(Clock::duration(lastFrame.load())) >= settled; };
    const bool settledDown = Bench::waitFor(quiet, 60000);
    QObject::disconnect(frames);
    if (!settledDown) {
        std::fprintf(stderr, "the home screen kept drawing\n");
        return 1;
    }
    std::printf("%.1f\n", Bench::residentMb());
    return 0;
}

std::optional<double> measure(
    const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    // The TMDb stand-in answers from this process's event loop while the program runs.
    const bool finished = Bench::waitFor([&] { return process.state() == QProcess::NotRunning; }, 2400000);
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    bool ok = false;
    const double mb
        = QString::fromUtf8(process.readAllStandardOutput()).trimmed().split(QLatin1Char('\n')).last().toDouble(&ok);
    return ok ? std::optional<double>(mb) : std::nullopt;
}

QString mb(const Bench::Samples &samples)
{
    return Bench::spread(samples, QStringLiteral("MB"), 1);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], "program") == 0)
        return runProgram(argc, argv);

    QCoreApplication app(argc, argv);
    const int runs = Bench::runs(argc, argv, 3);
    Bench::StandIns standIns;
    if (!standIns.start())
        return 1;
    const auto user = standIns.backend.createUser(QStringLiteral("bench"));
    if (!LibrarySeed::seedAsTheProgramWrites(standIns.backend, user.id, librarySize, standIns.tmdb.baseUrl()))
        return 1;
    const QProcessEnvironment environment = standIns.baselineEnvironment();
    const QProcessEnvironment programEnvironment = standIns.programEnvironment(user);

    // One run of each first, not counted, so that every counted run finds the shaders in Mesa's
    // cache (the runs share a home folder), as a user's every start after the first does.
    if (!measure(QCoreApplication::applicationFilePath(), {QStringLiteral("program")}, programEnvironment)
        || !measure(QStringLiteral(ZERLITH_BARE_WINDOW), {QStringLiteral("rss")}, environment)) {
        std::fprintf(stderr, "the first runs gave no figure\n");
        return 1;
    }
    Bench::Samples ours;
    Bench::Samples baseline;
    for (int i = 0; i < runs; ++i) {
        const auto our
            = measure(QCoreApplication::applicationFilePath(), {QStringLiteral("program")}, programEnvironment);
        const auto bare = measure(QStringLiteral(ZERLITH_BARE_WINDOW), {QStringLiteral("rss")}, environment);
        if (!our || !bare) {
            std::fprintf(stderr, "run %d: %s gave no figure\n", i + 1, our ? "the bare window" : "the program");
            return 1;
        }
        ours.add(*our);
        baseline.add(*bare);
    }
    const double more = ours.median() - baseline.median();
    Bench::result(QStringLiteral("memory at home, %1 records (%2 titles)")
                      .arg(librarySize)
                      .arg(LibrarySeed::programLibrary(librarySize).titles),
        mb(ours), mb(baseline),
        QStringLiteral("+%1 MB").arg(more, 0, 'f', 1), QStringLiteral("<= +80 MB"), more <= 80 ? "met" : "missed");
    return 0;
}
