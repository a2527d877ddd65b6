// The library as a user meets it: the program started as main starts it, signed in through the
// login page, with a library written the way the program writes it (no artwork of TMDb's own, a
// tenth episode rows of a few series) on the local backend and a TMDb stand-in that answers at
// once. For libraries of 200, 2,000 and 10,000 records it takes, from the press of the sign-in
// button:
//   - the library list published (the grid can show it), against curl signing in and fetching
//     the very pages the program fetched, on one connection;
//   - the first screen's cards showing their TMDb artwork (every library card within one window
//     height of the grid's first row decoded with TMDb's poster; at the window's first size the
//     grid begins below the hero and the recent episodes);
// and it counts TMDb's requests for the first sign-in and for a reload after the artwork pass.
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/library_start_bench [runs [records...]]
// (the records after the runs choose the libraries, 200 2000 10000 by default).
// Goals: the list at most 1.5 times curl; the first screen's artwork within 3 s at 2,000; at most
// two TMDb requests per title on the first sign-in, none on a reload. With
// ZERLITH_BENCH_SCREENSHOT set to a file name, the first run at 2,000 saves the window 1 s after
// the sign-in there; ZERLITH_BENCH_WINDOW=WIDTHxHEIGHT (1920x1080, say) gives the window that size
// before the sign-in, as a user who enlarged it, for every run.

#include "bench_common.h"
#include "bench_setup.h"
#include "library_seed.h"
#include "window_testing.h"

#include "app/app_scope.h"
#include "providers/media_provider.h"
#include "services/pocketbase/pocketbase_service.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QUrlQuery>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <limits>
#include <memory>

Q_IMPORT_QML_PLUGIN(ZerlithPlugin)

