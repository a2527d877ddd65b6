#include "add_media_screen_state.h"

#include "app/navigator.h"
#include "providers/add_media_service.h"
#include "providers/search_provider.h"
#include "screens/add_media/services/media_item_utils.h"
#include "services/tmdb_service.h"
#include "utils/error_text.h"
#include "utils/logging.h"
#include "utils/path_text.h"
#include "utils/tmdb_utils.h"
#include "utils/torrent_file.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

#include <algorithm>

ZERLITH_LOGGER(lcAddMediaScreen, "add_media_screen")

namespace {

const QColor successColour(QStringLiteral("#4CAF50"));
const QColor errorColour(QStringLiteral("#F44336"));
// A failure told while the user is elsewhere stays a little longer: it comes unexpected.
constexpr int laterFailureDuration = 8000;

std::optional<int> numberOf(const QVariant &value)
{
    bool ok = false;
    const int number = value.toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

} // namespace

AddMediaScreenState::AddMediaScreenState(QObject *parent)
    : ScreenState(parent)
{
}

void AddMediaScreenState::setForm(AddMediaFormData form)
{
    m_form = std::move(form);
    Q_EMIT formChanged();
}

void AddMediaScreenState::setOpen(Section section, bool open)
{
    if (m_open[section] == open)
        return;
    m_open[section] = open;
    Q_EMIT sectionsChanged();
}

void AddMediaScreenState::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    Q_EMIT searchTextChanged();
}

void AddMediaScreenState::setMagnetText(const QString &text)
{
    const QString bounded = text.left(magnetLimit);
    if (bounded == m_form.magnetLink()) {
        // The field may hold more than the form took: it is told again.
        if (bounded.size() != text.size())
            Q_EMIT formChanged();
        return;
    }
    setForm(m_form.copyWith([&](AddMediaFormData::Fields &f) { f.magnetLink = bounded; }));
}

QString AddMediaScreenState::clipboardText(int room)
{
    const auto *clipboard = QGuiApplication::clipboard();
    return clipboard && room > 0 ? clipboard->text().left(room) : QString();
}

QVariantList AddMediaScreenState::results() const
{
    QVariantList rows;
    for (const auto &item : m_form.searchResults()) {
        const bool movie = MediaItemUtils::isMovie(item);
        const bool anime = !movie && MediaItemUtils::isAnime(item);
        rows.append(QVariantMap{
            {QStringLiteral("title"), MediaItemUtils::title(item)},
            {QStringLiteral("posterUrl"),
                TMDBUtils::imageUrlOrEmpty(
                    QStringLiteral("w200"), item.value(QStringLiteral("poster_path")).toString())},
            {QStringLiteral("typeLabel"),
                movie       ? QStringLiteral("Film")
                    : anime ? QStringLiteral("Animé")
                            : QStringLiteral("Série")},
            {QStringLiteral("typeKind"),
                movie       ? QStringLiteral("movie")
                    : anime ? QStringLiteral("anime")
                            : QStringLiteral("serie")},
            {QStringLiteral("year"), MediaItemUtils::year(item)},
            {QStringLiteral("overview"), item.value(QStringLiteral("overview")).toString()},
        });
    }
    return rows;
}

int AddMediaScreenState::selectedIndex() const
{
    if (!m_form.selectedMedia())
        return -1;
    return int(m_form.searchResults().indexOf(*m_form.selectedMedia()));
}

QString AddMediaScreenState::selectedTmdbId() const
{
    return m_form.selectedMedia() ? MediaItemUtils::idText(*m_form.selectedMedia()) : QString();
}

QString AddMediaScreenState::torrentFileName() const
{
    return m_form.selectedTorrentFile() ? PathText::lastSegment(*m_form.selectedTorrentFile()) : QString();
}

bool AddMediaScreenState::sourceShown() const
{
    return hasSelection() && (isMovie() || m_form.selectedEpisodeNumber().has_value());
}

QVariantList AddMediaScreenState::openSections() const
{
    QVariantList open;
    for (bool flag : m_open)
        open.append(flag);
    return open;
}

QVariantList AddMediaScreenState::completedSections() const
{
    return {hasResults(), hasSelection(), m_form.selectedSeasonNumber().has_value(),
        m_form.selectedEpisodeNumber().has_value(),
        m_form.selectedTorrentFile().has_value() || !m_form.magnetLink().trimmed().isEmpty()};
}

QStringList AddMediaScreenState::summaries() const
{
    QString chosen;
    if (const auto &item = m_form.selectedMedia()) {
        chosen = item->value(QStringLiteral("title")).toString();
        if (chosen.isEmpty())
            chosen = item->value(QStringLiteral("name")).toString();
        if (chosen.isEmpty())
            chosen = QStringLiteral("Média sélectionné");
    }
    return {QStringLiteral("%1 résultat(s)").arg(m_form.searchResults().size()), chosen,
        QStringLiteral("Saison %1").arg(selectedSeasonNumber()),
        QStringLiteral("Épisode %1").arg(selectedEpisodeNumber()), QStringLiteral("✓")};
}

