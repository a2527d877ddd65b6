#include "pocketbase_fixture.h"
#include "test_support.h"
#include "tmdb_stand_in.h"
#include "window_testing.h"

#include "app/app_config.h"
#include "app/app_scope.h"
#include "app/timings.h"
#include "l10n/texts.h"
#include "models/media.h"
#include "providers/locale_provider.h"
#include "screens/signup/responsive_signup_screen_state.h"
#include "screens/signup/signup_onboarding_state.h"

#include <QQmlApplicationEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(ZerlithPlugin)

using namespace std::chrono_literals;

namespace {

const QList<QSize> sizes{QSize(360, 560), QSize(800, 600), QSize(1920, 1080)};
const QStringList languages{QStringLiteral("fr"), QStringLiteral("en")};

QString sizeName(QSize size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

} // namespace

// The login and sign-up screens in the program's window, started as main starts it, against the
// real backend, at the smallest window, a small one and full HD, in both languages, scrolled from
// top to bottom: every text on show lies inside the window, overlaps no other text, and when it is
// cut short its whole text can still be read; no button text is capitalised by the style; a failed
// sign-up's message leaves the page's buttons free; and a dialog darkens the page under it.
// (The signed-in screens have their rows in the all-screens test.) Screenshots land in
// test-output/.
class FormsFitWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<PocketBaseFixture> m_backend;
    std::unique_ptr<TmdbStandIn> m_tmdb;
    QTemporaryDir m_preferences;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
    PocketBaseFixture::TestUser m_user;
    QString m_seriesId;

    QQuickItem *item(const QString &name) const { return WindowTesting::shownItem(m_window, name); }
    QObject *navigation() const { return m_window->findChild<QObject *>(QStringLiteral("navigation")); }
    QQuickItem *currentPage() const { return navigation()->property("currentItem").value<QQuickItem *>(); }
    QQuickItem *inPage(const QString &name) const
    {
        const auto found = WindowTesting::findItems(currentPage(), name);
        for (QQuickItem *candidate : found)
            if (candidate->isVisible())
                return candidate;
        return found.value(0);
    }
    bool settled() const { return !navigation()->property("busy").toBool(); }

    void press(QQuickItem *button)
    {
        QVERIFY(button);
        QVERIFY2(button->isVisible() && button->isEnabled(), qPrintable(button->objectName()));
        QVERIFY(QMetaObject::invokeMethod(button, "clicked"));
    }

    void popToRoot()
    {
        QQmlExpression popAll(qmlContext(WindowTesting::shell(m_window)), WindowTesting::shell(m_window),
            QStringLiteral("navigation.pop(null, StackView.Immediate)"));
        popAll.evaluate();
        QTRY_COMPARE(navigation()->property("depth").toInt(), 1);
    }

    void resize(QSize size)
    {
        m_window->resize(size);
        QTRY_COMPARE(m_window->size(), size);
    }

    void setLanguage(const QString &code)
    {
        auto *scope = AppScope::of(m_engine->rootObjects().first());
        TestSupport::await(scope->container().read(localeProvider)->setLocale(code));
        QTRY_COMPARE(Texts::instance()->languageCode(), code);
    }

    bool signedIn() const { return item(QStringLiteral("homeScreen")) && item(QStringLiteral("homeScreen"))->isVisible(); }

    // The largest visible view among `items` that scrolls up and down; null when none does.
    static QQuickItem *largestScroller(const QList<QQuickItem *> &items)
    {
        QQuickItem *largest = nullptr;
        for (QQuickItem *item : items)
            if (item->inherits("QQuickFlickable") && item->isVisible()
                && item->property("contentHeight").toReal() > item->height() + 1
                && (!largest || item->width() * item->height() > largest->width() * largest->height()))
                largest = item;
        return largest;
    }

    // The view that scrolls what is on show: an open dialog's, else the page's.
    QQuickItem *pageScroller() const
    {
        QList<QQuickItem *> inPopups;
        for (QObject *popup : m_window->findChildren<QObject *>())
            if (popup->inherits("QQuickPopup") && popup->property("opened").toBool())
                if (auto *content = popup->property("contentItem").value<QQuickItem *>())
                    inPopups << content << content->findChildren<QQuickItem *>();
        if (QQuickItem *scroller = largestScroller(inPopups))
            return scroller;
        return largestScroller(currentPage()->findChildren<QQuickItem *>());
    }

