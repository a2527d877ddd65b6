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

#include <QScopeGuard>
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

    // Loaded, and its artwork pass ended; none when that takes too long.
    [[nodiscard]] MediaNotifier *libraryWithArtwork()
    {
        auto *library = m_scope->read(mediaProvider);
        const bool ended
            = QTest::qWaitFor([&] { return !library->state().isLoading() && !library->artworkPending(); }, 50000);
        return ended ? library : nullptr;
    }

    // A record as the add-media screen writes it: TMDb's data and its w500 poster, no artwork of
    // TMDb's own (that is looked up at each sign-in).
    Media programRecord(const QString &owner, const QString &title, const QString &imdbId, const QString &type,
        int tmdbId)
    {
        Media::Fields f;
        f.tmdbId = QString::number(tmdbId);
        f.year = 2010;
        f.genre = QStringLiteral("Action, Science-Fiction");
        f.director = QString();
        f.actors = QString();
        f.imdbRating = 0.0;
        f.runtime = QString();
        f.status = type == QLatin1String("movie") ? QStringLiteral("processing") : QStringLiteral("ready");
        f.owner = owner;
        f.title = title;
        if (!imdbId.isEmpty())
            f.imdbId = imdbId;
        f.posterImage = m_tmdb->imageBase().toString() + QStringLiteral("/t/p/w500/poster-%1.jpg").arg(tmdbId);
        f.overview = QStringLiteral("Un résumé.");
        f.type = type;
        f.magnetLink = QStringLiteral("magnet:?xt=urn:btih:%1").arg(tmdbId, 40, 10, QLatin1Char('0'));
        return Media(f);
    }

    RecordModel write(PocketBaseClient &client, const Media &media)
    {
        const auto record
            = await(client.collection(QStringLiteral("media")).create(MediaNotifier::recordFields(media)));
        QTest::qWait(3); // distinct creation times
        return record;
    }

    // Inception, the series with three episode rows, and a film without an IMDb id, newest first
    // as listed.
    void writeLibrary(PocketBaseClient &client, const QString &owner)
    {
        write(client, programRecord(owner, QStringLiteral("Sans identifiant"), QString(), "movie", 11));
        write(client, programRecord(owner, QStringLiteral("Game of Thrones"), TmdbStandIn::seriesImdbId, "serie",
                          TmdbStandIn::seriesId));
        for (int e = 1; e <= 3; ++e)
            write(client, programRecord(owner, QStringLiteral("Game of Thrones - S01E0%1 - Épisode %1").arg(e),
                              TmdbStandIn::seriesImdbId + QStringLiteral("-S01E0%1").arg(e), "serie",
                              TmdbStandIn::seriesId));
        write(client,
            programRecord(owner, QStringLiteral("Inception"), TmdbStandIn::movieImdbId, "movie", TmdbStandIn::movieId));
    }

    static bool hasArtwork(const Media &media)
    {
        return media.tmdbBackdropUrl().value_or(QString()).endsWith(QStringLiteral("/bd-none.jpg"));
    }

    QStringList tmdbPaths() const
    {
        QStringList paths;
        for (const auto &request : m_tmdb->requests())
            paths.append(request.path);
        paths.sort();
        return paths;
    }

    static QStringList lookupsOfTheLibrary()
    {
        QStringList paths{QStringLiteral("/3/find/") + TmdbStandIn::movieImdbId,
            QStringLiteral("/3/find/") + TmdbStandIn::seriesImdbId,
            QStringLiteral("/3/movie/%1/images").arg(TmdbStandIn::movieId),
            QStringLiteral("/3/tv/%1/images").arg(TmdbStandIn::seriesId)};
        paths.sort();
        return paths;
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

        auto *library = libraryWithArtwork();
        QVERIFY(library);
        QCOMPARE(
            shownTitles(), (QStringList{QStringLiteral("Newer"), QStringLiteral("Show"), QStringLiteral("Older")}));
        QCOMPARE(library->unfilteredList().size(), 4);
        // The artwork pass ran.
        QVERIFY(library->state().value().first().tmdbBackdropUrl().value_or(QString()).endsWith(
            QStringLiteral("/bd-none.jpg")));
    }

    // The list shows as soon as it is read, before TMDb is even asked; the artwork follows, one
    // look-up per title, and stays for the session.
    void theListComesFirstAndEachTitleIsLookedUpOnce()
    {
        const auto user = signIn();
        auto client = m_backend->signIn(user);
        writeLibrary(*client, user.id);

        QList<QList<Media>> published;
        QList<int> tmdbRequestsAtPublish;
        auto *library = m_scope->read(mediaProvider);
        connect(library, &ProviderHolder::changed, this, [&] {
            if (library->state().hasValue()) {
                published.append(library->state().value());
                tmdbRequestsAtPublish.append(int(m_tmdb->requests().size()));
            }
        });
        QTRY_VERIFY_WITH_TIMEOUT(!published.isEmpty(), 20000);
        QCOMPARE(tmdbRequestsAtPublish.first(), 0);
        QCOMPARE(published.first().size(), 3);
        for (const Media &media : published.first())
            QVERIFY2(!hasArtwork(media), qPrintable(media.title()));

        library = libraryWithArtwork();
        QVERIFY(library);
        QVERIFY(published.size() >= 2);
        const QList<Media> shown = library->state().value();
        QCOMPARE(shown.size(), 3);
        QVERIFY(hasArtwork(shown.at(0)));
        QVERIFY(hasArtwork(shown.at(1)));
        QVERIFY(!hasArtwork(shown.at(2)));
        QCOMPARE(shown.at(0).posterImage(),
            std::optional<QString>(m_tmdb->imageBase().toString() + QStringLiteral("/t/p/original/po-en.jpg")));
        for (const Media &media : library->unfilteredList())
            QVERIFY2(hasArtwork(media) == !media.imdbId().value_or(QString()).isEmpty(), qPrintable(media.title()));
        // The series and its three episode rows shared one find and one images answer.
        QCOMPARE(tmdbPaths(), lookupsOfTheLibrary());
        // Nothing went back to the backend.
        for (const auto &record : await(client->collection(QStringLiteral("media")).getFullList(500, {})))
            QCOMPARE(record.getStringValue(QStringLiteral("tmdb_backdrop_url")), QString());

        // A reload shows the artwork at once and asks TMDb nothing.
        m_tmdb->clearRequests();
        published.clear();
        await(library->refresh());
        QCOMPARE(published.size(), 1);
        QVERIFY(hasArtwork(published.first().first()));
        QVERIFY(!library->artworkPending());
        // So does the library made again for another screen of the same session.
        m_scope->invalidate(mediaProvider);
        auto *again = libraryWithArtwork();
        QVERIFY(again);
        QVERIFY(again != library);
        QVERIFY(hasArtwork(again->state().value().first()));
        QCOMPARE(tmdbPaths(), QStringList());

        // Signing out ends the session: the next sign-in asks again.
        m_scope->read(authProvider)->logout();
        await(m_scope->read(authProvider)->login(user.email, user.password));
        QVERIFY(libraryWithArtwork());
        QCOMPARE(tmdbPaths(), lookupsOfTheLibrary());
    }

    // A reload while the artwork pass runs supersedes it: no list older than the reload is shown
    // again, whatever TMDb answers after it.
    void aReloadSupersedesTheRunningPass()
    {
        const auto user = signIn();
        auto client = m_backend->signIn(user);
        writeLibrary(*client, user.id);
        m_tmdb->fail(QStringLiteral("/"), TmdbStandIn::Failure::Slow);
        auto *library = loadedLibrary();
        QVERIFY(library->artworkPending());

        write(*client, programRecord(user.id, QStringLiteral("Interstellar"), QStringLiteral("tt0816692"), "movie",
                           TmdbStandIn::secondMovieId));
        QList<QList<Media>> published;
        connect(library, &ProviderHolder::changed, this, [&] { published.append(library->state().value()); });
        await(library->refresh());
        QTRY_VERIFY_WITH_TIMEOUT(!library->artworkPending(), 30000);
        QVERIFY(!published.isEmpty());
        for (const QList<Media> &list : published) {
            QCOMPARE(list.size(), 4);
            QCOMPARE(list.first().title(), QStringLiteral("Interstellar"));
        }
        QVERIFY(hasArtwork(library->state().value().at(1)));
        // The titles the first pass had asked for were not asked again.
        QCOMPARE(m_tmdb->requestsTo(QStringLiteral("/3/find/") + TmdbStandIn::movieImdbId).size(), 1);
        QCOMPARE(m_tmdb->requestsTo(QStringLiteral("/3/find/") + TmdbStandIn::seriesImdbId).size(), 1);
    }

    // A TMDb that takes the connection and does not answer holds nothing back: the list is shown,
    // the other titles get their artwork, and the look-up gives up without touching the list.
    void aTmdbThatNeverAnswersLeavesTheListShown()
    {
        // It answers later than the client waits for a byte: to the program it never answers.
        const QString hanging = QStringLiteral("/3/find/") + TmdbStandIn::movieImdbId;
        m_tmdb->fail(hanging.mid(2), TmdbStandIn::Failure::Slow);
        const auto user = signIn();
        auto client = m_backend->signIn(user);
        writeLibrary(*client, user.id);
        const Timings before = Timings::current();
        Timings impatient = before;
        impatient.networkInactivityTimeout = std::chrono::milliseconds(1000);
        Timings::setCurrent(impatient);
        const auto restore = qScopeGuard([&] { Timings::setCurrent(before); });
        auto *library = loadedLibrary();
        QVERIFY(library->state().hasValue());
        QCOMPARE(library->state().value().size(), 3);
        QTRY_VERIFY_WITH_TIMEOUT(hasArtwork(library->state().value().at(1)), 20000); // the series
        QVERIFY(library->artworkPending());
        QCOMPARE(m_tmdb->requestsTo(hanging).size(), 1);

        QTRY_VERIFY_WITH_TIMEOUT(!library->artworkPending(), 30000);
        QVERIFY(library->state().hasValue());
        QCOMPARE(library->state().value().first().title(), QStringLiteral("Inception"));
        QVERIFY(!hasArtwork(library->state().value().first()));
        QVERIFY(hasArtwork(library->state().value().at(1)));
        // An unanswered title is asked again at the next load; an answered one is not.
        m_tmdb->clearRequests();
        await(library->refresh());
        QTRY_VERIFY_WITH_TIMEOUT(m_tmdb->requestsTo(hanging).size() == 1, 20000);
        QCOMPARE(m_tmdb->requestsTo(QStringLiteral("/3/find/") + TmdbStandIn::seriesImdbId).size(), 0);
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
        auto *library = libraryWithArtwork();
        QVERIFY(library);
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
        // It asks TMDb for artwork, so the load waits for the pace of its requests.
        add(*firstClient, first.id,
            {{QStringLiteral("title"), QStringLiteral("First's")}, {QStringLiteral("type"), QStringLiteral("movie")},
                {QStringLiteral("imdb_id"), TmdbStandIn::movieImdbId}});
        Timings slow = Timings::current();
        slow.artworkRateWindow = std::chrono::milliseconds(300);
        Timings::setCurrent(slow);

        QPointer<MediaNotifier> firstLibrary = m_scope->read(mediaProvider);
        QVERIFY(firstLibrary->state().isLoading());
        const auto second = signIn();
        Timings fast = slow;
        fast.artworkRateWindow = std::chrono::milliseconds(0);
        Timings::setCurrent(fast);
        auto *secondLibrary = loadedLibrary();
        QVERIFY(secondLibrary != firstLibrary.data());
        QCOMPARE(secondLibrary->state().value().size(), 0);
        QTest::qWait(400); // past the first load's rate window (300 ms), after which it would land
        QCOMPARE(m_scope->read(mediaProvider)->state().value().size(), 0);
        Q_UNUSED(second);
    }

    // It asks TMDb nothing and keeps the artwork the pass found, which the record does not store.
    void refreshMediaReplacesOneRecordAndKeepsItsArtwork()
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
        auto *library = libraryWithArtwork();
        QVERIFY(library);
        QVERIFY(hasArtwork(library->state().value().first()));

        // Its link became ready.
        await(client->collection(QStringLiteral("media"))
                  .update(film.id(),
                      QJsonObject{{QStringLiteral("status"), QStringLiteral("ready")},
                          {QStringLiteral("debrid_service_id"), QStringLiteral("https://debrid.example/f/1")}}));
        int published = 0;
        connect(library, &ProviderHolder::changed, this, [&] { ++published; });
        m_tmdb->clearRequests();
        await(library->refreshMedia(film.id()));
        QCOMPARE(published, 1);
        const Media shown = library->state().value().first();
        QCOMPARE(shown.id(), film.id());
        QCOMPARE(shown.status(), QStringLiteral("ready"));
        QCOMPARE(shown.debridServiceId(), std::optional<QString>(QStringLiteral("https://debrid.example/f/1")));
        QVERIFY(hasArtwork(shown));
        QCOMPARE(tmdbPaths(), QStringList());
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
