#include "home_screen_state.h"

#include "app/timings.h"
#include "home_update_check.h"
#include "l10n/app_localizations.h"
#include "l10n/texts.h"
#include "services/pocketbase/client_exception.h"
#include "widgets/media/media_display.h"
#include "widgets/search/search_display.h"

#include <QHash>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRandomGenerator>

#include <algorithm>

HomeScreenState::HomeScreenState(QObject *parent)
    : ScreenState(parent)
    , m_recentAnime(this)
    , m_recentSeries(this)
    , m_page(this)
{
    connect(&m_rotationTimer, &QTimer::timeout, this, [this] {
        if (!m_rotation.isEmpty())
            Q_EMIT heroFadeOutRequested();
    });
    connect(Texts::instance(), &Texts::languageChanged, this, &HomeScreenState::libraryChanged);
}

void HomeScreenState::attach()
{
    m_auth = container()->watch(authProvider);
    connect(m_auth.watch(), &ProviderWatch::changed, this, &HomeScreenState::userChanged);
    m_library = container()->watch(mediaProvider);
    connect(m_library.watch(), &ProviderWatch::changed, this, &HomeScreenState::onLibraryChanged);
    m_search = container()->watch(searchProvider);
    connect(m_search.watch(), &ProviderWatch::changed, this, &HomeScreenState::onSearchChanged);
    m_genreNames = container()->watch(genreNamesProvider);
    connect(m_genreNames.watch(), &ProviderWatch::changed, this, &HomeScreenState::onGenreNamesChanged);
    m_recentAnimeHolder = container()->watch(recentAnimeEpisodesProvider);
    connect(m_recentAnimeHolder.watch(), &ProviderWatch::changed, this, &HomeScreenState::onRecentChanged);
    m_recentSeriesHolder = container()->watch(recentSeriesEpisodesProvider);
    connect(m_recentSeriesHolder.watch(), &ProviderWatch::changed, this, &HomeScreenState::onRecentChanged);
    Q_EMIT userChanged();
    onRecentChanged();
    onSearchChanged();
    onLibraryChanged();
}

void HomeScreenState::onSearchChanged()
{
    SearchNotifier *search = m_search.get();
    if (!search)
        return;
    // The query typed or submitted alone changes no result: the cards stay as they are.
    const QList<SearchResult> results = search->state().hasValue() ? search->state().value() : QList<SearchResult>();
    if (!results.isSharedWith(m_results) && !(results.isEmpty() && m_results.isEmpty())) {
        m_results = results;
        ++m_resultsRevision;
    }
    Q_EMIT searchChanged();
    updateMode();
    rebuildPage();
}

void HomeScreenState::onGenreNamesChanged()
{
    // The result cards read their genres again.
    ++m_resultsRevision;
    rebuildPage();
}

void HomeScreenState::onRecentChanged()
{
    const auto itemsOf = [](const Watched<RecentEpisodesHolder> &holder) {
        auto *h = holder.get();
        return h && h->state().hasValue() ? h->state().value() : QList<Media>();
    };
    m_recentAnime.setItems(itemsOf(m_recentAnimeHolder));
    m_recentSeries.setItems(itemsOf(m_recentSeriesHolder));
    Q_EMIT recentChanged();
}

HomeScreenState::LoadState HomeScreenState::stateOf(const Watched<RecentEpisodesHolder> &holder)
{
    auto *h = holder.get();
    if (!h || h->state().isLoading())
        return LoadState::Loading;
    return h->state().hasError() ? LoadState::Failed : LoadState::Ready;
}

QString HomeScreenState::errorOf(const Watched<RecentEpisodesHolder> &holder)
{
    auto *h = holder.get();
    return h ? h->state().errorText() : QString();
}

HomeScreenState::LoadState HomeScreenState::searchState() const
{
    SearchNotifier *search = m_search.get();
    if (!search || search->state().isLoading())
        return LoadState::Loading;
    return search->state().hasError() ? LoadState::Failed : LoadState::Ready;
}