namespace {

const char *const titlesVariable = "ZERLITH_BENCH_TITLES";
const char *const wholePassVariable = "ZERLITH_BENCH_WHOLE_PASS";
const char *const screenshotVariable = "ZERLITH_BENCH_SCREENSHOT";
const char *const windowVariable = "ZERLITH_BENCH_WINDOW";

// The grid's first screen of library cards: those made and shown within one window height of the
// grid's first row. At the window's first size the hero and the recent episodes fill the window
// and the grid begins below it: these are the cards a user meets at the first scroll.
QList<QQuickItem *> cardsOnScreen(QQuickWindow *window)
{
    QList<QPair<QQuickItem *, QRectF>> made;
    qreal top = std::numeric_limits<qreal>::max();
    for (auto *card : WindowTesting::findItems(window->contentItem(), QStringLiteral("mediaCard"))) {
        if (!card->isVisible() || card->opacity() <= 0 || card->width() <= 0)
            continue;
        const QRectF area = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
        made.append({card, area});
        top = std::min(top, area.top());
    }
    QList<QQuickItem *> shown;
    const QRectF screen(QPointF(0, top), QSizeF(window->size()));
    for (const auto &[card, area] : std::as_const(made)) {
        if (area.intersects(screen))
            shown.append(card);
    }
    return shown;
}

bool artworkOnScreen(QQuickWindow *window)
{
    const auto cards = cardsOnScreen(window);
    return !cards.isEmpty() && std::all_of(cards.begin(), cards.end(), [](QQuickItem *card) {
        auto *image = WindowTesting::findItem(card, QStringLiteral("mediaCardImage"));
        return image && image->property("status").toInt() == 1 // Image.Ready
            && image->property("source").toString().contains(QLatin1String("/t/p/original/poster"));
    });
}

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// The program: started as main starts it, signed in through the login page. Prints what it
// measured as "name value" lines.
int runProgram(int argc, char *argv[])
{
    Bench::Program program(argc, argv);
    const int titles = qEnvironmentVariableIntValue(titlesVariable);

    // The pages of the library's own listing (the user's records, no type among the conditions),
    // and when they and the sign-in were answered, from the press of the button.
    QElapsedTimer clock;
    QNetworkAccessManager *network = PocketBaseService::instance().pb().network();
    QObject::connect(network, &QNetworkAccessManager::finished, &program.app(), [&clock](QNetworkReply *reply) {
        const QUrlQuery query(reply->url());
        const QString at = QString::number(clock.isValid() ? Bench::elapsedMs(clock) : 0, 'f', 0);
        if (reply->url().path().endsWith(QLatin1String("/auth-with-password")))
            say(QStringLiteral("signed-in ") + at);
        if (reply->url().path().endsWith(QLatin1String("/collections/media/records"))
            && !query.queryItemValue(QStringLiteral("filter"), QUrl::FullyDecoded).contains(QLatin1String("type")))
            say(QStringLiteral("page ") + QString::fromUtf8(reply->url().toEncoded()) + QLatin1Char(' ') + at);
    });

    QQmlApplicationEngine engine;
    const auto login = Bench::startAtLogin(engine);
    if (!login)
        return 1;
    QQuickWindow *window = login->window;
    if (const QStringList size = qEnvironmentVariable(windowVariable).split(QLatin1Char('x')); size.size() == 2)
        window->resize(size.at(0).toInt(), size.at(1).toInt());
    const QString screenshot = qEnvironmentVariable(screenshotVariable);
    if (!screenshot.isEmpty()) {
        QTimer::singleShot(1000, window, [window, screenshot] {
            if (!window->grabWindow().save(screenshot))
                std::fprintf(stderr, "the screenshot could not be saved\n");
        });
    }
    clock.start();
    QMetaObject::invokeMethod(login->signInButton, "clicked");

    // The checks walk the window's objects: a few times a frame at most, not to slow the program.
    QElapsedTimer throttle;
    throttle.start();
    const auto now = [&throttle] {
        if (throttle.elapsed() < 4)
            return false;
        throttle.restart();
        return true;
    };
    QPointer<MediaNotifier> library;
    const bool published = Bench::waitFor(
        [&] {
            if (!library && now()) {
                auto *home = window->findChild<QQuickItem *>(QStringLiteral("homeScreen"));
                library = home ? AppScope::of(home)->container().read(mediaProvider) : nullptr;
            }
            return library && library->state().hasValue() && library->state().value().size() == titles;
        },
        120000);
    if (!published) {
        std::fprintf(stderr, "the library of %d titles was not published\n", titles);
        return 1;
    }
    say(QStringLiteral("published %1").arg(Bench::elapsedMs(clock)));
    if (!Bench::waitFor([&] { return now() && artworkOnScreen(window); }, 120000)) {
        std::fprintf(stderr, "the first screen's artwork did not show:\n");
        for (auto *card : cardsOnScreen(window)) {
            auto *image = WindowTesting::findItem(card, QStringLiteral("mediaCardImage"));
            std::fprintf(stderr, "  status %d %s\n", image ? image->property("status").toInt() : -1,
                image ? qPrintable(image->property("source").toString()) : "(no picture)");
        }
        return 1;
    }
    say(QStringLiteral("pictures %1 cards %2").arg(Bench::elapsedMs(clock)).arg(cardsOnScreen(window).size()));
    if (!screenshot.isEmpty())
        Bench::waitFor([&] { return clock.elapsed() > 1500; }, 5000);

    if (qEnvironmentVariableIsSet(wholePassVariable)) {
        QPointer<MediaNotifier> guard = library;
        if (!Bench::waitFor([&] { return guard && !guard->artworkPending(); }, 1800000)) {
            std::fprintf(stderr, "the artwork pass did not end\n");
            return 1;
        }
        say(QStringLiteral("pass %1").arg(Bench::elapsedMs(clock)));
        // The reload can outlive this function (when it does not end in time): it holds what it sets.
        const auto reloaded = std::make_shared<bool>(false);
        [](QPointer<MediaNotifier> library, std::shared_ptr<bool> reloaded) -> QCoro::Task<void> {
            if (library)
                co_await library->refresh();
            *reloaded = true;
        }(guard, reloaded);
        if (!Bench::waitFor([&] { return *reloaded && guard && !guard->artworkPending(); }, 60000)) {
            std::fprintf(stderr, "the reload did not end\n");
            return 1;
        }
        say(QStringLiteral("reloaded"));
    }
    return 0;
}

struct Run {
    double published = 0;
    double pictures = 0;
    double pass = 0;
    int cards = 0;
    int tmdbAtPass = -1;
    int tmdbOnReload = -1;
    QList<QUrl> pages;
    QString timeline; // what came when, in ms from the press of the sign-in button
};

std::optional<Run> runOnce(const QProcessEnvironment &environment, LibrarySeed::TmdbServer &tmdb)
{
    Run run;
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QByteArray pending;
    const int before = tmdb.apiRequests();
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &process, [&] {
        pending += process.readAllStandardOutput();
        while (pending.contains('\n')) {
            const qsizetype end = pending.indexOf('\n');
            const QString line = QString::fromUtf8(pending.left(end));
            pending.remove(0, end + 1);
            const QStringList words = line.split(QLatin1Char(' '));
            if (words.first() == QLatin1String("page")) {
                run.pages.append(QUrl::fromEncoded(words.value(1).toUtf8()));
                run.timeline += QStringLiteral(" page %1").arg(words.value(2));
            } else if (words.first() == QLatin1String("signed-in")) {
                run.timeline += QStringLiteral(" signed in %1").arg(words.value(1));
            } else if (words.first() == QLatin1String("published")) {
                run.published = words.value(1).toDouble();
                run.timeline += QStringLiteral(" published %1").arg(words.value(1));
            } else if (words.first() == QLatin1String("pictures")) {
                run.pictures = words.value(1).toDouble();
                run.cards = words.value(3).toInt();
            } else if (words.first() == QLatin1String("pass")) {
                run.pass = words.value(1).toDouble();
                run.tmdbAtPass = tmdb.apiRequests() - before;
            } else if (words.first() == QLatin1String("reloaded"))
                run.tmdbOnReload = tmdb.apiRequests() - before - run.tmdbAtPass;
        }
    });
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("program")});
    // The TMDb stand-in answers from this process's event loop while the program runs.
    const bool finished = Bench::waitFor([&] { return process.state() == QProcess::NotRunning; }, 2400000);
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    return run;
}

