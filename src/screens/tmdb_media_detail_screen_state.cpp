#include "tmdb_media_detail_screen_state.h"

#include "models/media_status.h"
#include "services/platform/share_sheet.h"
#include "services/pocketbase/pb_filter.h"
#include "services/pocketbase/pocketbase_service.h"
#include "utils/episode_code.h"
#include "utils/error_text.h"
#include "utils/logging.h"
#include "utils/magnet_link.h"
#include "utils/path_text.h"
#include "utils/torrent_file.h"
#include "utils/web_address.h"

#include <QJSValue>
#include "utils/tmdb_utils.h"

#include <QJsonArray>
#include <QPointer>

ZERLITH_LOGGER(lcTmdbDetailScreen, "tmdb_detail_screen")

namespace {

const QColor successColour(QStringLiteral("#4CAF50"));
const QColor errorColour(QStringLiteral("#F44336"));
const QColor infoColour(QStringLiteral("#2196F3"));
const QColor warningColour(QStringLiteral("#FF9800"));
constexpr int snackDuration = 4000;

QString oneDecimal(double value)
{
    return QString::number(value, 'f', 1);
}

QList<QJsonObject> objects(const QJsonValue &value)
{
    QList<QJsonObject> list;
    const auto array = value.toArray();
    for (const auto &entry : array)
        if (entry.isObject())
            list.append(entry.toObject());
    return list;
}

QVariantList relatedRows(const QJsonObject &details, const QString &key)
{
    QVariantList rows;
    for (const auto &item : objects(details.value(key).toObject().value(QStringLiteral("results")))) {
        QString title = item.value(QStringLiteral("title")).toString();
        if (title.isEmpty())
            title = item.value(QStringLiteral("name")).toString();
        if (title.isEmpty())
            title = QStringLiteral("Sans titre");
        const double vote = item.value(QStringLiteral("vote_average")).toDouble();
        rows.append(QVariantMap{{QStringLiteral("title"), title},
            {QStringLiteral("posterUrl"),
                TMDBUtils::imageUrlOrEmpty(
                    QStringLiteral("w342"), item.value(QStringLiteral("poster_path")).toString())},
            {QStringLiteral("ratingText"), vote > 0 ? oneDecimal(vote) : QString()}});
    }
    return rows;
}

std::optional<int> numberOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    const int number = value.toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

bool hasEpisode(const QList<QJsonObject> &episodes, int number)
{
    for (const auto &episode : episodes)
        if (episode.value(QStringLiteral("episode_number")).toInt(-1) == number)
            return true;
    return false;
}

} // namespace

TmdbMediaDetailScreenState::TmdbMediaDetailScreenState(QObject *parent)
    : ScreenState(parent)
{
}

void TmdbMediaDetailScreenState::setSearchResult(const QVariant &value)
{
    QVariant plain = value;
    if (plain.metaType() == QMetaType::fromType<QJSValue>())
        plain = plain.value<QJSValue>().toVariant();
    if (plain.metaType() != QMetaType::fromType<SearchResult>()) {
        qCWarning(lcTmdbDetailScreen) << "the screen was not given a search result";
        return;
    }
    m_result = plain.value<SearchResult>();
    Q_EMIT resultChanged();
    Q_EMIT favoriteChanged();
}

void TmdbMediaDetailScreenState::attach()
{
    m_library = container()->watch(mediaProvider);
    connect(m_library.watch(), &ProviderWatch::changed, this, &TmdbMediaDetailScreenState::favoriteChanged);
    Q_EMIT favoriteChanged();
    loadMediaDetail();
}

QCoro::Task<void> TmdbMediaDetailScreenState::loadMediaDetail()
{
    QPointer<TmdbMediaDetailScreenState> self(this);
    const QString type = m_result.mediaType();
    const int id = m_result.id().toInt();
    try {
        auto detail = co_await m_mediaDetailService.loadMediaDetail(type, id);
        if (!self)
            co_return;
        self->m_loading = false;
        self->setDetail(std::move(detail));
    } catch (...) {
        qCCritical(lcTmdbDetailScreen).noquote()
            << "the details could not be loaded:" << errorText(std::current_exception());
        if (!self)
            co_return;
        self->m_loading = false;
        Q_EMIT self->detailChanged();
        self->error(QStringLiteral("Erreur lors du chargement des détails"));
    }
}