QString HomeScreenState::searchError() const
{
    SearchNotifier *search = m_search.get();
    return search ? SearchFailure::textFor(search->state()) : QString();
}

QString HomeScreenState::resultsNotice() const
{
    SearchNotifier *search = m_search.get();
    return search && searchState() == LoadState::Ready ? search->tmdbFailureText() : QString();
}

void HomeScreenState::retrySearch()
{
    if (SearchNotifier *search = m_search.get())
        search->retry();
}

QString HomeScreenState::resultsTitle() const
{
    switch (searchState()) {
    case LoadState::Loading:
        return QStringLiteral("Recherche en cours...");
    case LoadState::Ready:
        return QStringLiteral("Résultats de recherche");
    case LoadState::Failed:
        break;
    }
    return {};
}

QString HomeScreenState::resultsCountLine() const
{
    if (searchState() != LoadState::Ready)
        return {};
    return SearchDisplay::countLine(m_results.size(), submittedQuery());
}

QVariantMap HomeScreenState::resultAt(int index) const
{
    if (index < 0 || index >= m_results.size())
        return {};
    return SearchDisplay::resultData(m_results.at(index), m_genreNames.get());
}

QString HomeScreenState::userName() const
{
    if (!m_auth)
        return {};
    const AuthState &state = m_auth->state();
    return state.hasValue() && state.value() ? state.value()->name : QString();
}

HomeScreenState::LoadState HomeScreenState::libraryState() const
{
    if (!m_library || m_library->state().isLoading() || m_libraryRetrying)
        return LoadState::Loading;
    return m_library->state().hasError() ? LoadState::Failed : LoadState::Ready;
}

QString HomeScreenState::libraryError() const
{
    if (libraryState() != LoadState::Failed)
        return {};
    // The cause in the user's words: the exception's own text names the request and the answer.
    const AppLocalizations &texts = Texts::instance()->texts();
    const auto failure = m_library->state().errorAs<ClientException>();
    if (!failure)
        return texts.libraryLoadFailed();
    if (failure->status() == 0)
        return texts.libraryNoConnection();
    if (failure->status() == 401 || failure->status() == 403)
        return texts.librarySessionExpired();
    if (failure->status() >= 500)
        return texts.libraryServerFailed();
    return texts.libraryLoadFailed();
}

void HomeScreenState::retryLibrary()
{
    MediaNotifier *library = m_library.get();
    if (!library || m_libraryRetrying || !library->state().hasError())
        return;
    m_libraryRetrying = true;
    Q_EMIT libraryChanged();
    rebuildPage();
    library->loadMedia();
}

void HomeScreenState::onLibraryChanged()
{
    MediaNotifier *library = m_library.get();
    if (!library)
        return;
    const MediaListState &state = library->state();
    m_libraryRetrying = false;
    const quintptr heroBefore = heroIdentity();
    m_shown = state.hasValue() ? state.value() : QList<Media>();
    refreshHero();
    if (state.hasValue() && !m_shown.isEmpty() && m_rotation.isEmpty() && !m_heroStartScheduled) {
        m_heroStartScheduled = true;
        const QList<Media> list = m_shown;
        QTimer::singleShot(0, this, [this, list] {
            m_heroStartScheduled = false;
            startHeroCarousel(list);
        });
    }
    Q_EMIT libraryChanged();
    // A new order alone leaves the rotating hero as it is.
    if (heroIdentity() != heroBefore)
        Q_EMIT heroChanged();
    updateMode();
    rebuildPage();
    const MediaFilters &filters = library->filters();
    if (filters.type != m_filters.type || filters.favoritesOnly != m_filters.favoritesOnly
        || filters.watchlistOnly != m_filters.watchlistOnly || filters.watchedOnly != m_filters.watchedOnly) {
        m_filters = filters;
        Q_EMIT filtersChanged();
    }
}

