#pragma once

#include "services/http/http_client.h"

#include "services/debrid_service.h"
#include "services/settings_service.h"

#include <QCoroTask>
#include <QJsonValue>
#include <QList>
#include <QLoggingCategory>
#include <QString>

#include <memory>
#include <optional>
#include <type_traits>

class QNetworkAccessManager;

// What the two debrid clients share beyond the HTTP layer: their connection, the files they list
// of a job, and the reading of the job ids and failures of their answers.
namespace DebridHttp {

// What a client's calls work with. Each call copies it into its own frame before it first
// waits, so a call whose client is destroyed meanwhile still runs to its end: the network
// access manager lives as long as the last call that holds it.
struct Connection {
    SettingsService *settings = nullptr; // process-wide, never destroyed
    std::shared_ptr<QNetworkAccessManager> network;
    // The settings of the one operation the client works for; without them, each call reads the
    // settings record itself.
    std::optional<DebridSettings> operationSettings;
};

Connection connection(SettingsService &settings);

// Where a client finds the user's key, and where it says that there is none.
struct KeySource {
    const char *provider; // "AllDebrid", "Offcloud"
    const QLoggingCategory &(*category)();
    std::optional<QString> (*keyIn)(const DebridSettings &settings);
};

// The failure of an upload that found no key.
QString noKeyText();

// Runs `operation` with the user's key. Without a key nothing is sent: the call logs that and
// gives `missing`.
template<typename R, typename... Args>
QCoro::Task<R> withKey(KeySource source, Connection connection, R missing,
    QCoro::Task<R> (*operation)(Connection, QString, Args...), std::type_identity_t<Args>... args)
{
    const auto key = source.keyIn(co_await settingsForCall(connection.settings, connection.operationSettings));
    if (!key) {
        qCDebug(source.category).noquote() << "no" << source.provider << "key, nothing sent";
        co_return missing;
    }
    co_return co_await operation(std::move(connection), *key, std::move(args)...);
}

// What a client's file listing says of a finished job.
struct JobFiles {
    bool passing = false; // the answer said nothing: ask again later
    std::optional<QList<UnifiedFile>> files; // none when the service gives none for the job
};

// Why no answer came, as the debrid clients report it: a time-out in words of its own, anything
// else in the fixed text of the HTTP layer.
QString failureText(const Http::Answer &answer);

// An answer that says nothing about the job: none came, the server failed (5xx), or the body is
// no JSON object. A job check that gets one is asked again at the next check. A redirect to
// another server is no such answer: the check fails.
bool isPassingFailure(const Http::Answer &answer);

// A job id as the services give it: a non-empty text, or an integer read exactly. None for a
// null, an empty text, a fraction, a number out of range or anything else.
std::optional<QString> idText(const QJsonValue &value);

} // namespace DebridHttp
