#include "shell/qml_setup.h"
#include "test_support.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(ZerlithPlugin)

class CustomTextFieldTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_view = std::make_unique<QQuickView>();
        QmlSetup::prepareEngine(*m_view->engine());
        m_view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Zerlith/widgets/common/CustomTextField.qml")));
        QVERIFY2(m_view->status() == QQuickView::Ready, qPrintable(m_view->errors().value(0).toString()));
        m_field = m_view->rootObject();
        m_field->setProperty("label", QStringLiteral("Email"));
        m_view->show();
        m_view->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
        m_input = m_field->property("inputItem").value<QQuickItem *>();
        QVERIFY(m_input);
    }

    void cleanup() { m_view.reset(); }

    void enterSubmitsTheText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<Qt::Key>("key");

        QTest::newRow("return") << "user@example.com" << false << Qt::Key_Return;
        QTest::newRow("keypad enter") << "user@example.com" << false << Qt::Key_Enter;
        QTest::newRow("hidden text") << "s3cret!" << true << Qt::Key_Return;
    }

    void enterSubmitsTheText()
    {
        QFETCH(QString, typed);
        QFETCH(bool, hidden);
        QFETCH(Qt::Key, key);

        m_field->setProperty("textHidden", hidden);
        QSignalSpy submitted(m_field, SIGNAL(submitted(QString)));
        m_input->forceActiveFocus();
        for (const QChar c : typed)
            QTest::keyClick(m_view.get(), c.toLatin1());
        QCOMPARE(submitted.count(), 0);
        QTest::keyClick(m_view.get(), key);

        QCOMPARE(submitted.count(), 1);
        QCOMPARE(submitted.first().first().toString(), typed);
        QCOMPARE(m_field->property("text").toString(), typed);
    }

    void hiddenText_data()
    {
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<int>("echoMode");
        QTest::addColumn<bool>("textShown");

        QTest::newRow("shown") << false << 0 << true; // TextInput.Normal
        QTest::newRow("hidden") << true << 2 << false; // TextInput.Password
    }

    void hiddenText()
    {
        QFETCH(bool, hidden);
        QFETCH(int, echoMode);
        QFETCH(bool, textShown);

        m_field->setProperty("textHidden", hidden);
        m_field->setProperty("text", QStringLiteral("hunter2"));
        QCOMPARE(m_input->property("echoMode").toInt(), echoMode);
        QCOMPARE(m_input->property("displayText").toString() == QStringLiteral("hunter2"), textShown);
    }

    void focusBorder_data()
    {
        QTest::addColumn<bool>("focused");
        QTest::addColumn<int>("borderWidth");

        QTest::newRow("unfocused") << false << 0;
        QTest::newRow("focused") << true << 2;
    }

    void focusBorder()
    {
        QFETCH(bool, focused);
        QFETCH(int, borderWidth);

        if (focused)
            m_input->forceActiveFocus();
        QCOMPARE(m_input->hasActiveFocus(), focused);

        auto *border = m_field->property("border").value<QObject *>();
        QVERIFY(border);
        QCOMPARE(border->property("width").toInt(), borderWidth);
        if (focused)
            QCOMPARE(border->property("color").value<QColor>(), QColor(QStringLiteral("#667EEA")));
    }

private:
    std::unique_ptr<QQuickView> m_view;
    QQuickItem *m_field = nullptr;
    QQuickItem *m_input = nullptr;
};

ZERLITH_TEST_MAIN(CustomTextFieldTest)
#include "custom_text_field_test.moc"
