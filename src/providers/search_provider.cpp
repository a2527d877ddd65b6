#include "search_provider.h"

#include "app/timings.h"
#include "providers/media_provider.h"
#include "services/tmdb_service.h"
#include "utils/logging.h"

#include <QCoroFuture>
#include <QPromise>
#include <QThreadPool>

#include <algorithm>
#include <optional>
#include <vector>

ZERLITH_LOGGER(lcSearch, "search")

const Provider<SearchNotifier> searchProvider(
    QStringLiteral("searchProvider"), [](ProviderRef ref) { return new SearchNotifier(std::move(ref)); },
    ProviderOptions{false, true});

namespace {

// Newest first; results without a year last, in their order.
bool newerYear(const SearchResult &a, const SearchResult &b)
{
    if (a.year() && b.year())
        return *a.year() > *b.year();
    return a.year().has_value() && !b.year().has_value();
}

QList<SearchResult> tmdbResults(const QList<QJsonObject> &items)
{
    QList<SearchResult> results;
    try {
        for (const auto &item : items)
            results.append(SearchResult::fromTmdb(item));
    } catch (...) {
        qCCritical(lcSearch).noquote() << "TMDb results could not be read:"
                                       << SearchState::textOf(std::current_exception());
        results.clear();
    }
    return results;
}

// The library's matches for `query`, found on a thread of the pool: a large library takes longer
// than a frame. The task reads only its own copy of the list, whose records (and their search
// keys) never change.
QFuture<QList<SearchResult>> searchLibraryAside(QList<Media> library, QString query)
{
    auto promise = std::make_shared<QPromise<QList<SearchResult>>>();
    QFuture<QList<SearchResult>> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, library = std::move(library), query = std::move(query)] {
        promise->addResult(SearchNotifier::searchLibrary(library, query));
        promise->finish();
    });
    return future;
}

} // namespace

SearchFailure::SearchFailure(Cause cause)
    : m_cause(cause)
{
}

const char *SearchFailure::what() const noexcept
{
    switch (m_cause) {
    case Cause::NoAnswer:
        return "TMDb search failed: no answer";
    case Cause::ServerError:
        return "TMDb search failed: server error";
    case Cause::Refused:
        return "TMDb search failed: request refused";
    case Cause::Unreadable:
        return "TMDb search failed: unreadable answer";
    case Cause::None:
        break;
    }
    return "TMDb search failed";
}

QString SearchFailure::textFor(const SearchState &state)
{
    if (!state.hasError())
        return {};
    const auto failure = state.errorAs<SearchFailure>();
    return textFor(failure ? failure->cause() : Cause::None);
}

QString SearchFailure::textFor(Cause cause)
{
    switch (cause) {
    case Cause::NoAnswer:
        return QStringLiteral("La recherche a échoué : TMDb ne répond pas.");
    case Cause::ServerError:
        return QStringLiteral("La recherche a échoué : TMDb rencontre une erreur.");
    case Cause::Refused:
        return QStringLiteral("La recherche a échoué : TMDb a refusé la demande.");
    case Cause::Unreadable:
        return QStringLiteral("La recherche a échoué : la réponse de TMDb est illisible.");
    case Cause::None:
        break;
    }
    return QStringLiteral("La recherche a échoué.");
}

SearchNotifier::SearchNotifier(ProviderRef ref)
    : StateNotifier(SearchState::data({}))
    , m_ref(std::move(ref))
{
}

QCoro::Task<void> SearchNotifier::submitSearch(QString query)
{
    m_submittedQuery = query.trimmed();
    notify();
    co_await search(std::move(query));
}

void SearchNotifier::submit(const QString &query)
{
    submitSearch(query);
}

void SearchNotifier::retry()
{
    if (!m_submittedQuery.isEmpty())
        submitSearch(m_submittedQuery);
}

QCoro::Task<void> SearchNotifier::search(QString query)
{
    QPointer<SearchNotifier> self(this);
    const quint64 number = ++m_searchNumber;
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty()) {
        publish(SearchState::data({}));
        co_return;
    }
    m_currentQuery = query;
    publish(SearchState::loading());

    try {
        QList<Media> library;
        if (auto *media = m_ref.read(mediaProvider); media && media->state().hasValue())
            library = media->state().value();
        QFuture<QList<SearchResult>> libraryMatches = searchLibraryAside(std::move(library), trimmed);
        // TMDb is asked at once, while the library is matched; a search that is no longer the
        // newest still waits for its answer, and then drops it.
        const bool withTmdb = !m_libraryOnly;
        std::optional<QCoro::Task<TMDbService::SearchAnswer>> tmdbAnswer;
        if (withTmdb)
            tmdbAnswer.emplace(TMDbService::instance().searchMultiAnswer(query));
        QList<SearchResult> results = co_await libraryMatches;
        TMDbService::SearchAnswer answer;
        if (tmdbAnswer)
            answer = co_await *tmdbAnswer;
        if (!stillActive(self) || self->m_searchNumber != number)
            co_return;
        // A TMDb that could not be asked is not a TMDb that knows no such title: without the
        // library's rows the search failed; with them, they show with the failure beside.
        if (answer.failed() && results.isEmpty())
            throw SearchFailure(answer.failure);
        if (answer.failed()) {
            self->publish(SearchState::data(std::move(results)), answer.failure);
            co_return;
        }
        if (withTmdb) {
            QList<SearchResult> fromTmdb = tmdbResults(answer.results);
            const auto inLibrary = [&results](const SearchResult &candidate) {
                return std::any_of(results.cbegin(), results.cend(),
                    [&candidate](const SearchResult &match) { return areResultsSimilar(candidate, match); });
            };
            fromTmdb.removeIf(inLibrary);
            std::stable_sort(fromTmdb.begin(), fromTmdb.end(), &newerYear);
            results.append(fromTmdb);
        }
        qCDebug(lcSearch).noquote() << results.size() << "results";
        self->publish(SearchState::data(std::move(results)));
    } catch (...) {
        qCCritical(lcSearch).noquote() << "search failed:" << SearchState::textOf(std::current_exception());
        if (stillActive(self) && self->m_searchNumber == number)
            self->publish(SearchState::error(std::current_exception()));
    }
}

