#include "test_support.h"

#include "app/app_config.h"
#include "providers/auth_provider.h"
#include "shell/qml_setup.h"
#include "screens/login/login_form_state.h"
#include "services/platform/credential_store.h"
#include "services/user_preferences_service.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(ZerlithPlugin)

using TestSupport::await;

// The login form on its own: the pre-fill from the remembered login (the preferences and the
// test session's keyring) and where the keyboard goes.
class LoginFormTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_preferences;
    std::unique_ptr<QQuickView> m_view;

    QQuickItem *field(const char *name) const
    {
        return m_view->rootObject()->findChild<QQuickItem *>(QLatin1String(name));
    }
    QString text(const char *name) const { return field(name)->property("text").toString(); }
    QQuickItem *input(const char *name) const { return field(name)->property("inputItem").value<QQuickItem *>(); }
    LoginFormState *state() const { return m_view->rootObject()->findChild<LoginFormState *>(); }

    void remember(const std::optional<QString> &email, const std::optional<QString> &password)
    {
        auto &preferences = UserPreferencesService::instance();
        if (email)
            QVERIFY(preferences.setString(AuthNotifier::savedEmailKey, *email));
        else
            QVERIFY(preferences.remove(AuthNotifier::savedEmailKey));
        if (password)
            QVERIFY(await(CredentialStore().write(AuthNotifier::savedPasswordKey, *password)));
        else
            QVERIFY(await(CredentialStore().remove(AuthNotifier::savedPasswordKey)));
    }

    // Opens a form; nothing of the event loop runs before the caller goes on.
    void openForm()
    {
        m_view = std::make_unique<QQuickView>();
        m_view->setResizeMode(QQuickView::SizeRootObjectToView);
        m_view->resize(400, 600);
        QmlSetup::prepareEngine(*m_view->engine());
        m_view->setInitialProperties({{QStringLiteral("isMobile"), true}});
        m_view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Zerlith/screens/login/LoginForm.qml")));
        QVERIFY2(m_view->status() == QQuickView::Ready, qPrintable(m_view->errors().value(0).toString()));
        QVERIFY(state());
    }

private Q_SLOTS:
    void initTestCase()
    {
        REQUIRE_KEYRING_SESSION();
        AppConfig config = AppConfig::defaults();
        config.tmdbImageBase = QUrl(QStringLiteral("http://127.0.0.1:9")); // nothing leaves the machine
        config.credentialStoreService = TestSupport::uniqueName(QStringLiteral("Zerlith-login-form-test-"));
        AppConfig::setCurrent(config);
        UserPreferencesService::instance().initializeWithFile(m_preferences.filePath(QStringLiteral("prefs.ini")));
    }

    void cleanup() { m_view.reset(); }

    void cleanupTestCase() { remember(std::nullopt, std::nullopt); }

    // The credential store answers after the form has opened; what the user typed meanwhile stays.
    void prefillKeepsWhatWasTyped_data()
    {
        QTest::addColumn<std::optional<QString>>("savedEmail");
        QTest::addColumn<std::optional<QString>>("savedPassword");
        QTest::addColumn<std::optional<QString>>("typedEmail");
        QTest::addColumn<std::optional<QString>>("typedPassword");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        const std::optional<QString> none;
        const std::optional<QString> ann(QStringLiteral("ann@zerlith.test"));
        const std::optional<QString> secret(QStringLiteral("s3cret-pw"));
        QTest::newRow("untouched: both filled") << ann << secret << none << none << *ann << *secret;
        QTest::newRow("password typed first")
            << ann << secret << none << std::optional<QString>("typed-pw") << *ann << "typed-pw";
        QTest::newRow("e-mail changed first")
            << ann << secret << std::optional<QString>("bob@zerlith.test") << none << "bob@zerlith.test" << *secret;
        QTest::newRow("e-mail cleared first") << ann << secret << std::optional<QString>("") << none << "" << *secret;
        QTest::newRow("e-mail alone remembered") << ann << none << none << none << *ann << "";
        QTest::newRow("nothing remembered, both typed") << none << none << std::optional<QString>("bob@zerlith.test")
                                                        << std::optional<QString>("typed-pw") << "bob@zerlith.test"
                                                        << "typed-pw";
    }

    void prefillKeepsWhatWasTyped()
    {
        QFETCH(std::optional<QString>, savedEmail);
        QFETCH(std::optional<QString>, savedPassword);
        QFETCH(std::optional<QString>, typedEmail);
        QFETCH(std::optional<QString>, typedPassword);
        QFETCH(QString, email);
        QFETCH(QString, password);
        remember(savedEmail, savedPassword);

        openForm();
        // The e-mail is there at once; the password is still on its way.
        QCOMPARE(text("emailField"), savedEmail.value_or(QString()));
        QVERIFY(!state()->credentialsLoaded());
        if (typedEmail)
            field("emailField")->setProperty("text", *typedEmail);
        if (typedPassword)
            field("passwordField")->setProperty("text", *typedPassword);

        QTRY_VERIFY_WITH_TIMEOUT(state()->credentialsLoaded(), 10000);
        QCOMPARE(text("emailField"), email);
        QCOMPARE(text("passwordField"), password);
        QCOMPARE(state()->email(), email);
        QCOMPARE(state()->password(), password);
    }

    void theEmailFieldTakesTheKeyboard()
    {
        remember(std::nullopt, std::nullopt);
        openForm();
        m_view->show();
        m_view->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
        QTRY_VERIFY(input("emailField")->hasActiveFocus());

        // Typing goes straight into it; Enter moves on to the password.
        for (const char c : QByteArrayLiteral("ann@zerlith.test"))
            QTest::keyClick(m_view.get(), c);
        QCOMPARE(text("emailField"), QStringLiteral("ann@zerlith.test"));
        QTest::keyClick(m_view.get(), Qt::Key_Return);
        QVERIFY(input("passwordField")->hasActiveFocus());
        QCOMPARE(state()->email(), QStringLiteral("ann@zerlith.test"));
    }
};

ZERLITH_TEST_MAIN(LoginFormTest)
#include "login_form_test.moc"
