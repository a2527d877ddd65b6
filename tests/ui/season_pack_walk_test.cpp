#include "alldebrid_stand_in.h"
#include "clip_server.h"
#include "pocketbase_fixture.h"
#include "test_support.h"
#include "tmdb_stand_in.h"
#include "window_testing.h"

#include "app/app_config.h"
#include "app/app_scope.h"
#include "app/timings.h"
#include "models/media.h"
#include "screens/video_player/controllers/video_player_controller.h"
#include "screens/video_player/video_player_screen_state.h"
#include "services/pocketbase/pb_filter.h"
#include "services/pocketbase/pocketbase_service.h"
#include "providers/add_media_service.h"

#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(ZerlithPlugin)

using TestSupport::await;
using WindowTesting::findItem;

namespace {

const QString allDebridKey = QStringLiteral("ad-key-walk-5e2a9c");
const QString packMagnet = QStringLiteral("magnet:?xt=urn:btih:5EA5019AC4B3D2E1F0A9B8C7D6E5F4A3B2C1D0E9"
                                          "&dn=Game.of.Thrones.S01.1080p.BluRay");

} // namespace

// A season pack added to one episode through the add service, as the add screen hands it over,
// for a new user of the program started as main starts it; the episode, opened through the
// series and season screens, unlocks and plays its own file of the pack.
class SeasonPackWalkTest : public QObject
{
    Q_OBJECT

private:
    PocketBaseFixture m_backend;
    TmdbStandIn m_tmdb;
    AllDebridStandIn m_allDebrid;
    std::unique_ptr<ClipServer> m_clips;
    QTemporaryDir m_dir;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;

    QQuickItem *currentPage() const
    {
        return m_window->findChild<QObject *>(QStringLiteral("navigation"))
            ->property("currentItem")
            .value<QQuickItem *>();
    }
    bool onPage(const char *name) const { return currentPage() && currentPage()->objectName() == QLatin1String(name); }
    bool settled() const
    {
        return !m_window->findChild<QObject *>(QStringLiteral("navigation"))->property("busy").toBool();
    }

