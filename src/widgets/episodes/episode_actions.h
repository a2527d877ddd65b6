#pragma once

#include "models/episode.h"
#include "models/media.h"
#include "models/season.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <optional>

class ProviderContainer;

// What a season screen's episode card does: play the episode, mark it watched or back, tell its
// download information. The screen shows the dialogs; these decide what they say.
class EpisodeActions
{
public:
    // The values of the card's menu.
    static inline const QString markWatched = QStringLiteral("mark_watched");
    static inline const QString downloadInfo = QStringLiteral("download_info");
    static inline const QString processAgain = QStringLiteral("process_again");

    // The record the player gets for an episode, or none when the episode has no debrid id yet
    // (the screen then says it is not available). `series` is the series header record.
    static std::optional<Media> playEpisode(const Episode &episode, const Media &series);

    // The player's record for an episode: never stored, owned by `owner`.
    static Media transientMedia(const Episode &episode, const Media &series, const QString &owner);
    // The id of the backend client's signed-in record ("" when it has none), or "unknown_user"
    // when nobody is signed in.
    static QString currentOwner();

    // "mark_watched": marks the episode's row watched, or not watched when it is, waits for the
    // write and then reads the season's episodes again. Any other value does nothing.
    static QCoro::Task<void> handleEpisodeAction(
        QPointer<ProviderContainer> container, Episode episode, Season season, QString action);

    // A failed episode, or a ready one whose link may have died, that has a torrent to process
    // again on its own record.
    static bool canProcessAgain(const Episode &episode);
    // The menu's entry for it: "Traiter à nouveau", or "" when it is not offered.
    static QString processAgainLabel(const Episode &episode);

    // "Marquer comme vu", or "Marquer comme non vu" for a watched episode.
    static QString markWatchedLabel(const Episode &episode);

    // The lines of the download information under its localized labels.
    struct DownloadInfo {
        QString title;
        QString status; // the wire text
        std::optional<QString> debridId;
        std::optional<QString> magnet; // the first 50 characters and "..."
    };
    static DownloadInfo downloadInfoOf(const Episode &episode);

    // The status chip's text.
    static QString statusText(EpisodeStatus status);
};
