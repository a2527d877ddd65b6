#include "media_provider.h"

#include "services/http/torrent_part.h"
#include "services/media_enrichment_service.h"
#include "services/media_processing_service.h"
#include "services/pocketbase/pb_filter.h"
#include "services/pocketbase/pocketbase_service.h"
#include "utils/logging.h"
#include "utils/path_text.h"

#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <bit>
#include <utility>
#include <vector>

ZERLITH_LOGGER(lcLibrary, "library")

const Provider<MediaNotifier> mediaProvider(
    QStringLiteral("mediaProvider"), [](ProviderRef ref) { return new MediaNotifier(std::move(ref)); },
    ProviderOptions{false, true});

MediaNotifier::MediaNotifier(ProviderRef)
    : StateNotifier(MediaListState::loading())
    , m_pb(PocketBaseService::instance().pb())
{
    connect(&m_artwork, &ArtworkPass::arrived, this, [this](const QList<qsizetype> &positions) {
        if (!isActive())
            return;
        ArtworkPass::applyKnownArtwork(m_all, positions);
        publish();
    });
    loadMedia();
}

QCoro::Task<void> MediaNotifier::loadMedia()
{
    QPointer<MediaNotifier> self(this);
    m_artwork.stop();
    const quint64 load = ++m_loads;
    auto &pb = m_pb;
    if (!pb.authStore().isValid() || pb.authStore().model().isEmpty()) {
        m_all.clear();
        setState(MediaListState::data({}));
        co_return;
    }
    const QString owner = pb.authStore().model().id();
    try {
        ListOptions options;
        options.filter = pbFilter(QStringLiteral("owner = {:owner}"), {{QStringLiteral("owner"), owner}});
        options.sort = QStringLiteral("-created");
        // Each page is read into records as it comes, while the later pages are still on their
        // way; a page of 500 records is read in a few milliseconds, and the window draws between
        // pages.
        const auto &artwork = MediaEnrichmentService::instance();
        QList<Media> read;
        co_await pb.collection(QStringLiteral("media")).readFullList(500, options, [&read, &artwork](const QList<RecordModel> &page) {
            read.reserve(read.size() + page.size());
            for (const auto &record : page)
                read.append(artwork.withKnownArtwork(Media::fromJson(record.data())));
        });
        if (!stillActive(self) || self->m_loads != load)
            co_return;
        qCDebug(lcLibrary).noquote() << read.size() << "records read";
        self->resumeProcessing(read);
        self->m_all = std::move(read);
        self->publish();
        self->m_artwork.start(self->m_all, self->state().value());
        // The titles are ranked between frames now rather than at the first title sort.
        QTimer::singleShot(
            0, self.data(), [notifier = self.data()] { notifier->m_titleOrder.ranksOf(notifier->m_all); });
    } catch (...) {
        qCCritical(lcLibrary).noquote() << "the library could not be loaded:"
                                        << MediaListState::textOf(std::current_exception());
        if (stillActive(self) && self->m_loads == load)
            self->setState(MediaListState::error(std::current_exception()));
    }
}

void MediaNotifier::resumeProcessing(const QList<Media> &records)
{
    const QPointer<MediaNotifier> self(this);
    // Not awaited: the monitors run on their own, and each ready record is read back into the list.
    MediaProcessingService().resumeProcessing(records, [self](const QString &mediaId) {
        if (self)
            self->refreshMedia(mediaId);
    });
}

QCoro::Task<void> MediaNotifier::refreshMedia(QString id)
{
    QPointer<MediaNotifier> self(this);
    try {
        const auto record = co_await m_pb.collection(QStringLiteral("media")).getOne(id);
        if (!stillActive(self))
            co_return;
        // The artwork stays in memory, never in the record: give the new reading what is known.
        const Media fresh = MediaEnrichmentService::instance().withKnownArtwork(Media::fromJson(record.data()));
        for (auto &item : self->m_all) {
            if (item.id() == id) {
                item = fresh;
                self->publish();
                break;
            }
        }
    } catch (...) {
        qCWarning(lcLibrary).noquote() << "the record could not be read again:"
                                       << MediaListState::textOf(std::current_exception());
    }
}

QJsonObject MediaNotifier::recordFields(const Media &media)
{
    QJsonObject fields = media.toJson();
    fields.remove(QStringLiteral("torrent_file"));
    // The backend assigns the id and the times; an absent field is left out rather than sent empty.
    const QString assignedByTheBackend[] = {QStringLiteral("id"), QStringLiteral("created"), QStringLiteral("updated")};
    for (const auto &key : assignedByTheBackend)
        fields.remove(key);
    for (auto it = fields.begin(); it != fields.end();)
        it = it->isNull() ? fields.erase(it) : std::next(it);
    return fields;
}

