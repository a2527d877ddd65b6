#include "library_fixture.h"
#include "pocketbase_fixture.h"
#include "test_support.h"
#include "tmdb_stand_in.h"

#include "app/app_config.h"
#include "app/timings.h"
#include "providers/auth_provider.h"
#include "providers/media_provider.h"
#include "providers/recent_episodes_provider.h"
#include "providers/search_provider.h"
#include "services/pocketbase/pocketbase_service.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using TestSupport::await;

class SearchStateTest : public LibraryTestBase
{
    Q_OBJECT

private:
    void add(PocketBaseClient &client, const QString &owner, QJsonObject fields)
    {
        fields.insert(QStringLiteral("owner"), owner);
        if (!fields.contains(QStringLiteral("type")))
            fields.insert(QStringLiteral("type"), QStringLiteral("movie"));
        await(client.collection(QStringLiteral("media")).create(fields));
    }

    void waitForLibrary()
    {
        auto *library = m_scope->read(mediaProvider);
        QVERIFY(QTest::qWaitFor([&] { return !library->state().isLoading(); }, 20000));
    }

    SearchNotifier *search() { return m_scope->read(searchProvider); }

    // "library:" or "tmdb:" and the title of every row shown.
    QStringList shown()
    {
        QStringList rows;
        if (!search()->state().hasValue())
            return {QString::fromLatin1(search()->state().isLoading() ? "loading" : "error")};
        for (const auto &result : search()->state().value())
            rows.append((result.isInLibrary() ? QStringLiteral("library:") : QStringLiteral("tmdb:")) + result.title());
        return rows;
    }

    int searchRequests() const { return m_tmdb->requestsTo(QStringLiteral("/3/search/multi")).size(); }

    static QJsonObject movie(int id, const QString &title, const QString &date)
    {
        return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("title"), title},
            {QStringLiteral("media_type"), QStringLiteral("movie")}, {QStringLiteral("release_date"), date},
            {QStringLiteral("poster_path"), QJsonValue()}};
    }