    // The layout faults once the animations have ended, at each scroll position of the page from
    // top to bottom, shown in screenshots either way.
    void checkFit(const QString &shot)
    {
        QQuickItem *scroller = pageScroller();
        if (!scroller) {
            checkFitHere(shot);
            return;
        }
        const qreal most = scroller->property("contentHeight").toReal() - scroller->height();
        const qreal step = qMax(100.0, scroller->height() * 0.8);
        int part = 0;
        for (qreal y = 0;; y = qMin(most, y + step), ++part) {
            scroller->setProperty("contentY", y);
            checkFitHere(part == 0 ? shot : shot + QStringLiteral("-part") + QString::number(part));
            if (QTest::currentTestFailed() || y >= most)
                break;
        }
        scroller->setProperty("contentY", 0);
    }

    void checkFitHere(const QString &shot)
    {
        QStringList faults;
        // The openings and the pages' slides last a third of a second, longer on a loaded
        // machine; a layout that is still settling shows its faults for a moment only.
        (void)QTest::qWaitFor([&] { return (faults = WindowTesting::textLayoutFaults(m_window)).isEmpty(); }, 20000);
        // What is judged is the window once its layout has come to rest: its openings and slides
        // have ended (the sign-up's trailer plays on).
        QVERIFY2(WindowTesting::settleLayout(m_window, 20000),
            qPrintable(shot + QStringLiteral(": the layout did not come to rest")));
        faults = WindowTesting::textLayoutFaults(m_window);
        const QImage grab = m_window->grabWindow();
        QVERIFY(!grab.isNull());
        QVERIFY(grab.save(TestSupport::outputDir() + QStringLiteral("/fit-") + shot + QStringLiteral(".png")));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        const QStringList capitalised = capitalisedButtons();
        QVERIFY2(capitalised.isEmpty(), qPrintable(QStringLiteral("capitalised: ") + capitalised.join(QStringLiteral(", "))));
    }

    // Buttons whose texts the style would capitalise.
    QStringList capitalisedButtons() const
    {
        QStringList found;
        const auto items = m_window->contentItem()->findChildren<QQuickItem *>();
        QList<QQuickItem *> all = items;
        all.append(m_window->findChildren<QQuickItem *>());
        for (QQuickItem *button : std::as_const(all)) {
            if (!button->inherits("QQuickAbstractButton") || !button->isVisible() || found.contains(button->objectName()))
                continue;
            const QFont font = button->property("font").value<QFont>();
            if (font.capitalization() != QFont::MixedCase)
                found << button->objectName() + QStringLiteral(" \"") + button->property("text").toString() + QLatin1Char('"');
        }
        return found;
    }