void TmdbMediaDetailScreenState::setDetail(std::optional<MediaDetail> detail)
{
    m_detail = std::move(detail);
    Q_EMIT detailChanged();
}

void TmdbMediaDetailScreenState::info(const QString &text)
{
    Q_EMIT snackBar(text, infoColour, snackDuration);
}

void TmdbMediaDetailScreenState::error(const QString &text)
{
    Q_EMIT snackBar(text, errorColour, snackDuration);
}

QString TmdbMediaDetailScreenState::appBarTitle() const
{
    if (m_detail) {
        QString title = m_detail->details().value(QStringLiteral("title")).toString();
        if (title.isEmpty())
            title = m_detail->details().value(QStringLiteral("name")).toString();
        if (!title.isEmpty())
            return title;
    }
    return m_result.title();
}

std::optional<Media> TmdbMediaDetailScreenState::libraryRecord() const
{
    const auto &own = m_result.libraryMedia();
    if (!own)
        return std::nullopt;
    if (auto *library = m_library.get(); library && library->state().hasValue()) {
        for (const auto &media : library->state().value())
            if (media.id() == own->id())
                return media;
    }
    return own;
}

bool TmdbMediaDetailScreenState::isFavorite() const
{
    const auto record = libraryRecord();
    return record && record->favorite();
}

QString TmdbMediaDetailScreenState::heroImageUrl() const
{
    QString path = m_result.backdropPath().value_or(QString());
    if (path.isEmpty())
        path = m_result.posterPath().value_or(QString());
    return TMDBUtils::imageUrlOrEmpty(QStringLiteral("w1280"), path);
}

QString TmdbMediaDetailScreenState::heroYear() const
{
    return m_result.year() ? QString::number(*m_result.year()) : QString();
}

QStringList TmdbMediaDetailScreenState::genres() const
{
    QStringList names;
    if (m_detail)
        for (const auto &genre : objects(m_detail->details().value(QStringLiteral("genres"))))
            names.append(genre.value(QStringLiteral("name")).toString());
    return names;
}

QString TmdbMediaDetailScreenState::ratingText() const
{
    if (!m_detail)
        return {};
    const QJsonValue vote = m_detail->details().value(QStringLiteral("vote_average"));
    return vote.isDouble() ? oneDecimal(vote.toDouble()) + QStringLiteral("/10") : QString();
}

QString TmdbMediaDetailScreenState::runtimeText() const
{
    if (!m_detail)
        return {};
    const QJsonValue runtime = m_detail->details().value(QStringLiteral("runtime"));
    return runtime.isDouble() ? QString::number(runtime.toInteger()) + QStringLiteral("min") : QString();
}

QString TmdbMediaDetailScreenState::synopsis() const
{
    if (!m_detail)
        return {};
    const QJsonValue overview = m_detail->details().value(QStringLiteral("overview"));
    if (!overview.isString() || overview.toString() == m_result.overview().value_or(QString()))
        return {};
    return overview.toString();
}

QVariantList TmdbMediaDetailScreenState::cast() const
{
    QVariantList rows;
    if (!m_detail)
        return rows;
    const auto people
        = objects(m_detail->details().value(QStringLiteral("credits")).toObject().value(QStringLiteral("cast")));
    for (const auto &person : people) {
        QString name = person.value(QStringLiteral("name")).toString();
        rows.append(QVariantMap{{QStringLiteral("name"), name.isEmpty() ? QStringLiteral("Inconnu") : name},
            {QStringLiteral("character"), person.value(QStringLiteral("character")).toString()},
            {QStringLiteral("photoUrl"),
                TMDBUtils::imageUrlOrEmpty(
                    QStringLiteral("w185"), person.value(QStringLiteral("profile_path")).toString())}});
    }
    return rows;
}

QVariantList TmdbMediaDetailScreenState::recommendations() const
{
    return m_detail ? relatedRows(m_detail->details(), QStringLiteral("recommendations")) : QVariantList();
}

QVariantList TmdbMediaDetailScreenState::similar() const
{
    return m_detail ? relatedRows(m_detail->details(), QStringLiteral("similar")) : QVariantList();
}

