#include "test_support.h"

#include "services/pocketbase/client_exception.h"

#include <QCoroTimer>
#include <QtTest>

// Run by escaping_exception_test: test functions that let an exception out, one after them, and
// one that needs the keyring session.
class EscapingExceptionProbe : public QObject
{
    Q_OBJECT

    static QCoro::Task<int> failingRequest()
    {
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        throw ClientException::networkFailure(QStringLiteral("connection timed out"));
    }

private Q_SLOTS:
    void awaitThrows() { TestSupport::await(failingRequest()); }

    void plainThrow() { throw std::logic_error("thrown outside any await"); }

    void rowsGoOn_data()
    {
        QTest::addColumn<bool>("throws");
        QTest::newRow("throws") << true;
        QTest::newRow("passes") << false;
    }

    void rowsGoOn()
    {
        QFETCH(bool, throws);
        if (throws)
            TestSupport::await(failingRequest());
    }

    void runsAfterwards() { QVERIFY(true); }

    void needsTheKeyring()
    {
        REQUIRE_KEYRING_SESSION();
        QVERIFY(true);
    }
};

ZERLITH_TEST_GUILESS_MAIN(EscapingExceptionProbe)
#include "escaping_exception_probe.moc"
