#include "test_support.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// A test function that lets an exception out fails with the exception's type, text and the
// await that threw it, and the run goes on (QTest alone ends the whole process). A test that
// needs the keyring session (or the credential store's time-limit test without dbus-daemon) is
// skipped without it, but fails in CI and under scripts/test.
class EscapingExceptionTest : public QObject
{
    Q_OBJECT

    QString m_output;
    int m_exitCode = -1;

private Q_SLOTS:
    void initTestCase()
    {
        QProcess probe;
        probe.setProcessChannelMode(QProcess::MergedChannels);
        probe.start(QStringLiteral(ZERLITH_ESCAPING_EXCEPTION_PROBE),
            {QStringLiteral("awaitThrows"), QStringLiteral("plainThrow"), QStringLiteral("rowsGoOn"),
                QStringLiteral("runsAfterwards")});
        QVERIFY2(probe.waitForFinished(120000), "the probe did not end");
        m_output = QString::fromUtf8(probe.readAll());
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        m_exitCode = probe.exitCode();
    }

    void theRunEndsWithTheFailuresCounted() { QVERIFY2(m_exitCode == 3, qPrintable(m_output)); }

    void eachFailureSaysWhatWasThrown_data()
    {
        QTest::addColumn<QString>("line");
        const QString prefix = QStringLiteral("FAIL!  : EscapingExceptionProbe::");
        const QString escaped = QStringLiteral(" an exception escaped the test function: ");
        QTest::newRow("await") << prefix + QStringLiteral("awaitThrows()") + escaped
                + QStringLiteral("ClientException: ");
        QTest::newRow("plain") << prefix + QStringLiteral("plainThrow()") + escaped
                + QStringLiteral("std::logic_error: thrown outside any await");
        QTest::newRow("row") << prefix + QStringLiteral("rowsGoOn(throws)") + escaped
                + QStringLiteral("ClientException: ");
        QTest::newRow("next row") << QStringLiteral("PASS   : EscapingExceptionProbe::rowsGoOn(passes)");
        QTest::newRow("next function") << QStringLiteral("PASS   : EscapingExceptionProbe::runsAfterwards()");
        QTest::newRow("totals") << QStringLiteral("Totals: 4 passed, 3 failed");
    }

    void eachFailureSaysWhatWasThrown()
    {
        QFETCH(QString, line);
        QVERIFY2(m_output.contains(line), qPrintable(m_output));
    }

    void theKeyringSessionIsRequiredWhereItMustBe_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("function"); // the one run
        QTest::addColumn<QString>("reported"); // the function whose outcome is looked for
        QTest::addColumn<QString>("ci");
        QTest::addColumn<QString>("session");
        QTest::addColumn<QString>("outcome");
        const QString probe = QStringLiteral(ZERLITH_ESCAPING_EXCEPTION_PROBE);
        const QString needs = QStringLiteral("needsTheKeyring");
        const QString keyring = QStringLiteral("EscapingExceptionProbe::needsTheKeyring()");
        QTest::newRow("by hand") << probe << needs << keyring << QString() << QString() << QStringLiteral("SKIP   : ");
        QTest::newRow("ci") << probe << needs << keyring << QStringLiteral("true") << QString()
                            << QStringLiteral("FAIL!  : ");
        QTest::newRow("scripts/test") << probe << needs << keyring << QString() << QStringLiteral("1")
                                      << QStringLiteral("FAIL!  : ");
        // The time-limit test runs a D-Bus session of its own: without dbus-daemon it cannot.
        const QString timeLimit = QStringLiteral(ZERLITH_CREDENTIAL_STORE_TIME_LIMIT_TEST);
        const QString run = QStringLiteral("everyCallEndsWithinTheLimit");
        const QString start = QStringLiteral("CredentialStoreTimeLimitTest::initTestCase()");
        QTest::newRow("no dbus-daemon, by hand")
            << timeLimit << run << start << QString() << QString() << QStringLiteral("SKIP   : ");
        QTest::newRow("no dbus-daemon, ci")
            << timeLimit << run << start << QStringLiteral("true") << QString() << QStringLiteral("FAIL!  : ");
        QTest::newRow("no dbus-daemon, scripts/test")
            << timeLimit << run << start << QString() << QStringLiteral("1") << QStringLiteral("FAIL!  : ");
    }

    void theKeyringSessionIsRequiredWhereItMustBe()
    {
        QFETCH(QString, program);
        QFETCH(QString, function);
        QFETCH(QString, reported);
        QFETCH(QString, ci);
        QFETCH(QString, session);
        QFETCH(QString, outcome);
        QTemporaryDir noPrograms;
        QVERIFY(noPrograms.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DBUS_SESSION_BUS_ADDRESS", "CI", "ZERLITH_TEST_SESSION"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("PATH"), noPrograms.path());
        if (!ci.isEmpty())
            environment.insert(QStringLiteral("CI"), ci);
        if (!session.isEmpty())
            environment.insert(QStringLiteral("ZERLITH_TEST_SESSION"), session);
        QProcess run;
        run.setProcessEnvironment(environment);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(program, {function});
        QVERIFY2(run.waitForFinished(120000), "the run did not end");
        const QString output = QString::fromUtf8(run.readAll());
        QVERIFY2(output.contains(outcome + reported), qPrintable(output));
    }

    // The location is the await's, in the probe's source.
    void anAwaitNamesItsPlace()
    {
        QVERIFY2(m_output.contains(QStringLiteral("connection timed out), status 0 (thrown by the await at line ")),
            qPrintable(m_output));
        QVERIFY2(m_output.contains(QStringLiteral("escaping_exception_probe.cpp(")), qPrintable(m_output));
    }
};

ZERLITH_TEST_GUILESS_MAIN(EscapingExceptionTest)
#include "escaping_exception_test.moc"
