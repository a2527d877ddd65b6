#include "models/tmdb/media_detail.h"
#include "test_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

QList<QJsonObject> objects(const QByteArray &jsonArray)
{
    QList<QJsonObject> list;
    for (const auto &value : QJsonDocument::fromJson(jsonArray).array())
        list << value.toObject();
    return list;
}

std::optional<int> number(const QVariant &v)
{
    return v.isValid() ? std::optional<int>(v.toInt()) : std::nullopt;
}

// A TV detail with season 1 selected and its episodes loaded, episode 2 chosen.
MediaDetail loadedDetail()
{
    return MediaDetail(QJsonDocument::fromJson(R"({"id": 1396, "name": "Breaking Bad"})").object(),
        objects(R"([{"season_number": 0}, {"season_number": 1}, {"season_number": 2}])"),
        objects(R"([{"episode_number": 1}, {"episode_number": 2}])"), 1, 2);
}

const QVariant none;

} // namespace

class MediaDetailTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void copyWith_data()
    {
        QTest::addColumn<QVariant>("selectedEpisode");
        QTest::addColumn<QByteArray>("episodes"); // JSON array; empty: not given
        QTest::addColumn<QVariant>("selectedSeason");
        QTest::addColumn<int>("expectedEpisodes");
        QTest::addColumn<QVariant>("expectedSeason");
        QTest::addColumn<QVariant>("expectedEpisode");

        QTest::newRow("nothing given") << none << QByteArray() << none << 2 << QVariant(1) << QVariant(2);
        QTest::newRow("season keeps episodes and choice")
            << none << QByteArray() << QVariant(2) << 2 << QVariant(2) << QVariant(2);
        QTest::newRow("season with episodes cleared")
            << none << QByteArray("[]") << QVariant(2) << 0 << QVariant(2) << QVariant(2);
        QTest::newRow("new episode list")
            << none << QByteArray(R"([{"episode_number": 1}])") << none << 1 << QVariant(1) << QVariant(2);
        QTest::newRow("episode") << QVariant(5) << QByteArray() << none << 2 << QVariant(1) << QVariant(5);
        QTest::newRow("everything") << QVariant(1) << QByteArray("[]") << QVariant(0) << 0 << QVariant(0)
                                    << QVariant(1);
    }

    void copyWith()
    {
        QFETCH(QVariant, selectedEpisode);
        QFETCH(QByteArray, episodes);
        QFETCH(QVariant, selectedSeason);
        QFETCH(int, expectedEpisodes);
        QFETCH(QVariant, expectedSeason);
        QFETCH(QVariant, expectedEpisode);

        const MediaDetail original = loadedDetail();
        MediaDetail::Changes changes;
        changes.selectedEpisode = number(selectedEpisode);
        if (!episodes.isEmpty())
            changes.episodes = objects(episodes);
        changes.selectedSeason = number(selectedSeason);

        const MediaDetail copy = original.copyWith(changes);
        QCOMPARE(copy.details(), original.details());
        QCOMPARE(copy.seasons(), original.seasons());
        QCOMPARE(copy.episodes().size(), expectedEpisodes);
        QCOMPARE(copy.selectedSeason(), number(expectedSeason));
        QCOMPARE(copy.selectedEpisode(), number(expectedEpisode));
        QCOMPARE(original, loadedDetail());
    }

    void copyWithoutArgumentsIsEqualInEveryField()
    {
        const MediaDetail fresh(QJsonDocument::fromJson(R"({"id": 603, "title": "The Matrix"})").object(), {});
        QCOMPARE(fresh.copyWith(), fresh);
        QVERIFY(fresh.episodes().isEmpty());
        QVERIFY(!fresh.selectedSeason() && !fresh.selectedEpisode());
        QCOMPARE(loadedDetail().copyWith(), loadedDetail());
    }
};

ZERLITH_TEST_GUILESS_MAIN(MediaDetailTest)
#include "media_detail_test.moc"
