#include "fault_proxy.h"
#include "pocketbase_fixture.h"
#include "test_support.h"
#include "tmdb_stand_in.h"
#include "window_testing.h"

#include "app/app_config.h"
#include "app/app_scope.h"
#include "app/timings.h"
#include "providers/locale_provider.h"
#include "providers/media_provider.h"
#include "services/pocketbase/pocketbase_service.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(ZerlithPlugin)

using Fault = FaultProxy::Fault;
Q_DECLARE_METATYPE(FaultProxy::Fault)

// The roads where the backend or TMDb fails, walked in the real window started as main starts
// it, with the real backend and the TMDb stand-in each behind a FaultProxy: a search that fails
// says so and can be run again, the library's error names its cause and loads again, a sign-in
// that hangs can be cancelled, and a failed one keeps what was typed. Screenshots land in
// test-output/.
class FailureRoadsWalkTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<PocketBaseFixture> m_backend;
    TmdbStandIn m_tmdb;
    std::unique_ptr<FaultProxy> m_backendProxy;
    std::unique_ptr<FaultProxy> m_tmdbProxy;
    QTemporaryDir m_preferences;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
    std::optional<PocketBaseFixture::TestUser> m_homeUser;

    QQuickItem *item(const char *name) const { return WindowTesting::shownItem(m_window, QString::fromLatin1(name)); }

    ProviderContainer &scope() const { return AppScope::of(item("appWrapper"))->container(); }

    void shoot(const QString &name)
    {
        QVERIFY2(WindowTesting::settleLayout(m_window), "the layout did not come to rest");
        const QImage shot = m_window->grabWindow();
        QVERIFY(!shot.isNull());
        QVERIFY(shot.save(TestSupport::outputDir() + QStringLiteral("/failure-") + name + QStringLiteral(".png")));
    }

    void click(QQuickItem *target)
    {
        QVERIFY(target);
        QVERIFY(target->isVisible() && target->isEnabled());
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }

    QString textOf(const char *name) const
    {
        auto *shown = item(name);
        return shown && shown->isVisible() ? shown->property("text").toString() : QString();
    }

    void setLanguage(const QString &code) { TestSupport::await(scope().read(localeProvider)->setLocale(code)); }

    void startAtLogin()
    {
        m_window = WindowTesting::startAsMainDoes(m_engine, QSize(1280, 800));
        QVERIFY(m_window);
        QTRY_VERIFY_WITH_TIMEOUT(
            item("loginScreen") && item("signInButton") && item("signInButton")->isEnabled(), 30000);
    }

    void fillIn(const QString &email, const QString &password)
    {
        item("emailField")->setProperty("text", email);
        item("passwordField")->setProperty("text", password);
    }

    // The home page of a user with one film, signed in through the form; kept between tests.
    void atHome()
    {
        if (m_homeUser && item("homeScreen"))
            return;
        m_homeUser = m_backend->createUser(QStringLiteral("roads"));
        auto client = m_backend->signIn(*m_homeUser);
        TestSupport::await(
            client->collection(QStringLiteral("media"))
                .create({{QStringLiteral("title"), QStringLiteral("Dune")}, {QStringLiteral("owner"), m_homeUser->id},
                    {QStringLiteral("type"), QStringLiteral("movie")},
                    {QStringLiteral("status"), QStringLiteral("ready")}, {QStringLiteral("year"), 2021}}));
        startAtLogin();
        WindowTesting::signInThroughTheForm(m_window, *m_homeUser);
        QTRY_VERIFY_WITH_TIMEOUT(item("homeScreen"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(homeState() && homeState()->property("libraryCount").toInt() == 1, 20000);
    }

    QObject *homeState() const { return m_window->findChild<QObject *>(QStringLiteral("homeScreenState")); }

    void searchAtHome(const QString &query)
    {
        auto *field = item("searchField");
        QVERIFY(field);
        field->setProperty("text", query);
        QVERIFY(QMetaObject::invokeMethod(field, "accepted"));
    }

    int resultCards() const
    {
        int shown = 0;
        for (auto *card : WindowTesting::findItems(m_window->contentItem(), QStringLiteral("searchResultCard")))
            shown += card->isVisible() ? 1 : 0;
        return shown;
    }

private Q_SLOTS:
    void initTestCase()
    {
        qRegisterMetaType<Fault>();
        m_backend = std::make_unique<PocketBaseFixture>();
        QVERIFY2(m_backend->startForTheProgram(m_preferences.filePath(QStringLiteral("prefs.ini"))),
            qPrintable(m_backend->error()));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_preferences.path());
        m_backendProxy = std::make_unique<FaultProxy>(m_backend->baseUrl(), QByteArray(R"({"items":"none"})"));
        m_tmdbProxy = std::make_unique<FaultProxy>(m_tmdb.apiBase(), QByteArray(R"({"results":"none"})"));
        AppConfig config = AppConfig::current();
        m_tmdb.pointAt(config);
        config.backendUrl = m_backendProxy->baseUrl();
        config.tmdbApiBase = m_tmdbProxy->baseUrl();
        AppConfig::setCurrent(config);
        QCOMPARE(PocketBaseService::instance().pb().baseUrl(), m_backendProxy->baseUrl());
        Timings timings;
        timings.introFade = std::chrono::milliseconds(300);
        timings.introSoundStartLimit = std::chrono::milliseconds(300);
        Timings::setCurrent(timings);
    }

    void cleanup()
    {
        m_backendProxy->setFault(Fault::none);
        m_tmdbProxy->setFault(Fault::none);
    }

    void cleanupTestCase()
    {
        m_engine.reset();
        m_backend.reset();
    }

    void failedSignInKeepsWhatWasTyped_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<bool>("rightPassword");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong password") << Fault::none << false << QStringLiteral("Invalid email or password");
        QTest::newRow("backend stopped") << Fault::stopped << true
                                         << QStringLiteral(
                                                "Network connection error. Please check your internet connection.");
    }

    void failedSignInKeepsWhatWasTyped()
    {
        QFETCH(Fault, fault);
        QFETCH(bool, rightPassword);
        QFETCH(QString, message);
        const auto user = m_backend->createUser(QStringLiteral("keeps"));
        startAtLogin();
        const QString password = rightPassword ? user.password : QStringLiteral("not-the-password");
        fillIn(user.email, password);
        m_backendProxy->setFault(fault);
        QPointer<QQuickItem> form = item("emailField");
        click(item("signInButton"));
        QTRY_COMPARE_WITH_TIMEOUT(textOf("loginErrorText"), message, 20000);
        // The same form, the fields as typed.
        QCOMPARE(item("emailField"), form.data());
        QCOMPARE(item("emailField")->property("text").toString(), user.email);
        QCOMPARE(item("passwordField")->property("text").toString(), password);
        QVERIFY(item("signInButton")->isEnabled());
        QVERIFY(!item("cancelSignInButton")->isVisible());
    }

    void signInToATricklingBackendCanBeCancelled()
    {
        const auto user = m_backend->createUser(QStringLiteral("patient"));
        startAtLogin();
        fillIn(user.email, user.password);
        m_backendProxy->setFault(Fault::trickle);
        click(item("signInButton"));
        // The form stays while it waits, with its Cancel.
        QTRY_VERIFY(item("cancelSignInButton") && item("cancelSignInButton")->isVisible());
        QVERIFY(item("loginScreen") && item("emailField")->isVisible() && item("passwordField")->isVisible());
        QVERIFY(!item("loadingPage"));
        QVERIFY(!item("signInButton")->isEnabled());
        QCOMPARE(textOf("cancelSignInButton"), QStringLiteral("Cancel"));
        shoot(QStringLiteral("signing-in-en"));
        setLanguage(QStringLiteral("fr"));
        QTRY_COMPARE(textOf("cancelSignInButton"), QStringLiteral("Annuler"));
        shoot(QStringLiteral("signing-in-fr"));
        setLanguage(QStringLiteral("en"));

        click(item("cancelSignInButton"));
        QTRY_VERIFY(item("signInButton")->isEnabled());
        QVERIFY(!item("cancelSignInButton")->isVisible());
        QCOMPARE(textOf("loginErrorText"), QString());
        QCOMPARE(item("emailField")->property("text").toString(), user.email);
        QCOMPARE(item("passwordField")->property("text").toString(), user.password);
        QVERIFY(PocketBaseService::instance().pb().authStore().token().isEmpty());

        // Once the backend answers again, the same form signs in.
        m_backendProxy->setFault(Fault::none);
        click(item("signInButton"));
        QTRY_VERIFY_WITH_TIMEOUT(item("homeScreen"), 20000);
    }

    void libraryErrorNamesItsCauseAndLoadsAgain_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("stopped") << Fault::stopped
                                 << QStringLiteral("Your library could not be loaded: no connection to the server.");
        QTest::newRow("server error") << Fault::serverError
                                      << QStringLiteral("Your library could not be loaded: the server failed.");
    }

    void libraryErrorNamesItsCauseAndLoadsAgain()
    {
        QFETCH(Fault, fault);
        QFETCH(QString, message);
        atHome();
        m_backendProxy->setFault(fault);
        TestSupport::await(scope().read(mediaProvider)->refresh());
        QTRY_COMPARE(textOf("gridErrorText"), message);
        for (const char *leak : {"ClientException", "Error:", "status", "http", "127.0.0.1", "token"})
            QVERIFY2(!textOf("gridErrorText").contains(QLatin1String(leak), Qt::CaseInsensitive), leak);
        QCOMPARE(textOf("gridRetryButton"), QStringLiteral("Retry"));
        // The panel and its button show without scrolling.
        QQuickItem *retry = item("gridRetryButton");
        QTRY_VERIFY(retry->mapToScene(QPointF(0, retry->height())).y() <= m_window->height());
        shoot(QStringLiteral("library-") + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));

        m_backendProxy->setFault(Fault::none);
        click(item("gridRetryButton"));
        QTRY_VERIFY_WITH_TIMEOUT(scope().read(mediaProvider)->state().hasValue(), 20000);
        QCOMPARE(homeState()->property("libraryCount").toInt(), 1);
        QTRY_VERIFY(!item("gridErrorText") || !item("gridErrorText")->isVisible());
    }

    void failedSearchSaysSoAndRunsAgain_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("stopped") << Fault::stopped << QStringLiteral("La recherche a échoué : TMDb ne répond pas.");
        QTest::newRow("server error") << Fault::serverError
                                      << QStringLiteral("La recherche a échoué : TMDb rencontre une erreur.");
        QTest::newRow("malformed") << Fault::malformedJson
                                   << QStringLiteral("La recherche a échoué : la réponse de TMDb est illisible.");
        QTest::newRow("wrong kind") << Fault::wrongKindJson
                                    << QStringLiteral("La recherche a échoué : la réponse de TMDb est illisible.");
    }

    void failedSearchSaysSoAndRunsAgain()
    {
        QFETCH(Fault, fault);
        QFETCH(QString, message);
        atHome();
        m_tmdbProxy->setFault(fault);
        searchAtHome(QStringLiteral("Inception"));
        QTRY_COMPARE_WITH_TIMEOUT(textOf("searchErrorText"), message, 20000);
        QVERIFY(!item("resultsEmptyText") || !item("resultsEmptyText")->isVisible());
        QCOMPARE(textOf("resultsCount"), QString());
        QCOMPARE(textOf("searchRetryButton"), QStringLiteral("Réessayer"));
        if (fault == Fault::stopped)
            shoot(QStringLiteral("home-search"));

        m_tmdbProxy->setFault(Fault::none);
        click(item("searchRetryButton"));
        QTRY_COMPARE_WITH_TIMEOUT(textOf("resultsCount"), QStringLiteral("3 résultats pour \"Inception\""), 20000);
        QTRY_COMPARE(resultCards(), 3);
        QVERIFY(!item("searchErrorText") || !item("searchErrorText")->isVisible());
    }

    // The library's matches still show when TMDb fails, with the failure and its retry over them.
    void failedTmdbLeavesTheLibrarysRowsWithItsFailure()
    {
        atHome();
        m_tmdbProxy->setFault(Fault::stopped);
        searchAtHome(QStringLiteral("Dune"));
        QTRY_COMPARE_WITH_TIMEOUT(
            textOf("resultsNoticeText"), QStringLiteral("La recherche a échoué : TMDb ne répond pas."), 20000);
        QCOMPARE(textOf("resultsCount"), QStringLiteral("1 résultat pour \"Dune\""));
        QTRY_COMPARE(resultCards(), 1);
        shoot(QStringLiteral("home-search-library-rows"));

        m_tmdbProxy->setFault(Fault::none);
        click(item("resultsRetryButton"));
        QTRY_COMPARE_WITH_TIMEOUT(textOf("resultsCount"), QStringLiteral("4 résultats pour \"Dune\""), 20000);
        QTRY_COMPARE(resultCards(), 4);
        QCOMPARE(textOf("resultsNoticeText"), QString());
    }

    // An empty answer is no failure: it says nothing was found.
    void searchThatFindsNothingSaysNoResult()
    {
        atHome();
        m_tmdb.setSearchAnswer(QStringLiteral("zzz"), QJsonArray());
        searchAtHome(QStringLiteral("zzz"));
        QTRY_VERIFY_WITH_TIMEOUT(item("resultsEmptyText") && item("resultsEmptyText")->isVisible(), 20000);
        QVERIFY(!item("searchErrorText") || !item("searchErrorText")->isVisible());
    }

    void addScreenSearchFailureSaysSoAndRunsAgain()
    {
        atHome();
        QVERIFY(QMetaObject::invokeMethod(WindowTesting::shell(m_window), "openAddMedia"));
        QTRY_VERIFY(item("addMediaScreen") && m_window->findChild<QObject *>(QStringLiteral("addMediaState")));
        auto *state = m_window->findChild<QObject *>(QStringLiteral("addMediaState"));
        m_tmdbProxy->setFault(Fault::stopped);
        state->setProperty("searchText", QStringLiteral("Inception"));
        QVERIFY(QMetaObject::invokeMethod(state, "searchMedia"));
        QTRY_COMPARE_WITH_TIMEOUT(
            textOf("searchFailureNotice"), QStringLiteral("La recherche a échoué : TMDb ne répond pas."), 20000);
        QVERIFY(!item("resultsSection")->isVisible());
        QCOMPARE(textOf("noResultsText"), QString());
        shoot(QStringLiteral("add-search"));

        m_tmdbProxy->setFault(Fault::none);
        // The retry runs the failed query, whatever the field holds meanwhile.
        state->setProperty("searchText", QStringLiteral("something else"));
        click(WindowTesting::findItem(item("addMediaScreen"), QStringLiteral("searchRetryButton")));
        QTRY_VERIFY_WITH_TIMEOUT(item("resultsSection")->isVisible(), 20000);
        QCOMPARE(state->property("results").toList().size(), 3);
        QVERIFY(!item("searchFailure")->isVisible());

        // An empty answer says so.
        m_tmdb.setSearchAnswer(QStringLiteral("zzz"), QJsonArray());
        state->setProperty("searchText", QStringLiteral("zzz"));
        QVERIFY(QMetaObject::invokeMethod(state, "searchMedia"));
        QTRY_COMPARE_WITH_TIMEOUT(
            textOf("noResultsText"), QStringLiteral("Aucun résultat trouvé pour « zzz »."), 20000);
        QVERIFY(!item("searchFailure")->isVisible());
    }
};

int main(int argc, char *argv[])
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    TestSupport::Guarded<FailureRoadsWalkTest> test;
    return QTest::qExec(&test, argc, argv);
}

#include "failure_roads_walk_test.moc"
