#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QNetworkRequest>
#include <QPair>
#include <QString>

#include <memory>
#include <optional>

class QHttpMultiPart;
class QNetworkAccessManager;
class SettingsService;

// What the two debrid clients share to talk to their services: the hand-made form encoding,
// one way to send and wait, and the reading of an answer's JSON.
namespace DebridHttp {

// What a client's calls work with. Each call copies it into its own frame before it first
// waits, so a call whose client is destroyed meanwhile still runs to its end: the network
// access manager lives as long as the last call that holds it.
struct Connection {
    SettingsService *settings = nullptr; // process-wide, never destroyed
    std::shared_ptr<QNetworkAccessManager> network;
};

Connection connection(SettingsService &settings);

using Fields = QList<QPair<QString, QString>>;

// "name=value&..." with every name and value percent-encoded, so a '+' or '&' inside a magnet
// link arrives as it was written.
QByteArray formBody(const Fields &fields);

// A multipart body with one file part. The file name is sent as a quoted string with '"',
// '\\', CR and LF percent-encoded, as browsers do, so no name can end the header line.
QHttpMultiPart *filePart(const QString &name, const QString &fileName, const QByteArray &bytes);

struct Answer {
    int status = 0; // 0 when no answer came
    QByteArray body;
    std::optional<QString> failure; // why no answer came, without address or key
};

enum class Verb { get, post };

// Sends the request (with `multiPart` as its body when given, which the reply then owns) and
// waits for the whole answer. A request that receives nothing for the network inactivity
// time-out ends as a failure. `secret` never appears in the failure text.
QCoro::Task<Answer> send(std::shared_ptr<QNetworkAccessManager> network, QNetworkRequest request, Verb verb,
    QByteArray body, QHttpMultiPart *multiPart, QString secret);

// The body as a JSON object; none with the reason in `error` when it is not one.
std::optional<QJsonObject> jsonObject(const QByteArray &body, QString *error);

// A JSON value as text: a text as it is, an integer exactly, another number in its shortest
// exact form, anything else in compact JSON.
QString valueText(const QJsonValue &value);

// A whole number held exactly: a JSON integer, or a number without a fraction within the range
// of qint64. None for anything else (a fraction, 1e20, a text).
std::optional<qint64> integerValue(const QJsonValue &value);

// A job id as the services give it: a non-empty text, or an integer read exactly. None for a
// null, an empty text, a fraction, a number out of range or anything else.
std::optional<QString> idText(const QJsonValue &value);

// The body shortened for a log line or a failure text, with `secret` blotted out should the
// server echo it.
QString bodyText(const QByteArray &body, const QString &secret, int limit = 300);

} // namespace DebridHttp