// curl signing in and fetching `pages` on one connection; the token comes from our own sign-in,
// and the addresses and the password go through its standard input.
std::optional<double> curlOnce(const QUrl &backend, const PocketBaseFixture::TestUser &user, const QList<QUrl> &pages,
    const QString &token)
{
    QByteArray signIn = QJsonDocument(QJsonObject{{QStringLiteral("identity"), user.email},
                                                {QStringLiteral("password"), user.password}})
                                  .toJson(QJsonDocument::Compact);
    QByteArray config = "silent\nfail\n";
    config += "url = \"" + backend.toEncoded() + "/api/collections/users/auth-with-password\"\n";
    config += "header = \"Content-Type: application/json\"\ndata = \"" + signIn.replace('"', "\\\"")
        + "\"\noutput = \"/dev/null\"\nnext\n";
    for (const QUrl &page : pages)
        config += "header = \"Authorization: " + token.toUtf8() + "\"\nurl = \"" + page.toEncoded()
            + "\"\noutput = \"/dev/null\"\n";
    return Bench::timedCurl(config);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], "program") == 0)
        return runProgram(argc, argv);

    QCoreApplication app(argc, argv);
    const int runs = Bench::runs(argc, argv, 3);
    Bench::StandIns standIns;
    if (!standIns.start())
        return 1;

    QList<int> sizes;
    for (int i = 2; i < argc; ++i) {
        if (const int size = QString::fromLatin1(argv[i]).toInt(); size > 0)
            sizes.append(size);
    }
    if (sizes.isEmpty())
        sizes = {200, 2000, 10000};
    for (const int size : sizes) {
        const auto user = standIns.backend.createUser(QStringLiteral("bench"));
        const auto shape = LibrarySeed::programLibrary(size);
        if (!LibrarySeed::seedAsTheProgramWrites(standIns.backend, user.id, size, standIns.tmdb.baseUrl()))
            return 1;
        const QString token = standIns.backend.signIn(user)->authStore().token();
        QProcessEnvironment programEnvironment = standIns.programEnvironment(user);
        programEnvironment.insert(QString::fromLatin1(titlesVariable), QString::number(shape.titles));

        Bench::Samples published;
        Bench::Samples pictures;
        Bench::Samples curl;
        std::optional<Run> whole;
        int cards = 0;
        for (int i = 0; i < runs; ++i) {
            QProcessEnvironment thisRun = programEnvironment;
            // The whole pass at 200 every time, at 2,000 once; at 10,000 it would take minutes.
            const bool wholePass = size == 200 || (size == 2000 && i == 0);
            if (wholePass)
                thisRun.insert(QString::fromLatin1(wholePassVariable), QStringLiteral("1"));
            const QString shot = qEnvironmentVariable(screenshotVariable);
            if (size == 2000 && i == 0 && !shot.isEmpty())
                thisRun.insert(QString::fromLatin1(screenshotVariable), shot);
            else
                thisRun.remove(QString::fromLatin1(screenshotVariable));
            const auto run = runOnce(thisRun, standIns.tmdb);
            if (!run) {
                std::fprintf(stderr, "run %d at %d records failed\n", i + 1, size);
                return 1;
            }
            const auto baseline = curlOnce(standIns.backend.baseUrl(), user, run->pages, token);
            if (!baseline)
                return 1;
            std::fprintf(stderr, "%d records, run %d:%s\n", size, i + 1, qPrintable(run->timeline));
            published.add(run->published);
            pictures.add(run->pictures);
            curl.add(*baseline);
            cards = run->cards;
            if (wholePass && !whole)
                whole = run;
        }
        const QString library = QStringLiteral("%1 records (%2 titles)").arg(size).arg(shape.titles);
        const double ratio = published.median() / curl.median();
        Bench::result(QStringLiteral("sign-in to the list published, ") + library, Bench::ms(published), Bench::ms(curl),
            QString::number(ratio, 'f', 2), QStringLiteral("<= 1.5x"), ratio <= 1.5 ? "met" : "missed");
        const bool firstScreenGoal = size == 2000;
        Bench::result(QStringLiteral("sign-in to the first screen's artwork (%1 cards), ").arg(cards) + library,
            Bench::ms(pictures), QStringLiteral("-"), QStringLiteral("-"),
            firstScreenGoal ? QStringLiteral("<= 3000 ms") : QStringLiteral("-"),
            firstScreenGoal ? (pictures.median() <= 3000 ? "met" : "missed") : "-");
        if (whole) {
            const double perTitle = double(whole->tmdbAtPass) / shape.lookups;
            Bench::result(QStringLiteral("TMDb requests per title, first sign-in, ") + library,
                QStringLiteral("%1 (%2 for %3 titles)").arg(perTitle, 0, 'f', 2).arg(whole->tmdbAtPass).arg(shape.lookups),
                QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("<= 2"), perTitle <= 2 ? "met" : "missed");
            Bench::result(QStringLiteral("TMDb requests on a reload, ") + library, QString::number(whole->tmdbOnReload),
                QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("0"), whole->tmdbOnReload == 0 ? "met" : "missed");
            Bench::result(QStringLiteral("sign-in to the whole artwork pass, ") + library,
                QStringLiteral("%1 s").arg(whole->pass / 1000, 0, 'f', 1), QStringLiteral("-"), QStringLiteral("-"),
                QStringLiteral("-"), "-");
        }
    }
    return 0;
}
