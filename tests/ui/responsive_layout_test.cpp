#include "app/qml_setup.h"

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

        QTest::newRow("across 600 and back") << QList<double>{599, 600, 599}
                                             << QStringList{"mobileChild", "desktopChild", "mobileChild"};
        QTest::newRow("tablet gets desktop") << QList<double>{800, 1023.9, 1024}
                                             << QStringList{"desktopChild", "desktopChild", "desktopChild"};
        QTest::newRow("desktop to phone") << QList<double>{1280, 360}
                                          << QStringList{"desktopChild", "mobileChild"};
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
};

QTEST_MAIN(ResponsiveLayoutTest)
#include "responsive_layout_test.moc"
