#include "shell/qml_setup.h"
#include "test_support.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(ZerlithPlugin)

class ResponsiveLayoutTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void followsWidth_data()
    {
        QTest::addColumn<QList<double>>("widths");
        QTest::addColumn<QStringList>("shown");

        QTest::newRow("across 600 and back")
            << QList<double>{599, 600, 599} << QStringList{"mobileChild", "desktopChild", "mobileChild"};
        QTest::newRow("tablet gets desktop")
            << QList<double>{800, 1023.9, 1024} << QStringList{"desktopChild", "desktopChild", "desktopChild"};
        QTest::newRow("desktop to phone") << QList<double>{1280, 360} << QStringList{"desktopChild", "mobileChild"};
    }

    void followsWidth()
    {
        QFETCH(QList<double>, widths);
        QFETCH(QStringList, shown);

        QQmlEngine engine;
        QmlSetup::prepareEngine(engine);
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            import Zerlith
            ResponsiveLayout {
                height: 400
                mobile: Component { Item { objectName: "mobileChild" } }
                desktop: Component { Item { objectName: "desktopChild" } }
            }
        )",
            QUrl(QStringLiteral("qrc:/tests/ResponsiveLayoutTest.qml")));
        std::unique_ptr<QQuickItem> layout(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY2(layout, qPrintable(component.errorString()));

        for (qsizetype i = 0; i < widths.size(); ++i) {
            layout->setWidth(widths[i]);
            auto *child = layout->property("currentItem").value<QQuickItem *>();
            QVERIFY(child);
            QCOMPARE(child->objectName(), shown[i]);
            QCOMPARE(child->width(), widths[i]);
        }
    }

    // A layout is made before its parent sizes it: nothing may be built for that width of 0, or
    // every wide screen would first build, and throw away, its narrow view.
    void buildsOnlyForItsRealWidth_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<QString>("shown");
        QTest::newRow("wide") << 1280.0 << "desktopChild";
        QTest::newRow("exactly 600") << 600.0 << "desktopChild";
        QTest::newRow("narrow") << 360.0 << "mobileChild";
    }

    void buildsOnlyForItsRealWidth()
    {
        QFETCH(double, width);
        QFETCH(QString, shown);

        QQmlEngine engine;
        QmlSetup::prepareEngine(engine);
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            import Zerlith
            Item {
                property alias layout: layout
                property int mobileBuilt: 0
                property int desktopBuilt: 0
                Item {
                    id: holder
                    ResponsiveLayout {
                        id: layout
                        anchors.fill: parent
                        mobile: Component { Item { objectName: "mobileChild"; Component.onCompleted: mobileBuilt++ } }
                        desktop: Component { Item { objectName: "desktopChild"; Component.onCompleted: desktopBuilt++ } }
                    }
                }
                function size(w) { holder.width = w; holder.height = 500 }
            }
        )",
            QUrl(QStringLiteral("qrc:/tests/ResponsiveLayoutSizing.qml")));
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto *layout = root->property("layout").value<QQuickItem *>();
        QCOMPARE(layout->property("currentItem").value<QQuickItem *>(), nullptr);

        QMetaObject::invokeMethod(root.get(), "size", Q_ARG(QVariant, width));
        auto *child = layout->property("currentItem").value<QQuickItem *>();
        QVERIFY(child);
        QCOMPARE(child->objectName(), shown);
        QCOMPARE(root->property("mobileBuilt").toInt() + root->property("desktopBuilt").toInt(), 1);
    }
};

ZERLITH_TEST_MAIN(ResponsiveLayoutTest)
#include "responsive_layout_test.moc"