QCoro::Task<QString> MediaNotifier::addMedia(Media media, std::optional<QString> torrentFile)
{
    QPointer<MediaNotifier> self(this);
    const QJsonObject fields = recordFields(media);
    try {
        QList<FilePart> files;
        if (torrentFile) {
            auto read = Http::torrentFilePart(
                QStringLiteral("torrent_file"), *torrentFile, PathText::lastSegment(*torrentFile));
            if (!read.part)
                throw std::runtime_error(read.problem.toStdString());
            files.append(std::move(*read.part));
        }
        const auto created = co_await m_pb.collection(QStringLiteral("media")).create(fields, files);
        qCInfo(lcLibrary).noquote() << "record created:" << created.id();
        if (stillActive(self))
            co_await self->loadMedia();
        co_return created.id();
    } catch (...) {
        qCCritical(lcLibrary).noquote() << "the record could not be created:"
                                        << MediaListState::textOf(std::current_exception());
        throw;
    }
}

QCoro::Task<void> MediaNotifier::updateMediaStatus(
    QString id, std::optional<bool> favorite, std::optional<bool> watchlist)
{
    QPointer<MediaNotifier> self(this);
    QJsonObject body;
    if (favorite)
        body.insert(QStringLiteral("favorite"), *favorite);
    if (watchlist)
        body.insert(QStringLiteral("watchlist"), *watchlist);
    if (body.isEmpty()) {
        qCWarning(lcLibrary) << "nothing to change";
        co_return;
    }
    try {
        co_await m_pb.collection(QStringLiteral("media")).update(id, body);
    } catch (...) {
        qCCritical(lcLibrary).noquote() << "the record could not be changed:"
                                        << MediaListState::textOf(std::current_exception());
        throw;
    }
    if (!stillActive(self))
        co_return;
    for (auto &item : self->m_all) {
        if (item.id() != id)
            continue;
        item = item.copyWith([&](Media::Fields &fields) {
            if (favorite)
                fields.favorite = *favorite;
            if (watchlist)
                fields.watchlist = *watchlist;
            fields.updated = QDateTime::currentDateTime();
        });
        self->publish();
        break;
    }
}

