#include "log_capture.h"
#include "silent_server.h"
#include "test_support.h"
#include "tmdb_stand_in.h"

#include "app/app_config.h"
#include "app/timings.h"
#include "services/tmdb_image_service.h"

#include <QJsonArray>
#include <QScopeGuard>
#include <QtTest>

using TestSupport::await;
using namespace std::chrono_literals;

namespace {

QJsonObject entry(const QString &path, const QJsonValue &language, const QJsonValue &vote)
{
    QJsonObject image{
        {QStringLiteral("file_path"), path}, {QStringLiteral("width"), 1000}, {QStringLiteral("height"), 1500}};
    if (!language.isUndefined())
        image.insert(QStringLiteral("iso_639_1"), language);
    if (!vote.isUndefined())
        image.insert(QStringLiteral("vote_average"), vote);
    return image;
}

const QJsonValue none = QJsonValue::Null;
const QJsonValue absent = QJsonValue::Undefined;

} // namespace

class TmdbImagesTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TmdbStandIn> m_tmdb;

    QString url(const QString &path) const
    {
        return m_tmdb->imageBase().toString() + QStringLiteral("/t/p/original") + path;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_tmdb = std::make_unique<TmdbStandIn>();
        AppConfig config = AppConfig::defaults();
        config.tmdbImageBase = m_tmdb->imageBase();
        AppConfig::setCurrent(config);
    }

    void bestChoices_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QJsonArray>("images");
        QTest::addColumn<QString>("best");
        QTest::newRow("poster: English or no text before a better French one")
            << "posters"
            << QJsonArray{entry("/fr.jpg", "fr", 9.0), entry("/none.jpg", none, 5.0), entry("/en.jpg", "en", 7.0)}
            << "/en.jpg";
        QTest::newRow("poster: a missing vote counts as 0")
            << "posters" << QJsonArray{entry("/novote.jpg", "en", absent), entry("/low.jpg", none, 0.5)} << "/low.jpg";
        QTest::newRow("poster: only other languages")
            << "posters" << QJsonArray{entry("/de.jpg", "de", 4.0), entry("/fr.jpg", "fr", 6.0)} << "/fr.jpg";
        QTest::newRow("background: no text wins over English")
            << "backdrops" << QJsonArray{entry("/en.jpg", "en", 9.0), entry("/none.jpg", none, 1.0)} << "/none.jpg";
        QTest::newRow("background: ties keep TMDb's order")
            << "backdrops" << QJsonArray{entry("/a.jpg", none, 5.0), entry("/b.jpg", none, 5.0)} << "/a.jpg";
        QTest::newRow("logo: English among others")
            << "logos" << QJsonArray{entry("/de.png", "de", 9.0), entry("/en.png", "en", 2.0)} << "/en.png";
        QTest::newRow("logo: every logo German")
            << "logos" << QJsonArray{entry("/de1.png", "de", 3.0), entry("/de2.png", "de", 8.0)} << "/de2.png";
        QTest::newRow("logo: none at all") << "logos" << QJsonArray{} << "";
    }

    void bestChoices()
    {
        QFETCH(QString, list);
        QFETCH(QJsonArray, images);
        QFETCH(QString, best);
        const auto parsed = TMDbImages::fromJson(QJsonObject{{list, images}});
        const auto chosen = list == QLatin1String("posters") ? parsed.bestPosterUrl()
            : list == QLatin1String("logos")                 ? parsed.bestLogoUrl()
                                                             : parsed.bestBackgroundUrl();
        QCOMPARE(chosen.value_or(QString()), best.isEmpty() ? QString() : url(best));
    }

    void answersOfTheWrongShape_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<bool>("readable");
        QTest::newRow("lists missing or not lists") << QJsonObject{{QStringLiteral("posters"), 3}} << true;
        QTest::newRow("an entry that is not an object")
            << QJsonObject{{QStringLiteral("posters"), QJsonArray{7}}} << false;
        QTest::newRow("a width that is not an integer") << QJsonObject{{QStringLiteral("logos"),
            QJsonArray{QJsonObject{{QStringLiteral("file_path"), "/x.png"}, {QStringLiteral("width"), 10.5}}}}}
                                                        << false;
        QTest::newRow("a vote that is not a number")
            << QJsonObject{{QStringLiteral("backdrops"), QJsonArray{entry("/x.jpg", none, "high")}}} << false;
    }

    void answersOfTheWrongShape()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(bool, readable);
        bool read = true;
        try {
            const auto images = TMDbImages::fromJson(answer);
            QVERIFY(images.posters.isEmpty());
        } catch (const TMDbImagesError &) {
            read = false;
        }
        QCOMPARE(read, readable);
    }

    void imagesByTmdbOrImdbId_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("tv");
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<bool>("found");
        const QString movie = QString::number(TmdbStandIn::movieId);
        const QString series = QString::number(TmdbStandIn::seriesId);
        QTest::newRow("film by TMDb id") << movie << false << QStringList{"/3/movie/" + movie + "/images"} << true;
        QTest::newRow("film by IMDb id") << TmdbStandIn::movieImdbId << false
                                         << QStringList{"/3/find/" + TmdbStandIn::movieImdbId,
                                                "/3/movie/" + movie + "/images"}
                                         << true;
        QTest::newRow("series by IMDb id")
            << TmdbStandIn::seriesImdbId << true
            << QStringList{"/3/find/" + TmdbStandIn::seriesImdbId, "/3/tv/" + series + "/images"} << true;
        QTest::newRow("a film lookup that finds a series uses its id")
            << TmdbStandIn::seriesImdbId << false
            << QStringList{"/3/find/" + TmdbStandIn::seriesImdbId, "/3/movie/" + series + "/images"} << false;
        QTest::newRow("unknown IMDb id") << QStringLiteral("tt0000001") << false << QStringList{"/3/find/tt0000001"}
                                         << false;
    }

    void imagesByTmdbOrImdbId()
    {
        QFETCH(QString, id);
        QFETCH(bool, tv);
        QFETCH(QStringList, paths);
        QFETCH(bool, found);
        LogCapture log;
        m_tmdb->clearRequests();
        TMDbImageService service(m_tmdb->apiBase(), TmdbStandIn::artworkKey);
        const auto images = await(tv ? service.getTVImages(id) : service.getMovieImages(id));
        QCOMPARE(images.has_value(), found);
        QStringList sent;
        for (const auto &request : m_tmdb->requests()) {
            sent.append(request.path);
            QCOMPARE(request.query.queryItemValue(QStringLiteral("api_key")), TmdbStandIn::artworkKey);
            QCOMPARE(request.header("Accept"), QByteArray("application/json"));
            QVERIFY(!request.query.hasQueryItem(QStringLiteral("language")));
        }
        QCOMPARE(sent, paths);
        if (found) {
            QCOMPARE(images->bestPosterUrl(), std::optional<QString>(url(QStringLiteral("/po-en.jpg"))));
            QCOMPARE(images->bestBackgroundUrl(), std::optional<QString>(url(QStringLiteral("/bd-none.jpg"))));
            QCOMPARE(images->bestLogoUrl(), std::optional<QString>(url(QStringLiteral("/lo-en.png"))));
        }
        for (const auto &line : log.lines())
            QVERIFY2(!line.contains(TmdbStandIn::artworkKey), qPrintable(line));
    }

    void failuresGiveNothing()
    {
        TMDbImageService service(m_tmdb->apiBase(), TmdbStandIn::artworkKey);
        m_tmdb->fail(QStringLiteral("/movie"), TmdbStandIn::Failure::ServerError);
        QVERIFY(!await(service.getMovieImages(QString::number(TmdbStandIn::movieId))));
        m_tmdb->clearFailures();
        m_tmdb->fail(QStringLiteral("/movie"), TmdbStandIn::Failure::MalformedBody);
        QVERIFY(!await(service.getMovieImages(QString::number(TmdbStandIn::movieId))));
        m_tmdb->clearFailures();
        TMDbImageService wrongKey(m_tmdb->apiBase(), QStringLiteral("00000000000000000000000000000000"));
        QVERIFY(!await(wrongKey.getMovieImages(QString::number(TmdbStandIn::movieId))));
    }

    void silentServerGivesNothing()
    {
        // Only the inactivity time-out can end these waits: the overall limit is beyond any run.
        const ShortInactivityTimeout shortTimeout(300ms);
        const auto savedLimit = Timings::current();
        const auto restoreLimit = qScopeGuard([savedLimit] { Timings::setCurrent(savedLimit); });
        Timings noOverallLimit = savedLimit;
        noOverallLimit.requestTimeLimit = 24h;
        Timings::setCurrent(noOverallLimit);
        SilentServer silent;
        TMDbImageService service(silent.urlOf(QStringLiteral("/3")), TmdbStandIn::artworkKey);
        QVERIFY(!await(service.getMovieImages(QString::number(TmdbStandIn::movieId))));
        QVERIFY(!await(service.getTVImages(TmdbStandIn::seriesImdbId))); // the find never answers
        QCOMPARE(silent.connections(), 2);
    }
};

ZERLITH_TEST_GUILESS_MAIN(TmdbImagesTest)
#include "tmdb_images_test.moc"
