#include "pocketbase_fixture.h"
#include "test_support.h"
#include "window_testing.h"

#include "log_capture.h"

#include "app/app_config.h"
#include "app/app_scope.h"
#include "app/timings.h"
#include "shell/app_startup.h"
#include "l10n/texts.h"
#include "providers/auth_provider.h"
#include "providers/locale_provider.h"
#include "services/platform/credential_store.h"
#include "services/pocketbase/pb_filter.h"
#include "services/pocketbase/pocketbase_service.h"
#include "services/user_preferences_service.h"
#include "utils/idle_heap_release.h"
#include "utils/media_kit_utils.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(ZerlithPlugin)

// Walks the program as a person would, in its real window, started as main starts it: the intro,
// a wrong password, the right one, the home page and signing out, and a second start; a
// screenshot of each step lands in test-output/.
class SignInWalkTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<PocketBaseFixture> m_backend;
    QTemporaryDir m_preferences;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;

    // A new start of the program, through the start-up path of main: what lived in the process
    // (the backend client's sign-in, the open preference store) goes.
    void startProgram()
    {
        m_window = WindowTesting::startAsMainDoes(m_engine);
        QVERIFY(m_window);
        m_window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_window, 30000));
    }

    bool emailHasTheKeyboard() const
    {
        auto *field = item("emailField");
        auto *input = field ? field->property("inputItem").value<QQuickItem *>() : nullptr;
        return input && input->hasActiveFocus();
    }

    template<typename T = QQuickItem>
    T *item(const char *name) const
    {
        return m_window->findChild<T *>(QString::fromLatin1(name));
    }

    // `settle`: once the window is still; else at once (a screen that animates until it goes).
    void shoot(const QString &name, bool settle = true)
    {
        if (settle)
            // A picture needs the layout at rest; a spinner or a video may go on drawing.
            QVERIFY2(WindowTesting::settleLayout(m_window),
                qPrintable(name + QStringLiteral(": the layout did not come to rest before its screenshot")));
        const QImage shot = m_window->grabWindow();
        QVERIFY(!shot.isNull());
        QVERIFY(shot.save(TestSupport::outputDir() + QStringLiteral("/walk-") + name + QStringLiteral(".png")));
    }

    void click(QQuickItem *target)
    {
        QVERIFY(target);
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }

    void type(const char *field, const QString &text)
    {
        auto *input = item(field);
        QVERIFY(input);
        input->setProperty("text", text);
    }

    QString errorText() const
    {
        auto *label = item("loginErrorText");
        return label && label->isVisible() ? label->property("text").toString() : QString();
    }

    QStringList m_rootPages; // what the root showed, in order, while noteRootPage() is connected

    void waitForLogin()
    {
        QTRY_VERIFY_WITH_TIMEOUT(
            item("loginScreen") && item("signInButton") && item("signInButton")->isEnabled(), 30000);
    }

