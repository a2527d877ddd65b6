#include "app/timings.h"
#include "shell/qml_setup.h"
#include "test_support.h"
#include "window_testing.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(ZerlithPlugin)

using namespace std::chrono_literals;

namespace {

bool isWhite(const QColor &color)
{
    return color.red() > 245 && color.green() > 245 && color.blue() > 245;
}

QRect rectInWindow(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toAlignedRect();
}

} // namespace

// Shows the intro screen in a real window until its fade has ended, and keeps a screenshot.
class IntroScreenWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsTheLogoOnWhite()
    {
        Timings timings;
        timings.introFade = 300ms;
        timings.introSoundStartLimit = 200ms;
        Timings::setCurrent(timings);

        QQuickView view;
        QmlSetup::prepareEngine(*view.engine());
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(800, 600);
        view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Zerlith/screens/IntroScreen.qml")));
        QVERIFY2(view.status() == QQuickView::Ready, qPrintable(view.errors().value(0).toString()));
        QSignalSpy completed(view.rootObject(), SIGNAL(completed()));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(view.graphicsApi(), QSGRendererInterface::OpenGL);

        QTRY_COMPARE_WITH_TIMEOUT(completed.size(), 1, 5000);
        auto *logo = view.rootObject()->findChild<QQuickItem *>(QStringLiteral("introLogo"));
        auto *version = view.rootObject()->findChild<QQuickItem *>(QStringLiteral("introVersion"));
        QVERIFY(logo && version);
        QTRY_COMPARE(logo->property("status").toInt(), 1); // Image.Ready
        QVERIFY(WindowTesting::settle(&view, 20000)); // a frame drawn after the last change

        const QImage shot = view.grabWindow();
        QVERIFY(!shot.isNull());
        QVERIFY(shot.save(TestSupport::outputDir() + QStringLiteral("/intro.png")));

        for (const QPoint corner : {QPoint(2, 2), QPoint(shot.width() - 3, shot.height() - 3)})
            QVERIFY2(isWhite(shot.pixelColor(corner)), qPrintable(shot.pixelColor(corner).name()));

        const QRect logoRect = rectInWindow(logo);
        QVERIFY(logoRect.contains(shot.rect().center()));
        int coloured = 0;
        for (int y = logoRect.top(); y <= logoRect.bottom(); ++y)
            for (int x = logoRect.left(); x <= logoRect.right(); ++x)
                coloured += isWhite(shot.pixelColor(x, y)) ? 0 : 1;
        // A round badge fills about 3/4 of its square, less the white play mark.
        QVERIFY2(coloured > logoRect.width() * logoRect.height() / 2, qPrintable(QString::number(coloured)));
        // Inside the badge, away from the play mark: the blue-purple gradient.
        const QColor badge
            = shot.pixelColor(logoRect.left() + logoRect.width() * 3 / 10, logoRect.top() + logoRect.height() * 3 / 10);
        QVERIFY2(badge.blue() > badge.red() + 60 && badge.blue() > badge.green() + 60, qPrintable(badge.name()));

        // The version sits below the logo, in grey.
        const QRect versionRect = rectInWindow(version);
        QVERIFY(versionRect.top() >= logoRect.bottom() + 16);
        bool text = false;
        for (int y = versionRect.top(); y <= versionRect.bottom() && !text; ++y)
            for (int x = versionRect.left(); x <= versionRect.right() && !text; ++x)
                text = shot.pixelColor(x, y).lightness() < 180;
        QVERIFY(text);
    }
};

int main(int argc, char *argv[])
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    TestSupport::Guarded<IntroScreenWindowTest> test;
    return QTest::qExec(&test, argc, argv);
}

#include "intro_screen_window_test.moc"
