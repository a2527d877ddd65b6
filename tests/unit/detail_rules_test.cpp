#include "app/app_config.h"
#include "screens/episode_detail_screen_state.h"
#include "screens/media_detail_screen_state.h"
#include "screens/video_player/controllers/video_player_controller.h"
#include "screens/video_player/video_player_screen_state.h"
#include "screens/media_processing_service_helper.h"
#include "services/media_suggestions_service.h"
#include "test_support.h"
#include "widgets/media_detail/media_detail_suggestions_state.h"

#include <QJsonDocument>
#include <QtTest>

namespace {

std::optional<QString> opt(const char *text)
{
    return text ? std::optional<QString>(QString::fromUtf8(text)) : std::nullopt;
}

Media record(const QString &id, std::optional<int> year, const char *genre, const char *director, const char *actors,
    const char *type = "movie")
{
    return Media(Media::Fields{.id = id,
        .title = id,
        .year = year,
        .genre = opt(genre),
        .director = opt(director),
        .actors = opt(actors),
        .type = opt(type)});
}

QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

} // namespace

// The rules of the movie and episode pages and of their suggestions, on records and TMDb items.
class DetailRulesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void movieActionFollowsTheRecord_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("torrentFile");
        QTest::addColumn<QString>("debridId"); // "-": none
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("prompts");

        QTest::newRow("ready link") << "ready"
                                    << ""
                                    << "https://cdn.example/f.mkv"
                                    << "Play" << false;
        QTest::newRow("ready http link") << "ready"
                                         << "x.torrent"
                                         << "http://cdn.example/f.mkv"
                                         << "Play" << false;
        QTest::newRow("ready with a job id") << "ready"
                                             << ""
                                             << "318000001"
                                             << "Not Available" << false;
        QTest::newRow("stored torrent, error") << "error"
                                               << "x.torrent"
                                               << "-"
                                               << "Process Torrent" << false;
        QTest::newRow("stored torrent, processing") << "processing"
                                                    << "x.torrent"
                                                    << "-"
                                                    << "Process Torrent" << true;
        QTest::newRow("debrid id null") << "processing"
                                        << "x.torrent"
                                        << "null"
                                        << "Process Torrent" << true;
        QTest::newRow("debrid id blanks") << "processing"
                                          << "x.torrent"
                                          << "  "
                                          << "Process Torrent" << true;
        QTest::newRow("submitted job") << "processing"
                                       << "x.torrent"
                                       << "318000001"
                                       << "Processing..." << false;
        QTest::newRow("magnet only, processing") << "processing"
                                                 << ""
                                                 << "-"
                                                 << "Processing..." << false;
        QTest::newRow("magnet only, error") << "error"
                                            << ""
                                            << "-"
                                            << "Not Available" << false;
        QTest::newRow("stored torrent, ready, no link") << "ready"
                                                        << "x.torrent"
                                                        << "-"
                                                        << "Not Available" << false;
    }

    void movieActionFollowsTheRecord()
    {
        QFETCH(QString, status);
        QFETCH(QString, torrentFile);
        QFETCH(QString, debridId);
        QFETCH(QString, action);
        QFETCH(bool, prompts);

        // Built from a backend record, as the library reads it.
        QJsonObject fields{{QStringLiteral("id"), QStringLiteral("m1")},
            {QStringLiteral("title"), QStringLiteral("Film")}, {QStringLiteral("status"), status},
            {QStringLiteral("torrent_file"), torrentFile}};
        if (debridId != QLatin1String("-"))
            fields.insert(QStringLiteral("debrid_service_id"), debridId);
        const Media media = Media::fromJson(fields);
        static const QMap<MediaDetailScreenState::Action, QString> names{
            {MediaDetailScreenState::Action::Play, QStringLiteral("Play")},
            {MediaDetailScreenState::Action::Process, QStringLiteral("Process Torrent")},
            {MediaDetailScreenState::Action::Processing, QStringLiteral("Processing...")},
            {MediaDetailScreenState::Action::NotAvailable, QStringLiteral("Not Available")}};
        QCOMPARE(names.value(MediaDetailScreenState::actionFor(media)), action);
        QCOMPARE(MediaDetailScreenState::awaitsProcessing(media), prompts);

        MediaDetailScreenState state;
        state.setMedia(media);
        QCOMPARE(state.actionText(), action);
    }

    void movieFactsAndDetails()
    {
        MediaDetailScreenState state;
        state.setMedia(Media(Media::Fields{.id = QStringLiteral("m1"),
            .title = QStringLiteral("Film"),
            .imdbId = QStringLiteral("tt1"),
            .year = 2010,
            .genre = QStringLiteral("Drama"),
            .director = QString(),
            .imdbRating = 8.0,
            .runtime = QStringLiteral("148 min"),
            .torrentFile = QStringLiteral("film.torrent"),
            .debridServiceId = QStringLiteral("318000001"),
            .status = QStringLiteral("processing"),
            .fanartLogoUrl = QStringLiteral("logo.png")}));
        QCOMPARE(state.chips(), (QStringList{"2010", "⭐ 8.0", "148 min"}));
        QCOMPARE(state.statusText(), QStringLiteral("Processing"));
        QCOMPARE(state.logoUrl(), QString()); // not a web address: the title text
        QVariantList technical;
        for (const auto &row : state.technicalDetails())
            technical.append(row.toMap().value(QStringLiteral("label")).toString() + QLatin1Char('=')
                + row.toMap().value(QStringLiteral("value")).toString());
        QCOMPARE(technical,
            (QVariantList{"Streaming URL=318000001", "Torrent File=film.torrent", "Status=processing", "Media ID=m1"}));
        QStringList details;
        for (const auto &row : state.details())
            details.append(row.toMap().value(QStringLiteral("label")).toString());
        QCOMPARE(details, (QStringList{"Genre", "IMDb ID"})); // an empty director shows no row

        MediaDetailScreenState other;
        other.setMedia(
            Media(Media::Fields{.id = QStringLiteral("m2"), .imdbRating = 7.25, .status = QStringLiteral("queued")}));
        QCOMPARE(other.chips(), QStringList{"⭐ 7.25"});
        QCOMPARE(other.statusText(), QStringLiteral("queued"));
        QVERIFY(other.details().isEmpty());

        // A record as the backend gives it without year or rating: numbers kept as 0.
        MediaDetailScreenState unset;
        unset.setMedia(Media::fromJson({{QStringLiteral("id"), QStringLiteral("m3")}, {QStringLiteral("year"), 0},
            {QStringLiteral("imdb_rating"), 0}, {QStringLiteral("runtime"), QString()}}));
        QVERIFY(unset.chips().isEmpty());
        const auto card = MediaDetailSuggestionsState::localCard(
            Media::fromJson({{QStringLiteral("year"), 0}, {QStringLiteral("imdb_rating"), 0}}));
        QCOMPARE(card.year, QString());
        QVERIFY(!card.showsRating);
    }

    void seriesRecordsHandOverOnce_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("handsOver");
        QTest::newRow("serie") << "serie" << true;
        QTest::newRow("anime") << "anime" << true;
        QTest::newRow("movie") << "movie" << false;
        QTest::newRow("none") << "" << false;
    }

    void seriesRecordsHandOverOnce()
    {
        QFETCH(QString, type);
        QFETCH(bool, handsOver);
        MediaDetailScreenState state;
        state.setMedia(Media(Media::Fields{.id = QStringLiteral("s1"),
            .title = QStringLiteral("Le Trône"),
            .type = type.isEmpty() ? std::nullopt : std::optional<QString>(type)}));
        QCOMPARE(state.handsOver(), handsOver);
        QCOMPARE(state.takeHandOver(), handsOver);
        QVERIFY(!state.takeHandOver());
        if (handsOver)
            QCOMPARE(state.loadingText(), QStringLiteral("Chargement de Le Trône..."));
    }

    void confirmationWording()
    {
        QCOMPARE(MediaProcessingServiceHelper::confirmationText(QStringLiteral("Fixture Movie")),
            QStringLiteral("Do you want to process the torrent for \"Fixture Movie\"?\n\n"
                           "This will upload the torrent to AllDebrid and may take a few minutes."));
    }

    void localScoring_data()
    {
        QTest::addColumn<Media>("shown");
        QTest::addColumn<Media>("candidate");
        QTest::addColumn<int>("score");

        QTest::newRow("years 2010 and 2014")
            << record("a", 2010, nullptr, nullptr, nullptr) << record("b", 2014, nullptr, nullptr, nullptr) << 1;
        QTest::newRow("years 2014 and 2010")
            << record("a", 2014, nullptr, nullptr, nullptr) << record("b", 2010, nullptr, nullptr, nullptr) << 1;
        QTest::newRow("years 2010 and 2016")
            << record("a", 2010, nullptr, nullptr, nullptr) << record("b", 2016, nullptr, nullptr, nullptr) << 0;
        QTest::newRow("one year missing") << record("a", 2010, nullptr, nullptr, nullptr)
                                          << record("b", std::nullopt, nullptr, nullptr, nullptr) << 0;
        QTest::newRow("genre in common") << record("a", std::nullopt, "Action, Drama", nullptr, nullptr)
                                         << record("b", std::nullopt, "drama,Thriller", nullptr, nullptr) << 3;
        QTest::newRow("no genre in common") << record("a", std::nullopt, "Action", nullptr, nullptr)
                                            << record("b", std::nullopt, "Drama", nullptr, nullptr) << 0;
        QTest::newRow("empty genres share the empty part")
            << record("a", std::nullopt, "", nullptr, nullptr) << record("b", std::nullopt, "", nullptr, nullptr) << 3;
        QTest::newRow("one genre missing") << record("a", std::nullopt, "Drama", nullptr, nullptr)
                                           << record("b", std::nullopt, nullptr, nullptr, nullptr) << 0;
        QTest::newRow("director in other case")
            << record("a", std::nullopt, nullptr, "Christopher Nolan", nullptr)
            << record("b", std::nullopt, nullptr, "christopher nolan", nullptr) << 2;
        QTest::newRow("director with a trailing space")
            << record("a", std::nullopt, nullptr, "Christopher Nolan", nullptr)
            << record("b", std::nullopt, nullptr, "Christopher Nolan ", nullptr) << 0;
        QTest::newRow("empty directors") << record("a", std::nullopt, nullptr, "", nullptr)
                                         << record("b", std::nullopt, nullptr, "", nullptr) << 2;
        QTest::newRow("an actor in common")
            << record("a", std::nullopt, nullptr, nullptr, "Leonardo DiCaprio, Tom Hardy")
            << record("b", std::nullopt, nullptr, nullptr, "tom hardy ,Emily Blunt") << 1;
        QTest::newRow("empty casts") << record("a", std::nullopt, nullptr, nullptr, "")
                                     << record("b", std::nullopt, nullptr, nullptr, "") << 1;
        QTest::newRow("everything") << record("a", 2010, "Sci-Fi", "Nolan", "Hardy")
                                    << record("b", 2012, "sci-fi, Action", "NOLAN", "Hardy, Caine") << 7;
    }

    void localScoring()
    {
        QFETCH(Media, shown);
        QFETCH(Media, candidate);
        QFETCH(int, score);
        QCOMPARE(MediaDetailSuggestionsState::localScore(shown, candidate), score);
        QCOMPARE(MediaDetailSuggestionsState::localSuggestions(shown, {candidate}).size(), score > 0 ? 1 : 0);
    }

    void localSuggestionsKeepTheKindAndSortByYear()
    {
        const Media shown = record("shown", 2010, "Drama", nullptr, nullptr);
        QList<Media> library{
            shown,
            record("series", 2010, "Drama", nullptr, nullptr, "serie"),
            record("anime", 2010, "Drama", nullptr, nullptr, "anime"),
            record("untyped", 2009, "Drama", nullptr, nullptr, nullptr),
            record("other type", 2008, "Drama", nullptr, nullptr, "documentary"),
            record("2012 partial", 2012, "Action", nullptr, nullptr),
            record("2012 whole genre", 2012, "Crime, Drama", nullptr, nullptr),
            record("undated", std::nullopt, "Drama", nullptr, nullptr),
        };
        QStringList ids;
        for (const auto &m : MediaDetailSuggestionsState::localSuggestions(shown, library))
            ids.append(m.id());
        // "2012 partial" scores by year only; at the same year the record holding the whole genre
        // goes first; no year counts as 0.
        QCOMPARE(ids, (QStringList{"2012 whole genre", "2012 partial", "untyped", "other type", "undated"}));

        QList<Media> many;
        for (int i = 0; i < 30; ++i)
            many.append(record(QStringLiteral("m%1").arg(i), 2000 + i, "Drama", nullptr, nullptr));
        QCOMPARE(MediaDetailSuggestionsState::localSuggestions(shown, many).size(), 20);
    }

    void sectionShowsForTitlesTmdbKnows_data()
    {
        QTest::addColumn<QString>("tmdbId"); // "-": none
        QTest::addColumn<QString>("imdbId");
        QTest::addColumn<bool>("shown");
        QTest::newRow("no ids") << "-"
                                << "" << false;
        QTest::newRow("TMDb id 0") << "0"
                                   << "" << false;
        QTest::newRow("empty TMDb id") << ""
                                       << "" << false;
        QTest::newRow("TMDb id") << "27205"
                                 << "" << true;
        QTest::newRow("IMDb id only") << "0"
                                      << "tt1375666" << true;
    }

    void sectionShowsForTitlesTmdbKnows()
    {
        QFETCH(QString, tmdbId);
        QFETCH(QString, imdbId);
        QFETCH(bool, shown);
        MediaDetailSuggestionsState section;
        section.setMedia(Media(Media::Fields{.id = QStringLiteral("m"),
            .imdbId = imdbId.isEmpty() ? std::nullopt : std::optional<QString>(imdbId),
            .tmdbId = tmdbId == QLatin1String("-") ? std::nullopt : std::optional<QString>(tmdbId)}));
        QCOMPARE(section.isShown(), shown);
        QCOMPARE(section.emptyText(), QStringLiteral("Aucune suggestion disponible"));
        section.toggleLibraryMode();
        QCOMPARE(section.emptyText(), QStringLiteral("Aucun film similaire dans votre librairie"));
    }

    void tmdbCards_data()
    {
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("year");
        QTest::addColumn<bool>("badge");
        QTest::addColumn<bool>("ratingLine");
        QTest::addColumn<QString>("rating");
        QTest::addColumn<QString>("opensAs");

        QTest::newRow("movie 7.5") << QByteArray(
            R"({"id":1,"title":"A","release_date":"2010-07-16","vote_average":7.5,"media_type":"movie"})")
                                   << "A"
                                   << "2010" << true << true << "7.5"
                                   << "movie";
        QTest::newRow("7.4: no badge") << QByteArray(R"({"id":2,"title":"B","release_date":"2011","vote_average":7.4})")
                                       << "B"
                                       << "2011" << false << true << "7.4"
                                       << "movie";
        QTest::newRow("tv by its first air date")
            << QByteArray(R"({"id":3,"name":"C","first_air_date":"2011-04-17","vote_average":8.4})") << "C"
            << "2011" << true << true << "8.4"
            << "tv";
        QTest::newRow("first air date key, null") << QByteArray(R"({"id":4,"name":"D","first_air_date":null})") << "D"
                                                  << "" << false << false << "0.0"
                                                  << "tv";
        QTest::newRow("own type wins") << QByteArray(
            R"({"id":5,"title":"E","first_air_date":"2001","media_type":"movie"})")
                                       << "E"
                                       << "2001" << false << false << "0.0"
                                       << "movie";
        QTest::newRow("no title") << QByteArray(R"({"id":6,"release_date":""})") << "Unknown"
                                  << "" << false << false << "0.0"
                                  << "movie";
    }

    void tmdbCards()
    {
        QFETCH(QByteArray, item);
        QFETCH(QString, title);
        QFETCH(QString, year);
        QFETCH(bool, badge);
        QFETCH(bool, ratingLine);
        QFETCH(QString, rating);
        QFETCH(QString, opensAs);
        const auto card = MediaDetailSuggestionsState::externalCard(json(item.constData()));
        QCOMPARE(card.title, title);
        QCOMPARE(card.year, year);
        QCOMPARE(card.showsBadge, badge);
        QCOMPARE(card.showsRating, ratingLine);
        QCOMPARE(card.ratingText, rating);
        QCOMPARE(card.mediaType, opensAs);
        QCOMPARE(card.posterUrl, QString());
        // What the card hands to the TMDb detail screen: the suggestion itself.
        QVERIFY(card.result);
        QCOMPARE(card.result->mediaType(), opensAs);
        QCOMPARE(card.result->id(), json(item.constData()).value(QStringLiteral("id")).toVariant().toString());
    }

    void posters_data()
    {
        QTest::addColumn<QString>("posterImage");
        QTest::addColumn<QString>("shown");
        QTest::newRow("web address") << "https://img.example/p.jpg"
                                     << "https://img.example/p.jpg";
        QTest::newRow("stored file name") << "poster_ab12.jpg"
                                          << "";
        QTest::newRow("other scheme") << "file:///etc/passwd"
                                      << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void posters()
    {
        QFETCH(QString, posterImage);
        QFETCH(QString, shown);
        const Media media(Media::Fields{.id = QStringLiteral("x"), .posterImage = posterImage});
        QCOMPARE(MediaDetailSuggestionsState::localCard(media).posterUrl, shown);
        QVERIFY(MediaDetailSuggestionsState::localCard(media).owned);

        AppConfig config = AppConfig::current();
        config.tmdbImageBase = QUrl(QStringLiteral("https://images.example/"));
        AppConfig::setCurrent(config);
        QCOMPARE(MediaDetailSuggestionsState::externalCard(json(R"({"id":1,"poster_path":"/p1.jpg"})")).posterUrl,
            QStringLiteral("https://images.example/t/p/w342/p1.jpg"));
    }

    void qualityFilter_data()
    {
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("accepted");

        QTest::newRow("7.9") << QByteArray(R"({"id":1,"poster_path":"/p","vote_average":7.9})") << "movie" << false;
        QTest::newRow("8.0") << QByteArray(R"({"id":1,"poster_path":"/p","vote_average":8.0})") << "movie" << true;
        QTest::newRow("no vote") << QByteArray(R"({"id":1,"poster_path":"/p"})") << "movie" << false;
        QTest::newRow("no poster") << QByteArray(R"({"id":1,"vote_average":9})") << "movie" << false;
        QTest::newRow("null poster") << QByteArray(R"({"id":1,"poster_path":null,"vote_average":9})") << "movie"
                                     << false;
        QTest::newRow("empty poster") << QByteArray(R"({"id":1,"poster_path":"","vote_average":9})") << "movie" << true;
        QTest::newRow("animation for a movie")
            << QByteArray(R"({"id":1,"poster_path":"/p","vote_average":9,"genre_ids":[16]})") << "movie" << false;
        QTest::newRow("animation for an anime")
            << QByteArray(R"({"id":1,"poster_path":"/p","vote_average":9,"genre_ids":[16,10759]})") << "anime" << true;
        QTest::newRow("live action for an anime")
            << QByteArray(R"({"id":1,"poster_path":"/p","vote_average":9,"genre_ids":[18]})") << "anime" << false;
        QTest::newRow("series takes both")
            << QByteArray(R"({"id":1,"poster_path":"/p","vote_average":9,"genre_ids":[16]})") << "series" << true;
        QTest::newRow("owned by TMDb id")
            << QByteArray(R"({"id":27205,"poster_path":"/p","vote_average":9})") << "movie" << false;
        QTest::newRow("owned by title and year") << QByteArray(
            R"({"id":2,"title":"LE FILM","release_date":"2010-01-01","poster_path":"/p","vote_average":9})")
                                                 << "movie" << false;
        QTest::newRow("same title, other year") << QByteArray(
            R"({"id":2,"title":"Le Film","release_date":"2011-01-01","poster_path":"/p","vote_average":9})")
                                                << "movie" << true;
        QTest::newRow("undated matches undated")
            << QByteArray(R"({"id":3,"name":"sans date","poster_path":"/p","vote_average":9})") << "series" << false;
    }

    void qualityFilter()
    {
        QFETCH(QByteArray, item);
        QFETCH(QString, kind);
        QFETCH(bool, accepted);
        const QList<Media> library{
            Media(Media::Fields{
                .id = QStringLiteral("l1"), .title = QStringLiteral("Owned"), .tmdbId = QStringLiteral("27205")}),
            Media(Media::Fields{.id = QStringLiteral("l2"), .title = QStringLiteral("Le Film"), .year = 2010}),
            Media(Media::Fields{.id = QStringLiteral("l3"), .title = QStringLiteral("Sans Date")}),
        };
        QCOMPARE(MediaSuggestionsService::isValidSuggestion(json(item.constData()), library, kind), accepted);
    }

    void episodeTitles_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("imdbId");
        QTest::addColumn<QString>("series");
        QTest::addColumn<QString>("code");

        QTest::newRow("episode row") << "Show - S01E02 - Pilot"
                                     << "tt0000001-S01E02"
                                     << "Show"
                                     << "S01E02";
        QTest::newRow("episode 100") << "Show - S01E100 - Centième"
                                     << "tt0000001-S01E100"
                                     << "Show"
                                     << "S01E100";
        QTest::newRow("no spaces") << "Show-S02E03"
                                   << "tt0000001-S02E03"
                                   << "Show"
                                   << "S02E03";
        QTest::newRow("dash in the series") << "Spider-Man - S01E01 - Début"
                                            << "tt2-S01E01"
                                            << "Spider-Man"
                                            << "S01E01";
        QTest::newRow("no code") << "Just a title"
                                 << "tt0000001"
                                 << "Just a title"
                                 << "Just a title";
        QTest::newRow("code only in the id") << "Just a title"
                                             << "tt0000001-S03E04"
                                             << "Just a title"
                                             << "S03E04";
        QTest::newRow("one digit") << "Show - S1E2"
                                   << "tt1-S1E2"
                                   << "Show - S1E2"
                                   << "Show - S1E2";
    }

    void episodeTitles()
    {
        QFETCH(QString, title);
        QFETCH(QString, imdbId);
        QFETCH(QString, series);
        QFETCH(QString, code);
        const Media media(Media::Fields{.title = title, .imdbId = imdbId});
        QCOMPARE(EpisodeDetailScreenState::seriesTitleOf(title), series);
        QCOMPARE(EpisodeDetailScreenState::episodeTitleOf(media), code);
    }

    void runtimes_data()
    {
        QTest::addColumn<QString>("runtime");
        QTest::addColumn<QString>("shown");
        QTest::newRow("45") << "45"
                            << "45min";
        QTest::newRow("120") << "120"
                             << "2h 0min";
        QTest::newRow("61") << "61"
                            << "1h 1min";
        QTest::newRow("0") << "0"
                           << "0min";
        QTest::newRow("45 min") << "45 min"
                                << "45 min";
        QTest::newRow("-5") << "-5"
                            << "-5";
        QTest::newRow("1h") << "1h"
                            << "1h";
    }

    void runtimes()
    {
        QFETCH(QString, runtime);
        QFETCH(QString, shown);
        QCOMPARE(EpisodeDetailScreenState::formatRuntime(runtime), shown);
    }

    void episodeStatus_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("plays");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("box");
        QTest::newRow("ready link") << "ready"
                                    << "https://cdn.example/e.mkv" << true << ""
                                    << "";
        QTest::newRow("ready, no link") << "ready"
                                        << "318000001" << false << ""
                                        << "Erreur lors du traitement";
        QTest::newRow("error") << "error"
                               << "" << false << "ERREUR"
                               << "Erreur lors du traitement";
        QTest::newRow("processing") << "processing"
                                    << "" << false << "EN COURS"
                                    << "En cours de traitement...";
    }

    void episodeStatus()
    {
        QFETCH(QString, status);
        QFETCH(QString, link);
        QFETCH(bool, plays);
        QFETCH(QString, badge);
        QFETCH(QString, box);
        EpisodeDetailScreenState state;
        state.setMedia(Media(Media::Fields{.title = QStringLiteral("Show - S01E01 - A"),
            .debridServiceId = link.isEmpty() ? std::nullopt : std::optional<QString>(link),
            .status = status}));
        QCOMPARE(state.canPlay(), plays);
        QCOMPARE(state.badgeText(), badge);
        if (!plays)
            QCOMPARE(state.unavailableText(), box);
    }

    void episodeInformation()
    {
        EpisodeDetailScreenState empty;
        empty.setMedia(Media(Media::Fields{.title = QStringLiteral("Show - S01E01"),
            .year = 0,
            .genre = QString(),
            .imdbRating = 0.0,
            .runtime = QString()}));
        QVERIFY(empty.information().isEmpty());

        EpisodeDetailScreenState full;
        full.setMedia(Media(Media::Fields{.title = QStringLiteral("Show - S01E01"),
            .year = 2011,
            .genre = QStringLiteral("Drame"),
            .imdbRating = 9.0,
            .runtime = QStringLiteral("62")}));
        QStringList rows;
        for (const auto &row : full.information())
            rows.append(row.toMap().value(QStringLiteral("label")).toString() + QLatin1Char('=')
                + row.toMap().value(QStringLiteral("value")).toString());
        QCOMPARE(rows, (QStringList{"Année=2011", "Genre=Drame", "Durée=1h 2min", "Note IMDb=9.0/10"}));
    }
};

ZERLITH_TEST_GUILESS_MAIN(DetailRulesTest)

#include "detail_rules_test.moc"
