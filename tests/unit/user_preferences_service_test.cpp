#include "log_capture.h"
#include "services/user_preferences_service.h"
#include "test_support.h"
#include "utils/logging.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

void writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class UserPreferencesServiceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        Logging::setSilent(false);
        // The default store lives under here, never in the real user's settings.
        QVERIFY(m_userScope.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_userScope.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_userScope.path());
    }

    void init()
    {
        UserPreferencesService::instance().close();
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void cleanupTestCase() { UserPreferencesService::instance().close(); }

    void unavailableStore_data()
    {
        QTest::addColumn<QString>("path"); // empty: never opened
        QTest::addColumn<bool>("logged");

        QTest::newRow("not opened") << QString() << false;
        QTest::newRow("folder is a file") << QStringLiteral("blocker/preferences.ini") << true;
    }

    void unavailableStore()
    {
        QFETCH(QString, path);
        QFETCH(bool, logged);

        writeFile(m_dir->filePath(QStringLiteral("blocker")), "not a folder");
        auto &service = UserPreferencesService::instance();
        LogCapture capture;
        if (!path.isEmpty())
            service.initializeWithFile(m_dir->filePath(path));

        QCOMPARE(service.settings(), nullptr);
        QCOMPARE(service.getPreferredAudioLanguage(), QStringLiteral("fr"));
        QCOMPARE(TestSupport::await(service.setPreferredAudioLanguage(QStringLiteral("en"))), false);
        QCOMPARE(service.getPreferredAudioLanguage(), QStringLiteral("fr"));
        QCOMPARE(!capture.linesContaining(QStringLiteral("warning zerlith.user_preferences:")).isEmpty(), logged);
    }

    void storedLanguage_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("expected");

        QTest::newRow("no file") << QByteArray() << "fr";
        QTest::newRow("other keys only") << QByteArray("[General]\nsaved_email=a@example.com\n") << "fr";
        QTest::newRow("stored") << QByteArray("[General]\npreferred_audio_language=de\n") << "de";
    }

    void storedLanguage()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, expected);

        const QString path = m_dir->filePath(QStringLiteral("preferences.ini"));
        if (!contents.isEmpty())
            writeFile(path, contents);
        auto &service = UserPreferencesService::instance();
        service.initializeWithFile(path);
        QVERIFY(service.settings());
        QCOMPARE(service.getPreferredAudioLanguage(), expected);
    }

    void savedLanguageIsKept_data()
    {
        QTest::addColumn<QString>("code");

        QTest::newRow("en") << "en";
        QTest::newRow("ja") << "ja";
    }

    void savedLanguageIsKept()
    {
        QFETCH(QString, code);

        const QString path = m_dir->filePath(QStringLiteral("preferences.ini"));
        auto &service = UserPreferencesService::instance();
        service.initializeWithFile(path);
        LogCapture capture;

        QCOMPARE(TestSupport::await(service.setPreferredAudioLanguage(code)), true);
        QCOMPARE(service.getPreferredAudioLanguage(), code);
        QVERIFY(
            capture.contains(QStringLiteral("info zerlith.user_preferences: Preferred audio language set to ") + code));
        QVERIFY(readFile(path).contains("preferred_audio_language=" + code.toUtf8()));

        service.close();
        QCOMPARE(service.getPreferredAudioLanguage(), QStringLiteral("fr"));
        service.initializeWithFile(path);
        QCOMPARE(service.getPreferredAudioLanguage(), code);
    }

    void initializeOpensTheUserStoreOnce()
    {
        auto &service = UserPreferencesService::instance();
        TestSupport::await(service.initialize());
        QSettings *store = service.settings();
        QVERIFY(store);
        QVERIFY(store->fileName().startsWith(m_userScope.path()));

        QVERIFY(TestSupport::await(service.setPreferredAudioLanguage(QStringLiteral("es"))));
        TestSupport::await(service.initialize());
        QCOMPARE(service.settings(), store);
        QCOMPARE(QSettings(QStringLiteral("Zerlith"), QStringLiteral("Zerlith"))
                     .value(QStringLiteral("preferred_audio_language")),
            QVariant(QStringLiteral("es")));
    }

    void sharedKeys()
    {
        auto &service = UserPreferencesService::instance();
        const QString path = m_dir->filePath(QStringLiteral("preferences.ini"));
        service.initializeWithFile(path);

        QVERIFY(service.setString(QStringLiteral("saved_email"), QStringLiteral("a@example.com")));
        QCOMPARE(service.getString(QStringLiteral("saved_email")), QStringLiteral("a@example.com"));
        QVERIFY(service.remove(QStringLiteral("saved_email")));
        QCOMPARE(service.getString(QStringLiteral("saved_email"), QStringLiteral("none")), QStringLiteral("none"));
        QVERIFY(!readFile(path).contains("saved_email"));
    }

    void supportedLanguages()
    {
        const QList<QPair<QString, QString>> expected{
            {"fr", "Français"},
            {"en", "English"},
            {"es", "Español"},
            {"de", "Deutsch"},
            {"it", "Italiano"},
            {"pt", "Português"},
            {"ru", "Русский"},
            {"zh", "中文"},
            {"ja", "日本語"},
            {"ko", "한국어"},
            {"ar", "العربية"},
        };
        QCOMPARE(UserPreferencesService::getSupportedLanguages(), expected);
    }

private:
    QTemporaryDir m_userScope;
    std::unique_ptr<QTemporaryDir> m_dir;
};

ZERLITH_TEST_GUILESS_MAIN(UserPreferencesServiceTest)
#include "user_preferences_service_test.moc"
