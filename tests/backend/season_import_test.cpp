#include "alldebrid_stand_in.h"
#include "library_fixture.h"
#include "offcloud_stand_in.h"
#include "pocketbase_fixture.h"
#include "test_support.h"
#include "tmdb_stand_in.h"

#include "app/app_config.h"
#include "providers/auth_provider.h"
#include "providers/season_import_provider.h"
#include "services/pocketbase/pb_filter.h"
#include "services/pocketbase/pocketbase_service.h"
#include "services/season_torrent_service.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using TestSupport::await;

namespace {

const QString allDebridKey = QStringLiteral("ad-key-season-0f3e2d1c");
const QString offcloudKey = QStringLiteral("oc-key-season-9a8b7c6d");
const QString magnet = QStringLiteral("magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567&dn=Pack");
const QString packName = QStringLiteral("Le.Trone.S01.1080p.PACK");

QString tmdbSeries()
{
    return QString::number(TmdbStandIn::seriesId);
}

} // namespace

// The season-pack import through the user's debrid service (the AllDebrid stand-in answering as
// for a cached torrent), with TMDb's texts, into the real backend's `episodes`.
class SeasonImportTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<PocketBaseFixture> m_backend;
    std::unique_ptr<TmdbStandIn> m_tmdb;
    std::unique_ptr<AllDebridStandIn> m_allDebrid;
    std::unique_ptr<OffcloudStandIn> m_offcloud;
    QTemporaryDir m_dir;
    std::unique_ptr<ProviderContainer> m_scope;
    TwoUsers m_users;
    QString m_settingsId;

    SeasonTorrentService &service() { return *m_scope->read(seasonTorrentServiceProvider)->service(); }

    void useDebrid(const QString &service, const QString &key)
    {
        PocketBaseFixture::writeDebridSettings(*m_users.userClient, m_users.user.id, service, key, m_settingsId);
    }

    QString addSeries(PocketBaseClient &client, const QString &owner)
    {
        const QJsonObject fields{{QStringLiteral("title"), QStringLiteral("Le Trône")},
            {QStringLiteral("owner"), owner}, {QStringLiteral("type"), QStringLiteral("serie")},
            {QStringLiteral("status"), QStringLiteral("ready")}, {QStringLiteral("tmdb_id"), tmdbSeries()}};
        return await(client.collection(QStringLiteral("media")).create(fields)).id();
    }

    void scriptPack(const QStringList &names, int runningChecks = 0)
    {
        AllDebridStandIn::JobScript script;
        script.name = packName;
        script.runningChecks = runningChecks;
        script.files.clear();
        qint64 size = 700000000;
        for (const auto &name : names)
            script.files.append({name, size++});
        m_allDebrid->scriptJobs(script);
    }

    // The imported records of a series, by file name.
    QMap<QString, RecordModel> importedRecords(const QString &seriesId)
    {
        ListOptions options;
        options.filter = pbFilter(QStringLiteral("series = {:series}"), {{QStringLiteral("series"), seriesId}});
        QMap<QString, RecordModel> byName;
        const auto records
            = await(m_users.userClient->collection(QStringLiteral("episodes")).getFullList(500, options));
        for (const auto &record : records)
            byName.insert(record.getStringValue(QStringLiteral("filename")), record);
        return byName;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_allDebrid = std::make_unique<AllDebridStandIn>();
        m_offcloud = std::make_unique<OffcloudStandIn>();
        m_tmdb = std::make_unique<TmdbStandIn>();
        m_backend = std::make_unique<PocketBaseFixture>();
        QVERIFY2(
            m_backend->startForTheProgram(m_dir.filePath(QStringLiteral("prefs.ini"))), qPrintable(m_backend->error()));
        AppConfig config = AppConfig::current();
        m_tmdb->pointAt(config);
        m_allDebrid->pointAt(config);
        m_offcloud->pointAt(config);
        AppConfig::setCurrent(config);

        m_scope = std::make_unique<ProviderContainer>();
        m_users.create(*m_backend, QStringLiteral("importer"), *m_scope);
    }

    void init()
    {
        m_allDebrid->reset();
        m_allDebrid->addKey(allDebridKey);
        m_offcloud->reset();
        m_offcloud->addKey(offcloudKey);
        m_tmdb->clearFailures();
        useDebrid(QStringLiteral("alldebrid"), allDebridKey);
    }

    void cleanupTestCase()
    {
        m_scope.reset();
        m_backend.reset();
    }

    void importsTheVideoFilesOfACachedPack_data()
    {
        QTest::addColumn<QString>("filename");
        QTest::addColumn<int>("season"); // -1: no record
        QTest::addColumn<int>("episode");
        QTest::addColumn<QString>("quality");

        QTest::newRow("SxxEyy") << "Le.Trone.S01E02.1080p.mkv" << 1 << 2 << "1080p";
        QTest::newRow("1x03") << "Le Trone 1x03.mp4" << 1 << 3 << "HD";
        QTest::newRow("S01.E01") << "Le.Trone.S01.E01.720p.avi" << 1 << 1 << "720p";
        QTest::newRow("Season Episode") << "Le Trone Season 2 Episode 7 2160p.mov" << 2 << 7 << "4K";
        QTest::newRow("Saison Episode") << "Saison 1 Episode 1 480p.M4V" << 1 << 1 << "480p";
        QTest::newRow("digits only") << "Pilot.mp4" << 1 << 4 << "HD";
        QTest::newRow("4k") << "Le.Trone.S01E03.4K.HDR.mkv" << 1 << 3 << "4K";
        QTest::newRow("360p") << "Le.Trone.S02E02.360p.mkv" << 2 << 2 << "360p";
        QTest::newRow("no digit") << "Episode.mkv" << -1 << -1 << "";
        QTest::newRow("subtitles") << "Le.Trone.S01E02.srt" << -1 << -1 << "";
        QTest::newRow("unfinished") << "Le.Trone.S01E05.mkv.part" << -1 << -1 << "";
        QTest::newRow("text") << "RARBG.txt" << -1 << -1 << "";
        // "S01" is the season of the pack, not an episode: a featurette is no S01E01.
        QTest::newRow("featurette of the season") << "Le.Trone.S01.Bonus.Featurette.mkv" << -1 << -1 << "";
        QTest::newRow("text file first in a pack") << "Le.Trone.S01.nfo" << -1 << -1 << "";
    }

    void importsTheVideoFilesOfACachedPack()
    {
        // One pack holding every row's file, imported once for the whole table.
        static QMap<QString, RecordModel> records;
        static TorrentAdditionResult result;
        static QString seriesId;
        if (seriesId.isEmpty()) {
            const QStringList names{"Le.Trone.S01.nfo", "Le.Trone.S01.Bonus.Featurette.mkv",
                "Le.Trone.S01E02.1080p.mkv", "Le Trone 1x03.mp4", "Le.Trone.S01.E01.720p.avi",
                "Le Trone Season 2 Episode 7 2160p.mov", "Saison 1 Episode 1 480p.M4V", "Pilot.mp4",
                "Le.Trone.S01E03.4K.HDR.mkv", "Le.Trone.S02E02.360p.mkv", "Episode.mkv", "Le.Trone.S01E02.srt",
                "Le.Trone.S01E05.mkv.part", "RARBG.txt"};
            scriptPack(names);
            seriesId = addSeries(*m_users.userClient, m_users.user.id);
            result = await(service().addTorrentToSeason(1, seriesId, tmdbSeries(), magnet));
            records = importedRecords(seriesId);
        }
        QVERIFY2(result.success, qPrintable(result.error.value_or(QString())));
        QCOMPARE(result.episodesAdded, 8);
        QCOMPARE(result.torrentName, std::optional<QString>(packName));
        QCOMPARE(records.size(), 8);

        QFETCH(QString, filename);
        QFETCH(int, season);
        QFETCH(int, episode);
        QFETCH(QString, quality);
        if (season < 0) {
            QVERIFY(!records.contains(filename));
            return;
        }
        QVERIFY(records.contains(filename));
        const RecordModel record = records.value(filename);
        QCOMPARE(record.getIntValue(QStringLiteral("season_number")), season);
        QCOMPARE(record.getIntValue(QStringLiteral("episode_number")), episode);
        QCOMPARE(record.getStringValue(QStringLiteral("quality")), quality);
        QCOMPARE(record.getStringValue(QStringLiteral("status")), QStringLiteral("available"));
        QCOMPARE(record.getStringValue(QStringLiteral("type")), QStringLiteral("serie"));
        QVERIFY(record.getStringValue(QStringLiteral("stream_url"))
                    .startsWith(m_allDebrid->webBase().toString() + QStringLiteral("/f/")));
        QVERIFY(record.getDoubleValue(QStringLiteral("file_size")) >= 700000000);

        // TMDb's season 1 knows episodes 1 to 3, whatever season the file names.
        const QString imageBase = m_tmdb->imageBase().toString();
        if (episode <= 3) {
            const int tmdbEpisodeId = TmdbStandIn::seriesId * 1000 + 100 + episode;
            QCOMPARE(record.getStringValue(QStringLiteral("title")), QStringLiteral("Épisode %1").arg(episode));
            QCOMPARE(record.getStringValue(QStringLiteral("overview")), QStringLiteral("Résumé 1x%1").arg(episode));
            QCOMPARE(record.getIntValue(QStringLiteral("duration")), 50 + episode);
            QCOMPARE(record.getStringValue(QStringLiteral("tmdb_episode_id")), QString::number(tmdbEpisodeId));
            QCOMPARE(record.getStringValue(QStringLiteral("backdrop_url")),
                imageBase + QStringLiteral("/t/p/w500/still%1-1-%2.jpg").arg(TmdbStandIn::seriesId).arg(episode));
            QCOMPARE(record.getStringValue(QStringLiteral("air_date")), QStringLiteral("2011-04-%1").arg(10 + episode));
        } else {
            QCOMPARE(record.getStringValue(QStringLiteral("title")), QStringLiteral("Episode %1").arg(episode));
            QCOMPARE(record.getStringValue(QStringLiteral("overview")), QString());
            QCOMPARE(record.getIntValue(QStringLiteral("duration")), 55); // the series' usual runtime
            QCOMPARE(record.getStringValue(QStringLiteral("tmdb_episode_id")), QString());
            QCOMPARE(record.getStringValue(QStringLiteral("backdrop_url")), QString());
        }
    }

    void withoutTmdbDataTheRecordsKeepTheirPlainTexts_data()
    {
        QTest::addColumn<QString>("tmdbId"); // "-": none
        QTest::addColumn<bool>("seasonFails");

        QTest::newRow("no TMDb id") << "-" << false;
        QTest::newRow("empty TMDb id") << "" << false;
        QTest::newRow("TMDb season fails") << tmdbSeries() << true;
    }

    void withoutTmdbDataTheRecordsKeepTheirPlainTexts()
    {
        QFETCH(QString, tmdbId);
        QFETCH(bool, seasonFails);
        if (seasonFails)
            m_tmdb->fail(QStringLiteral("/tv/%1/season").arg(TmdbStandIn::seriesId), TmdbStandIn::Failure::ServerError);
        scriptPack({QStringLiteral("Le.Trone.S01E02.mkv")});
        const QString seriesId = addSeries(*m_users.userClient, m_users.user.id);
        const std::optional<QString> id = tmdbId == QLatin1String("-") ? std::nullopt : std::optional<QString>(tmdbId);

        const auto result = await(service().addTorrentToSeason(1, seriesId, id, magnet));
        QVERIFY(result.success);
        QCOMPARE(result.episodesAdded, 1);
        const RecordModel record = importedRecords(seriesId).first();
        QCOMPARE(record.getStringValue(QStringLiteral("title")), QStringLiteral("Episode 2"));
        QCOMPARE(record.getStringValue(QStringLiteral("overview")), QString());
        QCOMPARE(record.getIntValue(QStringLiteral("duration")), 0);
        QCOMPARE(record.getStringValue(QStringLiteral("tmdb_episode_id")), QString());
        QCOMPARE(record.getStringValue(QStringLiteral("backdrop_url")), QString());
        QCOMPARE(record.getStringValue(QStringLiteral("air_date")), QString());
    }

    void importsFromATorrentFile()
    {
        scriptPack({QStringLiteral("Le.Trone.S01E01.mkv"), QStringLiteral("Le.Trone.S01E02.mkv")});
        const QString path = m_dir.filePath(QStringLiteral("pack.torrent"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArray bytes(
            "d4:infod6:lengthi1024e4:name8:pack.mkv12:piece lengthi16384e6:pieces20:01234567890123456789ee");
        file.write(bytes);
        file.close();
        const QString seriesId = addSeries(*m_users.userClient, m_users.user.id);

        const auto result = await(service().addTorrentToSeason(
            1, seriesId, tmdbSeries(), std::nullopt, PickedFile{QStringLiteral("pack.torrent"), bytes.size(), path}));
        QVERIFY2(result.success, qPrintable(result.error.value_or(QString())));
        QCOMPARE(result.episodesAdded, 2);
        QCOMPARE(m_allDebrid->uploadedParts().size(), 1);
    }

    void failuresComeBackAsResults_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("error");

        QTest::newRow("job still running") << "running"
                                           << "Aucun fichier vidéo trouvé dans le torrent";
        QTest::newRow("no video file") << "novideo"
                                       << "Aucun fichier vidéo trouvé dans le torrent";
        QTest::newRow("Offcloud gives no file list") << "offcloud"
                                                     << "Aucun fichier vidéo trouvé dans le torrent";
        QTest::newRow("no debrid key") << "nokey"
                                       << "No debrid service configured";
        QTest::newRow("job unknown to the status call")
            << "noinfo"
            << "Exception: Impossible de récupérer les informations du torrent";
        QTest::newRow("no file picked") << "nofile"
                                        << "Erreur lors de l'upload du torrent";
    }

    void failuresComeBackAsResults()
    {
        QFETCH(QString, road);
        QFETCH(QString, error);
        scriptPack({QStringLiteral("Le.Trone.S01E01.mkv")}, road == QLatin1String("running") ? 3 : 0);
        if (road == QLatin1String("novideo"))
            scriptPack({QStringLiteral("Le.Trone.S01E01.srt"), QStringLiteral("notes.txt")});
        if (road == QLatin1String("offcloud"))
            useDebrid(QStringLiteral("offcloud"), offcloudKey);
        if (road == QLatin1String("nokey"))
            useDebrid(QStringLiteral("alldebrid"), QString());
        if (road == QLatin1String("noinfo")) {
            const QString infoPaths[] = {QStringLiteral("/v4/magnet/status"), QStringLiteral("/v4.1/magnet/status"),
                QStringLiteral("/v4/magnet/files")};
            for (const auto &path : infoPaths)
                m_allDebrid->fail(path, AllDebridStandIn::Failure::ServerError);
        }
        const QString seriesId = addSeries(*m_users.userClient, m_users.user.id);

        std::optional<QString> link = magnet;
        if (road == QLatin1String("nofile"))
            link.reset();
        const auto result = await(service().addTorrentToSeason(1, seriesId, tmdbSeries(), link));
        QVERIFY(!result.success);
        QCOMPARE(result.error, std::optional<QString>(error));
        QCOMPARE(result.episodesAdded, 0);
        QVERIFY(importedRecords(seriesId).isEmpty());
        if (road == QLatin1String("offcloud"))
            QVERIFY(!m_offcloud->requests().isEmpty()); // the job was submitted all the same
    }

    void nothingMatchedIsAnEmptySuccessButNothingWrittenIsAFailure()
    {
        scriptPack({QStringLiteral("Episode.mkv"), QStringLiteral("Bonus.mp")});
        const QString mine = addSeries(*m_users.userClient, m_users.user.id);
        auto result = await(service().addTorrentToSeason(1, mine, tmdbSeries(), magnet));
        QVERIFY(result.success);
        QCOMPARE(result.episodesAdded, 0);

        // Records of another user's series are refused by the backend, every one of them.
        scriptPack({QStringLiteral("Le.Trone.S01E01.mkv"), QStringLiteral("Le.Trone.S01E02.mkv")});
        const QString theirs = addSeries(*m_users.otherClient, m_users.other.id);
        QString refusal;
        try {
            await(PocketBaseService::instance()
                      .pb()
                      .collection(QStringLiteral("episodes"))
                      .create({{QStringLiteral("series"), theirs}}));
        } catch (const ClientException &e) {
            refusal = e.toString();
        }
        QVERIFY(!refusal.isEmpty());
        result = await(service().addTorrentToSeason(1, theirs, tmdbSeries(), magnet));
        QVERIFY(!result.success);
        QCOMPARE(result.error, std::optional<QString>(refusal));
        QCOMPARE(result.episodesAdded, 0);
        QVERIFY(importedRecords(theirs).isEmpty());
    }

    void theImportStateTellsTheOutcome()
    {
        scriptPack({QStringLiteral("Le.Trone.S01E01.mkv"), QStringLiteral("Le.Trone.S01E02.mkv")});
        const QString seriesId = addSeries(*m_users.userClient, m_users.user.id);
        const AddTorrentParams first(seriesId, 1, QStringLiteral("Le Trône"), tmdbSeries());
        const AddTorrentParams second(seriesId, 1, QStringLiteral("Le Trône"), tmdbSeries());

        auto *import = m_scope->read(addTorrentStateProvider(first));
        QCOMPARE(import->state(), AddTorrentState());
        auto running = import->addMagnetLink(magnet);
        QVERIFY(import->state().isLoading);
        await(std::move(running));
        QVERIFY(!import->state().isLoading);
        QVERIFY(import->state().isSuccess);
        QCOMPARE(import->state().episodesUpdated, 2);
        QCOMPARE(import->state().successMessage,
            std::optional<QString>(QStringLiteral("2 épisode(s) ajouté(s) depuis \"") + packName + QLatin1Char('"')));
        QCOMPARE(import->state().error, std::optional<QString>());

        // Same values, another params object: a state of its own.
        auto *other = m_scope->read(addTorrentStateProvider(second));
        QVERIFY(other != import);
        QCOMPARE(other->state(), AddTorrentState());
        QCOMPARE(m_scope->read(addTorrentStateProvider(first)), import);

        useDebrid(QStringLiteral("alldebrid"), QString());
        await(other->addTorrentFile(
            PickedFile{QStringLiteral("pack.torrent"), 10, m_dir.filePath(QStringLiteral("none.torrent"))}));
        QVERIFY(!other->state().isLoading);
        QVERIFY(!other->state().isSuccess);
        // The facade gives no result without a service: the import's own text.
        QCOMPARE(other->state().error, std::optional<QString>(QStringLiteral("Erreur lors de l'upload du torrent")));
        QVERIFY(import->state().isSuccess);
    }

    void importStatesGoWhenTheUserChanges()
    {
        const AddTorrentParams params(QStringLiteral("abc"), 1, QStringLiteral("x"));
        QPointer<AddTorrentNotifier> import = m_scope->read(addTorrentStateProvider(params));
        auto *service = m_scope->read(seasonTorrentServiceProvider);
        m_scope->setCurrentUserId(QStringLiteral("someoneelse"));
        QVERIFY(!import || !import->isActive());
        QCOMPARE(m_scope->read(seasonTorrentServiceProvider), service); // holds no user data
        m_scope->setCurrentUserId(m_users.user.id);
    }
};

ZERLITH_TEST_GUILESS_MAIN(SeasonImportTest)
#include "season_import_test.moc"
