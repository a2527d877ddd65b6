#pragma once

#include "home_page_model.h"
#include "models/media.h"
#include "providers/auth_provider.h"
#include "providers/genre_names_provider.h"
#include "providers/media_provider.h"
#include "providers/recent_episodes_provider.h"
#include "providers/search_provider.h"
#include "state/screen_state.h"
#include "widgets/media/media_list_model.h"

#include "utils/media_filters.h"

#include <QTimer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QQuickItem>

// The library home: which mode it is in (browse, filter, search), the rows of its one scrolling
// page, the library grid's items, the hero carousel, the start of the update check and sign-out.
class HomeScreenState : public ScreenState
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString userName READ userName NOTIFY userChanged)
    Q_PROPERTY(Mode mode READ mode NOTIFY modeChanged)
    Q_PROPERTY(LoadState libraryState READ libraryState NOTIFY libraryChanged)
    // Why the library could not be read, in the user's language; "" unless it failed.
    Q_PROPERTY(QString libraryError READ libraryError NOTIFY libraryChanged)
    Q_PROPERTY(int libraryCount READ libraryCount NOTIFY libraryChanged)
    Q_PROPERTY(HomePageModel *page READ page CONSTANT)

    // The width the grids get (the page less its side margins), set by the view.
    Q_PROPERTY(qreal availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY layoutChanged)
    Q_PROPERTY(int columns READ columns NOTIFY layoutChanged)
    Q_PROPERTY(qreal cellWidth READ cellWidth NOTIFY layoutChanged)
    Q_PROPERTY(qreal cellHeight READ cellHeight NOTIFY layoutChanged)

    Q_PROPERTY(QString submittedQuery READ submittedQuery NOTIFY searchChanged)
    Q_PROPERTY(LoadState searchState READ searchState NOTIFY searchChanged)
    // "La recherche a échoué : ..." naming the cause; "" unless the search failed.
    Q_PROPERTY(QString searchError READ searchError NOTIFY searchChanged)
    Q_PROPERTY(int resultCount READ resultCount NOTIFY searchChanged)
    // The results header: its title ("" on an error) and its count line ("" unless there is data).
    Q_PROPERTY(QString resultsTitle READ resultsTitle NOTIFY searchChanged)
    Q_PROPERTY(QString resultsCountLine READ resultsCountLine NOTIFY searchChanged)
    // Over results that hold only the library's rows because TMDb failed: why; "" otherwise.
    Q_PROPERTY(QString resultsNotice READ resultsNotice NOTIFY searchChanged)

    Q_PROPERTY(MediaListModel *recentAnime READ recentAnime CONSTANT)
    Q_PROPERTY(MediaListModel *recentSeries READ recentSeries CONSTANT)
    Q_PROPERTY(LoadState recentAnimeState READ recentAnimeState NOTIFY recentChanged)
    Q_PROPERTY(LoadState recentSeriesState READ recentSeriesState NOTIFY recentChanged)
    Q_PROPERTY(QString recentAnimeError READ recentAnimeError NOTIFY recentChanged)
    Q_PROPERTY(QString recentSeriesError READ recentSeriesError NOTIFY recentChanged)

    Q_PROPERTY(QVariantMap hero READ hero NOTIFY heroChanged)
    Q_PROPERTY(int heroIndex READ heroIndex NOTIFY heroChanged)
    Q_PROPERTY(int rotationCount READ rotationCount NOTIFY heroChanged)
    Q_PROPERTY(int heroFadeDuration READ heroFadeDuration CONSTANT)