QString AddMediaScreenState::sourceHeading() const
{
    return isMovie() ? QStringLiteral("3. Fichier torrent") : QStringLiteral("4. Fichier torrent");
}

void AddMediaScreenState::toggleSection(int section)
{
    if (section < 0 || section >= SectionCount)
        return;
    setOpen(Section(section), !m_open[section]);
}

void AddMediaScreenState::searchMedia()
{
    const QString query = m_searchText.trimmed();
    if (!query.isEmpty())
        startSearch(query);
}

void AddMediaScreenState::retrySearch()
{
    if (!m_searchError.isEmpty() && !m_searchedQuery.isEmpty())
        startSearch(m_searchedQuery);
}

QString AddMediaScreenState::noResultsText() const
{
    if (!m_searchAnswered || isSearching() || hasResults())
        return {};
    return QStringLiteral("Aucun résultat trouvé pour « %1 ».").arg(m_searchedQuery);
}

void AddMediaScreenState::startSearch(const QString &query)
{
    m_searchError.clear();
    m_searchAnswered = false;
    setForm(m_form.copyWith([](AddMediaFormData::Fields &f) {
        f.isSearching = true;
        f.searchResults.clear();
        f.selectedMedia.reset();
    }));
    setOpen(ResultsSection, false);
    setOpen(SeasonSection, false);
    setOpen(EpisodeSection, false);
    setOpen(SourceSection, false);
    runSearch(query);
}

QCoro::Task<void> AddMediaScreenState::runSearch(QString query)
{
    QPointer<AddMediaScreenState> self(this);
    const quint64 generation = ++m_searchGeneration;
    const auto found = co_await TMDbService::instance().searchMultiAnswer(query);
    if (!self)
        co_return;
    if (self->m_searchGeneration != generation) {
        qCDebug(lcAddMediaScreen).noquote() << "late answer for" << query << "dropped";
        co_return;
    }
    self->m_searchedQuery = query;
    self->m_searchAnswered = !found.failed();
    // An answer that could not be had is not one without titles.
    self->m_searchError = found.failed() ? SearchFailure::textFor(found.failure) : QString();
    self->setForm(self->m_form.copyWith([&](AddMediaFormData::Fields &f) {
        f.searchResults = found.results;
        f.isSearching = false;
    }));
    if (!found.results.isEmpty())
        self->setOpen(ResultsSection, true);
}

void AddMediaScreenState::clearSearch()
{
    // A search still on its way belongs to the cleared form.
    ++m_searchGeneration;
    m_searchedQuery.clear();
    m_searchError.clear();
    m_searchAnswered = false;
    setSearchText(QString());
    const QString magnet = m_form.magnetLink();
    const bool submitting = m_form.isSubmitting();
    setForm(AddMediaFormData(AddMediaFormData::Fields{.magnetLink = magnet, .isSubmitting = submitting}));
    setOpen(SearchSection, true);
    setOpen(ResultsSection, false);
    setOpen(SeasonSection, false);
    setOpen(EpisodeSection, false);
    setOpen(SourceSection, false);
}

void AddMediaScreenState::selectMedia(int index)
{
    if (index < 0 || index >= m_form.searchResults().size())
        return;
    const QJsonObject item = m_form.searchResults().at(index);
    const bool movie = MediaItemUtils::isMovie(item);
    setForm(m_form.copyWith([&](AddMediaFormData::Fields &f) {
        f.selectedMedia = item;
        f.selectedType = movie ? QStringLiteral("movie") : QStringLiteral("tv");
        f.selectedSeasonNumber.reset();
        f.selectedEpisodeNumber.reset();
        f.episodeTitle.clear();
        f.episodeOverview.clear();
    }));
    setOpen(ResultsSection, false);
    setOpen(movie ? SourceSection : SeasonSection, true);
}

void AddMediaScreenState::selectSeason(int seasonNumber, const QVariantMap &)
{
    setForm(m_form.copyWith([&](AddMediaFormData::Fields &f) {
        f.selectedSeasonNumber = seasonNumber;
        f.selectedEpisodeNumber.reset();
        f.episodeTitle.clear();
        f.episodeOverview.clear();
    }));
    setOpen(SeasonSection, false);
    setOpen(EpisodeSection, true);
}

void AddMediaScreenState::selectEpisode(int episodeNumber, const QVariantMap &episode)
{
    // The list only offers episodes of the chosen season, so the item's own season must match.
    const auto season = numberOf(episode.value(QStringLiteral("season_number")));
    if (season && m_form.selectedSeasonNumber() && *season != *m_form.selectedSeasonNumber()) {
        qCWarning(lcAddMediaScreen) << "an episode of season" << *season << "was offered for season"
                                    << *m_form.selectedSeasonNumber();
        return;
    }
    setForm(m_form.copyWith([&](AddMediaFormData::Fields &f) {
        f.selectedEpisodeNumber = episodeNumber;
        f.episodeTitle = episode.value(QStringLiteral("name")).toString();
        f.episodeOverview = episode.value(QStringLiteral("overview")).toString();
    }));
    setOpen(EpisodeSection, false);
    setOpen(SourceSection, true);
}

