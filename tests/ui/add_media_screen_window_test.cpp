#include "alldebrid_stand_in.h"
#include "log_capture.h"
#include "pocketbase_fixture.h"
#include "test_support.h"
#include "tmdb_stand_in.h"
#include "window_testing.h"

#include "app/app_config.h"
#include "app/app_scope.h"
#include "app/timings.h"
#include "providers/media_provider.h"
#include "screens/add_media/add_media_screen_state.h"
#include "services/pocketbase/pb_filter.h"
#include "services/pocketbase/pocketbase_service.h"
#include "utils/magnet_link.h"

#include "shell/qml_setup.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(ZerlithPlugin)

using namespace std::chrono_literals;

namespace {

const QString debridKey = QStringLiteral("ad-key-screen-40f1aa");

} // namespace

// TMDb, with searches answered per query and, when told, late.
class SearchingTmdb : public TmdbStandIn
{
public:
    struct Answer {
        QJsonArray results;
        int delayMs = 0;
    };
    QMap<QString, Answer> searches;

protected:
    StandInResponse handle(const RecordedRequest &request) override
    {
        const QString query = request.query.queryItemValue(QStringLiteral("query"), QUrl::FullyDecoded);
        if (request.path == QLatin1String("/3/search/multi") && searches.contains(query)) {
            const Answer &answer = searches.value(query);
            const QJsonObject page{{QStringLiteral("page"), 1}, {QStringLiteral("results"), answer.results},
                {QStringLiteral("total_pages"), 1}, {QStringLiteral("total_results"), answer.results.size()}};
            auto response = StandInResponse::json(QJsonDocument(page).toJson(QJsonDocument::Compact));
            response.delayMs = answer.delayMs;
            return response;
        }
        return TmdbStandIn::handle(request);
    }
};