public:
    enum class Mode { Browse, Filter, Search };
    Q_ENUM(Mode)
    enum class LoadState { Loading, Ready, Failed };
    Q_ENUM(LoadState)

    static constexpr int rowSpacing = 20;
    static constexpr int columnSpacing = 16;

    explicit HomeScreenState(QObject *parent = nullptr);

    QString userName() const;
    Mode mode() const { return m_mode; }
    LoadState libraryState() const;
    QString libraryError() const;
    int libraryCount() const { return int(m_shown.size()); }
    HomePageModel *page() { return &m_page; }
    const QList<Media> &shown() const { return m_shown; }

    qreal availableWidth() const { return m_availableWidth; }
    void setAvailableWidth(qreal width);
    int columns() const { return columnsFor(m_availableWidth); }
    qreal cellWidth() const;
    qreal cellHeight() const { return cellWidth() / 0.65; }
    // Columns for a grid this wide: above 1400: 7, 1200: 6, 900: 5, 600: 4, 400: 3, else 2.
    static int columnsFor(qreal width);

    // The card fields of the grid's item at `index`.
    Q_INVOKABLE QVariantMap cardAt(int index) const;
    // Reads the library again after a failure; the grid shows it loading meanwhile.
    Q_INVOKABLE void retryLibrary();

    QString submittedQuery() const;
    LoadState searchState() const;
    QString searchError() const;
    int resultCount() const { return int(m_results.size()); }
    QString resultsTitle() const;
    QString resultsCountLine() const;
    QString resultsNotice() const;
    // Runs the failed search again.
    Q_INVOKABLE void retrySearch();
    // The card fields of the search result at `index`.
    Q_INVOKABLE QVariantMap resultAt(int index) const;

    MediaListModel *recentAnime() { return &m_recentAnime; }
    MediaListModel *recentSeries() { return &m_recentSeries; }
    LoadState recentAnimeState() const { return stateOf(m_recentAnimeHolder); }
    LoadState recentSeriesState() const { return stateOf(m_recentSeriesHolder); }
    QString recentAnimeError() const { return errorOf(m_recentAnimeHolder); }
    QString recentSeriesError() const { return errorOf(m_recentSeriesHolder); }

    QVariantMap hero() const;
    int heroIndex() const { return m_heroIndex; }
    int rotationCount() const { return int(m_rotation.size()); }
    int heroFadeDuration() const;
    // After the fade out: the next title of the rotation.
    Q_INVOKABLE void advanceHero();
    // The title the hero shows (for its "Play"), or nothing.
    Q_INVOKABLE QVariant heroRecord() const;

    // Starts the update check once, after the first frame of the window that shows `item`.
    Q_INVOKABLE void startUpdateCheckAfterFirstFrame(QQuickItem *item);
    bool updateCheckStarted() const { return m_updateCheckStarted; }

    Q_INVOKABLE void logout();

Q_SIGNALS:
    void userChanged();
    void modeChanged();
    void libraryChanged();
    void layoutChanged();
    void heroChanged();
    void searchChanged();
    void recentChanged();
    // The rotation's tick: the view fades the hero out, then calls advanceHero().
    void heroFadeOutRequested();
    // Another type or filter was chosen (a new order alone keeps the page as it is); the page
    // holds the new list.
    void filtersChanged();

protected:
    void attach() override;

private:
    void onLibraryChanged();
    void updateMode();
    void rebuildPage();
    void refreshHero();
    void startHeroCarousel(const QList<Media> &list);
    std::optional<Media> shownHero() const;
    // Which record the hero shows; 0 for none.
    quintptr heroIdentity() const;
    void startUpdateCheck();
    void onSearchChanged();
    void onGenreNamesChanged();
    void onRecentChanged();
    static LoadState stateOf(const Watched<RecentEpisodesHolder> &holder);
    static QString errorOf(const Watched<RecentEpisodesHolder> &holder);

    Watched<AuthNotifier> m_auth;
    Watched<SearchNotifier> m_search;
    Watched<GenreNamesHolder> m_genreNames;
    Watched<RecentEpisodesHolder> m_recentAnimeHolder;
    Watched<RecentEpisodesHolder> m_recentSeriesHolder;
    MediaListModel m_recentAnime;
    MediaListModel m_recentSeries;
    QList<SearchResult> m_results;
    Watched<MediaNotifier> m_library;
    HomePageModel m_page;
    QList<Media> m_shown;
    // Set by retryLibrary() until the library's next state.
    bool m_libraryRetrying = false;
    // Raised when the search gives new results; the stamp of every results row.
    int m_resultsRevision = 0;
    Mode m_mode = Mode::Browse;
    qreal m_availableWidth = 0;

    QList<Media> m_rotation;
    int m_heroIndex = 0;
    bool m_heroStartScheduled = false;
    QTimer m_rotationTimer;
    // The filters the page was last built for (their sort aside).
    MediaFilters m_filters;

    bool m_updateCheckStarted = false;
};
