#include "models/episode.h"
#include "models/record_format_error.h"
#include "models/season.h"
#include "test_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTest>

#include <concepts>

namespace {

QJsonObject fullRecord()
{
    return QJsonDocument::fromJson(R"({
    "id": "sea1", "collectionName": "seasons", "title": "Saison 1", "season_number": 1,
    "overview": "The first one.", "poster_image": "s.jpg", "year": "2008",
    "is_special": false, "series": "ser1",
    "created": "2026-01-02 10:20:30.123Z", "updated": "2026-01-02 10:20:31.000Z"})")
        .object();
}

QJsonObject recordWith(const QString &key, const QByteArray &value)
{
    QJsonObject record = fullRecord();
    if (value.isEmpty())
        record.remove(key);
    else
        record.insert(key, QJsonDocument::fromJson("[" + value + "]").array().at(0));
    return record;
}

} // namespace

// A season and an episode are never the same item, whatever their ids.
static_assert(!std::equality_comparable_with<Season, Episode>);

class SeasonTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readingFails_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("value"); // JSON text; empty: the key is missing

        QTest::newRow("id missing") << "id" << QByteArray();
        QTest::newRow("title null") << "title" << QByteArray("null");
        QTest::newRow("season number as text") << "season_number" << QByteArray("\"1\"");
        QTest::newRow("season number missing") << "season_number" << QByteArray();
        QTest::newRow("year as number") << "year" << QByteArray("2008");
        QTest::newRow("poster as flag") << "poster_image" << QByteArray("false");
        QTest::newRow("special as text") << "is_special" << QByteArray("\"true\"");
        QTest::newRow("series missing") << "series" << QByteArray();
        QTest::newRow("updated not ISO") << "updated" << QByteArray("\"tomorrow\"");
    }

    void readingFails()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, value);

        QVERIFY_THROWS_EXCEPTION(RecordFormatError, Season::fromJson(recordWith(key, value)));
    }

    void displayTitle_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("special");
        QTest::addColumn<QString>("expected");

        QTest::newRow("special flag missing") << "is_special" << QByteArray() << false << "Saison 1";
        QTest::newRow("special flag null") << "is_special" << QByteArray("null") << false << "Saison 1";
        QTest::newRow("special") << "is_special" << QByteArray("true") << true << "Spéciaux";
        QTest::newRow("season 12") << "season_number" << QByteArray("12") << false << "Saison 12";
        QTest::newRow("season 0, not special") << "season_number" << QByteArray("0") << false << "Saison 0";
    }

    void displayTitle()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, value);
        QFETCH(bool, special);
        QFETCH(QString, expected);

        const auto season = Season::fromJson(recordWith(key, value));
        QCOMPARE(season.isSpecial(), special);
        QCOMPARE(season.displayTitle(), expected);
    }

    void writesKeysInFieldOrderAndReadsThemBack()
    {
        const auto full = Season::fromJson(fullRecord());
        const auto sparse = Season(Season::Fields{.id = QStringLiteral("sea2"),
            .title = QStringLiteral("Saison 2"),
            .seasonNumber = 2,
            .seriesId = QStringLiteral("ser1")});
        const QStringList expected{"id", "title", "season_number", "overview", "poster_image", "year", "is_special",
            "series", "created", "updated"};

        for (const auto &season : {full, sparse}) {
            QStringList keys;
            for (const auto &entry : season.toJsonEntries())
                keys << entry.first;
            QCOMPARE(keys, expected);

            const QJsonObject written = season.toJson();
            QCOMPARE(Season::fromJson(written).toJson(), written);
        }
        QCOMPARE(sparse.toJson().value(QStringLiteral("year")), QJsonValue(QJsonValue::Null));
        QCOMPARE(sparse.toJson().value(QStringLiteral("is_special")), QJsonValue(false));
    }

    void derivedSeason()
    {
        QCOMPARE(Season::derivedId(QStringLiteral("abc123"), 2), QStringLiteral("abc123_season_2"));
        QCOMPARE(Season::derivedTitle(2), QStringLiteral("Saison 2"));
    }

    void equalById()
    {
        const auto first = Season::fromJson(fullRecord());
        const auto retitled = first.copyWith([](Season::Fields &f) { f.title = QStringLiteral("Autre"); });
        const auto other = first.copyWith([](Season::Fields &f) { f.id = QStringLiteral("sea9"); });

        QVERIFY(first == retitled);
        QVERIFY(first != other);
        QCOMPARE(QSet<Season>({first, retitled, other}).size(), 2);
        QHash<Season, int> counts;
        counts[first] += 1;
        counts[retitled] += 1;
        QCOMPARE(counts.value(first), 2);
    }

    void debugText()
    {
        const auto season = Season::fromJson(fullRecord());
        QString printed;
        QDebug(&printed).nospace() << season;
        QCOMPARE(printed, QStringLiteral("Season(id: sea1, title: Saison 1, seasonNumber: 1, seriesId: ser1)"));
    }
};

ZERLITH_TEST_GUILESS_MAIN(SeasonTest)
#include "season_test.moc"
