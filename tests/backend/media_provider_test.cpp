#include "library_fixture.h"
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

class MediaProviderTest : public LibraryTestBase
{
    Q_OBJECT

private:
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
        add(*otherClient, other.id,
            {{QStringLiteral("title"), QStringLiteral("Not mine")}, {QStringLiteral("type"), QStringLiteral("movie")}});

        const auto user = signIn();
        auto client = m_backend->signIn(user);
        add(*client, user.id,
            {{QStringLiteral("title"), QStringLiteral("Older")}, {QStringLiteral("type"), QStringLiteral("movie")}});
        add(*client, user.id,
            {{QStringLiteral("title"), QStringLiteral("Show")}, {QStringLiteral("type"), QStringLiteral("serie")},
                {QStringLiteral("imdb_id"), TmdbStandIn::seriesImdbId}});
        add(*client, user.id,
            {{QStringLiteral("title"), QStringLiteral("Show - S01E01")},
                {QStringLiteral("type"), QStringLiteral("serie")},
                {QStringLiteral("imdb_id"), TmdbStandIn::seriesImdbId + QStringLiteral("-S01E01")}});
        add(*client, user.id,
            {{QStringLiteral("title"), QStringLiteral("Newer")}, {QStringLiteral("type"), QStringLiteral("movie")},
                {QStringLiteral("imdb_id"), TmdbStandIn::movieImdbId}});

        auto *library = loadedLibrary();
        QCOMPARE(
            shownTitles(), (QStringList{QStringLiteral("Newer"), QStringLiteral("Show"), QStringLiteral("Older")}));
        QCOMPARE(library->unfilteredList().size(), 4);
        // The artwork pass ran.
        QVERIFY(library->state().value().first().tmdbBackdropUrl().value_or(QString()).endsWith(
            QStringLiteral("/bd-none.jpg")));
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
        const auto make
            = [&](const char *title, const char *type, int year, bool favorite, bool watchlist, bool watched) {
                  QJsonObject fields{{QStringLiteral("title"), QLatin1String(title)},
                      {QStringLiteral("type"), QLatin1String(type)}, {QStringLiteral("favorite"), favorite},
                      {QStringLiteral("watchlist"), watchlist}, {QStringLiteral("watched"), watched}};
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
        QVERIFY2(fileName.startsWith(QStringLiteral("my_film")) && fileName.endsWith(QStringLiteral(".torrent")),
            qPrintable(fileName));
        QCOMPARE(stored.last().getStringValue(QStringLiteral("magnet_link")),
            QStringLiteral("magnet:?xt=urn:btih:ABCDEF&dn=a+b"));
        for (const auto &record : stored)
            for (auto it = record.data().constBegin(); it != record.data().constEnd(); ++it)
                QVERIFY2(it->toString() != QLatin1String("null"), qPrintable(it.key()));
    }

