/*
 * Runs the authentication notifier against a real PocketBase server, which the fixture starts once
 * for the whole run with a temporary preferences file. The tests cover sign-in, sign-in failures,
 * the mapping from error text to error code, registration with its settings record, logout,
 * switching to another user, and an unreachable server. Each test gets a cleared shared auth store
 * and a new ProviderContainer, so no notifier state carries over from an earlier test. The server,
 * the preferences file and the keyring do carry over. QtTest runs the slots in declaration order,
 * so the test that stops the server has to stay last.
 */
#include "log_capture.h"
#include "pocketbase_fixture.h"
#include "test_support.h"

#include "app/app_config.h"
#include "providers/auth_provider.h"
#include "providers/locale_provider.h"
#include "services/platform/credential_store.h"
#include "services/pocketbase/pb_filter.h"
#include "services/pocketbase/pocketbase_service.h"
#include "services/user_preferences_service.h"

#include <QTemporaryDir>
#include <QtTest>

using TestSupport::await;

namespace {

// A holder of a user's data, to show what a change of user does to such holders.
const Provider<StateHolder<int>> userDataProvider(
    QStringLiteral("userDataProvider"), [](ProviderRef) { return new StateHolder<int>(1); },
    ProviderOptions{false, true});

} // namespace

class AuthTest : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase and released in cleanupTestCase, so every test uses the same running
    // server.
    std::unique_ptr<PocketBaseFixture> m_backend;
    // Holds prefs.ini for the whole run. The directory is removed when the test object is
    // destroyed.
    QTemporaryDir m_preferences;
    // Recreated in init and dropped in cleanup, so auth() gives each test a new notifier and new
    // holders.
    std::unique_ptr<ProviderContainer> m_scope;
    bool m_haveKeyring = false;

    AuthNotifier *auth() { return m_scope->read(authProvider); }

    // Reads through the admin client, so the result does not depend on who is signed in. The owner
    // id is passed as a bound filter parameter instead of being pasted into the filter text.
    QList<RecordModel> settingsOf(const PocketBaseFixture::TestUser &user)
    {
        ListOptions options;
        options.filter = pbFilter(QStringLiteral("owner = {:o}"), {{QStringLiteral("o"), user.id}});
        return await(m_backend->admin().collection(QStringLiteral("settings")).getFullList(500, options));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_backend = std::make_unique<PocketBaseFixture>();
        QVERIFY2(m_backend->startForTheProgram(m_preferences.filePath(QStringLiteral("prefs.ini"))),
            qPrintable(m_backend->error()));
        // Keyring checks only run when a D-Bus session bus is announced; without one they are
        // skipped rather than failed.
        m_haveKeyring = !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
    }

    void init()
    {
        // The PocketBase service is a process-wide singleton, so a login from an earlier test
        // would otherwise still be active for the new container.
        PocketBaseService::instance().pb().authStore().clear();
        m_scope = std::make_unique<ProviderContainer>();
    }

    void cleanup() { m_scope.reset(); }

    void startsSignedOut()
    {
        // Signed out means a loaded state that holds an empty optional. This is different from an
        // error state or a loading state.
        QVERIFY(auth()->state().hasValue());
        QVERIFY(!auth()->state().value().has_value());
    }

    void signInPublishesTheUserAndRemembersTheLogin()
    {
        const auto user = m_backend->createUser();
        LogCapture log;
        QSignalSpy changes(auth(), &ProviderHolder::changed);
        await(auth()->login(user.email, user.password));
        // The count is a minimum rather than an exact number, since further change signals do not
        // break the test.
        QVERIFY(changes.count() >= 2); // loading, then the user
        QVERIFY(auth()->state().hasValue());
        QCOMPARE(auth()->state().value()->id, user.id);
        QCOMPARE(auth()->state().value()->email, user.email);
        QCOMPARE(auth()->state().value()->name, user.name);
        QCOMPARE(m_scope->currentUserId(), user.id);

        QCOMPARE(UserPreferencesService::instance().getString(AuthNotifier::savedEmailKey), user.email);
        const QString preferencesFile = UserPreferencesService::instance().settings()->fileName();
        // The settings are flushed to disk first so that reading the raw file shows what was
        // actually stored.
        UserPreferencesService::instance().settings()->sync();
        QFile prefs(preferencesFile);
        QVERIFY(prefs.open(QIODevice::ReadOnly));
        // Only the email goes into the plain preferences file; the password must not appear there
        // in any form.
        QVERIFY(!prefs.readAll().contains(user.password.toUtf8()));
        if (m_haveKeyring)
            QCOMPARE(
                await(CredentialStore().read(AuthNotifier::savedPasswordKey)), std::optional<QString>(user.password));
        // Every captured log line is checked for the password, including lines from the network
        // layer.
        for (const auto &line : log.lines())
            QVERIFY2(!line.contains(user.password), qPrintable(line));
    }

    void signInFailures_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("emptyEmail");
        QTest::newRow("wrong password") << QStringLiteral("not-the-password") << false;
        // Even with no email and no password, the result is the same invalid_credentials code, not
        // some other error.
        QTest::newRow("both fields empty") << QString() << true;
    }

    void signInFailures()
    {
        QFETCH(QString, password);
        QFETCH(bool, emptyEmail);
        const auto user = m_backend->createUser();
        LogCapture log;
        await(auth()->login(emptyEmail ? QString() : user.email, password));
        QVERIFY(auth()->state().hasError());
        const auto error = auth()->state().errorAs<AuthException>();
        QVERIFY(error);
        QCOMPARE(error->code(), QStringLiteral("invalid_credentials"));
        QCOMPARE(QString::fromUtf8(error->what()), QStringLiteral("AuthException: invalid_credentials"));
        QVERIFY(m_scope->currentUserId().isEmpty());
        // An empty password is skipped, because every line contains the empty string.
        for (const auto &line : log.lines())
            QVERIFY2(password.isEmpty() || !line.contains(password), qPrintable(line));
    }

    void codesFromErrorTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("code");
        // The rows fix the mapping. Status 400 and the two credential phrases give
        // invalid_credentials, and status 429 gives too_many_attempts. Lower-case "network" or
        // "connection" gives network_error. "Network down" falls through to unknown_error, which
        // shows the match is case-sensitive.
        QTest::newRow("status 400") << QStringLiteral("ClientException: status 400, response: {}")
                                    << QStringLiteral("invalid_credentials");
        QTest::newRow("failed to authenticate")
            << QStringLiteral("Failed to authenticate.") << QStringLiteral("invalid_credentials");
        QTest::newRow("invalid credentials")
            << QStringLiteral("Invalid credentials") << QStringLiteral("invalid_credentials");
        QTest::newRow("status 429") << QStringLiteral(
            "ClientException: status 429, response: {\"code\":429,\"message\":\"Too many failed "
            "sign-ins. Please wait a few minutes and try again.\",\"data\":{}}")
                                    << QStringLiteral("too_many_attempts");
        QTest::newRow("network") << QStringLiteral("ClientException: network error (connection refused), status 0")
                                 << QStringLiteral("network_error");
        QTest::newRow("connection only") << QStringLiteral("connection reset") << QStringLiteral("network_error");
        QTest::newRow("case matters") << QStringLiteral("Network down") << QStringLiteral("unknown_error");
        QTest::newRow("other") << QStringLiteral("ClientException: status 500, response: {}")
                               << QStringLiteral("unknown_error");
    }

    void codesFromErrorTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, code);
        QCOMPARE(AuthNotifier::codeForError(text), code);
    }

    void registerCreatesTheUserAndItsSettings_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("settingsRecords");
        // The record holds what the program goes by: the choices, else its defaults.
        QTest::addColumn<QString>("writtenService");
        QTest::addColumn<QString>("chosenLanguage"); // the interface language chosen before
        QTest::addColumn<QString>("writtenLanguage");
        // With no language chosen the record gets fr, and a key without a service gets alldebrid.
        // With nothing chosen, no settings record is written at all.
        QTest::newRow("service and key") << QStringLiteral("alldebrid") << QStringLiteral("ad-key-123") << 1
                                         << QStringLiteral("alldebrid") << QString() << QStringLiteral("fr");
        QTest::newRow("offcloud, no key") << QStringLiteral("offcloud") << QString() << 1 << QStringLiteral("offcloud")
                                          << QStringLiteral("en") << QStringLiteral("en");
        QTest::newRow("a key without a service") << QString() << QStringLiteral("ad-key-456") << 1
                                                 << QStringLiteral("alldebrid") << QString() << QStringLiteral("fr");
        QTest::newRow("nothing chosen") << QString() << QString() << 0 << QString() << QString() << QString();
    }

    void registerCreatesTheUserAndItsSettings()
    {
        QFETCH(QString, service);
        QFETCH(QString, key);
        QFETCH(int, settingsRecords);
        QFETCH(QString, writtenService);
        QFETCH(QString, chosenLanguage);
        QFETCH(QString, writtenLanguage);
        // Removes the chosen locale however the test ends, so later rows and tests start with no
        // choice.
        const auto forget
            = qScopeGuard([] { UserPreferencesService::instance().remove(LocaleNotifier::selectedLocaleKey); });
        if (!chosenLanguage.isEmpty())
            QVERIFY(UserPreferencesService::instance().setString(LocaleNotifier::selectedLocaleKey, chosenLanguage));
        LogCapture log;
        // The address is lower-cased so it matches what the server stores and returns.
        const QString email
            = TestSupport::uniqueName(QStringLiteral("new")).toLower() + QStringLiteral("@zerlith.test");
        await(auth()->registerUser(email, QStringLiteral("secret-123"), QStringLiteral("New User"),
            key.isEmpty() ? std::nullopt : std::optional<QString>(key), std::nullopt,
            service.isEmpty() ? std::nullopt : std::optional<QString>(service)));
        QVERIFY(auth()->state().hasValue());
        const User user = *auth()->state().value();
        QCOMPARE(user.email, email);
        QCOMPARE(user.name, QStringLiteral("New User"));

        // Only the id is used by settingsOf; the empty password and name fields do not matter
        // here.
        const auto settings = settingsOf({user.id, email, QString(), QString()});
        QCOMPARE(settings.size(), settingsRecords);
        if (settingsRecords) {
            const auto &record = settings.first();
            QCOMPARE(record.getStringValue(QStringLiteral("debrid_service")), writtenService);
            QCOMPARE(record.getStringValue(QStringLiteral("language")), writtenLanguage);
            // An empty key column expects an empty string, not a missing value.
            QCOMPARE(record.getStringValue(QStringLiteral("debrid_api_key")), key);
            QCOMPARE(record.getBoolValue(QStringLiteral("maintenance_mode")), false);
        }
        for (const auto &line : log.lines()) {
            QVERIFY2(!line.contains(QStringLiteral("secret-123")), qPrintable(line));
            QVERIFY2(key.isEmpty() || !line.contains(key), qPrintable(line));
        }
    }

    void registerFailureIsRaisedAndKept()
    {
        const auto existing = m_backend->createUser();
        bool raised = false;
        try {
            // A duplicate email makes the server reject the create. The await rethrows that as the
            // raw ClientException.
            await(auth()->registerUser(
                existing.email, QStringLiteral("secret-123"), QStringLiteral("Again"), std::nullopt));
        } catch (const ClientException &e) {
            raised = true;
            QCOMPARE(e.status(), 400);
        }
        QVERIFY(raised);
        QVERIFY(auth()->state().hasError());
        // Unlike a failed login, a failed registration keeps the ClientException in the state
        // instead of turning it into an AuthException.
        QVERIFY(!auth()->state().errorAs<AuthException>());
        QVERIFY(auth()->state().errorAs<ClientException>());
    }

    void logoutForgetsTheLogin()
    {
        const auto user = m_backend->createUser();
        await(auth()->login(user.email, user.password));
        QVERIFY(auth()->state().value().has_value());
        // Logout updates the state and the auth store right away, but the keyring delete completes
        // later, which is why that check is polled with QTRY_VERIFY.
        auth()->logout();
        QVERIFY(auth()->state().hasValue());
        QVERIFY(!auth()->state().value().has_value());
        QVERIFY(!PocketBaseService::instance().pb().authStore().isValid());
        QVERIFY(UserPreferencesService::instance().getString(AuthNotifier::savedEmailKey).isNull());
        if (m_haveKeyring)
            QTRY_VERIFY(!await(CredentialStore().read(AuthNotifier::savedPasswordKey)).has_value());
    }

    void anotherUsersSignInDropsTheFirstUsersHolders()
    {
        const auto ann = m_backend->createUser(QStringLiteral("ann"));
        const auto bob = m_backend->createUser(QStringLiteral("bob"));
        await(auth()->login(ann.email, ann.password));
        // The QPointer turns null once the first user's holder is deleted, which lets the test see
        // when that happens.
        QPointer<StateHolder<int>> annData = m_scope->read(userDataProvider);
        annData->setValue(42);
        await(auth()->login(bob.email, bob.password));
        QCOMPARE(m_scope->currentUserId(), bob.id);
        // Signing in as a different user gives a new holder with its initial value 1, not the 42
        // set for ann.
        QCOMPARE(m_scope->read(userDataProvider)->value(), 1);
        // The old holder may be deleted later rather than at once, so this check polls until the
        // pointer is null.
        QTRY_VERIFY(annData.isNull());
    }

    // Last: it stops the server.
    void unreachableServerGivesNetworkError()
    {
        // After this, every request fails at the connection level, which is why this test must run
        // last.
        m_backend->stop();
        await(auth()->login(QStringLiteral("someone@zerlith.test"), QStringLiteral("whatever-pw")));
        QVERIFY(auth()->state().hasError());
        // The code is read without a null check, so a non-AuthException error here would crash the
        // test instead of failing it.
        QCOMPARE(auth()->state().errorAs<AuthException>()->code(), QStringLiteral("network_error"));
    }

    // Releasing the fixture here ends its server before the test object goes away.
    void cleanupTestCase() { m_backend.reset(); }
};

ZERLITH_TEST_GUILESS_MAIN(AuthTest)
#include "auth_test.moc"
