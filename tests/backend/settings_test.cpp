#include "log_capture.h"
#include "pocketbase_fixture.h"
#include "test_support.h"

#include "providers/auth_provider.h"
#include "providers/settings_provider.h"
#include "services/pocketbase/pb_filter.h"
#include "services/pocketbase/pocketbase_service.h"
#include "services/settings_service.h"
#include "services/user_preferences_service.h"

#include <QTemporaryDir>
#include <QtTest>

using TestSupport::await;
using OptionalText = std::optional<QString>;

Q_DECLARE_METATYPE(OptionalText)

namespace {

OptionalText noText()
{
    return std::nullopt;
}

} // namespace

class SettingsTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<PocketBaseFixture> m_backend;
    QTemporaryDir m_preferences;
    std::unique_ptr<ProviderContainer> m_scope;

    SettingsService &service() { return SettingsService::instance(); }

    // Signs the program's own backend client in, as the login form does.
    void signInTheProgram(const PocketBaseFixture::TestUser &user)
    {
        await(m_scope->read(authProvider)->login(user.email, user.password));
        QVERIFY(m_scope->read(authProvider)->state().hasValue());
        QCOMPARE(m_scope->currentUserId(), user.id);
    }

    RecordModel createSettings(const PocketBaseFixture::TestUser &user, QJsonObject fields)
    {
        fields.insert(QStringLiteral("owner"), user.id);
        fields.insert(QStringLiteral("maintenance_mode"), false);
        return await(m_backend->admin().collection(QStringLiteral("settings")).create(fields));
    }

    QList<RecordModel> settingsOf(const PocketBaseFixture::TestUser &user)
    {
        ListOptions options;
        options.filter = pbFilter(QStringLiteral("owner = {:o}"), {{QStringLiteral("o"), user.id}});
        return await(m_backend->admin().collection(QStringLiteral("settings")).getFullList(500, options));
    }

    SettingsNotifier *loadedSettings()
    {
        auto *settings = m_scope->read(settingsProvider);
        if (!QTest::qWaitFor([settings] { return !settings->state().isLoading(); }, 5000))
            qWarning("the settings did not load");
        return settings;
    }

    static void verifyNoLineHolds(const LogCapture &log, const QString &secret)
    {
        for (const auto &line : log.lines())
            QVERIFY2(!line.contains(secret), qPrintable(line));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_backend = std::make_unique<PocketBaseFixture>();
        QVERIFY2(m_backend->startForTheProgram(m_preferences.filePath(QStringLiteral("prefs.ini"))),
            qPrintable(m_backend->error()));
    }

    void init()
    {
        PocketBaseService::instance().pb().authStore().clear();
        m_scope = std::make_unique<ProviderContainer>();
    }

    void cleanup() { m_scope.reset(); }

    void gettersFollowTheRecord_data()
    {
        QTest::addColumn<bool>("haveRecord");
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("key");
        QTest::addColumn<OptionalText>("allDebridKey");
        QTest::addColumn<OptionalText>("offcloudKey");
        QTest::addColumn<OptionalText>("preferred");

        const QString key = QStringLiteral("key-7f3a9c");
        QTest::newRow("alldebrid with a key")
            << true << "alldebrid" << key << OptionalText(key) << noText() << OptionalText("alldebrid");
        QTest::newRow("offcloud with a key")
            << true << "offcloud" << key << OptionalText(key) << OptionalText(key) << OptionalText("offcloud");
        QTest::newRow("alldebrid, empty key") << true << "alldebrid"
                                              << "" << noText() << noText() << OptionalText("alldebrid");
        QTest::newRow("offcloud, empty key") << true << "offcloud"
                                             << "" << noText() << noText() << OptionalText("offcloud");
        QTest::newRow("no service, a key") << true << "" << key << OptionalText(key) << noText() << noText();
        QTest::newRow("service named in another case")
            << true << "Offcloud" << key << OptionalText(key) << noText() << OptionalText("Offcloud");
        QTest::newRow("no record") << false << ""
                                   << "" << noText() << noText() << noText();
    }

    void gettersFollowTheRecord()
    {
        QFETCH(bool, haveRecord);
        QFETCH(QString, service);
        QFETCH(QString, key);
        QFETCH(OptionalText, allDebridKey);
        QFETCH(OptionalText, offcloudKey);
        QFETCH(OptionalText, preferred);

        const auto user = m_backend->createUser();
        if (haveRecord)
            createSettings(
                user, {{QStringLiteral("debrid_service"), service}, {QStringLiteral("debrid_api_key"), key}});
        signInTheProgram(user);

        LogCapture log;
        QCOMPARE(await(this->service().getAllDebridApiKey()), allDebridKey);
        QCOMPARE(await(this->service().getOffcloudApiKey()), offcloudKey);
        QCOMPARE(await(this->service().getPreferredDebridService()), preferred);
        if (!key.isEmpty())
            verifyNoLineHolds(log, key);
    }

    void nothingWithoutASignedInUser()
    {
        QCOMPARE(await(service().getAllDebridApiKey()), noText());
        QCOMPARE(await(service().getOffcloudApiKey()), noText());
        QCOMPARE(await(service().getPreferredDebridService()), noText());
    }

    void aChangeIsSeenByTheNextCall()
    {
        const auto user = m_backend->createUser();
        const auto record = createSettings(user,
            {{QStringLiteral("debrid_service"), QStringLiteral("alldebrid")},
                {QStringLiteral("debrid_api_key"), QStringLiteral("first-key")}});
        signInTheProgram(user);
        QCOMPARE(await(service().getAllDebridApiKey()), OptionalText("first-key"));
        QCOMPARE(await(service().getOffcloudApiKey()), noText());

        // The user changes the choice elsewhere (the settings screen of another machine).
        auto own = m_backend->signIn(user);
        await(own->collection(QStringLiteral("settings"))
                  .update(record.id(),
                      QJsonObject{{QStringLiteral("debrid_service"), QStringLiteral("offcloud")},
                          {QStringLiteral("debrid_api_key"), QStringLiteral("second-key")}}));
        QCOMPARE(await(service().getPreferredDebridService()), OptionalText("offcloud"));
        QCOMPARE(await(service().getOffcloudApiKey()), OptionalText("second-key"));
        QCOMPARE(await(service().getAllDebridApiKey()), OptionalText("second-key"));
    }

    void anotherUsersRecordIsNeverRead()
    {
        const auto ann = m_backend->createUser(QStringLiteral("ann"));
        const auto bob = m_backend->createUser(QStringLiteral("bob"));
        createSettings(ann,
            {{QStringLiteral("debrid_service"), QStringLiteral("offcloud")},
                {QStringLiteral("debrid_api_key"), QStringLiteral("ann-key")}});

        signInTheProgram(ann);
        QPointer<SettingsNotifier> annSettings = loadedSettings();
        QVERIFY(annSettings->state().hasValue());
        QCOMPARE(annSettings->state().value()->debridApiKey, OptionalText("ann-key"));

        signInTheProgram(bob);
        QCOMPARE(await(service().getAllDebridApiKey()), noText());
        QCOMPARE(await(service().getOffcloudApiKey()), noText());
        QCOMPARE(await(service().getPreferredDebridService()), noText());
        auto *bobSettings = loadedSettings();
        QVERIFY(bobSettings != annSettings);
        QVERIFY(bobSettings->state().hasValue());
        QVERIFY(!bobSettings->state().value().has_value());
        QTRY_VERIFY(annSettings.isNull());
    }

    void theHolderReadsTheRecord()
    {
        const auto user = m_backend->createUser();
        const auto record = createSettings(user,
            {{QStringLiteral("debrid_service"), QStringLiteral("alldebrid")},
                {QStringLiteral("debrid_api_key"), QStringLiteral("holder-key")},
                {QStringLiteral("language"), QStringLiteral("en")}});
        signInTheProgram(user);
        auto *settings = m_scope->read(settingsProvider);
        QVERIFY(settings->state().isLoading());
        QTRY_VERIFY(settings->state().hasValue());
        QCOMPARE(settings->state().value(), std::optional<Settings>(Settings::fromJson(record.data())));
        QCOMPARE(settings->state().value()->owner, OptionalText(user.id));
        QCOMPARE(settings->state().value()->language, QStringLiteral("en"));
    }

    void savingWritesTheRecordAndPublishesItAsGiven()
    {
        const auto user = m_backend->createUser();
        createSettings(user,
            {{QStringLiteral("debrid_service"), QStringLiteral("alldebrid")},
                {QStringLiteral("debrid_api_key"), QStringLiteral("old-key")},
                {QStringLiteral("omdb_api_key"), QStringLiteral("omdb-key")}});
        signInTheProgram(user);
        auto *settings = loadedSettings();
        const Settings before = *settings->state().value();

        LogCapture log;
        const Settings changed = before.copyWith({.debridApiKey = QStringLiteral("new-key-5d1e"),
            .debridService = QStringLiteral("offcloud"),
            .language = QStringLiteral("en")});
        QSignalSpy published(settings, &ProviderHolder::changed);
        await(settings->updateSettings(changed));
        QCOMPARE(published.count(), 1);
        QCOMPARE(settings->state().value(), std::optional<Settings>(changed));

        const auto stored = settingsOf(user);
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().getStringValue(QStringLiteral("debrid_api_key")), QStringLiteral("new-key-5d1e"));
        QCOMPARE(stored.first().getStringValue(QStringLiteral("debrid_service")), QStringLiteral("offcloud"));
        QCOMPARE(stored.first().getStringValue(QStringLiteral("language")), QStringLiteral("en"));
        QCOMPARE(stored.first().getStringValue(QStringLiteral("omdb_api_key")), QStringLiteral("omdb-key"));
        // Not read back: the published record keeps the time it was read with.
        QVERIFY(Settings::fromJson(stored.first().data()).updated > settings->state().value()->updated);
        verifyNoLineHolds(log, QStringLiteral("new-key-5d1e"));
    }

    void aUserWithoutARecordGetsOneCreated()
    {
        const auto user = m_backend->createUser();
        signInTheProgram(user);
        auto *settings = loadedSettings();
        QVERIFY(settings->state().hasValue());
        QVERIFY(!settings->state().value().has_value());

        LogCapture log;
        Settings wanted;
        wanted.id = QStringLiteral("not-a-record-id");
        wanted.owner = QStringLiteral("someone-else");
        wanted.debridService = QStringLiteral("offcloud");
        wanted.debridApiKey = QStringLiteral("created-key-91b2");
        wanted.language = QStringLiteral("en");
        await(settings->updateSettings(wanted));

        const auto stored = settingsOf(user);
        QCOMPARE(stored.size(), 1);
        const auto &record = stored.first();
        QCOMPARE(record.getStringValue(QStringLiteral("owner")), user.id);
        QCOMPARE(record.getBoolValue(QStringLiteral("maintenance_mode")), false);
        QCOMPARE(record.getStringValue(QStringLiteral("debrid_service")), QStringLiteral("offcloud"));
        QCOMPARE(record.getStringValue(QStringLiteral("debrid_api_key")), QStringLiteral("created-key-91b2"));
        QCOMPARE(record.getStringValue(QStringLiteral("language")), QStringLiteral("en"));
        QVERIFY(record.id() != wanted.id);
        QVERIFY(settings->state().hasValue());
        QCOMPARE(settings->state().value(), std::optional<Settings>(Settings::fromJson(record.data())));
        QCOMPARE(await(service().getOffcloudApiKey()), OptionalText("created-key-91b2"));

        // The next save updates that record.
        await(settings->updateSettings(settings->state().value()->copyWith({.language = QStringLiteral("fr")})));
        QCOMPARE(settingsOf(user).size(), 1);
        QCOMPARE(settingsOf(user).first().getStringValue(QStringLiteral("language")), QStringLiteral("fr"));
        verifyNoLineHolds(log, QStringLiteral("created-key-91b2"));
    }

    void aFailedSaveEndsInTheErrorState_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("unknown record") << "unknown record";
        QTest::newRow("another user's record") << "another user's record";
        QTest::newRow("record made meanwhile") << "record made meanwhile";
    }

    void aFailedSaveEndsInTheErrorState()
    {
        QFETCH(QString, fault);
        const auto user = m_backend->createUser();
        const auto other = m_backend->createUser(QStringLiteral("other"));
        const auto othersRecord
            = createSettings(other, {{QStringLiteral("debrid_api_key"), QStringLiteral("other-key")}});
        if (fault != QLatin1String("record made meanwhile"))
            createSettings(user, {{QStringLiteral("debrid_api_key"), QStringLiteral("own-key")}});
        signInTheProgram(user);
        auto *settings = loadedSettings();
        QVERIFY(settings->state().hasValue());

        Settings attempt;
        if (fault == QLatin1String("unknown record")) {
            attempt = settings->state().value()->copyWith({.language = QStringLiteral("en")});
            attempt.id = QStringLiteral("abcdefghijklmno");
        } else if (fault == QLatin1String("another user's record")) {
            attempt = Settings::fromJson(othersRecord.data()).copyWith({.debridApiKey = QStringLiteral("stolen")});
            attempt.owner = user.id;
        } else {
            // The holder read none; a record appears before the save (a sign-up finishing late).
            QVERIFY(!settings->state().value().has_value());
            createSettings(user, {{QStringLiteral("debrid_api_key"), QStringLiteral("own-key")}});
            attempt.debridApiKey = QStringLiteral("mine");
        }

        LogCapture log;
        QSignalSpy published(settings, &ProviderHolder::changed);
        await(settings->updateSettings(attempt)); // never raises
        QCOMPARE(published.count(), 1);
        QVERIFY(settings->state().hasError());
        QVERIFY(!settings->state().errorText().isEmpty());
        QCOMPARE(
            settingsOf(other).first().getStringValue(QStringLiteral("debrid_api_key")), QStringLiteral("other-key"));
        QCOMPARE(settingsOf(user).size(), 1);
        QCOMPARE(settingsOf(user).first().getStringValue(QStringLiteral("debrid_api_key")), QStringLiteral("own-key"));
        verifyNoLineHolds(log, QStringLiteral("own-key"));
        verifyNoLineHolds(log, QStringLiteral("other-key"));

        // Retry reads the record again.
        await(settings->loadSettings());
        QVERIFY(settings->state().hasValue());
        QCOMPARE(settings->state().value()->debridApiKey, OptionalText("own-key"));
    }

    // Last: it stops the server.
    void anUnreachableServerGivesNothing()
    {
        const auto user = m_backend->createUser();
        createSettings(user, {{QStringLiteral("debrid_api_key"), QStringLiteral("key-away")}});
        signInTheProgram(user);
        m_backend->stop();
        LogCapture log;
        QCOMPARE(await(service().getAllDebridApiKey()), noText());
        QCOMPARE(await(service().getPreferredDebridService()), noText());
        auto *settings = m_scope->read(settingsProvider);
        QTRY_VERIFY(!settings->state().isLoading());
        QVERIFY(settings->state().hasError());
        QVERIFY(!log.linesContaining(QStringLiteral("settings")).isEmpty());
        verifyNoLineHolds(log, QStringLiteral("key-away"));
    }

    void cleanupTestCase() { m_backend.reset(); }
};

ZERLITH_TEST_GUILESS_MAIN(SettingsTest)
#include "settings_test.moc"
