#pragma once

#include "models/media.h"
#include "models/search_result.h"
#include "services/tmdb_service.h"
#include "state/provider_container.h"

#include <QList>
#include <QTimer>
#include <QVariantList>

#include <optional>

using SearchState = AsyncValue<QList<SearchResult>>;

// A search whose TMDb part could not be had: TMDb gave no answer, a failure or an unreadable one.
// An empty list from TMDb is no failure.
class SearchFailure : public std::exception
{
public:
    using Cause = TMDbService::SearchAnswer::Failure;

    explicit SearchFailure(Cause cause);

    Cause cause() const { return m_cause; }
    const char *what() const noexcept override;
    // What the screens say of it: "La recherche a échoué : TMDb ne répond pas.", ...; of any other
    // error (no SearchFailure), only that the search failed.
    static QString textFor(const SearchState &state);
    static QString textFor(Cause cause);

private:
    Cause m_cause;
};

// The combined search of the home screen: the matches in the user's library (as the library list
// currently shows it) first, then the TMDb results that the library does not already cover. Each
// search is numbered and only the newest one publishes, so a late answer of an older search (or
// one that arrives after clearing) changes nothing.
class SearchNotifier : public StateNotifier<SearchState>
{
    Q_OBJECT
    Q_PROPERTY(QString currentQuery READ currentQuery NOTIFY searchChanged)
    Q_PROPERTY(QString submittedQuery READ submittedQuery NOTIFY searchChanged)
    Q_PROPERTY(bool libraryOnly READ libraryOnly WRITE setLibraryOnly NOTIFY searchChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY searchChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY searchChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY searchChanged)
    // SearchResult values, in list order; empty while loading and on an error.
    Q_PROPERTY(QVariantList results READ resultValues NOTIFY searchChanged)
    // Results that hold only the library's rows because TMDb failed: why (SearchFailure's text);
    // "" otherwise. A search that failed with no library rows is an error instead.
    Q_PROPERTY(QString tmdbFailureText READ tmdbFailureText NOTIFY searchChanged)

public:
    explicit SearchNotifier(ProviderRef ref);

    // submittedQuery = the trimmed query, then search(query); ends when the search has ended.
    QCoro::Task<void> submitSearch(QString query);
    // Never raises. A blank query shows no results and leaves currentQuery as it was.
    QCoro::Task<void> search(QString query);
    // Starts submitSearch without waiting for it.
    Q_INVOKABLE void submit(const QString &query);
    // The submitted query once more (after a failure); nothing when none was submitted.
    Q_INVOKABLE void retry();
    // currentQuery = the trimmed text; no search.
    Q_INVOKABLE void updateCurrentQuery(const QString &text);
    Q_INVOKABLE void clearSearch();
    // A change runs the current query again (without waiting), when there is one.
    void setLibraryOnly(bool libraryOnly);

    const QString &currentQuery() const { return m_currentQuery; }
    const QString &submittedQuery() const { return m_submittedQuery; }
    bool libraryOnly() const { return m_libraryOnly; }
    bool isLoading() const { return state().isLoading(); }
    bool hasError() const { return state().hasError(); }
    QString errorText() const { return state().errorText(); }
    QString tmdbFailureText() const { return m_tmdbFailure ? SearchFailure::textFor(*m_tmdbFailure) : QString(); }

    // The records of `library` that match `query` (already trimmed), best first. Reads only its
    // arguments: any thread may call it.
    static QList<SearchResult> searchLibrary(const QList<Media> &library, const QString &query);
    // Whether a TMDb result is the same title as a library match: the record's TMDb id is the
    // result's (of the same kind, film or series), or the titles match.
    static bool areResultsSimilar(const SearchResult &a, const SearchResult &b);

Q_SIGNALS:
    void searchChanged();

private:
    void publish(SearchState state, std::optional<SearchFailure::Cause> tmdbFailure = std::nullopt);
    void notify();
    QVariantList resultValues() const;

    ProviderRef m_ref;
    QString m_currentQuery;
    QString m_submittedQuery;
    bool m_libraryOnly = false;
    std::optional<SearchFailure::Cause> m_tmdbFailure;
    // Raised by every search and by clearing; only the search holding the newest number publishes.
    quint64 m_searchNumber = 0;
};

extern const Provider<SearchNotifier> searchProvider;

// The search field's pause: a text is submitted once typing has paused for Timings::searchDebounce,
// a blank text clears at once, Enter submits at once. At most one submission is pending.
class SearchDebounce : public QObject
{
    Q_OBJECT

public:
    explicit SearchDebounce(QObject *parent = nullptr);

    void textChanged(const QString &text);
    void enterPressed(const QString &text);
    void cancel();
    bool isPending() const { return m_timer.isActive(); }

Q_SIGNALS:
    void submitted(const QString &text);
    void cleared();

private:
    QTimer m_timer;
    QString m_text;
};
