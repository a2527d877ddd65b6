#include "alldebrid_stand_in.h"
#include "clip_server.h"
#include "pocketbase_fixture.h"
#include "test_support.h"
#include "tmdb_stand_in.h"
#include "window_testing.h"

#include "app/app_config.h"
#include "app/app_scope.h"
#include "app/timings.h"
#include "providers/auth_provider.h"
#include "providers/series_provider.h"
#include "shell/qml_setup.h"
#include "screens/season_detail_screen_state.h"
#include "screens/series_detail_screen_state.h"
#include "screens/video_player/controllers/video_player_controller.h"
#include "screens/video_player/video_player_screen_state.h"
#include "services/debrid_links.h"
#include "services/pocketbase/pb_filter.h"
#include "widgets/add_torrent_modal_state.h"

#include <QCryptographicHash>
#include <QFile>
#include <QUuid>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(ZerlithPlugin)

using TestSupport::await;
using namespace std::chrono_literals;

namespace {

const QString imdb = TmdbStandIn::seriesImdbId;
const QString packMagnet
    = QStringLiteral("magnet:?xt=urn:btih:00112233445566778899aabbccddeeff00112233&dn=Le.Trone.S01");

void collectItems(QQuickItem *root, const QString &name, QList<QQuickItem *> &found)
{
    if (!root)
        return;
    if (root->objectName() == name)
        found.append(root);
    for (QQuickItem *child : root->childItems())
        collectItems(child, name, found);
}

// Walks the item tree (list rows, popups and dialog content have item parents only); of several
// items of that name (the menus of several cards), the one on show.
QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> found;
    collectItems(root, name, found);
    for (QQuickItem *item : found)
        if (item->isVisible())
            return item;
    return found.value(0);
}

bool shownOnScreen(const QQuickItem *item)
{
    return item && item->isVisible() && item->opacity() > 0.99 && item->width() > 0;
}

} // namespace

