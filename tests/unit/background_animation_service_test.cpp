#include "app/app_config.h"
#include "app/timings.h"
#include "screens/login/background_animation_service.h"
#include "screens/login/responsive_login_screen_state.h"
#include "services/tmdb_popular_service.h"
#include "test_support.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <stdexcept>

Q_IMPORT_QML_PLUGIN(ZerlithPlugin)

using namespace std::chrono_literals;

namespace {

QCoro::Task<QList<PopularMovie>> fixedMovies(QList<PopularMovie> movies)
{
    co_return movies;
}

QCoro::Task<QList<PopularMovie>> failingMovies()
{
    throw std::runtime_error("no titles");
    co_return QList<PopularMovie>();
}

BackgroundAnimationService::MovieSource titles(int count)
{
    QList<PopularMovie> movies;
    for (int i = 0; i < count; ++i)
        movies.append({i + 1, QStringLiteral("Title %1").arg(i), QStringLiteral("/poster-%1.jpg").arg(i)});
    return [movies] { return fixedMovies(movies); };
}

} // namespace

// The login background's list and clock, with the carousel period and the fade shrunk.
class BackgroundAnimationServiceTest : public QObject
{
    Q_OBJECT

    static constexpr auto period = 150ms;
    static constexpr auto fade = 30ms;

private Q_SLOTS:
    void initTestCase()
    {
        AppConfig config = AppConfig::defaults();
        config.tmdbImageBase = QUrl(QStringLiteral("http://images.example.test"));
        AppConfig::setCurrent(config);
        Timings timings;
        timings.loginCarouselPeriod = period;
        timings.loginCarouselFade = fade;
        Timings::setCurrent(timings);
    }

    void popularTitlesAreTheBuiltInSeventeenShuffledOnEachAsk()
    {
        TMDbPopularService service;
        const auto first = TestSupport::await(service.getPopularMovies());
        QCOMPARE(first.size(), 17);

        auto byId = [](QList<PopularMovie> movies) {
            std::sort(movies.begin(), movies.end(), [](const auto &a, const auto &b) { return a.id < b.id; });
            return movies;
        };
        bool reordered = false;
        for (int attempt = 0; attempt < 5 && !reordered; ++attempt) {
            const auto again = TestSupport::await(service.getPopularMovies());
            QCOMPARE(byId(again), byId(first));
            reordered = again != first;
        }
        QVERIFY2(reordered, "five asks in a row gave the same order");

        const auto inception = std::find_if(first.begin(), first.end(), [](const auto &m) { return m.id == 27205; });
        QVERIFY(inception != first.end());
        QCOMPARE(inception->title, QStringLiteral("Inception"));
        QCOMPARE(inception->posterUrl(),
            QStringLiteral("http://images.example.test/t/p/original/8ZTVqvKDQ8emSGUEMjsS4yHAwrp.jpg"));
        QCOMPARE(inception->toVariantMap().value(QStringLiteral("posterUrl")).toString(), inception->posterUrl());
    }

    void initializeFadesInAndLoadsTheTitles()
    {
        BackgroundAnimationService service;
        QCOMPARE(service.currentIndex(), 0);
        QVERIFY(service.popularMovies().isEmpty());
        QSignalSpy changed(&service, &BackgroundAnimationService::changed);

        service.initialize();
        QTRY_COMPARE(changed.size(), 1);
        QCOMPARE(service.popularMovies().size(), 17);
        QCOMPARE(service.popularMoviesForQml().size(), 17);
        QCOMPARE(service.currentIndex(), 0);
        QVERIFY(service.carouselRunning());
        QVERIFY(service.fadeAnimation() < 1.0);
        QTRY_COMPARE(service.fadeAnimation(), 1.0);
    }

