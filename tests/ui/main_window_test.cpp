#include "test_support.h"
#include "window_testing.h"

#include "app/app_config.h"
#include "app/timings.h"
#include "shell/app_startup.h"
#include "shell/qml_setup.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <QSGSimpleRectNode>

#include <QScopeGuard>
#include <QSemaphore>
#include <QThread>

#include <atomic>
#include <functional>
#include <optional>

using namespace std::chrono_literals;

Q_IMPORT_QML_PLUGIN(ZerlithPlugin)

namespace {

// A square whose value reaches the scene graph with each sync: the value last synced tells which
// change the frames have taken. Each change also asks for a polish, which the window's thread makes
// as it begins the sync of the next frame (before it waits for the render thread): the polishes
// count the syncs begun.
class SyncProbe : public QQuickItem
{
public:
    explicit SyncProbe(QQuickItem *parent)
        : QQuickItem(parent)
    {
        setFlag(ItemHasContents);
        setSize({40, 40});
        setZ(1000);
    }
    void setValue(int value)
    {
        m_value = value;
        polish();
        update();
    }
    std::atomic<int> synced{-1};
    int polishes = 0;
    std::function<void()> onPolish;

protected:
    void updatePolish() override
    {
        ++polishes;
        if (onPolish)
            onPolish();
    }
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override
    {
        auto *node = old ? static_cast<QSGSimpleRectNode *>(old) : new QSGSimpleRectNode(boundingRect(), Qt::red);
        node->setColor(QColor::fromHsv(m_value % 360, 200, 200));
        synced = m_value;
        return node;
    }

private:
    int m_value = 0;
};

// One frame held on the render thread as its drawing begins, until the window's thread lets it
// go (or half a minute has passed, the hold giving up).
struct FrameHold {
    static constexpr int giveUpAfterMs = 30000;
    std::atomic<bool> armed{false};
    std::atomic<bool> onRenderThread{false};
    std::atomic<bool> holding{false};
    std::atomic<bool> gaveUp{false};
    std::atomic<bool> awaitingSwap{false};
    std::atomic<bool> swapped{false};
    QSemaphore release;
    // Run on the window's thread once the frame is held; `context` is where the render thread
    // queues it.
    std::function<void()> heldOnThisThread;
    QObject context;
};

// Calls `seen` for every update request that reaches the window, before the window's own
// filters (the frame pacer) take it.
class UpdateRequestWatch : public QObject
{
public:
    UpdateRequestWatch(QQuickWindow *window, std::function<void()> seen)
        : m_seen(std::move(seen))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::UpdateRequest)
            m_seen();
        return false;
    }

private:
    std::function<void()> m_seen;
};

} // namespace

