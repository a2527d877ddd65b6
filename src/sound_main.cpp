// zerlith-sound: plays one of the program's bundled sounds and ends. The program runs it for its
// short sounds (SoundPlayer), so that the player library and the many libraries it loads live in
// this short process and not in the program for the rest of its run.
//
//   zerlith-sound <asset>     for example "open.mp3"
//
// It writes "started" on a line of its own once the sound plays, and ends with 0 when the sound
// has played to its end, or with 1 (the reason on standard error) when it cannot play it. A
// machine without a usable audio device plays it to no output.

#include "utils/asset_stream.h"
#include "utils/media_kit_utils.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <mpv/client.h>

#include <cstdio>
#include <memory>

namespace {

int fail(const char *what, const QString &detail = QString())
{
    std::fprintf(stderr, "%s%s%s\n", what, detail.isEmpty() ? "" : ": ", qPrintable(detail));
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2)
        return fail("usage: zerlith-sound <asset>");
    const QString asset = arguments.at(1);
    if (asset.contains(QLatin1Char('/')) || asset.contains(QLatin1Char('\\'))
        || !QFile::exists(AssetStream::resourcePath(asset)))
        return fail("no bundled sound", asset);

    std::unique_ptr<MpvPlayer> player;
    try {
        player = MediaKitUtils::createPlayer(MpvPlayer::Output::Headless);
    } catch (const MpvError &error) {
        return fail("no sound player", QString::fromUtf8(error.what()));
    }
    player->setProperty(QStringLiteral("vid"), QStringLiteral("no"));
    player->setProperty(QStringLiteral("audio-display"), QStringLiteral("no"));
    // Without an audio device mpv would give up on the file; this way it plays to no output.
    player->setProperty(QStringLiteral("audio-fallback-to-null"), QStringLiteral("yes"));
    player->setProperty(QStringLiteral("audio-client-name"), QStringLiteral("Zerlith"));
    const int installed = AssetStream::install(player->handle());
    if (installed < 0)
        return fail("cannot read bundled sounds", QString::fromUtf8(mpv_error_string(installed)));

    const qint64 entry = player->loadFile(AssetStream::url(asset));
    if (entry < 0)
        return fail("cannot load the sound", QString::fromUtf8(mpv_error_string(int(entry))));

    // mpv's events, read on this thread whenever mpv says there are some.
    int result = -1;
    bool started = false;
    qint64 current = 0;
    const auto drain = [&] {
        while (result < 0) {
            const mpv_event *event = mpv_wait_event(player->handle(), 0);
            if (event->event_id == MPV_EVENT_NONE)
                return;
            if (event->event_id == MPV_EVENT_START_FILE) {
                current = static_cast<const mpv_event_start_file *>(event->data)->playlist_entry_id;
            } else if (event->event_id == MPV_EVENT_PLAYBACK_RESTART && current == entry && !started) {
                started = true;
                std::fputs("started\n", stdout);
                std::fflush(stdout);
            } else if (event->event_id == MPV_EVENT_END_FILE) {
                const auto *end = static_cast<const mpv_event_end_file *>(event->data);
                if (end->playlist_entry_id != entry)
                    continue;
                if (end->reason == MPV_END_FILE_REASON_ERROR)
                    result = fail("the sound did not play", QString::fromUtf8(mpv_error_string(end->error)));
                else
                    result = started ? 0 : fail("the sound ended before it started");
                QCoreApplication::exit(result);
            }
        }
    };
    QTimer wake;
    wake.setSingleShot(true);
    QObject::connect(&wake, &QTimer::timeout, &app, drain);
    mpv_set_wakeup_callback(
        player->handle(),
        [](void *context) {
            // Called on one of mpv's threads.
            QMetaObject::invokeMethod(
                static_cast<QTimer *>(context), qOverload<>(&QTimer::start), Qt::QueuedConnection);
        },
        &wake);
    drain();
    const int code = result >= 0 ? result : QCoreApplication::exec();
    mpv_set_wakeup_callback(player->handle(), nullptr, nullptr);
    return code;
}
