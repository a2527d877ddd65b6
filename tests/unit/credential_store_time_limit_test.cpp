#include "log_capture.h"
#include "test_support.h"

#include "app/timings.h"
#include "services/platform/credential_store.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QtTest>

#include <memory>

using namespace std::chrono_literals;

namespace {

// A secret service that takes every call and answers none: what a keyring daemon does while it
// waits for a password that nobody types.
class SilentSecretService : public QDBusVirtualObject
{
public:
    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &, const QDBusConnection &) override
    {
        ++calls;
        return true;
    }
    int calls = 0;
};

template<typename T>
QCoro::Task<void> collect(QCoro::Task<T> task, std::shared_ptr<std::optional<T>> outcome)
{
    outcome->emplace(co_await std::move(task));
}

QCoro::Task<bool> readRaises(CredentialStore store)
{
    try {
        co_await store.read(QStringLiteral("saved_password"));
    } catch (const CredentialStoreError &) {
        co_return true;
    }
    co_return false;
}

} // namespace

// The credential store's calls end within their time limit when the store never answers, and
// report that they could not use it. The test runs its own D-Bus session, in which it is itself
// the secret service.
class CredentialStoreTimeLimitTest : public QObject
{
    Q_OBJECT

    QProcess m_bus;
    SilentSecretService m_service;
    Timings m_saved;

    // Runs the call to its end (or 30 s, well before D-Bus gives up on the silent service); gives
    // its result, and whether the store's own time limit ended it (its warning).
    template<typename T>
    std::pair<std::optional<T>, bool> run(QCoro::Task<T> &&task)
    {
        LogCapture log;
        auto outcome = std::make_shared<std::optional<T>>();
        auto runner = collect(std::move(task), outcome);
        if (!QTest::qWaitFor([&] { return outcome->has_value(); }, 30000))
            qWarning("the call did not end in 30 s");
        return {*outcome, !log.linesContaining(QStringLiteral("gave no answer within")).isEmpty()};
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                       QStringLiteral("--print-address=1")});
        if (!m_bus.waitForStarted(5000)) {
            // As the keyring tests: missing by hand, a broken set-up in CI and under scripts/test.
            if (TestSupport::keyringSessionExpected())
                QFAIL(qPrintable(QStringLiteral("dbus-daemon did not start: ") + m_bus.errorString()));
            QSKIP("this test needs dbus-daemon");
        }
        QTRY_VERIFY_WITH_TIMEOUT(m_bus.canReadLine(), 10000);
        const QByteArray address = m_bus.readLine().trimmed();
        QVERIFY(!address.isEmpty());
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);

        QDBusConnection bus = QDBusConnection::sessionBus();
        QVERIFY2(bus.isConnected(), qPrintable(bus.lastError().message()));
        QVERIFY(bus.registerVirtualObject(
            QStringLiteral("/org/freedesktop/secrets"), &m_service, QDBusConnection::SubPath));
        QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.secrets")));

        m_saved = Timings::current();
        Timings timings = m_saved;
        timings.credentialStoreTimeLimit = 1000ms;
        Timings::setCurrent(timings);
    }

    void cleanupTestCase()
    {
        Timings::setCurrent(m_saved);
        m_bus.kill();
        m_bus.waitForFinished(5000);
    }

    void everyCallEndsWithinTheLimit()
    {
        CredentialStore store(QStringLiteral("Zerlith-time-limit-test"));

        const auto [written, writeLimited] = run(store.write(QStringLiteral("saved_password"), QStringLiteral("pw")));
        QVERIFY2(writeLimited, "the write was not ended by the store's time limit");
        QCOMPARE(written, std::optional<bool>(false));
        QVERIFY(m_service.calls > 0);

        const auto [removed, removeLimited] = run(store.remove(QStringLiteral("saved_password")));
        QVERIFY2(removeLimited, "the removal was not ended by the store's time limit");
        QCOMPARE(removed, std::optional<bool>(false));

        // A read that cannot reach the store raises, as a read of a failing store does.
        const auto [raised, readLimited] = run(readRaises(store));
        QVERIFY2(readLimited, "the read was not ended by the store's time limit");
        QCOMPARE(raised, std::optional<bool>(true));
    }
};

ZERLITH_TEST_GUILESS_MAIN(CredentialStoreTimeLimitTest)
#include "credential_store_time_limit_test.moc"
