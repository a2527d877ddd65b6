// The home grid as a user feels it, in the real program window: the program started as main
// starts it and signed in through the login page, with a library written as the program writes it
// (titles as libraries have them, no artwork of TMDb's own), measured once the artwork pass has
// run for every title at TMDb's pace (a TMDb stand-in in this process answers the look-ups, serves
// the pictures and answers the searches with nothing), at 2,000 and 10,000 records.
//   - scrolling: the grid scrolled from its first row at 500 and then 2,000 px/s, four seconds
//     each (the page's position driven by an animation, as a fling drives it), frames per second
//     and the 95th percentile of the time between frames, against a bare Qt Quick grid of the
//     same picture cards (the same posters from the same server, a title and a year, the same
//     columns and sizes; `home_grid_bench bare`), taken turn about, at 2,000 records;
//   - a sort change: from the new order set to the grid's first screen of cards showing it, texts
//     and pictures (the page at the grid's first row), and the longest the window's event loop
//     was held meanwhile, at 2,000 and 10,000 records;
//   - a keystroke in the search field: from the key to the results' first screen of cards shown
//     (the search field's 300 ms pause included), and the longest hold meanwhile, at 10,000.
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/home_grid_bench [runs]
// ZERLITH_BENCH_LIBRARIES="10000" measures only the libraries of those sizes (2,000 and 10,000 by
// default); the pass alone takes about 2.5 minutes at 2,000 records and 12 at 10,000, every run.
// Goals: the grid's frame rate at least 0.8 times the bare grid's; no hold of the event loop longer
// than a frame at 60 Hz during a sort change or a search (the "baseline" column of those rows
// gives the longest holds).

#include "bench_common.h"
#include "bench_setup.h"
#include "library_seed.h"
#include "window_testing.h"

#include "app/app_scope.h"
#include "providers/media_provider.h"

#include <QAbstractItemModel>
#include <QGuiApplication>
#include <QProcess>
#include <QPropertyAnimation>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <mutex>
#include <vector>

Q_IMPORT_QML_PLUGIN(ZerlithPlugin)

namespace {

const char *const titlesVariable = "ZERLITH_BENCH_TITLES";
const char *const recordsVariable = "ZERLITH_BENCH_RECORDS";
const char *const librariesVariable = "ZERLITH_BENCH_LIBRARIES";
const char *const tasksVariable = "ZERLITH_BENCH_TASKS";
const char *const screenshotVariable = "ZERLITH_BENCH_SCREENSHOT";

constexpr int scrollMs = 4000;
const double speeds[] = {500, 2000};
const char *const sorts[] = {"title", "-title", "year", "-created"};
constexpr int keystrokes = 3;
// A frame at 60 Hz: the longest a sort or a search may hold the window's event loop.
constexpr double frameMs = 1000.0 / 60;

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// Frames per second, the 95th percentile of the time between frames (ms), and the processor time
// of the whole process (every thread: the window's, the render thread, the software renderer's)
// per frame swapped (ms). The last holds better than the frame rate on a busy machine.
struct Smoothness {
    double fps = 0;
    double p95 = 0;
    double cpuPerFrame = 0;
};

// The process's processor time so far (ms): on Linux, that of all its threads.
double processorMs()
{
    return std::clock() * 1000.0 / CLOCKS_PER_SEC;
}

// Scrolls `view` from `from` at `speed` px/s for scrollMs, with an animation as a fling runs
// one, and times the frames the window swapped meanwhile (on the render thread).
Smoothness scroll(QQuickWindow *window, QQuickItem *view, double from, double speed)
{
    std::mutex lock;
    std::vector<qint64> swaps;
    swaps.reserve(4096);
    QElapsedTimer clock;
    clock.start();
    const auto frames = QObject::connect(
        window, &QQuickWindow::frameSwapped, view,
        [&] {
            const std::lock_guard guard(lock);
            swaps.push_back(clock.nsecsElapsed());
        },
        Qt::DirectConnection);
    QPropertyAnimation animation(view, "contentY");
    animation.setStartValue(from);
    animation.setEndValue(from + speed * scrollMs / 1000);
    animation.setDuration(scrollMs);
    const qint64 start = clock.nsecsElapsed();
    const double cpuAtStart = processorMs();
    animation.start();
    Bench::waitFor([&] { return animation.state() == QAbstractAnimation::Stopped; }, scrollMs + 60000);
    const qint64 end = clock.nsecsElapsed();
    const double cpu = processorMs() - cpuAtStart;
    QObject::disconnect(frames);
    const std::lock_guard guard(lock);
    std::vector<double> gaps;
    qint64 first = -1;
    qint64 last = -1;
    for (const qint64 at : swaps) {
        if (at < start || at > end)
            continue;
        if (last >= 0)
            gaps.push_back((at - last) / 1e6);
        else
            first = at;
        last = at;
    }
    Smoothness figures;
    if (gaps.empty())
        return figures;
    figures.fps = gaps.size() / ((last - first) / 1e9);
    figures.cpuPerFrame = cpu / (gaps.size() + 1);
    std::sort(gaps.begin(), gaps.end());
    figures.p95 = gaps.at(std::min(gaps.size() - 1, size_t(std::ceil(gaps.size() * 0.95)) - 1));
    return figures;
}

// The longest the event loop went without turning while it is watched: a precise timer ticks
// every millisecond and notes the longest gap between its ticks.
class HoldWatch
{
public:
    HoldWatch()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, Bench::elapsedMs(m_sinceTick));
            m_sinceTick.restart();
        });
    }
    void start()
    {
        m_longest = 0;
        m_sinceTick.start();
        m_timer.start();
    }
    double stop()
    {
        m_timer.stop();
        return std::max(m_longest, Bench::elapsedMs(m_sinceTick));
    }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    double m_longest = 0;
};

