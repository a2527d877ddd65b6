#include "screens/home/home_page_model.h"
#include "screens/home/home_screen_state.h"
#include "test_support.h"
#include "widgets/media/media_display.h"
#include "widgets/media/media_list_model.h"
#include "widgets/search/search_display.h"

#include <QJSEngine>
#include <QJsonArray>
#include <QSignalSpy>
#include <QtTest>

// What the library's cards and the home page's rows show of the records, and how the page's list
// follows a change.
class MediaDisplayTest : public QObject
{
    Q_OBJECT

    static Media record(const QString &id, Media::Fields fields = {})
    {
        fields.id = id;
        return Media(std::move(fields));
    }

private Q_SLOTS:
    void choosesTheCardImage_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("fanart"); // "-": none
        QTest::addColumn<QString>("poster"); // "-": none
        QTest::addColumn<QString>("shown");

        const QString fanart = QStringLiteral("https://img.test/fanart.jpg");
        const QString poster = QStringLiteral("https://img.test/poster.jpg");
        QTest::newRow("series with fanart") << "serie" << fanart << poster << fanart;
        QTest::newRow("series without fanart") << "serie"
                                               << "-" << poster << poster;
        QTest::newRow("anime with fanart") << "anime" << fanart << poster << fanart;
        QTest::newRow("movie never shows fanart") << "movie" << fanart << poster << poster;
        QTest::newRow("movie without poster") << "movie" << fanart << "-"
                                              << "";
        QTest::newRow("stored file name, no request") << "movie"
                                                      << "-"
                                                      << "poster_abc.jpg"
                                                      << "";
        QTest::newRow("http poster") << "movie"
                                     << "-"
                                     << "http://img.test/p.jpg"
                                     << "http://img.test/p.jpg";
        QTest::newRow("series fanart that is a file name") << "serie"
                                                           << "fanart.jpg" << poster << "";
        QTest::newRow("no type") << "" << fanart << poster << poster;
        // The backend gives the empty text for an unset address.
        QTest::newRow("series with empty fanart") << "serie"
                                                  << "" << poster << poster;
        QTest::newRow("anime with empty fanart") << "anime"
                                                 << "" << poster << poster;
    }

    void choosesTheCardImage()
    {
        QFETCH(QString, type);
        QFETCH(QString, fanart);
        QFETCH(QString, poster);
        QFETCH(QString, shown);
        const auto given = [](const QString &text) {
            return text == QLatin1String("-") ? std::nullopt : std::optional<QString>(text);
        };
        const Media media = record(QStringLiteral("m1"),
            {.posterImage = given(poster),
                .type = type.isEmpty() ? std::nullopt : std::optional<QString>(type),
                .fanartBackgroundUrl = given(fanart)});
        QCOMPARE(MediaDisplay::cardImage(media), shown);
    }

    // The backdrop of the hero, the episode rows and the detail pages: an empty address (what the
    // backend gives for an unset one) gives way to the next picture.
    void choosesTheBackground_data()
    {
        QTest::addColumn<QString>("backdrop"); // "-": none
        QTest::addColumn<QString>("fanart");
        QTest::addColumn<QString>("poster");
        QTest::addColumn<QString>("shown");

        const QString backdrop = QStringLiteral("https://img.test/backdrop.jpg");
        const QString fanart = QStringLiteral("https://img.test/fanart.jpg");
        const QString poster = QStringLiteral("https://img.test/poster.jpg");
        QTest::newRow("backdrop first") << backdrop << fanart << poster << backdrop;
        QTest::newRow("fanart next") << "-" << fanart << poster << fanart;
        QTest::newRow("poster last") << "-"
                                     << "-" << poster << poster;
        QTest::newRow("all unset, as the backend gives them") << ""
                                                              << "" << poster << poster;
        QTest::newRow("empty fanart, no poster") << ""
                                                 << ""
                                                 << ""
                                                 << "";
    }

    void choosesTheBackground()
    {
        QFETCH(QString, backdrop);
        QFETCH(QString, fanart);
        QFETCH(QString, poster);
        QFETCH(QString, shown);
        const auto given = [](const QString &text) {
            return text == QLatin1String("-") ? std::nullopt : std::optional<QString>(text);
        };
        Media::Fields fields{.posterImage = given(poster),
            .type = QStringLiteral("serie"),
            .fanartBackgroundUrl = given(fanart),
            .tmdbBackdropUrl = given(backdrop)};
        fields.imdbId = QStringLiteral("tt0877057-S01E02");
        const Media media = record(QStringLiteral("m1"), fields);
        QCOMPARE(MediaDisplay::background(media), shown);
        QCOMPARE(MediaDisplay::episodeCardData(media).value(QStringLiteral("image")).toString(), shown);
    }

    void readsAnUnsetNumberAsAbsent()
    {
        QCOMPARE(MediaDisplay::yearText(0), QString());
        QCOMPARE(MediaDisplay::yearText(std::nullopt), QString());
        QCOMPARE(MediaDisplay::yearText(2021), QStringLiteral("2021"));
        QVERIFY(!MediaDisplay::shownRating(0.0));
        QCOMPARE(MediaDisplay::shownRating(7.5).value_or(0), 7.5);
        // As the backend gives an unset number.
        const Media fromBackend = Media::fromJson(QJsonObject{{QStringLiteral("id"), QStringLiteral("r1")},
            {QStringLiteral("title"), QStringLiteral("Untimed")}, {QStringLiteral("year"), 0}});
        QCOMPARE(MediaDisplay::cardData(fromBackend).value(QStringLiteral("year")).toString(), QString());
    }

    // A record reaches a view from QML as a Media value (bare or inside a script value) or as the
    // backend's field map; anything else is no record.
    void readsARecordHandedOverByQml()
    {
        const Media media = record(QStringLiteral("r1"), {.title = QStringLiteral("Dune"), .year = 2021});
        QJSEngine engine;
        const QVariant inScript = QVariant::fromValue(engine.toScriptValue(QVariant::fromValue(media)));
        const QVariant map = QVariantMap{{QStringLiteral("id"), QStringLiteral("r2")},
            {QStringLiteral("title"), QStringLiteral("Arcane")}, {QStringLiteral("year"), 2024}};

        QCOMPARE(MediaDisplay::fromVariant(QVariant::fromValue(media)).value_or(Media()).title(), media.title());
        QCOMPARE(MediaDisplay::fromVariant(inScript).value_or(Media()).id(), QStringLiteral("r1"));
        const auto fromMap = MediaDisplay::fromVariant(map);
        QVERIFY(fromMap);
        QCOMPARE(fromMap->id(), QStringLiteral("r2"));
        QCOMPARE(fromMap->year().value_or(0), 2024);
        QVERIFY(!MediaDisplay::fromVariant(QVariant()));
        QVERIFY(!MediaDisplay::fromVariant(QStringLiteral("r1")));
    }

    void readsTheEpisodeCardTexts_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("imdbId");
        QTest::addColumn<QString>("series");
        QTest::addColumn<QString>("code");

        QTest::newRow("full row") << "Dark - S01E05 - Lost"
                                  << "tt5753856-S01E05"
                                  << "Dark"
                                  << "S01E05";
        QTest::newRow("episode 100") << "One Piece - S01E100 - Luffy"
                                     << "tt0388629-S01E100"
                                     << "One Piece"
                                     << "S01E100";
        QTest::newRow("no spaces") << "Dark-S02E01"
                                   << "tt5753856-S02E01"
                                   << "Dark"
                                   << "S02E01";
        QTest::newRow("dash inside the series title") << "Spider-Man - S01E02 - Two"
                                                      << "tt1-S01E02"
                                                      << "Spider-Man"
                                                      << "S01E02";
        QTest::newRow("no code in the title") << "Just a title"
                                              << "tt1-S01E02"
                                              << "Just a title"
                                              << "S01E02";
        QTest::newRow("no code in the id") << "Dark - S01E05 - Lost"
                                           << "tt5753856"
                                           << "Dark"
                                           << "Dark - S01E05 - Lost";
        QTest::newRow("no id") << "Plain"
                               << ""
                               << "Plain"
                               << "Plain";
        QTest::newRow("code without a dash before it") << "Show S01E02"
                                                       << ""
                                                       << "Show S01E02"
                                                       << "Show S01E02";
    }

    void readsTheEpisodeCardTexts()
    {
        QFETCH(QString, title);
        QFETCH(QString, imdbId);
        QFETCH(QString, series);
        QFETCH(QString, code);
        const Media media = record(QStringLiteral("e1"),
            {.title = title, .imdbId = imdbId.isEmpty() ? std::nullopt : std::optional<QString>(imdbId)});
        QCOMPARE(MediaDisplay::seriesTitle(media.title()), series);
        QCOMPARE(MediaDisplay::episodeCode(media), code);
    }

    void marksTheStatus_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("badge");
        QTest::newRow("ready") << "ready"
                               << "ready"
                               << "play"
                               << "";
        QTest::newRow("processing") << "processing"
                                    << "processing"
                                    << "sync"
                                    << "EN COURS";
        QTest::newRow("error") << "error"
                               << "error"
                               << "error"
                               << "ERREUR";
        QTest::newRow("empty") << ""
                               << "unknown"
                               << "help"
                               << "";
        QTest::newRow("another text") << "queued"
                                      << "unknown"
                                      << "help"
                                      << "";
    }

    // The card and the episode row carry the status's wire text (their colour comes from the
    // Theme), the card its icon, the episode row its label.
    void marksTheStatus()
    {
        QFETCH(QString, stored);
        QFETCH(QString, status);
        QFETCH(QString, icon);
        QFETCH(QString, badge);
        Media::Fields fields;
        fields.status = stored;
        const Media media = record(QStringLiteral("m1"), fields);
        const QVariantMap card = MediaDisplay::cardData(media);
        QCOMPARE(card.value(QStringLiteral("status")).toString(), status);
        QCOMPARE(card.value(QStringLiteral("statusIcon")).toString(), icon);
        const QVariantMap episode = MediaDisplay::episodeCardData(media);
        QCOMPARE(episode.value(QStringLiteral("status")).toString(), status);
        QCOMPARE(episode.value(QStringLiteral("badge")).toString(), badge);
    }

    void countsColumnsByWidth_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("1401") << 1401.0 << 7;
        QTest::newRow("1400") << 1400.0 << 6;
        QTest::newRow("1201") << 1201.0 << 6;
        QTest::newRow("1200") << 1200.0 << 5;
        QTest::newRow("901") << 901.0 << 5;
        QTest::newRow("900") << 900.0 << 4;
        QTest::newRow("601") << 601.0 << 4;
        QTest::newRow("600") << 600.0 << 3;
        QTest::newRow("401") << 401.0 << 3;
        QTest::newRow("400") << 400.0 << 2;
        QTest::newRow("0") << 0.0 << 2;
    }

    void countsColumnsByWidth()
    {
        QFETCH(qreal, width);
        QFETCH(int, columns);
        QCOMPARE(HomeScreenState::columnsFor(width), columns);
    }

    void tagsSearchResults_data()
    {
        QTest::addColumn<QString>("mediaType");
        QTest::addColumn<bool>("animation");
        QTest::addColumn<bool>("inLibrary");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("typeKind");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("sourceKind");
        QTest::newRow("film") << "movie" << false << false << "Film"
                              << "movie"
                              << "TMDB"
                              << "tmdb";
        QTest::newRow("film in upper case") << "MOVIE" << false << false << "Film"
                                            << "movie"
                                            << "TMDB"
                                            << "tmdb";
        QTest::newRow("animated series") << "tv" << true << false << "Animé"
                                         << "anime"
                                         << "TMDB"
                                         << "tmdb";
        QTest::newRow("series") << "tv" << false << false << "Série"
                                << "serie"
                                << "TMDB"
                                << "tmdb";
        QTest::newRow("library series") << "serie" << false << true << "Média"
                                        << "other"
                                        << "BIBLIO"
                                        << "library";
        QTest::newRow("library movie") << "movie" << false << true << "Film"
                                       << "movie"
                                       << "BIBLIO"
                                       << "library";
    }

    void tagsSearchResults()
    {
        QFETCH(QString, mediaType);
        QFETCH(bool, animation);
        QFETCH(bool, inLibrary);
        QFETCH(QString, type);
        QFETCH(QString, typeKind);
        QFETCH(QString, source);
        QFETCH(QString, sourceKind);
        const QJsonObject tmdb{{QStringLiteral("genre_ids"), animation ? QJsonArray{18, 16} : QJsonArray{18}}};
        const SearchResult result(SearchResult::Fields{.id = QStringLiteral("1"),
            .mediaType = mediaType,
            .isInLibrary = inLibrary,
            .tmdbData = inLibrary ? std::nullopt : std::optional<QJsonObject>(tmdb)});
        QCOMPARE(SearchDisplay::typeTag(result).text, type);
        QCOMPARE(SearchDisplay::typeTag(result).kind, typeKind);
        QCOMPARE(SearchDisplay::sourceTag(result).text, source);
        QCOMPARE(SearchDisplay::sourceTag(result).kind, sourceKind);
    }

    void writesTheCountLine()
    {
        QCOMPARE(SearchDisplay::countLine(0, QStringLiteral("dune")), QStringLiteral("0 résultat pour \"dune\""));
        QCOMPARE(SearchDisplay::countLine(1, QStringLiteral("dune")), QStringLiteral("1 résultat pour \"dune\""));
        QCOMPARE(SearchDisplay::countLine(2, QStringLiteral("dune")), QStringLiteral("2 résultats pour \"dune\""));
        // A library row's stored-file poster is not fetched.
        const Media stored(Media::Fields{.id = QStringLiteral("r1"), .posterImage = QStringLiteral("poster_x.jpg")});
        QCOMPARE(SearchDisplay::poster(SearchResult::fromMedia(stored)), QString());
    }

    // A view keeps the delegates of the rows that stay: a change is applied as removals,
    // insertions and changed rows, never as a reset, unless the rows that stay change order.
    void appliesChangesInPlace()
    {
        MediaListModel model;
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

        const Media a = record(QStringLiteral("a"), {.title = QStringLiteral("A")});
        const Media b = record(QStringLiteral("b"), {.title = QStringLiteral("B")});
        const Media c = record(QStringLiteral("c"), {.title = QStringLiteral("C")});
        const Media d = record(QStringLiteral("d"), {.title = QStringLiteral("D")});
        // New rows go in as one run.
        model.setItems({a, b, c});
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(inserted.first().at(1).toInt(), 0);
        QCOMPARE(inserted.first().at(2).toInt(), 2);

        const Media favouriteB = b.copyWith([](Media::Fields &f) { f.favorite = true; });
        model.setItems({a, favouriteB, c});
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 1);

        // Neighbouring changed rows are one change.
        changed.clear();
        const Media watchedA = a.copyWith([](Media::Fields &f) { f.watchlist = true; });
        model.setItems({watchedA, b, c});
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 0);
        QCOMPARE(changed.first().at(1).toModelIndex().row(), 1);

        model.setItems({a, c, d});
        QCOMPARE(removed.size(), 1);
        QCOMPARE(inserted.size(), 2);
        QCOMPARE(model.rows().size(), 3);
        QCOMPARE(model.rows().at(2).id(), QStringLiteral("d"));
        QCOMPARE(resets.size(), 0);

        model.setItems({d, c, a});
        QCOMPARE(resets.size(), 1);
        QCOMPARE(model.rows().first().id(), QStringLiteral("d"));

        // Runs of new rows between the rows that stay: each run at its place, at once.
        const Media x = record(QStringLiteral("x"), {.title = QStringLiteral("X")});
        const Media y = record(QStringLiteral("y"), {.title = QStringLiteral("Y")});
        const Media z = record(QStringLiteral("z"), {.title = QStringLiteral("Z")});
        model.setItems({d, a});
        inserted.clear();
        model.setItems({x, d, y, z, a});
        QCOMPARE(inserted.size(), 2);
        QCOMPARE(inserted.at(0).at(1).toInt(), 0);
        QCOMPARE(inserted.at(0).at(2).toInt(), 0);
        QCOMPARE(inserted.at(1).at(1).toInt(), 2);
        QCOMPARE(inserted.at(1).at(2).toInt(), 3);
        QStringList ids;
        for (const Media &row : model.rows())
            ids.append(row.id());
        QCOMPARE(ids, (QStringList{"x", "d", "y", "z", "a"}));
        QCOMPARE(resets.size(), 1);

        HomePageModel page;
        QSignalSpy pageResets(&page, &QAbstractItemModel::modelReset);
        QSignalSpy pageRemoved(&page, &QAbstractItemModel::rowsRemoved);
        const HomePageRow top{QStringLiteral("top")}, hero{QStringLiteral("hero")},
            block{QStringLiteral("searchBlock")};
        const HomePageRow row0{QStringLiteral("gridRow"), 0, 5}, row1{QStringLiteral("gridRow"), 5, 5};
        page.setPage({top, hero, block, row0, row1});
        // Leaving browse mode takes the hero out and leaves the grid rows where they are.
        page.setPage({top, block, row0, HomePageRow{QStringLiteral("gridRow"), 5, 3}});
        QCOMPARE(pageRemoved.size(), 1);
        QCOMPARE(pageResets.size(), 0);
        QCOMPARE(page.indexOfKind(QStringLiteral("hero")), -1);
        QCOMPARE(page.data(page.index(3), HomePageModel::CountRole).toInt(), 3);

        // The same rows over other records (a new order): only the rows whose records differ are
        // told, a run of them as one change.
        QSignalSpy pageChanged(&page, &QAbstractItemModel::dataChanged);
        QSignalSpy pageInserted(&page, &QAbstractItemModel::rowsInserted);
        pageRemoved.clear();
        const HomePageRow row5{QStringLiteral("gridRow"), 5, 3};
        page.setPage({top, block, HomePageRow{QStringLiteral("gridRow"), 0, 5, 1}, HomePageRow{row5.kind, 5, 3, 2}});
        QCOMPARE(pageChanged.size(), 1);
        QCOMPARE(pageChanged.first().at(0).toModelIndex().row(), 2);
        QCOMPARE(pageChanged.first().at(1).toModelIndex().row(), 3);
        page.setPage({top, block, HomePageRow{QStringLiteral("gridRow"), 0, 5, 1}, HomePageRow{row5.kind, 5, 3, 7}});
        QCOMPARE(pageChanged.size(), 2);
        QCOMPARE(pageChanged.last().at(0).toModelIndex().row(), 3);
        QCOMPARE(pageChanged.last().at(1).toModelIndex().row(), 3);
        QCOMPARE(page.data(page.index(3), HomePageModel::StampRole).toInt(), 7);
        QCOMPARE(pageResets.size() + pageInserted.size() + pageRemoved.size(), 0);
    }
};

ZERLITH_TEST_GUILESS_MAIN(MediaDisplayTest)

#include "media_display_test.moc"
