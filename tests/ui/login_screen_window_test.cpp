#include "test_support.h"
#include "tmdb_stand_in.h"
#include "window_testing.h"

#include "app/app_config.h"
#include "app/app_scope.h"
#include "app/timings.h"
#include "l10n/texts.h"
#include "providers/auth_provider.h"
#include "providers/locale_provider.h"
#include "shell/qml_setup.h"
#include "screens/login/background_animation_service.h"
#include "screens/login/responsive_login_screen_state.h"
#include "services/user_preferences_service.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(ZerlithPlugin)

using namespace std::chrono_literals;

// The login screen in its real window, wide and narrow, in English and in French, over a poster
// from the TMDb stand-in; a screenshot of each lands in test-output/.
class LoginScreenWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TmdbStandIn> m_tmdb;
    QTemporaryDir m_preferences;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;

    template<typename T = QQuickItem>
    T *item(const char *name) const
    {
        return m_window->findChild<T *>(QString::fromLatin1(name));
    }

    BackgroundAnimationService *service() const
    {
        auto *state = m_window->findChild<ResponsiveLoginScreenState *>();
        return state ? state->backgroundService() : nullptr;
    }

    void setLanguage(const QString &code)
    {
        auto *scope = AppScope::of(item("appWrapper"));
        QVERIFY(scope);
        TestSupport::await(scope->container().read(localeProvider)->setLocale(code));
        QTRY_COMPARE(Texts::instance()->languageCode(), code);
    }

    void shoot(const QString &name)
    {
        // A picture needs the layout at rest; a spinner or a video may go on drawing.
        QVERIFY2(WindowTesting::settleLayout(m_window),
            qPrintable(name + QStringLiteral(": the layout did not come to rest before its screenshot")));
        const QImage shot = m_window->grabWindow();
        QVERIFY(!shot.isNull());
        QVERIFY(shot.save(TestSupport::outputDir() + QLatin1Char('/') + name));
    }

    // The poster of the title on show is drawn at full opacity.
    void waitForPoster()
    {
        QTRY_VERIFY_WITH_TIMEOUT(item("loginPoster") && item("loginPoster")->property("status").toInt() == 1, 10000);
        QTRY_COMPARE(service()->fadeAnimation(), 1.0);
        QVERIFY(item("loginPoster")->isVisible());
        QVERIFY(!item("loginDefaultBackground")->isVisible());
    }

    static QRectF sceneRect(QQuickItem *item)
    {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }

    QString currentTitle() const { return service()->popularMovies().at(service()->currentIndex()).title; }