QRectF sceneArea(QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// The cards named `name` that the window shows: made, visible and within the window.
QList<QQuickItem *> cardsShown(QQuickWindow *window, const QString &name)
{
    QList<QQuickItem *> shown;
    const QRectF screen(QPointF(0, 0), QSizeF(window->size()));
    for (auto *card : WindowTesting::findItems(window->contentItem(), name)) {
        if (!card->isVisible() || card->opacity() <= 0 || card->width() <= 0)
            continue;
        bool rowShown = true;
        for (auto *up = card->parentItem(); up; up = up->parentItem())
            rowShown = rowShown && up->isVisible();
        if (rowShown && sceneArea(card).intersects(screen) && sceneArea(card).bottom() > 120)
            shown.append(card);
    }
    return shown;
}

bool pictureReady(QQuickItem *card, const QString &imageName)
{
    auto *image = WindowTesting::findItem(card, imageName);
    return image && image->property("status").toInt() == 1; // Image.Ready
}

// The index in the grid of a library card: its row's first item and its place in the row.
int gridIndex(QQuickItem *card)
{
    auto *row = card->parentItem() ? card->parentItem()->parentItem() : nullptr;
    return row ? row->property("first").toInt() + card->property("index").toInt() : -1;
}

// Whether every library card on screen shows the record of `list` at its place, with its picture.
bool gridShows(QQuickWindow *window, const QList<Media> &list)
{
    const auto cards = cardsShown(window, QStringLiteral("mediaCard"));
    return !cards.isEmpty() && std::all_of(cards.begin(), cards.end(), [&list](QQuickItem *card) {
        const int index = gridIndex(card);
        return index >= 0 && index < list.size() && card->property("mediaId").toString() == list.at(index).id()
            && pictureReady(card, QStringLiteral("mediaCardImage"));
    });
}

// The page's row where the library grid begins.
int firstGridRow(QQuickItem *page)
{
    auto *model = qvariant_cast<QAbstractItemModel *>(page->property("model"));
    if (!model)
        return -1;
    const int kind = model->roleNames().key("kind", -1);
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 0).data(kind).toString() == QLatin1String("gridRow"))
            return row;
    }
    return -1;
}

// Turns the event loop until nothing has been drawn for a while (the pictures decoded, the
// animations ended).
void settle(QQuickWindow *window)
{
    WindowTesting::settle(window, 10000);
}

// Scrolls the page so that the grid's first row is at the top of the window.
bool showGridTop(QQuickWindow *window, QQuickItem *page)
{
    const int row = firstGridRow(page);
    if (row < 0)
        return false;
    QMetaObject::invokeMethod(page, "positionViewAtIndex", Q_ARG(int, row), Q_ARG(int, 1)); // ListView.Beginning
    settle(window);
    return true;
}

int scrollAll(QQuickWindow *window, QQuickItem *page)
{
    double from = page->property("contentY").toDouble();
    for (const double speed : speeds) {
        const Smoothness figures = scroll(window, page, from, speed);
        if (figures.fps <= 0) {
            std::fprintf(stderr, "no frame while scrolling\n");
            return 1;
        }
        say(QStringLiteral("scroll %1 %2 %3 %4").arg(speed).arg(figures.fps).arg(figures.p95).arg(figures.cpuPerFrame));
        from = page->property("contentY").toDouble();
        settle(window);
    }
    return 0;
}

