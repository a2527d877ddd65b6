#include "media_detail_suggestions_state.h"

#include "models/record_format_error.h"
#include "providers/media_provider.h"
#include "services/media_suggestions_service.h"
#include "utils/tmdb_utils.h"
#include "utils/web_address.h"
#include "widgets/media/media_display.h"

#include <QJsonObject>
#include <QSet>

#include <algorithm>
#include <cstdlib>

namespace {

QSet<QString> parts(const QString &text)
{
    QSet<QString> set;
    const QStringList split = text.toLower().split(QLatin1Char(','));
    for (const QString &part : split)
        set.insert(part.trimmed());
    return set;
}

bool shareAPart(const std::optional<QString> &a, const std::optional<QString> &b)
{
    return a && b && parts(*a).intersects(parts(*b));
}

QString ratingText(double rating)
{
    return QString::number(rating, 'f', 1);
}

// What a fetch reads of the record: a change of anything else (its status, say) starts none.
QJsonObject fetchInputs(const Media &media)
{
    const QJsonObject all = media.toJson();
    const QString read[] = {QStringLiteral("id"), QStringLiteral("title"), QStringLiteral("imdb_id"),
        QStringLiteral("tmdb_id"), QStringLiteral("type"), QStringLiteral("year"), QStringLiteral("genre"),
        QStringLiteral("director"), QStringLiteral("actors")};
    QJsonObject inputs;
    for (const auto &key : read)
        inputs.insert(key, all.value(key));
    return inputs;
}

} // namespace

int SuggestionListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_cards.size());
}

QVariant SuggestionListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_cards.size())
        return {};
    const Card &card = m_cards.at(index.row());
    switch (role) {
    case TitleRole:
        return card.title;
    case PosterUrlRole:
        return card.posterUrl;
    case YearRole:
        return card.year;
    case RatingTextRole:
        return card.ratingText;
    case ShowsBadgeRole:
        return card.showsBadge;
    case ShowsRatingRole:
        return card.showsRating;
    case OwnedRole:
        return card.owned;
    default:
        return {};
    }
}

QHash<int, QByteArray> SuggestionListModel::roleNames() const
{
    return {{TitleRole, "title"}, {PosterUrlRole, "posterUrl"}, {YearRole, "year"}, {RatingTextRole, "ratingText"},
        {ShowsBadgeRole, "showsBadge"}, {ShowsRatingRole, "showsRating"}, {OwnedRole, "owned"}};
}

void SuggestionListModel::setCards(QList<Card> cards)
{
    beginResetModel();
    m_cards = std::move(cards);
    endResetModel();
}

MediaDetailSuggestionsState::MediaDetailSuggestionsState(QObject *parent)
    : ScreenState(parent)
{
}

QVariant MediaDetailSuggestionsState::mediaValue() const
{
    return m_media ? QVariant::fromValue(*m_media) : QVariant();
}

void MediaDetailSuggestionsState::setMediaValue(const QVariant &value)
{
    if (const auto media = MediaDisplay::fromVariant(value))
        setMedia(*media);
}

void MediaDetailSuggestionsState::setMedia(const Media &media)
{
    const bool refetch = !m_media || fetchInputs(*m_media) != fetchInputs(media);
    m_media = media;
    Q_EMIT mediaChanged();
    if (refetch && m_attached)
        fetch();
}

bool MediaDetailSuggestionsState::isShown() const
{
    if (!m_media)
        return false;
    const auto &tmdbId = m_media->tmdbId();
    const bool hasTmdbId = tmdbId && !tmdbId->isEmpty() && *tmdbId != QLatin1String("0");
    return hasTmdbId || !m_media->imdbId().value_or(QString()).isEmpty();
}

void MediaDetailSuggestionsState::setLibraryMode(bool on)
{
    if (m_libraryMode == on)
        return;
    m_libraryMode = on;
    Q_EMIT libraryModeChanged();
    if (m_attached)
        fetch();
}

QString MediaDetailSuggestionsState::emptyText() const
{
    return m_libraryMode ? QStringLiteral("Aucun film similaire dans votre librairie")
                         : QStringLiteral("Aucune suggestion disponible");
}

QVariant MediaDetailSuggestionsState::mediaAt(int row) const
{
    const auto &cards = m_model.cards();
    if (row < 0 || row >= cards.size() || !cards.at(row).media)
        return {};
    return QVariant::fromValue(*cards.at(row).media);
}

QVariant MediaDetailSuggestionsState::searchResultAt(int row) const
{
    const auto &cards = m_model.cards();
    if (row < 0 || row >= cards.size() || !cards.at(row).result)
        return {};
    return QVariant::fromValue(*cards.at(row).result);
}

void MediaDetailSuggestionsState::attach()
{
    m_attached = true;
    fetch();
}

void MediaDetailSuggestionsState::fetch()
{
    const int generation = ++m_generation;
    if (!m_media || !isShown()) {
        publish(generation, {});
        return;
    }
    QList<Media> library;
    if (auto *scope = container()) {
        const auto &state = scope->read(mediaProvider)->state();
        if (state.hasValue())
            library = state.value();
    }
    if (m_libraryMode) {
        QList<SuggestionListModel::Card> cards;
        for (const auto &media : localSuggestions(*m_media, library))
            cards.append(localCard(media));
        publish(generation, std::move(cards));
        return;
    }
    m_loading = true;
    m_model.setCards({});
    Q_EMIT loadingChanged();
    fetchExternal(QPointer<MediaDetailSuggestionsState>(this), generation, *m_media, std::move(library));
}

