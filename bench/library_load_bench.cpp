// The library load: from asking for the signed-in user's library to its published list, with the
// default Timings, on the real backend with our schema, for libraries of 200, 2,000 and 10,000
// records written as the program writes them (other users' records share the table), with a TMDb
// stand-in for the artwork pass that follows. The baseline is curl fetching the very pages our
// client asked for, one after the other on one connection.
// At 50,000 records it gives the longest time the event loop went without a turn during the load
// instead: what the window would stand still for at worst, while the pages are read and turned
// into records.
//   build/bench/library_load_bench [runs]
// The goal: at most 1.5 times curl at 2,000 records.

#include "bench_common.h"
#include "library_seed.h"

#include "app/app_config.h"
#include "providers/media_provider.h"
#include "services/pocketbase/pocketbase_service.h"

#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

namespace {

struct Library {
    int size = 0;
    PocketBaseFixture::TestUser user;
    QList<QUrl> pages; // what our client asked for
};

// Ours, once. Records the addresses it fetched in `pages` when given.
std::optional<double> loadOnce(int expected, QList<QUrl> *pages)
{
    QNetworkAccessManager *network = PocketBaseService::instance().pb().network();
    QMetaObject::Connection recording;
    if (pages) {
        recording = QObject::connect(network, &QNetworkAccessManager::finished, network,
            [pages](QNetworkReply *reply) { pages->append(reply->url()); });
    }
    ProviderContainer scope;
    QElapsedTimer timer;
    timer.start();
    auto *library = scope.read(mediaProvider);
    const bool loaded = Bench::waitFor([&] { return !library->state().isLoading(); }, 600000);
    const double elapsed = Bench::elapsedMs(timer);
    QObject::disconnect(recording);
    if (!loaded || !library->state().hasValue() || library->state().value().size() != expected) {
        std::fprintf(stderr, "the library of %d did not load\n", expected);
        return std::nullopt;
    }
    return elapsed;
}

// The longest gap between two turns of the event loop during one load of ours.
std::optional<double> longestStallOnce(int expected)
{
    QElapsedTimer sinceTurn;
    double longest = 0;
    // A timer without interval fires at every turn of the loop.
    QTimer turn;
    QObject::connect(&turn, &QTimer::timeout, [&] {
        longest = std::max(longest, Bench::elapsedMs(sinceTurn));
        sinceTurn.restart();
    });
    sinceTurn.start();
    turn.start(0);
    const auto loaded = loadOnce(expected, nullptr);
    turn.stop();
    if (!loaded)
        return std::nullopt;
    return std::max(longest, Bench::elapsedMs(sinceTurn));
}

// curl reads the addresses from its standard input, so that the token stays off its command line.
std::optional<double> curlOnce(const QList<QUrl> &pages, const QString &token)
{
    QByteArray config
        = "silent\nfail\nheader = \"Accept: application/json\"\nheader = \"Authorization: " + token.toUtf8() + "\"\n";
    for (const QUrl &page : pages)
        config += "url = \"" + page.toEncoded() + "\"\noutput = \"/dev/null\"\n";
    return Bench::timedCurl(config);
}

bool signIn(const PocketBaseFixture::TestUser &user)
{
    auto &pb = PocketBaseService::instance().pb();
    pb.authStore().clear();
    bool done = false;
    bool ok = false;
    auto task
        = [](PocketBaseClient *client, QString email, QString password, bool *done, bool *ok) -> QCoro::Task<void> {
        try {
            co_await client->collection(QStringLiteral("users")).authWithPassword(email, password);
            *ok = true;
        } catch (const std::exception &error) {
            std::fprintf(stderr, "sign-in failed: %s\n", error.what());
        }
        *done = true;
    }(&pb, user.email, user.password, &done, &ok);
    Bench::waitFor([&] { return done; }, 30000);
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = Bench::runs(argc, argv, 7);

    PocketBaseFixture backend;
    if (!backend.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(backend.error()));
        return 1;
    }
    QTemporaryDir dir;
    backend.serveTheProgram(dir.filePath(QStringLiteral("prefs.ini")));

    LibrarySeed::TmdbServer tmdb;
    AppConfig config = AppConfig::current();
    config.tmdbApiBase = tmdb.apiBase();
    config.tmdbImageBase = tmdb.baseUrl();
    AppConfig::setCurrent(config);

    std::vector<Library> libraries;
    for (const int size : {200, 2000, 10000}) {
        Library library{size, backend.createUser(QStringLiteral("bench")), {}};
        if (!LibrarySeed::seedAsTheProgramWrites(backend, library.user.id, size, tmdb.baseUrl()))
            return 1;
        libraries.push_back(library);
    }
    const Library large{50000, backend.createUser(QStringLiteral("bench")), {}};
    if (!LibrarySeed::seedAsTheProgramWrites(backend, large.user.id, large.size, tmdb.baseUrl()))
        return 1;

    for (auto &library : libraries) {
        if (!signIn(library.user))
            return 1;
        // Warm the server's caches and learn the pages our client asks for.
        const int titles = LibrarySeed::programLibrary(library.size).titles;
        if (!loadOnce(titles, &library.pages))
            return 1;
        const QString token = PocketBaseService::instance().pb().authStore().token();
        Bench::Samples ours;
        Bench::Samples baseline;
        for (int i = 0; i < runs; ++i) {
            const auto our = loadOnce(titles, nullptr);
            const auto theirs = curlOnce(library.pages, token);
            if (!our || !theirs)
                return 1;
            ours.add(*our);
            baseline.add(*theirs);
        }
        const QString figure
            = QStringLiteral("library load, %1 records (%2 pages)").arg(library.size).arg(library.pages.size());
        if (library.size == 2000)
            Bench::ratioResult(figure, ours, baseline, 1.5);
        else
            Bench::result(figure, Bench::ms(ours), Bench::ms(baseline),
                QString::number(ours.median() / baseline.median(), 'f', 2), QStringLiteral("-"), "-");
    }

    if (!signIn(large.user))
        return 1;
    const int titles = LibrarySeed::programLibrary(large.size).titles;
    if (!loadOnce(titles, nullptr))
        return 1;
    Bench::Samples stalls;
    for (int i = 0; i < runs; ++i) {
        const auto stall = longestStallOnce(titles);
        if (!stall)
            return 1;
        stalls.add(*stall);
    }
    Bench::result(QStringLiteral("longest stall of the event loop, library load of %1 records (min / median / max)")
                      .arg(large.size),
        Bench::ms(stalls), QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-"), "-");
    return 0;
}