void AddMediaScreenState::torrentFilesChosen(const QList<QUrl> &files)
{
    if (files.isEmpty()) {
        Q_EMIT snackBar(QStringLiteral("Aucun fichier dans la sélection"), errorColour);
        return;
    }
    const QUrl &first = files.first();
    const QString path = first.isLocalFile() ? first.toLocalFile() : first.toString();
    qCDebug(lcAddMediaScreen).noquote() << "torrent file picked:" << path;
    if (const auto contents = TorrentFile::read(path); !contents.bytes) {
        torrentPickFailed(contents.problem);
        return;
    }
    setForm(m_form.copyWith([&](AddMediaFormData::Fields &f) { f.selectedTorrentFile = path; }));
    Q_EMIT snackBar(QStringLiteral("Fichier torrent sélectionné: ") + PathText::lastSegment(path), successColour);
}

void AddMediaScreenState::torrentPickFailed(const QString &errorText)
{
    qCCritical(lcAddMediaScreen).noquote() << "file dialog:" << errorText;
    Q_EMIT snackBar(QStringLiteral("Erreur lors de la sélection du fichier: ") + errorText, errorColour);
}

void AddMediaScreenState::logDiagnosticPick(const QList<QUrl> &files, const QString &errorText)
{
    qCDebug(lcAddMediaScreen).noquote() << "file dialog test on" << QGuiApplication::platformName();
    if (!errorText.isEmpty()) {
        qCDebug(lcAddMediaScreen).noquote() << "failed:" << errorText;
        return;
    }
    qCDebug(lcAddMediaScreen) << "files:" << files.size();
    for (const auto &file : files)
        qCDebug(lcAddMediaScreen).noquote() << file.fileName() << file.toLocalFile();
}

void AddMediaScreenState::submit()
{
    if (!canSubmit())
        return;
    // A magnet link is stored only when it carries a hash that processing can use.
    const QString magnet = m_form.magnetLink().trimmed();
    if (!magnet.isEmpty() && !MagnetLink::infoHash(magnet)) {
        Q_EMIT snackBar(MagnetLink::invalidLinkText(), errorColour);
        return;
    }
    runSubmission();
}

QCoro::Task<void> AddMediaScreenState::runSubmission()
{
    QPointer<AddMediaScreenState> self(this);
    // Everything the add needs is taken now: the add goes on when the screen closes meanwhile.
    const AddMediaFormData form = m_form;
    AddMediaService *service = container()->read(addMediaServiceProvider)->service();
    setForm(m_form.copyWith([](AddMediaFormData::Fields &f) { f.isSubmitting = true; }));

    std::optional<QString> magnetLink;
    if (!form.magnetLink().trimmed().isEmpty())
        magnetLink = form.magnetLink().trimmed();
    const QJsonObject item = form.selectedMedia().value_or(QJsonObject());
    // A job that fails after the add is told in the window, wherever the user is by then.
    const QPointer<Navigator> navigator(Navigator::of(this));
    const AddMediaService::LaterFailure onLaterFailure = [navigator](const QString &message, DebridFailure) {
        if (navigator)
            navigator->showMessage(message, errorColour, laterFailureDuration);
    };
    QString success;
    QString failure;
    std::optional<MediaProcessingService::Failure> notStarted;
    try {
        if (form.isMovie()) {
            co_await service->addMovie(magnetLink, item, form.selectedTorrentFile(), onLaterFailure);
            success = QStringLiteral("Film ajouté avec succès !");
        } else {
            co_await service->addSeries(form.selectedEpisodeNumber().value_or(0), form.episodeOverview().trimmed(),
                form.episodeTitle().trimmed(), magnetLink, form.selectedSeasonNumber().value_or(0), QString(), item,
                form.selectedTorrentFile(), onLaterFailure);
            success = QStringLiteral("Série ajoutée avec succès !");
        }
    } catch (const ProcessingNotStarted &e) {
        notStarted = e.failure();
        failure = e.message();
    } catch (...) {
        failure = errorMessage(std::current_exception());
    }
    if (!self) {
        qCDebug(lcAddMediaScreen) << "the screen closed during the add; its outcome is not shown";
        co_return;
    }
    self->setForm(self->m_form.copyWith([](AddMediaFormData::Fields &f) { f.isSubmitting = false; }));
    if (notStarted) {
        // The record is stored, "error": the message names the cause, without the add's prefix.
        qCWarning(lcAddMediaScreen).noquote() << "the processing did not start:" << failureName(notStarted->cause);
        if (AddMediaService::needsSettings(notStarted->cause))
            Q_EMIT self->settingsNeeded(failure);
        else
            Q_EMIT self->snackBar(failure, errorColour);
        co_return;
    }
    if (!failure.isEmpty()) {
        qCCritical(lcAddMediaScreen).noquote() << "the add failed:" << failure;
        Q_EMIT self->snackBar(QStringLiteral("Erreur lors de l'ajout: ") + failure, errorColour);
        co_return;
    }
    Q_EMIT self->snackBar(success, successColour);
    Q_EMIT self->closeRequested();
}
