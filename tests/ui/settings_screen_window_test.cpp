#include "log_capture.h"
#include "pocketbase_fixture.h"
#include "test_support.h"
#include "window_testing.h"

#include "app/app_scope.h"
#include "app/timings.h"
#include "l10n/texts.h"
#include "providers/locale_provider.h"
#include "shell/qml_setup.h"
#include "screens/settings_screen_state.h"
#include "services/pocketbase/pb_filter.h"
#include "services/pocketbase/pocketbase_service.h"
#include "services/user_preferences_service.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(ZerlithPlugin)

using namespace std::chrono_literals;

// The settings screen in the real window, opened from the home screen after a sign-in through
// the login form, against the real backend; screenshots land in test-output/.
class SettingsScreenWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<PocketBaseFixture> m_backend;
    QTemporaryDir m_preferences;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
    UrlCatcher m_links; // instead of a browser
    const QStringList m_caughtSchemes{
        QStringLiteral("https"), QStringLiteral("http"), QStringLiteral("file"), QStringLiteral("zerlith-test")};

    template<typename T = QQuickItem>
    T *item(const char *name) const
    {
        // The pages below the settings (the home screen) may hold items of the same name.
        const auto all = m_window->findChildren<T *>(QString::fromLatin1(name));
        for (T *candidate : all)
            if (auto *shown = qobject_cast<QQuickItem *>(candidate); shown && shown->isVisible())
                return candidate;
        return all.value(0);
    }

    SettingsScreenState *screen() const { return m_window->findChild<SettingsScreenState *>(); }

    // Scrolls the settings content so that the item shows.
    void scrollTo(QQuickItem *target)
    {
        auto *content = item("settingsContent");
        const qreal y = target->mapToItem(content->property("contentItem").value<QQuickItem *>(), QPointF(0, 0)).y();
        const qreal most = qMax(0.0, content->property("contentHeight").toReal() - content->height());
        content->setProperty("contentY", qBound(0.0, y - 120, most));
    }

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

    void shoot(const QString &name)
    {
        // A picture needs the layout at rest; a spinner or a video may go on drawing.
        QVERIFY2(WindowTesting::settleLayout(m_window),
            qPrintable(name + QStringLiteral(": the layout did not come to rest before its screenshot")));
        const QImage shot = m_window->grabWindow();
        QVERIFY(!shot.isNull());
        QVERIFY(shot.save(TestSupport::outputDir() + QStringLiteral("/settings-") + name + QStringLiteral(".png")));
    }

    QString text(const char *name) const
    {
        auto *label = item(name);
        return label ? label->property("text").toString() : QString();
    }

    QString snackText() const
    {
        auto *bar = item("snackBar");
        return bar && bar->isVisible() ? bar->property("text").toString() : QString();
    }

    void setLanguage(const QString &code)
    {
        auto *scope = AppScope::of(item("appWrapper"));
        TestSupport::await(scope->container().read(localeProvider)->setLocale(code));
        QTRY_COMPARE(Texts::instance()->languageCode(), code);
    }

    // A new start of the program, signed in through the login form, on the settings screen; the
    // interface language set first, unless none is given.
    void openSettingsAs(
        const PocketBaseFixture::TestUser &user, const std::optional<QString> &language = QStringLiteral("fr"))
    {
        m_window = WindowTesting::startMainWindow(m_engine, QSize(1100, 900));
        QVERIFY(m_window);
        QTRY_VERIFY_WITH_TIMEOUT(item("signInButton") && item("signInButton")->isVisible(), 15000);
        if (language)
            setLanguage(*language);
        WindowTesting::signInThroughTheForm(m_window, user);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(item("settingsButton") && item("settingsButton")->isVisible(), 15000);
        click(item("settingsButton"));
        QTRY_VERIFY(screen());
        QTRY_COMPARE_WITH_TIMEOUT(screen()->body(), SettingsScreenState::Body::Content, 10000);
    }

    QList<RecordModel> settingsOf(const QString &userId)
    {
        ListOptions options;
        options.filter = pbFilter(QStringLiteral("owner = {:owner}"), {{QStringLiteral("owner"), userId}});
        return TestSupport::await(m_backend->admin().collection(QStringLiteral("settings")).getFullList(500, options));
    }

    void giveSettings(const PocketBaseFixture::TestUser &user, const QJsonObject &fields)
    {
        QJsonObject record = fields;
        record.insert(QStringLiteral("owner"), user.id);
        record.insert(QStringLiteral("maintenance_mode"), false);
        TestSupport::await(m_backend->admin().collection(QStringLiteral("settings")).create(record));
    }

    void clearVersions()
    {
        const auto all = TestSupport::await(m_backend->admin().collection(QStringLiteral("versions")).getFullList());
        for (const auto &record : all)
            TestSupport::await(m_backend->admin().collection(QStringLiteral("versions")).remove(record.id()));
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
        Timings::setCurrent(timings);
        for (const QString &scheme : m_caughtSchemes)
            QDesktopServices::setUrlHandler(scheme, &m_links, "open");
    }

    void cleanupTestCase()
    {
        for (const QString &scheme : m_caughtSchemes)
            QDesktopServices::unsetUrlHandler(scheme);
        m_engine.reset();
        m_backend.reset();
    }

    void init()
    {
        m_links.opened.clear();
        clearVersions();
    }

    // A user without a settings record sees the defaults, and the first save creates the record;
    // a second save of the same visit updates it.
    void aSaveWithoutARecordCreatesIt()
    {
        const auto user = m_backend->createUser(QStringLiteral("norecord"));
        openSettingsAs(user);
        QCOMPARE(screen()->selectedDebridService(), QStringLiteral("alldebrid"));
        // The box shows the language in force, also without a record.
        QCOMPARE(screen()->selectedLanguage(), QStringLiteral("fr"));
        QCOMPARE(item("languageSelector")->property("currentIndex").toInt(), 0);
        QCOMPARE(item("audioLanguageSelector")->property("currentText").toString(), QStringLiteral("Français"));
        QCOMPARE(screen()->debridApiKey(), QString());
        QCOMPARE(text("settingsTitle"), QStringLiteral("Paramètres"));
        shoot(QStringLiteral("fr-no-record"));

        // Typed as a person types, into the hidden key field.
        QQuickItem *input = nullptr;
        for (auto *child : item("debridKeyField")->findChildren<QQuickItem *>()) {
            if (QByteArray(child->metaObject()->className()).contains("TextField"))
                input = child;
        }
        QVERIFY(input);
        input->forceActiveFocus();
        for (const char c : QByteArray("first-key"))
            QTest::keyClick(m_window, c);
        QTRY_COMPARE(screen()->debridApiKey(), QStringLiteral("first-key"));
        QCOMPARE(input->property("displayText").toString(), QString(9, QChar(0x2022)));
        QVERIFY(settingsOf(user.id).isEmpty());
        click(item("saveSettings"));
        QTRY_COMPARE_WITH_TIMEOUT(snackText(), QStringLiteral("Paramètres sauvegardés avec succès"), 10000);
        QCOMPARE(item("snackBar")->property("color").value<QColor>(), QColor(QStringLiteral("#43A047")));
        auto records = settingsOf(user.id);
        QCOMPARE(records.size(), 1);
        QCOMPARE(records.first().getStringValue(QStringLiteral("debrid_api_key")), QStringLiteral("first-key"));
        QCOMPARE(records.first().getStringValue(QStringLiteral("debrid_service")), QStringLiteral("alldebrid"));
        QCOMPARE(records.first().getStringValue(QStringLiteral("language")), QStringLiteral("fr"));
        QCOMPARE(records.first().data().value(QStringLiteral("maintenance_mode")).toBool(), false);
        QVERIFY(screen()->baseline() && screen()->baseline()->id == records.first().id());

        screen()->setOmdbApiKey(QStringLiteral("omdb-key"));
        click(item("saveSettings"));
        QTRY_COMPARE_WITH_TIMEOUT(settingsOf(user.id).value(0).getStringValue(QStringLiteral("omdb_api_key")),
            QStringLiteral("omdb-key"), 10000);
        records = settingsOf(user.id);
        QCOMPARE(records.size(), 1);
        QCOMPARE(records.first().getStringValue(QStringLiteral("debrid_api_key")), QStringLiteral("first-key"));
    }

    // Save, empty the field, save again: the key just saved stays; blanks are a key.
    void anEmptiedKeyKeepsTheKeyJustSaved()
    {
        const auto user = m_backend->createUser(QStringLiteral("keeps"));
        giveSettings(user,
            {{QStringLiteral("debrid_service"), QStringLiteral("alldebrid")},
                {QStringLiteral("debrid_api_key"), QStringLiteral("old-key")},
                {QStringLiteral("language"), QStringLiteral("fr")}});
        LogCapture log;
        openSettingsAs(user);
        QCOMPARE(screen()->debridApiKey(), QStringLiteral("old-key"));
        QCOMPARE(screen()->selectedLanguage(), QStringLiteral("fr"));

        struct Step {
            QString typed;
            QString stored;
        };
        const Step steps[]
            = {{QStringLiteral("new-key"), QStringLiteral("new-key")}, {QString(), QStringLiteral("new-key")},
                {QStringLiteral("   "), QStringLiteral("   ")}, {QString(), QStringLiteral("   ")}};
        for (const Step &step : steps) {
            screen()->setDebridApiKey(step.typed);
            const QString before = settingsOf(user.id).first().getStringValue(QStringLiteral("updated"));
            click(item("saveSettings"));
            QTRY_VERIFY_WITH_TIMEOUT(
                settingsOf(user.id).first().getStringValue(QStringLiteral("updated")) != before, 10000);
            QTRY_COMPARE(screen()->baseline()->debridApiKey, std::optional<QString>(step.stored));
            QCOMPARE(settingsOf(user.id).first().getStringValue(QStringLiteral("debrid_api_key")), step.stored);
            // The field keeps what the user left in it.
            QCOMPARE(screen()->debridApiKey(), step.typed);
            QTest::qWait(20); // a new "updated" time for the next save
        }
        for (const QString &line : log.lines()) {
            QVERIFY2(!line.contains(QStringLiteral("new-key")) && !line.contains(QStringLiteral("old-key")),
                qPrintable(line));
        }
    }

    // The language box shows the language in force, not the record's; the screen reads the
    // record afresh each time it opens; a save puts the saved language in force, and it is still
    // in force after a restart.
    void theLanguageShownIsTheLanguageInForce()
    {
        const auto user = m_backend->createUser(QStringLiteral("inforce"));
        giveSettings(user,
            {{QStringLiteral("debrid_service"), QStringLiteral("alldebrid")},
                {QStringLiteral("debrid_api_key"), QStringLiteral("ad-key")},
                {QStringLiteral("language"), QStringLiteral("fr")}});
        openSettingsAs(user, QStringLiteral("en"));
        QCOMPARE(screen()->selectedLanguage(), QStringLiteral("en"));
        QCOMPARE(item("languageSelector")->property("currentText").toString(), QStringLiteral("English"));
        QCOMPARE(text("settingsTitle"), QStringLiteral("Settings"));
        QVERIFY(item("alldebridCard")->property("chosen").toBool());

        // The record changes elsewhere (another machine) while the screen is closed.
        click(item("settingsBack"));
        QTRY_VERIFY(!screen());
        const auto record = settingsOf(user.id).first();
        TestSupport::await(m_backend->admin().collection(QStringLiteral("settings")).update(record.id(),
            {{QStringLiteral("debrid_service"), QStringLiteral("offcloud")},
                {QStringLiteral("debrid_api_key"), QStringLiteral("oc-key")}}));
        click(item("settingsButton"));
        QTRY_VERIFY(screen());
        QTRY_COMPARE_WITH_TIMEOUT(screen()->body(), SettingsScreenState::Body::Content, 10000);
        QCOMPARE(screen()->selectedDebridService(), QStringLiteral("offcloud"));
        QCOMPARE(screen()->debridApiKey(), QStringLiteral("oc-key"));
        QVERIFY(item("offcloudCard")->property("chosen").toBool());

        // A save without touching the box keeps the language in force and stores it.
        click(item("saveSettings"));
        QTRY_COMPARE_WITH_TIMEOUT(snackText(), QStringLiteral("Settings saved successfully"), 10000);
        QCOMPARE(settingsOf(user.id).first().getStringValue(QStringLiteral("language")), QStringLiteral("en"));
        QCOMPARE(Texts::instance()->languageCode(), QStringLiteral("en"));

        // Français, saved: in force at once, and after a restart.
        screen()->chooseLanguage(QStringLiteral("fr"));
        click(item("saveSettings"));
        QTRY_COMPARE_WITH_TIMEOUT(text("settingsTitle"), QStringLiteral("Paramètres"), 10000);
        QCOMPARE(settingsOf(user.id).first().getStringValue(QStringLiteral("language")), QStringLiteral("fr"));
        shoot(QStringLiteral("fr-saved"));
        m_engine.reset();
        Texts::instance()->setLanguage(QStringLiteral("en"));
        openSettingsAs(user, std::nullopt);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(Texts::instance()->languageCode(), QStringLiteral("fr"));
        QCOMPARE(screen()->selectedLanguage(), QStringLiteral("fr"));
        QCOMPARE(text("settingsTitle"), QStringLiteral("Paramètres"));
        shoot(QStringLiteral("fr-after-restart"));
    }

    // Choosing English and saving switches the open screen in place; the audio language is stored
    // at once with its own message.
    void languagesSwitchInPlace()
    {
        const auto user = m_backend->createUser(QStringLiteral("lang"));
        giveSettings(user,
            {{QStringLiteral("debrid_service"), QStringLiteral("offcloud")},
                {QStringLiteral("debrid_api_key"), QStringLiteral("oc-key")}});
        openSettingsAs(user);
        QPointer<QQuickItem> title = item("settingsTitle");
        // A record naming Offcloud: shown chosen, the key field titled for it; AllDebrid can be
        // chosen, Offcloud not again.
        QCOMPARE(screen()->keyFieldTitle(), QStringLiteral("Clé API OffCloud"));
        QVERIFY(item("offcloudCard")->property("chosen").toBool());
        screen()->chooseDebridService(QStringLiteral("alldebrid"));
        QTRY_COMPARE(screen()->selectedDebridService(), QStringLiteral("alldebrid"));
        QCOMPARE(screen()->keyFieldTitle(), QStringLiteral("Clé API AllDebrid"));
        screen()->chooseDebridService(QStringLiteral("offcloud"));
        QCOMPARE(screen()->selectedDebridService(), QStringLiteral("alldebrid"));
        QVERIFY(screen()->keyPageUrl().toString().endsWith(QStringLiteral("/apikeys/")));

        screen()->chooseAudioLanguage(QStringLiteral("es"));
        QTRY_COMPARE(snackText(), QStringLiteral("Langue audio préférée changée vers : Español"));
        QCOMPARE(UserPreferencesService::instance().getPreferredAudioLanguage(), QStringLiteral("es"));
        QCOMPARE(item("audioLanguageSelector")->property("currentText").toString(), QStringLiteral("Español"));

        screen()->chooseLanguage(QStringLiteral("en"));
        QCOMPARE(text("settingsTitle"), QStringLiteral("Paramètres")); // not before the save
        click(item("saveSettings"));
        QTRY_COMPARE_WITH_TIMEOUT(text("settingsTitle"), QStringLiteral("Settings"), 10000);
        QCOMPARE(item("settingsTitle"), title.data());
        QTRY_COMPARE(snackText(), QStringLiteral("Settings saved successfully"));
        QCOMPARE(settingsOf(user.id).first().getStringValue(QStringLiteral("language")), QStringLiteral("en"));
        QCOMPARE(
            settingsOf(user.id).first().getStringValue(QStringLiteral("debrid_service")), QStringLiteral("alldebrid"));
        QTRY_COMPARE(screen()->updateValue(), QStringLiteral("You have the latest version"));
        QCOMPARE(item("saveSettings")->property("text").toString(), QStringLiteral("Save Settings"));
        shoot(QStringLiteral("en-saved"));
        screen()->chooseAudioLanguage(QStringLiteral("fr"));
        setLanguage(QStringLiteral("fr"));
    }

    // A newer version is offered with its download; its link is opened only when it is a web
    // address.
    void theDownloadOpensOnlyWebLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("critical");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << "https://dl.zerlith.test/Zerlith-99.zip" << false << true;
        QTest::newRow("http, critical") << "http://dl.zerlith.test/Zerlith-99.zip" << true << true;
        QTest::newRow("file") << "file:///etc/passwd" << false << false;
        QTest::newRow("custom scheme") << "zerlith-test:run?x=1" << false << false;
        QTest::newRow("no scheme") << "dl.zerlith.test/Zerlith-99.zip" << false << false;
        QTest::newRow("https without a host") << "https:///etc/passwd" << false << false;
    }

    void theDownloadOpensOnlyWebLinks()
    {
        QFETCH(QString, link);
        QFETCH(bool, critical);
        QFETCH(bool, opens);
        const auto user = m_backend->createUser(QStringLiteral("update"));
        openSettingsAs(user);
        QTRY_COMPARE_WITH_TIMEOUT(screen()->updateRow(), SettingsScreenState::UpdateRow::Latest, 10000);
        QVERIFY(!item("downloadUpdate")->isVisible());

        const QJsonObject version{{QStringLiteral("version_number"), QStringLiteral("99.0.0")},
            {QStringLiteral("platform"), QStringLiteral("windows")},
            {QStringLiteral("build_type"), QStringLiteral("desktop")},
            {QStringLiteral("release_notes"), QStringLiteral("")}, {QStringLiteral("download_url"), link},
            {QStringLiteral("is_critical"), critical}, {QStringLiteral("is_available"), true},
            {QStringLiteral("build_number"), QStringLiteral("1")}};
        TestSupport::await(m_backend->admin().collection(QStringLiteral("versions")).create(version));
        click(item("checkManually"));
        const auto expectedRow
            = critical ? SettingsScreenState::UpdateRow::Critical : SettingsScreenState::UpdateRow::Available;
        QTRY_COMPARE_WITH_TIMEOUT(screen()->updateRow(), expectedRow, 10000);
        QCOMPARE(screen()->updateLabel(), QStringLiteral("Mise à jour disponible"));
        QCOMPARE(screen()->updateValue(), QStringLiteral("Version 99.0.0"));
        QCOMPARE(item("downloadUpdate")->property("text").toString(),
            critical ? QStringLiteral("Télécharger (Critique)") : QStringLiteral("Télécharger la mise à jour"));
        if (QTest::currentDataTag() == QByteArray("https"))
            shoot(QStringLiteral("fr-update-available"));

        LogCapture log;
        click(item("downloadUpdate"));
        if (opens) {
            QTRY_COMPARE(m_links.opened, QList<QUrl>{QUrl(link)});
        } else {
            QTRY_COMPARE(log.linesContaining(QStringLiteral("refused to open")).size(), 1);
            QCOMPARE(m_links.opened, QList<QUrl>());
            QVERIFY(!log.contains(link));
        }
    }
};

int main(int argc, char *argv[])
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    TestSupport::Guarded<SettingsScreenWindowTest> test;
    return QTest::qExec(&test, argc, argv);
}

#include "settings_screen_window_test.moc"
