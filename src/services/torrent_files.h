#pragma once

#include "services/debrid_service.h"
#include "utils/episode_code.h"

#include <QByteArrayView>
#include <QList>
#include <QStringList>
#include <QString>

#include <optional>

// The files of a torrent as a debrid job lists them: which are videos, which season and episode a
// file name carries, and which file a media record streams. The season-pack import and the
// processing of a record read file names the same way through these.
namespace TorrentFiles {

struct EpisodeNumbers {
    int season = 0;
    int episode = 0;

    bool operator==(const EpisodeNumbers &) const = default;
};

// A name ending in one of the video extensions the player plays (".mkv", ".m2ts", ".webm"...).
bool isVideoFile(const QString &fileName);
// A video that is a sample cut of the release rather than the release itself.
bool isSample(const QString &fileName);

// Season and episode of a file name by the first of the season-pack patterns that matches ("S01E02",
// "1x02" with no digit beside it, "S01.E02", "Season 1 Episode 2", "Saison 1 Episode 2", else the
// first one- or two-digit number as an episode of season 1). A season marker ("S01", "Season 1")
// or a picture size ("1920x1080", "720p") gives no episode of its own: a name whose only numbers
// are in them matches nothing.
std::optional<EpisodeNumbers> findEpisodeNumbers(const QString &fileName);

// Whether the name carries a full season and episode code (any pattern but the lone number).
bool hasEpisodeCode(const QString &fileName);

// The file a record streams: for an episode (its code given) the largest video, no sample, whose
// name carries that season and episode; for a movie the largest video that is no sample, a
// featurette, trailer or other extra winning only when nothing else is there. An episode of a
// torrent that holds a single video, whose name carries no episode code, gets that video. Files
// without a link are passed over. None when no file fits.
std::optional<UnifiedFile> chooseFile(const QList<UnifiedFile> &files, const std::optional<EpisodeCode> &episode);

// Whether a file of that name, chosen for another record of the same torrent, is the one this
// record would choose: for an episode its name carries the episode's code; for a movie it is a
// video that carries no episode code.
bool fitsRecord(const QString &fileName, const std::optional<EpisodeCode> &episode);

// The name of the file a record streams among the files a .torrent holds (of a multi-file torrent,
// the last part of each path, its length as its size), chosen as chooseFile() chooses among a
// job's files; none when the bytes hold no readable torrent or no file fits.
std::optional<QString> fileToStreamOf(QByteArrayView torrent, const std::optional<EpisodeCode> &episode);

} // namespace TorrentFiles