// The series and season screens and the add-torrent dialog in the program's window, started as
// main starts it, against the real backend, the TMDb and AllDebrid stand-ins and a clip host.
class SeriesScreensWindowTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<PocketBaseFixture> m_backend;
    std::unique_ptr<TmdbStandIn> m_tmdb;
    std::unique_ptr<AllDebridStandIn> m_allDebrid;
    std::unique_ptr<ClipServer> m_clips;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QTemporaryDir m_dir;
    QString m_clipLink;
    QString m_key;

    PocketBaseFixture::TestUser m_user;
    std::unique_ptr<PocketBaseClient> m_client;
    QString m_seriesId;
    QMap<QString, QString> m_rows; // by code

    QQuickWindow *window() const { return qobject_cast<QQuickWindow *>(m_engine->rootObjects().first()); }
    ProviderContainer &scope() const { return AppScope::of(m_engine->rootObjects().first())->container(); }
    QQuickItem *item(const QString &name) const { return findItem(window()->contentItem(), name); }
    QQuickItem *currentPage() const
    {
        QObject *stack = window()->findChild<QObject *>(QStringLiteral("navigation"));
        return stack ? stack->property("currentItem").value<QQuickItem *>() : nullptr;
    }
    int depth() const
    {
        return window()->findChild<QObject *>(QStringLiteral("navigation"))->property("depth").toInt();
    }
    QQuickItem *inPage(const QString &name) const { return findItem(currentPage(), name); }
    // The stack's push or pop transition has ended, so items are where they stay.
    bool settled() const
    {
        return !window()->findChild<QObject *>(QStringLiteral("navigation"))->property("busy").toBool();
    }

    void click(QQuickItem *target)
    {
        QVERIFY(target);
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(window(), Qt::LeftButton, {}, centre.toPoint());
    }

    void shoot(const QString &name)
    {
        // A picture needs the layout at rest; a spinner or a video may go on drawing.
        QVERIFY2(WindowTesting::settleLayout(window()),
            qPrintable(name + QStringLiteral(": the layout did not come to rest before its screenshot")));
        const QImage shot = window()->grabWindow();
        QVERIFY(!shot.isNull());
        QVERIFY(shot.save(TestSupport::outputDir() + QLatin1Char('/') + name));
    }

    QString addRow(const QString &code, const QString &title, const QString &status, QJsonObject extra = {})
    {
        extra.insert(QStringLiteral("title"), QStringLiteral("Le Trône - ") + code + QStringLiteral(" - ") + title);
        extra.insert(QStringLiteral("owner"), m_user.id);
        extra.insert(QStringLiteral("imdb_id"), imdb + QLatin1Char('-') + code);
        extra.insert(QStringLiteral("type"), QStringLiteral("serie"));
        extra.insert(QStringLiteral("status"), status);
        const QString id = await(m_client->collection(QStringLiteral("media")).create(extra)).id();
        m_rows.insert(code, id);
        return id;
    }

    Media seriesRecord()
    {
        return Media::fromJson(await(m_client->collection(QStringLiteral("media")).getOne(m_seriesId)).data());
    }

    bool rowWatched(const QString &code)
    {
        return await(m_client->collection(QStringLiteral("media")).getOne(m_rows.value(code)))
            .getBoolValue(QStringLiteral("watched"));
    }

    // The series screen on top of the stack, loaded.
    SeriesDetailScreenState *openSeries()
    {
        QVariant page;
        QMetaObject::invokeMethod(WindowTesting::shell(window()), "openSeriesDetail", Q_RETURN_ARG(QVariant, page),
            Q_ARG(QVariant, QVariant::fromValue(seriesRecord())));
        if (!currentPage() || currentPage()->objectName() != QLatin1String("seriesDetailScreen"))
            return nullptr;
        auto *state = currentPage()->findChild<SeriesDetailScreenState *>();
        if (state
            && !QTest::qWaitFor(
                [&] {
                    return settled() && state->seasonsStatus() != SeriesDetailScreenState::Status::Loading
                        && state->hasStats();
                },
                30000))
            return nullptr;
        return state;
    }

    // The season screen of that number, opened from the series screen's card, loaded.
    SeasonDetailScreenState *openSeasonFromCard(int number)
    {
        QQuickItem *card = inPage(QStringLiteral("seasonCard") + QString::number(number));
        if (!card)
            return nullptr;
        click(card);
        if (!QTest::qWaitFor(
                [&] { return currentPage() && currentPage()->objectName() == QLatin1String("seasonDetailScreen"); },
                5000))
            return nullptr;
        auto *state = currentPage()->findChild<SeasonDetailScreenState *>();
        if (state
            && !QTest::qWaitFor(
                [&] { return settled() && state->episodesStatus() != SeasonDetailScreenState::Status::Loading; },
                30000))
            return nullptr;
        return state;
    }

    // Gives the entry's label; empty when the menu did not open and come to rest.
    QString chooseFromMenu(const QString &card, const QString &entry)
    {
        QQuickItem *cardItem = inPage(card);
        if (!cardItem)
            return {};
        click(findItem(cardItem, QStringLiteral("episodeMenuButton")));
        QQuickItem *menuEntry = nullptr;
        if (!QTest::qWaitFor(
                [&] { return (menuEntry = item(entry)) && shownOnScreen(menuEntry) && menuEntry->height() == 48; },
                5000))
            return {};
        if (!WindowTesting::settle(window())) // the menu's opening transition
            return {};
        const QString label = menuEntry->property("text").toString();
        click(menuEntry);
        return label;
    }

    // The keys of the episode lists dropped (and so read again) while it lives.
    struct ReloadLog {
        QObject context;
        QStringList keys;
    };
    std::unique_ptr<ReloadLog> recordEpisodeReloads()
    {
        auto log = std::make_unique<ReloadLog>();
        ReloadLog *target = log.get();
        connect(&scope(), &ProviderContainer::holderDropped, &target->context, [target](const QString &key) {
            if (key.startsWith(QLatin1String("episodesProvider(")))
                target->keys.append(key);
        });
        return log;
    }

    AddTorrentModalState *openAddTorrentModal()
    {
        click(inPage(QStringLiteral("addTorrentButton")));
        QQuickItem *dialogContent = nullptr;
        if (!QTest::qWaitFor(
                [&] {
                    return (dialogContent = item(QStringLiteral("addTorrentSubmit"))) && shownOnScreen(dialogContent);
                },
                5000)) {
            qWarning() << "no dialog on show:" << dialogContent << (dialogContent ? dialogContent->isVisible() : false);
            return nullptr;
        }
        // The dialog counts as open once its opening transition has ended.
        QObject *opened = nullptr;
        const bool open = QTest::qWaitFor(
            [&] {
                const auto dialogs = currentPage()->findChildren<QObject *>(QStringLiteral("addTorrentModal"));
                for (QObject *dialog : dialogs)
                    if (dialog->property("opened").toBool())
                        opened = dialog;
                return opened != nullptr;
            },
            5000);
        if (!open) {
            qWarning() << "no add-torrent dialog finished opening";
            return nullptr;
        }
        return opened->property("modalState").value<AddTorrentModalState *>();
    }

    QQuickItem *snackBar() const { return inPage(QStringLiteral("snackBar")); }

    int importedEpisodeRecords()
    {
        ListOptions options;
        options.filter = pbFilter(QStringLiteral("series = {:series}"), {{QStringLiteral("series"), m_seriesId}});
        return int(await(m_client->collection(QStringLiteral("episodes")).getFullList(500, options)).size());
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_backend = std::make_unique<PocketBaseFixture>();
        QVERIFY2(m_backend->start(), qPrintable(m_backend->error()));
        m_tmdb = std::make_unique<TmdbStandIn>();
        m_allDebrid = std::make_unique<AllDebridStandIn>();
        QFile clip(QStringLiteral(ZERLITH_TEST_CLIP));
        QVERIFY2(clip.open(QIODevice::ReadOnly), ZERLITH_TEST_CLIP);
        m_clips = std::make_unique<ClipServer>(clip.readAll());
        m_clipLink = m_clips->addPath(QStringLiteral("/cloud/download/77aa/Le.Trone.S01E01.mkv")).toString();

        m_backend->serveTheProgram(m_dir.filePath(QStringLiteral("prefs.ini")));
        AppConfig config = AppConfig::current();
        m_tmdb->pointAt(config);
        m_allDebrid->pointAt(config);
        m_clips->standForOffcloudFiles(config);
        AppConfig::setCurrent(config);
        Timings timings;
        timings.introFade = 200ms;
        timings.trackListenerDelay = 200ms;
        Timings::setCurrent(timings);

        m_engine = std::make_unique<QQmlApplicationEngine>();
        QmlSetup::prepareEngine(*m_engine);
        m_engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Zerlith/qml/Main.qml")));
        QCOMPARE(m_engine->rootObjects().size(), 1);
        QVERIFY(QTest::qWaitForWindowExposed(window()));
    }

    // A fresh user with a series of two seasons: watched and unwatched, playable and not, and an
    // episode numbered 100.
    void init()
    {
        QTRY_VERIFY(WindowTesting::shell(window()));
        QQmlExpression popAll(
            qmlContext(WindowTesting::shell(window())), WindowTesting::shell(window()), QStringLiteral("navigation.pop(null)"));
        popAll.evaluate();
        QTRY_COMPARE(depth(), 1);
        m_user = m_backend->createUser(QStringLiteral("seasons"));
        m_client = m_backend->signIn(m_user);
        m_key = TestSupport::uniqueName(QStringLiteral("ad-key-"));
        m_allDebrid->reset();
        m_allDebrid->addKey(m_key);
        QString settingsId;
        PocketBaseFixture::writeDebridSettings(*m_client, m_user.id, QStringLiteral("alldebrid"), m_key, settingsId);
        m_rows.clear();
        m_seriesId = await(
            m_client->collection(QStringLiteral("media"))
                .create({{QStringLiteral("title"), QStringLiteral("Le Trône")}, {QStringLiteral("owner"), m_user.id},
                    {QStringLiteral("imdb_id"), imdb},
                    {QStringLiteral("tmdb_id"), QString::number(TmdbStandIn::seriesId)},
                    {QStringLiteral("type"), QStringLiteral("serie")},
                    {QStringLiteral("status"), QStringLiteral("ready")}, {QStringLiteral("year"), 2011},
                    {QStringLiteral("imdb_rating"), 8},
                    {QStringLiteral("overview"), QStringLiteral("Neuf familles nobles se disputent le trône de fer.")},
                    // A stored file's bare name: no picture is fetched for it.
                    {QStringLiteral("poster_image"), QStringLiteral("throne_poster.jpg")}}))
                         .id();
        addRow(QStringLiteral("S01E01"), QStringLiteral("Hiver"), QStringLiteral("ready"),
            {{QStringLiteral("watched"), true}, {QStringLiteral("debrid_service_id"), m_clipLink},
                {QStringLiteral("runtime"), QStringLiteral("62")},
                {QStringLiteral("overview"), QStringLiteral("Le froid arrive au nord.")}});
        addRow(QStringLiteral("S01E02"), QStringLiteral("La route royale"), QStringLiteral("ready"),
            {{QStringLiteral("magnet_link"), packMagnet}, {QStringLiteral("imdb_rating"), 8.4},
                {QStringLiteral("runtime"), QStringLiteral("56")}});
        addRow(QStringLiteral("S01E100"), QStringLiteral("La centième"), QStringLiteral("processing"));
        addRow(QStringLiteral("S02E01"), QStringLiteral("Le Nord"), QStringLiteral("ready"),
            {{QStringLiteral("debrid_service_id"), m_clipLink}});
        addRow(QStringLiteral("S02E02"), QStringLiteral("Nuit noire"), QStringLiteral("error"));

        await(scope().read(authProvider)->login(m_user.email, m_user.password));
        QCOMPARE(scope().currentUserId(), m_user.id);
    }

    void theSeriesScreenShowsItsFactsStatisticsAndSeasons()
    {
        SeriesDetailScreenState *series = openSeries();
        QVERIFY(series);
        QCOMPARE(series->seasonsStatus(), SeriesDetailScreenState::Status::Data);
        QCOMPARE(inPage(QStringLiteral("seriesBarTitle"))->property("text").toString(), QStringLiteral("Le Trône"));
        QCOMPARE(inPage(QStringLiteral("seriesYear"))->property("text").toString(), QStringLiteral("2011"));
        QCOMPARE(inPage(QStringLiteral("seriesRating"))->property("text").toString(), QStringLiteral("8.0/10"));
        QCOMPARE(
            inPage(QStringLiteral("watchedText"))->property("text").toString(), QStringLiteral("1/5 épisodes vus"));
        QCOMPARE(inPage(QStringLiteral("availableText"))->property("text").toString(),
            QStringLiteral("3 épisodes disponibles"));
        QCOMPARE(
            inPage(QStringLiteral("watchBar"))->property("color").value<QColor>(), QColor(QStringLiteral("#2196F3")));
        QVERIFY(qAbs(inPage(QStringLiteral("watchBar"))->width() - inPage(QStringLiteral("watchTrack"))->width() * 0.2)
            < 1);

        // The stored poster name is no web address: the placeholder, and no request.
        QQuickItem *poster = inPage(QStringLiteral("seriesPoster"));
        QVERIFY(findItem(poster, QStringLiteral("posterFallback"))->isVisible());
        QCOMPARE(findItem(poster, QStringLiteral("posterPicture"))->property("source").toUrl(), QUrl());

        QVERIFY(inPage(QStringLiteral("regularHeading"))->isVisible());
        QVERIFY(!inPage(QStringLiteral("specialsHeading"))->isVisible());
        QVERIFY(inPage(QStringLiteral("seasonCard1")));
        QVERIFY(inPage(QStringLiteral("seasonCard2")));
        QCOMPARE(series->regularSeasons()->rowCount(), 2);
        QCOMPARE(series->specialSeasons()->rowCount(), 0);
        shoot(QStringLiteral("series_detail.png"));

        // A series without episode rows.
        m_seriesId = await(
            m_client->collection(QStringLiteral("media"))
                .create({{QStringLiteral("title"), QStringLiteral("Vide")}, {QStringLiteral("owner"), m_user.id},
                    {QStringLiteral("imdb_id"), QStringLiteral("tt7654321")},
                    {QStringLiteral("type"), QStringLiteral("anime")},
                    {QStringLiteral("status"), QStringLiteral("ready")}}))
                         .id();
        SeriesDetailScreenState *empty = openSeries();
        QVERIFY(empty);
        QCOMPARE(empty->seasonsStatus(), SeriesDetailScreenState::Status::Empty);
        QVERIFY(inPage(QStringLiteral("seasonsEmpty"))->isVisible());
        QCOMPARE(
            inPage(QStringLiteral("watchedText"))->property("text").toString(), QStringLiteral("0/0 épisodes vus"));
        QCOMPARE(inPage(QStringLiteral("watchBar"))->width(), 0.0);
    }

    // A series the backend does not give: the error view; "Réessayer" reads the seasons again, and
    // only them.
    void aFailedSeasonLoadShowsTheErrorViewAndRetries()
    {
        const Media missing(Media::Fields{.id = QStringLiteral("nosuchseries01"),
            .title = QStringLiteral("Disparue"),
            .status = QStringLiteral("ready"),
            .type = QStringLiteral("serie")});
        QVariant page;
        QMetaObject::invokeMethod(
            WindowTesting::shell(window()), "openSeriesDetail", Q_RETURN_ARG(QVariant, page), Q_ARG(QVariant, QVariant::fromValue(missing)));
        auto *series = currentPage()->findChild<SeriesDetailScreenState *>();
        QVERIFY(series);
        QTRY_VERIFY(settled());
        QTRY_COMPARE_WITH_TIMEOUT(series->seasonsStatus(), SeriesDetailScreenState::Status::Error, 30000);
        QVERIFY(inPage(QStringLiteral("seasonsError"))->isVisible());
        shoot(QStringLiteral("series_seasons_error.png"));
        const QString text = inPage(QStringLiteral("seasonsErrorText"))->property("text").toString();
        QVERIFY2(
            text.startsWith(QStringLiteral("Erreur: Erreur lors de la récupération des saisons: ")), qPrintable(text));
        QTRY_VERIFY(scope().read(seriesWatchStatsProvider(missing.id()))->state().hasError());
        QVERIFY(!inPage(QStringLiteral("watchStats"))->isVisible());

        QStringList dropped;
        QObject context;
        connect(&scope(), &ProviderContainer::holderDropped, &context,
            [&dropped](const QString &key) { dropped.append(key); });
        click(inPage(QStringLiteral("seasonsRetryButton")));
        QVERIFY2(dropped.contains(QStringLiteral("seasonsProvider(nosuchseries01)")), qPrintable(dropped.join(u' ')));
        QVERIFY2(!dropped.contains(QStringLiteral("seriesWatchStatsProvider(nosuchseries01)")),
            qPrintable(dropped.join(u' ')));
        QTRY_COMPARE_WITH_TIMEOUT(series->seasonsStatus(), SeriesDetailScreenState::Status::Error, 30000);
        dropped.clear();
        click(inPage(QStringLiteral("seriesReloadButton")));
        QVERIFY2(dropped.contains(QStringLiteral("seasonsProvider(nosuchseries01)")), qPrintable(dropped.join(u' ')));
        QVERIFY2(dropped.contains(QStringLiteral("seriesWatchStatsProvider(nosuchseries01)")),
            qPrintable(dropped.join(u' ')));
    }

    void theSeasonScreenListsMarksAndPlaysItsEpisodes()
    {
        SeriesDetailScreenState *series = openSeries();
        QVERIFY(series);
        SeasonDetailScreenState *season = openSeasonFromCard(1);
        QVERIFY(season);
        QCOMPARE(season->episodesStatus(), SeasonDetailScreenState::Status::Data);
        QCOMPARE(inPage(QStringLiteral("seasonBarTitle"))->property("text").toString(),
            QStringLiteral("Le Trône - Saison 1"));

        // E100 is episode 100, listed after 2.
        EpisodeListModel *episodes = season->episodes();
        QCOMPARE(episodes->rowCount(), 3);
        QCOMPARE(episodes->episodes().at(2).episodeNumber(), 100);
        QQuickItem *hundredth = inPage(QStringLiteral("episodeCard100"));
        QVERIFY(hundredth);
        QCOMPARE(findItem(hundredth, QStringLiteral("episodeLabel"))->property("text").toString(),
            QStringLiteral("Ep. 100"));
        // Not ready: no play overlay, and only the first menu entry.
        QVERIFY(!findItem(hundredth, QStringLiteral("playOverlay"))->isVisible());
        QVERIFY(findItem(inPage(QStringLiteral("episodeCard1")), QStringLiteral("playOverlay"))->isVisible());
        QVERIFY(findItem(inPage(QStringLiteral("episodeCard1")), QStringLiteral("watchedCheck"))->isVisible());
        QVERIFY(!findItem(inPage(QStringLiteral("episodeCard2")), QStringLiteral("watchedCheck"))->isVisible());
        shoot(QStringLiteral("season_detail.png"));

        // Marking watched writes the row, then the list and the statistics are read again.
        QCOMPARE(chooseFromMenu(QStringLiteral("episodeCard2"), QStringLiteral("markWatchedEntry")),
            QStringLiteral("Marquer comme vu"));
        QTRY_VERIFY_WITH_TIMEOUT(
            season->episodes()->rowCount() == 3 && season->episodes()->episodes().at(1).watched(), 30000);
        QVERIFY(rowWatched(QStringLiteral("S01E02")));
        QTRY_VERIFY(findItem(inPage(QStringLiteral("episodeCard2")), QStringLiteral("watchedCheck"))->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(series->watchedText(), QStringLiteral("2/5 épisodes vus"), 30000);

        // And back: the entry now reads "Marquer comme non vu".
        QCOMPARE(chooseFromMenu(QStringLiteral("episodeCard2"), QStringLiteral("markWatchedEntry")),
            QStringLiteral("Marquer comme non vu"));
        QTRY_VERIFY_WITH_TIMEOUT(
            season->episodes()->rowCount() == 3 && !season->episodes()->episodes().at(1).watched(), 30000);
        QVERIFY(!rowWatched(QStringLiteral("S01E02")));
        QTRY_COMPARE_WITH_TIMEOUT(series->watchedText(), QStringLiteral("1/5 épisodes vus"), 30000);

        // Ready with a magnet link only: tappable, but nothing to play yet.
        click(findItem(inPage(QStringLiteral("episodeCard2")), QStringLiteral("episodeCardTap")));
        QQuickItem *notAvailable = nullptr;
        QTRY_VERIFY((notAvailable = item(QStringLiteral("episodeNotAvailableText"))) && shownOnScreen(notAvailable));
        QVERIFY(notAvailable->property("text").toString().contains(QStringLiteral("\"2. La route royale\"")));
        click(item(QStringLiteral("episodeNotAvailableOk")));
        QTRY_VERIFY(!notAvailable->isVisible());

        // Its download information.
        QCOMPARE(chooseFromMenu(QStringLiteral("episodeCard2"), QStringLiteral("downloadInfoEntry")),
            QStringLiteral("Infos de téléchargement"));
        QQuickItem *magnetLine = nullptr;
        QTRY_VERIFY((magnetLine = item(QStringLiteral("downloadInfoMagnet"))) && shownOnScreen(magnetLine));
        QCOMPARE(magnetLine->property("text").toString(),
            QStringLiteral("Magnet: ") + packMagnet.left(50) + QStringLiteral("..."));
        QVERIFY(item(QStringLiteral("downloadInfoStatus"))
                    ->property("text")
                    .toString()
                    .endsWith(QStringLiteral(": ready")));
        QVERIFY(!item(QStringLiteral("downloadInfoDebridId"))->isVisible());
        click(item(QStringLiteral("downloadInfoClose")));
        QTRY_VERIFY(!magnetLine->isVisible());

        // A tap on a ready episode with its link plays it in the player screen.
        click(findItem(inPage(QStringLiteral("episodeCard1")), QStringLiteral("episodeCardTap")));
        QTRY_VERIFY(currentPage() && currentPage()->objectName() == QLatin1String("videoPlayerScreen"));
        auto *player = currentPage()->findChild<VideoPlayerScreenState *>();
        QVERIFY(player);
        QCOMPARE(player->title(), QStringLiteral("Le Trône - 1. Hiver"));
        const Media played = player->mediaValue().value<Media>();
        QCOMPARE(played.type(), std::optional<QString>(QStringLiteral("episode")));
        QCOMPARE(played.owner(), m_user.id);
        QCOMPARE(played.debridServiceId(), std::optional<QString>(m_clipLink));
        QTRY_VERIFY_WITH_TIMEOUT(player->controller()->isInitialized() || player->controller()->hasError(), 30000);
        QVERIFY2(!player->controller()->hasError(), qPrintable(player->controller()->errorMessageText()));
        QVERIFY(!m_clips->requests().isEmpty());
        click(inPage(QStringLiteral("playerBackButton")));
        QTRY_VERIFY(currentPage() && currentPage()->objectName() == QLatin1String("seasonDetailScreen"));
    }

    // A failed episode with a magnet link is processed again on its own record, from a tap on its
    // card or from its menu: the processing prompt, then "processing" and "ready" with a new link.
    void aFailedEpisodeIsProcessedAgainOnItsRecord_data()
    {
        QTest::addColumn<bool>("fromMenu");
        QTest::newRow("tap on the card") << false;
        QTest::newRow("its menu") << true;
    }

    void aFailedEpisodeIsProcessedAgainOnItsRecord()
    {
        QFETCH(bool, fromMenu);
        struct QuickChecks {
            Timings before = Timings::current();
            QuickChecks()
            {
                Timings quick = before;
                quick.debridStatusInterval = 50ms;
                Timings::setCurrent(quick);
            }
            ~QuickChecks() { Timings::setCurrent(before); }
        } quickChecks;
        const QString hash = QString::fromLatin1(
            QCryptographicHash::hash(QUuid::createUuid().toByteArray(), QCryptographicHash::Sha1).toHex());
        const QString failedJob = QStringLiteral("318999999");
        const QString id = addRow(QStringLiteral("S02E03"), QStringLiteral("Le retour"), QStringLiteral("error"),
            {{QStringLiteral("magnet_link"), QStringLiteral("magnet:?xt=urn:btih:") + hash},
                {QStringLiteral("debrid_service_id"), failedJob}});
        m_allDebrid->scriptJobs(AllDebridStandIn::JobScript{2});

        QVERIFY(openSeries());
        SeasonDetailScreenState *season = openSeasonFromCard(2);
        QVERIFY(season);
        QQuickItem *card = inPage(QStringLiteral("episodeCard3"));
        QVERIFY(card);
        if (fromMenu) {
            click(findItem(card, QStringLiteral("episodeMenuButton")));
            QQuickItem *entry = nullptr;
            QTRY_VERIFY((entry = item(QStringLiteral("processAgainEntry"))) && shownOnScreen(entry)
                && entry->height() == 48);
            QVERIFY(!item(QStringLiteral("downloadInfoEntry"))->isVisible());
            QCOMPARE(entry->property("text").toString(), QStringLiteral("Traiter à nouveau"));
            shoot(QStringLiteral("season_error_episode_menu.png"));
            click(entry);
        } else {
            click(findItem(card, QStringLiteral("episodeCardTap")));
        }

        auto *dialog = currentPage()->findChild<QObject *>(QStringLiteral("processTorrentDialog"));
        QVERIFY(dialog);
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), 10000);
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("Process Torrent"));
        click(item(QStringLiteral("processTorrentConfirm")));

        const auto stored = [&] { return await(m_client->collection(QStringLiteral("media")).getOne(id)).data(); };
        QTRY_COMPARE_WITH_TIMEOUT(stored().value(QStringLiteral("status")).toString(), QStringLiteral("ready"), 30000);
        const QString link = stored().value(QStringLiteral("debrid_service_id")).toString();
        QVERIFY(DebridLinks::isDebridLink(link));
        QVERIFY(link != failedJob);
        // One record of the episode, and the list shows it processed.
        ListOptions options;
        options.filter = pbFilter(QStringLiteral("imdb_id = {:code}"), {{QStringLiteral("code"), imdb + QStringLiteral("-S02E03")}});
        QCOMPARE(await(m_client->collection(QStringLiteral("media")).getFullList(500, options)).size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(season->episodes()->rowCount() == 3
                && season->episodes()->episodes().at(2).status() != EpisodeStatus::error,
            30000);
    }

    void importsFromTheDialogWithAMagnetOrAFile()
    {
        QVERIFY(openSeries());
        SeasonDetailScreenState *season = openSeasonFromCard(1);
        QVERIFY(season);
        const QString listKey = QStringLiteral("episodesProvider(") + season->season().id() + QLatin1Char(')');
        auto reloads = recordEpisodeReloads();

        // A magnet link: the pack's episodes are imported and the list is read again.
        AllDebridStandIn::JobScript pack;
        pack.name = QStringLiteral("Le.Trone.S01");
        pack.files = {{QStringLiteral("Le.Trone.S01E01.mkv"), 1000}, {QStringLiteral("Le.Trone.S01E02.mkv"), 1000}};
        m_allDebrid->scriptJobs(pack);
        AddTorrentModalState *modal = openAddTorrentModal();
        QVERIFY(modal);
        QCOMPARE(item(QStringLiteral("addTorrentSubtitle"))->property("text").toString(),
            QStringLiteral("Le Trône • Saison 1"));
        findItem(window()->contentItem(), QStringLiteral("magnetField"))->setProperty("text", packMagnet);
        QCOMPARE(modal->magnetText(), packMagnet);
        modal->pickFile(QUrl::fromLocalFile(QStringLiteral(ZERLITH_TEST_DATA_DIR "/torrents/single_file.torrent")));
        shoot(QStringLiteral("add_torrent_modal.png"));
        QPointer<AddTorrentModalState> first(modal);
        click(item(QStringLiteral("addTorrentSubmit")));
        QTRY_VERIFY_WITH_TIMEOUT(snackBar()->isVisible(), 30000);
        QCOMPARE(
            snackBar()->property("text").toString(), QStringLiteral("2 épisode(s) ajouté(s) depuis \"Le.Trone.S01\""));
        QCOMPARE(snackBar()->property("color").value<QColor>(), QColor(QStringLiteral("#4CAF50")));
        QTRY_VERIFY(!first);
        QCOMPARE(importedEpisodeRecords(), 2);
        // The magnet went up, the file did not.
        QCOMPARE(m_allDebrid->requestsTo(QStringLiteral("/v4/magnet/upload")).size(), 1);
        QCOMPARE(m_allDebrid->requestsTo(QStringLiteral("/v4/magnet/upload/file")).size(), 0);
        QCOMPARE(reloads->keys, QStringList{listKey});
        snackBar()->setVisible(false);

        // A .torrent file.
        pack.name = QStringLiteral("Le.Trone.S01.Fichier");
        pack.files = {{QStringLiteral("Le.Trone.S01E03.mkv"), 1000}};
        m_allDebrid->scriptJobs(pack);
        modal = openAddTorrentModal();
        QVERIFY(modal);
        QPointer<AddTorrentModalState> guard(modal);
        modal->pickFile(QUrl::fromLocalFile(QStringLiteral(ZERLITH_TEST_DATA_DIR "/torrents/single_file.torrent")));
        QCOMPARE(item(QStringLiteral("torrentFileName"))->property("text").toString(),
            QStringLiteral("single_file.torrent"));
        click(item(QStringLiteral("addTorrentSubmit")));
        QTRY_VERIFY_WITH_TIMEOUT(snackBar()->isVisible(), 30000);
        QTRY_VERIFY(!guard);
        QCOMPARE(snackBar()->property("text").toString(),
            QStringLiteral("1 épisode(s) ajouté(s) depuis \"Le.Trone.S01.Fichier\""));
        QCOMPARE(m_allDebrid->requestsTo(QStringLiteral("/v4/magnet/upload/file")).size(), 1);
        QCOMPARE(importedEpisodeRecords(), 3);
        snackBar()->setVisible(false);

        // Failures: a pack without a video file, and a file the service refuses.
        pack.name = QStringLiteral("Le.Trone.S01.Extras");
        pack.files = {{QStringLiteral("Le.Trone.S01.nfo"), 10}};
        m_allDebrid->scriptJobs(pack);
        modal = openAddTorrentModal();
        QVERIFY(modal);
        guard = modal;
        modal->setMagnetText(packMagnet);
        click(item(QStringLiteral("addTorrentSubmit")));
        QTRY_VERIFY_WITH_TIMEOUT(snackBar()->isVisible(), 30000);
        QTRY_VERIFY(!guard);
        QCOMPARE(snackBar()->property("text").toString(), QStringLiteral("Aucun fichier vidéo trouvé dans le torrent"));
        QCOMPARE(snackBar()->property("color").value<QColor>(), QColor(QStringLiteral("#F44336")));
        snackBar()->setVisible(false);

        m_allDebrid->fail(QStringLiteral("/v4/magnet/upload/file"), AllDebridStandIn::Failure::ServerError);
        modal = openAddTorrentModal();
        QVERIFY(modal);
        guard = modal;
        modal->pickFile(QUrl::fromLocalFile(QStringLiteral(ZERLITH_TEST_DATA_DIR "/torrents/single_file.torrent")));
        click(item(QStringLiteral("addTorrentSubmit")));
        QTRY_VERIFY_WITH_TIMEOUT(snackBar()->isVisible(), 30000);
        QTRY_VERIFY(!guard);
        QVERIFY(!snackBar()->property("text").toString().isEmpty());
        QCOMPARE(snackBar()->property("color").value<QColor>(), QColor(QStringLiteral("#F44336")));
        m_allDebrid->clearFailures();
        QCOMPARE(importedEpisodeRecords(), 3);
    }

    // Closed with its X while the import runs: the import goes on; no message, no reload.
    void aDialogClosedMidImportLeavesTheScreenAsItWas()
    {
        QVERIFY(openSeries());
        SeasonDetailScreenState *season = openSeasonFromCard(1);
        QVERIFY(season);
        auto reloads = recordEpisodeReloads();
        AllDebridStandIn::JobScript pack;
        pack.name = QStringLiteral("Le.Trone.S01");
        pack.files = {{QStringLiteral("Le.Trone.S01E01.mkv"), 1000}, {QStringLiteral("Le.Trone.S01E02.mkv"), 1000}};
        m_allDebrid->scriptJobs(pack);
        m_allDebrid->fail(QStringLiteral("/v4/magnet/upload"), AllDebridStandIn::Failure::Slow, 1500);

        AddTorrentModalState *modal = openAddTorrentModal();
        QVERIFY(modal);
        QPointer<AddTorrentModalState> guard(modal);
        modal->setMagnetText(packMagnet);
        click(item(QStringLiteral("addTorrentSubmit")));
        QVERIFY(modal->isLoading());
        QVERIFY(item(QStringLiteral("addTorrentSpinner"))->isVisible());
        click(item(QStringLiteral("addTorrentCloseButton")));
        QTRY_VERIFY(!guard);

        QTRY_COMPARE_WITH_TIMEOUT(importedEpisodeRecords(), 2, 30000);
        QTest::qWait(300); // the import's answer comes back and would be told in here
        QVERIFY(!snackBar()->isVisible());
        QCOMPARE(reloads->keys, QStringList());
        m_allDebrid->clearFailures();
    }

    void cleanupTestCase()
    {
        m_engine.reset();
        m_backend.reset();
    }
};

int main(int argc, char *argv[])
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    TestSupport::Guarded<SeriesScreensWindowTest> test;
    return QTest::qExec(&test, argc, argv);
}

#include "series_screens_window_test.moc"
