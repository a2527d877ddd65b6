#pragma once

// A real backend with users whose libraries already carry their artwork, for the library-load
// and memory benchmarks.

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

// Gives `owner` `count` media records (movies and series, every one with its artwork), made
// through the administrator's client a few at a time. The artwork addresses are under
// `artworkBase` (an ArtworkServer's base to have them load; by default a host that never answers).
bool seed(PocketBaseFixture &backend, const QString &owner, int count,
    const QUrl &artworkBase = QUrl(QStringLiteral("https://image.example")));

} // namespace LibrarySeed