namespace {

// The records that pass the filters, without episode rows, in their order in the full list, each
// with its entry in a sort table.
template<typename Entry>
struct Shown {
    QList<Media> records;
    std::vector<Entry> entries;
};

// Filters `all` in one pass, the only pass that reads the records themselves: `entryOf(record,
// position)` makes a shown record's table entry, `position` being its place in `records`.
template<typename Entry, typename EntryOf>
Shown<Entry> shownRecords(const QList<Media> &all, const MediaFilters &filters, EntryOf entryOf)
{
    Shown<Entry> shown;
    shown.records.reserve(all.size());
    shown.entries.reserve(size_t(all.size()));
    const bool anyType = filters.type.isEmpty();
    for (const Media &media : all) {
        const Media::ListKeys &keys = media.listKeys();
        if (keys.episodeRow || (filters.favoritesOnly && !keys.favorite) || (filters.watchlistOnly && !keys.watchlist)
            || (filters.watchedOnly && !keys.watched))
            continue;
        if (!anyType && media.type() != filters.type)
            continue;
        shown.entries.push_back(entryOf(media, shown.records.size()));
        shown.records.append(media);
    }
    return shown;
}

// Puts `records` in the order of the sorted table (the record at the position `positionOf` gives
// for table[k] goes to k) in place, by swaps, so that the records themselves are not read again.
// The positions in `table` are used up.
template<typename Table, typename PositionOf>
void permute(QList<Media> &records, Table &table, PositionOf positionOf)
{
    const auto n = qsizetype(table.size());
    for (qsizetype i = 0; i < n; ++i) {
        qsizetype k = i;
        while (qsizetype(positionOf(table[k])) != k) {
            const auto next = qsizetype(positionOf(table[k]));
            positionOf(table[k]) = k;
            if (next == i)
                break;
            records[k].swap(records[next]);
            k = next;
        }
    }
}

// An integer key in an unsigned form of the same order (signed keys flipped at the sign bit),
// turned around for descending order.
quint64 orderedKey(qint64 key, bool descending)
{
    const quint64 ordered = quint64(key) ^ (quint64(1) << 63);
    return descending ? ~ordered : ordered;
}

// Sorts plain words, each a key above its record's position, so equal keys keep their order.
template<typename Word>
void sortPacked(Shown<quint64> &shown, quint64 low, int positionBits)
{
    std::vector<Word> words;
    words.reserve(shown.entries.size());
    for (size_t k = 0; k < shown.entries.size(); ++k)
        words.push_back(Word(((shown.entries[k] - low) << positionBits) | quint64(k)));
    std::sort(words.begin(), words.end());
    const Word positionMask = Word((quint64(1) << positionBits) - 1);
    permute(shown.records, words, [positionMask](Word &word) -> Word & { return word &= positionMask; });
}

// Sorts the shown records by their integer keys (orderedKey), equal keys in their order in the
// list: the order a stable sort by the key gives. Keys of a small range are counted; otherwise,
// when they span a small enough range, key and position go in one 32- or 64-bit word, so the sort
// is one of plain integers.
QList<Media> sortedByNumber(Shown<quint64> shown)
{
    std::vector<quint64> &keys = shown.entries;
    if (keys.empty())
        return std::move(shown.records);
    const auto [lowest, highest] = std::minmax_element(keys.begin(), keys.end());
    const quint64 low = *lowest;
    const quint64 range = *highest - low;
    const int positionBits = std::bit_width(quint64(keys.size()));
    if (range < keys.size()) {
        // Fewer possible keys than records (years, say): a counting sort, stable as it places.
        std::vector<qsizetype> next(size_t(range) + 1, 0);
        for (const quint64 key : keys)
            ++next[size_t(key - low)];
        qsizetype start = 0;
        for (qsizetype &slot : next)
            start += std::exchange(slot, start);
        std::vector<qsizetype> order(keys.size());
        for (size_t k = 0; k < keys.size(); ++k)
            order[size_t(next[size_t(keys[k] - low)]++)] = qsizetype(k);
        permute(shown.records, order, [](qsizetype &position) -> qsizetype & { return position; });
    } else if (std::bit_width(range) + positionBits <= 32) {
        sortPacked<quint32>(shown, low, positionBits);
    } else if (std::bit_width(range) + positionBits <= 64) {
        sortPacked<quint64>(shown, low, positionBits);
    } else {
        std::vector<std::pair<quint64, qsizetype>> table;
        table.reserve(keys.size());
        for (size_t k = 0; k < keys.size(); ++k)
            table.emplace_back(keys[k], qsizetype(k));
        std::sort(table.begin(), table.end());
        permute(shown.records, table, [](auto &entry) -> qsizetype & { return entry.second; });
    }
    return std::move(shown.records);
}

// A sort table entry for keys that are not integers.
template<typename Key>
struct Keyed {
    Key key;
    qsizetype position;
};

// Sorts the shown records by `compare` on their keys (negative, zero or positive, as
// QStringView::compare), equal keys in their order in the list.
template<typename Key, typename Compare>
QList<Media> sortedBy(Shown<Keyed<Key>> shown, Compare compare)
{
    std::sort(shown.entries.begin(), shown.entries.end(), [&](const Keyed<Key> &a, const Keyed<Key> &b) {
        const int order = compare(a.key, b.key);
        return order < 0 || (order == 0 && a.position < b.position);
    });
    permute(shown.records, shown.entries, [](Keyed<Key> &entry) -> qsizetype & { return entry.position; });
    return std::move(shown.records);
}

// A title's entry in the table that ranks a list's titles: the title, and four of its UTF-16 code
// units packed in order (the first in the high bits, zeros past the end), starting after the
// prefix that every title shares. Titles whose packed units differ compare as those do; only ties
// compare the titles.
struct TitleEntry {
    quint64 units;
    QStringView title;
    qsizetype position;
};

} // namespace