void SearchNotifier::updateCurrentQuery(const QString &text)
{
    m_currentQuery = text.trimmed();
    notify();
}

void SearchNotifier::clearSearch()
{
    ++m_searchNumber;
    m_currentQuery.clear();
    m_submittedQuery.clear();
    publish(SearchState::data({}));
}

void SearchNotifier::setLibraryOnly(bool libraryOnly)
{
    if (libraryOnly == m_libraryOnly)
        return;
    m_libraryOnly = libraryOnly;
    notify();
    if (!m_currentQuery.isEmpty())
        search(m_currentQuery);
}

QList<SearchResult> SearchNotifier::searchLibrary(const QList<Media> &library, const QString &query)
{
    const QString q = query.toLower();
    struct Match {
        const Media *media;
        const QString *title; // lower-cased
        bool equal;
        bool prefix;
    };
    std::vector<Match> matches;
    for (const auto &media : library) {
        const Media::SearchKeys &keys = media.searchKeys();
        if (keys.title.contains(q) || keys.director.contains(q) || keys.actors.contains(q) || keys.genre.contains(q))
            matches.push_back({&media, &keys.title, keys.title == q, keys.title.startsWith(q)});
    }
    const auto before = [](const Match &a, const Match &b) {
        if (a.equal != b.equal)
            return a.equal;
        if (a.prefix != b.prefix)
            return a.prefix;
        const auto ya = a.media->year();
        const auto yb = b.media->year();
        if (ya && yb)
            return *ya > *yb;
        if (ya.has_value() != yb.has_value())
            return ya.has_value();
        return *a.title < *b.title;
    };
    std::stable_sort(matches.begin(), matches.end(), before);
    QList<SearchResult> results;
    results.reserve(qsizetype(matches.size()));
    for (const auto &match : matches)
        results.append(SearchResult::fromMedia(*match.media));
    return results;
}

namespace {

// A library row that names a TMDb title, and a TMDb row of that title: TMDb numbers films and
// series apart, so the kinds must agree as well.
bool sameTmdbTitle(const SearchResult &library, const SearchResult &tmdb)
{
    if (!library.isInLibrary() || !library.libraryMedia() || tmdb.isInLibrary())
        return false;
    const QString id = library.libraryMedia()->tmdbId().value_or(QString()).trimmed();
    if (id.isEmpty() || id != tmdb.id())
        return false;
    const bool libraryMovie
        = library.libraryMedia()->type().value_or(QStringLiteral("movie")) == QLatin1String("movie");
    return libraryMovie == (tmdb.mediaType() == QLatin1String("movie"));
}

} // namespace

bool SearchNotifier::areResultsSimilar(const SearchResult &a, const SearchResult &b)
{
    if (sameTmdbTitle(a, b) || sameTmdbTitle(b, a))
        return true;
    const QString ta = a.title().toLower().trimmed();
    const QString tb = b.title().toLower().trimmed();
    if (ta == tb)
        return true;
    if (!a.year() || !b.year())
        return false;
    return ta.contains(tb) || tb.contains(ta);
}

void SearchNotifier::publish(SearchState state, std::optional<SearchFailure::Cause> tmdbFailure)
{
    m_tmdbFailure = tmdbFailure;
    setState(std::move(state));
    Q_EMIT searchChanged();
}

void SearchNotifier::notify()
{
    Q_EMIT changed();
    Q_EMIT searchChanged();
}

QVariantList SearchNotifier::resultValues() const
{
    QVariantList values;
    if (!state().hasValue())
        return values;
    for (const auto &result : state().value())
        values.append(QVariant::fromValue(result));
    return values;
}

SearchDebounce::SearchDebounce(QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { Q_EMIT submitted(m_text); });
}

void SearchDebounce::textChanged(const QString &text)
{
    m_timer.stop();
    if (text.trimmed().isEmpty()) {
        Q_EMIT cleared();
        return;
    }
    m_text = text;
    m_timer.start(Timings::current().searchDebounce);
}

void SearchDebounce::enterPressed(const QString &text)
{
    m_timer.stop();
    if (!text.trimmed().isEmpty())
        Q_EMIT submitted(text);
}

void SearchDebounce::cancel()
{
    m_timer.stop();
}
