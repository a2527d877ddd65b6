#pragma once

#include "models/media.h"
#include "screens/video_player/services/player.h"

#include "utils/error_text.h"

#include <QCoroTask>
#include <QString>

// A failure of the stream preparation.
class StreamingException : public MessageError
{
public:
    enum class Reason {
        // The record has no link the player could open.
        noLink,
        // The debrid service gave no playable link for the stored one.
        linkRefused,
    };

    explicit StreamingException(const QString &message, Reason reason = Reason::noLink)
        : MessageError(message)
        , m_reason(reason)
    {
    }

    Reason reason() const { return m_reason; }

private:
    Reason m_reason;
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
