#include "clip_server.h"
#include "log_capture.h"
#include "pocketbase_fixture.h"
#include "test_support.h"
#include "tmdb_stand_in.h"
#include "window_testing.h"

#include "app/app_config.h"
#include "app/timings.h"
#include "shell/qml_setup.h"
#include "screens/tmdb_media_detail_screen_state.h"
#include "services/pocketbase/pb_filter.h"
#include "services/pocketbase/pocketbase_service.h"
#include "utils/magnet_link.h"

#include <QDesktopServices>
#include <QJsonArray>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(ZerlithPlugin)

using namespace std::chrono_literals;

// The TMDb detail screen in the real window, opened the way the home search and the suggestions
// open it, against the real backend, the TMDb stand-in and a local clip; screenshots land in
// test-output/.
class TmdbDetailScreenWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<PocketBaseFixture> m_backend;
    std::unique_ptr<TmdbStandIn> m_tmdb;
    std::unique_ptr<ClipServer> m_clips;
    QTemporaryDir m_preferences;
    QTemporaryDir m_files;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
    UrlCatcher m_shares; // what the program hands to the system for sharing
    PocketBaseFixture::TestUser m_user;

    QQuickItem *item(const QString &name) const { return WindowTesting::shownItem(m_window, name); }

    TmdbMediaDetailScreenState *screen() const { return m_window->findChild<TmdbMediaDetailScreenState *>(); }

    void shoot(const QString &name)
    {
        // A picture needs the layout at rest; a spinner or a video may go on drawing.
        QVERIFY2(WindowTesting::settleLayout(m_window),
            qPrintable(name + QStringLiteral(": the layout did not come to rest before its screenshot")));
        const QImage shot = m_window->grabWindow();
        QVERIFY(!shot.isNull());
        QVERIFY(shot.save(TestSupport::outputDir() + QStringLiteral("/tmdb-detail-") + name + QStringLiteral(".png")));
    }

    QString windowSnack() const
    {
        auto *bar = item(QStringLiteral("windowSnackBar"));
        return bar && bar->isVisible() ? bar->property("text").toString() : QString();
    }

    QColor windowSnackColour() const
    {
        auto *bar = item(QStringLiteral("windowSnackBar"));
        return bar ? bar->property("color").value<QColor>() : QColor();
    }

    void scrollToEnd()
    {
        auto *content = item(QStringLiteral("tmdbDetailContent"));
        QVERIFY2(WindowTesting::settle(m_window), "the detail page did not come to rest before the scroll");
        content->setProperty("contentY", qMax(0.0, content->property("contentHeight").toReal() - content->height()));
    }

    static QVariantMap movieItem()
    {
        return QVariantMap{{"id", TmdbStandIn::movieId}, {"media_type", "movie"}, {"title", "Inception"},
            {"overview", "Un voleur d'idées."}, {"release_date", "2010-07-15"}, {"poster_path", "/poster27205.jpg"},
            {"backdrop_path", "/backdrop27205.jpg"}};
    }

    static QVariantMap seriesItem()
    {
        return QVariantMap{{"id", TmdbStandIn::seriesId}, {"media_type", "tv"}, {"name", "Le Trône de fer"},
            {"overview", "Neuf familles nobles."}, {"first_air_date", "2011-04-17"},
            {"poster_path", "/poster1399.jpg"}};
    }

    // A new start of the program, signed in through the login form, then the detail page of a
    // TMDb item as the home screen opens it.
    void openDetail(int tmdbId, const QString &type, QVariantMap tmdbItem)
    {
        tmdbItem.insert(QStringLiteral("id"), tmdbId);
        tmdbItem.insert(QStringLiteral("media_type"), type);
        const SearchResult result = SearchResult::fromTmdb(QJsonObject::fromVariantMap(tmdbItem));
        m_window = WindowTesting::startMainWindow(m_engine, QSize(1200, 900));
        QVERIFY(m_window);
        WindowTesting::signInThroughTheForm(m_window, m_user);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(item("homeScreen") && item("homeScreen")->isVisible(), 15000);
        QVERIFY(QMetaObject::invokeMethod(WindowTesting::shell(m_window), "openTmdbDetail", Q_ARG(QVariant, QVariant::fromValue(result))));
        QTRY_VERIFY(screen());
        QTRY_VERIFY_WITH_TIMEOUT(!screen()->loading(), 10000);
        // The page speaks only once its push has ended (it is the active page).
        QTRY_VERIFY(!m_window->findChild<QObject *>(QStringLiteral("navigation"))->property("busy").toBool());
    }

    QList<RecordModel> myRecords()
    {
        ListOptions options;
        options.filter = pbFilter(QStringLiteral("owner = {:owner}"), {{QStringLiteral("owner"), m_user.id}});
        return TestSupport::await(m_backend->admin().collection(QStringLiteral("media")).getFullList(500, options));
    }

    void clearMyRecords()
    {
        for (const auto &record : myRecords())
            TestSupport::await(m_backend->admin().collection(QStringLiteral("media")).remove(record.id()));
    }

    RecordModel addRecord(QJsonObject fields)
    {
        fields.insert(QStringLiteral("owner"), m_user.id);
        return TestSupport::await(m_backend->admin().collection(QStringLiteral("media")).create(fields));
    }

    void press(const QString &name)
    {
        auto *button = item(name);
        QVERIFY2(button && button->isVisible(), qPrintable(name));
        QVERIFY2(button->isEnabled(), qPrintable(name));
        QVERIFY(QMetaObject::invokeMethod(button, "clicked"));
    }

    void chooseSeason(int season) { TestSupport::await(screen()->changeSeason(season)); }

