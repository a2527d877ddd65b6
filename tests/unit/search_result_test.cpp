#include "app/app_config.h"
#include "models/record_format_error.h"
#include "models/search_result.h"
#include "providers/search_provider.h"
#include "test_support.h"

#include <QJsonDocument>
#include <QTest>

namespace {

QJsonObject parse(const QByteArray &text)
{
    QJsonParseError error;
    const auto document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("bad test item %s", text.constData());
    return document.object();
}

QString describe(const SearchResult &r)
{
    const auto opt = [](const std::optional<QString> &v) {
        return v ? QLatin1Char('"') + *v + QLatin1Char('"') : QStringLiteral("none");
    };
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
        .arg(r.id(), r.title(), r.mediaType(), r.year() ? QString::number(*r.year()) : QStringLiteral("none"),
            opt(r.genres()), opt(r.posterPath()), opt(r.overview()),
            r.isInLibrary() ? QStringLiteral("library") : QStringLiteral("tmdb"));
}

SearchResult titled(const QString &title, std::optional<int> year)
{
    SearchResult::Fields f;
    f.title = title;
    f.year = year;
    return SearchResult(f);
}

Media libraryRecord(const QString &id, std::optional<QString> posterImage)
{
    Media::Fields f;
    f.id = id;
    f.title = QStringLiteral("Dune");
    f.type = QStringLiteral("movie");
    f.posterImage = std::move(posterImage);
    return Media(f);
}

} // namespace

class SearchResultTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        AppConfig config = AppConfig::defaults();
        config.tmdbImageBase = QUrl(QStringLiteral("https://images.example.test/"));
        config.backendUrl = QUrl(QStringLiteral("http://127.0.0.1:8090"));
        AppConfig::setCurrent(config);
    }

    void readsTmdbItems_data()
    {
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<QString>("expected");
        QTest::newRow("movie") << QByteArray(
            R"({"id": 27205, "title": "Inception", "media_type": "movie", "release_date": "2010-07-15",
                                   "genre_ids": [28, 878], "poster_path": "/p.jpg", "overview": "Rêves"})")
                               << R"(27205|Inception|movie|2010|"28, 878"|"/p.jpg"|"Rêves"|tmdb)";
        QTest::newRow("no media type is a movie; a null poster is none") << QByteArray(
            R"({"id": 1, "title": "A", "name": "B", "poster_path": null, "first_air_date": "1999-01-01"})")
                                                                         << "1|A|movie|none|none|none|none|tmdb";
        QTest::newRow("tv takes its name, and the first air date") << QByteArray(
            R"({"id": 1399, "name": "GoT", "title": "Other", "media_type": "tv", "first_air_date": "2011-04-17", "release_date": "1990-01-01"})")
                                                                   << "1399|GoT|tv|2011|none|none|none|tmdb";
        QTest::newRow("tv without a name takes its title")
            << QByteArray(R"({"id": 2, "title": "Only title", "media_type": "tv"})")
            << "2|Only title|tv|none|none|none|none|tmdb";
        QTest::newRow("neither title nor name")
            << QByteArray(R"({"id": 3, "media_type": "tv", "first_air_date": ""})") << "3||tv|none|none|none|none|tmdb";
        QTest::newRow("a date without a year number")
            << QByteArray(R"({"id": 4, "title": "X", "release_date": "soon"})") << "4|X|movie|none|none|none|none|tmdb";
        QTest::newRow("empty genre list")
            << QByteArray(R"({"id": 5, "title": "X", "genre_ids": []})") << R"(5|X|movie|none|""|none|none|tmdb)";
    }

    void readsTmdbItems()
    {
        QFETCH(QByteArray, item);
        QFETCH(QString, expected);
        const SearchResult result = SearchResult::fromTmdb(parse(item));
        QCOMPARE(describe(result), expected);
        QCOMPARE(result.tmdbData(), std::optional<QJsonObject>(parse(item)));
    }

    void refusesFieldsOfAnotherKind_data()
    {
        QTest::addColumn<QByteArray>("item");
        QTest::newRow("title") << QByteArray(R"({"id": 1, "title": 7})");
        QTest::newRow("name") << QByteArray(R"({"id": 1, "name": ["x"]})");
        QTest::newRow("poster") << QByteArray(R"({"id": 1, "poster_path": 3})");
        QTest::newRow("backdrop") << QByteArray(R"({"id": 1, "backdrop_path": {}})");
        QTest::newRow("overview") << QByteArray(R"({"id": 1, "overview": false})");
        QTest::newRow("genre ids") << QByteArray(R"({"id": 1, "genre_ids": "16"})");
    }

    void refusesFieldsOfAnotherKind()
    {
        QFETCH(QByteArray, item);
        QVERIFY_THROWS_EXCEPTION(RecordFormatError, SearchResult::fromTmdb(parse(item)));
    }

    void readsLibraryRecords()
    {
        Media::Fields f;
        f.id = QStringLiteral("rec1");
        f.title = QStringLiteral("Le Trône");
        f.year = 2011;
        f.genre = QStringLiteral("Drame");
        f.posterPath = QStringLiteral("/x.jpg");
        f.overview = QStringLiteral("Hiver");
        const SearchResult series = SearchResult::fromMedia(Media(f));
        QCOMPARE(describe(series), R"(rec1|Le Trône|movie|2011|"Drame"|"/x.jpg"|"Hiver"|library)");
        QVERIFY(series.libraryMedia());
        QVERIFY(!series.tmdbData());
        f.type = QStringLiteral("serie");
        QCOMPARE(SearchResult::fromMedia(Media(f)).mediaType(), QStringLiteral("serie"));
    }

    void posterUrls_data()
    {
        QTest::addColumn<SearchResult>("result");
        QTest::addColumn<QString>("url");
        SearchResult::Fields tmdb;
        QTest::newRow("tmdb without poster") << SearchResult(tmdb) << "";
        tmdb.posterPath = QString();
        QTest::newRow("tmdb with an empty poster: nothing to ask for") << SearchResult(tmdb) << "";
        tmdb.posterPath = QStringLiteral("/abc.jpg");
        QTest::newRow("tmdb poster") << SearchResult(tmdb) << "https://images.example.test/t/p/w500/abc.jpg";
        QTest::newRow("library without poster image")
            << SearchResult::fromMedia(libraryRecord(QStringLiteral("r1"), std::nullopt)) << "";
        QTest::newRow("library with an empty poster image")
            << SearchResult::fromMedia(libraryRecord(QStringLiteral("r1"), QString())) << "";
        QTest::newRow("library with a full link")
            << SearchResult::fromMedia(libraryRecord(QStringLiteral("r1"), QStringLiteral("https://img.test/p.jpg")))
            << "https://img.test/p.jpg";
        QTest::newRow("library with a stored file")
            << SearchResult::fromMedia(libraryRecord(QStringLiteral("r1"), QStringLiteral("poster_1.jpg")))
            << "http://127.0.0.1:8090/api/files/media/r1/poster_1.jpg";
        QTest::newRow("a stored file name stays one path segment")
            << SearchResult::fromMedia(libraryRecord(QStringLiteral("r1"), QStringLiteral("../x?y.jpg")))
            << "http://127.0.0.1:8090/api/files/media/r1/..%2Fx%3Fy.jpg";
    }

    void posterUrls()
    {
        QFETCH(SearchResult, result);
        QFETCH(QString, url);
        QCOMPARE(result.fullPosterUrl(), url);
    }

    void similarity_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<int>("yearA");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("yearB");
        QTest::addColumn<bool>("similar");
        QTest::newRow("same title, case and blanks aside, without years") << " Dune " << 0 << "dune" << 0 << true;
        QTest::newRow("same title, one without year") << "Dune" << 2021 << "DUNE" << 0 << true;
        QTest::newRow("contains, both with years (which are not compared)")
            << "Dune: Part Two" << 2024 << "Dune" << 1984 << true;
        QTest::newRow("contained the other way") << "Dune" << 2021 << "Dune: Part Two" << 2024 << true;
        QTest::newRow("contains, one without year") << "Dune: Part Two" << 0 << "Dune" << 2021 << false;
        QTest::newRow("different") << "Alien" << 1979 << "Aliens" << 0 << false;
        QTest::newRow("different, both years") << "Alien" << 1979 << "Heat" << 1995 << false;
    }

    void similarity()
    {
        QFETCH(QString, a);
        QFETCH(int, yearA);
        QFETCH(QString, b);
        QFETCH(int, yearB);
        QFETCH(bool, similar);
        const auto year = [](int y) { return y ? std::optional<int>(y) : std::nullopt; };
        QCOMPARE(SearchNotifier::areResultsSimilar(titled(a, year(yearA)), titled(b, year(yearB))), similar);
    }

    // A library record that carries a TMDb id is that TMDb result whatever the two titles (TMDb
    // answers in French, a record keeps the title it was given); film and series ids are apart.
    void similarityByTmdbId_data()
    {
        QTest::addColumn<QString>("recordType");
        QTest::addColumn<QString>("recordTmdbId");
        QTest::addColumn<QString>("resultType");
        QTest::addColumn<QString>("resultId");
        QTest::addColumn<bool>("similar");
        QTest::newRow("film of the same id") << "movie"
                                             << "1124"
                                             << "movie"
                                             << "1124" << true;
        QTest::newRow("record without a type is a film") << ""
                                                         << "1124"
                                                         << "movie"
                                                         << "1124" << true;
        QTest::newRow("series of the same id") << "serie"
                                               << "1399"
                                               << "tv"
                                               << "1399" << true;
        QTest::newRow("anime of the same id") << "anime"
                                              << "37854"
                                              << "tv"
                                              << "37854" << true;
        QTest::newRow("a series of a film's id") << "movie"
                                                 << "1399"
                                                 << "tv"
                                                 << "1399" << false;
        QTest::newRow("a film of a series' id") << "serie"
                                                << "1399"
                                                << "movie"
                                                << "1399" << false;
        QTest::newRow("other id") << "movie"
                                  << "1124"
                                  << "movie"
                                  << "1125" << false;
        QTest::newRow("record without a TMDb id") << "movie"
                                                  << ""
                                                  << "movie"
                                                  << "1124" << false;
    }

    void similarityByTmdbId()
    {
        QFETCH(QString, recordType);
        QFETCH(QString, recordTmdbId);
        QFETCH(QString, resultType);
        QFETCH(QString, resultId);
        QFETCH(bool, similar);
        Media::Fields f;
        f.id = QStringLiteral("r1");
        f.title = QStringLiteral("The Prestige");
        f.year = 2006;
        if (!recordType.isEmpty())
            f.type = recordType;
        if (!recordTmdbId.isEmpty())
            f.tmdbId = recordTmdbId;
        const SearchResult library = SearchResult::fromMedia(Media(f));
        SearchResult::Fields t;
        t.id = resultId;
        t.title = QStringLiteral("Le Prestige");
        t.year = 2006;
        t.mediaType = resultType;
        const SearchResult tmdb{t};
        QCOMPARE(SearchNotifier::areResultsSimilar(tmdb, library), similar);
        QCOMPARE(SearchNotifier::areResultsSimilar(library, tmdb), similar);
    }

    void libraryMatchesAndTheirOrder()
    {
        const auto record = [](const char *title, std::optional<int> year, const char *director = nullptr) {
            Media::Fields f;
            f.id = QString::fromUtf8(title);
            f.title = QString::fromUtf8(title);
            f.year = year;
            if (director)
                f.director = QString::fromUtf8(director);
            return Media(f);
        };
        const QList<Media> library{record("The Star", 1990), record("Star", std::nullopt), record("Stardust", 2007),
            record("Lone Star", 2005), record("Lone star b", std::nullopt), record("Lone star a", std::nullopt),
            record("Heat", 1995, "A Star director"), record("Alien", 1979)};
        QStringList titles;
        for (const auto &result : SearchNotifier::searchLibrary(library, QStringLiteral("star")))
            titles.append(result.title());
        QCOMPARE(
            titles, (QStringList{"Star", "Stardust", "Lone Star", "Heat", "The Star", "Lone star a", "Lone star b"}));

        // Accented capitals match in lower case; a changed copy is matched by its own fields, not
        // by those of the record it was made from.
        const Media summer = record("Un Été à Paris", 2001);
        QCOMPARE(SearchNotifier::searchLibrary({summer}, QStringLiteral("ÉTÉ À")).size(), 1);
        const Media renamed = summer.copyWith([](Media::Fields &f) { f.title = QStringLiteral("Hiver"); });
        QCOMPARE(SearchNotifier::searchLibrary({renamed}, QStringLiteral("été")).size(), 0);
        QCOMPARE(SearchNotifier::searchLibrary({renamed}, QStringLiteral("HIV")).size(), 1);
        QCOMPARE(SearchNotifier::searchLibrary({summer}, QStringLiteral("été")).size(), 1);
    }
};

ZERLITH_TEST_GUILESS_MAIN(SearchResultTest)
#include "search_result_test.moc"
