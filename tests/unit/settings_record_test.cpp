#include "models/settings.h"
#include "test_support.h"

#include <QJsonDocument>
#include <QtTest>

Q_DECLARE_METATYPE(SettingsChanges)

namespace {

QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

QDateTime utc(const char *text)
{
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODateWithMs);
}

Settings stored()
{
    return Settings::fromJson(parse(R"({"id":"s1","debrid_api_key":"ad-key","omdb_api_key":"om-key","language":"fr",
        "debrid_service":"alldebrid","owner":"u1","created":"2026-01-02 10:20:30.123Z","updated":"2026-01-03 08:00:00.000Z"})"));
}

} // namespace

class SettingsRecordTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reading_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("key"); // "(none)" for none
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QDateTime>("created");

        const QDateTime created = utc("2026-01-02T10:20:30.123Z");
        const QByteArray times = R"("created":"2026-01-02 10:20:30.123Z","updated":"2026-01-02 10:20:31.000Z")";
        QTest::newRow("full record, backend times")
            << (R"({"id":"s1","debrid_api_key":"k","language":"en","debrid_service":"offcloud","owner":"u1",)" + times
                   + "}")
            << true << "en"
            << "offcloud"
            << "k"
            << "u1" << created;
        QTest::newRow("absent fields read their defaults") << ("{" + times + "}") << true << "fr"
                                                           << "alldebrid"
                                                           << "(none)"
                                                           << "(none)" << created;
        QTest::newRow("null fields read their defaults")
            << (R"({"debrid_api_key":null,"language":null,"debrid_service":null,"owner":null,)" + times + "}") << true
            << "fr"
            << "alldebrid"
            << "(none)"
            << "(none)" << created;
        QTest::newRow("an empty text is kept as stored")
            << (R"({"debrid_api_key":"","language":"","debrid_service":"",)" + times + "}") << true << ""
            << ""
            << ""
            << "(none)" << created;
        QTest::newRow("ISO time with an offset")
            << QByteArray(R"({"created":"2026-01-02T12:20:30.123+02:00","updated":"2026-01-02T10:20:31Z"})") << true
            << "fr"
            << "alldebrid"
            << "(none)"
            << "(none)" << created;

        QTest::newRow("number as key") << (R"({"debrid_api_key":123,)" + times + "}") << false << ""
                                       << ""
                                       << ""
                                       << "" << QDateTime();
        QTest::newRow("flag as language") << (R"({"language":true,)" + times + "}") << false << ""
                                          << ""
                                          << ""
                                          << "" << QDateTime();
        QTest::newRow("list as owner") << (R"({"owner":["u1"],)" + times + "}") << false << ""
                                       << ""
                                       << ""
                                       << "" << QDateTime();
        QTest::newRow("number as id") << (R"({"id":5,)" + times + "}") << false << ""
                                      << ""
                                      << ""
                                      << "" << QDateTime();
        QTest::newRow("created missing") << QByteArray(R"({"updated":"2026-01-02 10:20:31.000Z"})") << false << ""
                                         << ""
                                         << ""
                                         << "" << QDateTime();
        QTest::newRow("updated not a time")
            << QByteArray(R"({"created":"2026-01-02 10:20:30.123Z","updated":"yesterday"})") << false << ""
            << ""
            << ""
            << "" << QDateTime();
        QTest::newRow("created empty") << QByteArray(R"({"created":"","updated":"2026-01-02 10:20:31.000Z"})") << false
                                       << ""
                                       << ""
                                       << ""
                                       << "" << QDateTime();
        QTest::newRow("created as a number")
            << QByteArray(R"({"created":1767349230,"updated":"2026-01-02 10:20:31.000Z"})") << false << ""
            << ""
            << ""
            << "" << QDateTime();
    }

    void reading()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, readable);
        const QJsonObject object = QJsonDocument::fromJson(json).object();
        QVERIFY2(!object.isEmpty(), json.constData());
        if (!readable) {
            QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Settings::fromJson(object));
            return;
        }
        QFETCH(QString, language);
        QFETCH(QString, service);
        QFETCH(QString, key);
        QFETCH(QString, owner);
        QFETCH(QDateTime, created);
        const Settings settings = Settings::fromJson(object);
        QCOMPARE(settings.language, language);
        QCOMPARE(settings.debridService, service);
        QCOMPARE(settings.debridApiKey.value_or(QStringLiteral("(none)")), key);
        QCOMPARE(settings.owner.value_or(QStringLiteral("(none)")), owner);
        QCOMPARE(settings.created, created);
        QVERIFY(settings.updated.isValid());
    }

    void writingKeepsFieldOrderAndReadsBack()
    {
        Settings settings = stored();
        settings.omdbApiKey.reset();
        const auto entries = settings.toJsonEntries();
        QStringList keys;
        for (const auto &entry : entries)
            keys.append(entry.first);
        QCOMPARE(keys,
            (QStringList{
                "id", "debrid_api_key", "omdb_api_key", "language", "debrid_service", "owner", "created", "updated"}));

        const QJsonObject json = settings.toJson();
        QCOMPARE(json.size(), 8);
        QVERIFY(json.value(QStringLiteral("omdb_api_key")).isNull());
        QCOMPARE(json.value(QStringLiteral("created")).toString(), QStringLiteral("2026-01-02T10:20:30.123Z"));
        QCOMPARE(Settings::fromJson(json), settings);
    }

    void copyWith_data()
    {
        QTest::addColumn<SettingsChanges>("changes");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("omdb");
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("language");

        QTest::newRow("keys not given are kept")
            << SettingsChanges{.debridService = QStringLiteral("offcloud"), .language = QStringLiteral("en")}
            << "ad-key"
            << "om-key"
            << "offcloud"
            << "en";
        QTest::newRow("nothing given") << SettingsChanges{} << "ad-key"
                                       << "om-key"
                                       << "alldebrid"
                                       << "fr";
        QTest::newRow("given texts replace, even empty ones")
            << SettingsChanges{.debridApiKey = QString(""), .omdbApiKey = QStringLiteral("om-2")} << ""
            << "om-2"
            << "alldebrid"
            << "fr";
    }

    void copyWith()
    {
        QFETCH(SettingsChanges, changes);
        QFETCH(QString, key);
        QFETCH(QString, omdb);
        QFETCH(QString, service);
        QFETCH(QString, language);
        const Settings original = stored();
        const Settings copy = original.copyWith(changes);
        QCOMPARE(copy.debridApiKey, std::optional<QString>(key));
        QCOMPARE(copy.omdbApiKey, std::optional<QString>(omdb));
        QCOMPARE(copy.debridService, service);
        QCOMPARE(copy.language, language);
        QCOMPARE(copy.id, original.id);
        QCOMPARE(copy.owner, original.owner);
        QCOMPARE(copy.created, original.created);
        QCOMPARE(copy.updated, original.updated);
    }
};

ZERLITH_TEST_GUILESS_MAIN(SettingsRecordTest)
#include "settings_record_test.moc"
