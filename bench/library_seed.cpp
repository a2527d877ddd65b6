#include "library_seed.h"

#include "bench_common.h"

#include <QBuffer>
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

QJsonObject record(const QString &owner, int i, const QString &artwork)
{
    const QString n = QString::number(i);
    const bool series = i % 4 == 3;
    return QJsonObject{
        {QStringLiteral("title"), LibrarySeed::title(i)},
        {QStringLiteral("imdb_id"), QStringLiteral("tt%1").arg(1000000 + i)},
        {QStringLiteral("tmdb_id"), QString::number(500000 + i)},
        {QStringLiteral("year"), 1960 + i % 64},
        {QStringLiteral("genre"), QStringLiteral("Drama, Thriller")},
        {QStringLiteral("director"), QStringLiteral("Some Director")},
        {QStringLiteral("actors"), QStringLiteral("Actor One, Actor Two, Actor Three")},
        {QStringLiteral("poster_path"), QStringLiteral("/poster") + n + QStringLiteral(".jpg")},
        {QStringLiteral("poster_image"), artwork + QStringLiteral("/t/p/w500/poster") + n + QStringLiteral(".jpg")},
        {QStringLiteral("overview"),
            QStringLiteral("An overview of a few sentences that tells what the title is about. ").repeated(3)},
        {QStringLiteral("imdb_rating"), (i % 100) / 10.0},
        {QStringLiteral("runtime"), QStringLiteral("120 min")},
        {QStringLiteral("status"), QStringLiteral("ready")},
        {QStringLiteral("owner"), owner},
        {QStringLiteral("watched"), i % 3 == 0},
        {QStringLiteral("favorite"), i % 4 == 0},
        {QStringLiteral("watchlist"), i % 5 == 0},
        {QStringLiteral("type"), series ? QStringLiteral("serie") : QStringLiteral("movie")},
        {QStringLiteral("magnet_link"), QStringLiteral("magnet:?xt=urn:btih:%1").arg(i, 40, 16, QLatin1Char('0'))},
        {QStringLiteral("debrid_service_id"), QStringLiteral("https://files.example/dl/") + n},
        {QStringLiteral("fanart_background_url"),
            artwork + QStringLiteral("/t/p/original/back") + n + QStringLiteral(".jpg")},
        {QStringLiteral("fanart_logo_url"), artwork + QStringLiteral("/t/p/w500/logo") + n + QStringLiteral(".png")},
        {QStringLiteral("tmdb_backdrop_url"), QStringLiteral("/back") + n + QStringLiteral(".jpg")},
    };
}

QCoro::Task<void> createSome(
    PocketBaseClient *admin, QString owner, QString artwork, int from, int to, int step, int *done, bool *failed)
{
    for (int i = from; i < to; i += step) {
        try {
            const QJsonObject fields = record(owner, i, artwork);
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

bool seed(PocketBaseFixture &backend, const QString &owner, int count, const QUrl &artworkBase)
{
    const QString artwork = artworkBase.toString(QUrl::StripTrailingSlash);
    constexpr int lanes = 6;
    int done = 0;
    bool failed = false;
    std::vector<QCoro::Task<void>> tasks;
    for (int lane = 0; lane < lanes; ++lane)
        tasks.push_back(createSome(&backend.admin(), owner, artwork, lane, count, lanes, &done, &failed));
    Bench::waitFor([&] { return failed || done == count; }, 600000);
    Bench::waitFor([&] { return std::all_of(tasks.begin(), tasks.end(), [](auto &t) { return t.isReady(); }); }, 60000);
    return !failed && done == count;
}

} // namespace LibrarySeed
