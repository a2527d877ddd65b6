#include "media_provider.h"

#include "services/media_enrichment_service.h"
#include "services/pocketbase/pb_filter.h"
#include "services/pocketbase/pocketbase_service.h"
#include "utils/logging.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

ZERLITH_LOGGER(lcLibrary, "library")

const Provider<MediaNotifier> mediaProvider(QStringLiteral("mediaProvider"),
                                            [](ProviderRef ref) { return new MediaNotifier(std::move(ref)); },
                                            ProviderOptions{false, true});

namespace {

// The last component of a local path, with either kind of separator.
QString bareFileName(const QString &path)
{
    const auto cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return cut < 0 ? path : path.mid(cut + 1);
}

} // namespace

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
            files.append(FilePart{QStringLiteral("torrent_file"), bareFileName(*torrentFile), file.readAll(),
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

QCoro::Task<void> MediaNotifier::updateMediaStatus(QString id, std::optional<bool> favorite, std::optional<bool> watchlist)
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

QList<Media> MediaNotifier::applyFiltersAndSort(const QList<Media> &all, const MediaFilters &filters)
{
    QList<Media> shown;
    for (const auto &media : all) {
        if (media.isEpisodeRow())
            continue;
        if (!filters.type.isEmpty() && media.type() != filters.type)
            continue;
        if ((filters.favoritesOnly && !media.favorite()) || (filters.watchlistOnly && !media.watchlist())
            || (filters.watchedOnly && !media.watched()))
            continue;
        shown.append(media);
    }

    const QString &key = filters.sortBy;
    const auto year = [](const Media &m) { return m.year().value_or(0); };
    std::function<bool(const Media &, const Media &)> before;
    if (key == QLatin1String("title"))
        before = [](const Media &a, const Media &b) { return a.title() < b.title(); };
    else if (key == QLatin1String("-title"))
        before = [](const Media &a, const Media &b) { return b.title() < a.title(); };
    else if (key == QLatin1String("year"))
        before = [&](const Media &a, const Media &b) { return year(a) < year(b); };
    else if (key == QLatin1String("-year"))
        before = [&](const Media &a, const Media &b) { return year(b) < year(a); };
    else if (key == QLatin1String("created"))
        before = [](const Media &a, const Media &b) { return a.created() < b.created(); };
    else
        before = [](const Media &a, const Media &b) { return b.created() < a.created(); };
    std::stable_sort(shown.begin(), shown.end(), before);
    return shown;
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