QVariantList TmdbMediaDetailScreenState::seasonOptions() const
{
    QVariantList options;
    if (!m_detail)
        return options;
    for (const auto &season : m_detail->seasons()) {
        const int number = season.value(QStringLiteral("season_number")).toInt();
        QString name = season.value(QStringLiteral("name")).toString();
        if (name.isEmpty())
            name = QStringLiteral("Saison %1").arg(number);
        options.append(QVariantMap{{QStringLiteral("value"), number}, {QStringLiteral("text"), name}});
    }
    return options;
}

QVariantList TmdbMediaDetailScreenState::episodeOptions() const
{
    QVariantList options;
    if (!m_detail)
        return options;
    for (const auto &episode : m_detail->episodes()) {
        const int number = episode.value(QStringLiteral("episode_number")).toInt();
        QString name = episode.value(QStringLiteral("name")).toString();
        if (name.isEmpty())
            name = QStringLiteral("Épisode %1").arg(number);
        options.append(QVariantMap{{QStringLiteral("value"), number},
            {QStringLiteral("text"), QStringLiteral("E%1 - ").arg(number, 2, 10, QLatin1Char('0')) + name}});
    }
    return options;
}

int TmdbMediaDetailScreenState::selectedSeasonIndex() const
{
    if (!m_detail || !m_detail->selectedSeason())
        return -1;
    const auto &seasons = m_detail->seasons();
    for (qsizetype i = 0; i < seasons.size(); ++i)
        if (seasons.at(i).value(QStringLiteral("season_number")).toInt(-1) == *m_detail->selectedSeason())
            return int(i);
    return -1;
}

int TmdbMediaDetailScreenState::selectedEpisodeIndex() const
{
    if (!m_detail || !m_detail->selectedEpisode())
        return -1;
    const auto &episodes = m_detail->episodes();
    for (qsizetype i = 0; i < episodes.size(); ++i)
        if (episodes.at(i).value(QStringLiteral("episode_number")).toInt(-1) == *m_detail->selectedEpisode())
            return int(i);
    return -1;
}

QString TmdbMediaDetailScreenState::torrentFileName() const
{
    return m_selectedTorrentFile ? PathText::lastSegment(*m_selectedTorrentFile) : QString();
}

void TmdbMediaDetailScreenState::chooseSeason(const QVariant &seasonNumber)
{
    if (const auto number = numberOf(seasonNumber))
        changeSeason(*number);
}

QCoro::Task<void> TmdbMediaDetailScreenState::changeSeason(int seasonNumber)
{
    QPointer<TmdbMediaDetailScreenState> self(this);
    const quint64 generation = ++m_episodeGeneration;
    const int seriesId = m_result.id().toInt();
    try {
        const auto episodes = co_await m_mediaDetailService.loadEpisodes(seriesId, seasonNumber);
        if (!self || !self->m_detail)
            co_return;
        if (self->m_episodeGeneration != generation) {
            qCDebug(lcTmdbDetailScreen) << "late episodes of season" << seasonNumber << "dropped";
            co_return;
        }
        const MediaDetail &current = *self->m_detail;
        // An episode number the new season lacks is no choice any more: it would be added unseen.
        std::optional<int> episode = current.selectedEpisode();
        if (episode && !hasEpisode(episodes, *episode))
            episode.reset();
        self->setDetail(MediaDetail(current.details(), current.seasons(), episodes, seasonNumber, episode));
    } catch (...) {
        qCCritical(lcTmdbDetailScreen).noquote()
            << "the episodes could not be loaded:" << errorText(std::current_exception());
        if (self && self->m_episodeGeneration == generation)
            self->error(QStringLiteral("Erreur lors du chargement des épisodes"));
    }
}

void TmdbMediaDetailScreenState::chooseEpisode(const QVariant &episodeNumber)
{
    const auto number = numberOf(episodeNumber);
    if (!m_detail || !number)
        return;
    setDetail(
        m_detail->copyWith({.selectedEpisode = number, .episodes = std::nullopt, .selectedSeason = std::nullopt}));
}

void TmdbMediaDetailScreenState::toggleAddForm()
{
    m_showAddForm = !m_showAddForm;
    if (!m_showAddForm) {
        m_magnetText.clear();
        m_selectedTorrentFile.reset();
    }
    Q_EMIT formChanged();
}

void TmdbMediaDetailScreenState::editMagnet(const QString &text)
{
    if (text == m_magnetText)
        return;
    m_magnetText = text;
    if (!text.trimmed().isEmpty() && m_selectedTorrentFile)
        m_selectedTorrentFile.reset();
    Q_EMIT formChanged();
}