// The add-media screen in the real window, opened from the signed-in home screen the way its add
// button does, against the real backend and the TMDb stand-in; screenshots land in test-output/.
class AddMediaScreenWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<PocketBaseFixture> m_backend;
    std::unique_ptr<SearchingTmdb> m_tmdb;
    std::unique_ptr<AllDebridStandIn> m_allDebrid;
    QString m_settingsId;
    QTemporaryDir m_preferences;
    QTemporaryDir m_files;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
    PocketBaseFixture::TestUser m_user;

    QQuickItem *item(const QString &name) const
    {
        if (auto *found = m_window->findChild<QQuickItem *>(name))
            return found;
        return WindowTesting::findItem(m_window->contentItem(), name);
    }

    AddMediaScreenState *screen() const { return m_window->findChild<AddMediaScreenState *>(); }

    // The status the library holder gives the user's one record, "" while it lists none.
    QString shownStatus() const
    {
        const auto &all = AppScope::of(m_window)->container().read(mediaProvider)->unfilteredList();
        return all.size() == 1 ? all.first().status() : QString();
    }

    // The late answers come once the requests that get them have reached TMDb.
    void letLateAnswersCome(const QString &path, int requests)
    {
        QTRY_COMPARE_WITH_TIMEOUT(m_tmdb->requestsTo(path).size(), requests, 10000);
        QVERIFY(m_tmdb->waitForLateAnswers());
    }

    void shoot(const QString &name)
    {
        // A picture needs the layout at rest; a spinner or a video may go on drawing.
        QVERIFY2(WindowTesting::settleLayout(m_window),
            qPrintable(name + QStringLiteral(": the layout did not come to rest before its screenshot")));
        const QImage shot = m_window->grabWindow();
        QVERIFY(!shot.isNull());
        QVERIFY(shot.save(TestSupport::outputDir() + QStringLiteral("/add-media-") + name + QStringLiteral(".png")));
    }

    QString windowSnack() const
    {
        auto *bar = item(QStringLiteral("windowSnackBar"));
        return bar && bar->isVisible() ? bar->property("text").toString() : QString();
    }

    // Scrolls the page so that the item shows.
    void scrollTo(QQuickItem *target)
    {
        auto *content = item(QStringLiteral("addMediaContent"));
        const qreal y = target->mapToItem(content->property("contentItem").value<QQuickItem *>(), QPointF(0, 0)).y();
        const qreal most = qMax(0.0, content->property("contentHeight").toReal() - content->height());
        content->setProperty("contentY", qBound(0.0, y - 40, most));
    }

    QVariantMap rowOf(const QVariantList &rows, const char *key, int value)
    {
        for (const auto &row : rows)
            if (row.toMap().value(QString::fromLatin1(key)).toInt() == value)
                return row.toMap();
        return {};
    }

    QList<RecordModel> myRecords()
    {
        ListOptions options;
        options.filter = pbFilter(QStringLiteral("owner = {:owner}"), {{QStringLiteral("owner"), m_user.id}});
        options.sort = QStringLiteral("created");
        return TestSupport::await(m_backend->admin().collection(QStringLiteral("media")).getFullList(500, options));
    }

    void chooseMovieWithMagnet()
    {
        search(QStringLiteral("Inception"));
        screen()->selectMedia(0);
        QTRY_VERIFY(item("magnetField"));
        item("magnetField")
            ->setProperty("text", QStringLiteral(" magnet:?xt=urn:btih:c12fe1c06bba254a9dc9f519b335aa7c1367a88a "));
        QVERIFY(screen()->canSubmit());
    }

    QObject *selectorState(const char *name) const { return m_window->findChild<QObject *>(QString::fromLatin1(name)); }

    // A new start of the program, signed in through the login form, on the add-media screen.
    void openScreen(int width = 1280)
    {
        m_window = WindowTesting::startMainWindow(m_engine, QSize(width, 900));
        QVERIFY(m_window);
        WindowTesting::signInThroughTheForm(m_window, m_user);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(item("homeScreen") && item("homeScreen")->isVisible(), 15000);
        QVERIFY(QMetaObject::invokeMethod(WindowTesting::shell(m_window), "openAddMedia"));
        QTRY_VERIFY(screen());
        QTRY_VERIFY(!item("navigation")->property("busy").toBool());
        QTRY_VERIFY(item("searchField") && item("searchField")->isVisible());
    }

    void search(const QString &text)
    {
        screen()->setSearchText(text);
        screen()->searchMedia();
        QTRY_VERIFY_WITH_TIMEOUT(!screen()->isSearching(), 10000);
    }

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_files.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write a test file");
        file.write(bytes);
        return path;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_backend = std::make_unique<PocketBaseFixture>();
        QVERIFY2(m_backend->startForTheProgram(m_preferences.filePath(QStringLiteral("prefs.ini"))),
            qPrintable(m_backend->error()));
        m_tmdb = std::make_unique<SearchingTmdb>();
        m_tmdb->serveTheProgram();
        m_allDebrid = std::make_unique<AllDebridStandIn>();
        m_allDebrid->addKey(debridKey);
        AppConfig config = AppConfig::current();
        m_allDebrid->pointAt(config);
        AppConfig::setCurrent(config);
        Timings timings;
        timings.debridStatusInterval = 200ms;
        timings.introFade = 300ms;
        timings.introSoundStartLimit = 200ms;
        timings.artworkRateWindow = 0ms;
        Timings::setCurrent(timings);
    }

    void init()
    {
        m_user = m_backend->createUser(QStringLiteral("adder"));
        m_settingsId.clear();
        PocketBaseFixture::writeDebridSettings(
            *m_backend->signIn(m_user), m_user.id, QStringLiteral("alldebrid"), debridKey, m_settingsId);
        m_allDebrid->scriptJobs({});
        m_allDebrid->clearRequests();
        m_tmdb->clearFailures();
        m_tmdb->searches.clear();
        m_tmdb->clearRequests();
    }

    void cleanupTestCase()
    {
        m_engine.reset();
        m_backend.reset();
    }

    // Search, choose a film, give a source: the sections open and close as the steps go, and the
    // submit button follows the form's validity.
    void aMovieFromSearchToSource()
    {
        openScreen();
        shoot(QStringLiteral("start"));

        // Blanks do nothing at all.
        screen()->setSearchText(QStringLiteral("   "));
        screen()->searchMedia();
        QVERIFY(!screen()->isSearching());
        QVERIFY(m_tmdb->requestsTo(QStringLiteral("/3/search/multi")).isEmpty());

        search(QStringLiteral("Inception"));
        // The person of TMDb's answer is not offered.
        QCOMPARE(screen()->results().size(), 3);
        const QVariantMap first = screen()->results().first().toMap();
        QCOMPARE(first.value("title").toString(), QStringLiteral("Inception"));
        QCOMPARE(first.value("typeLabel").toString(), QStringLiteral("Film"));
        QCOMPARE(first.value("year").toInt(), 2010);
        QCOMPARE(screen()->results().at(1).toMap().value("typeLabel").toString(), QStringLiteral("Série"));
        QVERIFY(first.value("posterUrl").toString().endsWith(QStringLiteral("/t/p/w200/poster27205.jpg")));
        QCOMPARE(screen()->summaries().first(), QStringLiteral("3 résultat(s)"));
        QVERIFY(screen()->isOpen(AddMediaScreenState::ResultsSection));
        QTRY_VERIFY(item("resultRow0") && item("resultRow0")->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(item("resultPoster0")->property("status").toInt(), 1, 5000); // Image.Ready
        shoot(QStringLiteral("results"));

        screen()->selectMedia(0);
        QVERIFY(!screen()->isOpen(AddMediaScreenState::ResultsSection));
        QVERIFY(screen()->isOpen(AddMediaScreenState::SourceSection));
        QVERIFY(!screen()->seasonShown());
        QCOMPARE(screen()->summaries().at(1), QStringLiteral("Inception"));
        QTRY_VERIFY(item("sourceHeading") && item("sourceHeading")->isVisible());
        QCOMPARE(item("sourceHeading")->property("text").toString(), QStringLiteral("3. Fichier torrent"));
        auto *submit = item("submitButton");
        QVERIFY(!submit->isEnabled());

        // Typing into the magnet field enables the button and completes the step; emptying it
        // disables it again.
        auto *magnet = item("magnetField");
        magnet->setProperty("text", QStringLiteral("magnet:?xt=urn:btih:abc"));
        QVERIFY(screen()->isValid());
        QTRY_VERIFY(submit->isEnabled());
        QVERIFY(screen()->completedSections().last().toBool());
        magnet->setProperty("text", QStringLiteral("   "));
        QVERIFY(!screen()->isValid());
        QTRY_VERIFY(!submit->isEnabled());

        // The file dialog's answer: the file is taken (the magnet text stays), an empty answer
        // is refused.
        magnet->setProperty("text", QStringLiteral("magnet:?xt=urn:btih:def"));
        const QString path = writeFile(QStringLiteral("Inception.2010.torrent"), "d4:infod4:name4:testee");
        screen()->torrentFilesChosen({QUrl::fromLocalFile(path)});
        QCOMPARE(screen()->torrentFileName(), QStringLiteral("Inception.2010.torrent"));
        QCOMPARE(screen()->magnetText(), QStringLiteral("magnet:?xt=urn:btih:def"));
        QTRY_COMPARE(windowSnack(), QStringLiteral("Fichier torrent sélectionné: Inception.2010.torrent"));
        QCOMPARE(item("torrentFileName")->property("text").toString(), QStringLiteral("Inception.2010.torrent"));
        scrollTo(submit);
        shoot(QStringLiteral("movie-source"));
        screen()->torrentFilesChosen({});
        QTRY_COMPARE(windowSnack(), QStringLiteral("Aucun fichier dans la sélection"));
        QCOMPARE(screen()->torrentFileName(), QStringLiteral("Inception.2010.torrent"));

        // A file that is no torrent, or larger than the backend takes, is refused at once with the
        // reason (the large one without being read); the file chosen before stays.
        const QString picture
            = writeFile(QStringLiteral("poster.torrent"), QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
        screen()->torrentFilesChosen({QUrl::fromLocalFile(picture)});
        QTRY_COMPARE(windowSnack(),
            QStringLiteral("Erreur lors de la sélection du fichier: Le fichier choisi n'est pas un fichier torrent valide"));
        QCOMPARE(screen()->torrentFileName(), QStringLiteral("Inception.2010.torrent"));
        const QString large = writeFile(QStringLiteral("Huge.torrent"), "d4:infod4:name4:testee");
        {
            QFile grown(large);
            QVERIFY(grown.open(QIODevice::ReadWrite));
            QVERIFY(grown.resize(100 * 1024 * 1024)); // sparse: nothing of it is written
        }
        screen()->torrentFilesChosen({QUrl::fromLocalFile(large)});
        QTRY_COMPARE(windowSnack(),
            QStringLiteral("Erreur lors de la sélection du fichier: Le fichier dépasse la taille maximale d'un "
                           "fichier torrent (10 Mo)"));
        QCOMPARE(screen()->torrentFileName(), QStringLiteral("Inception.2010.torrent"));

        // A paste of 10 MB into the magnet field takes only what the field holds, at once.
        QGuiApplication::clipboard()->setText(QStringLiteral("magnet:?xt=urn:btih:") + QString(10 * 1024 * 1024, u'a'));
        magnet->setProperty("text", QString());
        QVERIFY(QMetaObject::invokeMethod(magnet, "forceActiveFocus"));
        QTRY_VERIFY(magnet->hasActiveFocus());
        QTest::keySequence(m_window, QKeySequence::Paste);
        QTRY_COMPARE_WITH_TIMEOUT(screen()->magnetText().size(), qsizetype(AddMediaScreenState::magnetLimit), 20000);
        QVERIFY(screen()->magnetText().startsWith(QStringLiteral("magnet:?xt=urn:btih:aaa")));
        QCOMPARE(magnet->property("length").toInt(), AddMediaScreenState::magnetLimit);
        // Set as a whole (a drop, a middle click), the text is cut as well.
        magnet->setProperty("text", QString(AddMediaScreenState::magnetLimit + 10, u'b'));
        QTRY_COMPARE(magnet->property("length").toInt(), AddMediaScreenState::magnetLimit);
        QCOMPARE(screen()->magnetText().size(), qsizetype(AddMediaScreenState::magnetLimit));
        magnet->setProperty("text", QStringLiteral("magnet:?xt=urn:btih:def"));
        QGuiApplication::clipboard()->clear();

        // The diagnostic pick changes nothing.
        screen()->logDiagnosticPick({QUrl::fromLocalFile(path)});
        QCOMPARE(screen()->torrentFileName(), QStringLiteral("Inception.2010.torrent"));

        // Clear resets the form and the file but keeps the magnet field's text.
        screen()->clearSearch();
        QVERIFY(!screen()->hasResults());
        QVERIFY(!screen()->hasSelection());
        QCOMPARE(screen()->torrentFileName(), QString());
        QCOMPARE(screen()->magnetText(), QStringLiteral("magnet:?xt=urn:btih:def"));
        QCOMPARE(screen()->searchText(), QString());
        QVERIFY(screen()->isOpen(AddMediaScreenState::SearchSection));
        QVERIFY(!screen()->isOpen(AddMediaScreenState::SourceSection));
        // Once a result is chosen again, the kept text counts.
        search(QStringLiteral("Inception"));
        screen()->selectMedia(2);
        QVERIFY(screen()->isValid());

        // A new search clears the chosen result and hides what followed it.
        search(QStringLiteral("Inception"));
        QVERIFY(!screen()->hasSelection());
        QVERIFY(!screen()->sourceShown());
    }

    // A series: the season grid (without specials), the episode list, the source; choosing
    // another season hides the source until an episode of it is chosen.
    void aSeriesEpisodeStepByStep()
    {
        QJsonObject show = QJsonDocument::fromJson(R"({"id": 1399, "name": "Game of Thrones", "seasons": [
            {"season_number": 0, "name": "Spéciaux", "episode_count": 12},
            {"season_number": 1, "name": "Saison 1", "episode_count": 1, "poster_path": "/season1399-1.jpg"},
            {"season_number": 2, "name": "Saison 2", "episode_count": 12}]})")
                               .object();
        m_tmdb->setAnswer(QStringLiteral("/tv/1399"), show);
        openScreen();
        search(QStringLiteral("Game"));
        screen()->selectMedia(1);
        QVERIFY(screen()->isSeries());
        QVERIFY(screen()->isOpen(AddMediaScreenState::SeasonSection));
        QVERIFY(!screen()->sourceShown());

        QTRY_VERIFY(selectorState("seasonSelectorState"));
        auto *seasons = selectorState("seasonSelectorState");
        QTRY_VERIFY(!seasons->property("loading").toBool());
        const QVariantList cards = seasons->property("seasons").toList();
        QCOMPARE(cards.size(), 2);
        QCOMPARE(cards.at(0).toMap().value("title").toString(), QStringLiteral("Saison 1"));
        QCOMPARE(cards.at(0).toMap().value("episodeCountText").toString(), QStringLiteral("1 épisode"));
        QCOMPARE(cards.at(1).toMap().value("episodeCountText").toString(), QStringLiteral("12 épisodes"));
        QCOMPARE(cards.at(1).toMap().value("posterUrl").toString(), QString());
        QCOMPARE(cards.at(1).toMap().value("fallbackText").toString(), QStringLiteral("S2"));
        QTRY_VERIFY(item("seasonCard2") && item("seasonCard2")->isVisible());
        scrollTo(item("seasonCard2"));
        shoot(QStringLiteral("season-grid"));

        screen()->selectSeason(2, cards.at(1).toMap().value("item").toMap());
        QVERIFY(!screen()->isOpen(AddMediaScreenState::SeasonSection));
        QVERIFY(screen()->isOpen(AddMediaScreenState::EpisodeSection));
        QCOMPARE(screen()->summaries().at(2), QStringLiteral("Saison 2"));
        QTRY_VERIFY(selectorState("episodeSelectorState"));
        auto *episodes = selectorState("episodeSelectorState");
        QTRY_VERIFY(!episodes->property("loading").toBool());
        QCOMPARE(episodes->property("heading").toString(), QStringLiteral("Sélectionnez un épisode (Saison 2) :"));
        QVariantList rows = episodes->property("episodes").toList();
        QCOMPARE(rows.size(), 3);
        QTRY_VERIFY(item("episodeRow3") && item("episodeRow3")->isVisible());
        scrollTo(item("episodeRow1"));
        shoot(QStringLiteral("episode-list"));

        const QVariantMap second = rowOf(rows, "episodeNumber", 2);
        screen()->selectEpisode(2, second.value("item").toMap());
        QCOMPARE(screen()->formData().episodeTitle(), QStringLiteral("Épisode 2"));
        QCOMPARE(screen()->formData().episodeOverview(), QStringLiteral("Résumé 2x2"));
        QVERIFY(screen()->sourceShown());
        QVERIFY(screen()->isOpen(AddMediaScreenState::SourceSection));
        QTRY_VERIFY(item("sourceHeading") && item("sourceHeading")->isVisible());
        QCOMPARE(item("sourceHeading")->property("text").toString(), QStringLiteral("4. Fichier torrent"));
        item("magnetField")->setProperty("text", QStringLiteral("magnet:?xt=urn:btih:abc"));
        scrollTo(item("submitButton"));
        shoot(QStringLiteral("episode-source"));

        // Another season: the source waits for an episode of it.
        screen()->toggleSection(AddMediaScreenState::SeasonSection);
        screen()->selectSeason(1, cards.at(0).toMap().value("item").toMap());
        QVERIFY(!screen()->sourceShown());
        QCOMPARE(screen()->selectedEpisodeNumber(), -1);
        QCOMPARE(screen()->formData().episodeTitle(), QString());

        // Another series clears the choice; the grid then shows that series' seasons.
        screen()->toggleSection(AddMediaScreenState::ResultsSection);
        search(QStringLiteral("Game"));
        m_tmdb->searches.insert(QStringLiteral("Fullmetal"),
            {QJsonArray{QJsonObject{{"id", TmdbStandIn::animeId}, {"media_type", "tv"}, {"name", "Fullmetal Alchemist"},
                {"genre_ids", QJsonArray{16}}, {"first_air_date", "2009-04-05"}}}});
        search(QStringLiteral("Fullmetal"));
        QCOMPARE(screen()->results().first().toMap().value("typeLabel").toString(), QStringLiteral("Animé"));
        screen()->selectMedia(0);
        QCOMPARE(screen()->selectedSeasonNumber(), -1);
        QTRY_VERIFY(selectorState("seasonSelectorState"));
        QTRY_COMPARE(selectorState("seasonSelectorState")->property("seasons").toList().size(), 1);
    }

    // Every TMDb load keeps only the answer of its newest request: a slow answer for an older
    // query, series or season can no longer fill the list or store a wrong episode.
    void lateAnswersAreDropped()
    {
        openScreen();
        const QJsonObject film{{"id", TmdbStandIn::movieId}, {"media_type", "movie"}, {"title", "Inception"}};
        const QJsonObject show{{"id", TmdbStandIn::seriesId}, {"media_type", "tv"}, {"name", "Game of Thrones"}};
        m_tmdb->searches.insert(QStringLiteral("slow"), {QJsonArray{film}, 1500});
        m_tmdb->searches.insert(QStringLiteral("fast"), {QJsonArray{show}, 0});
        screen()->setSearchText(QStringLiteral("slow"));
        screen()->searchMedia();
        screen()->setSearchText(QStringLiteral("fast"));
        screen()->searchMedia();
        QTRY_VERIFY(screen()->hasResults());
        QVERIFY(!screen()->isSearching());
        QCOMPARE(screen()->results().first().toMap().value("title").toString(), QStringLiteral("Game of Thrones"));
        letLateAnswersCome(QStringLiteral("/3/search/multi"), 2);
        QCOMPARE(screen()->results().size(), 1);
        QCOMPARE(screen()->results().first().toMap().value("title").toString(), QStringLiteral("Game of Thrones"));

        // Season 1 answers late, season 2 at once.
        m_tmdb->fail(QStringLiteral("/tv/1399/season/1"), TmdbStandIn::Failure::Slow);
        screen()->selectMedia(0);
        screen()->selectSeason(1, {});
        QTRY_VERIFY(selectorState("episodeSelectorState"));
        auto *episodes = selectorState("episodeSelectorState");
        QVERIFY(episodes->property("loading").toBool());
        screen()->toggleSection(AddMediaScreenState::SeasonSection);
        screen()->selectSeason(2, {});
        QTRY_VERIFY(!episodes->property("loading").toBool());
        letLateAnswersCome(QStringLiteral("/3/tv/1399/season/1"), 1);
        const QVariantList rows = episodes->property("episodes").toList();
        QCOMPARE(rows.size(), 3);
        const QVariantMap first = rows.first().toMap();
        QCOMPARE(first.value("overview").toString(), QStringLiteral("Résumé 2x1"));
        screen()->selectEpisode(1, first.value("item").toMap());
        QCOMPARE(screen()->formData().episodeOverview(), QStringLiteral("Résumé 2x1"));
        QCOMPARE(screen()->selectedSeasonNumber(), 2);

        // An answer after clearing refills nothing.
        m_tmdb->searches.insert(QStringLiteral("slow"), {QJsonArray{film}, 800});
        screen()->setSearchText(QStringLiteral("slow"));
        screen()->searchMedia();
        screen()->clearSearch();
        letLateAnswersCome(QStringLiteral("/3/search/multi"), 3);
        QVERIFY(!screen()->hasResults());
        QVERIFY(!screen()->isSearching());
    }

    // A movie through the add service: the title bar's pill while it runs, then the message on
    // the home screen the page went back to, and the record as the service writes it.
    void aMovieIsAdded()
    {
        openScreen();
        chooseMovieWithMagnet();
        m_tmdb->fail(QStringLiteral("/movie/27205/external_ids"), TmdbStandIn::Failure::Slow);
        QVERIFY(QMetaObject::invokeMethod(item("submitButton"), "clicked"));
        QVERIFY(screen()->isSubmitting());
        QTRY_VERIFY(item("submittingPill")->isVisible());
        QVERIFY(!item("submitButton")->isEnabled());
        QTRY_COMPARE(item("submitButton")->property("text").toString(), QStringLiteral("Ajout en cours..."));
        shoot(QStringLiteral("submitting"));

        QTRY_COMPARE_WITH_TIMEOUT(windowSnack(), QStringLiteral("Film ajouté avec succès !"), 15000);
        QTRY_VERIFY(!screen());
        QTRY_VERIFY(item("homeScreen")->isVisible());
        shoot(QStringLiteral("movie-added-home"));
        const auto records = myRecords();
        QCOMPARE(records.size(), 1);
        const QJsonObject stored = records.first().data();
        QCOMPARE(stored.value("title").toString(), QStringLiteral("Inception"));
        QCOMPARE(stored.value("type").toString(), QStringLiteral("movie"));
        QCOMPARE(stored.value("tmdb_id").toString(), QStringLiteral("27205"));
        QCOMPARE(stored.value("imdb_id").toString(), TmdbStandIn::movieImdbId);
        QCOMPARE(stored.value("magnet_link").toString(),
            QStringLiteral("magnet:?xt=urn:btih:c12fe1c06bba254a9dc9f519b335aa7c1367a88a"));
    }

    // One episode of a series with a file that is not a torrent: the add takes it as the source
    // (the dialog's filter is the only check); the header, the season and the episode row follow.
    void aSeriesEpisodeIsAdded()
    {
        openScreen();
        search(QStringLiteral("Game"));
        screen()->selectMedia(1);
        screen()->selectSeason(1, {});
        QTRY_VERIFY(selectorState("episodeSelectorState"));
        auto *episodes = selectorState("episodeSelectorState");
        QTRY_COMPARE(episodes->property("episodes").toList().size(), 3);
        const QVariantMap second = rowOf(episodes->property("episodes").toList(), "episodeNumber", 2);
        screen()->selectEpisode(2, second.value("item").toMap());
        const QString torrent = writeFile(QStringLiteral("notes.torrent"), "d4:infod4:name9:S01E02.mkee");
        screen()->torrentFilesChosen({QUrl::fromLocalFile(torrent)});
        QVERIFY(screen()->canSubmit());
        screen()->submit();
        QTRY_COMPARE_WITH_TIMEOUT(windowSnack(), QStringLiteral("Série ajoutée avec succès !"), 15000);
        QTRY_VERIFY(!screen());

        const auto records = myRecords();
        QCOMPARE(records.size(), 2);
        QCOMPARE(records.at(0).data().value("title").toString(), QStringLiteral("Game of Thrones"));
        const QJsonObject row = records.at(1).data();
        QCOMPARE(row.value("title").toString(), QStringLiteral("Game of Thrones - S01E02 - Épisode 2"));
        QCOMPARE(row.value("imdb_id").toString(), TmdbStandIn::seriesImdbId + QStringLiteral("-S01E02"));
        QCOMPARE(row.value("overview").toString(), QStringLiteral("Résumé 1x2"));
        QVERIFY(row.value("torrent_file").toString().startsWith(QStringLiteral("notes")));
    }

    // A failed add leaves the screen open with every choice, ready for another submit.
    void aFailedAddKeepsTheForm()
    {
        openScreen();
        chooseMovieWithMagnet();
        m_tmdb->fail(QStringLiteral("/movie/27205/external_ids"), TmdbStandIn::Failure::ServerError);
        screen()->submit();
        QTRY_COMPARE_WITH_TIMEOUT(windowSnack(),
            QStringLiteral("Erreur lors de l'ajout: Erreur lors de la récupération des "
                           "détails du film: IMDb ID non trouvé pour ce film"),
            15000);
        QVERIFY(screen());
        QVERIFY(!screen()->isSubmitting());
        QVERIFY(screen()->hasSelection());
        QVERIFY(screen()->canSubmit());
        QCOMPARE(myRecords().size(), 0);
        shoot(QStringLiteral("add-failed"));
    }

    // A magnet text without a usable hash is refused at the submit, also beside a picked file:
    // the message, nothing asked of TMDb, nothing stored, the form as it was.
    void aMagnetWithoutAHashIsRefused()
    {
        openScreen();
        chooseMovieWithMagnet();
        QSignalSpy snacks(screen(), &AddMediaScreenState::snackBar);
        const QStringList texts{QStringLiteral("not a magnet"),
            QStringLiteral("magnet:?xt=urn:btih:c12fe1c06bba254a9dc9f519b335aa7c1367a88"),
            QStringLiteral("magnet:?xt=urn:btih:YEX6DQDLXISUVHOJ6UM3GNNKPQJWPKE1"),
            QStringLiteral("magnet:?dn=Inception&tr=udp%3A%2F%2Ftracker.example%3A80")};
        for (const QString &text : texts) {
            item("magnetField")->setProperty("text", text);
            QVERIFY(screen()->canSubmit());
            snacks.clear();
            screen()->submit();
            QCOMPARE(snacks.count(), 1);
            QCOMPARE(snacks.first().at(0).toString(), MagnetLink::invalidLinkText());
            QCOMPARE(snacks.first().at(1).value<QColor>(), QColor(QStringLiteral("#F44336")));
            QVERIFY(!screen()->isSubmitting());
            QCOMPARE(screen()->magnetText(), text);
        }
        QTRY_COMPARE(windowSnack(), MagnetLink::invalidLinkText());
        shoot(QStringLiteral("magnet-refused"));

        const QString path = writeFile(QStringLiteral("Inception.2010.torrent"), "d4:infod4:name4:testee");
        screen()->torrentFilesChosen({QUrl::fromLocalFile(path)});
        snacks.clear();
        screen()->submit();
        QCOMPARE(snacks.count(), 1);
        QCOMPARE(snacks.first().at(0).toString(), MagnetLink::invalidLinkText());

        QVERIFY(m_tmdb->requestsTo(QStringLiteral("/3/movie/27205/external_ids")).isEmpty());
        QVERIFY(screen());
        QVERIFY(screen()->hasSelection());
        QCOMPARE(myRecords().size(), 0);
    }

    // A key the service refuses: the add says so instead of a success, offers the settings, and
    // the library shows the stored record's "error" at once. The form stays for another try.
    void aRefusedKeyIsToldWithTheSettingsAtHand()
    {
        PocketBaseFixture::writeDebridSettings(*m_backend->signIn(m_user), m_user.id, QStringLiteral("alldebrid"),
            QStringLiteral("wrong-key"), m_settingsId);
        openScreen();
        chooseMovieWithMagnet();
        QVERIFY(QMetaObject::invokeMethod(item("submitButton"), "clicked"));
        QObject *dialog = item("addMediaScreen")->findChild<QObject *>(QStringLiteral("debridKeyDialog"));
        QVERIFY(dialog);
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), 15000);
        QCOMPARE(item("debridKeyDialogText")->property("text").toString(),
            QStringLiteral("Clé API AllDebrid refusée : vérifiez-la dans les paramètres."));
        QCOMPARE(windowSnack(), QString());
        QVERIFY(screen());
        QVERIFY(screen()->canSubmit());
        QCOMPARE(myRecords().size(), 1);
        QCOMPARE(myRecords().first().data().value("status").toString(), QStringLiteral("error"));
        QTRY_COMPARE_WITH_TIMEOUT(shownStatus(), QStringLiteral("error"), 5000);
        shoot(QStringLiteral("key-refused"));

        QVERIFY(QMetaObject::invokeMethod(item("debridKeyDialogSettings"), "clicked"));
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QTRY_VERIFY_WITH_TIMEOUT(item("settingsScreen") && item("settingsScreen")->isVisible(), 10000);
        QCOMPARE(windowSnack(), QString());
    }

    // A job that fails after the add has ended is told in the window, where the user is now,
    // once; the library shows its "error" as it is written.
    void aJobThatFailsLaterIsToldWhereTheUserIs()
    {
        AllDebridStandIn::JobScript script;
        script.runningChecks = 2;
        script.fails = true;
        m_allDebrid->scriptJobs(script);
        openScreen();
        chooseMovieWithMagnet();
        screen()->submit();
        QTRY_COMPARE_WITH_TIMEOUT(windowSnack(), QStringLiteral("Film ajouté avec succès !"), 15000);
        QTRY_VERIFY(!screen());
        QTRY_VERIFY(item("homeScreen")->isVisible());
        const QString told = QStringLiteral("Échec du traitement de « Inception » : AllDebrid n'a pas pu télécharger "
                                            "ce torrent. Essayez une autre source.");
        QTRY_COMPARE_WITH_TIMEOUT(windowSnack(), told, 15000);
        QCOMPARE(myRecords().first().data().value("status").toString(), QStringLiteral("error"));
        QTRY_COMPARE_WITH_TIMEOUT(shownStatus(), QStringLiteral("error"), 5000);
        shoot(QStringLiteral("job-failed-later"));
        QCOMPARE(m_allDebrid->requestsTo(QStringLiteral("/v4.1/magnet/status")).size(), 3);
    }

    // Leaving during a submission does not stop the add; its message and the page's closing
    // happen only while the screen is shown.
    void leavingDuringASubmission()
    {
        openScreen();
        chooseMovieWithMagnet();
        m_tmdb->fail(QStringLiteral("/movie/27205/external_ids"), TmdbStandIn::Failure::Slow);
        screen()->submit();
        QVERIFY(QMetaObject::invokeMethod(item("addMediaBackButton"), "clicked"));
        QTRY_VERIFY(!screen());
        QTRY_COMPARE_WITH_TIMEOUT(myRecords().size(), 1, 15000);
        QTest::qWait(300); // the add's answer comes back and would be told in here
        QCOMPARE(windowSnack(), QString());
        // The home screen was not popped.
        QVERIFY(item("homeScreen")->isVisible());
    }

    // The column: the full width less 32 on each side up to 1200 wide, above that the full width
    // up to 1400, centred.
    void columnWidth_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("width");
        QTest::newRow("1300 wide") << 1300 << 0 << 1300;
        QTest::newRow("1600 wide") << 1600 << 100 << 1400;
        QTest::newRow("900 wide") << 900 << 32 << 836;
    }

    void columnWidth()
    {
        QFETCH(int, windowWidth);
        QFETCH(int, x);
        QFETCH(int, width);
        openScreen(windowWidth);
        auto *section = item("searchSection");
        QTRY_COMPARE(qRound(section->width()), width);
        QCOMPARE(qRound(section->mapToItem(item("addMediaScreen"), QPointF(0, 0)).x()), x);
    }
};

ZERLITH_TEST_MAIN(AddMediaScreenWindowTest)
#include "add_media_screen_window_test.moc"
