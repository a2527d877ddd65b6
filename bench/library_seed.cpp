#include "library_seed.h"

#include "bench_common.h"

#include <QJsonObject>

#include <vector>

namespace {

QJsonObject record(const QString &owner, int i)
{
    const QString n = QString::number(i);
    const bool series = i % 4 == 3;
    return QJsonObject{
        {QStringLiteral("title"), QStringLiteral("Title %1").arg(i)},
        {QStringLiteral("imdb_id"), QStringLiteral("tt%1").arg(1000000 + i)},
        {QStringLiteral("tmdb_id"), QString::number(500000 + i)},
        {QStringLiteral("year"), 1960 + i % 64},
        {QStringLiteral("genre"), QStringLiteral("Drama, Thriller")},
        {QStringLiteral("director"), QStringLiteral("Some Director")},
        {QStringLiteral("actors"), QStringLiteral("Actor One, Actor Two, Actor Three")},
        {QStringLiteral("poster_path"), QStringLiteral("/poster") + n + QStringLiteral(".jpg")},
        {QStringLiteral("poster_image"),
            QStringLiteral("https://image.example/t/p/w500/poster") + n + QStringLiteral(".jpg")},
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
            QStringLiteral("https://image.example/t/p/original/back") + n + QStringLiteral(".jpg")},
        {QStringLiteral("fanart_logo_url"),
            QStringLiteral("https://image.example/t/p/w500/logo") + n + QStringLiteral(".png")},
        {QStringLiteral("tmdb_backdrop_url"), QStringLiteral("/back") + n + QStringLiteral(".jpg")},
    };
}

QCoro::Task<void> createSome(
    PocketBaseClient *admin, QString owner, int from, int to, int step, int *done, bool *failed)
{
    for (int i = from; i < to; i += step) {
        try {
            const QJsonObject fields = record(owner, i);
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

bool seed(PocketBaseFixture &backend, const QString &owner, int count)
{
    constexpr int lanes = 6;
    int done = 0;
    bool failed = false;
    std::vector<QCoro::Task<void>> tasks;
    for (int lane = 0; lane < lanes; ++lane)
        tasks.push_back(createSome(&backend.admin(), owner, lane, count, lanes, &done, &failed));
    Bench::waitFor([&] { return failed || done == count; }, 600000);
    Bench::waitFor([&] { return std::all_of(tasks.begin(), tasks.end(), [](auto &t) { return t.isReady(); }); }, 60000);
    return !failed && done == count;
}

} // namespace LibrarySeed
