#include "l10n/qt_translations.h"
#include "log_capture.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class QtTranslationsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { QtTranslations::setLanguage(QStringLiteral("en")); }

    void switching_data()
    {
        QTest::addColumn<QStringList>("languages");
        QTest::addColumn<QString>("folder"); // "qt", "missing" or "base only"
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("cancel");
        QTest::addColumn<QString>("emptyUrl");
        QTest::addColumn<QString>("logged");

        QTest::newRow("French") << QStringList{"fr"} << "qt" << true << "fr"
                                << "Annuler"
                                << "Une URL vide est invalide"
                                << "";
        QTest::newRow("region tag") << QStringList{"fr-CA"} << "qt" << true << "fr"
                                    << "Annuler"
                                    << "Une URL vide est invalide"
                                    << "";
        QTest::newRow("back to English") << QStringList{"fr", "en"} << "qt" << true << "en"
                                         << "Cancel"
                                         << "Invalid empty URL"
                                         << "";
        QTest::newRow("back and forth") << QStringList{"fr", "en", "fr"} << "qt" << true << "fr"
                                        << "Annuler"
                                        << "Une URL vide est invalide"
                                        << "";
        QTest::newRow("French twice") << QStringList{"fr", "fr"} << "qt" << true << "fr"
                                      << "Annuler"
                                      << "Une URL vide est invalide"
                                      << "";
        QTest::newRow("no catalogue for the language") << QStringList{"fr", "xx"} << "qt" << false << "en"
                                                       << "Cancel"
                                                       << "Invalid empty URL"
                                                       << "qtbase_xx.qm";
        QTest::newRow("no catalogues") << QStringList{"fr"} << "missing" << false << "en"
                                       << "Cancel"
                                       << "Invalid empty URL"
                                       << "qtbase_fr.qm";
        QTest::newRow("no qtdeclarative") << QStringList{"fr"} << "base only" << true << "fr"
                                          << "Annuler"
                                          << "Invalid empty URL"
                                          << "qtdeclarative_fr.qm";
    }

    void switching()
    {
        QFETCH(QStringList, languages);
        QFETCH(QString, folder);
        QFETCH(bool, installed);
        QFETCH(QString, language);
        QFETCH(QString, cancel);
        QFETCH(QString, emptyUrl);
        QFETCH(QString, logged);

        QTemporaryDir temporary;
        QVERIFY(temporary.isValid());
        QString directory = QtTranslations::translationsDirectory();
        if (folder == u"missing") {
            directory = temporary.filePath(QStringLiteral("none"));
        } else if (folder == u"base only") {
            directory = temporary.path();
            QVERIFY(QFile::copy(QDir(QtTranslations::translationsDirectory()).filePath("qtbase_fr.qm"),
                temporary.filePath(QStringLiteral("qtbase_fr.qm"))));
        }

        LogCapture log;
        bool result = false;
        for (const QString &code : languages)
            result = QtTranslations::setLanguage(code, directory);

        QCOMPARE(result, installed);
        QCOMPARE(QtTranslations::language(), language);
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), cancel);
        QCOMPARE(QCoreApplication::translate("QQmlComponent", "Invalid empty URL"), emptyUrl);
        if (logged.isEmpty())
            QVERIFY2(log.linesContaining(QStringLiteral("missing")).isEmpty(), qPrintable(log.lines().join('\n')));
        else
            QVERIFY2(!log.linesContaining(logged).isEmpty(), qPrintable(log.lines().join('\n')));
    }
};

ZERLITH_TEST_GUILESS_MAIN(QtTranslationsTest)
#include "qt_translations_test.moc"
