#include "pocketbase_fixture.h"
#include "test_support.h"
#include "tmdb_stand_in.h"
#include "window_testing.h"

#include "app/app_config.h"
#include "app/app_scope.h"
#include "providers/auth_provider.h"
#include "providers/media_provider.h"
#include "providers/recent_episodes_provider.h"
#include "providers/search_provider.h"
#include "shell/qml_setup.h"
#include "services/pocketbase/pocketbase_service.h"
#include "providers/add_media_service.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(ZerlithPlugin)

using TestSupport::await;

// The search, the recent rows and the additions in the scope of the program as main starts it.
class SearchAndAddStartTest : public QObject
{
    Q_OBJECT

private:
    PocketBaseFixture m_backend;
    TmdbStandIn m_tmdb;
    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(
            m_backend.startForTheProgram(m_dir.filePath(QStringLiteral("prefs.ini"))), qPrintable(m_backend.error()));
        m_tmdb.serveTheProgram();
    }

    void searchAndRecentRowsLiveInTheProgramsScope()
    {
        const auto user = m_backend.createUser(QStringLiteral("start"));
        auto client = m_backend.signIn(user);
        auto media = client->collection(QStringLiteral("media"));
        await(media.create({{QStringLiteral("title"), QStringLiteral("Game of Thrones")},
            {QStringLiteral("owner"), user.id}, {QStringLiteral("imdb_id"), TmdbStandIn::seriesImdbId},
            {QStringLiteral("type"), QStringLiteral("serie")}, {QStringLiteral("status"), QStringLiteral("ready")},
            {QStringLiteral("year"), 2011}}));
        await(media.create({{QStringLiteral("title"), QStringLiteral("Game of Thrones - S01E01 - Hiver")},
            {QStringLiteral("owner"), user.id},
            {QStringLiteral("imdb_id"), TmdbStandIn::seriesImdbId + QStringLiteral("-S01E01")},
            {QStringLiteral("type"), QStringLiteral("serie")}, {QStringLiteral("status"), QStringLiteral("ready")}}));

        QQmlApplicationEngine engine;
        ProviderContainer *scope = WindowTesting::loadTheProgram(engine);
        QVERIFY(scope);
        ProviderContainer &container = *scope;
        await(container.read(authProvider)->login(user.email, user.password));

        auto recent = container.watch(recentSeriesEpisodesProvider);
        QTRY_VERIFY_WITH_TIMEOUT(recent->state().hasValue(), 20000);
        QCOMPARE(recent->state().value().size(), 1);

        auto library = container.watch(mediaProvider);
        QTRY_VERIFY_WITH_TIMEOUT(library->state().hasValue(), 20000);
        auto search = container.watch(searchProvider);
        await(search->submitSearch(QStringLiteral("game")));
        // The library's series, then TMDb's films (its Game of Thrones is the library's).
        const QVariantList rows = search->property("results").toList();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.first().value<SearchResult>().title(), QStringLiteral("Game of Thrones"));
        QVERIFY(rows.first().value<SearchResult>().isInLibrary());
        QCOMPARE(rows.at(1).value<SearchResult>().title(), QStringLiteral("Interstellar"));
        QCOMPARE(search->property("submittedQuery").toString(), QStringLiteral("game"));

        // What a view binds to.
        QQmlExpression read(engine.rootContext(), search.get(),
            QStringLiteral("results[1].title + ' ' + results[1].year + ' ' + results[0].isInLibrary"));
        QCOMPARE(read.evaluate().toString(), QStringLiteral("Interstellar 2014 true"));
    }

    void additionsLiveInTheProgramsScope()
    {
        const auto user = m_backend.createUser(QStringLiteral("startadd"));
        QQmlApplicationEngine engine;
        ProviderContainer *scope = WindowTesting::loadTheProgram(engine);
        QVERIFY(scope);
        ProviderContainer &container = *scope;
        await(container.read(authProvider)->login(user.email, user.password));

        auto library = container.watch(mediaProvider);
        AddMediaService *service = container.read(addMediaServiceProvider)->service();
        QCOMPARE(container.read(addMediaServiceProvider)->service(), service);
        QJsonObject film{{QStringLiteral("id"), TmdbStandIn::movieId},
            {QStringLiteral("title"), QStringLiteral("Inception")},
            {QStringLiteral("media_type"), QStringLiteral("movie")},
            {QStringLiteral("release_date"), QStringLiteral("2010-07-15")}};
        await(service->addMovie(std::nullopt, film));
        QJsonObject anime{{QStringLiteral("id"), TmdbStandIn::animeId},
            {QStringLiteral("name"), QStringLiteral("Fullmetal Alchemist")},
            {QStringLiteral("media_type"), QStringLiteral("tv")}, {QStringLiteral("genre_ids"), QJsonArray{16}}};
        await(service->addSeries(2, QString(), QStringLiteral("Le Prix"), std::nullopt, 1, QString(), anime));
        // The library shows the film and the anime's header, not its episode row.
        QTRY_VERIFY_WITH_TIMEOUT(library->state().hasValue() && library->state().value().size() == 2, 20000);
        QStringList titles;
        for (const auto &media : library->state().value())
            titles.append(media.title() + QLatin1Char('/') + media.type().value_or(QString()));
        QCOMPARE(titles, (QStringList{"Fullmetal Alchemist/anime", "Inception/movie"}));
        QCOMPARE(library->unfilteredList().first().title(), QStringLiteral("Fullmetal Alchemist - S01E02 - Le Prix"));
    }
};

int main(int argc, char *argv[])
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    TestSupport::Guarded<SearchAndAddStartTest> test;
    return QTest::qExec(&test, argc, argv);
}

#include "search_and_add_start_test.moc"