const std::vector<quint32> &MediaNotifier::TitleOrder::ranksOf(const QList<Media> &all)
{
    const bool same = all.size() == m_titles.size()
        && std::equal(all.begin(), all.end(), m_titles.begin(), [](const Media &media, const QString &title) {
               // A text still shared with the copy kept here cannot have changed.
               return media.title().constData() == title.constData() && media.title().size() == title.size();
           });
    if (same)
        return m_ranks;

    m_titles.clear();
    m_titles.reserve(all.size());
    std::vector<TitleEntry> entries;
    entries.reserve(size_t(all.size()));
    for (qsizetype k = 0; k < all.size(); ++k) {
        m_titles.append(all.at(k).title());
        entries.push_back(TitleEntry{0, QStringView(m_titles.constLast()), k});
    }
    m_ranks.assign(entries.size(), 0);
    if (entries.empty())
        return m_ranks;
    const QStringView first = entries.front().title;
    qsizetype common = first.size();
    for (const TitleEntry &entry : entries) {
        common = std::min(common, entry.title.size());
        qsizetype same = 0;
        while (same < common && entry.title[same] == first[same])
            ++same;
        common = same;
    }
    for (TitleEntry &entry : entries) {
        quint64 units = 0;
        for (qsizetype i = common; i < common + 4; ++i)
            units = (units << 16) | (i < entry.title.size() ? entry.title[i].unicode() : 0u);
        entry.units = units;
    }
    // QString's operator< order: UTF-16 code units.
    std::sort(entries.begin(), entries.end(), [](const TitleEntry &a, const TitleEntry &b) {
        return a.units != b.units ? a.units < b.units : a.title.compare(b.title) < 0;
    });
    quint32 rank = 0;
    for (size_t k = 0; k < entries.size(); ++k) {
        if (k > 0 && (entries[k].units != entries[k - 1].units || entries[k].title != entries[k - 1].title))
            ++rank;
        m_ranks[size_t(entries[k].position)] = rank;
    }
    return m_ranks;
}

namespace {

int compareTimes(const QDateTime &a, const QDateTime &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

QList<Media> MediaNotifier::applyFiltersAndSort(const QList<Media> &all, const MediaFilters &filters)
{
    TitleOrder titles;
    return applyFiltersAndSort(all, filters, titles);
}

QList<Media> MediaNotifier::applyFiltersAndSort(
    const QList<Media> &all, const MediaFilters &filters, TitleOrder &titles)
{
    const QString &key = filters.sortBy;
    const bool descending = key.startsWith(QLatin1Char('-'));
    if (key == QLatin1String("title") || key == QLatin1String("-title")) {
        // Each title's rank among the list's titles, in QString's operator< order.
        const std::vector<quint32> &ranks = titles.ranksOf(all);
        const Media *records = all.constData();
        return sortedByNumber(shownRecords<quint64>(all, filters,
            [&](const Media &m, qsizetype) { return orderedKey(ranks[size_t(&m - records)], descending); }));
    }
    if (key == QLatin1String("year") || key == QLatin1String("-year")) {
        return sortedByNumber(shownRecords<quint64>(all, filters,
            [descending](const Media &m, qsizetype) { return orderedKey(m.listKeys().year, descending); }));
    }
    // Any other key sorts newest first. Valid times compare as their instants; should any be
    // invalid, compare the times themselves.
    const bool newestFirst = key != QLatin1String("created");
    bool allValid = true;
    auto shown = shownRecords<quint64>(all, filters, [&](const Media &m, qsizetype) {
        allValid = allValid && m.listKeys().createdValid;
        return orderedKey(m.listKeys().createdMs, newestFirst);
    });
    if (allValid)
        return sortedByNumber(std::move(shown));
    Shown<Keyed<QDateTime>> times{std::move(shown.records), {}};
    times.entries.reserve(size_t(times.records.size()));
    for (qsizetype k = 0; k < times.records.size(); ++k)
        times.entries.push_back(Keyed<QDateTime>{times.records.at(k).created(), k});
    if (newestFirst)
        return sortedBy(std::move(times), [](const QDateTime &a, const QDateTime &b) { return compareTimes(b, a); });
    return sortedBy(std::move(times), compareTimes);
}

void MediaNotifier::publish()
{
    setState(MediaListState::data(applyFiltersAndSort(m_all, m_filters, m_titleOrder)));
}

void MediaNotifier::setTypeFilter(const QString &type)
{
    m_filters.type = type;
    publish();
}

void MediaNotifier::setSortBy(const QString &sortBy)
{
    m_filters.sortBy = sortBy;
    publish();
}

void MediaNotifier::toggleFavorites()
{
    m_filters.favoritesOnly = !m_filters.favoritesOnly;
    publish();
}

void MediaNotifier::toggleWatchlist()
{
    m_filters.watchlistOnly = !m_filters.watchlistOnly;
    publish();
}

void MediaNotifier::toggleWatched()
{
    m_filters.watchedOnly = !m_filters.watchedOnly;
    publish();
}

void MediaNotifier::clearFilters()
{
    m_filters.clear();
    publish();
}