quintptr HomeScreenState::heroIdentity() const
{
    const auto media = shownHero();
    return media && !m_shown.isEmpty() ? media->identity() : 0;
}

QString HomeScreenState::submittedQuery() const
{
    SearchNotifier *search = m_search.get();
    return search ? search->submittedQuery() : QString();
}

void HomeScreenState::updateMode()
{
    Mode mode = Mode::Browse;
    if (!submittedQuery().isEmpty())
        mode = Mode::Search;
    else if (m_library && m_library->hasActiveFilters())
        mode = Mode::Filter;
    if (mode == m_mode)
        return;
    m_mode = mode;
    Q_EMIT modeChanged();
}

namespace {

// Which records a grid row shows: a row whose records are all the same as before keeps its cards.
int stampOf(const QList<Media> &items, int first, int count)
{
    size_t seed = 0;
    for (int i = first; i < first + count; ++i)
        seed = qHashMulti(seed, items.at(i).identity());
    return int(seed ^ (seed >> 32));
}

} // namespace

void HomeScreenState::rebuildPage()
{
    QList<HomePageRow> rows;
    rows.append({QStringLiteral("top")});
    // A library that could not be read (also while it is asked again) has no title for the hero:
    // its panel shows at the top.
    const bool libraryFailed = m_library && m_library->state().hasError();
    if (m_mode == Mode::Browse && !libraryFailed)
        rows.append({QStringLiteral("hero")});
    rows.append({QStringLiteral("searchBlock")});
    if (m_mode == Mode::Browse) {
        rows.append({QStringLiteral("recentAnime")});
        rows.append({QStringLiteral("recentSeries")});
    }
    if (m_mode == Mode::Search) {
        rows.append({QStringLiteral("resultsHeader")});
        switch (searchState()) {
        case LoadState::Loading:
            rows.append({QStringLiteral("resultsLoading")});
            break;
        case LoadState::Failed:
            rows.append({QStringLiteral("resultsError")});
            break;
        case LoadState::Ready:
            if (m_results.isEmpty())
                rows.append({QStringLiteral("resultsEmpty")});
            for (int first = 0, step = columns(); first < m_results.size(); first += step)
                rows.append({QStringLiteral("resultsRow"), first,
                    int(std::min<qsizetype>(step, m_results.size() - first)), m_resultsRevision});
            break;
        }
    } else {
        switch (libraryState()) {
        case LoadState::Loading:
            rows.append({QStringLiteral("gridLoading")});
            break;
        case LoadState::Failed:
            rows.append({QStringLiteral("gridError")});
            break;
        case LoadState::Ready:
            if (m_shown.isEmpty())
                rows.append({QStringLiteral("gridEmpty")});
            for (int first = 0, step = columns(); first < m_shown.size(); first += step) {
                const int count = int(std::min<qsizetype>(step, m_shown.size() - first));
                rows.append({QStringLiteral("gridRow"), first, count, stampOf(m_shown, first, count)});
            }
            break;
        }
    }
    rows.append({QStringLiteral("bottom")});
    m_page.setPage(rows);
}

void HomeScreenState::setAvailableWidth(qreal width)
{
    if (qFuzzyCompare(width, m_availableWidth))
        return;
    const int before = columns();
    m_availableWidth = width;
    Q_EMIT layoutChanged();
    if (columns() != before)
        rebuildPage();
}

int HomeScreenState::columnsFor(qreal width)
{
    if (width > 1400)
        return 7;
    if (width > 1200)
        return 6;
    if (width > 900)
        return 5;
    if (width > 600)
        return 4;
    if (width > 400)
        return 3;
    return 2;
}

qreal HomeScreenState::cellWidth() const
{
    const int n = columns();
    return std::max<qreal>(0, (m_availableWidth - columnSpacing * (n - 1)) / n);
}

