#include "pocketbase_fixture.h"
#include "test_support.h"

#include "l10n/texts.h"
#include "providers/auth_provider.h"
#include "screens/login/login_form_state.h"
#include "services/pocketbase/pocketbase_service.h"

#include <QJsonDocument>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

using TestSupport::await;

namespace {

// Few failures and a short window, so that a test sees the window pass.
constexpr int kLimit = 3;
constexpr int kWindowSeconds = 10;
// Far beyond the window: the wait ends when sign-in works again.
constexpr int kWindowPassed = 120000;

const QString kWrongPassword = QStringLiteral("not-the-password");

} // namespace

// The backend's limit on password guesses: after too many failed sign-ins for one account, or
// from one address, sign-ins there are refused with 429 until the window has passed, and the
// sign-in form says so in the program's language. Other loopback addresses stand for other
// clients; the address is the connection's own, whatever a forwarded-for header claims.
class SignInLimitTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<PocketBaseFixture> m_backend;
    QTemporaryDir m_preferences;
    std::unique_ptr<ProviderContainer> m_scope;

    AuthNotifier *auth() { return m_scope->read(authProvider); }

    // The status of a sign-in sent from the loopback address `source`, with a forwarded-for
    // header that claims yet another client; 0 when no answer came.
    int signInFrom(const QString &source, const PocketBaseFixture::TestUser &user, const QString &password,
        const QByteArray &claimedAddress = "203.0.113.7")
    {
        QTcpSocket socket;
        if (!socket.bind(QHostAddress(source)))
            return 0;
        socket.connectToHost(QHostAddress(QHostAddress::LocalHost), m_backend->port());
        if (!socket.waitForConnected(10000))
            return 0;
        const QByteArray body = QJsonDocument(
            QJsonObject{{QStringLiteral("identity"), user.email},
                {QStringLiteral("password"),
                    password}}).toJson(QJsonDocument::Compact);
        socket.write("POST /api/collections/users/auth-with-password HTTP/1.1\r\nHost: 127.0.0.1:"
            + QByteArray::number(m_backend->port()) + "\r\nContent-Type: application/json\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\nX-Forwarded-For: " + claimedAddress
            + "\r\nX-Real-IP: " + claimedAddress + "\r\nConnection: close\r\n\r\n" + body);
        QByteArray answer;
        while (socket.waitForReadyRead(30000))
            answer += socket.readAll();
        answer += socket.readAll();
        // "HTTP/1.1 429 Too Many Requests"
        return answer.startsWith("HTTP/1.1 ") ? answer.mid(9, 3).toInt() : 0;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_backend = std::make_unique<PocketBaseFixture>();
        m_backend->setSignInLimit(kLimit, kWindowSeconds);
        QVERIFY2(m_backend->startForTheProgram(m_preferences.filePath(QStringLiteral("prefs.ini"))),
            qPrintable(m_backend->error()));
    }

    void init()
    {
        PocketBaseService::instance().pb().authStore().clear();
        m_scope = std::make_unique<ProviderContainer>();
    }

    void cleanup()
    {
        m_scope.reset();
        Texts::instance()->setLanguage(QStringLiteral("en"));
    }

    void cleanupTestCase() { m_backend.reset(); }

    // Failures for one account block it from every address; failures on several accounts from
    // one address block that address for every account. Other clients and accounts go on.
    void tooManyFailuresBlockSignIn_data()
    {
        QTest::addColumn<bool>("oneAccount");
        QTest::addColumn<QString>("failingFrom");
        QTest::newRow("one account, from anywhere") << true << QStringLiteral("127.0.0.2");
        QTest::newRow("one address, for any account") << false << QStringLiteral("127.0.0.3");
    }

    void tooManyFailuresBlockSignIn()
    {
        QFETCH(bool, oneAccount);
        QFETCH(QString, failingFrom);
        const QString elsewhere = oneAccount ? QStringLiteral("127.0.0.4") : QStringLiteral("127.0.0.5");
        const auto target = m_backend->createUser(QStringLiteral("target"));
        for (int i = 0; i < kLimit; ++i) {
            const auto guessed = oneAccount ? target : m_backend->createUser(QStringLiteral("other"));
            const QByteArray claimed = "198.51.100." + QByteArray::number(i + 1);
            QCOMPARE(signInFrom(failingFrom, guessed, kWrongPassword, claimed), 400);
        }

        // The blocked sign-in is refused with its right password too, and whatever address its
        // forwarded-for header claims.
        const QString blockedFrom = oneAccount ? elsewhere : failingFrom;
        QCOMPARE(signInFrom(blockedFrom, target, target.password), 429);
        QCOMPARE(signInFrom(blockedFrom, target, target.password, "198.51.100.99"), 429);
        const auto someoneElse = m_backend->createUser(QStringLiteral("else"));
        QCOMPARE(signInFrom(elsewhere, someoneElse, someoneElse.password), 200);
        if (!oneAccount)
            QCOMPARE(signInFrom(elsewhere, target, target.password), 200);

        // Once the window has passed the failures are forgotten: one more does not block again.
        QTRY_COMPARE_WITH_TIMEOUT(signInFrom(blockedFrom, target, target.password), 200, kWindowPassed);
        QCOMPARE(signInFrom(failingFrom, target, kWrongPassword), 400);
        QCOMPARE(signInFrom(blockedFrom, target, target.password), 200);
    }

    // Successful sign-ins are not failures: many of them in a row stay open.
    void successfulSignInsAreNotCounted()
    {
        const auto user = m_backend->createUser();
        for (int i = 0; i < kLimit + 2; ++i)
            QCOMPARE(signInFrom(QStringLiteral("127.0.0.6"), user, user.password), 200);
    }

    // Through the program: its sign-in gives "too_many_attempts", which the form shows in the
    // program's language; once the window has passed the user signs in. Last: it blocks the
    // program's own address for a while.
    void theFormTellsTheUserToWait()
    {
        const auto user = m_backend->createUser();
        for (int i = 0; i < kLimit; ++i) {
            await(auth()->login(user.email, kWrongPassword));
            const auto refused = auth()->state().errorAs<AuthException>();
            QVERIFY(refused);
            QCOMPARE(refused->code(), QStringLiteral("invalid_credentials"));
        }
        await(auth()->login(user.email, user.password));
        const auto blocked = auth()->state().errorAs<AuthException>();
        QVERIFY(blocked);
        const QString code = blocked->code();
        QCOMPARE(code, QStringLiteral("too_many_attempts"));
        QVERIFY(m_scope->currentUserId().isEmpty());

        QCOMPARE(LoginFormState::messageFor(code),
            QStringLiteral("Too many failed sign-ins. Please wait a few minutes and try again."));
        Texts::instance()->setLanguage(QStringLiteral("fr"));
        QCOMPARE(LoginFormState::messageFor(code),
            QStringLiteral("Trop de tentatives de connexion échouées. Veuillez patienter quelques minutes puis "
                           "réessayer."));

        const auto signedIn = [&] {
            await(auth()->login(user.email, user.password));
            return auth()->state().hasValue() && auth()->state().value().has_value();
        };
        QTRY_VERIFY_WITH_TIMEOUT(signedIn(), kWindowPassed);
        QCOMPARE(m_scope->currentUserId(), user.id);
    }
};

ZERLITH_TEST_GUILESS_MAIN(SignInLimitTest)
#include "sign_in_limit_test.moc"