    void click(QQuickItem *target)
    {
        QVERIFY(target);
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centre.toPoint());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(
            m_backend.startForTheProgram(m_dir.filePath(QStringLiteral("prefs.ini"))), qPrintable(m_backend.error()));
        m_tmdb.serveTheProgram();
        QFile clip(QStringLiteral(ZERLITH_TEST_CLIP));
        QVERIFY2(clip.open(QIODevice::ReadOnly), ZERLITH_TEST_CLIP);
        m_clips = std::make_unique<ClipServer>(clip.readAll());
        QVERIFY(m_clips->isListening() && m_allDebrid.isListening());
        AppConfig config = AppConfig::current();
        m_allDebrid.pointAt(config);
        AppConfig::setCurrent(config);
        m_allDebrid.addKey(allDebridKey);
        // The unlocked links lead to the clip server, which plays the file host.
        m_allDebrid.setDirectLinkBase(m_clips->baseUrl());
        Timings timings = Timings::current();
        timings.debridStatusInterval = std::chrono::milliseconds(300);
        Timings::setCurrent(timings);
    }

    void cleanupTestCase() { m_engine.reset(); }

    void packAddedToTheSecondEpisodePlaysIt()
    {
        // The pack lists a text file first, then a featurette of the season, then the episodes.
        AllDebridStandIn::JobScript pack;
        pack.runningChecks = 2;
        pack.name = QStringLiteral("Game.of.Thrones.S01.1080p.BluRay");
        pack.files = {{QStringLiteral("Game.of.Thrones.S01.1080p.BluRay.nfo"), 5120},
            {QStringLiteral("Game.of.Thrones.S01.Bonus.Featurette.1080p.mkv"), 734003200},
            {QStringLiteral("Game.of.Thrones.S01E01.1080p.BluRay.mkv"), 2254857830},
            {QStringLiteral("Game.of.Thrones.S01E02.1080p.BluRay.mkv"), 2147483648},
            {QStringLiteral("Game.of.Thrones.S01E03.1080p.BluRay.mkv"), 2040109465}};
        m_allDebrid.scriptJobs(pack);

        const auto user = m_backend.createUser(QStringLiteral("packwalk"));
        {
            auto client = m_backend.signIn(user);
            QString settingsId;
            PocketBaseFixture::writeDebridSettings(
                *client, user.id, QStringLiteral("alldebrid"), allDebridKey, settingsId);
        }

        m_window = WindowTesting::startAsMainDoes(m_engine, QSize(1280, 800));
        QVERIFY(m_window);
        WindowTesting::signInThroughTheForm(m_window, user);
        AppScope *scope = AppScope::of(m_engine->rootObjects().first());
        QVERIFY(scope);
        ProviderContainer &container = scope->container();
        auto &pb = PocketBaseService::instance().pb();
        QTRY_VERIFY_WITH_TIMEOUT(pb.authStore().isValid() && pb.authStore().model().id() == user.id, 30000);

        // Added to S01E02, as the add screen hands it over.
        const QJsonObject show{{QStringLiteral("id"), TmdbStandIn::seriesId},
            {QStringLiteral("name"), QStringLiteral("Game of Thrones")},
            {QStringLiteral("media_type"), QStringLiteral("tv")},
            {QStringLiteral("first_air_date"), QStringLiteral("2011-04-17")}};
        AddMediaService *adding = container.read(addMediaServiceProvider)->service();
        await(adding->addSeries(2, QString(), QStringLiteral("La route royale"), packMagnet, 1, QString(), show));

        ListOptions byImdb;
        byImdb.filter = pbFilter(QStringLiteral("imdb_id = {:id}"),
            {{QStringLiteral("id"), TmdbStandIn::seriesImdbId + QStringLiteral("-S01E02")}});
        std::optional<Media> episode;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const auto found = await(pb.collection(QStringLiteral("media")).getList(1, 1, byImdb)).items;
                if (found.isEmpty())
                    return false;
                episode = Media::fromJson(found.first().data());
                return episode->status() == QLatin1String("ready");
            }(),
            60000);
        const QString link = episode->debridServiceId().value_or(QString());
        const QString direct = m_allDebrid.directLinkFor(link);
        QVERIFY2(direct.endsWith(QStringLiteral("/Game.of.Thrones.S01E02.1080p.BluRay.mkv")), qPrintable(direct));
        m_clips->addPath(QUrl(direct).path());

        // Through the screens: the series, its first season, the second episode's card.
        ListOptions header;
        header.filter = pbFilter(QStringLiteral("imdb_id = {:id} && owner = {:owner}"),
            {{QStringLiteral("id"), TmdbStandIn::seriesImdbId}, {QStringLiteral("owner"), user.id}});
        const auto headers = await(pb.collection(QStringLiteral("media")).getList(1, 1, header)).items;
        QVERIFY(!headers.isEmpty());
        QVariant page;
        QMetaObject::invokeMethod(WindowTesting::shell(m_window), "openSeriesDetail", Q_RETURN_ARG(QVariant, page),
            Q_ARG(QVariant, QVariant::fromValue(Media::fromJson(headers.first().data()))));
        QTRY_VERIFY_WITH_TIMEOUT(onPage("seriesDetailScreen") && settled(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(findItem(currentPage(), QStringLiteral("seasonCard1")), 30000);
        click(findItem(currentPage(), QStringLiteral("seasonCard1")));
        QTRY_VERIFY_WITH_TIMEOUT(onPage("seasonDetailScreen") && settled(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(
            findItem(findItem(currentPage(), QStringLiteral("episodeCard2")), QStringLiteral("episodeCardTap")), 30000);
        click(findItem(findItem(currentPage(), QStringLiteral("episodeCard2")), QStringLiteral("episodeCardTap")));
        QTRY_VERIFY_WITH_TIMEOUT(onPage("videoPlayerScreen"), 20000);
        auto *player = currentPage()->findChild<VideoPlayerScreenState *>();
        QVERIFY(player);
        QTRY_VERIFY_WITH_TIMEOUT(player->controller()->isInitialized() || player->controller()->hasError(), 60000);
        QVERIFY2(!player->controller()->hasError(), qPrintable(player->controller()->errorMessageText()));

        // The link unlocked for playing is the second episode's file, and the clip host served it.
        QCOMPARE(m_allDebrid.unlockedFiles(), QStringList{QStringLiteral("Game.of.Thrones.S01E02.1080p.BluRay.mkv")});
        QVERIFY(!m_clips->requests().isEmpty());
        // A few frames of the clip drawn.
        QTRY_VERIFY_WITH_TIMEOUT(findItem(currentPage(), QStringLiteral("videoView"))
                && findItem(currentPage(), QStringLiteral("videoView"))->property("framesRendered").toInt() > 3,
            30000);
        const QImage shot = m_window->grabWindow();
        QVERIFY(!shot.isNull());
        QVERIFY(shot.save(TestSupport::outputDir() + QStringLiteral("/season_pack_plays_e02.png")));
    }
};

int main(int argc, char *argv[])
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    TestSupport::Guarded<SeasonPackWalkTest> test;
    return QTest::qExec(&test, argc, argv);
}

#include "season_pack_walk_test.moc"