void TmdbMediaDetailScreenState::selectTorrentFile(const QString &path)
{
    if (path.isEmpty()) {
        m_selectedTorrentFile.reset();
    } else {
        qCDebug(lcTmdbDetailScreen).noquote() << "torrent file picked:" << path;
        m_selectedTorrentFile = path;
        m_magnetText.clear();
    }
    Q_EMIT formChanged();
}

void TmdbMediaDetailScreenState::torrentFilesChosen(const QList<QUrl> &files)
{
    if (files.isEmpty())
        return;
    const QUrl &first = files.first();
    const QString path = first.isLocalFile() ? first.toLocalFile() : first.toString();
    if (const auto contents = TorrentFile::read(path); !contents.bytes) {
        torrentPickFailed(contents.problem);
        return;
    }
    selectTorrentFile(path);
}

void TmdbMediaDetailScreenState::torrentPickFailed(const QString &errorText)
{
    qCCritical(lcTmdbDetailScreen).noquote() << "file dialog:" << errorText;
    error(QStringLiteral("Erreur lors de la sélection du fichier: ") + errorText);
}

void TmdbMediaDetailScreenState::add()
{
    addNow();
}

QCoro::Task<void> TmdbMediaDetailScreenState::addNow()
{
    if (m_isAdding)
        co_return;
    const QString magnet = m_magnetText.trimmed();
    if (magnet.isEmpty() && !m_selectedTorrentFile) {
        error(QStringLiteral("Veuillez entrer un lien magnet ou sélectionner un fichier torrent"));
        co_return;
    }
    if (!magnet.isEmpty() && !MagnetLink::infoHash(magnet)) {
        error(MagnetLink::invalidLinkText());
        co_return;
    }
    if (isSeries()) {
        if (!m_detail || !m_detail->selectedSeason()) {
            error(QStringLiteral("Veuillez sélectionner une saison"));
            co_return;
        }
        if (!m_detail->selectedEpisode()) {
            error(QStringLiteral("Veuillez sélectionner un épisode"));
            co_return;
        }
    }

    QPointer<TmdbMediaDetailScreenState> self(this);
    m_isAdding = true;
    Q_EMIT formChanged();
    try {
        std::optional<QString> magnetLink;
        if (!magnet.isEmpty())
            magnetLink = magnet;
        // The library reloads also when this screen has closed meanwhile.
        const QPointer<ProviderContainer> scope(container());
        const auto reloadLibrary = [scope] {
            if (scope)
                scope->read(mediaProvider)->loadMedia();
        };
        co_await m_mediaAdditionService.addMediaToLibrary(
            magnetLink, m_detail, reloadLibrary, m_result, m_selectedTorrentFile);
        if (!self)
            co_return;
        Q_EMIT self->snackBar(QStringLiteral("Média ajouté avec succès"), successColour, snackDuration);
        self->m_showAddForm = false;
        self->m_magnetText.clear();
        self->m_selectedTorrentFile.reset();
    } catch (...) {
        const QString text = errorMessage(std::current_exception());
        qCCritical(lcTmdbDetailScreen).noquote() << "the addition failed:" << text;
        if (!self)
            co_return;
        self->error(QStringLiteral("Erreur lors de l'ajout du média: ") + text);
    }
    self->m_isAdding = false;
    Q_EMIT self->formChanged();
}

void TmdbMediaDetailScreenState::play()
{
    playNow();
}

