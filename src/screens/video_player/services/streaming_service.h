#pragma once

#include "models/media.h"
#include "screens/video_player/services/player.h"

#include <QCoroTask>
#include <QString>

#include <stdexcept>

// A failure of the stream preparation. Its text is "Exception: " followed by the message.
class StreamingException : public std::runtime_error
{
public:
    explicit StreamingException(const QString &message);
    QString text() const { return QString::fromUtf8(what()); }
};

// What the player opens: the final link and the request headers it sends for it.
struct StreamingMedia {
    QString url;
    HttpHeaders headers;
};

class StreamingService
{
public:
    StreamingService() = delete;

    // Turns a record's stored link into what the player opens: an Offcloud link as stored, an
    // AllDebrid file link unlocked, any other through the user's debrid service (as stored when
    // there is none). Throws StreamingException.
    static QCoro::Task<StreamingMedia> prepareStreamingMedia(Media media);

    static void logPlayerState(const Player &player);

    // "User-Agent" (the configured player agent), "Accept" and "Accept-Encoding", in that order.
    static HttpHeaders requestHeaders();
};
