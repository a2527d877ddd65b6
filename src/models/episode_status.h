#pragma once

#include <QDebug>
#include <QString>

// The processing state of an episode, stored in the record's `status` as its wire text.
enum class EpisodeStatus {
    processing,
    ready,
    error,
    notAvailable,
};

// The value whose wire text is exactly `text`; any other text (another case, "available", "")
// gives notAvailable.
EpisodeStatus episodeStatusFromString(const QString &text);
QString episodeStatusWireText(EpisodeStatus status);
// "EpisodeStatus." followed by the value's name.
QString episodeStatusDebugText(EpisodeStatus status);

QDebug operator<<(QDebug debug, EpisodeStatus status);
