#include "pocketbase_fixture.h"
#include "test_support.h"

#include <QTcpServer>
#include <QtTest>

using TestSupport::await;

// The backend fixture comes up on a port of its own also when the port it picked is taken
// before its server binds it, by any program or by another test's backend.
class PocketBaseFixtureTest : public QObject
{
    Q_OBJECT

    // The fixture's server answers, and as the fixture's own: its administrator is signed in.
    static void verifyServes(PocketBaseFixture &backend)
    {
        QVERIFY(backend.isRunning());
        const auto users = await(backend.admin().collection(QStringLiteral("users")).getList(1, 1));
        QCOMPARE(users.page, 1);
        const auto user = backend.createUser(QStringLiteral("fixture"));
        QVERIFY(!user.id.isEmpty());
    }

private Q_SLOTS:
    void aPortTakenByAnotherProgram()
    {
        QTcpServer other;
        QVERIFY(other.listen(QHostAddress::LocalHost, 0));
        PocketBaseFixture backend;
        QVERIFY2(backend.start(other.serverPort()), qPrintable(backend.error()));
        QVERIFY(backend.port() != other.serverPort());
        verifyServes(backend);
    }

    void aPortTakenByAnotherBackend()
    {
        PocketBaseFixture first;
        QVERIFY2(first.start(), qPrintable(first.error()));
        PocketBaseFixture second;
        QVERIFY2(second.start(first.port()), qPrintable(second.error()));
        QVERIFY(second.port() != first.port());
        verifyServes(second);
        verifyServes(first);
    }
};

ZERLITH_TEST_GUILESS_MAIN(PocketBaseFixtureTest)
#include "pocketbase_fixture_test.moc"
