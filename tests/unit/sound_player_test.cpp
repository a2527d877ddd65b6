#include "app/timings.h"
#include "log_capture.h"
#include "services/sound_player.h"
#include "test_support.h"
#include "utils/logging.h"
#include "utils/media_kit_utils.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// Plays the bundled sounds through the real sound process and its headless libmpv player (to no
// output when the machine has no audio device).
class SoundPlayerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        Logging::setSilent(false);
        Timings timings;
        // Generous: a loaded machine running the sanitizer build took over 8 s to start a sound.
        timings.introSoundStartLimit = std::chrono::milliseconds(30000);
        Timings::setCurrent(timings);
    }

    void playsTheBundledIntroSound()
    {
        SoundPlayer player;
        QSignalSpy playing(&player, &SoundPlayer::playingChanged);
        QVERIFY(TestSupport::await(player.play(QStringLiteral("open.mp3"))));
        QVERIFY(player.isPlaying());
        QElapsedTimer sinceStart;
        sinceStart.start();

        // The chime lasts about 2.6 s; it ends by itself.
        QTRY_VERIFY_WITH_TIMEOUT(!player.isPlaying(), 10000);
        QVERIFY2(sinceStart.elapsed() > 1500, qPrintable(QString::number(sinceStart.elapsed())));
        QCOMPARE(playing.size(), 2);
#ifdef Q_OS_LINUX
        // It played in a process of its own: the player library was never loaded into this one.
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        QVERIFY(!maps.readAll().contains("libmpv"));
#endif
    }

    void cannotStart_data()
    {
        QTest::addColumn<QString>("asset");

        QTest::newRow("not bundled") << "no-such-sound.mp3";
        QTest::newRow("not a sound") << "icon.png";
    }

    void cannotStart()
    {
        QFETCH(QString, asset);

        LogCapture log;
        SoundPlayer player;
        QVERIFY(!TestSupport::await(player.play(asset)));
        // Refused for what it is, not given up on at the start limit.
        QCOMPARE(log.linesContaining(QStringLiteral("has not started within")), QStringList());
        QVERIFY(!player.isPlaying());
        QVERIFY(log.linesContaining(QStringLiteral("qrc:")).isEmpty());
    }

    void stopEndsAPendingStart()
    {
        SoundPlayer player;
        auto start = player.play(QStringLiteral("open.mp3"));
        player.stop();
        QVERIFY(!TestSupport::await(std::move(start)));
        QVERIFY(!player.isPlaying());

        QTest::qWait(300); // a start still under way would have made it play by now
        QVERIFY(!player.isPlaying());
    }

    void stopEndsPlayback()
    {
        SoundPlayer player;
        QVERIFY(TestSupport::await(player.play(QStringLiteral("open.mp3"))));
        player.stop();
        QVERIFY(!player.isPlaying());

        QTest::qWait(300); // a start still under way would have made it play by now
        QVERIFY(!player.isPlaying());
    }

    void aNewerPlayReplacesAPendingOne()
    {
        SoundPlayer player;
        auto first = player.play(QStringLiteral("open.mp3"));
        auto second = player.play(QStringLiteral("open.mp3"));
        QVERIFY(!TestSupport::await(std::move(first)));
        QVERIFY(TestSupport::await(std::move(second)));
        QVERIFY(player.isPlaying());
    }

    // While the program holds players back (until its first frame), a sound waits; what happens
    // meanwhile still counts.
    void heldPlayersWait_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<bool>("started");

        QTest::newRow("released") << "" << true;
        QTest::newRow("stopped") << "stop" << false;
        QTest::newRow("replaced") << "play" << false;
        QTest::newRow("destroyed") << "destroy" << false;
    }

    void heldPlayersWait()
    {
        QFETCH(QString, meanwhile);
        QFETCH(bool, started);

        auto player = std::make_unique<SoundPlayer>();
        MediaKitUtils::holdPlayers();
        auto start = player->play(QStringLiteral("open.mp3"));
        QTest::qWait(200); // a start that did not wait for the players would have ended by now
        QVERIFY(!start.isReady());
        std::optional<QCoro::Task<bool>> newer;
        if (meanwhile == QLatin1String("stop"))
            player->stop();
        else if (meanwhile == QLatin1String("play"))
            newer = player->play(QStringLiteral("open.mp3"));
        else if (meanwhile == QLatin1String("destroy"))
            player.reset();
        MediaKitUtils::releasePlayers();
        QCOMPARE(TestSupport::await(std::move(start)), started);
        if (player)
            QCOMPARE(player->isPlaying(), started);
        if (newer)
            QVERIFY(TestSupport::await(std::move(*newer)));
    }

    // A sound that has not started within the limit is given up and ended: it never starts late.
    void aStartPastTheLimitIsEnded()
    {
        const Timings generous = Timings::current();
        const auto restore = qScopeGuard([generous] { Timings::setCurrent(generous); });
        Timings timings = generous;
        timings.introSoundStartLimit = std::chrono::milliseconds(1);
        Timings::setCurrent(timings);

        SoundPlayer player;
        QSignalSpy playing(&player, &SoundPlayer::playingChanged);
        QVERIFY(!TestSupport::await(player.play(QStringLiteral("open.mp3"))));
        // The sound's process goes once it has ended.
        QTRY_VERIFY(player.findChildren<QProcess *>().isEmpty());
        QCOMPARE(playing.size(), 0);
        QVERIFY(!player.isPlaying());
    }

    void destroyingThePlayerEndsAPendingStart()
    {
        auto player = std::make_unique<SoundPlayer>();
        auto start = player->play(QStringLiteral("open.mp3"));
        player.reset();
        QVERIFY(!TestSupport::await(std::move(start)));
    }
};

ZERLITH_TEST_GUILESS_MAIN(SoundPlayerTest)
#include "sound_player_test.moc"