int sortAll(QQuickWindow *window, QQuickItem *page, MediaNotifier *library)
{
    if (!showGridTop(window, page))
        return 1;
    if (!Bench::waitFor([&] { return gridShows(window, library->state().value()); }, 60000)) {
        std::fprintf(stderr, "the grid's first screen did not show\n");
        return 1;
    }
    HoldWatch hold;
    for (const char *sort : sorts) {
        QElapsedTimer clock;
        hold.start();
        clock.start();
        library->setSortBy(QString::fromLatin1(sort));
        const bool shown = Bench::waitFor(
            [&] { return library->filters().sortBy == QLatin1String(sort) && gridShows(window, library->state().value()); },
            60000);
        const double ms = Bench::elapsedMs(clock);
        const double held = hold.stop();
        if (!shown) {
            std::fprintf(stderr, "the grid did not show the order %s\n", sort);
            return 1;
        }
        say(QStringLiteral("sort %1 %2").arg(ms).arg(held));
        settle(window);
    }
    return 0;
}

bool resultsShown(QQuickWindow *window, QObject *home)
{
    if (home->property("searchState").toInt() != 1 || home->property("resultCount").toInt() == 0)
        return false;
    const auto cards = cardsShown(window, QStringLiteral("searchResultCard"));
    return !cards.isEmpty() && std::all_of(cards.begin(), cards.end(), [](QQuickItem *card) {
        return !card->property("result").toMap().value(QStringLiteral("title")).toString().isEmpty()
            && pictureReady(card, QStringLiteral("searchResultImage"));
    });
}

int searchAll(QQuickWindow *window, QQuickItem *page)
{
    auto *homeState = window->findChild<QObject *>(QStringLiteral("homeScreenState"));
    page->setProperty("contentY", page->property("originY"));
    settle(window);
    HoldWatch hold;
    for (int i = 0; i < keystrokes; ++i) {
        auto *field = WindowTesting::shownItem(window, QStringLiteral("searchField"));
        if (!field || !homeState) {
            std::fprintf(stderr, "no search field\n");
            return 1;
        }
        field->forceActiveFocus();
        settle(window);
        QElapsedTimer clock;
        hold.start();
        clock.start();
        // "r": every seeded title's genres hold one.
        QTest::keyClick(window, Qt::Key_R);
        const bool shown = Bench::waitFor(
            [&] { return resultsShown(window, homeState); }, 60000);
        const double ms = Bench::elapsedMs(clock);
        const double held = hold.stop();
        if (!shown) {
            std::fprintf(stderr, "the results did not show\n");
            return 1;
        }
        say(QStringLiteral("key %1 %2").arg(ms).arg(held));
        settle(window);
        QTest::keyClick(window, Qt::Key_Backspace);
        if (!Bench::waitFor([&] { return homeState->property("mode").toInt() == 0; }, 60000))
            return 1;
        settle(window);
    }
    return 0;
}

// The program: started as main starts it, signed in through the login page; runs the tasks named
// in tasksVariable and prints what it measured as "name value..." lines.
int runProgram(int argc, char *argv[])
{
    Bench::Program program(argc, argv);
    const int titles = qEnvironmentVariableIntValue(titlesVariable);
    const QStringList tasks = qEnvironmentVariable(tasksVariable).split(QLatin1Char(' '), Qt::SkipEmptyParts);

    QQmlApplicationEngine engine;
    const auto login = Bench::startAtLogin(engine);
    if (!login)
        return 1;
    QQuickWindow *window = login->window;
    QMetaObject::invokeMethod(login->signInButton, "clicked");

    QPointer<MediaNotifier> library;
    const bool published = Bench::waitFor(
        [&] {
            if (!library) {
                auto *home = window->findChild<QQuickItem *>(QStringLiteral("homeScreen"));
                library = home ? AppScope::of(home)->container().read(mediaProvider) : nullptr;
            }
            return library && library->state().hasValue() && library->state().value().size() == titles;
        },
        120000);
    auto *page = WindowTesting::shownItem(window, QStringLiteral("homePage"));
    if (!published || !page) {
        std::fprintf(stderr, "the library of %d titles was not published\n", titles);
        return 1;
    }
    // With the artwork the pass found for every title, at the pace TMDb allows (two requests a
    // title at 25 a second: 12 minutes at 10,000 records).
    if (!Bench::waitFor([&] { return library && !library->artworkPending(); }, 3600000)) {
        std::fprintf(stderr, "the artwork pass did not end\n");
        return 1;
    }
    settle(window);
    for (const QString &task : tasks) {
        int failed = 0;
        if (task == QLatin1String("scroll")) {
            failed = !showGridTop(window, page)
                || !Bench::waitFor([&] { return gridShows(window, library->state().value()); }, 60000);
            const QString screenshot = qEnvironmentVariable(screenshotVariable);
            if (!failed && !screenshot.isEmpty() && !window->grabWindow().save(screenshot))
                std::fprintf(stderr, "the screenshot could not be saved\n");
            failed = failed || scrollAll(window, page);
        } else if (task == QLatin1String("sort")) {
            failed = sortAll(window, page, library);
        } else if (task == QLatin1String("search")) {
            failed = searchAll(window, page);
        }
        if (failed) {
            std::fprintf(stderr, "%s failed\n", qPrintable(task));
            return 1;
        }
    }
    return 0;
}