    static void addRows(const QStringList &screens)
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("language");
        for (const QString &screen : screens)
            for (QSize size : sizes)
                for (const QString &language : languages)
                    QTest::newRow(qPrintable(screen + QLatin1Char('-') + sizeName(size) + QLatin1Char('-') + language))
                        << screen << size << language;
    }

    void signOut()
    {
        if (!signedIn())
            return;
        popToRoot();
        press(item(QStringLiteral("logoutButton")));
        QTRY_VERIFY_WITH_TIMEOUT(item(QStringLiteral("signInButton")) && item(QStringLiteral("signInButton"))->isVisible(), 15000);
    }

    void signIn()
    {
        // The root view settles on the home screen or the login screen first.
        QTRY_VERIFY_WITH_TIMEOUT(signedIn()
                || (item(QStringLiteral("signInButton")) && item(QStringLiteral("signInButton"))->isVisible()),
            15000);
        if (signedIn())
            return;
        popToRoot();
        WindowTesting::signInThroughTheForm(m_window, m_user);
        QTRY_VERIFY_WITH_TIMEOUT(signedIn(), 15000);
    }

    // The state of the narrow flow or of the wide wizard.
    QObject *signupState(bool narrow) const
    {
        if (narrow)
            return currentPage()->findChild<ResponsiveSignupScreenState *>();
        return currentPage()->findChild<SignupOnboardingState *>();
    }

    // The sign-up screen from the login form's link, on the wizard's or the narrow flow's page.
    void openSignup(bool narrow, int page)
    {
        press(item(QStringLiteral("createAccountLink")));
        QTRY_VERIFY(currentPage() && currentPage()->objectName() == QLatin1String("signupScreen"));
        QTRY_VERIFY(settled());
        const QString name = narrow ? QStringLiteral("mobileSignupLayout") : QStringLiteral("signupOnboardingScreen");
        QTRY_VERIFY(inPage(name) && inPage(name)->isVisible());
        QObject *state = signupState(narrow);
        QVERIFY(state);
        // The fields filled as a person fills them; the address is taken, so that an account
        // asked for fails.
        state->setProperty("name", QStringLiteral("Camille Dupont-Lefèvre"));
        state->setProperty("email", m_user.email);
        state->setProperty("password", QStringLiteral("secret-password"));
        for (int i = 0; i < page; ++i) {
            // The wizard's service page: no service now.
            const bool later = !narrow && i == 3;
            QVERIFY(QMetaObject::invokeMethod(state, later ? "configureLater" : "nextPage"));
            QTRY_COMPARE(state->property("currentPage").toInt(), i + 1);
        }
        // The pages' slide has ended.
        QQuickItem *pages = inPage(narrow ? QStringLiteral("mobilePages") : QStringLiteral("wizardPages"));
        QVERIFY(pages);
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(pages->x() + page * pages->parentItem()->width()) < 0.5, 30000);
    }

    void openSeasonScreen()
    {
        auto client = m_backend->signIn(m_user);
        const Media series
            = Media::fromJson(TestSupport::await(client->collection(QStringLiteral("media")).getOne(m_seriesId)).data());
        QVariant page;
        QVERIFY(QMetaObject::invokeMethod(WindowTesting::shell(m_window), "openSeasonDetail", Q_RETURN_ARG(QVariant, page),
            Q_ARG(QVariant, QVariant::fromValue(series)), Q_ARG(QVariant, 1)));
        QTRY_VERIFY(currentPage() && currentPage()->objectName() == QLatin1String("seasonDetailScreen"));
        QTRY_VERIFY(settled());
    }

    void openAddTorrentDialog()
    {
        QTRY_VERIFY(inPage(QStringLiteral("addTorrentButton")));
        press(inPage(QStringLiteral("addTorrentButton")));
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const auto dialogs = currentPage()->findChildren<QObject *>(QStringLiteral("addTorrentModal"));
                for (QObject *dialog : dialogs)
                    if (dialog->property("opened").toBool())
                        return true;
                return false;
            }(),
            5000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_backend = std::make_unique<PocketBaseFixture>();
        QVERIFY2(m_backend->startForTheProgram(m_preferences.filePath(QStringLiteral("prefs.ini"))),
            qPrintable(m_backend->error()));
        m_tmdb = std::make_unique<TmdbStandIn>();
        m_tmdb->serveTheProgram();
        Timings timings;
        timings.introFade = 200ms;
        timings.introSoundStartLimit = 200ms;
        timings.artworkRateWindow = 0ms;
        Timings::setCurrent(timings);

        m_user = m_backend->createUser(QStringLiteral("fit"));
        auto client = m_backend->signIn(m_user);
        QString settingsId;
        PocketBaseFixture::writeDebridSettings(*client, m_user.id, QStringLiteral("alldebrid"), QStringLiteral("ad-key"), settingsId);
        m_seriesId = TestSupport::await(
            client->collection(QStringLiteral("media"))
                .create({{QStringLiteral("title"), QStringLiteral("Le Trône de fer")},
                    {QStringLiteral("owner"), m_user.id}, {QStringLiteral("imdb_id"), TmdbStandIn::seriesImdbId},
                    {QStringLiteral("tmdb_id"), QString::number(TmdbStandIn::seriesId)},
                    {QStringLiteral("type"), QStringLiteral("serie")}, {QStringLiteral("status"), QStringLiteral("ready")},
                    {QStringLiteral("year"), 2011}}))
                         .id();

        m_window = WindowTesting::startAsMainDoes(m_engine, QSize(1280, 800));
        QVERIFY(m_window);
        QTRY_VERIFY_WITH_TIMEOUT(item(QStringLiteral("signInButton")) && item(QStringLiteral("signInButton"))->isVisible(), 15000);
    }

    void signedOutScreensFit_data()
    {
        addRows({QStringLiteral("login"), QStringLiteral("login-error"), QStringLiteral("signup-start"),
            QStringLiteral("signup-form"), QStringLiteral("signup-service"), QStringLiteral("signup-failed")});
    }

    void signedOutScreensFit()
    {
        QFETCH(QString, screen);
        QFETCH(QSize, size);
        QFETCH(QString, language);
        signOut();
        popToRoot();
        resize(size);
        setLanguage(language);
        const bool narrow = size.width() < 600;
        QTRY_VERIFY(item(QStringLiteral("signInButton")) && item(QStringLiteral("signInButton"))->isVisible());

        if (screen == QLatin1String("login-error")) {
            item(QStringLiteral("emailField"))->setProperty("text", m_user.email);
            item(QStringLiteral("passwordField"))->setProperty("text", QStringLiteral("not-the-password"));
            press(item(QStringLiteral("signInButton")));
            QTRY_VERIFY_WITH_TIMEOUT(item(QStringLiteral("loginError")) && item(QStringLiteral("loginError"))->isVisible(), 15000);
        } else if (screen == QLatin1String("signup-start")) {
            openSignup(narrow, 0);
        } else if (screen == QLatin1String("signup-form")) {
            openSignup(narrow, narrow ? 1 : 2);
        } else if (screen == QLatin1String("signup-service")) {
            openSignup(narrow, narrow ? 2 : 3);
        } else if (screen == QLatin1String("signup-failed")) {
            openSignup(narrow, narrow ? 2 : 4);
            if (QTest::currentTestFailed())
                return;
            // The address is taken: the backend refuses the account.
            QObject *state = signupState(narrow);
            QVERIFY(QMetaObject::invokeMethod(state, narrow ? "registerAccount" : "completeSignup"));
            QTRY_VERIFY_WITH_TIMEOUT(inPage(QStringLiteral("snackBar")) && inPage(QStringLiteral("snackBar"))->isVisible(), 15000);
            // The message leaves the page's buttons free.
            const QString buttonName = narrow ? QStringLiteral("mobileCreateAccount") : QStringLiteral("noServiceCreateAccount");
            QQuickItem *button = inPage(buttonName);
            QVERIFY(button);
            const QRectF buttonRect = button->mapRectToScene(button->boundingRect());
            QQuickItem *bar = inPage(QStringLiteral("snackBar"));
            QVERIFY2(!bar->mapRectToScene(bar->boundingRect()).intersects(buttonRect), "the snack bar covers the button");
        }
        if (QTest::currentTestFailed())
            return;
        checkFit(screen + QLatin1Char('-') + sizeName(size) + QLatin1Char('-') + language);
    }

    // The dim under a dialog darkens the page rather than washing it out.
    void theDimUnderADialogDarkens()
    {
        popToRoot();
        signIn();
        if (QTest::currentTestFailed())
            return;
        resize(QSize(800, 600));
        openSeasonScreen();
        if (QTest::currentTestFailed())
            return;
        // A corner of the page, far from the dialog, before and under the dim.
        const QPoint corner(4, m_window->height() - 4);
        const int before = qGray(m_window->grabWindow().pixel(corner));
        openAddTorrentDialog();
        if (QTest::currentTestFailed())
            return;
        // The dim's fade has ended once the window draws no more frames.
        QVERIFY2(WindowTesting::settle(m_window, 20000), "the window did not settle under the dialog");
        const int under = qGray(m_window->grabWindow().pixel(corner));
        QVERIFY2(under <= before && (under < before || before < 8),
            qPrintable(QStringLiteral("the dim does not darken the page: %1 -> %2").arg(before).arg(under)));
        const QStringList capitalised = capitalisedButtons();
        QVERIFY2(capitalised.isEmpty(), qPrintable(QStringLiteral("capitalised: ") + capitalised.join(QStringLiteral(", "))));
    }

    void cleanupTestCase()
    {
        m_engine.reset();
        m_backend.reset();
    }
};

ZERLITH_TEST_MAIN(FormsFitWindowTest)
#include "forms_fit_window_test.moc"
