#include "pocketbase_fixture.h"
#include "test_support.h"
#include "tmdb_stand_in.h"
#include "window_testing.h"

#include "app/app_config.h"
#include "app/app_scope.h"
#include "app/timings.h"
#include "providers/auth_provider.h"
#include "providers/media_provider.h"
#include "screens/home/home_screen_state.h"
#include "services/pocketbase/pocketbase_service.h"

#include <QNetworkReply>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(ZerlithPlugin)

using namespace std::chrono_literals;
using TestSupport::await;

// A library written by the program itself, shown in the real window started as main starts it
// and signed in through the login form: the cards come at once and take their TMDb artwork in
// place as it arrives; the library is read once per sign-in and each title looked up once.
class LibraryStartTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<PocketBaseFixture> m_backend;
    std::unique_ptr<TmdbStandIn> m_tmdb;
    QTemporaryDir m_preferences;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
    int m_libraryReads = 0;

    HomeScreenState *home() const { return m_window ? m_window->findChild<HomeScreenState *>() : nullptr; }
    ProviderContainer &scope() const
    {
        return AppScope::of(WindowTesting::findItem(m_window->contentItem(), QStringLiteral("appWrapper")))
            ->container();
    }

    QQuickItem *cardOf(const QString &title) const
    {
        for (auto *card : WindowTesting::findItems(m_window->contentItem(), QStringLiteral("mediaCard")))
            if (card->isVisible() && card->property("card").toMap().value(QStringLiteral("title")).toString() == title)
                return card;
        return nullptr;
    }

    static QString imageOf(QQuickItem *card)
    {
        return card ? card->property("card").toMap().value(QStringLiteral("image")).toString() : QString();
    }

    // TMDb's API requests, not its image host's.
    int apiRequests() const
    {
        int count = 0;
        for (const auto &request : m_tmdb->requests())
            count += request.path.startsWith(QLatin1String("/3/")) ? 1 : 0;
        return count;
    }

    QString tmdbPoster() const
    {
        return m_tmdb->imageBase().toString() + QStringLiteral("/t/p/original/po-en.jpg");
    }

    // What the add-media screen writes for a film or a series, and for each episode added.
    void write(PocketBaseClient &client, const QString &owner, const QString &title, const QString &imdbId,
        const QString &type, int tmdbId)
    {
        Media::Fields f;
        f.tmdbId = QString::number(tmdbId);
        f.year = 2011;
        f.genre = QStringLiteral("Drame");
        f.director = QString();
        f.actors = QString();
        f.imdbRating = 0.0;
        f.runtime = QString();
        f.status = QStringLiteral("ready");
        f.owner = owner;
        f.title = title;
        f.imdbId = imdbId;
        f.posterImage = m_tmdb->imageBase().toString() + QStringLiteral("/t/p/w500/own-%1.jpg").arg(tmdbId);
        f.overview = QStringLiteral("Un résumé.");
        f.type = type;
        await(client.collection(QStringLiteral("media")).create(MediaNotifier::recordFields(Media(f))));
        QTest::qWait(3);
    }

    void countLibraryReads()
    {
        // The library's own listing: the user's records, no type among the conditions (the recent
        // rows add one).
        QNetworkAccessManager *network = PocketBaseService::instance().pb().network();
        connect(network, &QNetworkAccessManager::finished, this, [this](QNetworkReply *reply) {
            const QUrlQuery query(reply->url());
            if (reply->url().path().endsWith(QLatin1String("/collections/media/records"))
                && query.queryItemValue(QStringLiteral("page")) == QLatin1String("1")
                && !query.queryItemValue(QStringLiteral("filter"), QUrl::FullyDecoded).contains(QLatin1String("type")))
                ++m_libraryReads;
        });
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_backend = std::make_unique<PocketBaseFixture>();
        QVERIFY2(m_backend->start(), qPrintable(m_backend->error()));
        m_tmdb = std::make_unique<TmdbStandIn>();
        m_backend->serveTheProgram(m_preferences.filePath(QStringLiteral("prefs.ini")));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_preferences.path());
        AppConfig config = AppConfig::current();
        m_tmdb->pointAt(config);
        AppConfig::setCurrent(config);
        Timings timings;
        timings.introFade = 300ms;
        timings.introSoundStartLimit = 300ms;
        Timings::setCurrent(timings); // the artwork paced as the program paces it
        countLibraryReads();
    }

    void cleanupTestCase()
    {
        m_window = nullptr;
        m_engine.reset();
        m_tmdb.reset();
        m_backend.reset();
    }

    void theCardsComeFirstAndTakeTheirArtworkInPlace()
    {
        const auto user = m_backend->createUser(QStringLiteral("library"));
        auto client = m_backend->signIn(user);
        write(*client, user.id, QStringLiteral("Le Voyage"), QStringLiteral("tt0000417"), "movie", 775);
        write(*client, user.id, QStringLiteral("Game of Thrones"), TmdbStandIn::seriesImdbId, "serie",
            TmdbStandIn::seriesId);
        for (int e = 1; e <= 12; ++e)
            write(*client, user.id, QStringLiteral("Game of Thrones - S01E%1 - Épisode %2").arg(e, 2, 10, QLatin1Char('0')).arg(e),
                TmdbStandIn::seriesImdbId + QStringLiteral("-S01E%1").arg(e, 2, 10, QLatin1Char('0')), "serie",
                TmdbStandIn::seriesId);
        write(*client, user.id, QStringLiteral("Inception"), TmdbStandIn::movieImdbId, "movie", TmdbStandIn::movieId);
        // TMDb answers late: the cards must not wait for it.
        m_tmdb->fail(QStringLiteral("/"), TmdbStandIn::Failure::Slow);
        m_tmdb->clearRequests();
        m_libraryReads = 0;

        m_window = WindowTesting::startAsMainDoes(m_engine, QSize(1400, 900));
        QVERIFY(m_window);
        WindowTesting::signInThroughTheForm(m_window, user);
        QTRY_VERIFY_WITH_TIMEOUT(home() && home()->libraryState() == HomeScreenState::LoadState::Ready, 20000);
        QCOMPARE(home()->libraryCount(), 3);
        // The page scrolled down to the grid, below the recent episodes.
        auto *page = WindowTesting::findItem(m_window->contentItem(), QStringLiteral("homePage"));
        QVERIFY(page);
        QVERIFY(QMetaObject::invokeMethod(page, "positionViewAtIndex",
            Q_ARG(int, home()->page()->indexOfKind(QStringLiteral("gridRow"))), Q_ARG(int, 1 /* Beginning */)));
        QTRY_VERIFY_WITH_TIMEOUT(cardOf(QStringLiteral("Inception")), 20000);
        const qreal scrolled = page->property("contentY").toReal();
        QPointer<QQuickItem> card = cardOf(QStringLiteral("Inception"));
        QCOMPARE(imageOf(card), m_tmdb->imageBase().toString() + QStringLiteral("/t/p/w500/own-27205.jpg"));

        // The artwork arrives into the same card, the page where it was.
        QTRY_COMPARE_WITH_TIMEOUT(imageOf(card), tmdbPoster(), 20000);
        QVERIFY(card);
        QCOMPARE(cardOf(QStringLiteral("Inception")), card.data());
        QCOMPARE(page->property("contentY").toReal(), scrolled);
        auto *library = scope().read(mediaProvider);
        QTRY_VERIFY_WITH_TIMEOUT(!library->artworkPending(), 20000);
        // One find and one images answer per title (the unknown film: its find only), shared by
        // the series' twelve episode rows and its recent row.
        QCOMPARE(apiRequests(), 5);
        QCOMPARE(m_libraryReads, 1);

        // A reload asks TMDb nothing and keeps the artwork on screen.
        m_tmdb->clearRequests();
        await(library->refresh());
        QCOMPARE(imageOf(cardOf(QStringLiteral("Inception"))), tmdbPoster());
        QVERIFY(!library->artworkPending());
        QCOMPARE(apiRequests(), 0);
        QCOMPARE(m_libraryReads, 2);
        m_tmdb->clearFailures();
    }
};

ZERLITH_TEST_MAIN(LibraryStartTest)
#include "library_start_test.moc"
