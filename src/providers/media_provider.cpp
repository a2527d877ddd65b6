#include "media_provider.h"

#include "services/media_enrichment_service.h"
#include "services/pocketbase/pb_filter.h"
#include "services/pocketbase/pocketbase_service.h"
#include "utils/logging.h"
#include "utils/path_text.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <vector>

ZERLITH_LOGGER(lcLibrary, "library")

const Provider<MediaNotifier> mediaProvider(
    QStringLiteral("mediaProvider"), [](ProviderRef ref) { return new MediaNotifier(std::move(ref)); },
    ProviderOptions{false, true});

MediaNotifier::MediaNotifier(ProviderRef)
    : StateNotifier(MediaListState::loading())
    , m_pb(PocketBaseService::instance().pb())
{
    loadMedia();
}

QCoro::Task<void> MediaNotifier::loadMedia()
{
    QPointer<MediaNotifier> self(this);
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
        const auto records = co_await pb.collection(QStringLiteral("media")).getFullList(500, options);
        QList<Media> read;
        read.reserve(records.size());
        for (const auto &record : records)
            read.append(Media::fromJson(record.data()));
        qCDebug(lcLibrary).noquote() << "📚" << read.size() << "records read";
        auto enriched = co_await MediaEnrichmentService::instance().enrichMediaListWithTMDbImages(read);
        if (!stillActive(self))
            co_return;
        self->m_all = std::move(enriched);
        self->publish();
    } catch (...) {
        qCCritical(lcLibrary).noquote() << "❌ the library could not be loaded:"
                                        << MediaListState::textOf(std::current_exception());
        if (stillActive(self))
            self->setState(MediaListState::error(std::current_exception()));
    }
}

QCoro::Task<void> MediaNotifier::refreshMedia(QString id)
{
    QPointer<MediaNotifier> self(this);
    try {
        const auto record = co_await m_pb.collection(QStringLiteral("media")).getOne(id);
        if (!stillActive(self))
            co_return;
        const Media fresh = Media::fromJson(record.data());
        for (auto &item : self->m_all) {
            if (item.id() == id) {
                item = fresh;
                self->publish();
                break;
            }
        }
    } catch (...) {
        qCWarning(lcLibrary).noquote() << "⚠️ the record could not be read again:"
                                       << MediaListState::textOf(std::current_exception());
    }
}

QCoro::Task<QString> MediaNotifier::addMedia(Media media, std::optional<QString> torrentFile)
{
    QPointer<MediaNotifier> self(this);
    QJsonObject fields = media.toJson();
    fields.remove(QStringLiteral("torrent_file"));
    // The backend assigns the id and the times; an absent field is left out rather than sent empty.
    const QString assignedByTheBackend[] = {QStringLiteral("id"), QStringLiteral("created"), QStringLiteral("updated")};
    for (const auto &key : assignedByTheBackend)
        fields.remove(key);
    for (auto it = fields.begin(); it != fields.end();)
        it = it->isNull() ? fields.erase(it) : std::next(it);

    try {
        QList<FilePart> files;
        if (torrentFile) {
            QFile file(*torrentFile);
            if (!file.open(QIODevice::ReadOnly))
                throw std::runtime_error("the torrent file could not be read");
            files.append(FilePart{QStringLiteral("torrent_file"), PathText::lastSegment(*torrentFile), file.readAll(),
                QStringLiteral("application/x-bittorrent")});
        }
        const auto created = co_await m_pb.collection(QStringLiteral("media")).create(fields, files);
        qCInfo(lcLibrary).noquote() << "✅ record created:" << created.id();
        if (stillActive(self))
            co_await self->loadMedia();
        co_return created.id();
    } catch (...) {
        qCCritical(lcLibrary).noquote() << "❌ the record could not be created:"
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
        qCWarning(lcLibrary) << "⚠️ nothing to change";
        co_return;
    }
    try {
        co_await m_pb.collection(QStringLiteral("media")).update(id, body);
    } catch (...) {
        qCCritical(lcLibrary).noquote() << "❌ the record could not be changed:"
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

// Puts the shown records of `all` (at `shown`) in the order of their keys, equal keys in their
// order in `all`: the sort a stable sort by the key gives, on a table of keys.
template<typename Key, typename KeyOf, typename Compare>
QList<Media> sortedBy(
    const QList<Media> &all, const std::vector<qsizetype> &shown, KeyOf keyOf, Compare compare, bool descending)
{
    // A full list holds at most 100,000 records, so an int index will do (and keeps entries small).
    struct Entry {
        Key key;
        int index;
    };
    std::vector<Entry> entries;
    entries.reserve(shown.size());
    for (const qsizetype index : shown)
        entries.push_back(Entry{keyOf(all.at(index)), int(index)});
    std::sort(entries.begin(), entries.end(), [&](const Entry &a, const Entry &b) {
        const int order = descending ? compare(b.key, a.key) : compare(a.key, b.key);
        return order < 0 || (order == 0 && a.index < b.index);
    });
    QList<Media> sorted;
    sorted.reserve(qsizetype(entries.size()));
    for (const Entry &entry : entries)
        sorted.append(all.at(entry.index));
    return sorted;
}

template<typename T>
int threeWay(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

QList<Media> MediaNotifier::applyFiltersAndSort(const QList<Media> &all, const MediaFilters &filters)
{
    std::vector<qsizetype> shown;
    shown.reserve(all.size());
    for (qsizetype i = 0; i < all.size(); ++i) {
        const Media &media = all.at(i);
        if (media.isEpisodeRow())
            continue;
        if (!filters.type.isEmpty() && media.type() != filters.type)
            continue;
        if ((filters.favoritesOnly && !media.favorite()) || (filters.watchlistOnly && !media.watchlist())
            || (filters.watchedOnly && !media.watched()))
            continue;
        shown.push_back(i);
    }

    const QString &key = filters.sortBy;
    if (key == QLatin1String("title") || key == QLatin1String("-title")) {
        // QString's operator< order: UTF-16 code units.
        return sortedBy<QStringView>(
            all, shown, [](const Media &m) { return QStringView(m.title()); },
            [](QStringView a, QStringView b) { return a.compare(b); }, key.startsWith(QLatin1Char('-')));
    }
    if (key == QLatin1String("year") || key == QLatin1String("-year")) {
        return sortedBy<int>(
            all, shown, [](const Media &m) { return m.year().value_or(0); }, threeWay<int>,
            key == QLatin1String("-year"));
    }
    const bool descending = key != QLatin1String("created");
    // Valid times compare as their instants; should any be invalid, compare the times themselves.
    const bool allValid
        = std::all_of(shown.begin(), shown.end(), [&](qsizetype i) { return all.at(i).created().isValid(); });
    if (allValid) {
        return sortedBy<qint64>(
            all, shown, [](const Media &m) { return m.created().toMSecsSinceEpoch(); }, threeWay<qint64>, descending);
    }
    return sortedBy<QDateTime>(
        all, shown, [](const Media &m) { return m.created(); }, threeWay<QDateTime>, descending);
}

void MediaNotifier::publish()
{
    setState(MediaListState::data(applyFiltersAndSort(m_all, m_filters)));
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
