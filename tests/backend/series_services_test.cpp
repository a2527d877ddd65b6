#include "library_fixture.h"
#include "pocketbase_fixture.h"
#include "test_support.h"
#include "tmdb_stand_in.h"

#include "app/app_config.h"
#include "providers/auth_provider.h"
#include "providers/series_provider.h"
#include "services/pocketbase/pocketbase_service.h"
#include "services/series/episode_service.h"
#include "services/series/season_service.h"
#include "services/series/series_common.h"
#include "services/series_service.h"

#include <QTemporaryDir>
#include <QtTest>

using TestSupport::await;

namespace {

const QString seriesImdb = TmdbStandIn::seriesImdbId;

QString errorTextOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

QList<int> numbersOf(const QList<Episode> &episodes)
{
    QList<int> numbers;
    for (const auto &episode : episodes)
        numbers.append(episode.episodeNumber());
    return numbers;
}

} // namespace

// The seasons, episodes and statistics of a series against the real backend with two users, and
// the state holders that hand them to the screens.
class SeriesServicesTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<PocketBaseFixture> m_backend;
    std::unique_ptr<TmdbStandIn> m_tmdb;
    QTemporaryDir m_dir;
    std::unique_ptr<ProviderContainer> m_scope;

    TwoUsers m_users;

    PocketBaseClient &pb() { return PocketBaseService::instance().pb(); }

    RecordModel addMedia(PocketBaseClient &client, const QString &owner, QJsonObject fields)
    {
        fields.insert(QStringLiteral("owner"), owner);
        return await(client.collection(QStringLiteral("media")).create(fields));
    }

    // A series header of the program's user; `imdb` left empty gives a header without an IMDb id.
    QString addSeries(
        const QString &imdb, const QString &type = QStringLiteral("serie"), const QString &tmdbId = QString())
    {
        return addMedia(*m_users.userClient, m_users.user.id,
            {{QStringLiteral("title"), QStringLiteral("Le Trône")}, {QStringLiteral("imdb_id"), imdb},
                {QStringLiteral("tmdb_id"), tmdbId}, {QStringLiteral("year"), 2011}, {QStringLiteral("type"), type},
                {QStringLiteral("status"), QStringLiteral("ready")},
                {QStringLiteral("poster_image"), QStringLiteral("https://posters.example/throne.jpg")}})
            .id();
    }

    QString addRow(const QString &imdb, const QString &title, const QString &status, const QString &hash = QString(),
        const QString &type = QStringLiteral("serie"), QJsonObject extra = {})
    {
        extra.insert(QStringLiteral("title"), title);
        extra.insert(QStringLiteral("imdb_id"), imdb);
        extra.insert(QStringLiteral("status"), status);
        extra.insert(QStringLiteral("type"), type);
        extra.insert(QStringLiteral("torrent_info_hash"), hash);
        return addMedia(*m_users.userClient, m_users.user.id, extra).id();
    }

    // A fresh IMDb id per test, so that the rows of one test are not those of another.
    QString freshImdb()
    {
        return TestSupport::uniqueName(QStringLiteral("tt")).remove(QLatin1Char('-')).remove(QLatin1Char('_'));
    }

    template<typename H>
    void waitLoaded(H *holder)
    {
        QVERIFY(holder);
        QVERIFY(QTest::qWaitFor([&] { return !holder->state().isLoading(); }, 20000));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_backend = std::make_unique<PocketBaseFixture>();
        QVERIFY2(
            m_backend->startForTheProgram(m_dir.filePath(QStringLiteral("prefs.ini"))), qPrintable(m_backend->error()));
        m_tmdb = std::make_unique<TmdbStandIn>();
        m_tmdb->serveTheProgram();

        m_scope = std::make_unique<ProviderContainer>();
        m_users.create(*m_backend, QStringLiteral("series"), *m_scope);
        QCOMPARE(pb().authStore().model().id(), m_users.user.id);
    }

    void init()
    {
        m_tmdb->clearFailures();
        m_tmdb->clearRequests();
    }

    void cleanupTestCase()
    {
        m_scope.reset();
        m_backend.reset();
    }

    void seasonsComeFromTheUsersOwnEpisodeRows()
    {
        const QString imdb = freshImdb();
        const QString seriesId = addSeries(imdb);
        addRow(imdb + QStringLiteral("-S02E01"), QStringLiteral("Le Trône - S02E01 - Nord"), QStringLiteral("ready"));
        addRow(imdb + QStringLiteral("-S01E01"), QStringLiteral("Le Trône - S01E01 - Hiver"), QStringLiteral("ready"));
        addRow(imdb + QStringLiteral("-S01E02"), QStringLiteral("Le Trône - S01E02 - Roi"), QStringLiteral("ready"));
        addRow(imdb + QStringLiteral("-S00E01"), QStringLiteral("Le Trône - S00E01 - Bonus"), QStringLiteral("ready"));
        addRow(imdb + QStringLiteral("-S10E100"), QStringLiteral("Le Trône - S10E100 - Cent"), QStringLiteral("ready"));
        // The same series as anime rows, and another user's rows of it: neither is this series'.
        addRow(imdb + QStringLiteral("-S04E01"), QStringLiteral("Le Trône - S04E01"), QStringLiteral("ready"), {},
            QStringLiteral("anime"));
        addMedia(*m_users.otherClient, m_users.other.id,
            {{QStringLiteral("title"), QStringLiteral("Le Trône - S03E01")},
                {QStringLiteral("imdb_id"), imdb + QStringLiteral("-S03E01")},
                {QStringLiteral("type"), QStringLiteral("serie")},
                {QStringLiteral("status"), QStringLiteral("ready")}});

        const QList<Season> seasons = await(SeasonService(pb()).getSeasonsBySeries(seriesId));
        QList<int> numbers;
        for (const auto &season : seasons)
            numbers.append(season.seasonNumber());
        QCOMPARE(numbers, (QList<int>{1, 2, 10}));

        const Season &first = seasons.first();
        QCOMPARE(first.id(), seriesId + QStringLiteral("_season_1"));
        QCOMPARE(first.title(), QStringLiteral("Saison 1"));
        QCOMPARE(first.overview(), std::optional<QString>(QStringLiteral("Saison 1 de Le Trône")));
        QCOMPARE(first.posterImage(), std::optional<QString>(QStringLiteral("https://posters.example/throne.jpg")));
        QCOMPARE(first.year(), std::optional<QString>(QStringLiteral("2011")));
        QVERIFY(!first.isSpecial());
        QCOMPARE(first.seriesId(), seriesId);
        QCOMPARE(seasons.at(2).id(), seriesId + QStringLiteral("_season_10"));
    }

    void aSeriesWithoutImdbIdOrAMalformedSeasonIdHasNothing()
    {
        const QString seriesId = addSeries(QString());
        QVERIFY(await(SeasonService(pb()).getSeasonsBySeries(seriesId)).isEmpty());
        QVERIFY(await(EpisodeService(pb()).getEpisodesBySeason(seriesId + QStringLiteral("_season_1"))).isEmpty());

        const QString imdb = freshImdb();
        const QString withRows = addSeries(imdb);
        addRow(imdb + QStringLiteral("-S01E01"), QStringLiteral("x"), QStringLiteral("ready"));
        EpisodeService episodes(pb());
        const QString malformed[] = {withRows, withRows + QStringLiteral("_season_one"),
            withRows + QStringLiteral("_season_"), withRows + QStringLiteral("_season_1_season_1")};
        for (const auto &seasonId : malformed)
            QVERIFY2(await(episodes.getEpisodesBySeason(seasonId)).isEmpty(), qPrintable(seasonId));
    }

    void episodesAreDeduplicatedSplitAndSorted()
    {
        const QString imdb = freshImdb();
        const QString seriesId = addSeries(imdb, QStringLiteral("serie"), QString::number(TmdbStandIn::seriesId));
        const QString hash = QStringLiteral("aa11bb22cc33dd44ee55ff6677889900aabbccdd");
        const QString other = QStringLiteral("1111111111111111111111111111111111111111");
        addRow(imdb + QStringLiteral("-S01E02"), QStringLiteral("Le Trône - S01E02 - Roi"),
            QStringLiteral("processing"), hash);
        const QString readyTwo = addRow(imdb + QStringLiteral("-S01E02"), QStringLiteral("Le Trône - S01E02 - Roi"),
            QStringLiteral("ready"), hash, QStringLiteral("serie"),
            {{QStringLiteral("debrid_service_id"), QStringLiteral("https://dl.example/2")}});
        // Same rank after: the earlier row stays.
        addRow(imdb + QStringLiteral("-S01E02"), QStringLiteral("Le Trône - S01E02 - Roi (bis)"),
            QStringLiteral("ready"), hash);
        addRow(imdb + QStringLiteral("-S01E02"), QStringLiteral("Le Trône - S01E02 - Roi VO"), QStringLiteral("error"),
            other);
        addRow(imdb + QStringLiteral("-S01E01"), QStringLiteral("Le Trône - Hiver"), QStringLiteral("ready"));
        addRow(imdb + QStringLiteral("-S01E03"), QStringLiteral("Sans séparateur"), QStringLiteral("error"));
        addRow(imdb + QStringLiteral("-S01E04"), QStringLiteral("Le Trône - S01E04 - Partie - Deux"),
            QStringLiteral("ready"));
        // Episode 100 and episode 10 of one torrent are two episodes.
        addRow(imdb + QStringLiteral("-S01E10"), QStringLiteral("Le Trône - S01E10 - Dix"),
            QStringLiteral("processing"), other);
        addRow(imdb + QStringLiteral("-S01E100"), QStringLiteral("Le Trône - S01E100 - Cent"), QStringLiteral("ready"),
            other);
        addRow(imdb + QStringLiteral("-S02E01"), QStringLiteral("Le Trône - S02E01 - Autre saison"),
            QStringLiteral("ready"));
        addMedia(*m_users.otherClient, m_users.other.id,
            {{QStringLiteral("title"), QStringLiteral("Le Trône - S01E05 - Pas à moi")},
                {QStringLiteral("imdb_id"), imdb + QStringLiteral("-S01E05")},
                {QStringLiteral("type"), QStringLiteral("serie")},
                {QStringLiteral("status"), QStringLiteral("ready")}});
        // One episode has a still on TMDb; the others fall back to the series' backdrop.
        m_tmdb->setAnswer(QStringLiteral("/tv/%1/season/1/episode/1").arg(TmdbStandIn::seriesId),
            {{QStringLiteral("id"), 77}, {QStringLiteral("still_path"), QStringLiteral("/still-one.jpg")}});
        m_tmdb->setAnswer(QStringLiteral("/tv/%1/season/1/episode/2").arg(TmdbStandIn::seriesId),
            {{QStringLiteral("id"), 78}, {QStringLiteral("still_path"), QJsonValue()}});

        const QString seasonId = seriesId + QStringLiteral("_season_1");
        const QList<Episode> episodes = await(EpisodeService(pb()).getEpisodesBySeason(seasonId));
        QCOMPARE(numbersOf(episodes), (QList<int>{1, 2, 2, 3, 4, 10, 100}));

        QCOMPARE(episodes.at(0).title(), QStringLiteral("Hiver"));
        QCOMPARE(episodes.at(1).id(), readyTwo);
        QCOMPARE(episodes.at(1).title(), QStringLiteral("Roi"));
        QCOMPARE(episodes.at(1).status(), EpisodeStatus::ready);
        QCOMPARE(episodes.at(1).debridServiceId(), std::optional<QString>(QStringLiteral("https://dl.example/2")));
        QCOMPARE(episodes.at(2).title(), QStringLiteral("Roi VO"));
        QCOMPARE(episodes.at(3).title(), QStringLiteral("Sans séparateur"));
        QCOMPARE(episodes.at(4).title(), QStringLiteral("Partie - Deux"));
        QCOMPARE(episodes.at(5).title(), QStringLiteral("Dix"));
        QCOMPARE(episodes.at(6).title(), QStringLiteral("Cent"));
        for (const auto &episode : episodes) {
            QCOMPARE(episode.seasonId(), seasonId);
            QCOMPARE(episode.watchProgress(), std::optional<double>(0.0));
            QCOMPARE(episode.rating(), std::optional<double>(0.0));
        }

        const QString imageBase = m_tmdb->imageBase().toString();
        QCOMPARE(episodes.at(0).thumbnailImage(),
            std::optional<QString>(imageBase + QStringLiteral("/t/p/w500/still-one.jpg")));
        QCOMPARE(episodes.at(1).thumbnailImage(),
            std::optional<QString>(imageBase + QStringLiteral("/t/p/w500/backdrop%1.jpg").arg(TmdbStandIn::seriesId)));
    }

    void picturesFallBackToTheSeriesPoster()
    {
        // No TMDb id stored and none found for the IMDb id: the series' own poster.
        const QString imdb = freshImdb();
        const QString seriesId = addSeries(imdb);
        const QString stored = addMedia(*m_users.userClient, m_users.user.id,
            {{QStringLiteral("title"), QStringLiteral("Sans affiche")}, {QStringLiteral("imdb_id"), imdb},
                {QStringLiteral("type"), QStringLiteral("serie")}, {QStringLiteral("status"), QStringLiteral("ready")},
                {QStringLiteral("poster_image"), QStringLiteral("poster.jpg")}})
                                   .id();
        addRow(imdb + QStringLiteral("-S01E01"), QStringLiteral("a - b - c"), QStringLiteral("ready"));

        auto episodes = await(EpisodeService(pb()).getEpisodesBySeason(seriesId + QStringLiteral("_season_1")));
        QCOMPARE(episodes.size(), 1);
        QCOMPARE(episodes.first().thumbnailImage(),
            std::optional<QString>(QStringLiteral("https://posters.example/throne.jpg")));
        episodes = await(EpisodeService(pb()).getEpisodesBySeason(stored + QStringLiteral("_season_1")));
        QCOMPARE(episodes.size(), 1);
        QCOMPARE(episodes.first().thumbnailImage(),
            std::optional<QString>(
                PocketBaseService::instance().mediaFileUrl(stored, QStringLiteral("poster.jpg")).toString()));
    }

    void createsSeasonsWithTheirTmdbPoster()
    {
        const QString seriesId = addSeries(freshImdb());
        SeasonService seasons(pb());
        const Season withPoster = await(seasons.createSeason({.overview = QStringLiteral("Première saison"),
            .seasonNumber = 1,
            .seriesId = seriesId,
            .title = QStringLiteral("Saison 1"),
            .tmdbId = QString::number(TmdbStandIn::seriesId),
            .year = QStringLiteral("2011")}));
        QVERIFY(!withPoster.id().isEmpty());
        QCOMPARE(withPoster.seriesId(), seriesId);
        QCOMPARE(withPoster.seasonNumber(), 1);
        QCOMPARE(withPoster.posterImage(),
            std::optional<QString>(m_tmdb->imageBase().toString()
                + QStringLiteral("/t/p/w500/season%1-1.jpg").arg(TmdbStandIn::seriesId)));
        QCOMPARE(withPoster.year(), std::optional<QString>(QStringLiteral("2011")));

        m_tmdb->fail(QStringLiteral("/tv/"), TmdbStandIn::Failure::ServerError);
        const Season without = await(seasons.createSeason({.seasonNumber = 2,
            .seriesId = seriesId,
            .title = QStringLiteral("Saison 2"),
            .tmdbId = QString::number(TmdbStandIn::seriesId)}));
        QCOMPARE(without.posterImage().value_or(QString()), QString());

        // Another user's series is not this user's to add to.
        const QString theirs = addMedia(*m_users.otherClient, m_users.other.id,
            {{QStringLiteral("title"), QStringLiteral("À eux")}, {QStringLiteral("type"), QStringLiteral("serie")}})
                                   .id();
        const QString error = errorTextOf([&] {
            await(seasons.createSeason({.seasonNumber = 1, .seriesId = theirs, .title = QStringLiteral("x")}));
        });
        QVERIFY2(error.startsWith(QStringLiteral("Erreur lors de la création de la saison: ")), qPrintable(error));
        QVERIFY2(error.contains(QStringLiteral("400")), qPrintable(error));
    }

    void singleEpisodeRecordsReadUpdateAndMark()
    {
        EpisodeService service(pb());
        QCOMPARE(await(service.getEpisode(QStringLiteral("nosuchepisode12"))), std::optional<Episode>());

        const QString seriesId = addSeries(freshImdb());
        const QString id = await(
            m_users.userClient->collection(QStringLiteral("episodes"))
                .create({{QStringLiteral("series"), seriesId}, {QStringLiteral("title"), QStringLiteral("Pilote")},
                    {QStringLiteral("episode_number"), 1}, {QStringLiteral("status"), QStringLiteral("ready")}}))
                               .id();
        const auto read = await(service.getEpisode(id));
        QVERIFY(read);
        QCOMPARE(read->title(), QStringLiteral("Pilote"));
        QVERIFY(!read->watched());

        const Episode renamed
            = await(service.updateEpisode(id, {{QStringLiteral("title"), QStringLiteral("Le pilote")}}));
        QCOMPARE(renamed.title(), QStringLiteral("Le pilote"));
        const Episode marked = await(service.markEpisodeAsWatched(id));
        QVERIFY(marked.watched());
        QCOMPARE(marked.watchProgress(), std::optional<double>(100.0));

        const QString error = errorTextOf([&] { await(service.updateEpisode(QStringLiteral("nosuchepisode12"), {})); });
        QVERIFY2(error.startsWith(QStringLiteral("Erreur lors de la mise à jour de l'épisode: ")), qPrintable(error));
        const QString listError
            = errorTextOf([&] { await(SeasonService(pb()).getSeasonsBySeries(QStringLiteral("nosuchseries123"))); });
        QVERIFY2(listError.startsWith(QStringLiteral("Erreur lors de la récupération des saisons: ")),
            qPrintable(listError));
        QVERIFY2(listError.contains(QStringLiteral("404")), qPrintable(listError));
    }

    void statisticsCountWatchedAndAvailableEpisodes()
    {
        SeriesService series(pb());
        const QString empty = addSeries(freshImdb());
        const QVariantMap none = await(series.getSeriesWatchStats(empty));
        QCOMPARE(none.value(QStringLiteral("total_episodes")), QVariant(0));
        QCOMPARE(none.value(QStringLiteral("watched_episodes")), QVariant(0));
        QCOMPARE(none.value(QStringLiteral("available_episodes")), QVariant(0));
        QCOMPARE(none.value(QStringLiteral("watch_percentage")), QVariant(0));
        QCOMPARE(none.value(QStringLiteral("watch_percentage")).typeId(), QMetaType::Int);
        QCOMPARE(none.value(QStringLiteral("availability_percentage")), QVariant(0));

        const QString imdb = freshImdb();
        const QString seriesId = addSeries(imdb);
        const QJsonObject link{{QStringLiteral("debrid_service_id"), QStringLiteral("https://dl.example/x")}};
        const QString a = addRow(imdb + QStringLiteral("-S01E01"), QStringLiteral("A"), QStringLiteral("ready"), {},
            QStringLiteral("serie"), link);
        const QString b = addRow(imdb + QStringLiteral("-S01E02"), QStringLiteral("B"), QStringLiteral("processing"));
        const QString c = addRow(imdb + QStringLiteral("-S02E01"), QStringLiteral("C"), QStringLiteral("ready"), {},
            QStringLiteral("serie"), link);
        const QString d = addRow(imdb + QStringLiteral("-S02E02"), QStringLiteral("D"), QStringLiteral("error"));

        auto stats = await(series.getSeriesWatchStats(seriesId));
        QCOMPARE(stats.value(QStringLiteral("total_episodes")), QVariant(4));
        QCOMPARE(stats.value(QStringLiteral("watched_episodes")), QVariant(0));
        QCOMPARE(stats.value(QStringLiteral("available_episodes")), QVariant(2));
        QCOMPARE(stats.value(QStringLiteral("watch_percentage")), QVariant(0.0));
        QCOMPARE(stats.value(QStringLiteral("availability_percentage")), QVariant(50.0));

        auto media = m_users.userClient->collection(QStringLiteral("media"));
        await(media.update(a, {{QStringLiteral("watched"), true}}));
        stats = await(series.getSeriesWatchStats(seriesId));
        QCOMPARE(stats.value(QStringLiteral("watched_episodes")), QVariant(1));
        QCOMPARE(stats.value(QStringLiteral("watch_percentage")), QVariant(25.0));

        const QString others[] = {b, c, d};
        for (const auto &id : others)
            await(media.update(id, {{QStringLiteral("watched"), true}}));
        stats = await(series.getSeriesWatchStats(seriesId));
        QCOMPARE(stats.value(QStringLiteral("watched_episodes")), QVariant(4));
        QCOMPARE(stats.value(QStringLiteral("watch_percentage")), QVariant(100.0));
    }

    void holdersKeepTheirResultUntilInvalidated()
    {
        const QString imdb = freshImdb();
        const QString first = addSeries(imdb);
        const QString second = addSeries(freshImdb());
        addRow(imdb + QStringLiteral("-S01E01"), QStringLiteral("A"), QStringLiteral("ready"));

        auto watchedFirst = m_scope->watch(seasonsProvider(first));
        auto watchedSecond = m_scope->watch(seasonsProvider(second));
        waitLoaded(watchedFirst.get());
        waitLoaded(watchedSecond.get());
        QCOMPARE(watchedFirst->state().value().size(), 1);
        auto *secondHolder = watchedSecond.get();

        addRow(imdb + QStringLiteral("-S02E01"), QStringLiteral("B"), QStringLiteral("ready"));
        QCOMPARE(m_scope->read(seasonsProvider(first))->state().value().size(), 1); // cached
        m_scope->invalidate(seasonsProvider(first));
        waitLoaded(watchedFirst.get());
        QCOMPARE(watchedFirst->state().value().size(), 2);
        QCOMPARE(watchedSecond.get(), secondHolder); // the other series keeps its list

        // A failure of the service is the holder's error, with the service's text.
        auto missing = m_scope->watch(episodesProvider(QStringLiteral("nosuchseries123_season_1")));
        waitLoaded(missing.get());
        QVERIFY(missing->state().hasError());
        QVERIFY(
            missing->state().errorText().startsWith(QStringLiteral("Erreur lors de la récupération des épisodes: ")));
    }

    void anInvalidatedComputationNeverOverwritesTheNewerOne()
    {
        const QString imdb = freshImdb();
        const QString seriesId = addSeries(imdb, QStringLiteral("serie"), QString::number(TmdbStandIn::seriesId));
        const QString row = addRow(imdb + QStringLiteral("-S01E01"), QStringLiteral("A"), QStringLiteral("ready"));
        const QString seasonId = seriesId + QStringLiteral("_season_1");

        m_tmdb->fail(QStringLiteral("/tv/"), TmdbStandIn::Failure::Slow);
        auto watched = m_scope->watch(episodesProvider(seasonId));
        QVERIFY(watched->state().isLoading());
        QTRY_VERIFY(m_tmdb->lateAnswersPending() > 0); // the first computation now waits for TMDb
        await(m_users.userClient->collection(QStringLiteral("media")).update(row, {{QStringLiteral("watched"), true}}));
        m_tmdb->clearFailures();
        m_scope->invalidate(episodesProvider(seasonId));
        waitLoaded(watched.get());
        QVERIFY(watched->state().value().first().watched());

        int changes = 0;
        connect(watched.watch(), &ProviderWatch::changed, this, [&] { ++changes; });
        QVERIFY(m_tmdb->waitForLateAnswers()); // the superseded computation ends in here
        QCOMPARE(changes, 0);
        QVERIFY(watched->state().value().first().watched());
    }

    void markingAnEpisodeRowWatchedChangesTheRowAndTheStatistics()
    {
        const QString imdb = freshImdb();
        const QString seriesId = addSeries(imdb);
        const QString row = addRow(
            imdb + QStringLiteral("-S01E01"), QStringLiteral("Le Trône - S01E01 - A"), QStringLiteral("ready"));
        addRow(imdb + QStringLiteral("-S01E02"), QStringLiteral("Le Trône - S01E02 - B"), QStringLiteral("ready"));
        const QString seasonId = seriesId + QStringLiteral("_season_1");

        auto episodes = m_scope->watch(episodesProvider(seasonId));
        auto stats = m_scope->watch(seriesWatchStatsProvider(seriesId));
        waitLoaded(episodes.get());
        waitLoaded(stats.get());
        QCOMPARE(stats->state().value().value(QStringLiteral("watched_episodes")), QVariant(0));

        // Marked at once, while the holder still reads: it waits for the read, then marks.
        auto episode = m_scope->watch(episodeNotifierProvider(row));
        QVERIFY(episode->state().isLoading());
        await(episode->markAsWatched());

        const RecordModel stored = await(m_users.userClient->collection(QStringLiteral("media")).getOne(row));
        QVERIFY(stored.getBoolValue(QStringLiteral("watched")));
        waitLoaded(episodes.get());
        waitLoaded(stats.get());
        QVERIFY(episodes->state().value().at(0).watched());
        QVERIFY(!episodes->state().value().at(1).watched());
        QCOMPARE(stats->state().value().value(QStringLiteral("watched_episodes")), QVariant(1));
        QCOMPARE(stats->state().value().value(QStringLiteral("watch_percentage")), QVariant(50.0));
    }

    void markingKeepsItsWayForEpisodeRecordsAndIgnoresUnknownIds()
    {
        const QString seriesId = addSeries(freshImdb());
        const QString id = await(
            m_users.userClient->collection(QStringLiteral("episodes"))
                .create({{QStringLiteral("series"), seriesId}, {QStringLiteral("title"), QStringLiteral("Pilote")},
                    {QStringLiteral("episode_number"), 1}, {QStringLiteral("status"), QStringLiteral("ready")}}))
                               .id();
        auto record = m_scope->watch(episodeNotifierProvider(id));
        waitLoaded(record.get());
        QVERIFY(record->state().value());
        await(record->markAsWatched());
        QVERIFY(record->state().hasValue());
        QVERIFY(record->state().value()->watched());
        QCOMPARE(record->state().value()->watchProgress(), std::optional<double>(100.0));
        // And back.
        await(record->markAsUnwatched());
        QVERIFY(record->state().hasValue());
        QVERIFY(!record->state().value()->watched());
        QCOMPARE(record->state().value()->watchProgress(), std::optional<double>(0.0));
        const RecordModel stored = await(m_users.userClient->collection(QStringLiteral("episodes")).getOne(id));
        QVERIFY(!stored.getBoolValue(QStringLiteral("watched")));

        // Another user's row and an id nobody knows: nothing happens.
        const QString theirs = addMedia(*m_users.otherClient, m_users.other.id,
            {{QStringLiteral("title"), QStringLiteral("x")},
                {QStringLiteral("imdb_id"), freshImdb() + QStringLiteral("-S01E01")},
                {QStringLiteral("type"), QStringLiteral("serie")}})
                                   .id();
        const QString unknown[] = {theirs, QStringLiteral("nosuchrecord123")};
        for (const auto &other : unknown) {
            auto holder = m_scope->watch(episodeNotifierProvider(other));
            waitLoaded(holder.get());
            int changes = 0;
            connect(holder.watch(), &ProviderWatch::changed, this, [&] { ++changes; });
            await(holder->markAsWatched());
            QCOMPARE(changes, 0);
            QVERIFY(holder->state().hasValue());
            QVERIFY(!holder->state().value());
        }
        const RecordModel stillTheirs = await(m_users.otherClient->collection(QStringLiteral("media")).getOne(theirs));
        QVERIFY(!stillTheirs.getBoolValue(QStringLiteral("watched")));
    }

    void holdersGoWhenTheUserChanges()
    {
        const QString seriesId = addSeries(freshImdb());
        auto seasons = m_scope->watch(seasonsProvider(seriesId));
        waitLoaded(seasons.get());
        auto *before = seasons.get();
        QPointer<ProviderHolder> guard(before);
        m_scope->setCurrentUserId(QStringLiteral("someoneelse"));
        QVERIFY(!before->isActive());
        m_scope->setCurrentUserId(m_users.user.id);
        QVERIFY(seasons.get() != guard.data() || guard.isNull());
        waitLoaded(seasons.get());
        QVERIFY(seasons->state().hasValue());
    }
};

ZERLITH_TEST_GUILESS_MAIN(SeriesServicesTest)
#include "series_services_test.moc"