private Q_SLOTS:
    void initTestCase()
    {
        LibraryTestBase::initTestCase();
        Timings timings = Timings::current();
        timings.searchDebounce = std::chrono::milliseconds(150);
        Timings::setCurrent(timings);
    }

    void libraryRowsFirstThenTmdbRowsWithoutTheLibrarysTitles_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QStringList>("rows");
        // The catalogue answers Inception (2010), a person, Game of Thrones (2011), Interstellar (2014).
        QTest::newRow("combined") << ""
                                  << QStringList{"library:inception", "library:Inception: le Making-of",
                                         "tmdb:Interstellar", "tmdb:Game of Thrones"};
        QTest::newRow("library only") << "libraryOnly"
                                      << QStringList{"library:inception", "library:Inception: le Making-of"};
        QTest::newRow("TMDb fails: library rows only")
            << "tmdbFails" << QStringList{"library:inception", "library:Inception: le Making-of"};
    }

    void libraryRowsFirstThenTmdbRowsWithoutTheLibrarysTitles()
    {
        QFETCH(QString, setting);
        QFETCH(QStringList, rows);
        const auto user = signIn();
        auto client = m_backend->signIn(user);
        add(*client, user.id, {{QStringLiteral("title"), QStringLiteral("Inception: le Making-of")}});
        // Lower case and no year: the same title as TMDb's film still counts as the same.
        add(*client, user.id, {{QStringLiteral("title"), QStringLiteral("inception")}});
        add(*client, user.id,
            {{QStringLiteral("title"), QStringLiteral("Dune")}, {QStringLiteral("actors"), QStringLiteral("Inconnu")}});
        add(*client, user.id,
            {{QStringLiteral("title"), QStringLiteral("Incendies")},
                {QStringLiteral("type"), QStringLiteral("serie")}});
        add(*client, user.id,
            {{QStringLiteral("title"), QStringLiteral("Incendies - S01E01 - Un")},
                {QStringLiteral("type"), QStringLiteral("serie")},
                {QStringLiteral("imdb_id"), QStringLiteral("tt0000001-S01E01")}});
        waitForLibrary();
        if (setting == QLatin1String("tmdbFails"))
            m_tmdb->fail(QStringLiteral("/search/multi"), TmdbStandIn::Failure::ServerError);
        if (setting == QLatin1String("libraryOnly"))
            search()->setLibraryOnly(true);

        // The library is matched with the trimmed query; TMDb gets the query as typed.
        await(search()->submitSearch(QStringLiteral(" incep ")));
        QCOMPARE(shown(), rows);
        QCOMPARE(search()->currentQuery(), QStringLiteral(" incep "));
        QCOMPARE(search()->submittedQuery(), QStringLiteral("incep"));
        if (setting == QLatin1String("libraryOnly")) {
            QCOMPARE(searchRequests(), 0);
        } else {
            QCOMPARE(searchRequests(), 1);
            QCOMPARE(m_tmdb->requestsTo(QStringLiteral("/3/search/multi"))
                         .first()
                         .query.queryItemValue(QStringLiteral("query"), QUrl::FullyDecoded),
                QStringLiteral(" incep "));
        }
    }

    void theLibrarysSeriesAreLeftOutUnderTheMovieFilter()
    {
        const auto user = signIn();
        auto client = m_backend->signIn(user);
        add(*client, user.id,
            {{QStringLiteral("title"), QStringLiteral("Incendies")},
                {QStringLiteral("type"), QStringLiteral("serie")}});
        add(*client, user.id, {{QStringLiteral("title"), QStringLiteral("Incendie")}});
        waitForLibrary();
        search()->setLibraryOnly(true);
        await(search()->submitSearch(QStringLiteral("incend")));
        QCOMPARE(shown(), (QStringList{"library:Incendie", "library:Incendies"}));
        m_scope->read(mediaProvider)->setTypeFilter(QStringLiteral("movie"));
        await(search()->submitSearch(QStringLiteral("incend")));
        QCOMPARE(shown(), QStringList{"library:Incendie"});
    }

    void libraryOnlyRunsTheShownQueryAgain()
    {
        signIn();
        waitForLibrary();
        await(search()->submitSearch(QStringLiteral("inter")));
        QCOMPARE(shown().size(), 3);
        QCOMPARE(searchRequests(), 1);
        QSignalSpy changes(search(), &SearchNotifier::searchChanged);
        search()->setLibraryOnly(true);
        QTRY_COMPARE(shown(), QStringList());
        QCOMPARE(searchRequests(), 1);
        changes.clear();
        search()->setLibraryOnly(true);
        QCOMPARE(changes.size(), 0);
        search()->setLibraryOnly(false);
        QTRY_COMPARE(shown().size(), 3);
        QCOMPARE(searchRequests(), 2);
    }

    void blankQueriesShowNothingAndKeepTheCurrentQuery()
    {
        signIn();
        waitForLibrary();
        await(search()->submitSearch(QStringLiteral("dune")));
        QCOMPARE(search()->currentQuery(), QStringLiteral("dune"));
        await(search()->submitSearch(QStringLiteral("   ")));
        QCOMPARE(shown(), QStringList());
        QCOMPARE(search()->currentQuery(), QStringLiteral("dune"));
        QCOMPARE(search()->submittedQuery(), QString());
        QCOMPARE(searchRequests(), 1);
        search()->updateCurrentQuery(QStringLiteral("  du "));
        QCOMPARE(search()->currentQuery(), QStringLiteral("du"));
        search()->clearSearch();
        QCOMPARE(search()->currentQuery(), QString());
        QCOMPARE(search()->submittedQuery(), QString());
    }

    // Each search publishes only while it is the newest: an older one that answers late changes
    // nothing.
    void overlappingSearchesEndOnTheLastQuery()
    {
        signIn();
        waitForLibrary();
        m_tmdb->setSearchAnswer(
            QStringLiteral("Incep"), {movie(1, QStringLiteral("Inception"), QStringLiteral("2010-07-15"))}, 1200);
        m_tmdb->setSearchAnswer(
            QStringLiteral("Inter"), {movie(2, QStringLiteral("Interstellar"), QStringLiteral("2014-11-05"))});
        search()->submit(QStringLiteral("Incep"));
        QVERIFY(search()->isLoading());
        await(search()->submitSearch(QStringLiteral("Inter")));
        QCOMPARE(shown(), QStringList{"tmdb:Interstellar"});
        QTRY_COMPARE(searchRequests(), 2);
        QVERIFY(m_tmdb->waitForLateAnswers());
        QCOMPARE(shown(), QStringList{"tmdb:Interstellar"});
        QCOMPARE(search()->currentQuery(), QStringLiteral("Inter"));
    }

    void aLateAnswerAfterClearingRefillsNothing()
    {
        signIn();
        waitForLibrary();
        m_tmdb->setSearchAnswer(
            QStringLiteral("slow"), {movie(1, QStringLiteral("Slow"), QStringLiteral("2001-01-01"))}, 600);
        search()->submit(QStringLiteral("slow"));
        QCOMPARE(search()->submittedQuery(), QStringLiteral("slow"));
        search()->clearSearch();
        QCOMPARE(shown(), QStringList());
        QTRY_COMPARE(searchRequests(), 1);
        QVERIFY(m_tmdb->waitForLateAnswers());
        QCOMPARE(searchRequests(), 1);
        QCOMPARE(shown(), QStringList());
        QCOMPARE(search()->submittedQuery(), QString());
    }

    // Typing faster than the pause submits the last text only; a blank text clears at once.
    void fastTypingSubmitsTheLastText()
    {
        signIn();
        waitForLibrary();
        m_tmdb->setSearchAnswer(
            QStringLiteral("Int"), {movie(2, QStringLiteral("Interstellar"), QStringLiteral("2014-11-05"))}, 300);
        SearchDebounce debounce;
        connect(&debounce, &SearchDebounce::submitted, search(), &SearchNotifier::submit);
        connect(&debounce, &SearchDebounce::cleared, search(), &SearchNotifier::clearSearch);
        // Every search goes out through a submission, a later one only from a pending pause.
        QSignalSpy submitted(&debounce, &SearchDebounce::submitted);
        // Keystrokes within the pause: each one starts it again.
        for (const auto &text : {QStringLiteral("I"), QStringLiteral("In"), QStringLiteral("Int")})
            debounce.textChanged(text);
        QVERIFY(debounce.isPending());
        QCOMPARE(searchRequests(), 0);
        QTRY_COMPARE(shown(), QStringList{"tmdb:Interstellar"});
        QCOMPARE(searchRequests(), 1);
        QCOMPARE(search()->submittedQuery(), QStringLiteral("Int"));

        // Clearing within the pause: nothing is searched afterwards.
        debounce.textChanged(QStringLiteral("Inte"));
        debounce.textChanged(QStringLiteral(" "));
        QCOMPARE(search()->submittedQuery(), QString());
        QVERIFY(!debounce.isPending());
        QCOMPARE(submitted.count(), 1);
        QCOMPARE(searchRequests(), 1);
        QCOMPARE(shown(), QStringList());

        // Enter submits at once and takes the pending text's place.
        debounce.textChanged(QStringLiteral("Int"));
        debounce.enterPressed(QStringLiteral("Int"));
        QVERIFY(!debounce.isPending());
        QTRY_COMPARE(searchRequests(), 2);
        QCOMPARE(submitted.count(), 2); // the replaced text is not searched as well
        QCOMPARE(searchRequests(), 2);
    }

    void theSearchStartsAfreshForTheNextUser()
    {
        const auto user = signIn();
        auto client = m_backend->signIn(user);
        add(*client, user.id, {{QStringLiteral("title"), QStringLiteral("Mon film")}});
        waitForLibrary();
        await(search()->submitSearch(QStringLiteral("mon film")));
        QCOMPARE(shown().first(), QStringLiteral("library:Mon film"));
        signIn(QStringLiteral("next"));
        QCOMPARE(search()->submittedQuery(), QString());
        QCOMPARE(shown(), QStringList());
    }

    void recentRowsListTheTwentyNewestEpisodeRowsOfEachKind()
    {
        const auto other = m_backend->createUser(QStringLiteral("other"));
        auto otherClient = m_backend->signIn(other);
        add(*otherClient, other.id,
            {{QStringLiteral("title"), QStringLiteral("Not mine - S01E01")},
                {QStringLiteral("type"), QStringLiteral("serie")},
                {QStringLiteral("imdb_id"), QStringLiteral("tt0000009-S01E01")}});

        const auto user = signIn(QStringLiteral("recent"));
        auto client = m_backend->signIn(user);
        const auto row = [&](const QString &imdb, const QString &type, const QString &title) {
            add(*client, user.id,
                {{QStringLiteral("title"), title}, {QStringLiteral("type"), type}, {QStringLiteral("imdb_id"), imdb}});
            QTest::qWait(3);
        };
        // An old series whose rows all come before twenty others.
        row(QStringLiteral("tt0000001-S01E01"), QStringLiteral("serie"), QStringLiteral("Old - S01E01"));
        row(QStringLiteral("tt0000001"), QStringLiteral("serie"), QStringLiteral("Old"));
        for (int e = 1; e <= 21; ++e)
            row(TmdbStandIn::seriesImdbId + QStringLiteral("-S01E%1").arg(e, 2, 10, QLatin1Char('0')),
                QStringLiteral("serie"), QStringLiteral("GoT %1").arg(e));
        row(QStringLiteral("tt1355642-S01E01"), QStringLiteral("anime"), QStringLiteral("FMA 1"));
        row(QStringLiteral("tt1355642"), QStringLiteral("anime"), QStringLiteral("FMA"));
        row(QStringLiteral("tt1355642-S01E02"), QStringLiteral("anime"), QStringLiteral("FMA 2"));
        row(QStringLiteral("tt1375666"), QStringLiteral("movie"), QStringLiteral("Inception"));

        auto series = m_scope->watch(recentSeriesEpisodesProvider);
        auto anime = m_scope->watch(recentAnimeEpisodesProvider);
        QTRY_VERIFY_WITH_TIMEOUT(series->state().hasValue() && anime->state().hasValue(), 20000);
        QStringList seriesTitles;
        for (const auto &media : series->state().value())
            seriesTitles.append(media.title());
        QStringList expected;
        for (int e = 21; e >= 2; --e)
            expected.append(QStringLiteral("GoT %1").arg(e));
        QCOMPARE(seriesTitles, expected);
        // Then with the series' artwork from TMDb, one look-up for all its rows.
        QTRY_VERIFY_WITH_TIMEOUT(series->state().value().last().tmdbBackdropUrl().value_or(QString()).endsWith(
                                     QStringLiteral("/bd-none.jpg")),
            20000);
        QCOMPARE(series->state().value().size(), expected.size());
        QCOMPARE(m_tmdb->requestsTo(QStringLiteral("/3/find/") + TmdbStandIn::seriesImdbId).size(), 1);
        QStringList animeTitles;
        for (const auto &media : anime->state().value())
            animeTitles.append(media.title());
        QCOMPARE(animeTitles, (QStringList{"FMA 2", "FMA 1"}));

        // Read once per user: a new row shows only for the next sign-in.
        row(QStringLiteral("tt1355642-S01E03"), QStringLiteral("anime"), QStringLiteral("FMA 3"));
        QTest::qWait(50);
        QCOMPARE(anime->state().value().size(), 2);
        await(m_scope->read(authProvider)->login(other.email, other.password));
        QTRY_VERIFY_WITH_TIMEOUT(series->state().hasValue() && anime->state().hasValue(), 20000);
        QCOMPARE(series->state().value().size(), 1);
        QCOMPARE(series->state().value().first().title(), QStringLiteral("Not mine - S01E01"));
        QCOMPARE(anime->state().value().size(), 0);
    }

    void recentRowsAreEmptyWhenSignedOut()
    {
        auto series = m_scope->watch(recentSeriesEpisodesProvider);
        QTRY_VERIFY(series->state().hasValue());
        QCOMPARE(series->state().value().size(), 0);
    }
};

ZERLITH_TEST_GUILESS_MAIN(SearchStateTest)
#include "search_state_test.moc"
