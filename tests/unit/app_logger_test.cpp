#include "log_capture.h"
#include "test_support.h"
#include "utils/app_logger.h"
#include "utils/logging.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>

#include <memory>

ZERLITH_LOGGER(lcLoggingTest, "logging_test")

using LogFunction = void (*)(const QString &);
Q_DECLARE_METATYPE(LogFunction)

class AppLoggerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { Logging::setSilent(false); }

    void unitCategoryLevels_data()
    {
        QTest::addColumn<QtMsgType>("type");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<QStringList>("expected");

        const QString line = QStringLiteral("%1 zerlith.logging_test: hello");
        QTest::newRow("debug") << QtDebugMsg << false << QStringList{line.arg("debug")};
        QTest::newRow("info") << QtInfoMsg << false << QStringList{line.arg("info")};
        QTest::newRow("warning") << QtWarningMsg << false << QStringList{line.arg("warning")};
        QTest::newRow("error") << QtCriticalMsg << false << QStringList{line.arg("critical")};
        QTest::newRow("silent debug") << QtDebugMsg << true << QStringList{};
        QTest::newRow("silent info") << QtInfoMsg << true << QStringList{};
        QTest::newRow("silent warning") << QtWarningMsg << true << QStringList{};
        QTest::newRow("silent error") << QtCriticalMsg << true << QStringList{};
    }

    void unitCategoryLevels()
    {
        QFETCH(QtMsgType, type);
        QFETCH(bool, silent);
        QFETCH(QStringList, expected);

        Logging::setSilent(silent);
        LogCapture capture;
        switch (type) {
        case QtDebugMsg:
            qCDebug(lcLoggingTest) << "hello";
            break;
        case QtInfoMsg:
            qCInfo(lcLoggingTest) << "hello";
            break;
        case QtWarningMsg:
            qCWarning(lcLoggingTest) << "hello";
            break;
        default:
            qCCritical(lcLoggingTest) << "hello";
            break;
        }
        QCOMPARE(capture.lines(), expected);
    }

    void prefixes_data()
    {
        QTest::addColumn<LogFunction>("log");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("video") << LogFunction(&AppLogger::videoDebug) << false
                               << QStringList{QStringLiteral("debug zerlith.player: 🎥 VIDEO: x")};
        QTest::newRow("media kit") << LogFunction(&AppLogger::mediaKitDebug) << false
                                   << QStringList{QStringLiteral("debug zerlith.player: 📺 MEDIA_KIT: x")};
        QTest::newRow("android") << LogFunction(&AppLogger::androidDebug) << false
                                 << QStringList{QStringLiteral("debug zerlith.player: 🤖 ANDROID: x")};
        QTest::newRow("plain") << LogFunction(&AppLogger::d) << false
                               << QStringList{QStringLiteral("debug zerlith.player: x")};
        QTest::newRow("silent video") << LogFunction(&AppLogger::videoDebug) << true << QStringList{};
        QTest::newRow("silent plain") << LogFunction(&AppLogger::d) << true << QStringList{};
    }

    void prefixes()
    {
        QFETCH(LogFunction, log);
        QFETCH(bool, silent);
        QFETCH(QStringList, expected);

        Logging::setSilent(silent);
        LogCapture capture;
        log(QStringLiteral("x"));
        QCOMPARE(capture.lines(), expected);
    }

    void errors_data()
    {
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("with error") << QStringLiteral("connection refused") << false
                                    << QStringList{QStringLiteral(
                                           "critical zerlith.player: Cannot open (error: connection refused)")};
        QTest::newRow("without error") << QString() << false
                                       << QStringList{QStringLiteral("critical zerlith.player: Cannot open")};
        QTest::newRow("silent") << QStringLiteral("connection refused") << true << QStringList{};
    }

    void errors()
    {
        QFETCH(QString, error);
        QFETCH(bool, silent);
        QFETCH(QStringList, expected);

        Logging::setSilent(silent);
        LogCapture capture;
        AppLogger::e(QStringLiteral("Cannot open"), error);
        QCOMPARE(capture.lines(), expected);
    }

    // What a view writes to the console goes and is silenced with the rest.
    void viewConsole_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("debug build") << false << QStringList{QStringLiteral("debug qml: hello")};
        QTest::newRow("release build") << true << QStringList{};
    }

    void viewConsole()
    {
        QFETCH(bool, silent);
        QFETCH(QStringList, expected);

        Logging::setSilent(silent);
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import QtQml\nQtObject { Component.onCompleted: console.debug(\"hello\") }", QUrl());
        LogCapture capture;
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(capture.lines(), expected);
    }

    void installSilencesReleaseBuilds()
    {
        Logging::install();
        LogCapture capture;
        qCCritical(lcLoggingTest) << "hello";
        QCOMPARE(capture.lines().isEmpty(), Logging::isReleaseBuild());
    }
};

ZERLITH_TEST_GUILESS_MAIN(AppLoggerTest)
#include "app_logger_test.moc"