// The bare grid: a Qt Quick window of the program's size with a view of rows of picture cards as
// the home grid lays them out (the same columns, sizes and gaps, one row made ahead), each the
// poster of its title from the same server, decoded at the card's size, with its title and year.
int runBare(int argc, char *argv[])
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    const QString base = Bench::standInTmdb().toString();
    const int titles = qEnvironmentVariableIntValue(titlesVariable);
    // The titles of the program's grid, in its order (the newest record first; no episode row).
    const int records = qEnvironmentVariableIntValue(recordsVariable);
    QStringList shownTitles;
    for (int i = records - 1; i >= records / 10; --i)
        shownTitles.append(LibrarySeed::title(i));
    QQmlApplicationEngine engine;
    engine.setInitialProperties({{QStringLiteral("titles"), shownTitles}});
    engine.loadData(QStringLiteral(R"(
import QtQuick
Window {
    width: 1280; height: 800; visible: true; color: "#101014"
    property var titles: []
    readonly property int columns: 6
    readonly property real cellWidth: (width - 48 - 16 * (columns - 1)) / columns
    readonly property real cellHeight: cellWidth / 0.65
    ListView {
        objectName: "homePage"
        anchors.fill: parent
        model: Math.ceil(%2 / columns)
        cacheBuffer: 320
        delegate: Item {
            id: row
            required property int index
            width: ListView.view.width
            height: cellHeight + 20
            Row {
                x: 24
                spacing: 16
                Repeater {
                    model: Math.min(columns, %2 - row.index * columns)
                    Item {
                        id: card
                        objectName: "mediaCard"
                        required property int index
                        readonly property int title: row.index * columns + index
                        width: cellWidth
                        height: cellHeight
                        Image {
                            anchors.fill: parent
                            asynchronous: true
                            fillMode: Image.PreserveAspectCrop
                            sourceSize: Qt.size(Math.ceil(width / 64) * 64, Math.ceil(height / 64) * 64)
                            source: "%1/t/p/w500/poster" + card.title + ".jpg"
                        }
                        Column {
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.bottom: parent.bottom
                            anchors.margins: 10
                            Text { text: titles[card.title]; width: parent.width; wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight; color: "white"; font.pixelSize: 14; font.weight: Font.DemiBold }
                            Text { text: 1960 + card.title % 64; color: "#b0b0b0"; font.pixelSize: 12 }
                        }
                    }
                }
            }
        }
    }
}
)")
                        .arg(base)
                        .arg(titles)
                        .toUtf8());
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    auto *page = WindowTesting::findItem(window->contentItem(), QStringLiteral("homePage"));
    if (!page)
        return 1;
    settle(window);
    // Below the first rows, as the program's grid begins below its hero.
    page->setProperty("contentY", 315 * 2);
    settle(window);
    return scrollAll(window, page);
}

struct Figures {
    QMap<double, Bench::Samples> fps;
    QMap<double, Bench::Samples> p95;
    QMap<double, Bench::Samples> cpuPerFrame;
    Bench::Samples sort;
    Bench::Samples sortHeld;
    Bench::Samples key;
    Bench::Samples keyHeld;
};

bool runOnce(const QStringList &arguments, const QProcessEnvironment &environment, Figures &figures)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QByteArray pending;
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &process, [&] {
        pending += process.readAllStandardOutput();
        while (pending.contains('\n')) {
            const qsizetype end = pending.indexOf('\n');
            const QStringList words = QString::fromUtf8(pending.left(end)).split(QLatin1Char(' '));
            pending.remove(0, end + 1);
            const double a = words.value(1).toDouble();
            const double b = words.value(2).toDouble();
            if (words.first() == QLatin1String("scroll")) {
                figures.fps[a].add(b);
                figures.p95[a].add(words.value(3).toDouble());
                figures.cpuPerFrame[a].add(words.value(4).toDouble());
            } else if (words.first() == QLatin1String("sort")) {
                figures.sort.add(a);
                figures.sortHeld.add(b);
            } else if (words.first() == QLatin1String("key")) {
                figures.key.add(a);
                figures.keyHeld.add(b);
            }
        }
    });
    process.start(QCoreApplication::applicationFilePath(), arguments);
    // The TMDb stand-in answers from this process's event loop while the program runs.
    const bool finished = Bench::waitFor([&] { return process.state() == QProcess::NotRunning; }, 4800000);
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    return true;
}