private Q_SLOTS:
    void initTestCase()
    {
        m_tmdb = std::make_unique<TmdbStandIn>();
        QVERIFY(m_tmdb->isListening());
        AppConfig config = AppConfig::defaults();
        config.tmdbImageBase = m_tmdb->imageBase();
        AppConfig::setCurrent(config);
        UserPreferencesService::instance().initializeWithFile(m_preferences.filePath(QStringLiteral("prefs.ini")));

        Timings timings;
        timings.introFade = 300ms;
        timings.introSoundStartLimit = 200ms;
        timings.loginCarouselFade = 200ms;
        // Long enough that the screenshots show one title, steady.
        timings.loginCarouselPeriod = 120s;
        Timings::setCurrent(timings);

        m_engine = std::make_unique<QQmlApplicationEngine>();
        QmlSetup::prepareEngine(*m_engine);
        m_engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Zerlith/qml/Main.qml")));
        QVERIFY(!m_engine->rootObjects().isEmpty());
        m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().first());
        QVERIFY(m_window);
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        QTRY_VERIFY_WITH_TIMEOUT(item("loginScreen") && service(), 10000);
    }

    void cleanupTestCase() { m_engine.reset(); }

    void wideLayout_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("featuringPrefix");
        QTest::newRow("en") << "en"
                            << "Welcome to\nZerlith"
                            << "Now featuring: ";
        QTest::newRow("fr") << "fr"
                            << "Bienvenue dans\nZerlith"
                            << "En vedette : ";
    }

    void wideLayout()
    {
        QFETCH(QString, language);
        QFETCH(QString, title);
        QFETCH(QString, featuringPrefix);
        m_window->resize(1280, 800);
        setLanguage(language);
        QTRY_VERIFY(item("desktopLoginLayout"));
        waitForPoster();
        QCOMPARE(service()->popularMovies().size(), 17);
        QVERIFY(
            m_tmdb->requestsTo(QStringLiteral("/t/p/original") + service()->popularMovies().first().posterPath).size()
            >= 1);

        auto *welcome = item("welcomeSection");
        QVERIFY(welcome);
        QTRY_COMPARE(item("welcomeTitle")->property("text").toString(), title);
        QCOMPARE(item("nowFeaturing")->property("text").toString(), featuringPrefix + currentTitle());
        QVERIFY(item("nowFeaturing")->isVisible());

        // The panel takes the left two thirds, the form the last third, side by side.
        auto *form = item("desktopLoginForm");
        QVERIFY(form);
        const QRectF panel = sceneRect(welcome);
        QVERIFY(qAbs(panel.width() - m_window->width() * 2.0 / 3.0) < 2);
        QVERIFY(sceneRect(form).left() >= panel.right());
        // The panel's column stays inside its two thirds and inside the window.
        for (const char *name : {"welcomeLogo", "welcomeTitle", "welcomeSubtitle", "featureLibrary", "nowFeaturing"}) {
            const QRectF r = sceneRect(item(name));
            QVERIFY2(
                r.left() >= 59 && r.right() <= panel.right() - 59 && r.top() >= 0 && r.bottom() <= m_window->height(),
                name);
        }
        QVERIFY(sceneRect(item("welcomeSubtitle")).top() >= sceneRect(item("welcomeTitle")).bottom());
        QVERIFY(sceneRect(item("nowFeaturing")).top() >= sceneRect(item("featureLibrary")).bottom());

        shoot(QStringLiteral("login-wide-%1.png").arg(language));
    }

    void narrowLayout_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("signIn");
        QTest::newRow("en") << "en"
                            << "Sign In";
        QTest::newRow("fr") << "fr"
                            << "Se connecter";
    }

    void narrowLayout()
    {
        QFETCH(QString, language);
        QFETCH(QString, signIn);
        QPointer<BackgroundAnimationService> before = service();
        m_window->resize(420, 820);
        setLanguage(language);
        QTRY_VERIFY(item("mobileLoginLayout"));
        QVERIFY(!item("welcomeSection"));
        // The background and its title go on across the change of layout.
        QCOMPARE(service(), before.data());
        waitForPoster();
        QTRY_COMPARE(item("signInButton")->property("text").toString(), signIn);
        const QRectF background = sceneRect(item("loginBackground"));
        QCOMPARE(background.size(), QSizeF(m_window->width(), m_window->height()));

        shoot(QStringLiteral("login-narrow-%1.png").arg(language));
    }

    // At the smallest window, with the message of a failed sign-in, the card is taller than its
    // share of the page: it keeps its whole height, down to the sign-up link, and the page
    // scrolls to it.
    void narrowCardFitsAtTheMinimumSize()
    {
        setLanguage(QStringLiteral("en"));
        auto *loginError = AppScope::of(item("appWrapper"))->container().read(loginErrorProvider);
        loginError->setCode(QStringLiteral("network_error"));
        QTRY_VERIFY(item("loginError") && item("loginError")->isVisible());
        m_window->resize(int(m_window->minimumWidth()), int(m_window->minimumHeight()));
        QTRY_COMPARE(m_window->height(), 560);
        QTRY_VERIFY(item("mobileLoginLayout"));
        auto *card = item("mobileLoginCard");
        auto *area = item("mobileCardArea");
        auto *link = item("createAccountLink");
        QVERIFY(card && area && link);
        QTRY_VERIFY(card->height() > 0);
        shoot(QStringLiteral("login-narrow-minimum-top.png"));

        // The card lies inside its part of the page, and the link inside the card.
        const QRectF cardInArea = card->mapRectToItem(area, QRectF(0, 0, card->width(), card->height()));
        QVERIFY2(cardInArea.bottom() <= area->height(),
            qPrintable(QStringLiteral("%1 > %2").arg(cardInArea.bottom()).arg(area->height())));
        const QRectF linkInCard = link->mapRectToItem(card, QRectF(0, 0, link->width(), link->height()));
        QVERIFY(linkInCard.top() >= 0 && linkInCard.bottom() <= card->height());

        // Scrolled to the end, the link shows whole in the window.
        QQuickItem *scroller = area;
        while (scroller && !scroller->inherits("QQuickFlickable"))
            scroller = scroller->parentItem();
        QVERIFY(scroller);
        const double end = scroller->property("contentHeight").toDouble() - scroller->height();
        scroller->setProperty("contentY", std::max(0.0, end));
        QTRY_VERIFY(sceneRect(link).bottom() <= m_window->height());
        QVERIFY(sceneRect(link).top() >= 0);
        QVERIFY(sceneRect(card).bottom() <= m_window->height());
        shoot(QStringLiteral("login-narrow-minimum-end.png"));
        scroller->setProperty("contentY", 0.0);
        loginError->clearError();
    }

    // Leaving the login screen ends its background.
    void theBackgroundEndsWithTheLoginScreen()
    {
        QPointer<BackgroundAnimationService> background = service();
        QVERIFY(background);
        QPointer<QQuickItem> screen = item("loginScreen");
        m_engine.reset();
        QVERIFY(!screen);
        QVERIFY(!background);
    }
};

int main(int argc, char *argv[])
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    TestSupport::Guarded<LoginScreenWindowTest> test;
    return QTest::qExec(&test, argc, argv);
}

#include "login_screen_window_test.moc"
