#include "log_capture.h"
#include "test_support.h"
#include "utils/logging.h"
#include "utils/media_kit_utils.h"

#include <QTest>

#include <mpv/client.h>

#include <clocale>

Q_DECLARE_METATYPE(MpvPlayer::Output)

namespace {

QString propertyOf(const MpvPlayer &player, const QString &name)
{
    return player.property(name).value_or(QStringLiteral("<unavailable>"));
}

} // namespace

class MediaKitUtilsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Logging::setSilent(false); }

    // Runs first: the library is set up once per process.
    void initializesOncePerProcess()
    {
        QVERIFY(!MediaKitUtils::isInitialized());
        // A numeric locale other than "C" makes mpv_create() refuse to work.
        std::setlocale(LC_NUMERIC, "C.utf8");

        LogCapture capture;
        const auto first = MediaKitUtils::createPlayer();
        const auto second = MediaKitUtils::createPlayer(MpvPlayer::Output::Headless);
        MediaKitUtils::ensureInitialized();

        QVERIFY(MediaKitUtils::isInitialized());
        QCOMPARE(QString::fromLatin1(std::setlocale(LC_NUMERIC, nullptr)), QStringLiteral("C"));
        QCOMPARE(capture.linesContaining(QStringLiteral("VIDEO:")),
            QStringList{QStringLiteral("debug zerlith.player: 🎥 VIDEO: libmpv initialised for Windows")});
        QVERIFY(first->handle());
        QVERIFY(second->handle());
        QVERIFY(first->handle() != second->handle());
    }

    void playersAreIndependent_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("changed");
        QTest::addColumn<QString>("untouched");

        QTest::newRow("pause by property") << QStringList{} << "pause"
                                           << "yes"
                                           << "no";
        QTest::newRow("volume by command") << QStringList{"set", "volume", "42"} << "volume"
                                           << "42.000000"
                                           << "100.000000";
        QTest::newRow("loop by command") << QStringList{"set", "loop-file", "inf"} << "loop-file"
                                         << "inf"
                                         << "no";
    }

    void playersAreIndependent()
    {
        QFETCH(QStringList, command);
        QFETCH(QString, name);
        QFETCH(QString, changed);
        QFETCH(QString, untouched);

        const auto player = MediaKitUtils::createPlayer();
        const auto other = MediaKitUtils::createPlayer();
        if (command.isEmpty())
            QCOMPARE(player->setProperty(name, changed), int(MPV_ERROR_SUCCESS));
        else
            QCOMPARE(player->command(command), int(MPV_ERROR_SUCCESS));

        QCOMPARE(propertyOf(*player, name), changed);
        QCOMPARE(propertyOf(*other, name), untouched);
    }

    void outputs_data()
    {
        QTest::addColumn<MpvPlayer::Output>("output");
        QTest::addColumn<QString>("vo");

        QTest::newRow("render") << MpvPlayer::Output::Render << "libmpv";
        QTest::newRow("headless") << MpvPlayer::Output::Headless << "null";
    }

    void outputs()
    {
        QFETCH(MpvPlayer::Output, output);
        QFETCH(QString, vo);

        const auto player = MediaKitUtils::createPlayer(output);
        QCOMPARE(propertyOf(*player, QStringLiteral("vo")), vo);
        QCOMPARE(propertyOf(*player, QStringLiteral("hwdec")), QStringLiteral("auto-safe"));
        QCOMPARE(propertyOf(*player, QStringLiteral("ytdl")), QStringLiteral("no"));
        QCOMPARE(propertyOf(*player, QStringLiteral("input-default-bindings")), QStringLiteral("no"));
        // No script runs in any player, mpv's built-in ones included, and no file that a stream
        // points at is opened.
        for (const char *name :
            {"load-scripts", "load-stats-overlay", "load-osd-console", "load-auto-profiles", "access-references"})
            QCOMPARE(propertyOf(*player, QString::fromLatin1(name)), QStringLiteral("no"));
    }

    void unknownPropertyIsAnError()
    {
        const auto player = MediaKitUtils::createPlayer(MpvPlayer::Output::Headless);
        QVERIFY(!player->property(QStringLiteral("no-such-property")));
        QVERIFY(player->setProperty(QStringLiteral("no-such-property"), QStringLiteral("1")) < 0);
        QVERIFY(player->command({QStringLiteral("no-such-command")}) < 0);
    }
};

ZERLITH_TEST_GUILESS_MAIN(MediaKitUtilsTest)
#include "media_kit_utils_test.moc"
