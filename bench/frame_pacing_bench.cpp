// The window's event loop while its frames are slow to draw, in the real program window: the
// program started as main starts it, at its login page, each frame taking 300 ms to draw on the
// render thread (a large window's frame with a software renderer on a busy machine can), a square
// over the page changed every 20 ms, for 3 s: the longest the window's event loop went without
// turning, seen by a timer of a millisecond. The baseline is a bare Qt Quick window of the same
// size drawing the same square under the same frames, in the same process, taken turn about: Qt's
// own render loop, without the program's frame pacing.
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/frame_pacing_bench [runs]
// Goal: no hold of the program window's loop longer than a frame at 60 Hz (16.7 ms); the bare
// window's loop is held at each sync until the frame being drawn is swapped.

#include "bench_common.h"
#include "window_testing.h"

#include "app/app_config.h"
#include "shell/app_startup.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGSimpleRectNode>
#include <QSettings>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

Q_IMPORT_QML_PLUGIN(ZerlithPlugin)

namespace {

constexpr auto frameTime = std::chrono::milliseconds(300);
constexpr int changeEveryMs = 20;
constexpr int measureMs = 3000;

// A square that changes colour with each change, so that every change asks for a frame.
class ChangingSquare : public QQuickItem
{
public:
    explicit ChangingSquare(QQuickItem *parent)
        : QQuickItem(parent)
    {
        setFlag(ItemHasContents);
        setSize({40, 40});
        setZ(1000);
    }
    void change()
    {
        ++m_value;
        update();
    }

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override
    {
        auto *node = old ? static_cast<QSGSimpleRectNode *>(old) : new QSGSimpleRectNode(boundingRect(), Qt::red);
        node->setColor(QColor::fromHsv(m_value % 360, 200, 200));
        return node;
    }

private:
    int m_value = 0;
};

// The longest the loop of `window` went without turning while its frames took frameTime each
// and the square changed every changeEveryMs, in ms; none when no frame was swapped.
std::optional<double> longestHold(QQuickWindow *window)
{
    // Read on the render thread, which may draw a frame after this returns: kept until the
    // window goes, with it.
    auto slow = std::make_shared<std::atomic<bool>>(true);
    auto swapped = std::make_shared<std::atomic<int>>(0);
    QObject connections;
    QObject::connect(
        window, &QQuickWindow::beforeRendering, &connections,
        [slow] {
            if (*slow)
                std::this_thread::sleep_for(frameTime);
        },
        Qt::DirectConnection);
    QObject::connect(
        window, &QQuickWindow::frameSwapped, &connections, [swapped] { ++*swapped; }, Qt::DirectConnection);
    auto *square = new ChangingSquare(window->contentItem());

    QElapsedTimer sinceTick;
    double longest = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, Bench::elapsedMs(sinceTick));
        sinceTick.restart();
    });
    QTimer change;
    change.setTimerType(Qt::PreciseTimer);
    QObject::connect(&change, &QTimer::timeout, square, &ChangingSquare::change);
    const int swappedBefore = *swapped;
    sinceTick.start();
    tick.start(1);
    change.start(changeEveryMs);
    QElapsedTimer measuring;
    measuring.start();
    Bench::waitFor([&] { return measuring.elapsed() >= measureMs; }, measureMs * 2);
    change.stop();
    tick.stop();
    *slow = false;
    const bool drew = *swapped > swappedBefore;
    // The frames end before the window goes.
    Bench::waitFor([&] { return false; }, int(frameTime.count()) * 2);
    delete square;
    if (!drew)
        return std::nullopt;
    return longest;
}

// The program's window at its login page.
std::optional<double> programRun()
{
    std::unique_ptr<QQmlApplicationEngine> engine;
    auto *window = WindowTesting::startAsMainDoes(engine);
    if (!window)
        return std::nullopt;
    const auto loginShown
        = [window] { return WindowTesting::findItem(window->contentItem(), QStringLiteral("loginScreen")) != nullptr; };
    if (!Bench::waitFor(loginShown, 30000)) {
        std::fprintf(stderr, "no login page\n");
        return std::nullopt;
    }
    // Past the page's opening.
    Bench::waitFor([] { return false; }, 1000);
    return longestHold(window);
}

// A bare window of the program's size.
std::optional<double> bareRun()
{
    QQmlApplicationEngine engine;
    engine.loadData(QByteArrayLiteral("import QtQuick\nWindow { width: 1280; height: 800; visible: true; "
                                      "color: \"#101014\" }"));
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window)
        return std::nullopt;
    if (!Bench::waitFor([window] { return window->isExposed(); }, 10000))
        return std::nullopt;
    Bench::waitFor([] { return false; }, 1000);
    return longestHold(window);
}

} // namespace

int main(int argc, char *argv[])
{
    AppStartup::prepareProcess();
    QGuiApplication app(argc, argv);
    const int runs = Bench::runs(argc, argv, 3);
    // Preferences of its own, never the user's.
    QTemporaryDir preferences;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, preferences.path());
    AppConfig config = AppConfig::defaults();
    // Nothing leaves the machine: the login page's background asks TMDb for nothing it can get.
    config.tmdbApiBase = QUrl(QStringLiteral("http://127.0.0.1:9"));
    config.tmdbImageBase = QUrl(QStringLiteral("http://127.0.0.1:9"));
    AppConfig::setCurrent(config);

    Bench::Samples ours;
    Bench::Samples bare;
    for (int run = 0; run < runs; ++run) {
        if (const auto hold = programRun())
            ours.add(*hold);
        if (const auto hold = bareRun())
            bare.add(*hold);
    }
    if (ours.values.isEmpty() || bare.values.isEmpty()) {
        std::fprintf(stderr, "no frame was drawn\n");
        return 1;
    }
    Bench::result(QStringLiteral("longest hold of the window's loop, frames of 300 ms, a change every 20 ms"),
        Bench::ms(ours), Bench::ms(bare), QStringLiteral("%1").arg(ours.median() / bare.median(), 0, 'f', 2),
        QStringLiteral("<= 16.7 ms"), ours.max() <= 16.7 ? "met" : "missed");
    return 0;
}
