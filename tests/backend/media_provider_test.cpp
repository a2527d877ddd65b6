#include "pocketbase_fixture.h"
#include "test_support.h"
#include "tmdb_stand_in.h"

#include "app/app_config.h"
#include "app/timings.h"
#include "providers/auth_provider.h"
#include "providers/media_provider.h"
#include "services/pocketbase/pb_filter.h"
#include "services/pocketbase/pocketbase_service.h"

#include <QTemporaryDir>
#include <QtTest>

using TestSupport::await;

class MediaProviderTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<PocketBaseFixture> m_backend;
    std::unique_ptr<TmdbStandIn> m_tmdb;
    QTemporaryDir m_dir;
    std::unique_ptr<ProviderContainer> m_scope;

    PocketBaseFixture::TestUser signIn()
    {
        const auto user = m_backend->createUser();
        await(m_scope->read(authProvider)->login(user.email, user.password));
        return user;
    }

    RecordModel add(PocketBaseClient &client, const QString &owner, QJsonObject fields)
    {
        fields.insert(QStringLiteral("owner"), owner);
        return await(client.collection(QStringLiteral("media")).create(fields));
    }

    QStringList shownTitles()
    {
        QStringList titles;
        for (const auto &media : m_scope->read(mediaProvider)->state().value())
            titles.append(media.title());
        return titles;
    }

    MediaNotifier *loadedLibrary()
    {
        auto *library = m_scope->read(mediaProvider);
        if (!QTest::qWaitFor([&] { return !library->state().isLoading(); }, 20000))
            qWarning("the library did not load in time");
        return library;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_backend = std::make_unique<PocketBaseFixture>();
        QVERIFY2(m_backend->start(), qPrintable(m_backend->error()));
        m_tmdb = std::make_unique<TmdbStandIn>();
        m_backend->serveTheProgram(m_dir.filePath(QStringLiteral("prefs.ini")));
        AppConfig config = AppConfig::current();
        config.tmdbApiBase = m_tmdb->apiBase();
        config.tmdbImageBase = m_tmdb->imageBase();
        config.tmdbApiKey = TmdbStandIn::metadataKey;
        config.tmdbImageApiKey = TmdbStandIn::artworkKey;
        AppConfig::setCurrent(config);
        Timings timings;
        timings.enrichmentPause = std::chrono::milliseconds(0);
        Timings::setCurrent(timings);
    }

    void init()
    {
        PocketBaseService::instance().pb().authStore().clear();
        m_scope = std::make_unique<ProviderContainer>();
    }

    void cleanup() { m_scope.reset(); }
    void cleanupTestCase() { m_backend.reset(); }

    void signedOutGivesAnEmptyList()
    {
        auto *library = m_scope->read(mediaProvider);
        QVERIFY(library->state().hasValue());
        QCOMPARE(library->state().value().size(), 0);
    }

    void onlyTheUsersRecordsWithoutEpisodeRowsNewestFirst()
    {
        const auto other = m_backend->createUser(QStringLiteral("other"));
        auto otherClient = m_backend->signIn(other);
        add(*otherClient, other.id, {{QStringLiteral("title"), QStringLiteral("Not mine")}, {QStringLiteral("type"), QStringLiteral("movie")}});

        const auto user = signIn();
        auto client = m_backend->signIn(user);
        add(*client, user.id, {{QStringLiteral("title"), QStringLiteral("Older")}, {QStringLiteral("type"), QStringLiteral("movie")}});
        add(*client, user.id, {{QStringLiteral("title"), QStringLiteral("Show")}, {QStringLiteral("type"), QStringLiteral("serie")},
                               {QStringLiteral("imdb_id"), TmdbStandIn::seriesImdbId}});
        add(*client, user.id, {{QStringLiteral("title"), QStringLiteral("Show - S01E01")}, {QStringLiteral("type"), QStringLiteral("serie")},
                               {QStringLiteral("imdb_id"), TmdbStandIn::seriesImdbId + QStringLiteral("-S01E01")}});
        add(*client, user.id, {{QStringLiteral("title"), QStringLiteral("Newer")}, {QStringLiteral("type"), QStringLiteral("movie")},
                               {QStringLiteral("imdb_id"), TmdbStandIn::movieImdbId}});

        auto *library = loadedLibrary();
        QCOMPARE(shownTitles(), (QStringList{QStringLiteral("Newer"), QStringLiteral("Show"), QStringLiteral("Older")}));
        QCOMPARE(library->unfilteredList().size(), 4);
        // The artwork pass ran.
        QVERIFY(library->state().value().first().tmdbBackdropUrl().value_or(QString()).endsWith(QStringLiteral("/bd-none.jpg")));
    }

    void filtersAndSorts_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("newest first") << "" << QStringList{"beta", "Zulu", "Alpha", "Anime"};
        QTest::newRow("oldest first") << "sort created" << QStringList{"Anime", "Alpha", "Zulu", "beta"};
        QTest::newRow("title, upper case first") << "sort title" << QStringList{"Alpha", "Anime", "Zulu", "beta"};
        QTest::newRow("title descending") << "sort -title" << QStringList{"beta", "Zulu", "Anime", "Alpha"};
        QTest::newRow("year, none first") << "sort year" << QStringList{"Anime", "Zulu", "Alpha", "beta"};
        QTest::newRow("year descending, none last") << "sort -year" << QStringList{"beta", "Alpha", "Zulu", "Anime"};
        QTest::newRow("unknown key: newest first") << "sort rating" << QStringList{"beta", "Zulu", "Alpha", "Anime"};
        QTest::newRow("series only") << "type serie" << QStringList{"Zulu"};
        QTest::newRow("favourites") << "favorites" << QStringList{"beta", "Alpha"};
        QTest::newRow("watchlist") << "watchlist" << QStringList{"Zulu"};
        QTest::newRow("watched") << "watched" << QStringList{"Alpha"};
    }

    void filtersAndSorts()
    {
        QFETCH(QString, operation);
        QFETCH(QStringList, titles);
        const auto user = signIn();
        auto client = m_backend->signIn(user);
        const auto make = [&](const char *title, const char *type, int year, bool favorite, bool watchlist, bool watched) {
            QJsonObject fields{{QStringLiteral("title"), QLatin1String(title)}, {QStringLiteral("type"), QLatin1String(type)},
                               {QStringLiteral("favorite"), favorite}, {QStringLiteral("watchlist"), watchlist},
                               {QStringLiteral("watched"), watched}};
            if (year)
                fields.insert(QStringLiteral("year"), QString::number(year));
            add(*client, user.id, fields);
            QTest::qWait(3);
        };
        make("Anime", "anime", 0, false, false, false);
        make("Alpha", "movie", 2001, true, false, true);
        make("Zulu", "serie", 1999, false, true, false);
        make("beta", "movie", 2020, true, false, false);

        auto *library = loadedLibrary();
        const QString argument = operation.section(QLatin1Char(' '), 1);
        if (operation.startsWith(QLatin1String("sort")))
            library->setSortBy(argument);
        else if (operation.startsWith(QLatin1String("type")))
            library->setTypeFilter(argument);
        else if (operation == QLatin1String("favorites"))
            library->toggleFavorites();
        else if (operation == QLatin1String("watchlist"))
            library->toggleWatchlist();
        else if (operation == QLatin1String("watched"))
            library->toggleWatched();
        QCOMPARE(shownTitles(), titles);
        QCOMPARE(library->hasActiveFilters(), !operation.isEmpty() && !operation.startsWith(QLatin1String("sort")));
        library->clearFilters();
        QVERIFY(!library->hasActiveFilters());
        QCOMPARE(shownTitles().size(), 4);
    }

    void addMediaWithAndWithoutATorrentFile()
    {
        const auto user = signIn();
        auto *library = loadedLibrary();
        Media::Fields fields;
        fields.title = QStringLiteral("Added");
        fields.type = QStringLiteral("movie");
        fields.owner = user.id;
        fields.status = QStringLiteral("processing");
        fields.magnetLink = QStringLiteral("magnet:?xt=urn:btih:ABCDEF&dn=a+b");
        await(library->addMedia(Media(fields)));
        QCOMPARE(shownTitles(), QStringList{QStringLiteral("Added")});

        // A file picked on Windows: the part carries the bare name.
        QFile torrent(m_dir.filePath(QStringLiteral("C:\\Users\\me\\Downloads\\My Film.torrent")));
        QVERIFY(torrent.open(QIODevice::WriteOnly));
        torrent.write("d4:infod4:name4:testee");
        torrent.close();
        fields.title = QStringLiteral("With file");
        fields.magnetLink.reset();
        await(library->addMedia(Media(fields), torrent.fileName()));
        QCOMPARE(shownTitles(), (QStringList{QStringLiteral("With file"), QStringLiteral("Added")}));

        ListOptions options;
        options.filter = pbFilter(QStringLiteral("owner = {:o}"), {{QStringLiteral("o"), user.id}});
        options.sort = QStringLiteral("-created");
        const auto stored = await(m_backend->admin().collection(QStringLiteral("media")).getFullList(500, options));
        QCOMPARE(stored.size(), 2);
        const QString fileName = stored.first().getStringValue(QStringLiteral("torrent_file"));
        QVERIFY2(fileName.startsWith(QStringLiteral("my_film")) && fileName.endsWith(QStringLiteral(".torrent")), qPrintable(fileName));
        QCOMPARE(stored.last().getStringValue(QStringLiteral("magnet_link")), QStringLiteral("magnet:?xt=urn:btih:ABCDEF&dn=a+b"));
        for (const auto &record : stored)
            for (auto it = record.data().constBegin(); it != record.data().constEnd(); ++it)
                QVERIFY2(it->toString() != QLatin1String("null"), qPrintable(it.key()));
    }

    void aFavouriteToggleWritesOnlyThatField()
    {
        const auto user = signIn();
        auto client = m_backend->signIn(user);
        const auto record = add(*client, user.id, {{QStringLiteral("title"), QStringLiteral("Fav")}, {QStringLiteral("type"), QStringLiteral("movie")},
                                                   {QStringLiteral("imdb_id"), TmdbStandIn::movieImdbId},
                                                   {QStringLiteral("torrent_info_hash"), QStringLiteral("abc123")}});
        auto *library = loadedLibrary();
        const QString backdrop = library->state().value().first().tmdbBackdropUrl().value_or(QString());
        QVERIFY(!backdrop.isEmpty());

        await(library->updateMediaStatus(record.id(), std::nullopt, std::nullopt));
        await(library->updateMediaStatus(record.id(), true, std::nullopt));
        const Media shown = library->state().value().first();
        QVERIFY(shown.favorite());
        QCOMPARE(shown.tmdbBackdropUrl().value_or(QString()), backdrop);
        QCOMPARE(shown.torrentInfoHash(), std::optional<QString>(QStringLiteral("abc123")));

        const auto after = await(client->collection(QStringLiteral("media")).getOne(record.id()));
        QVERIFY(after.getBoolValue(QStringLiteral("favorite")));
        QCOMPARE(after.getStringValue(QStringLiteral("tmdb_backdrop_url")), QString()); // artwork stays in memory
        QCOMPARE(after.getStringValue(QStringLiteral("title")), QStringLiteral("Fav"));
    }

    void moreThanAPageIsReadCompletely()
    {
        const auto user = signIn();
        auto client = m_backend->signIn(user);
        std::vector<QCoro::Task<RecordModel>> pending;
        for (int i = 0; i < 620; ++i)
            pending.push_back(client->collection(QStringLiteral("media"))
                                  .create(QJsonObject{{QStringLiteral("title"), QStringLiteral("T%1").arg(i)},
                                                      {QStringLiteral("type"), QStringLiteral("movie")},
                                                      {QStringLiteral("owner"), user.id}}));
        for (auto &task : pending)
            await(std::move(task));
        auto *library = loadedLibrary();
        QCOMPARE(library->state().value().size(), 620);
    }

    void aLoadStillWaitingWhenTheUserChangesPublishesNothing()
    {
        const auto first = signIn();
        auto firstClient = m_backend->signIn(first);
        add(*firstClient, first.id, {{QStringLiteral("title"), QStringLiteral("First's")}, {QStringLiteral("type"), QStringLiteral("movie")}});
        Timings slow = Timings::current();
        slow.enrichmentPause = std::chrono::milliseconds(300);
        Timings::setCurrent(slow);

        QPointer<MediaNotifier> firstLibrary = m_scope->read(mediaProvider);
        QVERIFY(firstLibrary->state().isLoading());
        const auto second = signIn();
        Timings fast = slow;
        fast.enrichmentPause = std::chrono::milliseconds(0);
        Timings::setCurrent(fast);
        auto *secondLibrary = loadedLibrary();
        QVERIFY(secondLibrary != firstLibrary.data());
        QCOMPARE(secondLibrary->state().value().size(), 0);
        QTest::qWait(500);
        QCOMPARE(m_scope->read(mediaProvider)->state().value().size(), 0);
        Q_UNUSED(second);
    }
};

QTEST_GUILESS_MAIN(MediaProviderTest)
#include "media_provider_test.moc"
