#include "episode_selector_state.h"

#include "services/tmdb_service.h"
#include "utils/logging.h"

#include <QJsonArray>
#include <QPointer>

ZERLITH_LOGGER(lcEpisodeSelector, "episode_selector")

EpisodeSelectorState::EpisodeSelectorState(QObject *parent)
    : QObject(parent)
{
}

void EpisodeSelectorState::componentComplete()
{
    m_complete = true;
    load();
}

void EpisodeSelectorState::setTmdbId(const QString &id)
{
    if (id == m_tmdbId)
        return;
    m_tmdbId = id;
    Q_EMIT requestChanged();
    if (m_complete)
        load();
}

void EpisodeSelectorState::setSeasonNumber(int number)
{
    if (number == m_seasonNumber)
        return;
    m_seasonNumber = number;
    Q_EMIT requestChanged();
    if (m_complete)
        load();
}

QString EpisodeSelectorState::heading() const
{
    return QStringLiteral("Sélectionnez un épisode (Saison %1) :").arg(m_seasonNumber);
}

QCoro::Task<void> EpisodeSelectorState::load()
{
    QPointer<EpisodeSelectorState> self(this);
    const quint64 generation = ++m_generation;
    const QString id = m_tmdbId;
    const int season = m_seasonNumber;
    m_episodes.clear();
    m_loading = !id.isEmpty() && season >= 0;
    Q_EMIT changed();
    if (!m_loading)
        co_return;

    const auto answer = co_await TMDbService::instance().getSeasonDetails(id, season);
    if (!self || self->m_generation != generation) {
        qCDebug(lcEpisodeSelector).noquote() << "late episodes of" << id << "season" << season << "dropped";
        co_return;
    }
    QVariantList rows;
    const auto entries = answer ? answer->value(QStringLiteral("episodes")).toArray() : QJsonArray();
    for (const auto &entry : entries) {
        if (!entry.isObject())
            continue;
        const QJsonObject episode = entry.toObject();
        const int number = episode.value(QStringLiteral("episode_number")).toInt();
        const QString name = episode.value(QStringLiteral("name")).toString();
        rows.append(QVariantMap{
            {QStringLiteral("episodeNumber"), number},
            {QStringLiteral("title"), name.isEmpty() ? QStringLiteral("Épisode %1").arg(number) : name},
            {QStringLiteral("overview"), episode.value(QStringLiteral("overview")).toString()},
            {QStringLiteral("item"), episode.toVariantMap()},
        });
    }
    self->m_episodes = rows;
    self->m_loading = false;
    Q_EMIT self->changed();
}