QVariantMap HomeScreenState::cardAt(int index) const
{
    if (index < 0 || index >= m_shown.size())
        return {};
    return MediaDisplay::cardData(m_shown.at(index));
}

// Hero carousel

void HomeScreenState::startHeroCarousel(const QList<Media> &list)
{
    if (list.size() < 2 || !m_rotation.isEmpty())
        return;
    m_rotation = list;
    std::shuffle(m_rotation.begin(), m_rotation.end(), *QRandomGenerator::global());
    m_heroIndex = 0;
    refreshHero();
    m_rotationTimer.stop();
    m_rotationTimer.start(Timings::current().heroCarouselPeriod);
    Q_EMIT heroChanged();
}

void HomeScreenState::refreshHero()
{
    // The rotation keeps its order; the title it shows takes its newest reading (artwork that
    // arrived). Only that one is looked up: the others are read again when their turn comes.
    if (m_rotation.isEmpty())
        return;
    Media &hero = m_rotation[m_heroIndex];
    const auto findIn = [&hero](const QList<Media> &list) {
        return std::find_if(list.cbegin(), list.cend(), [&hero](const Media &m) { return m.id() == hero.id(); });
    };
    if (const auto at = findIn(m_shown); at != m_shown.cend()) {
        hero = *at;
    } else if (MediaNotifier *library = m_library.get()) {
        // Filtered out of the page, but still in the library.
        if (const auto in = findIn(library->unfilteredList()); in != library->unfilteredList().cend())
            hero = *in;
    }
}

void HomeScreenState::advanceHero()
{
    if (m_rotation.isEmpty())
        return;
    m_heroIndex = (m_heroIndex + 1) % int(m_rotation.size());
    refreshHero();
    Q_EMIT heroChanged();
}

int HomeScreenState::heroFadeDuration() const
{
    return int(Timings::current().heroCarouselFade.count());
}

std::optional<Media> HomeScreenState::shownHero() const
{
    if (!m_rotation.isEmpty())
        return m_rotation.at(m_heroIndex);
    if (!m_shown.isEmpty())
        return m_shown.first();
    return std::nullopt;
}

QVariantMap HomeScreenState::hero() const
{
    const auto media = shownHero();
    // Loading, failed or empty: the default background and no section.
    if (!media || m_shown.isEmpty())
        return {{QStringLiteral("hasMedia"), false}};
    return {
        {QStringLiteral("hasMedia"), true},
        {QStringLiteral("id"), media->id()},
        {QStringLiteral("title"), media->title()},
        {QStringLiteral("overview"), media->overview().value_or(QString())},
        {QStringLiteral("logo"), MediaDisplay::webImage(media->fanartLogoUrl())},
        {QStringLiteral("background"), MediaDisplay::background(*media)},
    };
}

QVariant HomeScreenState::heroRecord() const
{
    const auto media = shownHero();
    return media && !m_shown.isEmpty() ? QVariant::fromValue(*media) : QVariant();
}

// Update check and sign-out

void HomeScreenState::startUpdateCheckAfterFirstFrame(QQuickItem *item)
{
    if (m_updateCheckStarted || !item)
        return;
    auto afterFrame = [this](QQuickWindow *window) {
        // Swapped on the render thread; the check starts on ours.
        connect(window, &QQuickWindow::frameSwapped, this, &HomeScreenState::startUpdateCheck,
            static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
        window->update();
    };
    if (item->window())
        afterFrame(item->window());
    else
        connect(
            item, &QQuickItem::windowChanged, this,
            [afterFrame](QQuickWindow *window) {
                if (window)
                    afterFrame(window);
            },
            Qt::SingleShotConnection);
}

void HomeScreenState::startUpdateCheck()
{
    if (m_updateCheckStarted || !container())
        return;
    m_updateCheckStarted = true;
    HomeUpdateCheck::start(container());
}

void HomeScreenState::logout()
{
    if (m_auth)
        m_auth->logout();
}
