#include "models/app_version.h"
#include "models/record_model.h"
#include "providers/update_check_provider.h"
#include "services/version_service.h"
#include "test_support.h"

#include <QJsonDocument>
#include <QtTest>

namespace {

RecordModel record(const QByteArray &json)
{
    return RecordModel(QJsonDocument::fromJson(json).object());
}

const QByteArray times = R"("created":"2026-01-02 10:20:30.123Z","updated":"2026-01-02 10:20:30.123Z")";

AppVersion version(const QString &number)
{
    AppVersion v;
    v.versionNumber = number;
    return v;
}

} // namespace

class AppVersionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readingARecord_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<int>("buildNumber");

        QTest::newRow("build number as text") << (R"({"build_number":"7",)" + times + "}") << true << 7;
        QTest::newRow("build number stored as a number") << (R"({"build_number":12,)" + times + "}") << true << 12;
        QTest::newRow("build number missing") << ("{" + times + "}") << false << 0;
        QTest::newRow("build number empty") << (R"({"build_number":"",)" + times + "}") << false << 0;
        QTest::newRow("build number not decimal") << (R"({"build_number":"7a",)" + times + "}") << false << 0;
        QTest::newRow("build number with a fraction") << (R"({"build_number":7.5,)" + times + "}") << false << 0;
        QTest::newRow("created missing") << QByteArray(R"({"build_number":"7","updated":"2026-01-02 10:20:30.123Z"})")
                                         << false << 0;
        QTest::newRow("updated not a time")
            << QByteArray(R"({"build_number":"7","created":"2026-01-02 10:20:30.123Z","updated":"soon"})") << false
            << 0;
    }

    void readingARecord()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, readable);
        QFETCH(int, buildNumber);
        if (!readable) {
            QVERIFY_THROWS_EXCEPTION(std::invalid_argument, AppVersion::fromRecord(record(json)));
            return;
        }
        const AppVersion v = AppVersion::fromRecord(record(json));
        QCOMPARE(v.buildNumber, buildNumber);
        // Fields the record lacks read as empty texts and false flags.
        QCOMPARE(v.id, QString());
        QCOMPARE(v.releaseNotes, QString());
        QCOMPARE(v.isAvailable, false);
    }

    void readingAndWritingTheFields()
    {
        const AppVersion v = AppVersion::fromRecord(record(
            R"({"id":"v1","version_number":"1.2.0","platform":"all","build_type":"desktop","release_notes":"Notes",
                "download_url":"https://dl/1.2.0.zip","is_critical":true,"is_available":true,"build_number":"42",)"
            + times + "}"));
        QCOMPARE(v.id, QStringLiteral("v1"));
        QCOMPARE(v.platform, QStringLiteral("all"));
        QVERIFY(v.isCritical);

        QStringList keys;
        for (const auto &entry : v.toJsonEntries())
            keys.append(entry.first);
        QCOMPARE(keys,
            (QStringList{"version_number", "platform", "build_type", "release_notes", "download_url", "is_critical",
                "is_available", "build_number"}));
        const QJsonObject json = v.toJson();
        QCOMPARE(json.value(QStringLiteral("build_number")), QJsonValue(QStringLiteral("42")));
        QVERIFY(!json.contains(QStringLiteral("id")));
    }

    void isNewerThan_data()
    {
        QTest::addColumn<QString>("mine");
        QTest::addColumn<QString>("other");
        QTest::addColumn<int>("expected"); // 1 newer, 0 not newer, -1 cannot be compared

        QTest::newRow("greater minor") << "1.2.0"
                                       << "1.1.0" << 1;
        QTest::newRow("smaller minor") << "1.1.0"
                                       << "1.2.0" << 0;
        QTest::newRow("equal") << "1.2.3"
                               << "1.2.3" << 0;
        QTest::newRow("parts are numbers, not texts") << "1.10.0"
                                                      << "1.9.0" << 1;
        QTest::newRow("major decides") << "2.0.0"
                                       << "1.99.99" << 1;
        QTest::newRow("fourth part does not count") << "1.2.3.9"
                                                    << "1.2.3" << 0;
        QTest::newRow("fourth part of the other neither") << "1.2.3"
                                                          << "1.2.2.9" << 1;
        QTest::newRow("two parts") << "1.2"
                                   << "1.2.0" << -1;
        QTest::newRow("other has two parts") << "1.2.0"
                                             << "1.2" << -1;
        QTest::newRow("not a number") << "1.x.0"
                                      << "1.0.0" << -1;
        QTest::newRow("empty part") << "1..0"
                                    << "1.0.0" << -1;
        QTest::newRow("empty other") << "1.0.0"
                                     << "" << -1;
    }

    void isNewerThan()
    {
        QFETCH(QString, mine);
        QFETCH(QString, other);
        QFETCH(int, expected);
        if (expected < 0) {
            QVERIFY_THROWS_EXCEPTION(VersionFormatError, version(mine).isNewerThan(other));
            return;
        }
        QCOMPARE(version(mine).isNewerThan(other), expected == 1);
    }

    void isVersionNewer_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("expected");

        QTest::newRow("a longer list is newer") << "0.3.0"
                                                << "0.3" << 1;
        QTest::newRow("a shorter list is not") << "0.3"
                                               << "0.3.0" << 0;
        QTest::newRow("patch") << "0.3.0"
                               << "0.2.9" << 1;
        QTest::newRow("equal") << "0.3.0"
                               << "0.3.0" << 0;
        QTest::newRow("first difference decides") << "0.2.10"
                                                  << "0.3" << 0;
        QTest::newRow("one part") << "1"
                                  << "0.9.9" << 1;
        QTest::newRow("all parts count") << "1.2.3.4"
                                         << "1.2.3.3" << 1;
        QTest::newRow("not a number") << "0.3.0"
                                      << "0.3.a" << -1;
        QTest::newRow("empty") << "0.3.0"
                               << "" << -1;
    }

    void isVersionNewer()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, expected);
        if (expected < 0) {
            QVERIFY_THROWS_EXCEPTION(VersionFormatError, VersionService::isVersionNewer(a, b));
            return;
        }
        QCOMPARE(VersionService::isVersionNewer(a, b), expected == 1);
    }

    void notificationShowDismissShow()
    {
        ProviderContainer scope;
        auto *banner = scope.read(updateNotificationProvider);
        QSignalSpy changes(banner, &ProviderHolder::changed);
        QCOMPARE(banner->state(), UpdateNotificationState{});

        UpdateInfo first;
        first.version = version(QStringLiteral("1.1.0"));
        first.priority = UpdatePriority::Recommended;
        UpdateInfo second;
        second.version = version(QStringLiteral("1.2.0"));
        second.priority = UpdatePriority::Critical;

        banner->showUpdateNotification(first);
        QCOMPARE(banner->state(), (UpdateNotificationState{true, first}));
        banner->dismissNotification();
        QCOMPARE(banner->state(), (UpdateNotificationState{false, first}));
        banner->showUpdateNotification(second);
        QCOMPARE(banner->state(), (UpdateNotificationState{true, second}));
        QCOMPARE(changes.count(), 3);
        // The same scope keeps it: a dismissed banner stays dismissed until the next show.
        QCOMPARE(scope.read(updateNotificationProvider), banner);
    }
};

ZERLITH_TEST_GUILESS_MAIN(AppVersionTest)
#include "app_version_test.moc"
