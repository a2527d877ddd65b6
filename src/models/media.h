#pragma once

#include "record_fields.h"
#include "utils/episode_code.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>
#include <utility>

// One record of the backend collection `media`: a movie, the header of a series or anime, or one
// episode row of a series or anime. Immutable; a changed copy is made with copyWith(). Copies
// share one set of fields, so lists of records copy cheaply.
class Media
{
public:
    // The record's fields in their order, as plain data to build a Media from. Every member has an
    // initializer, so Fields{.title = ..., .owner = ...} leaves the rest at their defaults.
    struct Fields {
        QString id{};
        QString title{};
        std::optional<QString> imdbId{};
        std::optional<QString> tmdbId{}; // decimal text
        std::optional<int> year{};
        std::optional<QString> genre{};
        std::optional<QString> director{};
        std::optional<QString> actors{};
        std::optional<QString> posterPath{}; // a TMDb poster path
        std::optional<QString> posterImage{}; // a full image URL or the name of a file stored on the record
        std::optional<QString> overview{};
        std::optional<double> imdbRating{};
        std::optional<QString> runtime{};
        std::optional<QString> torrentFile{};
        // Written by the processing pipeline through its own updates, never by toJson().
        std::optional<QString> torrentInfoHash{};
        // The debrid job id after an upload, the streaming link once the record is ready.
        std::optional<QString> debridServiceId{};
        QString status = QStringLiteral("processing"); // "processing", "ready" or "error"
        QString owner{};
        bool watched = false;
        bool favorite = false;
        bool watchlist = false;
        std::optional<QString> type{}; // "movie", "serie", "anime"; "episode" only in memory for the player
        std::optional<QString> magnetLink{};
        std::optional<int> seasonNumber{};
        std::optional<int> episodeNumber{};
        QDateTime created{}; // a Media made without it takes the time it is made
        QDateTime updated{}; // the same
        std::optional<QString> fanartBackgroundUrl{};
        std::optional<QString> fanartLogoUrl{};
        std::optional<QString> tmdbBackdropUrl{}; // a TMDb backdrop path or a full URL
    };

    Media();
    explicit Media(Fields fields);
    // Copied, never moved from: a record stays readable after std::move.
    Media(const Media &) = default;
    Media &operator=(const Media &) = default;
    // Exchanges the records the two hold, without touching either record.
    void swap(Media &other) noexcept { d.swap(other.d); }

    // Reads the field map of a backend record. Never fails: what cannot be read takes its default.
    static Media fromJson(const QJsonObject &json);

    // The 29 keys in field order; `torrent_info_hash` is never written, none is written as null.
    JsonEntries toJsonEntries() const;
    QJsonObject toJson() const;

    // A copy changed by `change`, which receives the copy's fields.
    template<typename Change>
    Media copyWith(Change &&change) const
    {
        Fields fields = d->fields;
        std::forward<Change>(change)(fields);
        return Media(std::move(fields));
    }

    const Fields &fields() const { return d->fields; }
    // The same for copies of one record, different for every record made (a reading, a change).
    quintptr identity() const { return quintptr(d.get()); }

    const QString &id() const { return d->fields.id; }
    const QString &title() const { return d->fields.title; }
    const std::optional<QString> &imdbId() const { return d->fields.imdbId; }
    const std::optional<QString> &tmdbId() const { return d->fields.tmdbId; }
    std::optional<int> year() const { return d->fields.year; }
    const std::optional<QString> &genre() const { return d->fields.genre; }
    const std::optional<QString> &director() const { return d->fields.director; }
    const std::optional<QString> &actors() const { return d->fields.actors; }
    const std::optional<QString> &posterPath() const { return d->fields.posterPath; }
    const std::optional<QString> &posterImage() const { return d->fields.posterImage; }
    const std::optional<QString> &overview() const { return d->fields.overview; }
    std::optional<double> imdbRating() const { return d->fields.imdbRating; }
    const std::optional<QString> &runtime() const { return d->fields.runtime; }
    const std::optional<QString> &torrentFile() const { return d->fields.torrentFile; }
    const std::optional<QString> &torrentInfoHash() const { return d->fields.torrentInfoHash; }
    const std::optional<QString> &debridServiceId() const { return d->fields.debridServiceId; }
    const QString &status() const { return d->fields.status; }
    const QString &owner() const { return d->fields.owner; }
    bool watched() const { return d->fields.watched; }
    bool favorite() const { return d->fields.favorite; }
    bool watchlist() const { return d->fields.watchlist; }
    const std::optional<QString> &type() const { return d->fields.type; }
    const std::optional<QString> &magnetLink() const { return d->fields.magnetLink; }
    std::optional<int> seasonNumber() const { return d->fields.seasonNumber; }
    std::optional<int> episodeNumber() const { return d->fields.episodeNumber; }
    const QDateTime &created() const { return d->fields.created; }
    const QDateTime &updated() const { return d->fields.updated; }
    const std::optional<QString> &fanartBackgroundUrl() const { return d->fields.fanartBackgroundUrl; }
    const std::optional<QString> &fanartLogoUrl() const { return d->fields.fanartLogoUrl; }
    const std::optional<QString> &tmdbBackdropUrl() const { return d->fields.tmdbBackdropUrl; }

    // The TMDb backdrop at width 1280, or none without a backdrop.
    std::optional<QString> fullTmdbBackdropUrl() const;
    // The TMDb backdrop, else the fanart background (even an empty one), else the poster image.
    std::optional<QString> bestBackgroundUrl() const;

    // What the library list filters and sorts by, read when the record is made. It sits at the
    // front of the shared data, so a pass over a long list reads one cache line a record.
    struct ListKeys {
        qint64 createdMs = 0; // created.toMSecsSinceEpoch(), when createdValid
        int year = 0; // year.value_or(0)
        bool createdValid = false;
        bool episodeRow = false;
        bool watched = false;
        bool favorite = false;
        bool watchlist = false;
    };
    const ListKeys &listKeys() const { return d->keys; }

    // The fields the library search matches, lower-cased: made at the first search that reads
    // the record, then kept with it (an absent field is empty).
    struct SearchKeys {
        QString title;
        QString director;
        QString actors;
        QString genre;
    };
    const SearchKeys &searchKeys() const;

    // An episode row carries the series' IMDb id followed by "-S<season>E<episode>", both numbers
    // on at least two digits.
    bool isEpisodeRow() const { return d->keys.episodeRow; }
    // The season and episode of an episode row, read from its IMDb id.
    std::optional<EpisodeCode> episodeCode() const { return d->episodeCode; }

private:
    struct Data {
        ListKeys keys;
        Fields fields;
        std::optional<EpisodeCode> episodeCode; // read once, when the record is made
        mutable std::once_flag searchKeysMade;
        mutable SearchKeys searchKeys;
    };

    static std::shared_ptr<const Data> share(Fields fields);

    std::shared_ptr<const Data> d;
};

Q_DECLARE_METATYPE(Media)
