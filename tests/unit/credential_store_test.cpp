#include "test_support.h"

#include "services/platform/credential_store.h"

#include <QtTest>

#include <memory>

namespace {

// Where a call's result lands; shared with the call, which may end after the test has given up.
template<typename T>
using Outcome = std::shared_ptr<std::optional<T>>;

template<typename T>
QCoro::Task<void> collect(QCoro::Task<T> task, Outcome<T> outcome)
{
    outcome->emplace(co_await std::move(task));
}

} // namespace

// The platform's credential store through its real service (the test session's keyring). Each
// call is driven the way QTest::qWaitFor drives events, which also deletes deferred objects
// between its slices: a call must end however its job's deletion and its own resumption meet.
class CredentialStoreTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<CredentialStore> m_store;

    template<typename T>
    std::optional<T> drive(QCoro::Task<T> &&task)
    {
        auto outcome = std::make_shared<std::optional<T>>();
        auto runner = collect(std::move(task), outcome);
        if (!QTest::qWaitFor([&] { return outcome->has_value(); }, 10000))
            return std::nullopt;
        return *outcome;
    }

private Q_SLOTS:
    void initTestCase()
    {
        REQUIRE_KEYRING_SESSION();
        m_store = std::make_unique<CredentialStore>(TestSupport::uniqueName(QStringLiteral("Zerlith-store-test-")));
    }

    void everyCallEnds()
    {
        const QString key = QStringLiteral("saved_password");
        // Many rounds: whether the deletion comes first depends on when the keyring answers.
        for (int round = 0; round < 25; ++round) {
            const QString secret = QStringLiteral("s3cret-%1").arg(round);
            QCOMPARE(drive(m_store->write(key, secret)), std::optional<bool>(true));
            QCOMPARE(drive(m_store->read(key)), std::optional<std::optional<QString>>(secret));
            QCOMPARE(drive(m_store->remove(key)), std::optional<bool>(true));

            const auto gone = drive(m_store->read(key));
            QVERIFY2(gone.has_value(), qPrintable(QStringLiteral("round %1: the read did not end").arg(round)));
            QVERIFY2(!gone->has_value(),
                qPrintable(QStringLiteral("round %1: still kept: %2").arg(round).arg(gone->value_or(QString()))));
        }
    }

    void removingWhatIsNotThereSucceeds()
    {
        QCOMPARE(drive(m_store->remove(QStringLiteral("never-written"))), std::optional<bool>(true));
    }
};

ZERLITH_TEST_GUILESS_MAIN(CredentialStoreTest)
#include "credential_store_test.moc"
