#pragma once

#include <QString>

class Media;

// The processing state of a library record, stored in its `status` as the wire text
// ("processing", "ready", "error").
enum class MediaStatus {
    processing,
    ready,
    error,
    unknown, // any other text: another case, "", a value this program does not write
};

// The value whose wire text is exactly `text`, else unknown.
MediaStatus mediaStatusFromText(const QString &text);
// The wire text; "unknown" for unknown, which is never stored.
QString mediaStatusText(MediaStatus status);
MediaStatus mediaStatus(const Media &media);
