#pragma once

#include "models/media.h"
#include "services/media_enrichment_service.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTimer>

// The artwork look-ups of one published list, run after it was published: the titles that are
// not known yet, those shown first in the order they are shown, the rest after them. What arrives
// is handed out in batches, as positions in the list the pass started with. Starting again, or
// stopping, supersedes the pass that runs: it hands out nothing more.
class ArtworkPass : public QObject
{
    Q_OBJECT

public:
    explicit ArtworkPass(QObject *parent = nullptr);

    void start(const QList<Media> &records, const QList<Media> &shownFirst);
    void stop();
    bool isRunning() const { return m_running; }

    // Gives the records at `positions` (as `arrived` hands them out) the artwork known for them.
    static void applyKnownArtwork(QList<Media> &records, const QList<qsizetype> &positions);

Q_SIGNALS:
    // The artwork of the records at these positions is known now
    // (MediaEnrichmentService::withKnownArtwork gives it).
    void arrived(const QList<qsizetype> &positions);

private:
    QCoro::Task<void> run(quint64 generation, QList<MediaEnrichmentService::Lookup> lookups);
    bool noteAnswered(quint64 generation, const QString &key);
    void flush();

    quint64 m_generation = 0;
    bool m_running = false;
    QHash<QString, QList<qsizetype>> m_positions;
    QList<qsizetype> m_ready;
    QTimer m_batch;
};
