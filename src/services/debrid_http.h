#pragma once

#include "services/http/http_client.h"

#include <QJsonValue>
#include <QString>

#include <memory>
#include <optional>

class QNetworkAccessManager;
class SettingsService;

// What the two debrid clients share beyond the HTTP layer: their connection, and the reading of
// the job ids and failures of their answers.
namespace DebridHttp {

// What a client's calls work with. Each call copies it into its own frame before it first
// waits, so a call whose client is destroyed meanwhile still runs to its end: the network
// access manager lives as long as the last call that holds it.
struct Connection {
    SettingsService *settings = nullptr; // process-wide, never destroyed
    std::shared_ptr<QNetworkAccessManager> network;
};

Connection connection(SettingsService &settings);

// Why no answer came, as the debrid clients report it: a time-out in words of its own, anything
// else in the fixed text of the HTTP layer.
QString failureText(const Http::Answer &answer);

// A job id as the services give it: a non-empty text, or an integer read exactly. None for a
// null, an empty text, a fraction, a number out of range or anything else.
std::optional<QString> idText(const QJsonValue &value);

} // namespace DebridHttp
