#include "test_support.h"
#include "tmdb_stand_in.h"
#include "window_testing.h"

#include "shell/app_startup.h"
#include "shell/qml_setup.h"
#include "widgets/common/artwork_image_provider.h"
#include "widgets/common/icon_image_provider.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <cmath>

Q_IMPORT_QML_PLUGIN(ZerlithPlugin)

// Artwork, RoundedArtwork, RoundedGlow, CardArtwork, the home page's backdrop and Icon as the cards
// and pages use them, with pictures from the TMDb stand-in, drawn in a real window.
class ArtworkTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TmdbStandIn> m_tmdb;
    QQmlEngine m_engine;

    // A window of `size` on black holding `qml` (an item named "artwork") at its top left.
    std::unique_ptr<QQuickWindow> show(const QByteArray &qml, QSize size)
    {
        QQmlComponent component(&m_engine);
        component.setData(
            "import QtQuick\nimport Zerlith\nWindow { color: \"black\"; width: " + QByteArray::number(size.width())
                + "; height: " + QByteArray::number(size.height()) + "; visible: true\n" + qml + "\n}",
            QUrl());
        std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(component.create()));
        if (!window)
            qWarning() << component.errorString();
        return window;
    }

    QString picture(const QString &file) const
    {
        return m_tmdb->imageBase().toString() + QStringLiteral("/t/p/w500/") + file;
    }

    // How far `point` lies outside a box of `size` with corners of `radius` (negative inside).
    static double roundedBoxDistance(QPointF point, QSizeF size, double radius)
    {
        const double qx = qAbs(point.x() - size.width() / 2) - (size.width() / 2 - radius);
        const double qy = qAbs(point.y() - size.height() / 2) - (size.height() / 2 - radius);
        return std::hypot(qMax(qx, 0.0), qMax(qy, 0.0)) + qMin(qMax(qx, qy), 0.0) - radius;
    }

    // The status of the picture named `name` in `window` (Image.Ready is 1), or -1 without one.
    static int statusOf(const QQuickWindow *window, const QString &name)
    {
        const auto *item = window->findChild<QQuickItem *>(name);
        return item ? item->property("status").toInt() : -1;
    }

    static bool alike(QColor a, QColor b, int within)
    {
        return qAbs(a.red() - b.red()) <= within && qAbs(a.green() - b.green()) <= within
            && qAbs(a.blue() - b.blue()) <= within;
    }

    // A card's artwork of `file` at 180,20 (moved `offset` px down), and at 20,20 (as far down) the
    // parts it stands for drawn one over the other: the glow, the picture cut to the rounded corners
    // and the shade over its lower half. Returned once both pictures are drawn and the window has
    // come to rest; null otherwise.
    std::unique_ptr<QQuickWindow> showCardAndParts(const QString &file, double offset)
    {
        const QByteArray address = picture(file).toUtf8();
        const QByteArray y = QByteArray::number(20 + offset);
        auto window = show("Item { x: 20; y: " + y
                + "; width: 120; height: 160\n"
                  "  RoundedGlow { anchors.fill: parent; glowRadius: 8; spread: 0.1; cornerRadius: 24; "
                  "color: Qt.rgba(1, 1, 1, 0.5) }\n"
                  "  RoundedArtwork { objectName: \"parts\"; anchors.fill: parent; radius: 16; source: \""
                + address
                + "\" }\n"
                  "  Rectangle { anchors.fill: parent; radius: 16; gradient: Gradient {\n"
                  "    GradientStop { position: 0.5; color: \"transparent\" }\n"
                  "    GradientStop { position: 1.0; color: Qt.rgba(0, 0, 0, 0.9) } } }\n"
                  "}\n"
                  "CardArtwork { objectName: \"card\"; x: 180; y: "
                + y
                + "; width: 120; height: 160; radius: 16; "
                  "shade: 0.9; glowRadius: 8; margin: 14; spread: 0.1; glowColor: Qt.rgba(1, 1, 1, 0.5); source: \""
                + address + "\" }",
            QSize(320, 200));
        if (!window || !QTest::qWaitForWindowExposed(window.get()))
            return nullptr;
        for (const auto *name : {"parts", "card"}) {
            const QString picture = QString::fromLatin1(name);
            if (!QTest::qWaitFor([&window, &picture] { return statusOf(window.get(), picture) == 1; }))
                return nullptr;
        }
        if (!WindowTesting::settle(window.get()))
            return nullptr;
        return window;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QmlSetup::prepareEngine(m_engine);
        m_tmdb = std::make_unique<TmdbStandIn>();
        QVERIFY(m_tmdb->isListening());
    }

    // Decoded at the box's size rounded up to the step, never at the picture's own size.
    void decodesAtTheShownSize_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<int>("step");
        QTest::addColumn<QSize>("decoded");

        QTest::newRow("card") << QByteArray("Artwork") << QSize(192, 295) << 64 << QSize(192, 320);
        QTest::newRow("backdrop") << QByteArray("Artwork") << QSize(1280, 800) << 256 << QSize(1280, 1024);
        QTest::newRow("rounded") << QByteArray("RoundedArtwork") << QSize(150, 230) << 64 << QSize(192, 256);
    }

    void decodesAtTheShownSize()
    {
        QFETCH(QByteArray, type);
        QFETCH(QSize, box);
        QFETCH(int, step);
        QFETCH(QSize, decoded);

        const bool roundedType = type == "RoundedArtwork";
        const QByteArray rounded
            = roundedType ? "; radius: 12; source: \"" : "; decodeStep: " + QByteArray::number(step) + "; address: \"";
        auto window = show(type + " { objectName: \"artwork\"; width: " + QByteArray::number(box.width()) + "; height: "
                + QByteArray::number(box.height()) + rounded + picture(QStringLiteral("shown.jpg")).toUtf8() + "\" }",
            QSize(1300, 1000));
        QVERIFY(window);
        auto *artwork = window->findChild<QQuickItem *>(QStringLiteral("artwork"));
        QVERIFY(artwork);
        QTRY_COMPARE(artwork->property("status").toInt(), 1); // Image.Ready
        QQuickItem *image = roundedType ? artwork->childItems().first() : artwork;
        QCOMPARE(image->property("sourceSize").toSize(), decoded);
    }

    // A picture is decoded at the least size that covers the box with its proportions kept, never
    // larger than the picture.
    void decodesCoveringTheBox_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QSize>("decoded");

        QTest::newRow("poster in a card") << QSize(500, 750) << QSize(192, 320) << QSize(213, 320);
        QTest::newRow("background behind the page") << QSize(1920, 1080) << QSize(1280, 832) << QSize(1479, 832);
        QTest::newRow("smaller than the box") << QSize(40, 60) << QSize(192, 320) << QSize(40, 60);
        QTest::newRow("no size asked") << QSize(500, 750) << QSize(0, 0) << QSize(500, 750);
        QTest::newRow("unknown picture size") << QSize() << QSize(192, 320) << QSize();
    }

    void decodesCoveringTheBox()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, box);
        QFETCH(QSize, decoded);
        QCOMPARE(ArtworkImageProvider::coveringSize(picture, box), decoded);
    }

    // A web picture drawn once keeps only its compressed bytes, and shows again wherever a texture
    // has to be made anew: after the window's scene graph was torn down and rebuilt (as when the
    // graphics device is lost), and in a second window. The address holds characters that must
    // survive the provider's address.
    void aPictureShowsAgainAfterTheSceneGraphIsRebuilt()
    {
        const QByteArray address = picture(QStringLiteral("re%20built.jpg")).toUtf8();
        const QByteArray qml = "Item { RoundedArtwork { objectName: \"rounded\"; x: 10; y: 10; width: 60; height: 90; "
                               "radius: 8; source: \""
            + address + "\" }\nArtwork { objectName: \"plain\"; x: 90; y: 10; width: 60; height: 90; address: \""
            + address + "\" } }";
        const auto middles = {QPoint(40, 55), QPoint(120, 55)};
        QColor shown;
        for (int round = 0; round < 2; ++round) {
            auto window = show(qml, QSize(160, 110));
            QVERIFY(window);
            window->setPersistentSceneGraph(false);
            window->setPersistentGraphics(false);
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
            for (const char *name : {"rounded", "plain"})
                QTRY_COMPARE(statusOf(window.get(), QLatin1String(name)), 1);
            QVERIFY2(WindowTesting::settle(window.get()), "the window did not come to rest");
            if (round == 0) {
                shown = window->grabWindow().pixelColor(40, 55);
                QVERIFY2(shown.lightness() > 60, qPrintable(shown.name()));
            }
            const auto sameAsShown = [&](const QImage &shot, const char *when) {
                for (const QPoint middle : middles) {
                    const QColor colour = shot.pixelColor(middle);
                    QVERIFY2(qAbs(colour.red() - shown.red()) < 12 && qAbs(colour.green() - shown.green()) < 12
                            && qAbs(colour.blue() - shown.blue()) < 12,
                        qPrintable(QStringLiteral("window %1, %2, %3,%4: %5, first drawn %6")
                                       .arg(round + 1)
                                       .arg(QLatin1String(when))
                                       .arg(middle.x())
                                       .arg(middle.y())
                                       .arg(colour.name(), shown.name())));
                }
            };
            sameAsShown(window->grabWindow(), "first drawn");

            window->hide();
            window->releaseResources();
            QTRY_VERIFY(!window->isExposed());
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
            QVERIFY2(WindowTesting::settle(window.get()), "the window did not come to rest");
            sameAsShown(window->grabWindow(), "after the rebuild");
        }
    }

    // A web picture that cannot be had ends in Image.Error, as a plain Image does.
    void aMissingPictureEndsInAnError()
    {
        auto window = show("Artwork { objectName: \"artwork\"; width: 60; height: 90; address: \""
                + (m_tmdb->imageBase().toString() + QStringLiteral("/nowhere/missing.jpg")).toUtf8() + "\" }",
            QSize(80, 100));
        QVERIFY(window);
        QTRY_COMPARE(statusOf(window.get(), QStringLiteral("artwork")), 3);
    }

    // Icons are painted in their colour where their shape lies, and nothing elsewhere; an unknown
    // name or set, or a name of another set, paints nothing. Points are shares of the icon's side.
    void iconsArePaintedInTheirColour_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<int>("alpha");

        QTest::newRow("filled heart, inside") << QStringLiteral("heart/ff0000") << QPointF(0.5, 0.5) << 255;
        QTest::newRow("heart outline, inside") << QStringLiteral("heartOutline/ff0000") << QPointF(0.5, 0.5) << 0;
        QTest::newRow("filled heart, outside") << QStringLiteral("heart/ff0000") << QPointF(0.05, 0.95) << 0;
        QTest::newRow("half-strength colour") << QStringLiteral("heart/80ff0000") << QPointF(0.5, 0.5) << 128;
        QTest::newRow("circle of the search glass") << QStringLiteral("search/ff0000") << QPointF(0.42, 0.18) << 255;
        QTest::newRow("unknown name") << QStringLiteral("nothing/ff0000") << QPointF(0.5, 0.5) << 0;
        QTest::newRow("a set's icon") << QStringLiteral("detail.play/ff0000") << QPointF(0.5, 0.5) << 255;
        QTest::newRow("pause, between its bars") << QStringLiteral("player.pause/ff0000") << QPointF(0.5, 0.5) << 0;
        QTest::newRow("pause, on a bar") << QStringLiteral("player.pause/ff0000") << QPointF(0.33, 0.5) << 255;
        QTest::newRow("a dot of more") << QStringLiteral("season.more/ff0000") << QPointF(0.5, 0.5) << 255;
        QTest::newRow("between the dots of more") << QStringLiteral("season.more/ff0000") << QPointF(0.5, 0.36) << 0;
        QTest::newRow("the shaft of upload") << QStringLiteral("add.upload/ff0000") << QPointF(0.5, 0.4) << 255;
        QTest::newRow("a name of another set") << QStringLiteral("detail.heart/ff0000") << QPointF(0.5, 0.5) << 0;
        QTest::newRow("unknown set") << QStringLiteral("nothing.play/ff0000") << QPointF(0.5, 0.5) << 0;
    }

    void iconsArePaintedInTheirColour()
    {
        QFETCH(QString, id);
        QFETCH(QPointF, point);
        QFETCH(int, alpha);

        IconImageProvider provider;
        QSize size;
        const QImage icon = provider.requestImage(id, &size, QSize(48, 48));
        QCOMPARE(size, QSize(48, 48));
        QCOMPARE(icon.size(), QSize(48, 48));
        const QColor colour = icon.pixelColor(int(point.x() * 48), int(point.y() * 48));
        QVERIFY2(qAbs(colour.alpha() - alpha) <= 8, qPrintable(QString::number(colour.alpha())));
        if (alpha > 0)
            QVERIFY2(colour.red() > 240 && colour.green() < 16, qPrintable(colour.name()));
    }

    // The Icon item shows its name in its colour at its size.
    void anIconShowsInAWindow()
    {
        auto window
            = show("Icon { x: 10; y: 10; width: 40; height: 40; name: \"play\"; color: \"#00ff00\" }", QSize(60, 60));
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QVERIFY2(WindowTesting::settle(window.get()), "the window did not come to rest");
        const QImage shot = window->grabWindow();
        QCOMPARE(shot.pixelColor(26, 30), QColor(0, 255, 0));
        QCOMPARE(shot.pixelColor(12, 12), QColor(0, 0, 0));
    }

    // The picture fills the box with its corners cut round: the corners show what is behind, the
    // middle and the edges' middles show the picture.
    void roundedArtworkCutsItsCorners()
    {
        auto window = show("RoundedArtwork { objectName: \"artwork\"; x: 10; y: 10; width: 120; height: 120; "
                           "radius: 24; source: \""
                + picture(QStringLiteral("corners.jpg")).toUtf8() + "\" }",
            QSize(140, 140));
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        auto *artwork = window->findChild<QQuickItem *>(QStringLiteral("artwork"));
        QTRY_COMPARE(artwork->property("status").toInt(), 1);
        QVERIFY2(WindowTesting::settle(window.get()), "the frame with the picture did not come");

        const QImage shot = window->grabWindow();
        const auto lightness = [&](int x, int y) { return shot.pixelColor(x, y).lightness(); };
        // The picture is one light colour (the stand-in's); black is the window's.
        QVERIFY2(lightness(70, 70) > 60, qPrintable(shot.pixelColor(70, 70).name()));
        for (const QPoint edge : {QPoint(70, 12), QPoint(12, 70), QPoint(127, 70), QPoint(70, 127)})
            QVERIFY2(
                lightness(edge.x(), edge.y()) > 60, qPrintable(QStringLiteral("%1,%2").arg(edge.x()).arg(edge.y())));
        for (const QPoint corner : {QPoint(12, 12), QPoint(127, 12), QPoint(12, 127), QPoint(127, 127)})
            QVERIFY2(lightness(corner.x(), corner.y()) < 10,
                qPrintable(
                    QStringLiteral("%1,%2: %3").arg(corner.x()).arg(corner.y()).arg(shot.pixelColor(corner).name())));
        // Outside the box nothing is drawn, also where the picture, cropped to fill it, overflows.
        for (const QPoint outside : {QPoint(5, 70), QPoint(70, 5), QPoint(70, 135)})
            QVERIFY2(lightness(outside.x(), outside.y()) < 10,
                qPrintable(QStringLiteral("%1,%2").arg(outside.x()).arg(outside.y())));
    }

    // The glow is the colour at full strength over the box (white at half strength on black: grey,
    // so the colour reaches the shader premultiplied), fades outside it and is gone past its
    // reach; the box's corners are rounded (cornerRadius less glowRadius: 16).
    void roundedGlowFadesFromItsBox_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("least");
        QTest::addColumn<int>("most");

        QTest::newRow("over the box") << QPoint(90, 90) << 120 << 136;
        QTest::newRow("half its reach past an edge") << QPoint(90, 30) << 15 << 60;
        QTest::newRow("half its reach past the other edge") << QPoint(150, 90) << 15 << 60;
        QTest::newRow("inside the square, outside the rounded corner") << QPoint(41, 41) << 40 << 110;
        QTest::newRow("past its reach") << QPoint(90, 15) << 0 << 2;
        QTest::newRow("past its reach off the corner") << QPoint(22, 22) << 0 << 2;
    }

    void roundedGlowFadesFromItsBox()
    {
        QFETCH(QPoint, point);
        QFETCH(int, least);
        QFETCH(int, most);

        auto window = show("RoundedGlow { x: 40; y: 40; width: 100; height: 100; glowRadius: 20; "
                           "cornerRadius: 36; color: Qt.rgba(1, 1, 1, 0.5) }",
            QSize(180, 180));
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QVERIFY2(WindowTesting::settle(window.get()), "the window did not come to rest");
        const int grey = window->grabWindow().pixelColor(point).red();
        QVERIFY2(grey >= least && grey <= most, qPrintable(QString::number(grey)));
    }

    // A card's artwork drawn in two passes (its core without blending for a JPEG, with it for
    // another picture, and the rest around it) shows what its three parts drew one over the other:
    // the glow around the box, the picture cut to the rounded corners, the shade over its lower half.
    void cardArtworkDrawsWhatItsPartsDrew_data()
    {
        QTest::addColumn<QPoint>("point"); // from the box's top left; the box is 120x160
        QTest::addColumn<QString>("file");

        for (const QString &file : {QStringLiteral("card.jpg"), QStringLiteral("card.png")}) {
            const auto row = [&file](const char *name, QPoint point) {
                QTest::addRow("%s, %s", name, qPrintable(file)) << point << file;
            };
            row("picture, upper half", QPoint(60, 40));
            row("picture, middle", QPoint(60, 80));
            row("shade, three quarters down", QPoint(60, 120));
            row("shade, at the foot", QPoint(60, 157));
            row("outside the rounded corner", QPoint(2, 2));
            row("below the rounded corner, at the side", QPoint(0, 16));
            row("the left side", QPoint(0, 80));
            row("the right side", QPoint(119, 80));
            row("just above the rounded foot", QPoint(60, 143));
            row("glow past an edge", QPoint(-4, 80));
            row("glow past the foot", QPoint(60, 164));
            row("past the glow", QPoint(-12, 80));
        }
    }

    void cardArtworkDrawsWhatItsPartsDrew()
    {
        QFETCH(QPoint, point);
        QFETCH(QString, file);

        auto window = showCardAndParts(file, 0);
        QVERIFY2(window, "the pictures were not drawn, or the window did not come to rest");
        const QImage shot = window->grabWindow();
        const QColor parts = shot.pixelColor(QPoint(20, 20) + point);
        const QColor card = shot.pixelColor(QPoint(180, 20) + point);
        QVERIFY2(alike(card, parts, 8),
            qPrintable(QStringLiteral("one pass %1, the parts %2").arg(card.name(), parts.name())));
    }

    // No pixel of the card and its glow is left to neither pass, nor drawn twice, where the ring
    // around the core meets the core: every pixel shows what the parts show, also with the card
    // between two rows of pixels, as a scrolled grid leaves it.
    void cardArtworkLeavesNoSeam_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<double>("offset");

        for (const QString &file : {QStringLiteral("card.jpg"), QStringLiteral("card.png")}) {
            for (const double offset : {0.0, 0.3, 0.5, 0.75})
                QTest::addRow("%s, %g px down", qPrintable(file), offset) << file << offset;
        }
    }

    void cardArtworkLeavesNoSeam()
    {
        QFETCH(QString, file);
        QFETCH(double, offset);

        auto window = showCardAndParts(file, offset);
        QVERIFY2(window, "the pictures were not drawn, or the window did not come to rest");
        const QImage shot = window->grabWindow();
        for (int y = -12; y < 172; ++y) {
            for (int x = -12; x < 132; ++x) {
                // The card's own antialiased rim is smoothed a little differently by the parts.
                if (qAbs(roundedBoxDistance(QPointF(x + 0.5, y + 0.5 - offset), QSizeF(120, 160), 16)) < 1)
                    continue;
                const QColor parts = shot.pixelColor(20 + x, 20 + y);
                const QColor card = shot.pixelColor(180 + x, 20 + y);
                if (!alike(card, parts, 8))
                    QFAIL(qPrintable(QStringLiteral("at %1,%2 one pass %3, the parts %4")
                                         .arg(x)
                                         .arg(y)
                                         .arg(card.name(), parts.name())));
            }
        }
    }

    // The home page's backdrop drawn in one pass shows what its layers drew one over the other: the
    // default background, the title's picture and the darkening over it, both at the carousel's fade.
    void heroBackdropDrawsWhatItsLayersDrew_data()
    {
        QTest::addColumn<QPoint>("point"); // from the backdrop's top left; the backdrop is 200x150
        QTest::addColumn<double>("fade");
        QTest::addColumn<bool>("hasMedia");

        for (const double fade : {1.0, 0.5, 0.0}) {
            for (const QPoint point :
                {QPoint(2, 2), QPoint(100, 30), QPoint(100, 75), QPoint(150, 110), QPoint(197, 147)})
                QTest::addRow("fade %g at %d,%d", fade, point.x(), point.y()) << point << fade << true;
        }
        QTest::newRow("no title, the middle") << QPoint(100, 75) << 1.0 << false;
        QTest::newRow("no title, a corner") << QPoint(2, 147) << 1.0 << false;
    }

    void heroBackdropDrawsWhatItsLayersDrew()
    {
        QFETCH(QPoint, point);
        QFETCH(double, fade);
        QFETCH(bool, hasMedia);

        const QByteArray address = picture(QStringLiteral("backdrop.jpg")).toUtf8();
        const QByteArray shown = hasMedia ? "true" : "false";
        const QByteArray opacity = QByteArray::number(fade);
        auto window = show("Item { width: 200; height: 150\n"
                           "  DefaultBackground { anchors.fill: parent }\n"
                           "  Item { anchors.fill: parent; opacity: "
                + opacity + "; visible: " + shown
                + "\n"
                  "    Artwork { objectName: \"layers\"; anchors.fill: parent; address: \""
                + address
                + "\" }\n"
                  "    Rectangle { anchors.fill: parent; gradient: Gradient {\n"
                  "      GradientStop { position: 0.0; color: Qt.rgba(0, 0, 0, 0.7) }\n"
                  "      GradientStop { position: 0.3; color: Qt.rgba(0, 0, 0, 0.8) }\n"
                  "      GradientStop { position: 0.7; color: Qt.rgba(0, 0, 0, 0.95) }\n"
                  "      GradientStop { position: 1.0; color: \"black\" } } } }\n"
                  "}\n"
                  "HeroBackgroundWidget { x: 220; width: 200; height: 150; fade: "
                + opacity + "; hero: ({ hasMedia: " + shown + ", background: \"" + address + "\" }) }",
            QSize(420, 150));
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTRY_COMPARE(statusOf(window.get(), QStringLiteral("layers")), 1);
        if (hasMedia)
            QTRY_COMPARE(statusOf(window.get(), QStringLiteral("heroBackgroundImage")), 1);
        QVERIFY2(WindowTesting::settle(window.get()), "the window did not come to rest");

        const QImage shot = window->grabWindow();
        const QColor layers = shot.pixelColor(point);
        const QColor backdrop = shot.pixelColor(QPoint(220, 0) + point);
        QVERIFY2(qAbs(backdrop.red() - layers.red()) <= 3 && qAbs(backdrop.green() - layers.green()) <= 3
                && qAbs(backdrop.blue() - layers.blue()) <= 3,
            qPrintable(QStringLiteral("one pass %1, the layers %2").arg(backdrop.name(), layers.name())));
    }

    // A picture keeps no decoded copy once it is drawn, yet it still shows after the window has
    // been hidden and shown again, and where a second card shows the same picture later (the
    // decoded picture is shared, so only its texture is left to draw from).
    void aDrawnPictureShowsAgainWithoutItsDecodedCopy()
    {
        const QByteArray address = picture(QStringLiteral("again.jpg")).toUtf8();
        auto window = show("RoundedArtwork { objectName: \"first\"; x: 10; y: 10; width: 60; height: 90; radius: 8; "
                           "source: \""
                + address + "\" }",
            QSize(160, 110));
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        auto *first = window->findChild<QQuickItem *>(QStringLiteral("first"));
        QTRY_COMPARE(first->property("status").toInt(), 1);
        QVERIFY2(WindowTesting::settle(window.get()), "the window did not come to rest");
        const QColor shown = window->grabWindow().pixelColor(40, 55);
        QVERIFY2(shown.lightness() > 60, qPrintable(shown.name()));

        window->hide();
        QTRY_VERIFY(!window->isExposed());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));

        QQmlComponent component(&m_engine);
        component.setData(
            "import QtQuick\nimport Zerlith\nRoundedArtwork { x: 90; y: 10; width: 60; height: 90; radius: 8; "
            "source: \""
                + address + "\" }",
            QUrl());
        std::unique_ptr<QQuickItem> second(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY2(second, qPrintable(component.errorString()));
        second->setParentItem(window->contentItem());
        QTRY_COMPARE(second->property("status").toInt(), 1);
        QVERIFY2(WindowTesting::settle(window.get()), "the window did not come to rest");

        const QImage shot = window->grabWindow();
        for (const QPoint middle : {QPoint(40, 55), QPoint(120, 55)}) {
            const QColor colour = shot.pixelColor(middle);
            QVERIFY2(qAbs(colour.red() - shown.red()) < 12 && qAbs(colour.green() - shown.green()) < 12
                    && qAbs(colour.blue() - shown.blue()) < 12,
                qPrintable(QStringLiteral("%1,%2: %3, first drawn %4")
                               .arg(middle.x())
                               .arg(middle.y())
                               .arg(colour.name(), shown.name())));
        }
    }
};

// Started as main starts the program.
int main(int argc, char *argv[])
{
    AppStartup::prepareProcess();
    QGuiApplication app(argc, argv);
    TestSupport::Guarded<ArtworkTest> test;
    return QTest::qExec(&test, argc, argv);
}
#include "artwork_test.moc"
