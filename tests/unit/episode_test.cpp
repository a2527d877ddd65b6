#include "models/episode.h"
#include "models/record_format_error.h"
#include "test_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTest>

namespace {

// An `episodes` record as the backend gives it, with every field of an Episode.
QJsonObject fullRecord()
{
    return QJsonDocument::fromJson(R"({
    "id": "ep1", "collectionName": "episodes", "series": "ser1", "title": "Pilot", "episode_number": 3,
    "overview": "It begins.", "thumbnail_image": "t.jpg", "runtime": "58",
    "rating": 8.2, "air_date": "2008-01-20", "torrent_file": "", "magnet_link": "magnet:?xt=urn:btih:ABC",
    "debrid_service_id": "job-1", "status": "ready", "watched": false, "watch_progress": 42.5,
    "season": "sea1", "created": "2026-01-02 10:20:30.123Z", "updated": "2026-01-02 10:20:31.000Z",
    "tmdb_backdrop_url": "/b.jpg", "fanart_background_url": "", "poster_image": "p.jpg"})")
        .object();
}

// The full record with `key` set to the JSON text `value`, or removed when `value` is empty.
QJsonObject recordWith(const QString &key, const QByteArray &value)
{
    QJsonObject record = fullRecord();
    if (value.isEmpty())
        record.remove(key);
    else
        record.insert(key, QJsonDocument::fromJson("[" + value + "]").array().at(0));
    return record;
}

QString shown(const QVariant &v)
{
    if (!v.isValid())
        return QStringLiteral("none");
    return QString::fromLatin1(v.metaType().name()) + QLatin1Char(':') + v.toString();
}

QVariant optional(const std::optional<QString> &v)
{
    return v ? QVariant(*v) : QVariant();
}

QVariant optional(const std::optional<double> &v)
{
    return v ? QVariant(*v) : QVariant();
}

QVariant field(const Episode &e, const QString &key)
{
    const QHash<QString, std::function<QVariant()>> fields{
        {QStringLiteral("title"), [&] { return QVariant(e.title()); }},
        {QStringLiteral("overview"), [&] { return optional(e.overview()); }},
        {QStringLiteral("rating"), [&] { return optional(e.rating()); }},
        {QStringLiteral("torrent_file"), [&] { return optional(e.torrentFile()); }},
        {QStringLiteral("status"), [&] { return QVariant(episodeStatusDebugText(e.status())); }},
        {QStringLiteral("watched"), [&] { return QVariant(e.watched()); }},
        {QStringLiteral("watch_progress"), [&] { return optional(e.watchProgress()); }},
        {QStringLiteral("tmdb_backdrop_url"), [&] { return optional(e.tmdbBackdropUrl()); }},
        {QStringLiteral("fanart_background_url"), [&] { return optional(e.fanartBackgroundUrl()); }},
        {QStringLiteral("poster_image"), [&] { return optional(e.posterImage()); }},
    };
    return fields.value(key)();
}

Episode episode(EpisodeStatus status, std::optional<QString> debridId, std::optional<QString> magnet,
    std::optional<QString> torrent)
{
    return Episode(Episode::Fields{.id = QStringLiteral("ep1"),
        .title = QStringLiteral("Pilot"),
        .episodeNumber = 1,
        .torrentFile = std::move(torrent),
        .magnetLink = std::move(magnet),
        .debridServiceId = std::move(debridId),
        .status = status});
}

const QVariant none;

} // namespace

class EpisodeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void statusFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<EpisodeStatus>("expected");

        QTest::newRow("processing") << "processing" << EpisodeStatus::processing;
        QTest::newRow("ready") << "ready" << EpisodeStatus::ready;
        QTest::newRow("error") << "error" << EpisodeStatus::error;
        QTest::newRow("not_available") << "not_available" << EpisodeStatus::notAvailable;
        QTest::newRow("available") << "available" << EpisodeStatus::notAvailable;
        QTest::newRow("upper case") << "READY" << EpisodeStatus::notAvailable;
        QTest::newRow("blank around") << " ready" << EpisodeStatus::notAvailable;
        QTest::newRow("empty") << "" << EpisodeStatus::notAvailable;
    }

    void statusFromText()
    {
        QFETCH(QString, text);
        QFETCH(EpisodeStatus, expected);

        QCOMPARE(episodeStatusFromString(text), expected);
    }

    void statusTexts_data()
    {
        QTest::addColumn<EpisodeStatus>("status");
        QTest::addColumn<QString>("wire");
        QTest::addColumn<QString>("debug");

        QTest::newRow("processing") << EpisodeStatus::processing << "processing"
                                    << "EpisodeStatus.processing";
        QTest::newRow("ready") << EpisodeStatus::ready << "ready"
                               << "EpisodeStatus.ready";
        QTest::newRow("error") << EpisodeStatus::error << "error"
                               << "EpisodeStatus.error";
        QTest::newRow("notAvailable") << EpisodeStatus::notAvailable << "not_available"
                                      << "EpisodeStatus.notAvailable";
    }

    void statusTexts()
    {
        QFETCH(EpisodeStatus, status);
        QFETCH(QString, wire);
        QFETCH(QString, debug);

        QCOMPARE(episodeStatusWireText(status), wire);
        QCOMPARE(episodeStatusFromString(wire), status);
        QString printed;
        QDebug(&printed).nospace() << status;
        QCOMPARE(printed, debug);
    }

    void readingFails_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("value"); // JSON text; empty: the key is missing

        QTest::newRow("id missing") << "id" << QByteArray();
        QTest::newRow("id null") << "id" << QByteArray("null");
        QTest::newRow("id as number") << "id" << QByteArray("7");
        QTest::newRow("title missing") << "title" << QByteArray();
        QTest::newRow("episode number missing") << "episode_number" << QByteArray();
        QTest::newRow("episode number as text") << "episode_number" << QByteArray("\"3\"");
        QTest::newRow("episode number real") << "episode_number" << QByteArray("3.5");
        QTest::newRow("rating as text") << "rating" << QByteArray("\"8.2\"");
        QTest::newRow("runtime as number") << "runtime" << QByteArray("58");
        QTest::newRow("overview as flag") << "overview" << QByteArray("true");
        QTest::newRow("watched as text") << "watched" << QByteArray("\"true\"");
        QTest::newRow("watched as number") << "watched" << QByteArray("1");
        QTest::newRow("watch progress as text") << "watch_progress" << QByteArray("\"50\"");
        QTest::newRow("status missing") << "status" << QByteArray();
        QTest::newRow("status as number") << "status" << QByteArray("1");
        QTest::newRow("season missing") << "season" << QByteArray();
        QTest::newRow("created missing") << "created" << QByteArray();
        QTest::newRow("created not ISO") << "created" << QByteArray("\"20/01/2008\"");
        QTest::newRow("updated as number") << "updated" << QByteArray("1767349230");
    }

    void readingFails()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, value);

        QVERIFY_THROWS_EXCEPTION(RecordFormatError, Episode::fromJson(recordWith(key, value)));
    }

    void readsField_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QVariant>("expected");

        QTest::newRow("empty title stays empty") << "title" << QByteArray("\"\"") << QVariant(QString(""));
        QTest::newRow("rating integer") << "rating" << QByteArray("8") << QVariant(8.0);
        QTest::newRow("rating missing") << "rating" << QByteArray() << none;
        QTest::newRow("overview null") << "overview" << QByteArray("null") << none;
        QTest::newRow("torrent file empty is present") << "torrent_file" << QByteArray("\"\"") << QVariant(QString(""));
        QTest::newRow("watched missing") << "watched" << QByteArray() << QVariant(false);
        QTest::newRow("watched null") << "watched" << QByteArray("null") << QVariant(false);
        QTest::newRow("watched true") << "watched" << QByteArray("true") << QVariant(true);
        QTest::newRow("watch progress missing") << "watch_progress" << QByteArray() << none;
        QTest::newRow("watch progress full") << "watch_progress" << QByteArray("100") << QVariant(100.0);
        QTest::newRow("status READY") << "status" << QByteArray("\"READY\"") << QVariant("EpisodeStatus.notAvailable");
        QTest::newRow("status available")
            << "status" << QByteArray("\"available\"") << QVariant("EpisodeStatus.notAvailable");
        QTest::newRow("backdrop as number")
            << "tmdb_backdrop_url" << QByteArray("42") << QVariant(QStringLiteral("42"));
        QTest::newRow("fanart as flag") << "fanart_background_url" << QByteArray("true")
                                        << QVariant(QStringLiteral("true"));
        QTest::newRow("poster null") << "poster_image" << QByteArray("null") << none;
    }

    void readsField()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, value);
        QFETCH(QVariant, expected);

        QCOMPARE(shown(field(Episode::fromJson(recordWith(key, value)), key)), shown(expected));
    }

    void writesKeysInFieldOrderAndReadsThemBack()
    {
        const auto full = Episode::fromJson(fullRecord());
        const auto sparse = Episode(Episode::Fields{.id = QStringLiteral("ep2"),
            .title = QStringLiteral("Two"),
            .episodeNumber = 2,
            .status = EpisodeStatus::processing,
            .seasonId = QStringLiteral("sea1")});
        const QStringList expected{"id", "title", "episode_number", "overview", "thumbnail_image", "runtime", "rating",
            "air_date", "torrent_file", "magnet_link", "debrid_service_id", "status", "watched", "watch_progress",
            "season", "created", "updated", "tmdb_backdrop_url", "fanart_background_url", "poster_image"};

        for (const auto &episode : {full, sparse}) {
            QStringList keys;
            for (const auto &entry : episode.toJsonEntries())
                keys << entry.first;
            QCOMPARE(keys, expected);

            const QJsonObject written = episode.toJson();
            QCOMPARE(Episode::fromJson(written).toJson(), written);
        }
        QCOMPARE(full.toJson().value(QStringLiteral("status")), QJsonValue(QStringLiteral("ready")));
        QCOMPARE(
            full.toJson().value(QStringLiteral("created")), QJsonValue(QStringLiteral("2026-01-02T10:20:30.123Z")));
        QCOMPARE(sparse.toJson().value(QStringLiteral("rating")), QJsonValue(QJsonValue::Null));
    }

    void canPlay_data()
    {
        QTest::addColumn<EpisodeStatus>("status");
        QTest::addColumn<QVariant>("debridId");
        QTest::addColumn<QVariant>("magnet");
        QTest::addColumn<QVariant>("torrent");
        QTest::addColumn<bool>("expected");

        const QVariant some(QStringLiteral("x"));
        const QVariant empty(QString(""));
        QTest::newRow("ready, nothing to play") << EpisodeStatus::ready << none << none << none << false;
        QTest::newRow("ready, empty magnet text") << EpisodeStatus::ready << none << empty << none << true;
        QTest::newRow("ready, debrid id") << EpisodeStatus::ready << some << none << none << true;
        QTest::newRow("ready, torrent file") << EpisodeStatus::ready << none << none << some << true;
        QTest::newRow("processing with everything") << EpisodeStatus::processing << some << some << some << false;
        QTest::newRow("error with a link") << EpisodeStatus::error << some << none << none << false;
        QTest::newRow("not available with a link") << EpisodeStatus::notAvailable << some << none << none << false;
    }

    void canPlay()
    {
        QFETCH(EpisodeStatus, status);
        QFETCH(QVariant, debridId);
        QFETCH(QVariant, magnet);
        QFETCH(QVariant, torrent);
        QFETCH(bool, expected);

        auto text = [](const QVariant &v) { return v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt; };
        QCOMPARE(episode(status, text(debridId), text(magnet), text(torrent)).canPlay(), expected);
    }

    void equalById()
    {
        const auto first = Episode::fromJson(fullRecord());
        const auto retitled = first.copyWith([](Episode::Fields &f) { f.title = QStringLiteral("Other"); });
        const auto other = first.copyWith([](Episode::Fields &f) { f.id = QStringLiteral("ep9"); });

        QVERIFY(first == retitled);
        QVERIFY(first != other);
        QCOMPARE(QSet<Episode>({first, retitled, other}).size(), 2);
    }

    void texts()
    {
        const auto pilot = Episode(Episode::Fields{.id = QStringLiteral("ep1"),
            .title = QStringLiteral("Pilot %1"),
            .episodeNumber = 3,
            .seasonId = QStringLiteral("sea1")});
        QCOMPARE(pilot.displayTitle(), QStringLiteral("3. Pilot %1"));
        QString printed;
        QDebug(&printed).nospace() << pilot;
        QCOMPARE(printed, QStringLiteral("Episode(id: ep1, title: Pilot %1, episodeNumber: 3, seasonId: sea1)"));
    }
};

ZERLITH_TEST_GUILESS_MAIN(EpisodeTest)
#include "episode_test.moc"
