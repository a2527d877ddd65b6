#pragma once

#include "services/debrid_http.h"
#include "services/debrid_service.h"
#include "services/http/http_client.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// The reading of AllDebrid's answers, apart from the requests that fetch them. Every reader takes
// whatever the service (or anything posing as it) sends and gives none for what it cannot use.
namespace AllDebridAnswers {

// A job whose status code is this is finished; below it is on its way, above it failed.
constexpr qint64 readyCode = 4;

// AllDebrid's success: status 200, a JSON object whose "status" is "success", with a "data"
// object. Gives that "data".
std::optional<QJsonObject> successData(const Http::Answer &answer);

// A refusal as the service words it: `{"status":"error","error":{"code":...,"message":...}}`, at
// the top of an answer or on one job of an upload answer.
struct ServiceError {
    QString code; // "AUTH_BAD_APIKEY", "MAGNET_INVALID_URI" ...
    QString message; // the service's own words, in English
};

// The refusal an answer carries, whatever its HTTP status (the service answers a refused key with
// 401, a refused call with 400 or 200); none for a success or anything else.
std::optional<ServiceError> answerError(const Http::Answer &answer);

// The refusal that the first job an upload answer lists under `listName` carries
// ({"magnets":[{"magnet":...,"error":{...}}]}); none when it has none.
std::optional<ServiceError> jobError(const Http::Answer &answer, const QString &listName);

// What a refusal's code means for the user.
DebridFailure failureOf(const QString &code);

// The first job an upload answer lists under `listName` ("magnets" or "files").
struct CreatedJob {
    QString id; // as text
    // The service had the torrent already: the job is finished at its upload.
    bool ready = false;
};

// None when the answer lists no job or the first one has no usable id.
std::optional<CreatedJob> createdJob(const Http::Answer &answer, const QString &listName);

// The job entry of a status answer's data: the first of a list, or the one object. None for an
// empty list or anything else.
std::optional<QJsonObject> jobEntry(const QJsonObject &data);

// "statusCode" when it is a whole number of at least 0; anything else counts as absent.
std::optional<qint64> statusCode(const QJsonObject &entry);

// The files a files answer's data lists for job `id`, folders flattened, in their order; none when
// it does not list the job or gives an error for it (in `error`, when given).
std::optional<QList<UnifiedFile>> jobFiles(const QJsonObject &data, const QString &id, QString *error = nullptr);

// The direct link of an unlock answer; none for a delayed link (an empty "link") or anything else.
std::optional<QString> directLink(const Http::Answer &answer);

// The file an unlock answer gives: its direct link, its name ("filename") and size ("filesize",
// 0 when absent); none without a direct link (see directLink()) or without a name.
std::optional<UnifiedFile> unlockedFile(const Http::Answer &answer);

} // namespace AllDebridAnswers
