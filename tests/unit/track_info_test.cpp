#include "screens/video_player/models/track_info.h"
#include "screens/video_player/services/track_manager.h"
#include "test_support.h"

#include <QtTest>

namespace {

std::optional<QString> maybe(const QString &text)
{
    if (text == QLatin1String("<none>"))
        return std::nullopt;
    return text;
}

// "id|title|language" per entry, "<none>" for a missing part; the two pseudo-entries come first.
QList<TrackInfo> rows(const QStringList &entries)
{
    QList<PlayerTrack> tracks{
        {QStringLiteral("auto"), std::nullopt, std::nullopt}, {QStringLiteral("no"), std::nullopt, std::nullopt}};
    for (const auto &entry : entries) {
        const QStringList parts = entry.split(QLatin1Char('|'));
        tracks.append(PlayerTrack{parts.at(0), maybe(parts.at(1)), maybe(parts.at(2))});
    }
    QList<TrackInfo> result;
    for (int i = 0; i < tracks.size(); ++i)
        result.append(TrackInfo::fromAudioTrack(tracks.at(i), i));
    return result;
}

} // namespace

class TrackInfoTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsAnEntry_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("rawTitle");
        QTest::addColumn<QString>("rawLanguage");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<QString>("subtitle");

        QTest::newRow("pseudo auto") << "auto"
                                     << "<none>"
                                     << "<none>"
                                     << "<none>"
                                     << "<none>"
                                     << "auto"
                                     << "<none>";
        QTest::newRow("pseudo no") << "no"
                                   << "<none>"
                                   << "<none>"
                                   << "<none>"
                                   << "<none>"
                                   << "no"
                                   << "<none>";
        QTest::newRow("title and language") << "1"
                                            << "VFF"
                                            << "fre"
                                            << "VFF"
                                            << "fre"
                                            << "VFF"
                                            << "Français";
        QTest::newRow("language only") << "1"
                                       << "<none>"
                                       << "eng"
                                       << "English"
                                       << "eng"
                                       << "English"
                                       << "English";
        QTest::newRow("Track title") << "2"
                                     << "Track 2"
                                     << "ger"
                                     << "Deutsch"
                                     << "ger"
                                     << "Deutsch"
                                     << "Deutsch";
        QTest::newRow("Stream title, no code") << "3"
                                               << "Stream 3"
                                               << "<none>"
                                               << "<none>"
                                               << "<none>"
                                               << "Unknown"
                                               << "<none>";
        QTest::newRow("und with a named title") << "1"
                                                << "English SDH"
                                                << "und"
                                                << "English SDH"
                                                << "en"
                                                << "English SDH"
                                                << "English";
        QTest::newRow("und alone") << "1"
                                   << "<none>"
                                   << "und"
                                   << "UND"
                                   << "<none>"
                                   << "UND"
                                   << "<none>";
        QTest::newRow("name inside a word") << "1"
                                            << "Sports commentary"
                                            << "<none>"
                                            << "Sports commentary"
                                            << "pt"
                                            << "Sports commentary"
                                            << "Português";
        QTest::newRow("two letters between boundaries") << "1"
                                                        << "[FR] Forced"
                                                        << "<none>"
                                                        << "[FR] Forced"
                                                        << "fr"
                                                        << "[FR] Forced"
                                                        << "Français";
        QTest::newRow("no code in VOSTFR") << "1"
                                           << "VOSTFR"
                                           << "<none>"
                                           << "VOSTFR"
                                           << "<none>"
                                           << "VOSTFR"
                                           << "<none>";
        QTest::newRow("title equal to the id") << "4"
                                               << "4"
                                               << "<none>"
                                               << "<none>"
                                               << "<none>"
                                               << "Unknown"
                                               << "<none>";
        QTest::newRow("unknown code in capitals") << "1"
                                                  << "<none>"
                                                  << "hun"
                                                  << "HUN"
                                                  << "hun"
                                                  << "HUN"
                                                  << "HUN";
        QTest::newRow("Mandarin") << "1"
                                  << "<none>"
                                  << "cmn"
                                  << "中文 (Mandarin)"
                                  << "cmn"
                                  << "中文 (Mandarin)"
                                  << "中文 (Mandarin)";
        QTest::newRow("id with a kind") << "audio_7"
                                        << "<none>"
                                        << "<none>"
                                        << "<none>"
                                        << "<none>"
                                        << "Track 7"
                                        << "<none>";
        QTest::newRow("unknown language") << "1"
                                          << "Commentaire"
                                          << "unknown"
                                          << "Commentaire"
                                          << "<none>"
                                          << "Commentaire"
                                          << "<none>";
    }

    void readsAnEntry()
    {
        QFETCH(QString, id);
        QFETCH(QString, rawTitle);
        QFETCH(QString, rawLanguage);
        QFETCH(QString, title);
        QFETCH(QString, language);
        QFETCH(QString, displayName);
        QFETCH(QString, subtitle);

        const TrackInfo row = TrackInfo::fromAudioTrack(PlayerTrack{id, maybe(rawTitle), maybe(rawLanguage)}, 5);
        QCOMPARE(row.id(), id);
        QCOMPARE(row.index(), 5);
        QCOMPARE(row.title(), maybe(title));
        QCOMPARE(row.language(), maybe(language));
        QCOMPARE(row.displayName(), displayName);
        QCOMPARE(row.subtitle(), maybe(subtitle));
    }

    void choosesThePreferredLanguage_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("preference");
        QTest::addColumn<QString>("chosen");

        const QStringList engFre{"1|<none>|eng", "2|<none>|fre"};
        QTest::newRow("fr takes fre") << engFre << "fr"
                                      << "2";
        QTest::newRow("en takes eng") << engFre << "en"
                                      << "1";
        QTest::newRow("exact code, any case") << QStringList{"1|<none>|fre", "2|<none>|ENG"} << "eng"
                                              << "2";
        QTest::newRow("fr from the title's language") << QStringList{"1|<none>|eng", "2|Français 5.1|<none>"} << "fr"
                                                      << "2";
        QTest::newRow("fr, VFF without a language") << QStringList{"1|VFF|<none>"} << "fr"
                                                    << "<none>";
        QTest::newRow("fr from a title word") << QStringList{"1|<none>|eng", "2|Français|mul"} << "fr"
                                              << "2";
        QTest::newRow("fr from the three-letter codes") << QStringList{"1|<none>|eng", "2|<none>|FRA"} << "fr"
                                                        << "2";
        QTest::newRow("the exact code before the fallbacks") << QStringList{"1|<none>|fre", "2|<none>|fr"} << "fr"
                                                             << "2";
        QTest::newRow("a code outside the settings matches exactly")
            << QStringList{"1|<none>|eng", "2|Deutsch|<none>"} << "deu"
            << "<none>";
        // Every language of the settings by its ISO 639-2 codes and its English name.
        QTest::newRow("de takes ger") << QStringList{"1|<none>|eng", "2|<none>|ger"} << "de"
                                      << "2";
        QTest::newRow("de takes deu") << QStringList{"1|<none>|eng", "2|<none>|DEU"} << "de"
                                      << "2";
        QTest::newRow("es takes spa") << QStringList{"1|<none>|fre", "2|<none>|spa"} << "es"
                                      << "2";
        QTest::newRow("it takes ita") << QStringList{"1|<none>|fre", "2|<none>|ita"} << "it"
                                      << "2";
        QTest::newRow("pt takes por") << QStringList{"1|<none>|fre", "2|<none>|por"} << "pt"
                                      << "2";
        QTest::newRow("ru takes rus") << QStringList{"1|<none>|fre", "2|<none>|rus"} << "ru"
                                      << "2";
        QTest::newRow("zh takes chi") << QStringList{"1|<none>|fre", "2|<none>|chi"} << "zh"
                                      << "2";
        QTest::newRow("zh takes zho") << QStringList{"1|<none>|fre", "2|<none>|zho"} << "zh"
                                      << "2";
        QTest::newRow("ja takes jpn") << QStringList{"1|<none>|fre", "2|<none>|jpn"} << "ja"
                                      << "2";
        QTest::newRow("ko takes kor") << QStringList{"1|<none>|fre", "2|<none>|kor"} << "ko"
                                      << "2";
        QTest::newRow("ar takes ara") << QStringList{"1|<none>|fre", "2|<none>|ara"} << "ar"
                                      << "2";
        QTest::newRow("the English name as the language") << QStringList{"1|<none>|fre", "2|<none>|Japanese"} << "ja"
                                                          << "2";
        QTest::newRow("the English name in a title") << QStringList{"1|<none>|fre", "2|Spanish 5.1|mul"} << "es"
                                                     << "2";
        QTest::newRow("a code as a word of a title") << QStringList{"1|<none>|fre", "2|VO eng|mul"} << "en"
                                                     << "2";
        QTest::newRow("a code inside a word is no code") << QStringList{"1|<none>|fre", "2|Danger|mul"} << "de"
                                                         << "<none>";
        QTest::newRow("the exact code first") << QStringList{"1|<none>|ger", "2|<none>|de"} << "de"
                                              << "2";
        QTest::newRow("another language's codes") << QStringList{"1|<none>|ger", "2|<none>|ita"} << "es"
                                                  << "<none>";
    }

    void choosesThePreferredLanguage()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, preference);
        QFETCH(QString, chosen);

        const auto row = TrackManager::preferredAudioTrack(rows(entries), preference);
        QCOMPARE(row ? std::optional<QString>(row->id()) : std::nullopt, maybe(chosen));
    }
};

ZERLITH_TEST_GUILESS_MAIN(TrackInfoTest)
#include "track_info_test.moc"
