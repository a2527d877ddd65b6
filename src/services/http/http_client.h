#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPair>
#include <QString>
#include <QUrl>

#include <optional>

class QHttpMultiPart;
class QLoggingCategory;
class QNetworkAccessManager;

// What every client of a web service shares: addresses and bodies, sending and waiting, and the
// reading of an answer. An answer is judged by its status and body first (Qt raises an error for
// 4xx and 5xx as well), then decoded. No failure text carries an address, a key or a token.
namespace Http {

using Fields = QList<QPair<QString, QString>>;

// `path` (already percent-encoded, beginning with "/") below the path of `base`, whether or not
// that ends in "/". The query of `base` is kept.
QUrl join(const QUrl &base, const QString &path);

// One path segment, percent-encoded whole: "1/../x" stays one segment.
QString segment(const QString &value);

// "name=value&..." with every name and value percent-encoded, so a '+' or '&' inside a magnet
// link arrives as it was written (QUrlQuery leaves '+' alone).
QByteArray formBody(const Fields &fields);

// A name as a quoted header parameter: '"', CR and LF are percent-encoded, as browsers do, so a
// name can neither end the parameter nor start a header of its own.
QString quotedFileName(QString fileName);

struct FilePart {
    QString field; // the form field
    QString fileName;
    QByteArray bytes;
    QString contentType = QStringLiteral("application/octet-stream");
};

// A form-data body: a JSON part named `jsonName` when one is given, then the file parts.
QHttpMultiPart *multipart(const QList<FilePart> &files, const QString &jsonName = {}, const QJsonObject &json = {});

// The largest answer a request takes (a stored .torrent file, the largest answer the program
// expects, may hold 10 MB). A longer one is cut off and fails.
inline constexpr qint64 answerSizeLimit = 16 * 1024 * 1024;

struct Answer {
    int status = 0; // 0 when no (whole) answer came
    QByteArray body;
    QString contentType;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    // Why no answer came, or why the one that came cannot be used, in a fixed text without
    // address or key (see describe()).
    std::optional<QString> failure;

    bool answered() const { return status != 0; }
    // Nothing came for the network inactivity time-out.
    bool timedOut() const
    {
        return !answered() && error == QNetworkReply::OperationCanceledError && !tooLarge && !redirectRefused
            && !cancelled;
    }
    // The answer ran past answerSizeLimit and was cut off (status and body are then dropped).
    bool tooLarge = false;
    // The server sent the request on to another scheme, host or port, which was not followed:
    // `status` is that of the redirect, the body is empty and `failure` says so.
    bool redirectRefused = false;
    // abortRequests() ended it before its answer was whole.
    bool cancelled = false;
};

// A request for a public file (a stored .torrent file): it carries no key or token, so it follows
// redirects wherever they lead, as long as they are no less safe (no https to http).
QNetworkRequest publicRequest(const QUrl &url);

// Sends the request (with `multiPart` as its body when given; the reply then owns it) and waits
// for the whole answer. Every request carries the network inactivity time-out and the overall
// time limit of Timings, so a server that takes it and says nothing, or trickles its answer, ends
// as a failure; so does an answer longer than answerSizeLimit. The call owns its reply and finishes
// whatever happens to its caller; `network` must outlive the call.
//
// A request may carry a key or a token (in a header, its query or its body), so it follows a
// redirect only within its own origin (scheme, host and port): a redirect elsewhere is not
// followed, nothing is sent there, and the answer fails with `redirectRefused` (logged as a
// warning with the redirect's status, never the address). Only a request that names a redirect
// policy of its own and carries no Authorization header (publicRequest()) keeps that policy.
QCoro::Task<Answer> send(QNetworkAccessManager *network, QNetworkRequest request, QByteArray verb, QByteArray body = {},
    QHttpMultiPart *multiPart = nullptr);

// Ends every request of `network` still waiting for its answer whose address's path ends with
// `path`: each send() of them finishes at once with `cancelled` set. Gives how many it ended.
int abortRequests(QNetworkAccessManager *network, const QString &path);

// A fixed description of a transport failure: Qt's own texts name the host and the port.
QString describe(QNetworkReply::NetworkError error);

// The body in UTF-8, whatever character set the content type names.
QByteArray utf8Body(const Answer &answer);

// The body as a JSON object; none, with the reason in `error`, when it is not one.
std::optional<QJsonObject> jsonObject(const QByteArray &body, QString *error = nullptr);

// The body shortened for a log line or a failure text: `secret` (also percent-encoded) is blotted
// out should the server echo it, and every web address is dropped (an answer can hold download
// links, which open the user's files without a key).
QString bodyText(const QByteArray &body, const QString &secret = {}, int limit = 300);

// Logs what came back for `path` (never the whole address): the status and the body as bodyText()
// gives it, or why nothing came.
void logAnswer(const QLoggingCategory &category, const QString &path, const Answer &answer, const QString &secret = {});

} // namespace Http
