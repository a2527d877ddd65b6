#include "artwork_pass.h"

#include "app/timings.h"
#include "services/media_enrichment_service.h"

#include <QPointer>

#include <utility>

ArtworkPass::ArtworkPass(QObject *parent)
    : QObject(parent)
{
    m_batch.setSingleShot(true);
    connect(&m_batch, &QTimer::timeout, this, &ArtworkPass::flush);
}

void ArtworkPass::start(const QList<Media> &records, const QList<Media> &shownFirst)
{
    stop();
    auto &service = MediaEnrichmentService::instance();
    QHash<QString, qsizetype> positionOf;
    positionOf.reserve(records.size());
    for (qsizetype i = 0; i < records.size(); ++i)
        positionOf.insert(records.at(i).id(), i);

    QList<MediaEnrichmentService::Lookup> lookups;
    QList<bool> taken(records.size(), false);
    const auto take = [&](qsizetype position) {
        if (taken[position])
            return;
        taken[position] = true;
        const Media &media = records.at(position);
        if (service.isKnown(media))
            return;
        const auto lookup = MediaEnrichmentService::lookupOf(media);
        auto &positions = m_positions[lookup->key];
        if (positions.isEmpty())
            lookups.append(*lookup);
        positions.append(position);
    };
    for (const Media &media : shownFirst) {
        const auto position = positionOf.constFind(media.id());
        if (position != positionOf.constEnd())
            take(*position);
    }
    for (qsizetype i = 0; i < records.size(); ++i)
        take(i);
    if (lookups.isEmpty())
        return;
    m_running = true;
    run(m_generation, std::move(lookups));
}

void ArtworkPass::applyKnownArtwork(QList<Media> &records, const QList<qsizetype> &positions)
{
    const auto &artwork = MediaEnrichmentService::instance();
    for (const qsizetype position : positions) {
        if (position < records.size())
            records[position] = artwork.withKnownArtwork(records.at(position));
    }
}

void ArtworkPass::stop()
{
    ++m_generation;
    m_running = false;
    m_batch.stop();
    m_positions.clear();
    m_ready.clear();
}

QCoro::Task<void> ArtworkPass::run(quint64 generation, QList<MediaEnrichmentService::Lookup> lookups)
{
    QPointer<ArtworkPass> self(this);
    const auto answered = [self, generation](const QString &key) {
        return self && self->noteAnswered(generation, key);
    };
    co_await MediaEnrichmentService::instance().lookUpAll(std::move(lookups), answered);
    if (!self || self->m_generation != generation)
        co_return;
    self->m_running = false;
    self->flush();
    self->m_positions.clear();
}

bool ArtworkPass::noteAnswered(quint64 generation, const QString &key)
{
    if (generation != m_generation)
        return false;
    m_ready += m_positions.take(key);
    if (!m_ready.isEmpty() && !m_batch.isActive())
        m_batch.start(Timings::current().artworkBatchInterval);
    return true;
}

void ArtworkPass::flush()
{
    m_batch.stop();
    if (m_ready.isEmpty())
        return;
    Q_EMIT arrived(std::exchange(m_ready, {}));
}