private Q_SLOTS:
    void initTestCase()
    {
        m_backend = std::make_unique<PocketBaseFixture>();
        QVERIFY2(m_backend->startForTheProgram(m_preferences.filePath(QStringLiteral("prefs.ini"))),
            qPrintable(m_backend->error()));
        m_tmdb = std::make_unique<TmdbStandIn>();
        m_tmdb->serveTheProgram();
        Timings timings;
        timings.introFade = 300ms;
        timings.introSoundStartLimit = 200ms;
        timings.artworkRateWindow = 0ms;
        timings.trackListenerDelay = 200ms;
        Timings::setCurrent(timings);
        QFile clip(QStringLiteral(ZERLITH_TEST_CLIP));
        QVERIFY2(clip.open(QIODevice::ReadOnly), ZERLITH_TEST_CLIP);
        m_clips = std::make_unique<ClipServer>(clip.readAll());
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &m_shares, "open");
        m_user = m_backend->createUser(QStringLiteral("viewer"));
    }

    void init()
    {
        m_tmdb->clearFailures();
        m_tmdb->clearRequests();
        m_shares.opened.clear();
        clearMyRecords();
    }

    void cleanupTestCase()
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
        m_engine.reset();
        m_backend.reset();
    }

    // A movie: the hero with the item's French texts, the facts from the details, then adding it
    // with a magnet link from the add form (record with artwork), and the messages of the actions.
    void aMovieShownAndAdded()
    {
        openDetail(TmdbStandIn::movieId, QStringLiteral("movie"), movieItem());
        QVERIFY(screen()->hasDetail());
        QCOMPARE(screen()->heroTitle(), QStringLiteral("Inception"));
        QCOMPARE(screen()->heroYear(), QStringLiteral("2010"));
        QVERIFY(screen()->heroImageUrl().endsWith(QStringLiteral("/t/p/w1280/backdrop27205.jpg")));
        QCOMPARE(screen()->genres(), (QStringList{QStringLiteral("Action"), QStringLiteral("Science-Fiction")}));
        QCOMPARE(screen()->ratingText(), QStringLiteral("8.4/10"));
        QCOMPARE(screen()->runtimeText(), QStringLiteral("148min"));
        // The details' overview differs from the item's: the synopsis shows it.
        QCOMPARE(screen()->synopsis(), QStringLiteral("Résumé de Inception"));
        QVERIFY(screen()->cast().isEmpty());
        QVERIFY(!item("sectionSeasonChoice")->isVisible());
        shoot(QStringLiteral("movie"));

        // Not in the library yet.
        press(QStringLiteral("playButton"));
        QTRY_COMPARE(windowSnack(), QStringLiteral("Ce média n'est pas dans votre bibliothèque. Ajoutez-le d'abord."));
        QCOMPARE(windowSnackColour(), QColor(QStringLiteral("#2196F3")));
        press(QStringLiteral("favoriteButton"));
        QTRY_COMPARE(windowSnack(),
            QStringLiteral("Ajoutez ce média à votre bibliothèque pour pouvoir le marquer comme favori"));
        QCOMPARE(windowSnackColour(), QColor(QStringLiteral("#FF9800")));

        // The add form: nothing given, then blanks.
        press(QStringLiteral("toggleAddFormButton"));
        QTRY_VERIFY(item("addForm") && item("addForm")->isVisible());
        QCOMPARE(item("toggleAddFormButton")->property("text").toString(), QStringLiteral("Annuler"));
        scrollToEnd();
        shoot(QStringLiteral("movie-add-form"));
        press(QStringLiteral("addButton"));
        QTRY_COMPARE(
            windowSnack(), QStringLiteral("Veuillez entrer un lien magnet ou sélectionner un fichier torrent"));
        item("magnetField")->setProperty("text", QStringLiteral("   "));
        press(QStringLiteral("addButton"));
        QTRY_COMPARE(
            windowSnack(), QStringLiteral("Veuillez entrer un lien magnet ou sélectionner un fichier torrent"));
        QCOMPARE(myRecords().size(), 0);

        // One source at a time: a file clears the text, a typed link drops the file.
        const QString path = m_files.filePath(QStringLiteral("Inception.torrent"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("d4:infod4:name4:testee");
        file.close();
        item("magnetField")->setProperty("text", QStringLiteral("magnet:?xt=urn:btih:abc"));
        screen()->torrentFilesChosen({QUrl::fromLocalFile(path)});
        QCOMPARE(screen()->magnetText(), QString());
        QTRY_COMPARE(item("magnetField")->property("text").toString(), QString());
        QTRY_COMPARE(item("torrentFileName")->property("text").toString(), QStringLiteral("Inception.torrent"));
        scrollToEnd();
        shoot(QStringLiteral("movie-file-picked"));
        item("magnetField")
            ->setProperty("text", QStringLiteral("  magnet:?xt=urn:btih:c12fe1c06bba254a9dc9f519b335aa7c1367a88a "));
        QCOMPARE(screen()->torrentFileName(), QString());

        press(QStringLiteral("addButton"));
        QTRY_VERIFY(screen()->isAdding() || !myRecords().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(windowSnack(), QStringLiteral("Média ajouté avec succès"), 10000);
        QCOMPARE(windowSnackColour(), QColor(QStringLiteral("#4CAF50")));
        QVERIFY(!screen()->isAdding());
        QVERIFY(!screen()->showAddForm());
        QCOMPARE(screen()->magnetText(), QString());
        const auto records = myRecords();
        QCOMPARE(records.size(), 1);
        const QJsonObject stored = records.first().data();
        QCOMPARE(stored.value("magnet_link").toString(),
            QStringLiteral("magnet:?xt=urn:btih:c12fe1c06bba254a9dc9f519b335aa7c1367a88a"));
        QCOMPARE(stored.value("status").toString(), QStringLiteral("processing"));
        QVERIFY(stored.value("tmdb_backdrop_url").toString().endsWith(QStringLiteral("/bd-none.jpg")));

        // In the library now, but not ready; the heart still needs a library record of its own.
        press(QStringLiteral("playButton"));
        QTRY_COMPARE(windowSnack(), QStringLiteral("Le média est en cours de traitement..."));
        press(QStringLiteral("favoriteButton"));
        QTRY_COMPARE(windowSnack(),
            QStringLiteral("Ajoutez ce média à votre bibliothèque pour pouvoir le marquer comme favori"));

        // Sharing hands the text and the title to the system.
        press(QStringLiteral("shareButton"));
        QTRY_COMPARE(m_shares.opened.size(), 1);
        const QUrlQuery shared(m_shares.opened.first());
        QCOMPARE(shared.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), QStringLiteral("Inception"));
        QCOMPARE(shared.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
            QStringLiteral(
                "Film: Inception (2010)\n\nRésumé de Inception\n\nPartagé depuis Zerlith - Lecteur multimédia"));
    }

    // A title TMDb knows without an IMDb id: the exact text, the form stays open with its input.
    void anAddThatFails()
    {
        QJsonObject noIds{
            {QStringLiteral("id"), TmdbStandIn::secondMovieId}, {QStringLiteral("imdb_id"), QJsonValue()}};
        m_tmdb->setAnswer(QStringLiteral("/movie/%1/external_ids").arg(TmdbStandIn::secondMovieId), noIds);
        QVariantMap film{{"id", TmdbStandIn::secondMovieId}, {"media_type", "movie"}, {"title", "Interstellar"}};
        openDetail(TmdbStandIn::secondMovieId, QStringLiteral("movie"), film);
        press(QStringLiteral("toggleAddFormButton"));
        QTRY_VERIFY(item("magnetField"));
        // A text without a usable hash is refused before anything is asked or stored; the text stays.
        item("magnetField")->setProperty("text", QStringLiteral("not a magnet"));
        press(QStringLiteral("addButton"));
        QTRY_COMPARE(windowSnack(), MagnetLink::invalidLinkText());
        QCOMPARE(windowSnackColour(), QColor(QStringLiteral("#F44336")));
        QCOMPARE(screen()->magnetText(), QStringLiteral("not a magnet"));
        QVERIFY(
            m_tmdb->requestsTo(QStringLiteral("/3/movie/%1/external_ids").arg(TmdbStandIn::secondMovieId)).isEmpty());
        QCOMPARE(myRecords().size(), 0);

        // A base32 hash is taken, and the link is kept as typed.
        const QString link = QStringLiteral("magnet:?xt=urn:btih:YEX6DQDLXISUVHOJ6UM3GNNKPQJWPKEK&dn=Interstellar");
        item("magnetField")->setProperty("text", link);
        press(QStringLiteral("addButton"));
        QTRY_COMPARE_WITH_TIMEOUT(windowSnack(),
            QStringLiteral("Erreur lors de l'ajout du média: Erreur lors de la récupération "
                           "des détails du média: IMDb ID non trouvé pour ce média"),
            10000);
        QCOMPARE(windowSnackColour(), QColor(QStringLiteral("#F44336")));
        QVERIFY(screen()->showAddForm());
        QCOMPARE(screen()->magnetText(), link);
        QVERIFY(!screen()->isAdding());
        QCOMPARE(myRecords().size(), 0);
        scrollToEnd();
        shoot(QStringLiteral("add-failed"));

        // With an IMDb id, the same text is stored as given.
        m_tmdb->setAnswer(QStringLiteral("/movie/%1/external_ids").arg(TmdbStandIn::secondMovieId),
            QJsonObject{{QStringLiteral("id"), TmdbStandIn::secondMovieId},
                {QStringLiteral("imdb_id"), QStringLiteral("tt0816692")}});
        press(QStringLiteral("addButton"));
        QTRY_COMPARE_WITH_TIMEOUT(windowSnack(), QStringLiteral("Média ajouté avec succès"), 10000);
        QCOMPARE(myRecords().first().data().value("magnet_link").toString(), link);
    }

    // A series: the season and episode choice; the checks of Play and of the form; a season
    // change that clears an episode the new season lacks; a slow answer of an older season is
    // dropped; then an episode added from the form.
    void aSeriesSeasonAndEpisode()
    {
        // Season 1 with five episodes; season 2 keeps the stand-in's three.
        QJsonArray five;
        for (int e = 1; e <= 5; ++e)
            five.append(
                QJsonObject{{"episode_number", e}, {"season_number", 1}, {"name", QStringLiteral("Un %1").arg(e)}});
        m_tmdb->setAnswer(QStringLiteral("/tv/1399/season/1"), QJsonObject{{"season_number", 1}, {"episodes", five}});
        openDetail(TmdbStandIn::seriesId, QStringLiteral("tv"), seriesItem());
        QVERIFY(screen()->isSeries());
        QCOMPARE(screen()->heroTitle(), QStringLiteral("Le Trône de fer"));
        QCOMPARE(screen()->appBarTitle(), QStringLiteral("Game of Thrones"));
        QCOMPARE(screen()->seasonOptions().size(), 2);
        QCOMPARE(screen()->selectedSeasonIndex(), -1);

        press(QStringLiteral("playButton"));
        QTRY_COMPARE(windowSnack(), QStringLiteral("Veuillez sélectionner une saison"));
        press(QStringLiteral("toggleAddFormButton"));
        QTRY_VERIFY(item("magnetField"));
        item("magnetField")
            ->setProperty("text", QStringLiteral("magnet:?xt=urn:btih:c12fe1c06bba254a9dc9f519b335aa7c1367a88a"));
        press(QStringLiteral("addButton"));
        QTRY_COMPARE(windowSnack(), QStringLiteral("Veuillez sélectionner une saison"));
        QCOMPARE(windowSnackColour(), QColor(QStringLiteral("#F44336")));

        chooseSeason(1);
        QCOMPARE(screen()->episodeOptions().size(), 5);
        QCOMPARE(screen()->episodeOptions().at(4).toMap().value("text").toString(), QStringLiteral("E05 - Un 5"));
        press(QStringLiteral("addButton"));
        QTRY_COMPARE(windowSnack(), QStringLiteral("Veuillez sélectionner un épisode"));
        screen()->chooseEpisode(5);
        QCOMPARE(screen()->selectedEpisodeIndex(), 4);
        QTRY_COMPARE(item("sectionEpisodeChoice")->property("currentIndex").toInt(), 4);
        shoot(QStringLiteral("series-episode-chosen"));

        // Season 2 has no fifth episode: the choice is cleared rather than added unseen.
        chooseSeason(2);
        QCOMPARE(screen()->mediaDetail()->selectedSeason(), 2);
        QCOMPARE(screen()->mediaDetail()->selectedEpisode(), std::nullopt);
        QCOMPARE(screen()->selectedEpisodeIndex(), -1);
        press(QStringLiteral("addButton"));
        QTRY_COMPARE(windowSnack(), QStringLiteral("Veuillez sélectionner un épisode"));
        // An episode number the new season has stays chosen.
        screen()->chooseEpisode(2);
        chooseSeason(1);
        QCOMPARE(screen()->mediaDetail()->selectedEpisode(), 2);

        // Season 1 answers late, season 2 at once: the late answer is dropped.
        m_tmdb->fail(QStringLiteral("/tv/1399/season/1"), TmdbStandIn::Failure::Slow);
        const qsizetype asked = m_tmdb->requestsTo(QStringLiteral("/3/tv/1399/season/1")).size();
        screen()->chooseSeason(1);
        chooseSeason(2);
        QTRY_VERIFY(m_tmdb->requestsTo(QStringLiteral("/3/tv/1399/season/1")).size() > asked);
        QVERIFY(m_tmdb->waitForLateAnswers());
        QCOMPARE(screen()->mediaDetail()->selectedSeason(), 2);
        QCOMPARE(screen()->episodeOptions().size(), 3);
        QCOMPARE(
            screen()->episodeOptions().first().toMap().value("text").toString(), QStringLiteral("E01 - Épisode 1"));

        press(QStringLiteral("addButton"));
        QTRY_COMPARE_WITH_TIMEOUT(windowSnack(), QStringLiteral("Média ajouté avec succès"), 10000);
        const auto records = myRecords();
        QCOMPARE(records.size(), 1);
        const QJsonObject stored = records.first().data();
        QCOMPARE(stored.value("title").toString(), QStringLiteral("Game of Thrones - S02E02 - Épisode 2"));
        QCOMPARE(stored.value("imdb_id").toString(), TmdbStandIn::seriesImdbId + QStringLiteral("-S02E02"));
        QCOMPARE(stored.value("season_number").toInt(), 2);
        QCOMPARE(stored.value("episode_number").toInt(), 2);
        // The choice belongs to the screen and stays.
        QCOMPARE(screen()->mediaDetail()->selectedEpisode(), 2);
        shoot(QStringLiteral("series-added"));
    }

    // Play on a series plays the chosen episode's row, whatever record the backend lists first;
    // without a row of the choice it falls back to the first record and its messages.
    void playChoosesTheChosenEpisode()
    {
        const QUrl link = m_clips->addPath(QStringLiteral("/f/got-s01e02.mkv"));
        addRecord({{"title", "Game of Thrones"}, {"tmdb_id", "1399"}, {"type", "serie"}, {"status", "ready"},
            {"imdb_id", TmdbStandIn::seriesImdbId}});
        addRecord({{"title", "Game of Thrones - S01E01 - Épisode 1"}, {"tmdb_id", "1399"}, {"type", "serie"},
            {"status", "processing"}, {"imdb_id", TmdbStandIn::seriesImdbId + "-S01E01"}});
        addRecord({{"title", "Game of Thrones - S01E02 - Épisode 2"}, {"tmdb_id", "1399"}, {"type", "serie"},
            {"status", "ready"}, {"debrid_service_id", link.toString()},
            {"imdb_id", TmdbStandIn::seriesImdbId + "-S01E02"}});
        openDetail(TmdbStandIn::seriesId, QStringLiteral("tv"), seriesItem());
        chooseSeason(1);

        screen()->chooseEpisode(1);
        press(QStringLiteral("playButton"));
        QTRY_COMPARE(windowSnack(), QStringLiteral("Le média est en cours de traitement..."));

        // An episode the library lacks: the first record (the header, without a link).
        screen()->chooseEpisode(3);
        press(QStringLiteral("playButton"));
        QTRY_COMPARE(windowSnack(), QStringLiteral("URL de streaming non disponible"));

        screen()->chooseEpisode(2);
        press(QStringLiteral("playButton"));
        QTRY_VERIFY_WITH_TIMEOUT(item("videoPlayerScreen") && item("videoPlayerScreen")->isVisible(), 10000);
        QTRY_COMPARE(
            item("playerTitle")->property("text").toString(), QStringLiteral("Game of Thrones - S01E02 - Épisode 2"));
        QTRY_VERIFY_WITH_TIMEOUT(!m_clips->requests().isEmpty(), 10000);
        shoot(QStringLiteral("series-playing"));
        QVERIFY(QMetaObject::invokeMethod(item("playerBackButton"), "clicked"));
        QTRY_VERIFY(!item("videoPlayerScreen"));
    }

    // A failed load shows its message and nothing else but a way back.
    void failedLoads()
    {
        m_tmdb->fail(QStringLiteral("/movie/157336"), TmdbStandIn::Failure::ServerError);
        openDetail(TmdbStandIn::secondMovieId, QStringLiteral("movie"), {{QStringLiteral("title"), QStringLiteral("Interstellar")}});
        QVERIFY(!screen()->hasDetail());
        QTRY_VERIFY(item("tmdbDetailError")->isVisible());
        QVERIFY(item("tmdbDetailPlainBackButton")->isVisible());
        shoot(QStringLiteral("load-failed"));
        QVERIFY(QMetaObject::invokeMethod(item("tmdbDetailPlainBackButton"), "clicked"));
        QTRY_VERIFY(!screen());
    }
};

ZERLITH_TEST_MAIN(TmdbDetailScreenWindowTest)
#include "tmdb_detail_screen_window_test.moc"
