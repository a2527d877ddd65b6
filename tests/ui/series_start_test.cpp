#include "alldebrid_stand_in.h"
#include "pocketbase_fixture.h"
#include "test_support.h"
#include "tmdb_stand_in.h"
#include "window_testing.h"

#include "app/app_config.h"
#include "app/app_scope.h"
#include "providers/auth_provider.h"
#include "providers/season_import_provider.h"
#include "providers/series_provider.h"
#include "shell/qml_setup.h"
#include "services/pocketbase/pocketbase_service.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(ZerlithPlugin)

using TestSupport::await;

// The series state and the season import in the scope of the program as main starts it.
class SeriesStartTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void seriesStateAndImportLiveInTheProgramsScope()
    {
        PocketBaseFixture backend;
        QVERIFY2(backend.start(), qPrintable(backend.error()));
        TmdbStandIn tmdb;
        AllDebridStandIn allDebrid;
        QTemporaryDir dir;
        backend.serveTheProgram(dir.filePath(QStringLiteral("prefs.ini")));
        AppConfig config = AppConfig::current();
        tmdb.pointAt(config);
        allDebrid.pointAt(config);
        AppConfig::setCurrent(config);

        const auto user = backend.createUser(QStringLiteral("start"));
        auto client = backend.signIn(user);
        const QString key = QStringLiteral("ad-key-start-5e6f");
        allDebrid.addKey(key);
        QString settingsId;
        PocketBaseFixture::writeDebridSettings(*client, user.id, QStringLiteral("alldebrid"), key, settingsId);
        const QString imdb = TmdbStandIn::seriesImdbId;
        auto media = client->collection(QStringLiteral("media"));
        const QString seriesId = await(
            media.create({{QStringLiteral("title"), QStringLiteral("Le Trône")}, {QStringLiteral("owner"), user.id},
                {QStringLiteral("imdb_id"), imdb}, {QStringLiteral("type"), QStringLiteral("serie")},
                {QStringLiteral("status"), QStringLiteral("ready")}}))
                                     .id();
        const QString row = await(
            media.create({{QStringLiteral("title"), QStringLiteral("Le Trône - S01E01 - Hiver")},
                {QStringLiteral("owner"), user.id}, {QStringLiteral("imdb_id"), imdb + QStringLiteral("-S01E01")},
                {QStringLiteral("type"), QStringLiteral("serie")},
                {QStringLiteral("status"), QStringLiteral("ready")}}))
                                .id();

        QQmlApplicationEngine engine;
        ProviderContainer *scope = WindowTesting::loadTheProgram(engine);
        QVERIFY(scope);
        ProviderContainer &container = *scope;
        await(container.read(authProvider)->login(user.email, user.password));
        QCOMPARE(container.currentUserId(), user.id);

        auto seasons = container.watch(seasonsProvider(seriesId));
        auto stats = container.watch(seriesWatchStatsProvider(seriesId));
        QTRY_VERIFY_WITH_TIMEOUT(seasons->state().hasValue() && stats->state().hasValue(), 20000);
        QCOMPARE(seasons->state().value().size(), 1);
        QCOMPARE(stats->state().value().value(QStringLiteral("watched_episodes")), QVariant(0));

        await(container.read(episodeNotifierProvider(row))->markAsWatched());
        QTRY_VERIFY_WITH_TIMEOUT(stats->state().hasValue(), 20000);
        QCOMPARE(stats->state().value().value(QStringLiteral("watched_episodes")), QVariant(1));

        AllDebridStandIn::JobScript pack;
        pack.name = QStringLiteral("Le.Trone.S01");
        pack.files = {{QStringLiteral("Le.Trone.S01E01.mkv"), 1000}, {QStringLiteral("Le.Trone.S01E02.mkv"), 1000}};
        allDebrid.scriptJobs(pack);
        const AddTorrentParams params(seriesId, 1, QStringLiteral("Le Trône"), QString::number(TmdbStandIn::seriesId));
        auto *import = container.read(addTorrentStateProvider(params));
        await(import->addMagnetLink(QStringLiteral("magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567")));
        QVERIFY2(import->state().isSuccess, qPrintable(import->state().error.value_or(QString())));
        QCOMPARE(import->state().successMessage,
            std::optional<QString>(QStringLiteral("2 épisode(s) ajouté(s) depuis \"Le.Trone.S01\"")));
    }
};

int main(int argc, char *argv[])
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    TestSupport::Guarded<SeriesStartTest> test;
    return QTest::qExec(&test, argc, argv);
}

#include "series_start_test.moc"