QCoro::Task<void> TmdbMediaDetailScreenState::playNow()
{
    QPointer<TmdbMediaDetailScreenState> self(this);
    PocketBaseClient &pb = PocketBaseService::instance().pb();
    const QString owner = pb.authStore().isValid() ? pb.authStore().model().id() : QString();
    if (owner.isEmpty()) {
        error(QStringLiteral("Utilisateur non connecté"));
        co_return;
    }
    std::optional<EpisodeCode> chosen;
    if (isSeries()) {
        if (!m_detail || !m_detail->selectedSeason()) {
            info(QStringLiteral("Veuillez sélectionner une saison"));
            co_return;
        }
        if (!m_detail->selectedEpisode()) {
            info(QStringLiteral("Veuillez sélectionner un épisode"));
            co_return;
        }
        chosen = EpisodeCode{*m_detail->selectedSeason(), *m_detail->selectedEpisode()};
    }

    try {
        ListOptions options;
        options.filter = pbFilter(QStringLiteral("owner = {:owner} && tmdb_id = {:tmdb}"),
            {{QStringLiteral("owner"), owner}, {QStringLiteral("tmdb"), m_result.id()}});
        qCDebug(lcTmdbDetailScreen).noquote() << "play lookup:" << options.filter;
        const auto records = co_await pb.collection(QStringLiteral("media")).getFullList(500, options);
        if (!self)
            co_return;
        if (records.isEmpty()) {
            self->info(QStringLiteral("Ce média n'est pas dans votre bibliothèque. Ajoutez-le d'abord."));
            co_return;
        }
        Media media = Media::fromJson(records.first().data());
        if (chosen) {
            // The row of the chosen episode when the library has it; else the first record.
            const QString suffix = QLatin1Char('-') + chosen->text();
            for (const auto &record : records) {
                const Media candidate = Media::fromJson(record.data());
                if (candidate.imdbId().value_or(QString()).endsWith(suffix)) {
                    media = candidate;
                    break;
                }
            }
        }
        if (const MediaStatus status = mediaStatus(media); status != MediaStatus::ready) {
            if (status == MediaStatus::processing)
                self->info(QStringLiteral("Le média est en cours de traitement..."));
            else if (status == MediaStatus::error)
                self->error(QStringLiteral("Erreur lors du traitement du média"));
            else
                self->info(QStringLiteral("Le média n'est pas encore prêt à être joué"));
            co_return;
        }
        const QString link = media.debridServiceId().value_or(QString());
        if (!WebAddress::isHttp(link)) {
            self->error(QStringLiteral("URL de streaming non disponible"));
            co_return;
        }
        Q_EMIT self->playRequested(QVariant::fromValue(media));
    } catch (...) {
        const QString text = errorMessage(std::current_exception());
        qCCritical(lcTmdbDetailScreen).noquote() << "play failed:" << text;
        if (self)
            self->error(QStringLiteral("Erreur lors de la lecture du média: ") + text);
    }
}

void TmdbMediaDetailScreenState::toggleFavorite()
{
    toggleFavoriteNow();
}

QCoro::Task<void> TmdbMediaDetailScreenState::toggleFavoriteNow()
{
    QPointer<TmdbMediaDetailScreenState> self(this);
    const auto record = libraryRecord();
    if (!record) {
        Q_EMIT snackBar(QStringLiteral("Ajoutez ce média à votre bibliothèque pour pouvoir le marquer comme favori"),
            warningColour, 4000);
        co_return;
    }
    const bool wasFavorite = record->favorite();
    try {
        co_await container()->read(mediaProvider)->updateMediaStatus(record->id(), !wasFavorite, std::nullopt);
        if (!self)
            co_return;
        Q_EMIT self->snackBar(wasFavorite ? QStringLiteral("Retiré des favoris") : QStringLiteral("Ajouté aux favoris"),
            successColour, snackDuration);
    } catch (...) {
        if (self)
            self->error(
                QStringLiteral("Erreur lors de la mise à jour des favoris: ") + errorMessage(std::current_exception()));
    }
}

QString TmdbMediaDetailScreenState::shareText() const
{
    const QJsonObject details = m_detail ? m_detail->details() : QJsonObject();
    const QString title = appBarTitle();
    QString year = details.value(QStringLiteral("release_date")).toString().left(4);
    if (year.size() < 4)
        year = details.value(QStringLiteral("first_air_date")).toString().left(4);
    if (year.size() < 4)
        year = m_result.year() ? QString::number(*m_result.year()) : QString();
    QString overview;
    if (details.value(QStringLiteral("overview")).isString())
        overview = details.value(QStringLiteral("overview")).toString();
    else if (m_result.overview())
        overview = *m_result.overview();
    else
        overview = QStringLiteral("Découvrez ce média sur Zerlith");

    QString text = (m_result.mediaType() == QLatin1String("movie") ? QStringLiteral("Film") : QStringLiteral("Série"))
        + QStringLiteral(": ") + title;
    if (!year.isEmpty())
        text += QStringLiteral(" (") + year + QLatin1Char(')');
    text += QStringLiteral("\n\n") + overview + QStringLiteral("\n\nPartagé depuis Zerlith - Lecteur multimédia");
    return text;
}

void TmdbMediaDetailScreenState::share()
{
    ShareSheet::share(shareText(), appBarTitle());
}