public Q_SLOTS:
    void noteRootPage()
    {
        auto *page = sender()->property("item").value<QQuickItem *>();
        const auto named = [page](const char *name) {
            return page && page->findChild<QQuickItem *>(QString::fromLatin1(name)) != nullptr;
        };
        m_rootPages.append(!page       ? QStringLiteral("none")
                : named("loginScreen") ? QStringLiteral("login")
                : named("loadingPage") ? QStringLiteral("loading")
                : named("homeScreen")  ? QStringLiteral("home")
                                       : QStringLiteral("other"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_backend = std::make_unique<PocketBaseFixture>();
        QVERIFY2(m_backend->startForTheProgram(m_preferences.filePath(QStringLiteral("prefs.ini"))),
            qPrintable(m_backend->error()));
        // The program opens its own store (organisation and application "Zerlith"), here kept in
        // this test's folder.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_preferences.path());
        Timings timings;
        timings.introFade = std::chrono::milliseconds(600);
        timings.introSoundStartLimit = std::chrono::milliseconds(300);
        Timings::setCurrent(timings);
    }

    void cleanupTestCase()
    {
        m_engine.reset();
        m_backend.reset();
    }

    void walkThroughSignInAndOut()
    {
        const auto user = m_backend->createUser(QStringLiteral("walker"));
        LogCapture log;
        startProgram();
        QCOMPARE(m_window->title(), QStringLiteral("Zerlith"));
        // The start-up order: the preference store is open, the player library ready, the line written.
        QVERIFY(UserPreferencesService::instance().settings());
        QCOMPARE(QFileInfo(UserPreferencesService::instance().settings()->fileName()).path(),
            m_preferences.filePath(QStringLiteral("Zerlith")));
        QVERIFY(MediaKitUtils::isInitialized());
        QCOMPARE(log.linesContaining(QStringLiteral("🤖 ANDROID: libmpv initialised for Windows")).size(), 1);

        // The intro first, whatever happened in an earlier run.
        QVERIFY(item("introScreen"));
        // Its logo once shown (on a slow machine the intro can be over by then).
        QTRY_VERIFY(!item("introScreen") || (item("introLogo") && item("introLogo")->property("status").toInt() == 1));
        shoot(QStringLiteral("1-intro"), false);
        waitForLogin();
        QVERIFY(!item("introScreen"));
        QVERIFY(item("desktopLoginLayout"));
        QTRY_VERIFY(emailHasTheKeyboard());
        shoot(QStringLiteral("2-login"));

        // A wrong password: a new login screen with the message.
        type("emailField", user.email);
        type("passwordField", QStringLiteral("wrong-password"));
        click(item("signInButton"));
        waitForLogin();
        QTRY_COMPARE(errorText(), QStringLiteral("Invalid email or password"));
        QTRY_VERIFY(emailHasTheKeyboard());
        shoot(QStringLiteral("3-wrong-password"));

        // The same message in French once French is chosen.
        auto *scope = AppScope::of(item("appWrapper"));
        QVERIFY(scope);
        TestSupport::await(scope->container().read(localeProvider)->setLocale(QStringLiteral("fr")));
        QTRY_COMPARE(errorText(), QStringLiteral("Email ou mot de passe invalide"));
        QTRY_COMPARE(item("signInButton")->property("text").toString(), QStringLiteral("Se connecter"));
        shoot(QStringLiteral("4-wrong-password-fr"));
        TestSupport::await(scope->container().read(localeProvider)->setLocale(QStringLiteral("en")));

        // The right one: home.
        type("emailField", user.email);
        type("passwordField", user.password);
        click(item("signInButton"));
        QTRY_VERIFY_WITH_TIMEOUT(item("homeScreen"), 10000);
        QVERIFY(!item("loginScreen"));
        shoot(QStringLiteral("5-home"));

        // Signing out shows the login screen at once, with nothing remembered.
        click(item("logoutButton"));
        QVERIFY(item("loginScreen"));
        QVERIFY(!item("loadingPage"));
        QVERIFY(!item("homeScreen"));
        QTest::qWait(200); // what the login screen would fill in from the credential store comes in here
        QCOMPARE(item("emailField")->property("text").toString(), QString());
        QCOMPARE(errorText(), QString());
        shoot(QStringLiteral("6-signed-out"));
    }

    void failedRegistrationLeavesTheLoginScreenWithTheUnexpectedError()
    {
        const auto existing = m_backend->createUser(QStringLiteral("taken"));
        startProgram();
        waitForLogin();
        QPointer<QQuickItem> loginScreen = item("loginScreen");
        auto *scope = AppScope::of(item("appWrapper"));
        bool raised = false;
        try {
            TestSupport::await(scope->container()
                                   .read(authProvider)
                                   ->registerUser(existing.email, QStringLiteral("secret-123"), QStringLiteral("Again"),
                                       std::nullopt));
        } catch (const ClientException &) {
            raised = true;
        }
        QVERIFY(raised);
        // No loading page in between: the same login screen stays and shows the message.
        QTRY_COMPARE(errorText(), QStringLiteral("An unexpected error occurred. Please try again."));
        QCOMPARE(item("loginScreen"), loginScreen.data());
        QCOMPARE(scope->container().read(loginErrorProvider)->state(),
            std::optional<QString>(QStringLiteral("unknown_error")));
    }

    // What the program keeps on the machine survives a new start: the chosen language and the
    // remembered login.
    void aSecondStartKeepsTheLanguageAndTheRememberedLogin()
    {
        const auto user = m_backend->createUser(QStringLiteral("returning"));
        startProgram();
        waitForLogin();
        auto *scope = AppScope::of(item("appWrapper"));
        QVERIFY(scope);
        TestSupport::await(scope->container().read(localeProvider)->setLocale(QStringLiteral("fr")));
        QTRY_COMPARE(item("signInButton")->property("text").toString(), QStringLiteral("Se connecter"));
        type("emailField", user.email);
        type("passwordField", user.password);
        click(item("signInButton"));
        QTRY_VERIFY_WITH_TIMEOUT(item("homeScreen"), 10000);
        // The sign-in ends once the login is remembered.
        QTRY_COMPARE_WITH_TIMEOUT(TestSupport::await(CredentialStore().read(AuthNotifier::savedPasswordKey)),
            std::optional<QString>(user.password), 10000);

        // A new start: the intro, then the login screen in French, filled in (the sign-in itself
        // is gone).
        startProgram();
        waitForLogin();
        QVERIFY(!item("homeScreen"));
        QTRY_COMPARE(Texts::instance()->languageCode(), QStringLiteral("fr"));
        QTRY_COMPARE(item("signInButton")->property("text").toString(), QStringLiteral("Se connecter"));
        QTRY_COMPARE_WITH_TIMEOUT(item("emailField")->property("text").toString(), user.email, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(item("passwordField")->property("text").toString(), user.password, 10000);
        shoot(QStringLiteral("7-restart-prefilled"));
        TestSupport::await(
            AppScope::of(item("appWrapper"))->container().read(localeProvider)->setLocale(QStringLiteral("en")));
    }

    // The window closes while a registration is under way: the registration still ends, and the
    // chosen service is kept for the new account.
    void aRegistrationEndsWhenTheProgramCloses()
    {
        startProgram();
        waitForLogin();
        const QString email = TestSupport::uniqueName(QStringLiteral("late")) + QStringLiteral("@zerlith.test");
        auto *auth = AppScope::of(item("appWrapper"))->container().read(authProvider);
        auto registration = auth->registerUser(email, QStringLiteral("secret-123"), QStringLiteral("Late"),
            std::nullopt, std::nullopt, QStringLiteral("offcloud"));
        m_window = nullptr;
        m_engine.reset();
        TestSupport::await(std::move(registration));

        ListOptions options;
        options.filter = pbFilter(QStringLiteral("owner.email = {:email}"), {{QStringLiteral("email"), email}});
        const auto settings
            = TestSupport::await(m_backend->admin().collection(QStringLiteral("settings")).getFullList(10, options));
        QCOMPARE(settings.size(), 1);
        QCOMPARE(settings.first().getStringValue(QStringLiteral("debrid_service")), QStringLiteral("offcloud"));
    }

    // A session already signed in when the intro ends goes straight to the home page: the login
    // page is not made in between.
    void aSessionSignedInWhenTheIntroEndsGoesStraightHome()
    {
        const auto user = m_backend->createUser(QStringLiteral("already"));
        const Timings before = Timings::current();
        Timings longIntro = before;
        longIntro.introFade = std::chrono::milliseconds(20000);
        Timings::setCurrent(longIntro);
        startProgram();
        Timings::setCurrent(before);
        // The root view comes with the shell, which the window loads after its first frame.
        QTRY_VERIFY(item("rootContent"));
        auto *content = item("rootContent");
        m_rootPages.clear();
        QVERIFY(connect(content, SIGNAL(itemChanged()), this, SLOT(noteRootPage())));

        TestSupport::await(PocketBaseService::instance()
                               .pb()
                               .collection(QStringLiteral("users"))
                               .authWithPassword(user.email, user.password));
        QVERIFY(item("introScreen"));
        click(item("introScreen"));
        QTRY_VERIFY_WITH_TIMEOUT(item("homeScreen"), 10000);
        QCOMPARE(m_rootPages.first(), QStringLiteral("home"));
        QVERIFY2(!m_rootPages.contains(QStringLiteral("login")), qPrintable(m_rootPages.join(u',')));
        disconnect(content, SIGNAL(itemChanged()), this, SLOT(noteRootPage()));
    }

    // Once the window has drawn nothing for a while the program hands freed memory back, once for
    // each such spell: again only after it has drawn again.
    void anIdleWindowHandsFreedMemoryBackOncePerSpell()
    {
#if !defined(__GLIBC__)
        QSKIP("only glibc's heaps are trimmed");
#endif
        const auto user = m_backend->createUser(QStringLiteral("idler"));
        LogCapture log;
        startProgram();
        // Through the form, as every start is (a sign-in behind the program's back could land
        // after the intro has already sent it to the login page).
        waitForLogin();
        type("emailField", user.email);
        type("passwordField", user.password);
        click(item("signInButton"));
        // Generous waits: on a loaded machine the first quiet second can come late.
        QTRY_VERIFY_WITH_TIMEOUT(item("homeScreen"), 30000);
        const QString released = QStringLiteral("freed heap pages handed back");
        QTRY_VERIFY_WITH_TIMEOUT(!log.linesContaining(released).isEmpty(), 30000);

        const int once = log.linesContaining(released).size();
        QTest::qWait(int(IdleHeapRelease::idleDelay.count()) * 2);
        QCOMPARE(log.linesContaining(released).size(), once);

        m_window->contentItem()->setOpacity(0.99);
        QTRY_COMPARE_WITH_TIMEOUT(log.linesContaining(released).size(), once + 1, 5000);
        m_window->contentItem()->setOpacity(1);
    }

    void narrowWindowShowsTheMobileLayout()
    {
        startProgram();
        waitForLogin();
        m_window->resize(420, 820);
        QTRY_VERIFY(item("mobileLoginLayout"));
        QVERIFY(item("mobileLoginForm"));
        shoot(QStringLiteral("8-login-narrow"));
    }
};

int main(int argc, char *argv[])
{
    AppStartup::prepareProcess();
    QGuiApplication app(argc, argv);
    TestSupport::Guarded<SignInWalkTest> test;
    return QTest::qExec(&test, argc, argv);
}

#include "sign_in_walk_test.moc"
