#include "library_seed.h"

#include "bench_common.h"

#include "models/media.h"
#include "providers/media_provider.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QImage>
#include <QJsonObject>
#include <QPainter>

#include <iterator>
#include <vector>

namespace {

// A picture with some detail (a gradient and bands), so that it compresses as artwork does.
QByteArray picture(int width, int height, const char *format, bool transparent)
{
    QImage image(width, height, transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor(30, 60, 120));
    gradient.setColorAt(1, QColor(200, 120, 40));
    if (transparent)
        painter.fillRect(QRect(0, height / 4, width, height / 2), gradient);
    else
        painter.fillRect(image.rect(), gradient);
    for (int y = 0; y < height; y += 24)
        painter.fillRect(QRect(0, y, width, 6), QColor(255, 255, 255, 40));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

} // namespace

namespace LibrarySeed {

QString title(int i)
{
    static const char *const openings[] = {"The ", "The ", "The ", "", "", "", "", "A ", "Les ", "La ", "Le ", "L'"};
    static const char *const first[] = {"Last", "Dark", "Silent", "Lost", "Red", "Little", "Secret", "Great", "Long",
        "Hidden", "Broken", "Wild", "Golden", "Cold", "Eternal", "Invisible", "Black", "Blue", "Sweet", "Fallen",
        "Petite", "Grande", "Belle", "Dernière", "Étrange", "Éternel", "Ça", "Après", "Déjà", "Été", "Amélie", "Léon",
        "Zoë", "Øresund", "Über", "Señor", "Mañana", "Noël", "Crème", "Ève", "eXistenZ", "iBoy", "mother", "nOmAd"};
    static const char *const second[] = {"Kingdom", "River", "Night", "Road", "Garden", "House", "City", "Storm",
        "Shadow", "Horizon", "Empire", "Summer", "Winter", "Mirror", "Ocean", "Voyage", "Forêt", "Maison", "Rêve",
        "Cœur", "Château", "Frontière", "Légende", "Mémoire", "Saison", "Détour", "Fièvre", "Étoile", "Ballad",
        "Protocol", "Machine", "Academy", "Chronicles", "Games", "Files", "Club", "Hunter", "Witness", "Detective"};
    static const char *const endings[] = {"", "", "", "", "", " II", " 2", " 3", ": Part One", ": Reloaded",
        " Returns", " Forever", " à Paris", " of the Dead", " in Love", " Begins"};
    constexpr int firsts = int(std::size(first));
    constexpr int seconds = int(std::size(second));
    const quint32 h = quint32(i) * 2654435761u;
    QString text = QString::fromUtf8(openings[h % std::size(openings)]) + QString::fromUtf8(first[i % firsts])
        + QLatin1Char(' ') + QString::fromUtf8(second[(i / firsts) % seconds])
        + QString::fromUtf8(endings[(h >> 8) % std::size(endings)]);
    // Past every combination the titles come again, as remakes do, told apart by a year.
    if (const int round = i / (firsts * seconds); round > 0)
        text += QStringLiteral(" (%1)").arg(1990 + round);
    return text;
}

} // namespace LibrarySeed

namespace {

// The i-th record of a library of `count` as the program writes it: every tenth an episode row of
// one of the first series, the other records films and, every fourth, series headers.
QJsonObject programRecord(const QString &owner, int i, int count, const QString &imageBase)
{
    const int episodes = count / 10;
    Media::Fields f;
    f.status = QStringLiteral("ready");
    f.owner = owner;
    f.year = 1960 + i % 64;
    f.genre = QStringLiteral("Drame, Thriller");
    f.director = QString();
    f.actors = QString();
    f.imdbRating = 0.0;
    f.runtime = QString();
    f.overview = QStringLiteral("Un résumé de quelques phrases qui dit de quoi parle le titre. ").repeated(3);
    f.magnetLink = QStringLiteral("magnet:?xt=urn:btih:%1").arg(i, 40, 16, QLatin1Char('0'));
    f.debridServiceId = QStringLiteral("https://files.example/dl/%1").arg(i);
    if (i < episodes) {
        // An episode of one of the first series headers, their episodes in order.
        const int series = i % LibrarySeed::seriesWithEpisodes;
        const int number = i / LibrarySeed::seriesWithEpisodes + 1;
        const int season = (number - 1) / 10 + 1;
        const int episode = (number - 1) % 10 + 1;
        const int firstHeader = episodes + (3 - episodes % 4 + 4) % 4;
        const int header = firstHeader + 4 * series;
        const QString code = QStringLiteral("S%1E%2").arg(season, 2, 10, QLatin1Char('0')).arg(episode, 2, 10, QLatin1Char('0'));
        f.title = QStringLiteral("%1 - %2 - Épisode %3").arg(LibrarySeed::title(header), code).arg(episode);
        f.imdbId = QStringLiteral("tt%1-%2").arg(1000000 + header).arg(code);
        f.tmdbId = QString::number(500000 + header);
        f.type = QStringLiteral("serie");
        f.posterImage = imageBase + QStringLiteral("/t/p/w500/poster%1.jpg").arg(header);
        return MediaNotifier::recordFields(Media(f));
    }
    const bool series = i % 4 == 3;
    f.title = LibrarySeed::title(i);
    f.imdbId = QStringLiteral("tt%1").arg(1000000 + i);
    f.tmdbId = QString::number(500000 + i);
    f.type = series ? QStringLiteral("serie") : QStringLiteral("movie");
    f.posterImage = imageBase + QStringLiteral("/t/p/w500/poster%1.jpg").arg(i);
    if (series)
        f.magnetLink.reset();
    return MediaNotifier::recordFields(Media(f));
}

using MakeRecord = QJsonObject (*)(const QString &owner, int i, int count, const QString &base);

QCoro::Task<void> createSome(PocketBaseClient *admin, QString owner, QString base, MakeRecord make, int from, int to,
    int step, int *done, bool *failed)
{
    for (int i = from; i < to; i += step) {
        try {
            const QJsonObject fields = make(owner, i, to, base);
            co_await admin->collection(QStringLiteral("media")).create(fields);
        } catch (const std::exception &error) {
            std::fprintf(stderr, "seeding failed: %s\n", error.what());
            *failed = true;
            co_return;
        }
        ++*done;
    }
}

} // namespace

namespace LibrarySeed {

ArtworkServer::ArtworkServer()
    : m_poster(picture(500, 750, "JPG", false))
    , m_background(picture(1920, 1080, "JPG", false))
    , m_logo(picture(500, 200, "PNG", true))
{
}

StandInResponse ArtworkServer::handle(const RecordedRequest &request)
{
    if (request.method != "GET")
        return StandInResponse::bytes({}, "text/plain", 405);
    if (request.path.startsWith(QLatin1String("/t/p/w500/poster")))
        return StandInResponse::bytes(m_poster, "image/jpeg");
    if (request.path.startsWith(QLatin1String("/t/p/original/back"))
        || request.path.startsWith(QLatin1String("/t/p/w1280/back")))
        return StandInResponse::bytes(m_background, "image/jpeg");
    if (request.path.startsWith(QLatin1String("/t/p/w500/logo")))
        return StandInResponse::bytes(m_logo, "image/png");
    return StandInResponse::notFound();
}

// Creates the records `make` gives, a few at a time. The records are made newest last in
// index order within each lane, which is close enough to index order for the benchmarks.
bool createAll(PocketBaseFixture &backend, const QString &owner, int count, const QString &base, MakeRecord make)
{
    constexpr int lanes = 6;
    int done = 0;
    bool failed = false;
    std::vector<QCoro::Task<void>> tasks;
    for (int lane = 0; lane < lanes; ++lane)
        tasks.push_back(createSome(&backend.admin(), owner, base, make, lane, count, lanes, &done, &failed));
    Bench::waitFor([&] { return failed || done == count; }, 600000);
    Bench::waitFor([&] { return std::all_of(tasks.begin(), tasks.end(), [](auto &t) { return t.isReady(); }); }, 60000);
    return !failed && done == count;
}

ProgramLibrary programLibrary(int count)
{
    const int episodes = count / 10;
    // Every record but the episode rows is a title of its own, with an IMDb id of its own.
    return ProgramLibrary{count, count - episodes, count - episodes};
}

bool seedAsTheProgramWrites(PocketBaseFixture &backend, const QString &owner, int count, const QUrl &imageBase)
{
    return createAll(backend, owner, count, imageBase.toString(QUrl::StripTrailingSlash), &programRecord);
}

QUrl TmdbServer::apiBase() const
{
    QUrl base = baseUrl();
    base.setPath(QStringLiteral("/3"));
    return base;
}

int TmdbServer::apiRequests() const
{
    int count = 0;
    for (const auto &request : requests())
        count += request.path.startsWith(QLatin1String("/3/")) ? 1 : 0;
    return count;
}

StandInResponse TmdbServer::handle(const RecordedRequest &request)
{
    if (!request.path.startsWith(QLatin1String("/3/"))) {
        // The image host: every poster, backdrop and logo of an id, at any size.
        static const QRegularExpression picture(QStringLiteral("^/t/p/(w\\d+|original)/(poster|back|logo)\\d+\\.(jpg|png)$"));
        const auto match = picture.match(request.path);
        if (!match.hasMatch())
            return StandInResponse::notFound();
        RecordedRequest asked = request;
        const QString kind = match.captured(2);
        asked.path = kind == QLatin1String("back") ? QStringLiteral("/t/p/original/back.jpg")
            : kind == QLatin1String("logo")        ? QStringLiteral("/t/p/w500/logo.png")
                                                   : QStringLiteral("/t/p/w500/poster.jpg");
        return ArtworkServer::handle(asked);
    }
    // A search finds nothing on TMDb: the library's own matches are all there is.
    if (request.path == QLatin1String("/3/search/multi"))
        return StandInResponse::json(R"({"page":1,"results":[],"total_pages":0,"total_results":0})");
    static const QRegularExpression find(QStringLiteral("^/3/find/tt(\\d{7})$"));
    static const QRegularExpression images(QStringLiteral("^/3/(movie|tv)/(\\d+)/images$"));
    if (const auto found = find.match(request.path); found.hasMatch()) {
        const int n = found.captured(1).toInt() - 1000000;
        const QJsonObject entry{{QStringLiteral("id"), 500000 + n}};
        const bool series = n % 4 == 3;
        const QJsonObject answer{{QStringLiteral("movie_results"), series ? QJsonArray{} : QJsonArray{entry}},
            {QStringLiteral("person_results"), QJsonArray{}},
            {QStringLiteral("tv_results"), series ? QJsonArray{entry} : QJsonArray{}},
            {QStringLiteral("tv_episode_results"), QJsonArray{}}, {QStringLiteral("tv_season_results"), QJsonArray{}}};
        return StandInResponse::json(QJsonDocument(answer).toJson(QJsonDocument::Compact));
    }
    if (const auto found = images.match(request.path); found.hasMatch()) {
        const int id = found.captured(2).toInt();
        const QString n = QString::number(id - 500000);
        const auto image = [](const QString &path, const QJsonValue &language) {
            return QJsonObject{{QStringLiteral("file_path"), path}, {QStringLiteral("iso_639_1"), language},
                {QStringLiteral("vote_average"), 5.5}, {QStringLiteral("width"), 1000}, {QStringLiteral("height"), 1500}};
        };
        const QJsonObject answer{{QStringLiteral("id"), id},
            {QStringLiteral("backdrops"), QJsonArray{image(QStringLiteral("/back") + n + QStringLiteral(".jpg"), QJsonValue::Null)}},
            {QStringLiteral("logos"), QJsonArray{image(QStringLiteral("/logo") + n + QStringLiteral(".png"), QStringLiteral("en"))}},
            {QStringLiteral("posters"), QJsonArray{image(QStringLiteral("/poster") + n + QStringLiteral(".jpg"), QStringLiteral("en"))}}};
        return StandInResponse::json(QJsonDocument(answer).toJson(QJsonDocument::Compact));
    }
    return StandInResponse::json(
        R"({"success":false,"status_code":34,"status_message":"The resource you requested could not be found."})", 404);
}

} // namespace LibrarySeed
