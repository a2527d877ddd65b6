#include "l10n/app_localizations.h"
#include "l10n/texts.h"
#include "shell/qml_setup.h"
#include "test_support.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(ZerlithPlugin)

using PlainText = QString (AppLocalizations::*)() const;
using ArgumentText = QString (AppLocalizations::*)(const QString &) const;
Q_DECLARE_METATYPE(PlainText)
Q_DECLARE_METATYPE(ArgumentText)

class L10nTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { Texts::instance()->setLanguage(QStringLiteral("en")); }

    void languageChoice_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("supported");

        QTest::newRow("en") << "en"
                            << "en" << true;
        QTest::newRow("fr") << "fr"
                            << "fr" << true;
        QTest::newRow("region tag") << "fr-CA"
                                    << "fr" << true;
        QTest::newRow("Qt locale name") << "FR_fr"
                                        << "fr" << true;
        QTest::newRow("other language") << "de"
                                        << "en" << false;
        QTest::newRow("empty") << ""
                               << "en" << false;
    }

    void languageChoice()
    {
        QFETCH(QString, code);
        QFETCH(QString, language);
        QFETCH(bool, supported);

        QCOMPARE(AppLocalizations::forLanguage(code).languageCode(), language);
        QCOMPARE(AppLocalizations::isSupported(code), supported);
    }

    void supportedLocales()
    {
        const QList<QLocale> locales = AppLocalizations::supportedLocales();
        QCOMPARE(locales.size(), 2);
        QCOMPARE(locales[0].language(), QLocale::English);
        QCOMPARE(locales[1].language(), QLocale::French);
        QCOMPARE(AppLocalizations::supportedLanguageCodes(), (QStringList{"en", "fr"}));
    }

    void sampleTexts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<PlainText>("text");
        QTest::addColumn<QString>("expected");

        QTest::newRow("en line break") << "en" << &AppLocalizations::welcomeTitle << "Welcome to\nZerlith";
        QTest::newRow("en sentence") << "en" << &AppLocalizations::loginSubtitle
                                     << "Welcome back! Sign in to continue.";
        QTest::newRow("en ellipsis") << "en" << &AppLocalizations::checkingForUpdates << "Checking for updates...";
        QTest::newRow("fr line break") << "fr" << &AppLocalizations::welcomeSubtitle
                                       << "Votre compagnon personnel de streaming multimédia.\nStreamez, organisez et "
                                          "profitez de vos films et séries préférés.";
        QTest::newRow("fr apostrophe") << "fr" << &AppLocalizations::unknownError
                                       << "Une erreur inattendue s'est produite. Veuillez réessayer.";
        QTest::newRow("fr capital accent")
            << "fr" << &AppLocalizations::episodeNotAvailable << "Épisode non disponible";
        QTest::newRow("fr space before !")
            << "fr" << &AppLocalizations::loginSubtitle << "Bon retour ! Connectez-vous pour continuer.";
    }

    void sampleTexts()
    {
        QFETCH(QString, language);
        QFETCH(PlainText, text);
        QFETCH(QString, expected);

        QCOMPARE((AppLocalizations::forLanguage(language).*text)(), expected);
    }

    void argumentInsertion_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<ArgumentText>("text");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("expected");

        QTest::newRow("placeholders stay") << "en" << &AppLocalizations::nowFeaturing << "%1 and %2"
                                           << "Now featuring: %1 and %2";
        QTest::newRow("quotes inside quotes")
            << "en" << &AppLocalizations::episodeNotAvailableMessage << "Pilot \"Take 1\""
            << "The episode \"Pilot \"Take 1\"\" is not yet processed or available for playback.";
        QTest::newRow("fr between quotes")
            << "fr" << &AppLocalizations::episodeNotAvailableMessage << "L'Été %1"
            << "L'épisode \"L'Été %1\" n'est pas encore traité ou disponible pour la lecture.";
        QTest::newRow("fr after colon") << "fr" << &AppLocalizations::audioLanguageChanged << "Français"
                                        << "Langue audio préférée changée vers : Français";
        QTest::newRow("empty") << "en" << &AppLocalizations::statusLabel << ""
                               << "Status: ";
        QTest::newRow("fr percent") << "fr" << &AppLocalizations::debridIdLabel << "100%"
                                    << "ID Debrid: 100%";
    }

    void argumentInsertion()
    {
        QFETCH(QString, language);
        QFETCH(ArgumentText, text);
        QFETCH(QString, argument);
        QFETCH(QString, expected);

        QCOMPARE((AppLocalizations::forLanguage(language).*text)(argument), expected);
    }

    // QML bindings, to properties and to calls, follow each change of language in place.
    void qmlFollowsLanguage_data()
    {
        QTest::addColumn<QStringList>("languages");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("changes");

        QTest::newRow("fr and back") << QStringList{"fr", "en"} << QStringList{"Connexion", "Login"}
                                     << QStringList{"L'épisode \"Pilot\" n'est pas encore traité ou disponible "
                                                    "pour la lecture.",
                                            "The episode \"Pilot\" is not yet processed or available for "
                                            "playback."}
                                     << 2;
        QTest::newRow("same language twice") << QStringList{"fr-CA", "fr"} << QStringList{"Connexion", "Connexion"}
                                             << QStringList{"L'épisode \"Pilot\" n'est pas encore traité ou "
                                                            "disponible pour la lecture.",
                                                    "L'épisode \"Pilot\" n'est pas encore traité ou "
                                                    "disponible pour la lecture."}
                                             << 1;
        QTest::newRow("unsupported gives English")
            << QStringList{"fr", "de"} << QStringList{"Connexion", "Login"}
            << QStringList{"L'épisode \"Pilot\" n'est pas encore traité ou disponible pour la lecture.",
                   "The episode \"Pilot\" is not yet processed or available for playback."}
            << 2;
    }

    void qmlFollowsLanguage()
    {
        QFETCH(QStringList, languages);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, messages);
        QFETCH(int, changes);

        QQmlEngine engine;
        QmlSetup::prepareEngine(engine);
        std::unique_ptr<QObject> object = create(engine, R"(
            import QtQuick
            import Zerlith
            QtObject {
                property string episode: "Pilot"
                property string title: Texts.loginTitle
                property string message: Texts.episodeNotAvailableMessage(episode)
                property string featuring: Texts.nowFeaturing("Dune")
                property string language: Texts.languageCode
            }
        )");
        QVERIFY(object);
        QCOMPARE(object->property("featuring").toString(), QStringLiteral("Now featuring: Dune"));

        QSignalSpy spy(Texts::instance(), &Texts::languageChanged);
        for (qsizetype i = 0; i < languages.size(); ++i) {
            Texts::instance()->setLanguage(languages[i]);
            QCOMPARE(object->property("title").toString(), titles[i]);
            QCOMPARE(object->property("message").toString(), messages[i]);
            QCOMPARE(object->property("language").toString(), Texts::instance()->languageCode());
            QCOMPARE(object->property("featuring").toString(),
                Texts::instance()->texts().nowFeaturing(QStringLiteral("Dune")));
        }
        QCOMPARE(spy.count(), changes);

        // A binding's own argument still drives it.
        object->setProperty("episode", QStringLiteral("%1"));
        QCOMPARE(object->property("message").toString(), Texts::instance()->episodeNotAvailableMessage("%1"));
    }

    // Every engine gets the one process-wide instance, and none deletes it.
    void oneInstanceKeptByCpp()
    {
        for (int round = 0; round < 2; ++round) {
            QQmlEngine engine;
            QmlSetup::prepareEngine(engine);
            std::unique_ptr<QObject> object = create(engine, R"(
                import QtQuick
                import Zerlith
                QtObject { property QtObject texts: Texts }
            )");
            QVERIFY(object);
            QCOMPARE(object->property("texts").value<QObject *>(), Texts::instance());
            QCOMPARE(QJSEngine::objectOwnership(Texts::instance()), QJSEngine::CppOwnership);
        }
        Texts::instance()->setLanguage(QStringLiteral("fr"));
        QCOMPARE(Texts::instance()->loginTitle(), QStringLiteral("Connexion"));
    }

private:
    static std::unique_ptr<QObject> create(QQmlEngine &engine, const char *qml)
    {
        QQmlComponent component(&engine);
        component.setData(qml, QUrl(QStringLiteral("qrc:/tests/TextsTest.qml")));
        std::unique_ptr<QObject> object(component.create());
        if (!object)
            qWarning().noquote() << component.errorString();
        return object;
    }
};

ZERLITH_TEST_MAIN(L10nTest)
#include "l10n_test.moc"
