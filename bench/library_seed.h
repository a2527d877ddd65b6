#pragma once

// A real backend with users whose libraries are written as the program writes them, and a TMDb
// stand-in for them, for the library and memory benchmarks.

#include "pocketbase_fixture.h"
#include "stand_in_server.h"

#include <QString>
#include <QUrl>

namespace LibrarySeed {

// The seeded artwork, served over HTTP on 127.0.0.1 as an image host would: a poster (500 by
// 750 JPEG) under /t/p/w500/poster<n>.jpg, a background (1920 by 1080 JPEG) under
// /t/p/original/back<n>.jpg and /t/p/w1280/back<n>.jpg, and a logo (500 by 200 PNG) under
// /t/p/w500/logo<n>.png, the same picture for every n (each address is its own image to the
// program).
class ArtworkServer : public StandInServer
{
public:
    ArtworkServer();

protected:
    StandInResponse handle(const RecordedRequest &request) override;

private:
    QByteArray m_poster;
    QByteArray m_background;
    QByteArray m_logo;
};

// The title of the seeded record `i`, as a library holds them: many begin with "The ", some
// with accented or lower-case letters, a few are sequels; most are unique.
QString title(int i);

// A TMDb stand-in for libraries seeded by seedAsTheProgramWrites: it finds every seeded IMDb id
// (tt<7 digits>, a series when the number is one of a series) and answers the images of every id
// with one poster, backdrop and logo of that id, served by itself as the image host
// (/t/p/<size>/<file>, the pictures of ArtworkServer); a search finds nothing. It answers at once
// and counts the API requests it gets.
class TmdbServer : public ArtworkServer
{
public:
    QUrl apiBase() const; // /3 below its base
    // The API requests (below /3) so far.
    int apiRequests() const;

protected:
    StandInResponse handle(const RecordedRequest &request) override;
};

// The shape of a library seeded by seedAsTheProgramWrites: of `count` records, a tenth are
// episode rows of `seriesWithEpisodes` series (many rows each), the rest films and series headers.
struct ProgramLibrary {
    int records = 0;
    int titles = 0; // shown by the grid: the records but the episode rows
    int lookups = 0; // titles that TMDb is asked about (one find and one images request each)
};
constexpr int seriesWithEpisodes = 8;
ProgramLibrary programLibrary(int count);

// Gives `owner` `count` records as the program's add path writes them (MediaNotifier's record
// fields): titles as `title` gives them, TMDb's data and a w500 poster under `imageBase`, no
// artwork of TMDb's own, status "ready" with a streaming link; a tenth are episode rows (see
// ProgramLibrary), titled after their series.
bool seedAsTheProgramWrites(PocketBaseFixture &backend, const QString &owner, int count, const QUrl &imageBase);

} // namespace LibrarySeed