QCoro::Task<void> MediaDetailSuggestionsState::fetchExternal(
    QPointer<MediaDetailSuggestionsState> self, int generation, Media media, QList<Media> library)
{
    const auto items = co_await MediaSuggestionsService::getExternalSuggestions(std::move(media), std::move(library));
    if (!self)
        co_return;
    QList<SuggestionListModel::Card> cards;
    for (const auto &item : items)
        cards.append(externalCard(item));
    self->publish(generation, std::move(cards));
}

void MediaDetailSuggestionsState::publish(int generation, QList<SuggestionListModel::Card> cards)
{
    if (generation != m_generation)
        return; // a newer fetch has started
    m_model.setCards(std::move(cards));
    m_loading = false;
    Q_EMIT loadingChanged();
}

int MediaDetailSuggestionsState::localScore(const Media &shown, const Media &candidate)
{
    int score = 0;
    if (shareAPart(shown.genre(), candidate.genre()))
        score += 3;
    if (shown.director() && candidate.director()
        && shown.director()->compare(*candidate.director(), Qt::CaseInsensitive) == 0)
        score += 2;
    if (shareAPart(shown.actors(), candidate.actors()))
        score += 1;
    if (shown.year() && candidate.year() && std::abs(*shown.year() - *candidate.year()) <= 5)
        score += 1;
    return score;
}

QList<Media> MediaDetailSuggestionsState::localSuggestions(const Media &shown, const QList<Media> &library)
{
    const QString kind = MediaSuggestionsService::normalizeMediaType(shown.type());
    QList<Media> kept;
    for (const auto &candidate : library) {
        if (candidate.id() == shown.id() || MediaSuggestionsService::normalizeMediaType(candidate.type()) != kind)
            continue;
        if (localScore(shown, candidate) > 0)
            kept.append(candidate);
    }
    const std::optional<QString> genre
        = shown.genre() ? std::optional<QString>(shown.genre()->toLower()) : std::nullopt;
    const auto sharesWholeGenre
        = [&genre](const Media &m) { return genre && m.genre() && m.genre()->toLower().contains(*genre); };
    std::stable_sort(kept.begin(), kept.end(), [&](const Media &a, const Media &b) {
        const int ya = a.year().value_or(0);
        const int yb = b.year().value_or(0);
        if (ya != yb)
            return ya > yb;
        return sharesWholeGenre(a) && !sharesWholeGenre(b);
    });
    if (kept.size() > MediaSuggestionsService::targetSize)
        kept.resize(MediaSuggestionsService::targetSize);
    return kept;
}

QString MediaDetailSuggestionsState::openingType(const QJsonObject &item)
{
    const QString own = item.value(QStringLiteral("media_type")).toString();
    if (!own.isEmpty())
        return own;
    return item.contains(QStringLiteral("first_air_date")) ? QStringLiteral("tv") : QStringLiteral("movie");
}

QString MediaDetailSuggestionsState::yearText(const QJsonObject &item)
{
    QJsonValue date = item.value(QStringLiteral("release_date"));
    if (date.isUndefined() || date.isNull())
        date = item.value(QStringLiteral("first_air_date"));
    const QString text = date.toString();
    return text.isEmpty() ? QString() : text.section(QLatin1Char('-'), 0, 0);
}

SuggestionListModel::Card MediaDetailSuggestionsState::externalCard(const QJsonObject &item)
{
    SuggestionListModel::Card card;
    const QJsonValue title = item.value(QStringLiteral("title"));
    const QJsonValue name = item.value(QStringLiteral("name"));
    card.title = title.isString() ? title.toString() : name.isString() ? name.toString() : QStringLiteral("Unknown");
    card.posterUrl
        = TMDBUtils::imageUrlOrEmpty(QStringLiteral("w342"), item.value(QStringLiteral("poster_path")).toString());
    card.year = yearText(item);
    const double rating = item.value(QStringLiteral("vote_average")).toDouble(0);
    card.ratingText = ratingText(rating);
    card.showsBadge = rating >= 7.5;
    card.showsRating = rating > 0;
    card.tmdbId = MediaSuggestionsService::idOf(item).toInt();
    card.mediaType = openingType(item);
    QJsonObject typed = item;
    typed.insert(QStringLiteral("media_type"), card.mediaType);
    try {
        card.result = SearchResult::fromTmdb(typed);
    } catch (const RecordFormatError &) {
        // A suggestion whose texts cannot be read still opens by its id.
        card.result = SearchResult(SearchResult::Fields{.id = QString::number(card.tmdbId), .mediaType = card.mediaType});
    }
    return card;
}

SuggestionListModel::Card MediaDetailSuggestionsState::localCard(const Media &media)
{
    SuggestionListModel::Card card;
    card.title = media.title();
    // A stored poster that is no web address (a file name of the record) shows the icon.
    const QString poster = media.posterImage().value_or(QString());
    if (WebAddress::isHttp(poster))
        card.posterUrl = poster;
    // The backend keeps an unset number as 0: no year, no rating.
    card.year = media.year().value_or(0) > 0 ? QString::number(*media.year()) : QString();
    card.showsRating = media.imdbRating().value_or(0) > 0;
    card.ratingText = card.showsRating ? ratingText(*media.imdbRating()) : QString();
    card.owned = true;
    card.media = media;
    return card;
}
