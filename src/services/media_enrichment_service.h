#pragma once

#include "models/media.h"
#include "services/tmdb_image_service.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class AuthStore;

// A look-up in flight, for those who wait for the same title: it says once that it ended.
class ArtworkLookupInFlight : public QObject
{
    Q_OBJECT

Q_SIGNALS:
    void ended();
};

// Gives library records TMDb's best backdrop, logo and poster. The results live in memory only:
// each title's answer is kept for the signed-in session, shared by every record of that title
// (a series and its episode rows) and by every list that shows it, and asked for once.
class MediaEnrichmentService : public QObject
{
    Q_OBJECT

public:
    static MediaEnrichmentService &instance();

    explicit MediaEnrichmentService(TMDbImageService &images);

    // The record, or an enriched copy of it. Never raises.
    QCoro::Task<Media> enrichMediaWithTMDbImages(Media media);
    // A new list of the same length and order; the titles are looked up a few at a time, in the
    // list's order.
    QCoro::Task<QList<Media>> enrichMediaListWithTMDbImages(QList<Media> list);

    // What a record asks TMDb for: its title's key, the id to ask with, and whether it is a series.
    struct Lookup {
        QString key;
        QString id;
        bool tv = false;
    };
    // None when the record needs no artwork or cannot be looked up.
    static std::optional<Lookup> lookupOf(const Media &media);
    // The record with its title's artwork when that is known; otherwise the record itself.
    Media withKnownArtwork(const Media &media) const;
    // Whether TMDb has answered for this title in this session (a record that asks nothing counts).
    bool isKnown(const Media &media) const;

    // Looks the titles up, `artworkLookupsAtOnce` at a time, in their order; a title already
    // known asks nothing, one being looked up is waited for. `answered` is called after each
    // title; when it gives false, no further title is started.
    using Answered = std::function<bool(const QString &key)>;
    QCoro::Task<void> lookUpAll(QList<Lookup> lookups, Answered answered);
    QCoro::Task<void> lookUp(Lookup lookup);

    // Forgets every answer (the session ended).
    void forgetArtwork();
    // Forgets the answers whenever the signed-in user changes or signs out.
    void followSession(AuthStore &store);

    // The id that TMDb knows the record by: for an episode row, the series' IMDb id before the
    // episode suffix.
    static QString lookupId(const Media &media);
    // Whether enriching the record sends TMDb a request, unless its title is known.
    static bool asksTmdb(const Media &media);

private:
    static bool needsArtwork(const Media &media);
    struct Queue;
    QCoro::Task<void> work(std::shared_ptr<Queue> queue);

    TMDbImageService &m_images;
    // Each title's answer: its images, or none when TMDb has none.
    QHash<QString, std::optional<TMDbImages>> m_known;
    QHash<QString, std::shared_ptr<ArtworkLookupInFlight>> m_pending; // titles being looked up
    quint64 m_session = 0;
    QString m_sessionUser;
};