    // Each tick fades the background out, moves to the next title while it is hidden, and fades
    // it in again; after the last title the first comes back.
    void carouselAdvancesEveryPeriodAndWraps()
    {
        BackgroundAnimationService service(titles(3));
        QList<int> indices;
        QList<double> fadeAtChange;
        QElapsedTimer clock;
        qint64 firstChangeAt = -1;
        double lowestBeforeFirstChange = 1.0;
        connect(&service, &BackgroundAnimationService::fadeAnimationChanged, this, [&] {
            if (indices.isEmpty() && clock.elapsed() > 2 * fade.count())
                lowestBeforeFirstChange = std::min(lowestBeforeFirstChange, service.fadeAnimation());
        });
        connect(&service, &BackgroundAnimationService::changed, this, [&] {
            if (service.currentIndex() == 0 && indices.isEmpty())
                return; // the titles have been loaded
            if (indices.isEmpty())
                firstChangeAt = clock.elapsed();
            indices.append(service.currentIndex());
            fadeAtChange.append(service.fadeAnimation());
        });
        clock.start();
        service.initialize();
        QCOMPARE(service.popularMovies().size(), 3);

        QTRY_VERIFY_WITH_TIMEOUT(indices.size() >= 4, 5000);
        QCOMPARE(indices.mid(0, 4), (QList<int>{1, 2, 0, 1}));
        // The first change comes one period and one fade-out after loading (the timer may fire a
        // little early).
        QVERIFY2(firstChangeAt >= period.count() * 9 / 10 + fade.count(), qPrintable(QString::number(firstChangeAt)));
        // The title changes only once the background is fully faded out ...
        for (double value : fadeAtChange)
            QCOMPARE(value, 0.0);
        QCOMPARE(lowestBeforeFirstChange, 0.0);
        // ... and the new one fades in to full opacity.
        QTRY_COMPARE(service.fadeAnimation(), 1.0);
    }

    void theSeventeenthChangeBringsBackTheFirstTitle()
    {
        Timings timings = Timings::current();
        timings.loginCarouselPeriod = 40ms;
        timings.loginCarouselFade = 5ms;
        Timings::setCurrent(timings);

        BackgroundAnimationService service;
        QList<int> indices;
        service.initialize();
        const QString first = service.popularMovies().first().title;
        connect(&service, &BackgroundAnimationService::changed, this, [&] { indices.append(service.currentIndex()); });
        QTRY_VERIFY_WITH_TIMEOUT(indices.size() >= 17, 10000);

        QList<int> expected;
        for (int i = 1; i <= 17; ++i)
            expected.append(i % 17);
        QCOMPARE(indices.mid(0, 17), expected);
        QCOMPARE(service.popularMovies().at(indices.at(16)).title, first);

        timings.loginCarouselPeriod = period;
        timings.loginCarouselFade = fade;
        Timings::setCurrent(timings);
    }

    void oneTitleOrNoneRunsNoCarousel_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("none") << 0;
        QTest::newRow("one") << 1;
    }

    void oneTitleOrNoneRunsNoCarousel()
    {
        QFETCH(int, count);
        BackgroundAnimationService service(titles(count));
        QSignalSpy changed(&service, &BackgroundAnimationService::changed);
        service.initialize();
        QCOMPARE(service.popularMovies().size(), count);
        QVERIFY(!service.carouselRunning());
        QTest::qWait(int(3 * period.count())); // a running carousel would have turned more than once
        QCOMPARE(changed.size(), 1);
        QCOMPARE(service.currentIndex(), 0);
        QCOMPARE(service.fadeAnimation(), 1.0);
    }

    void aFailedLoadLeavesTheListEmptyAndNoCarousel()
    {
        BackgroundAnimationService service([] { return failingMovies(); });
        QSignalSpy changed(&service, &BackgroundAnimationService::changed);
        service.initialize();
        QVERIFY(service.popularMovies().isEmpty());
        QVERIFY(!service.carouselRunning());
        QTest::qWait(int(3 * period.count())); // a running carousel would have turned more than once
        QCOMPARE(changed.size(), 0);
    }

    void disposeStopsTheCarouselAndTheFade()
    {
        BackgroundAnimationService service(titles(3));
        QSignalSpy changed(&service, &BackgroundAnimationService::changed);
        QSignalSpy faded(&service, &BackgroundAnimationService::fadeAnimationChanged);
        service.initialize();
        QVERIFY(service.carouselRunning());
        service.dispose();
        QVERIFY(!service.carouselRunning());
        const auto changes = changed.size();
        const auto fades = faded.size();
        QTest::qWait(int(3 * period.count())); // a running carousel would have turned and faded
        QCOMPARE(changed.size(), changes);
        QCOMPARE(faded.size(), fades);
        QCOMPARE(service.currentIndex(), 0);
    }

    // The login screen's state makes and starts the service when QML has built it, and the
    // service ends with it.
    void theLoginScreenStateOwnsTheService()
    {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import Zerlith\nResponsiveLoginScreenState {}\n", QUrl());
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        auto *state = qobject_cast<ResponsiveLoginScreenState *>(object.get());
        QVERIFY(state);
        QPointer<BackgroundAnimationService> service = state->backgroundService();
        QVERIFY(service);
        QCOMPARE(service->popularMovies().size(), 17);
        QVERIFY(service->carouselRunning());
        QTRY_COMPARE(service->fadeAnimation(), 1.0);

        object.reset();
        QVERIFY(!service);
    }
};

ZERLITH_TEST_MAIN(BackgroundAnimationServiceTest)

#include "background_animation_service_test.moc"
