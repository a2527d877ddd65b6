#include "l10n/locale_utils.h"
#include "test_support.h"

#include <QTest>

class LocaleUtilsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void canonicalLanguageCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");

        QTest::newRow("BCP 47 region") << "fr-CA"
                                       << "fr";
        QTest::newRow("Qt locale name") << "fr_FR"
                                        << "fr";
        QTest::newRow("en-US") << "en-US"
                               << "en";
        QTest::newRow("script and region") << "zh-Hant-TW"
                                           << "zh";
        QTest::newRow("POSIX name") << "en_US.UTF-8"
                                    << "en";
        QTest::newRow("upper case") << "FR"
                                    << "fr";
        QTest::newRow("deprecated") << "iw"
                                    << "he";
        QTest::newRow("deprecated with region") << "IN-id"
                                                << "id";
        QTest::newRow("deprecated, no single preferred value") << "sh"
                                                               << "sh";
        QTest::newRow("not deprecated") << "no"
                                        << "no";
        QTest::newRow("empty") << ""
                               << "";
    }

    void canonicalLanguageCode()
    {
        QFETCH(QString, code);
        QFETCH(QString, expected);

        QCOMPARE(LocaleUtils::canonicalLanguageCode(code), expected);
    }

    void systemChoice_data()
    {
        QTest::addColumn<QStringList>("uiLanguages");
        QTest::addColumn<QString>("expected");

        QTest::newRow("French region") << QStringList{"fr-CA"} << "fr";
        QTest::newRow("Belgian French") << QStringList{"fr-BE"} << "fr";
        QTest::newRow("only German") << QStringList{"de-DE"} << "en";
        QTest::newRow("German then French") << QStringList{"de-DE", "fr-FR"} << "fr";
        QTest::newRow("first supported wins") << QStringList{"en-GB", "fr-FR"} << "en";
        QTest::newRow("Qt names") << QStringList{"de", "fr_CA", "en"} << "fr";
        QTest::newRow("none") << QStringList{} << "en";
    }

    void systemChoice()
    {
        QFETCH(QStringList, uiLanguages);
        QFETCH(QString, expected);

        QCOMPARE(LocaleUtils::systemChoice(uiLanguages), expected);
    }
};

ZERLITH_TEST_GUILESS_MAIN(LocaleUtilsTest)
#include "locale_utils_test.moc"
