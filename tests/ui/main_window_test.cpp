#include "test_support.h"

#include "app/app_config.h"
#include "shell/qml_setup.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(ZerlithPlugin)

// Opens the program's root window on a real X display and keeps a screenshot of it.
class MainWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensTheWindowTitledZerlith()
    {
        AppConfig config = AppConfig::defaults();
        config.tmdbImageBase = QUrl(QStringLiteral("http://127.0.0.1:9")); // nothing leaves the machine
        AppConfig::setCurrent(config);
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
