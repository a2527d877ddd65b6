#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QNetworkRequest>
#include <QPair>
#include <QString>

#include <optional>

class QHttpMultiPart;
class QNetworkAccessManager;

// What the two debrid clients share to talk to their services: the hand-made form encoding,
// one way to send and wait, and the reading of an answer's JSON.
namespace DebridHttp {

using Fields = QList<QPair<QString, QString>>;

// "name=value&..." with every name and value percent-encoded, so a '+' or '&' inside a magnet
// link arrives as it was written.
QByteArray formBody(const Fields &fields);

// A multipart body with one file part.
QHttpMultiPart *filePart(const QString &name, const QString &fileName, const QByteArray &bytes);

struct Answer {
    int status = 0; // 0 when no answer came
    QByteArray body;
    std::optional<QString> failure; // why no answer came, without address or key
};

enum class Verb { get, post };

// Sends the request (with `multiPart` as its body when given, which the reply then owns) and
// waits for the whole answer. `secret` never appears in the failure text.
QCoro::Task<Answer> send(QNetworkAccessManager *network, QNetworkRequest request, Verb verb, QByteArray body,
    QHttpMultiPart *multiPart, QString secret);

// The body as a JSON object; none with the reason in `error` when it is not one.
std::optional<QJsonObject> jsonObject(const QByteArray &body, QString *error);

// A JSON value as text: a text as it is, a number without a fraction as an integer, anything
// else in compact JSON.
QString valueText(const QJsonValue &value);

// The body shortened for a log line or a failure text, with `secret` blotted out should the
// server echo it.
QString bodyText(const QByteArray &body, const QString &secret, int limit = 300);

} // namespace DebridHttp