QString fpsText(const Bench::Samples &fps, const Bench::Samples &p95)
{
    return Bench::spread(fps, QStringLiteral("fps"), 1)
        + QStringLiteral(", p95 %1 ms").arg(p95.median(), 0, 'f', 1);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], "program") == 0)
        return runProgram(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "bare") == 0)
        return runBare(argc, argv);

    QCoreApplication app(argc, argv);
    const int runs = Bench::runs(argc, argv, 3);
    Bench::StandIns standIns;
    if (!standIns.start())
        return 1;

    QList<int> sizes;
    for (const QString &size : qEnvironmentVariable(librariesVariable, QStringLiteral("2000 10000"))
                                   .split(QLatin1Char(' '), Qt::SkipEmptyParts))
        sizes.append(size.toInt());
    for (const int size : sizes) {
        const auto user = standIns.backend.createUser(QStringLiteral("bench"));
        const int titles = LibrarySeed::programLibrary(size).titles;
        if (!LibrarySeed::seedAsTheProgramWrites(standIns.backend, user.id, size, standIns.tmdb.baseUrl()))
            return 1;
        QProcessEnvironment programEnvironment = standIns.programEnvironment(user);
        programEnvironment.insert(QString::fromLatin1(titlesVariable), QString::number(titles));
        programEnvironment.insert(QString::fromLatin1(tasksVariable),
            size == 2000 ? QStringLiteral("scroll sort") : QStringLiteral("search sort"));
        QProcessEnvironment bareEnvironment = standIns.programEnvironment();
        bareEnvironment.insert(QString::fromLatin1(titlesVariable), QString::number(titles));
        bareEnvironment.insert(QString::fromLatin1(recordsVariable), QString::number(size));

        Figures ours;
        Figures bare;
        for (int i = 0; i < runs; ++i) {
            QProcessEnvironment thisRun = programEnvironment;
            if (i > 0)
                thisRun.remove(QString::fromLatin1(screenshotVariable));
            if (!runOnce({QStringLiteral("program")}, thisRun, ours)) {
                std::fprintf(stderr, "run %d of the program at %d records failed\n", i + 1, size);
                return 1;
            }
            if (size == 2000 && !runOnce({QStringLiteral("bare")}, bareEnvironment, bare)) {
                std::fprintf(stderr, "run %d of the bare grid failed\n", i + 1);
                return 1;
            }
        }
        const QString library = QStringLiteral("%1 records (%2 titles)").arg(size).arg(titles);
        for (const double speed : speeds) {
            if (!ours.fps.contains(speed))
                continue;
            const double ratio = ours.fps[speed].median() / bare.fps[speed].median();
            Bench::result(QStringLiteral("home grid scrolled at %1 px/s, ").arg(speed) + library,
                fpsText(ours.fps[speed], ours.p95[speed]), fpsText(bare.fps[speed], bare.p95[speed]),
                QString::number(ratio, 'f', 2), QStringLiteral(">= 0.8x"), ratio >= 0.8 ? "met" : "missed");
            Bench::ratioResult(QStringLiteral("processor time a frame scrolled at %1 px/s, ").arg(speed) + library,
                ours.cpuPerFrame[speed], bare.cpuPerFrame[speed], std::nullopt);
        }
        const QString held = QStringLiteral("longest hold <= %1 ms").arg(frameMs, 0, 'f', 1);
        Bench::result(QStringLiteral("sort change to the first screen of cards shown, ") + library,
            Bench::ms(ours.sort), QStringLiteral("longest hold ") + Bench::ms(ours.sortHeld), QStringLiteral("-"), held,
            ours.sortHeld.max() <= frameMs ? "met" : "missed");
        if (!ours.key.values.isEmpty())
            Bench::result(QStringLiteral("keystroke to the results shown (its 300 ms pause in), ") + library,
                Bench::ms(ours.key), QStringLiteral("longest hold ") + Bench::ms(ours.keyHeld), QStringLiteral("-"), held,
                ours.keyHeld.max() <= frameMs ? "met" : "missed");
    }
    return 0;
}
