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

#include <atomic>
#include <thread>

using namespace std::chrono_literals;

Q_IMPORT_QML_PLUGIN(ZerlithPlugin)

namespace {

// A square whose value reaches the scene graph with each sync: the value last synced tells which
// change the frames have taken.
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
        update();
    }
    std::atomic<int> synced{-1};

protected:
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
    // however long the drawing takes: a change made meanwhile waits for that frame's swap instead
    // of holding the loop until the render thread can take it, and is drawn then.
    void keepsItsEventLoopTurningWhileAFrameIsDrawn()
    {
        constexpr auto frameTime = 300ms;
        // Read on the render thread: made before the engine, so that they outlive the window,
        // whose render thread may still draw a frame as a failed check returns.
        std::atomic<bool> slow{true};
        std::atomic<int> swapped{0};
        auto engine = std::make_unique<QQmlApplicationEngine>();
        QVERIFY(AppStartup::start(*engine));
        auto *window = qobject_cast<QQuickWindow *>(engine->rootObjects().value(0));
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto *probe = new SyncProbe(window->contentItem());

        // Every frame drawn takes frameTime on the render thread, after its sync.
        connect(
            window, &QQuickWindow::beforeRendering, this,
            [&] {
                if (slow)
                    std::this_thread::sleep_for(frameTime);
            },
            Qt::DirectConnection);
        connect(
            window, &QQuickWindow::frameSwapped, this, [&] { ++swapped; }, Qt::DirectConnection);

        // The longest the loop went without turning, seen by a timer of a millisecond, while the
        // probe changes every 20 ms.
        QElapsedTimer sinceTick;
        qint64 longest = 0;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        connect(&tick, &QTimer::timeout, this, [&] { longest = std::max(longest, sinceTick.restart()); });
        int value = 0;
        QTimer change;
        connect(&change, &QTimer::timeout, this, [&] { probe->setValue(++value); });
        const int swappedBefore = swapped;
        sinceTick.start();
        tick.start(1);
        change.start(20);
        QTRY_VERIFY_WITH_TIMEOUT(swapped >= swappedBefore + 6, 30000);
        change.stop();
        tick.stop();
        QVERIFY2(longest < 150, qPrintable(QStringLiteral("the loop was held %1 ms").arg(longest)));
        // The last change, made while a frame was drawn, is drawn by the frames that follow.
        QTRY_COMPARE_WITH_TIMEOUT(probe->synced.load(), value, 10000);
        slow = false;
        disconnect(window, nullptr, this, nullptr);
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
