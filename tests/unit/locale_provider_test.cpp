#include "l10n/locale_utils.h"
#include "shell/main_app_state.h"
#include "providers/locale_provider.h"
#include "services/user_preferences_service.h"
#include "test_support.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

class LocaleProviderTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString preferencesFile() const { return m_dir.filePath(QStringLiteral("prefs.ini")); }

private Q_SLOTS:
    void init()
    {
        QFile::remove(preferencesFile());
        UserPreferencesService::instance().initializeWithFile(preferencesFile());
    }

    void noSavedChoiceFollowsTheSystem_data()
    {
        QTest::addColumn<QStringList>("systemLanguages");
        QTest::addColumn<QString>("language");
        QTest::newRow("German") << QStringList{QStringLiteral("de-DE")} << QStringLiteral("en");
        QTest::newRow("French of Canada") << QStringList{QStringLiteral("fr-CA")} << QStringLiteral("fr");
        QTest::newRow("French after German")
            << QStringList{QStringLiteral("de-DE"), QStringLiteral("fr-BE")} << QStringLiteral("fr");
        QTest::newRow("nothing known") << QStringList{} << QStringLiteral("en");
    }

    void noSavedChoiceFollowsTheSystem()
    {
        QFETCH(QStringList, systemLanguages);
        QFETCH(QString, language);
        ProviderContainer scope;
        auto *locale = scope.read(localeProvider);
        QTest::qWait(10);
        QVERIFY(!locale->state().has_value());
        QCOMPARE(LocaleUtils::systemChoice(systemLanguages), language);
    }

    void chosenLanguageSurvivesANewScope()
    {
        {
            ProviderContainer scope;
            auto *locale = scope.read(localeProvider);
            TestSupport::await(locale->setLocale(QStringLiteral("fr-FR")));
            QCOMPARE(locale->state(), std::optional<QString>(QStringLiteral("fr")));
            QCOMPARE(MainAppState::effectiveLanguage(locale->state()), QStringLiteral("fr"));
        }
        QSettings stored(preferencesFile(), QSettings::IniFormat);
        QCOMPARE(stored.value(LocaleNotifier::selectedLocaleKey).toString(), QStringLiteral("fr"));

        // A new start: none until the saved code has been read, a moment later French.
        ProviderContainer restarted;
        auto *locale = restarted.read(localeProvider);
        QVERIFY(!locale->state().has_value());
        QTRY_COMPARE(locale->state(), std::optional<QString>(QStringLiteral("fr")));
    }

    void unsavableChoiceChangesNothing()
    {
        UserPreferencesService::instance().close();
        ProviderContainer scope;
        auto *locale = scope.read(localeProvider);
        TestSupport::await(locale->setLocale(QStringLiteral("fr")));
        QVERIFY(!locale->state().has_value());
    }
};

ZERLITH_TEST_GUILESS_MAIN(LocaleProviderTest)
#include "locale_provider_test.moc"
