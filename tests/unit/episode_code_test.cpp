#include "services/season_torrent_service.h"
#include "services/torrent_files.h"
#include "test_support.h"
#include "utils/episode_code.h"

#include <QtTest>

// What the episode-row code and the season-pack file names give.
class EpisodeCodeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsTheCodeOfAnEpisodeRow_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("anywhere");
        QTest::addColumn<int>("season"); // -1: no code
        QTest::addColumn<int>("episode");

        QTest::newRow("two digits") << "tt0944947-S01E05" << false << 1 << 5;
        QTest::newRow("episode 100") << "tt0944947-S01E100" << false << 1 << 100;
        QTest::newRow("episode 10") << "tt0944947-S01E10" << false << 1 << 10;
        QTest::newRow("season 100") << "tt0944947-S100E01" << false << 100 << 1;
        QTest::newRow("season 0") << "tt0944947-S00E03" << false << 0 << 3;
        QTest::newRow("first of two") << "tt1-S02E03-S04E05" << false << 2 << 3;
        QTest::newRow("one digit") << "tt0944947-S1E5" << false << -1 << -1;
        QTest::newRow("lower case") << "tt0944947-s01e05" << false << -1 << -1;
        QTest::newRow("no dash") << "tt0944947S01E05" << false << -1 << -1;
        QTest::newRow("no dash, anywhere") << "tt0944947S01E05" << true << 1 << 5;
        QTest::newRow("other digits") << "tt0944947-S٠١E٠٥" << false << -1 << -1;
        QTest::newRow("too long a number") << "tt1-S99999999999E01" << false << -1 << -1;
        QTest::newRow("empty") << "" << false << -1 << -1;
    }

    void readsTheCodeOfAnEpisodeRow()
    {
        QFETCH(QString, text);
        QFETCH(bool, anywhere);
        QFETCH(int, season);
        QFETCH(int, episode);

        const auto code
            = EpisodeCode::find(text, anywhere ? EpisodeCode::Start::Anywhere : EpisodeCode::Start::AfterDash);
        QCOMPARE(code.has_value(), season >= 0);
        if (code) {
            QCOMPARE(code->season, season);
            QCOMPARE(code->episode, episode);
        }
    }

    void writesTheCodeOnAtLeastTwoDigits()
    {
        QCOMPARE(EpisodeCode::format(1, 5), QStringLiteral("S01E05"));
        QCOMPARE(EpisodeCode::format(1, 10), QStringLiteral("S01E10"));
        QCOMPARE(EpisodeCode::format(1, 100), QStringLiteral("S01E100"));
        const auto code = EpisodeCode::find(QStringLiteral("tt0944947-S03E100"));
        QVERIFY(code);
        QCOMPARE(code->position, 9);
        QCOMPARE(code->text(), QStringLiteral("S03E100"));
    }

    void findsSeasonAndEpisodeInFileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("season"); // -1: no pattern matches
        QTest::addColumn<int>("episode");

        QTest::newRow("SxxEyy") << "Show.S01E02.1080p.mkv" << 1 << 2;
        QTest::newRow("lower-case sxxeyy") << "show.s03e09.mkv" << 3 << 9;
        QTest::newRow("1x05") << "Show 1x05.mp4" << 1 << 5;
        QTest::newRow("S01.E03") << "Show.S01.E03.720p.avi" << 1 << 3;
        QTest::newRow("Season Episode") << "Show Season 2 Episode 7.mov" << 2 << 7;
        QTest::newRow("Saison Episode") << "Saison 2 Episode 7.avi" << 2 << 7;
        QTest::newRow("first digits only") << "Show - 08 [720p].mkv" << 1 << 8;
        QTest::newRow("the 4 of mp4") << "Pilot.mp4" << 1 << 4;
        QTest::newRow("no digit") << "Episode.mkv" << -1 << -1;
        QTest::newRow("season marker is no episode") << "Harbor.Lights.S01.Bonus.Featurette.mkv" << -1 << -1;
        QTest::newRow("Season 2 alone") << "Harbor Lights Season 2 Extras.mkv" << -1 << -1;
        QTest::newRow("number beside a season marker") << "Harbor.Lights.S01.03.mkv" << 1 << 3;
        QTest::newRow("word ending in s") << "Harbor.Lights.Bonus1.mkv" << 1 << 1;
        QTest::newRow("episode beside its resolution") << "Harbor Lights - 05 [1920x1080].mkv" << 1 << 5;
        QTest::newRow("resolution and codec in brackets") << "Harbor Lights - 07 (1280x720 x264).mkv" << 1 << 7;
        QTest::newRow("resolution before the episode") << "[1080p] Harbor Lights - 03.mkv" << 1 << 3;
        QTest::newRow("a resolution alone") << "Fixture.Movie.1920x1080.mkv" << -1 << -1;
    }

    void findsSeasonAndEpisodeInFileNames()
    {
        QFETCH(QString, name);
        QFETCH(int, season);
        QFETCH(int, episode);

        const auto numbers = TorrentFiles::findEpisodeNumbers(name);
        QCOMPARE(numbers.has_value(), season >= 0);
        if (numbers)
            QCOMPARE(*numbers, (TorrentFiles::EpisodeNumbers{season, episode}));
    }

    // The file a record streams out of a job's files: never a text, subtitle or sample; for an
    // episode the one carrying its code, for a movie the largest video.
    void choosesTheRecordsFile_data()
    {
        QTest::addColumn<QStringList>("names"); // "name:size", in the job's order
        QTest::addColumn<int>("season"); // 0: a movie
        QTest::addColumn<int>("episode");
        QTest::addColumn<QString>("chosen"); // empty: none

        const QStringList pack{QStringLiteral("Harbor.Lights.S01.1080p.nfo:4000"),
            QStringLiteral("Harbor.Lights.S01.Bonus.Featurette.mkv:900000000"),
            QStringLiteral("Harbor.Lights.S01E01.1080p.mkv:1500000000"),
            QStringLiteral("Harbor.Lights.S01E01.1080p.srt:60000"),
            QStringLiteral("Harbor.Lights.S01E02.1080p.mkv:1400000000"),
            QStringLiteral("Sample/Harbor.Lights.S01E02.sample.mkv:30000000")};
        QTest::newRow("episode 2 of the pack") << pack << 1 << 2 << "Harbor.Lights.S01E02.1080p.mkv";
        QTest::newRow("episode 1 of the pack") << pack << 1 << 1 << "Harbor.Lights.S01E01.1080p.mkv";
        QTest::newRow("an episode the pack lacks") << pack << 1 << 5 << "";
        QTest::newRow("another season") << pack << 2 << 2 << "";
        QTest::newRow("movie: largest video") << pack << 0 << 0 << "Harbor.Lights.S01E01.1080p.mkv";
        QTest::newRow("movie with its sample and text") << QStringList{QStringLiteral("Fixture.Movie.2010.nfo:3000"),
            QStringLiteral("Fixture.Movie.2010.sample.mkv:50000000"),
            QStringLiteral("Fixture.Movie.2010.1080p.mkv:1572864000"), QStringLiteral("Fixture.Movie.2010.txt:100")}
                                                        << 0 << 0 << "Fixture.Movie.2010.1080p.mkv";
        const QStringList anime{QStringLiteral("Harbor Lights - 04 [1920x1080].mkv:700000000"),
            QStringLiteral("Harbor Lights - 05 [1920x1080].mkv:700000000")};
        QTest::newRow("anime pack: episode 5") << anime << 1 << 5 << "Harbor Lights - 05 [1920x1080].mkv";
        QTest::newRow("anime pack: no episode 20 in its resolutions") << anime << 20 << 10 << "";
        QTest::newRow("movie on a Blu-ray stream file") << QStringList{QStringLiteral("Fixture.Movie.2010.nfo:3000"),
            QStringLiteral("Fixture.Movie.2010.m2ts:20000000000")}
                                                        << 0 << 0 << "Fixture.Movie.2010.m2ts";
        QTest::newRow("no video at all") << QStringList{QStringLiteral("Readme.txt:100"),
            QStringLiteral("Fixture.Movie.2010.srt:100")}
                                         << 0 << 0 << "";
    }

    void choosesTheRecordsFile()
    {
        QFETCH(QStringList, names);
        QFETCH(int, season);
        QFETCH(int, episode);
        QFETCH(QString, chosen);

        QList<UnifiedFile> files;
        for (const auto &entry : names) {
            const QString name = entry.section(QLatin1Char(':'), 0, 0).section(QLatin1Char('/'), -1);
            files.append(UnifiedFile{name, QStringLiteral("https://alldebrid.com/f/") + QString::number(files.size()),
                entry.section(QLatin1Char(':'), 1).toLongLong()});
        }
        std::optional<EpisodeCode> code;
        if (season > 0)
            code = EpisodeCode{season, episode, 0};
        const auto file = TorrentFiles::chooseFile(files, code);
        QCOMPARE(file ? file->filename : QString(), chosen);
        if (file)
            QVERIFY(TorrentFiles::fitsRecord(file->filename, code) || !code);
    }

    // Whether a link another record of the torrent chose may be reused as this record's.
    void tellsWhetherAChosenFileFits_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("season"); // 0: a movie
        QTest::addColumn<int>("episode");
        QTest::addColumn<bool>("fits");

        QTest::newRow("same episode") << "Harbor.Lights.S01E02.1080p.mkv" << 1 << 2 << true;
        QTest::newRow("another episode") << "Harbor.Lights.S01E01.1080p.mkv" << 1 << 2 << false;
        QTest::newRow("episode file for a movie") << "Harbor.Lights.S01E01.1080p.mkv" << 0 << 0 << false;
        QTest::newRow("movie file for a movie") << "Fixture.Movie.2010.1080p.mkv" << 0 << 0 << true;
        QTest::newRow("text for a movie") << "Fixture.Movie.2010.nfo" << 0 << 0 << false;
        QTest::newRow("sample of the episode") << "Harbor.Lights.S01E02.sample.mkv" << 1 << 2 << false;
        QTest::newRow("no name recorded") << "" << 1 << 2 << false;
        QTest::newRow("movie named with its resolution") << "Fixture.Movie.1920x1080.mkv" << 0 << 0 << true;
        QTest::newRow("movie with resolution and codec") << "Fixture.Movie (1280x720 x264).mkv" << 0 << 0 << true;
        QTest::newRow("episode named with its resolution") << "Harbor Lights - 05 [1920x1080].mkv" << 1 << 5 << true;
        QTest::newRow("resolution is no episode code") << "Harbor Lights - 05 [1920x1080].mkv" << 20 << 10 << false;
    }

    void tellsWhetherAChosenFileFits()
    {
        QFETCH(QString, name);
        QFETCH(int, season);
        QFETCH(int, episode);
        QFETCH(bool, fits);

        std::optional<EpisodeCode> code;
        if (season > 0)
            code = EpisodeCode{season, episode, 0};
        QCOMPARE(TorrentFiles::fitsRecord(name, code), fits);
    }

    void tellsQualityAndVideoFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("quality");
        QTest::addColumn<bool>("video");

        QTest::newRow("2160p") << "Show.S01E01.2160p.mkv"
                               << "4K" << true;
        QTest::newRow("4k before 1080p") << "Show.S01E01.4K.1080p.MKV"
                                         << "4K" << true;
        QTest::newRow("1080p") << "Show.S01E01.1080p.mp4"
                               << "1080p" << true;
        QTest::newRow("720p") << "Show.S01E01.720P.avi"
                              << "720p" << true;
        QTest::newRow("480p") << "Show.S01E01.480p.mov"
                              << "480p" << true;
        QTest::newRow("360p") << "Show.S01E01.360p.m4v"
                              << "360p" << true;
        QTest::newRow("none") << "Show.S01E01.mkv"
                              << "HD" << true;
        for (const char *extension : {"ts", "m2ts", "wmv", "webm", "mpg", "mpeg", "flv", "OGV"})
            QTest::addRow("%s", extension) << QStringLiteral("Show.S01E01.") + QLatin1String(extension) << "HD" << true;
        QTest::newRow("subtitles") << "Show.S01E01.1080p.srt"
                                   << "1080p" << false;
        QTest::newRow("unfinished") << "Show.S01E01.mkv.part"
                                    << "HD" << false;
        QTest::newRow("text") << "README.txt"
                              << "HD" << false;
    }

    void tellsQualityAndVideoFiles()
    {
        QFETCH(QString, name);
        QFETCH(QString, quality);
        QFETCH(bool, video);

        QCOMPARE(SeasonTorrentService::extractQualityFromFilename(name), quality);
        QCOMPARE(TorrentFiles::isVideoFile(name), video);
    }

    void takesTheDurationFromTheEpisodeThenTheSeries_data()
    {
        QTest::addColumn<QVariant>("runtime"); // invalid: no episode
        QTest::addColumn<QVariant>("usual"); // invalid: no series details
        QTest::addColumn<int>("minutes");

        QTest::newRow("episode") << QVariant(52) << QVariant(55) << 52;
        QTest::newRow("episode runtime 0") << QVariant(0) << QVariant(55) << 55;
        QTest::newRow("episode runtime as text") << QVariant(QStringLiteral("52")) << QVariant(55) << 55;
        QTest::newRow("episode runtime not whole") << QVariant(52.5) << QVariant(55) << 55;
        QTest::newRow("no episode") << QVariant() << QVariant(55) << 55;
        QTest::newRow("series runtime 0") << QVariant() << QVariant(0) << 0;
        QTest::newRow("nothing") << QVariant() << QVariant() << 0;
    }

    void takesTheDurationFromTheEpisodeThenTheSeries()
    {
        QFETCH(QVariant, runtime);
        QFETCH(QVariant, usual);
        QFETCH(int, minutes);

        std::optional<QJsonObject> episode;
        if (runtime.isValid())
            episode = QJsonObject{{QStringLiteral("runtime"), QJsonValue::fromVariant(runtime)}};
        std::optional<QJsonObject> series;
        if (usual.isValid())
            series = QJsonObject{{QStringLiteral("episode_run_time"), QJsonArray{QJsonValue::fromVariant(usual)}}};
        QCOMPARE(SeasonTorrentService::getDurationForEpisode(episode, series), minutes);
    }
};

ZERLITH_TEST_GUILESS_MAIN(EpisodeCodeTest)
#include "episode_code_test.moc"
