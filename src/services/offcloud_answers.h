#pragma once

#include "services/offcloud_service.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <optional>

// The reading of Offcloud's answers, apart from the requests that fetch them. Every reader takes
// whatever the service (or anything posing as it) sends and gives none or an error for what it
// cannot use.
namespace OffcloudAnswers {

// What an "error" text of the service means for the user; `httpStatus` is the answer's status
// (401 and 403 refuse the key, whatever the text).
DebridFailure failureOf(const QString &text, int httpStatus = 200);

// The "error" text of an answer's body; none when the body is no JSON object with one.
std::optional<QString> errorText(const QByteArray &body);

// The judgement of an upload answer's JSON object: its "error" or "not_available", else the
// created job's "requestId".
OffcloudUploadResult uploadResult(const QJsonObject &answer);

// The job's record in a status answer. The service gives it flat ({"status":"downloaded",
// "url":...}), nested ({"status":{"status":"downloaded",...}}) or in a list of requests. Only the
// asked job counts: none for a list without it, or a record that names another job.
std::optional<QJsonObject> jobRecord(const QJsonObject &answer, const QString &requestId);

// The job's state in a status answer; none when the answer holds no record of that job. A
// downloaded job may come without its link (`url` none); its files are then those the cloud's
// explore call lists. A downloaded job's `fileName` is the name the record gives it.
std::optional<OffcloudStatusResult> statusResult(const QJsonObject &answer, const QString &requestId);

// Whether an explore answer is the service's refusal to list a job that is no archive or folder
// ({"error":"Bad archive"}): a job of one file, whose link is its cloud download link.
bool isOneFile(const QByteArray &body);

// The cloud download link of a job's file: <web base>/cloud/download/<requestId>/<fileName>.
QString cloudDownloadLink(const QUrl &webBase, const QString &requestId, const QString &fileName);

// The file links of an explore answer (a JSON list of links), each named by the last segment of
// its path; none when it lists none.
std::optional<QList<UnifiedFile>> exploredFiles(const QByteArray &body);

// A download link as a file, named by the last segment of its path.
UnifiedFile linkedFile(const QString &link);

// The job's name in a status answer; none when the answer names an error or holds no record of
// the job.
std::optional<QString> jobName(const QJsonObject &answer, const QString &requestId);

} // namespace OffcloudAnswers
