#include "log_capture.h"
#include "pocketbase_fixture.h"
#include "test_support.h"
#include "window_testing.h"

#include "app/app_scope.h"
#include "app/timings.h"
#include "providers/auth_provider.h"
#include "shell/qml_setup.h"
#include "screens/signup/responsive_signup_screen_state.h"
#include "screens/signup/signup_onboarding_state.h"
#include "screens/signup/widgets/trailer_view.h"
#include "services/pocketbase/pb_filter.h"
#include "services/pocketbase/pocketbase_service.h"
#include "utils/asset_stream.h"
#include "utils/media_kit_utils.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <mpv/client.h>

Q_IMPORT_QML_PLUGIN(ZerlithPlugin)

using namespace std::chrono_literals;

// The sign-up as a person meets it, from the login form's link, in the real window against the
// real backend: the wide wizard step by step, the narrow flow, the checks of every field and the
// failures; a screenshot of each page lands in test-output/.
class SignupWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<PocketBaseFixture> m_backend;
    QTemporaryDir m_preferences;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;

    void startProgram(QSize size)
    {
        m_window = WindowTesting::startMainWindow(m_engine, size);
        QVERIFY(m_window);
        QTRY_VERIFY_WITH_TIMEOUT(item("createAccountLink") && item("createAccountLink")->isVisible(), 15000);
    }

    void openSignup()
    {
        click(item("createAccountLink"));
        QTRY_VERIFY(item("signupScreen"));
        QTRY_VERIFY(!item("loginScreen") || !item("loginScreen")->isVisible());
    }

    template<typename T = QQuickItem>
    T *item(const char *name, QObject *under = nullptr) const
    {
        return (under ? under : m_window)->findChild<T *>(QString::fromLatin1(name));
    }

    AuthNotifier *auth() const { return AppScope::of(item("appWrapper"))->container().read(authProvider); }

    // Once the pages' layout has come to rest: the trailer plays on under them, so frames never
    // stop coming.
    void shoot(const QString &name)
    {
        QVERIFY2(WindowTesting::settleLayout(m_window),
            qPrintable(name + QStringLiteral(": the layout did not come to rest before its screenshot")));
        const QImage shot = m_window->grabWindow();
        QVERIFY(!shot.isNull());
        QVERIFY(shot.save(TestSupport::outputDir() + QStringLiteral("/signup-") + name + QStringLiteral(".png")));
    }

    // Clicks the middle of an item once it has come to rest inside the window (pages slide in).
    // Presses a button as its user does; a disabled one ignores it. (Synthetic mouse clicks
    // are lost now and then on a loaded machine while the scene redraws its video.)
    void click(QQuickItem *target)
    {
        QVERIFY(target);
        QVERIFY2(target->isVisible(), qPrintable(target->objectName()));
        QVERIFY2(target->inherits("QQuickAbstractButton"), qPrintable(target->objectName()));
        if (target->isEnabled())
            QVERIFY(QMetaObject::invokeMethod(target, "clicked"));
    }

    void type(const char *field, const QString &text)
    {
        auto *input = item(field);
        QVERIFY2(input, field);
        input->setProperty("text", text);
    }

    void pressEnterIn(const char *field, int times = 1)
    {
        auto *input = item(field)->property("inputItem").value<QQuickItem *>();
        QVERIFY(input);
        input->forceActiveFocus();
        QTRY_VERIFY(input->hasActiveFocus());
        for (int i = 0; i < times; ++i)
            QTest::keyClick(m_window, Qt::Key_Return);
    }

    bool enabled(const char *name) const
    {
        auto *button = item(name);
        return button && button->isEnabled();
    }

    SignupOnboardingState *wizard() const { return m_window->findChild<SignupOnboardingState *>(); }
    ResponsiveSignupScreenState *flow() const { return m_window->findChild<ResponsiveSignupScreenState *>(); }

    QString snackText(const char *screen) const
    {
        auto *bar = item("snackBar", item(screen));
        return bar && bar->isVisible() ? bar->property("text").toString() : QString();
    }

    QList<RecordModel> settingsOf(const QString &userId)
    {
        ListOptions options;
        options.filter = pbFilter(QStringLiteral("owner = {:owner}"), {{QStringLiteral("owner"), userId}});
        return TestSupport::await(m_backend->admin().collection(QStringLiteral("settings")).getFullList(500, options));
    }

    QList<RecordModel> usersWithEmail(const QString &email)
    {
        ListOptions options;
        options.filter = pbFilter(QStringLiteral("email = {:email}"), {{QStringLiteral("email"), email}});
        return TestSupport::await(m_backend->admin().collection(QStringLiteral("users")).getFullList(500, options));
    }

    static QString mpvProperty(TrailerView *view, const char *name)
    {
        return view && view->player() ? view->player()->property(QString::fromLatin1(name)).value_or(QString())
                                      : QString();
    }

    // Walks the wizard from its welcome page to the service page with valid entries.
    void walkToServicePage(const QString &name, const QString &email, const QString &password, bool shots)
    {
        QTRY_VERIFY(wizard());
        QCOMPARE(item("wizardStep")->property("text").toString(), QStringLiteral("Étape 1 sur 6"));
        if (shots)
            shoot(QStringLiteral("wide-1-welcome"));
        click(item("createAccountStart"));
        QTRY_COMPARE(wizard()->currentPage(), int(SignupOnboardingState::Name));
        type("wizardNameField", name);
        if (shots)
            shoot(QStringLiteral("wide-2-name"));
        pressEnterIn("wizardNameField");
        QTRY_COMPARE(wizard()->currentPage(), int(SignupOnboardingState::Credentials));
        type("wizardEmailField", email);
        type("wizardPasswordField", password);
        if (shots)
            shoot(QStringLiteral("wide-3-credentials"));
        click(item("credentialsContinue"));
        QTRY_COMPARE(wizard()->currentPage(), int(SignupOnboardingState::DebridSelection));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_backend = std::make_unique<PocketBaseFixture>();
        QVERIFY2(m_backend->startForTheProgram(m_preferences.filePath(QStringLiteral("prefs.ini"))),
            qPrintable(m_backend->error()));
        Timings timings;
        timings.introFade = 300ms;
        timings.introSoundStartLimit = 200ms;
        timings.signupVideoDelay = 50ms;
        Timings::setCurrent(timings);
    }

    void cleanupTestCase()
    {
        m_engine.reset();
        m_backend.reset();
    }

    // The bundled trailer is a video without a sound track.
    void theTrailerHasNoSoundTrack()
    {
        auto player = MediaKitUtils::createPlayer(MpvPlayer::Output::Headless);
        QVERIFY(AssetStream::install(player->handle()) >= 0);
        player->setProperty(QStringLiteral("pause"), QStringLiteral("yes"));
        QVERIFY(player->command({QStringLiteral("loadfile"), AssetStream::url(QStringLiteral("trailer.mp4"))}) >= 0);
        QTRY_VERIFY_WITH_TIMEOUT(
            player->property(QStringLiteral("track-list/count")).value_or(QStringLiteral("0")).toInt() > 0, 10000);
        const int tracks = player->property(QStringLiteral("track-list/count"))->toInt();
        QStringList types;
        for (int i = 0; i < tracks; ++i)
            types << *player->property(QStringLiteral("track-list/%1/type").arg(i));
        QCOMPARE(types, QStringList{QStringLiteral("video")});
    }

    // Bad entries of every field keep the wizard where it is, with the wizard's own checks.
    void wizardChecksEveryField()
    {
        startProgram(QSize(1300, 900));
        openSignup();
        QTRY_VERIFY(wizard());
        // A card of 800 by 600 in a window 1300 by 900.
        QCOMPARE(QSizeF(item("wizardCard")->width(), item("wizardCard")->height()), QSizeF(800, 600));
        click(item("createAccountStart"));
        QTRY_COMPARE(wizard()->currentPage(), int(SignupOnboardingState::Name));

        // A name of spaces: "Continuer" stays off and Enter does nothing.
        type("wizardNameField", QStringLiteral("   "));
        QVERIFY(!enabled("nameContinue"));
        pressEnterIn("wizardNameField");
        QTest::qWait(350); // a page move (300 ms) would have ended
        QCOMPARE(wizard()->currentPage(), int(SignupOnboardingState::Name));
        type("wizardNameField", QStringLiteral(" Ada "));
        QVERIFY(enabled("nameContinue"));
        click(item("nameContinue"));
        QTRY_COMPARE(wizard()->currentPage(), int(SignupOnboardingState::Credentials));

        // The e-mail must hold more than blanks, the password at least 6 characters.
        struct Row {
            QString email;
            QString password;
            bool accepted;
        };
        const Row rows[] = {{QStringLiteral(""), QStringLiteral("secret1"), false},
            {QStringLiteral("   "), QStringLiteral("secret1"), false},
            {QStringLiteral("ada@zerlith.test"), QStringLiteral(""), false},
            {QStringLiteral("ada@zerlith.test"), QStringLiteral("12345"), false},
            {QStringLiteral("ada@zerlith.test"), QStringLiteral("123456"), true},
            {QStringLiteral("ada@zerlith.test"), QStringLiteral("      "), true},
            {QStringLiteral("ada@zerlith.test"), QStringLiteral("é€😀ab"), true}};
        for (const Row &row : rows) {
            type("wizardEmailField", row.email);
            type("wizardPasswordField", row.password);
            QVERIFY2(enabled("credentialsContinue") == row.accepted,
                qPrintable(row.email + QLatin1Char('/') + row.password));
        }
        type("wizardPasswordField", QStringLiteral("12345"));
        wizard()->nextPage(); // refused by the state as by the button
        QCOMPARE(wizard()->currentPage(), int(SignupOnboardingState::Credentials));
        type("wizardPasswordField", QStringLiteral("123456"));
        click(item("wizardPasswordToggle"));
        QTRY_COMPARE(item("wizardPasswordField")->property("textHidden").toBool(), false);
        click(item("credentialsContinue"));
        QTRY_COMPARE(wizard()->currentPage(), int(SignupOnboardingState::DebridSelection));

        // Nothing chosen: "Continuer" is off; Offcloud cannot be chosen.
        QVERIFY(!enabled("serviceContinue"));
        wizard()->selectService(QStringLiteral("offcloud"));
        QCOMPARE(wizard()->selectedService(), QString());
        shoot(QStringLiteral("wide-4-service-none"));
        // AllDebrid chosen, then "Configurer plus tard": still the AllDebrid page.
        wizard()->selectService(QStringLiteral("alldebrid"));
        QTRY_COMPARE(wizard()->selectedService(), QStringLiteral("alldebrid"));
        wizard()->selectService(QStringLiteral("alldebrid"));
        QCOMPARE(wizard()->selectedService(), QStringLiteral("alldebrid"));
        QVERIFY(enabled("serviceContinue"));
        click(item("configureLater"));
        QTRY_COMPARE(wizard()->currentPage(), int(SignupOnboardingState::DebridConfig));
        QTRY_VERIFY(item("alldebridConfigPage"));
        QTRY_VERIFY(!item("noServicePage"));

        // An empty or blank key: Enter does nothing; the completion page is out of reach.
        type("wizardKeyField", QStringLiteral("  "));
        pressEnterIn("wizardKeyField");
        wizard()->nextPage();
        QTest::qWait(200); // a check of the key would have begun
        QVERIFY(!wizard()->loading());
        QCOMPARE(wizard()->currentPage(), int(SignupOnboardingState::DebridConfig));

        // Back through every page to the first.
        for (int page = SignupOnboardingState::DebridConfig; page > 0; --page)
            wizard()->previousPage();
        QCOMPARE(wizard()->currentPage(), 0);
        QCOMPARE(item("wizardStep")->property("text").toString(), QStringLiteral("Étape 1 sur 6"));
        QVERIFY(usersWithEmail(QStringLiteral("ada@zerlith.test")).isEmpty());

        // The back button closes the sign-up screen onto the login screen.
        click(item("wizardBackButton"));
        QTRY_VERIFY(!item("signupScreen"));
        QTRY_VERIFY(item("loginScreen") && item("loginScreen")->isVisible());
    }

    // A wide sign-up with AllDebrid and a key, registered by pressing Enter twice in the key
    // field: one account, signed in, the service and key in a new settings record.
    void wideSignupWithKey()
    {
        startProgram(QSize(1280, 800));
        openSignup();
        LogCapture log;
        const QString name = TestSupport::uniqueName(QStringLiteral("Wide"));
        const QString email = name.toLower() + QStringLiteral("@zerlith.test");
        const QString password = QStringLiteral("pass-") + TestSupport::uniqueName(QString());
        const QString key = QStringLiteral("key-") + TestSupport::uniqueName(QString());

        // The wizard plays its trailer; the screen's own is paused meanwhile.
        auto *wizardTrailer = item<TrailerView>("wizardTrailer");
        auto *screenTrailer = item<TrailerView>("signupTrailer");
        QVERIFY(wizardTrailer && screenTrailer);
        QTRY_VERIFY_WITH_TIMEOUT(wizardTrailer->isVideoReady() && wizardTrailer->isPlaying(), 15000);
        QCOMPARE(mpvProperty(wizardTrailer, "pause"), QStringLiteral("no"));
        QVERIFY(!screenTrailer->isPlaying());
        QCOMPARE(mpvProperty(screenTrailer, "pause"), QStringLiteral("yes"));

        walkToServicePage(QStringLiteral("  ") + name + QStringLiteral(" "),
            QStringLiteral(" ") + email + QStringLiteral(" "), password, true);
        wizard()->selectService(QStringLiteral("alldebrid"));
        shoot(QStringLiteral("wide-4-service"));
        click(item("serviceContinue"));
        QTRY_COMPARE(wizard()->currentPage(), int(SignupOnboardingState::DebridConfig));
        QTRY_VERIFY(item("alldebridConfigPage"));
        type("wizardKeyField", QStringLiteral(" ") + key + QStringLiteral(" "));
        shoot(QStringLiteral("wide-5-alldebrid"));

        pressEnterIn("wizardKeyField", 2);
        QVERIFY(wizard()->loading());
        QVERIFY(!enabled("alldebridCreateAccount"));
        QTRY_COMPARE_WITH_TIMEOUT(wizard()->currentPage(), int(SignupOnboardingState::Completion), 15000);
        QTRY_VERIFY(!wizard()->loading());
        QCOMPARE(item("wizardStep")->property("text").toString(), QStringLiteral("Étape 6 sur 6"));
        QCOMPARE(item("wizardProgress")->property("value").toDouble(), 1.0);
        shoot(QStringLiteral("wide-6-completion"));

        // One account, signed in, with the trimmed name and e-mail.
        QCOMPARE(log.linesContaining(QStringLiteral("account created")).size(), 1);
        QVERIFY(log.linesContaining(QStringLiteral("registration failed")).isEmpty());
        QCOMPARE(snackText("signupOnboardingScreen"), QString());
        const auto users = usersWithEmail(email);
        QCOMPARE(users.size(), 1);
        QCOMPARE(users.first().getStringValue(QStringLiteral("name")), name);
        QVERIFY(auth()->state().hasValue() && auth()->state().value());
        QCOMPARE(auth()->state().value()->id, users.first().id());
        const auto settings = settingsOf(users.first().id());
        QCOMPARE(settings.size(), 1);
        QCOMPARE(settings.first().getStringValue(QStringLiteral("debrid_service")), QStringLiteral("alldebrid"));
        QCOMPARE(settings.first().getStringValue(QStringLiteral("debrid_api_key")), key);
        QCOMPARE(settings.first().getStringValue(QStringLiteral("language")), QStringLiteral("fr")); // no other chosen
        QCOMPARE(settings.first().data().value(QStringLiteral("maintenance_mode")).toBool(), false);
        // Neither the password nor the key reached a log line.
        for (const QString &line : log.lines()) {
            QVERIFY2(!line.contains(password), qPrintable(line));
            QVERIFY2(!line.contains(key), qPrintable(line));
        }

        // "Explorer Zerlith" closes the sign-up onto the home screen.
        QVERIFY(item("homeScreen"));
        click(item("exploreZerlith"));
        QTRY_VERIFY(!item("signupScreen"));
        QTRY_VERIFY(item("homeScreen") && item("homeScreen")->isVisible());
    }

    // "Configurer plus tard": an account without a settings record.
    void wideSignupConfiguredLater()
    {
        startProgram(QSize(1000, 700));
        openSignup();
        QTRY_VERIFY(wizard());
        // 80 % of a window 1000 by 700.
        QCOMPARE(QSizeF(item("wizardCard")->width(), item("wizardCard")->height()), QSizeF(800, 560));
        const QString name = TestSupport::uniqueName(QStringLiteral("Later"));
        const QString email = name.toLower() + QStringLiteral("@zerlith.test");
        walkToServicePage(name, email, QStringLiteral("secret-later"), false);
        click(item("configureLater"));
        QTRY_COMPARE(wizard()->currentPage(), int(SignupOnboardingState::DebridConfig));
        QTRY_VERIFY(item("noServicePage"));
        shoot(QStringLiteral("wide-5-no-service"));
        click(item("noServiceCreateAccount"));
        QTRY_COMPARE_WITH_TIMEOUT(wizard()->currentPage(), int(SignupOnboardingState::Completion), 15000);
        const auto users = usersWithEmail(email);
        QCOMPARE(users.size(), 1);
        QVERIFY(settingsOf(users.first().id()).isEmpty());
        QVERIFY(auth()->state().hasValue() && auth()->state().value());
    }

    // An e-mail already in use: the backend's refusal, in its own words, after the wizard's prefix,
    // on page 4.
    void wideSignupWithAnEmailInUse()
    {
        const auto existing = m_backend->createUser(QStringLiteral("taken"));
        startProgram(QSize(1280, 800));
        openSignup();
        walkToServicePage(QStringLiteral("Again"), existing.email, QStringLiteral("secret-again"), false);
        click(item("configureLater"));
        QTRY_VERIFY(item("noServicePage"));
        click(item("noServiceCreateAccount"));
        QTRY_VERIFY_WITH_TIMEOUT(!snackText("signupOnboardingScreen").isEmpty(), 15000);
        const QString message = snackText("signupOnboardingScreen");
        // The server's own sentences, never its raw answer.
        QCOMPARE(message,
            QStringLiteral("Erreur lors de l'inscription: Failed to create record. email: The email is invalid or "
                           "already in use."));
        QCOMPARE(item("snackBar", item("signupOnboardingScreen"))->property("color").value<QColor>(),
            QColor(QStringLiteral("#E53935")));
        QCOMPARE(wizard()->currentPage(), int(SignupOnboardingState::DebridConfig));
        QVERIFY(!wizard()->loading());
        QVERIFY(auth()->state().hasError());
        shoot(QStringLiteral("wide-email-in-use"));
        QCOMPARE(usersWithEmail(existing.email).size(), 1);

        // The login screen below keeps the failure's message only until someone signs in: after
        // a later success and a sign-out it shows no error.
        auto &scope = AppScope::of(item("appWrapper"))->container();
        QTRY_COMPARE(scope.read(loginErrorProvider)->state(), std::optional<QString>(QStringLiteral("unknown_error")));
        TestSupport::await(auth()->login(existing.email, existing.password));
        QTRY_VERIFY(auth()->state().hasValue() && auth()->state().value());
        auth()->logout();
        QCOMPARE(scope.read(loginErrorProvider)->state(), std::nullopt);
        QTRY_VERIFY_WITH_TIMEOUT(!item("loginError") || !item("loginError")->isVisible(), 10000);
    }

    // The narrow flow: its one trailer, its checks, a key of blanks sent as none, and the
    // success page only after the registration.
    void narrowSignup()
    {
        startProgram(QSize(420, 820));
        openSignup();
        QTRY_VERIFY(item("mobileSignupLayout"));
        QVERIFY(!item("signupOnboardingScreen"));
        auto *trailer = item<TrailerView>("signupTrailer");
        QTRY_VERIFY_WITH_TIMEOUT(trailer->isVideoReady() && trailer->isPlaying(), 15000);
        QCOMPARE(mpvProperty(trailer, "pause"), QStringLiteral("no"));
        QCOMPARE(m_window->findChildren<TrailerView *>().size(), 1);
        shoot(QStringLiteral("narrow-1-welcome"));

        click(item("getStarted"));
        QTRY_COMPARE(flow()->currentPage(), int(ResponsiveSignupScreenState::PersonalInfo));
        // "Continue" needs the three texts, as typed (a name of one space counts).
        QVERIFY(!enabled("personalContinue"));
        const QString email
            = TestSupport::uniqueName(QStringLiteral("narrow")).toLower() + QStringLiteral("@zerlith.test");
        type("mobileNameField", QStringLiteral(" "));
        type("mobileEmailField", email);
        QVERIFY(!enabled("personalContinue"));
        type("mobilePasswordField", QStringLiteral("secret-narrow"));
        QVERIFY(enabled("personalContinue"));
        click(item("mobilePasswordToggle"));
        QTRY_VERIFY(flow()->passwordShown());
        shoot(QStringLiteral("narrow-2-personal"));
        click(item("personalContinue"));
        QTRY_COMPARE(flow()->currentPage(), int(ResponsiveSignupScreenState::ServiceConfig));
        // Only a registration leads on from here.
        flow()->nextPage();
        QCOMPARE(flow()->currentPage(), int(ResponsiveSignupScreenState::ServiceConfig));

        // An emptied password: the flow's message, nothing sent.
        type("mobilePasswordField", QString());
        click(item("mobileCreateAccount"));
        QTRY_COMPARE(snackText("signupScreen"), ResponsiveSignupScreenState::missingFieldsMessage);
        QVERIFY(!flow()->loading());
        QVERIFY(usersWithEmail(email).isEmpty());
        type("mobilePasswordField", QStringLiteral("secret-narrow"));

        type("mobileKeyField", QStringLiteral("   "));
        shoot(QStringLiteral("narrow-3-service"));
        click(item("mobileCreateAccount"));
        QTRY_COMPARE_WITH_TIMEOUT(flow()->currentPage(), int(ResponsiveSignupScreenState::Success), 15000);
        QTRY_VERIFY(!flow()->loading());
        shoot(QStringLiteral("narrow-4-success"));
        const auto users = usersWithEmail(email);
        QCOMPARE(users.size(), 1);
        QCOMPARE(users.first().getStringValue(QStringLiteral("name")), QString());
        QVERIFY(settingsOf(users.first().id()).isEmpty());

        click(item("startUsing"));
        QTRY_VERIFY(!item("signupScreen"));
        QTRY_VERIFY(item("homeScreen") && item("homeScreen")->isVisible());
    }

    // Crossing 600 logical pixels swaps the layouts; the narrow flow keeps what was typed in it,
    // and a new wizard starts afresh.
    void layoutFollowsTheWidth()
    {
        startProgram(QSize(599, 800));
        openSignup();
        QTRY_VERIFY(item("mobileSignupLayout"));
        type("mobileEmailField", QStringLiteral("kept@zerlith.test"));
        m_window->resize(600, 800);
        QTRY_VERIFY(wizard());
        QVERIFY(!item("mobileSignupLayout"));
        QCOMPARE(wizard()->email(), QString());
        auto *screenTrailer = item<TrailerView>("signupTrailer");
        QTRY_COMPARE(mpvProperty(screenTrailer, "pause"), QStringLiteral("yes"));
        QTRY_VERIFY_WITH_TIMEOUT(item<TrailerView>("wizardTrailer")->isPlaying(), 15000);
        m_window->resize(599, 800);
        QTRY_VERIFY(item("mobileSignupLayout"));
        QVERIFY(!wizard());
        QCOMPARE(flow()->email(), QStringLiteral("kept@zerlith.test"));
        QTRY_COMPARE(mpvProperty(screenTrailer, "pause"), QStringLiteral("no"));
    }
};

int main(int argc, char *argv[])
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    TestSupport::Guarded<SignupWindowTest> test;
    return QTest::qExec(&test, argc, argv);
}

#include "signup_window_test.moc"