    void aFavouriteToggleWritesOnlyThatField()
    {
        const auto user = signIn();
        auto client = m_backend->signIn(user);
        const auto record = add(*client, user.id,
            {{QStringLiteral("title"), QStringLiteral("Fav")}, {QStringLiteral("type"), QStringLiteral("movie")},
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
            pending.push_back(
                client->collection(QStringLiteral("media"))
                    .create(QJsonObject{{QStringLiteral("title"), QStringLiteral("T%1").arg(i)},
                        {QStringLiteral("type"), QStringLiteral("movie")}, {QStringLiteral("owner"), user.id}}));
        for (auto &task : pending)
            await(std::move(task));
        auto *library = loadedLibrary();
        QCOMPARE(library->state().value().size(), 620);
    }

    void aLoadStillWaitingWhenTheUserChangesPublishesNothing()
    {
        const auto first = signIn();
        auto firstClient = m_backend->signIn(first);
        // It asks TMDb for artwork, so the load waits through a pause.
        add(*firstClient, first.id,
            {{QStringLiteral("title"), QStringLiteral("First's")}, {QStringLiteral("type"), QStringLiteral("movie")},
                {QStringLiteral("imdb_id"), TmdbStandIn::movieImdbId}});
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

    void refreshMediaReplacesOneRecordWithoutTheArtworkPass()
    {
        const auto user = signIn();
        auto client = m_backend->signIn(user);
        const auto older = add(*client, user.id,
            {{QStringLiteral("title"), QStringLiteral("Older")}, {QStringLiteral("type"), QStringLiteral("movie")}});
        QTest::qWait(3);
        const auto film = add(*client, user.id,
            {{QStringLiteral("title"), QStringLiteral("Film")}, {QStringLiteral("type"), QStringLiteral("movie")},
                {QStringLiteral("imdb_id"), TmdbStandIn::movieImdbId},
                {QStringLiteral("status"), QStringLiteral("processing")}});
        auto *library = loadedLibrary();
        QVERIFY(library->state().value().first().tmdbBackdropUrl().has_value());

        // Its link became ready.
        await(client->collection(QStringLiteral("media"))
                  .update(film.id(),
                      QJsonObject{{QStringLiteral("status"), QStringLiteral("ready")},
                          {QStringLiteral("debrid_service_id"), QStringLiteral("https://debrid.example/f/1")}}));
        int published = 0;
        connect(library, &ProviderHolder::changed, this, [&] { ++published; });
        await(library->refreshMedia(film.id()));
        QCOMPARE(published, 1);
        const Media shown = library->state().value().first();
        QCOMPARE(shown.id(), film.id());
        QCOMPARE(shown.status(), QStringLiteral("ready"));
        QCOMPARE(shown.debridServiceId(), std::optional<QString>(QStringLiteral("https://debrid.example/f/1")));
        QCOMPARE(shown.tmdbBackdropUrl().value_or(QString()), QString()); // the new reading, as stored
        QCOMPARE(library->state().value().last().id(), older.id());
        QCOMPARE(library->unfilteredList().size(), 2);

        // A record not in the list, and one that cannot be read: nothing changes, nothing is raised.
        const auto other = m_backend->createUser(QStringLiteral("other"));
        auto otherClient = m_backend->signIn(other);
        const auto foreign = add(*otherClient, other.id, {{QStringLiteral("title"), QStringLiteral("Not mine")}});
        const auto mine = add(*client, user.id, {{QStringLiteral("title"), QStringLiteral("Added elsewhere")}});
        await(library->refreshMedia(mine.id()));
        await(library->refreshMedia(foreign.id()));
        await(library->refreshMedia(QStringLiteral("doesnotexist123")));
        QCOMPARE(published, 1);
        QCOMPARE(library->unfilteredList().size(), 2);
    }

    void failedWritesRaiseAndLeaveTheListAlone()
    {
        const auto user = signIn();
        auto client = m_backend->signIn(user);
        const auto film = add(*client, user.id,
            {{QStringLiteral("title"), QStringLiteral("Film")}, {QStringLiteral("type"), QStringLiteral("movie")}});
        auto *library = loadedLibrary();
        const QList<Media> before = library->state().value();
        int published = 0;
        connect(library, &ProviderHolder::changed, this, [&] { ++published; });

        // The backend refuses a record for someone else.
        const auto other = m_backend->createUser(QStringLiteral("other"));
        Media::Fields fields;
        fields.title = QStringLiteral("Smuggled");
        fields.type = QStringLiteral("movie");
        fields.owner = other.id;
        bool raised = false;
        try {
            await(library->addMedia(Media(fields)));
        } catch (const ClientException &error) {
            raised = error.status() == 400;
        }
        QVERIFY(raised);

        // A torrent file that cannot be read sends nothing.
        fields.owner = user.id;
        raised = false;
        try {
            await(library->addMedia(Media(fields), m_dir.filePath(QStringLiteral("missing.torrent"))));
        } catch (const std::exception &) {
            raised = true;
        }
        QVERIFY(raised);

        // No such record.
        raised = false;
        try {
            await(library->updateMediaStatus(QStringLiteral("doesnotexist123"), true, std::nullopt));
        } catch (const ClientException &error) {
            raised = error.status() == 404;
        }
        QVERIFY(raised);

        QCOMPARE(published, 0);
        QCOMPARE(library->state().value().size(), before.size());
        QCOMPARE(library->state().value().first().id(), film.id());
        QVERIFY(!library->state().value().first().favorite());
        const auto stored = await(m_backend->admin().collection(QStringLiteral("media")).getFullList(500, {}));
        for (const auto &record : stored)
            QVERIFY(record.getStringValue(QStringLiteral("title")) != QLatin1String("Smuggled"));
    }

    void anotherUserStartsWithTheFiltersAtTheirDefaults()
    {
        const auto ann = signIn();
        auto annClient = m_backend->signIn(ann);
        add(*annClient, ann.id,
            {{QStringLiteral("title"), QStringLiteral("Ann's series")},
                {QStringLiteral("type"), QStringLiteral("serie")}, {QStringLiteral("favorite"), true}});
        auto *annLibrary = loadedLibrary();
        annLibrary->setTypeFilter(QStringLiteral("serie"));
        annLibrary->toggleFavorites();
        annLibrary->setSortBy(QStringLiteral("title"));
        QCOMPARE(shownTitles(), QStringList{QStringLiteral("Ann's series")});

        const auto bob = signIn();
        auto bobClient = m_backend->signIn(bob);
        add(*bobClient, bob.id,
            {{QStringLiteral("title"), QStringLiteral("Bob's film")},
                {QStringLiteral("type"), QStringLiteral("movie")}});
        auto *bobLibrary = loadedLibrary();
        QVERIFY(!bobLibrary->hasActiveFilters());
        QCOMPARE(bobLibrary->filters().type, QString());
        QVERIFY(!bobLibrary->filters().favoritesOnly);
        QCOMPARE(bobLibrary->filters().sortBy, QStringLiteral("-created"));
        QCOMPARE(shownTitles(), QStringList{QStringLiteral("Bob's film")});
    }

    // Last: it stops the server.
    void aFailedLoadBecomesTheErrorStateAndKeepsTheList()
    {
        const auto user = signIn();
        auto client = m_backend->signIn(user);
        const auto film = add(*client, user.id,
            {{QStringLiteral("title"), QStringLiteral("Film")}, {QStringLiteral("type"), QStringLiteral("movie")}});
        auto *library = loadedLibrary();
        QCOMPARE(shownTitles(), QStringList{QStringLiteral("Film")});

        m_backend->stop();
        await(library->refresh());
        QVERIFY(library->state().hasError());
        QVERIFY(!library->state().isLoading());
        QCOMPARE(library->unfilteredList().size(), 1);

        // The other operations fail as they should; the list stays as it was.
        await(library->refreshMedia(film.id()));
        bool raised = false;
        try {
            await(library->updateMediaStatus(film.id(), true, std::nullopt));
        } catch (const ClientException &) {
            raised = true;
        }
        QVERIFY(raised);
        QCOMPARE(library->unfilteredList().size(), 1);
        QVERIFY(!library->unfilteredList().first().favorite());

        // A filter change publishes from the list that is still there.
        library->toggleWatchlist();
        library->toggleWatchlist();
        QVERIFY(library->state().hasValue());
        QCOMPARE(shownTitles(), QStringList{QStringLiteral("Film")});
    }
};

ZERLITH_TEST_GUILESS_MAIN(MediaProviderTest)
#include "media_provider_test.moc"
