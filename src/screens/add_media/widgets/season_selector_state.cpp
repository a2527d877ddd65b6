#include "season_selector_state.h"

#include "screens/add_media/services/media_item_utils.h"
#include "services/tmdb_service.h"
#include "utils/logging.h"
#include "utils/tmdb_utils.h"

#include <QJsonArray>
#include <QPointer>

ZERLITH_LOGGER(lcSeasonSelector, "season_selector")

SeasonSelectorState::SeasonSelectorState(QObject *parent)
    : QObject(parent)
{
}

void SeasonSelectorState::componentComplete()
{
    m_complete = true;
    load();
}

void SeasonSelectorState::setTmdbId(const QString &id)
{
    if (id == m_tmdbId)
        return;
    m_tmdbId = id;
    Q_EMIT tmdbIdChanged();
    if (m_complete)
        load();
}

QString SeasonSelectorState::episodeCountText(int count)
{
    return QString::number(count) + QStringLiteral(" épisode") + (count >= 2 ? QStringLiteral("s") : QString());
}

QCoro::Task<void> SeasonSelectorState::load()
{
    QPointer<SeasonSelectorState> self(this);
    const quint64 generation = ++m_generation;
    const QString id = m_tmdbId;
    m_seasons.clear();
    m_loading = !id.isEmpty();
    Q_EMIT changed();
    if (id.isEmpty())
        co_return;

    const auto details = co_await TMDbService::instance().getTvDetails(id);
    if (!self || self->m_generation != generation) {
        qCDebug(lcSeasonSelector).noquote() << "late seasons of" << id << "dropped";
        co_return;
    }
    QVariantList rows;
    const auto entries = details ? details->value(QStringLiteral("seasons")).toArray() : QJsonArray();
    for (const auto &entry : entries) {
        const QJsonObject season = entry.toObject();
        const int number = season.value(QStringLiteral("season_number")).toInt();
        if (!entry.isObject() || number == 0)
            continue;
        rows.append(QVariantMap{
            {QStringLiteral("seasonNumber"), number},
            {QStringLiteral("title"), QStringLiteral("Saison %1").arg(number)},
            {QStringLiteral("episodeCountText"),
                episodeCountText(season.value(QStringLiteral("episode_count")).toInt())},
            {QStringLiteral("posterUrl"),
                TMDBUtils::imageUrlOrEmpty(
                    QStringLiteral("w500"), season.value(QStringLiteral("poster_path")).toString())},
            {QStringLiteral("fallbackText"), QStringLiteral("S%1").arg(number)},
            {QStringLiteral("item"), season.toVariantMap()},
        });
    }
    self->m_seasons = rows;
    self->m_loading = false;
    Q_EMIT self->changed();
}
