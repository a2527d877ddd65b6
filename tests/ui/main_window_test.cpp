#include "test_support.h"
#include "window_testing.h"

#include "app/app_config.h"
#include "app/timings.h"
#include "shell/app_startup.h"
#include "shell/qml_setup.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <atomic>

using namespace std::chrono_literals;

Q_IMPORT_QML_PLUGIN(ZerlithPlugin)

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
