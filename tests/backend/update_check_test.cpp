#include "log_capture.h"
#include "pocketbase_fixture.h"
#include "test_support.h"

#include "providers/update_check_provider.h"
#include "services/pocketbase/pocketbase_service.h"
#include "services/version_service.h"

#include <QTemporaryDir>
#include <QtTest>

using TestSupport::await;

Q_DECLARE_METATYPE(UpdatePriority)

class UpdateCheckTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<PocketBaseFixture> m_backend;
    QTemporaryDir m_preferences;
    AppConfig m_programConfig;

    // Publishes a version as the administrator does. `spec` reads "<version> [build=<n>]
    // [critical] [platform=<p>] [type=<t>] [hidden]"; the default build number is 1.
    RecordModel publish(const QString &spec)
    {
        const QStringList words = spec.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QJsonObject fields{{QStringLiteral("version_number"), words.first()},
            {QStringLiteral("platform"), QStringLiteral("windows")},
            {QStringLiteral("build_type"), QStringLiteral("desktop")},
            {QStringLiteral("release_notes"), QStringLiteral("Notes of ") + words.first()},
            {QStringLiteral("download_url"), QStringLiteral("https://dl.zerlith.test/") + words.first()},
            {QStringLiteral("is_critical"), false}, {QStringLiteral("is_available"), true},
            {QStringLiteral("build_number"), QStringLiteral("1")}};
        for (const auto &word : words.mid(1)) {
            if (word == QLatin1String("critical"))
                fields.insert(QStringLiteral("is_critical"), true);
            else if (word == QLatin1String("hidden"))
                fields.insert(QStringLiteral("is_available"), false);
            else if (word.startsWith(QLatin1String("build=")))
                fields.insert(QStringLiteral("build_number"), word.mid(6));
            else if (word.startsWith(QLatin1String("platform=")))
                fields.insert(QStringLiteral("platform"), word.mid(9));
            else if (word.startsWith(QLatin1String("type=")))
                fields.insert(QStringLiteral("build_type"), word.mid(5));
        }
        const auto record = await(m_backend->admin().collection(QStringLiteral("versions")).create(fields));
        // The listing is newest first by creation time, which the server keeps to the millisecond.
        QTest::qWait(5);
        return record;
    }

    // Publishes `listing` so that the server lists it in this order (newest first).
    QHash<QString, QString> publishListing(const QStringList &listing)
    {
        QHash<QString, QString> ids;
        for (auto it = listing.crbegin(); it != listing.crend(); ++it) {
            const auto record = publish(*it);
            ids.insert(record.getStringValue(QStringLiteral("version_number")), record.id());
        }
        return ids;
    }

    AppConfig installed(const QString &version, int build) const
    {
        AppConfig config = m_programConfig;
        config.appVersion = version;
        config.buildNumber = build;
        return config;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_backend = std::make_unique<PocketBaseFixture>();
        QVERIFY2(m_backend->startForTheProgram(m_preferences.filePath(QStringLiteral("prefs.ini"))),
            qPrintable(m_backend->error()));
        m_programConfig = AppConfig::current();
    }

    void init()
    {
        AppConfig::setCurrent(m_programConfig);
        const auto all = await(m_backend->admin().collection(QStringLiteral("versions")).getFullList());
        for (const auto &record : all)
            await(m_backend->admin().collection(QStringLiteral("versions")).remove(record.id()));
    }

    void cleanup() { AppConfig::setCurrent(m_programConfig); }

    void checkForUpdates_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("build");
        QTest::addColumn<QStringList>("listing"); // newest first
        QTest::addColumn<QString>("offered"); // "" for no update, "builtin" for the built-in entry
        QTest::addColumn<UpdatePriority>("priority");

        const auto none = UpdatePriority::None;
        const auto recommended = UpdatePriority::Recommended;
        const auto critical = UpdatePriority::Critical;

        QTest::newRow("newest first: the newer one wins, recommended")
            << "1.0.0" << 1 << QStringList{"1.2.0", "1.1.0 critical"} << "1.2.0" << recommended;
        QTest::newRow("critical first: the newer one replaces it, priority stays critical")
            << "1.0.0" << 1 << QStringList{"1.1.0 critical", "1.2.0"} << "1.2.0" << critical;
        QTest::newRow("critical newest") << "1.0.0" << 1 << QStringList{"1.2.0 critical", "1.1.0"} << "1.2.0"
                                         << critical;
        QTest::newRow("same version, higher build")
            << "1.0.0" << 5 << QStringList{"1.0.0 build=7"} << "1.0.0" << recommended;
        QTest::newRow("same version, same build") << "1.0.0" << 7 << QStringList{"1.0.0 build=7"} << "" << none;
        QTest::newRow("same version, lower build") << "1.0.0" << 9 << QStringList{"1.0.0 build=7"} << "" << none;
        QTest::newRow("an older critical one is no update")
            << "1.0.0" << 1 << QStringList{"0.9.0 critical"} << "" << none;
        QTest::newRow("only other platforms, types and withdrawn builds count not")
            << "1.0.0" << 1
            << QStringList{"2.0.0 platform=macos", "1.9.0 type=mobile", "1.8.0 hidden", "1.1.0 platform=all"} << "1.1.0"
            << recommended;
        QTest::newRow("nothing newer, installed before the built-in")
            << "0.2.9" << 1 << QStringList{"0.2.5"} << "builtin" << recommended;
        QTest::newRow("nothing published, installed before the built-in")
            << "0.2.9" << 1 << QStringList{} << "builtin" << recommended;
        QTest::newRow("nothing published, installed the built-in") << "0.3.0" << 1 << QStringList{} << "" << none;
        QTest::newRow("nothing published, installed later") << "1.4.2" << 1 << QStringList{} << "" << none;
        QTest::newRow("an empty build number spoils the listing")
            << "0.2.9" << 1 << QStringList{"9.0.0 build=", "1.0.0"} << "builtin" << recommended;
        QTest::newRow("an empty build number, installed later than the built-in")
            << "1.0.0" << 1 << QStringList{"1.1.0", "9.0.0 build="} << "" << none;
        QTest::newRow("a version text that cannot be compared")
            << "0.2.9" << 1 << QStringList{"1.x.0"} << "builtin" << recommended;
        QTest::newRow("a published version of two parts") << "1.0.0" << 1 << QStringList{"1.1"} << "" << none;
        QTest::newRow("an installed version of two parts")
            << "0.2" << 1 << QStringList{"1.0.0"} << "builtin" << recommended;
    }

    void checkForUpdates()
    {
        QFETCH(QString, version);
        QFETCH(int, build);
        QFETCH(QStringList, listing);
        QFETCH(QString, offered);
        QFETCH(UpdatePriority, priority);

        const auto ids = publishListing(listing);
        LogCapture log;
        const VersionService service(PocketBaseService::instance().pb(), installed(version, build));
        const UpdateInfo info = await(service.checkForUpdates());

        QCOMPARE(info.priority, priority);
        if (offered.isEmpty()) {
            QVERIFY(!info.version);
            return;
        }
        QVERIFY(info.version);
        if (offered == QLatin1String("builtin")) {
            QCOMPARE(*info.version, VersionService::builtInVersion(m_programConfig));
            return;
        }
        const AppVersion &offer = *info.version;
        QCOMPARE(offer.versionNumber, offered);
        QCOMPARE(offer.id, ids.value(offered));
        QCOMPARE(offer.downloadUrl, QStringLiteral("https://dl.zerlith.test/") + offered);
        QCOMPARE(offer.releaseNotes, QStringLiteral("Notes of ") + offered);
        QVERIFY(offer.isAvailable);
        for (const auto &line : log.lines())
            QVERIFY2(!line.startsWith(QLatin1String("warning zerlith.version"))
                    && !line.startsWith(QLatin1String("critical zerlith.version")),
                qPrintable(line));
    }

    void theBuiltInEntry()
    {
        const AppVersion builtIn = VersionService::builtInVersion(AppConfig::defaults());
        QCOMPARE(builtIn.id, QStringLiteral("static-windows"));
        QCOMPARE(builtIn.versionNumber, QStringLiteral("0.3.0"));
        QCOMPARE(builtIn.platform, QStringLiteral("windows"));
        QCOMPARE(builtIn.buildType, QStringLiteral("desktop"));
        QCOMPARE(builtIn.releaseNotes, QString());
        QCOMPARE(builtIn.downloadUrl, AppConfig::defaults().downloadWindows.toString());
        QVERIFY(builtIn.downloadUrl.endsWith(QLatin1String(".zip")));
        QVERIFY(!builtIn.isCritical);
        QVERIFY(builtIn.isAvailable);
        QCOMPARE(builtIn.buildNumber, 0);
    }

    void anUnreachableBackend_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("builtIn");
        QTest::newRow("installed before the built-in") << "0.2.9" << true;
        QTest::newRow("installed the built-in") << "0.3.0" << false;
        QTest::newRow("installed version unknown") << "" << false;
    }

    void anUnreachableBackend()
    {
        QFETCH(QString, version);
        QFETCH(bool, builtIn);
        PocketBaseClient away(QUrl(QStringLiteral("http://127.0.0.1:1")));
        LogCapture log;
        const UpdateInfo info = await(VersionService(away, installed(version, 1)).checkForUpdates());
        QCOMPARE(info.hasUpdate(), builtIn);
        QCOMPARE(info.priority, builtIn ? UpdatePriority::Recommended : UpdatePriority::None);
        QVERIFY(!log.linesContaining(QStringLiteral("debug zerlith.version")).isEmpty());
    }

    void theRefreshableCheckRunsAgainOnlyWhenTheCounterChanges()
    {
        AppConfig::setCurrent(installed(QStringLiteral("1.0.0"), 1));
        ProviderContainer scope;
        auto refreshable = scope.watch(refreshableUpdateCheckProvider);
        auto plain = scope.watch(updateCheckProvider);
        QTRY_VERIFY(refreshable->state().hasValue());
        QTRY_VERIFY(plain->state().hasValue());
        QVERIFY(!refreshable->state().value().hasUpdate());

        publish(QStringLiteral("1.5.0"));
        QPointer<FutureHolder<UpdateInfo>> first = refreshable.get();
        QTest::qWait(50);
        QCOMPARE(refreshable.get(), first.data());
        QVERIFY(!refreshable->state().value().hasUpdate());

        // Setting the value it holds is no change.
        scope.read(forceUpdateCheckProvider)->setValue(0);
        QCOMPARE(refreshable.get(), first.data());

        scope.read(forceUpdateCheckProvider)->setValue(1);
        QVERIFY(refreshable.get() != first);
        QVERIFY(refreshable->state().isLoading());
        QTRY_VERIFY(refreshable->state().hasValue());
        QCOMPARE(refreshable->state().value().version->versionNumber, QStringLiteral("1.5.0"));
        QCOMPARE(refreshable->state().value().priority, UpdatePriority::Recommended);

        // The plain check does not follow the counter, until it is invalidated.
        QVERIFY(!plain->state().value().hasUpdate());
        scope.invalidate(updateCheckProvider);
        QTRY_VERIFY(plain->state().hasValue());
        QVERIFY(plain->state().value().hasUpdate());
    }

    void theChecksGoWhenNothingWatchesThem()
    {
        AppConfig::setCurrent(installed(QStringLiteral("1.0.0"), 1));
        ProviderContainer scope;
        {
            auto refreshable = scope.watch(refreshableUpdateCheckProvider);
            auto plain = scope.watch(updateCheckProvider);
            QTRY_VERIFY(refreshable->state().hasValue() && plain->state().hasValue());
            QVERIFY(!plain->state().value().hasUpdate());
        }
        QTRY_VERIFY(!scope.exists(updateCheckProvider));
        QTRY_VERIFY(!scope.exists(refreshableUpdateCheckProvider));

        // A new watcher runs a new check.
        publish(QStringLiteral("1.1.0 critical"));
        auto again = scope.watch(updateCheckProvider);
        QTRY_VERIFY(again->state().hasValue());
        QCOMPARE(again->state().value().priority, UpdatePriority::Critical);
        QCOMPARE(again->state().value().version->versionNumber, QStringLiteral("1.1.0"));
    }

    void cleanupTestCase() { m_backend.reset(); }
};

ZERLITH_TEST_GUILESS_MAIN(UpdateCheckTest)
#include "update_check_test.moc"