// Opens the program's root window on a real X display and keeps a screenshot of it.
class MainWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        AppConfig config = AppConfig::defaults();
        // Nothing leaves the machine.
        config.tmdbApiBase = QUrl(QStringLiteral("http://127.0.0.1:9"));
        config.tmdbImageBase = QUrl(QStringLiteral("http://127.0.0.1:9"));
        AppConfig::setCurrent(config);
    }

    // Started as main starts it, the window's first frame is the intro's, drawn before Qt Quick
    // Controls and its style are loaded; the shell comes after it, under the intro, and takes over
    // once the intro has ended.
    void drawsTheIntroBeforeTheControlsLoad()
    {
        Timings timings;
        timings.introFade = 300ms;
        timings.introSoundStartLimit = 200ms;
        Timings::setCurrent(timings);
        // The controls' templates and the Material style register their types as they load.
        const auto controlsLoaded = [] {
            return qmlTypeId("QtQuick.Templates", 6, 0, "Control") >= 0
                || qmlTypeId("QtQuick.Controls.Material", 6, 0, "Material") >= 0;
        };
        QVERIFY(!controlsLoaded());

        // Seen as the first frame is swapped, on the render thread. Made before the engine, so
        // that it outlives the window, whose render thread may swap a frame as it goes.
        std::atomic<int> atFirstFrame{-1};
        auto engine = std::make_unique<QQmlApplicationEngine>();
        QVERIFY(AppStartup::start(*engine));
        auto *window = qobject_cast<QQuickWindow *>(engine->rootObjects().value(0));
        QVERIFY(window);
        connect(
            window, &QQuickWindow::frameSwapped, this,
            [&] {
                int unseen = -1;
                atFirstFrame.compare_exchange_strong(unseen, controlsLoaded() ? 1 : 0);
            },
            Qt::DirectConnection);
        QVERIFY(WindowTesting::findItem(window->contentItem(), QStringLiteral("introLogo")));
        QVERIFY(!WindowTesting::shell(window));
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_VERIFY(atFirstFrame.load() >= 0);
        QCOMPARE(atFirstFrame.load(), 0);

        QTRY_VERIFY_WITH_TIMEOUT(WindowTesting::shell(window), 10000);
        QVERIFY(controlsLoaded());
        // The intro hands over to the login page on the theme's dark background.
        QTRY_VERIFY_WITH_TIMEOUT(WindowTesting::findItem(window->contentItem(), QStringLiteral("loginScreen")), 10000);
        QVERIFY(!WindowTesting::findItem(window->contentItem(), QStringLiteral("introScreen")));
        QCOMPARE_NE(window->color(), QColor(Qt::white));
        disconnect(window, nullptr, this, nullptr);
    }

    // Started as main starts it, the window's event loop keeps turning while a frame is drawn,
    // however long the drawing takes: a change made meanwhile asks for an update that waits for
    // that frame's swap, instead of holding the loop at a sync until the render thread can take
    // it, and reaches the scene graph through the sync made once the frame is swapped. Shown by
    // holding one frame on the render thread until the window's thread, having handled the
    // change's update request, has run the events and timers posted after it: a loop held at a
    // sync would run none of them, and the frame would go on only when its hold gives up.
    void keepsItsEventLoopTurningWhileAFrameIsDrawn()
    {
        constexpr int postedEvents = 10;
        constexpr int timerEvents = 10;
        // Shared with the render thread: made before the engine, so that they outlive the window,
        // whose render thread may still draw a frame as a failed check returns.
        FrameHold hold;
        auto engine = std::make_unique<QQmlApplicationEngine>();
        QVERIFY(AppStartup::start(*engine));
        auto *window = qobject_cast<QQuickWindow *>(engine->rootObjects().value(0));
        QVERIFY(window);
        SyncProbe *probe = nullptr;
        // A hold left waiting by a failed check lets go before the engine and its render thread go.
        const auto letGo = qScopeGuard([&] {
            hold.armed = false;
            hold.heldOnThisThread = nullptr;
            hold.release.release();
            if (probe)
                probe->onPolish = nullptr;
            disconnect(window, nullptr, this, nullptr);
        });
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The intro has handed over: no page is being made while the frame is held.
        QTRY_VERIFY_WITH_TIMEOUT(WindowTesting::findItem(window->contentItem(), QStringLiteral("loginScreen")), 20000);
        QVERIFY2(WindowTesting::settleLayout(window), "the login page did not come to rest");
        probe = new SyncProbe(window->contentItem());

        QObject *onThisThread = &hold.context;
        connect(
            window, &QQuickWindow::beforeRendering, this,
            [&] {
                if (!hold.armed.exchange(false))
                    return;
                hold.onRenderThread = QThread::currentThread() != hold.context.thread();
                hold.holding = true;
                QMetaObject::invokeMethod(
                    &hold.context,
                    [&hold] {
                        if (hold.heldOnThisThread)
                            hold.heldOnThisThread();
                    },
                    Qt::QueuedConnection);
                if (!hold.release.tryAcquire(1, FrameHold::giveUpAfterMs))
                    hold.gaveUp = true;
                hold.holding = false;
                hold.awaitingSwap = true;
            },
            Qt::DirectConnection);
        connect(
            window, &QQuickWindow::frameSwapped, this,
            [&] {
                if (hold.awaitingSwap.exchange(false))
                    hold.swapped = true;
            },
            Qt::DirectConnection);

        // What the window's thread does while the frame is held.
        int ran = 0;
        int requestsWhileHeld = 0;
        int polishesAtHold = 0;
        bool holdBegan = false;
        bool released = false;
        struct Seen {
            int ran = -1;
            int polishes = -1;
            bool swapped = true;
        } beforeRelease;
        const auto releaseOnceAllRan = [&] {
            if (released || ran < postedEvents + timerEvents || !hold.holding)
                return;
            released = true;
            beforeRelease = {ran, probe->polishes - polishesAtHold, hold.swapped.load()};
            hold.release.release();
        };
        // Once the window has handled the change's update request: events and timers, which a
        // loop held at a sync would not run until the frame had been swapped.
        const auto postEventsAndTimers = [&] {
            for (int i = 0; i < postedEvents; ++i)
                QMetaObject::invokeMethod(
                    onThisThread,
                    [&] {
                        ++ran;
                        releaseOnceAllRan();
                    },
                    Qt::QueuedConnection);
            for (int i = 0; i < timerEvents; ++i)
                QTimer::singleShot(i % 3, Qt::PreciseTimer, onThisThread, [&] {
                    ++ran;
                    releaseOnceAllRan();
                });
        };
        hold.heldOnThisThread = [&] {
            holdBegan = true;
            polishesAtHold = probe->polishes;
            // A change made while the frame is drawn: it asks the window for an update.
            probe->setValue(2);
        };
        // Every update request that reaches the window while the frame is held, before the
        // pacer sees it.
        UpdateRequestWatch watch(window, [&] {
            if (!hold.holding || requestsWhileHeld++ > 0)
                return;
            QMetaObject::invokeMethod(onThisThread, postEventsAndTimers, Qt::QueuedConnection);
        });
        // The first polish after the hold began: whether the frame had been let go by then.
        std::optional<bool> releasedAtFirstPolish;
        probe->onPolish = [&] {
            if (holdBegan && !releasedAtFirstPolish)
                releasedAtFirstPolish = released;
        };

        // The next frame drawn is held.
        hold.armed = true;
        probe->setValue(1);
        QTRY_VERIFY_WITH_TIMEOUT(hold.swapped || hold.gaveUp, 2 * FrameHold::giveUpAfterMs);
        QVERIFY2(!hold.gaveUp,
            qPrintable(QStringLiteral("the window's thread was held at a sync while the frame was drawn: %1 update "
                                      "requests had come, %2 of %3 events and timers had run after the first")
                           .arg(requestsWhileHeld)
                           .arg(ran)
                           .arg(postedEvents + timerEvents)));
        QVERIFY2(hold.onRenderThread, "the frame was drawn on the window's own thread");
        // Every posted event and timer ran while the frame was held, after the update request had
        // been handled, and that update waited: no polish, and so no sync, was begun before the
        // frame's swap.
        QCOMPARE(beforeRelease.ran, postedEvents + timerEvents);
        QVERIFY(requestsWhileHeld >= 1);
        QCOMPARE(beforeRelease.polishes, 0);
        QVERIFY(!beforeRelease.swapped);
        // Once the frame is done, the update is made: the change reaches the scene graph through
        // a normal polish and sync. (Normally at the frame's swap; on a busy machine the pacer may
        // make it a little before, taking a frame drawn and long unswapped for a grab, and the
        // sync then waits for the swap: what holds at any load is that it came after the drawing.)
        QTRY_COMPARE_WITH_TIMEOUT(probe->synced.load(), 2, 20000);
        QVERIFY(releasedAtFirstPolish.has_value());
        QVERIFY2(*releasedAtFirstPolish, "the held update was made while the frame was still being drawn");
        QVERIFY(probe->polishes > polishesAtHold);
    }

    void opensTheWindowTitledZerlith()
    {
        QQmlApplicationEngine engine;
        QmlSetup::prepareEngine(engine);
        engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Zerlith/qml/Main.qml")));
        QCOMPARE(engine.rootObjects().size(), 1);
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->title(), QStringLiteral("Zerlith"));
        QCOMPARE(window->graphicsApi(), QSGRendererInterface::OpenGL);

        QImage shot;
        QTRY_VERIFY_WITH_TIMEOUT(!(shot = window->grabWindow()).isNull(), 5000);
        QVERIFY(shot.save(TestSupport::outputDir() + QStringLiteral("/main_window.png")));
    }
};

int main(int argc, char *argv[])
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    TestSupport::Guarded<MainWindowTest> test;
    return QTest::qExec(&test, argc, argv);
}

#include "main_window_test.moc"
