#include "http_client.h"

#include "app/timings.h"
#include "utils/logging.h"

#include <QCoroNetworkReply>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>

#include <memory>

ZERLITH_LOGGER(lcHttp, "http")

namespace Http {

namespace {

int defaultPort(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return 443;
    if (scheme == QLatin1String("http"))
        return 80;
    return -1;
}

// Same scheme, host and port, the scheme's default port counting as named.
bool sameOrigin(const QUrl &from, const QUrl &to)
{
    return from.scheme().compare(to.scheme(), Qt::CaseInsensitive) == 0
        && from.host().compare(to.host(), Qt::CaseInsensitive) == 0
        && from.port(defaultPort(from)) == to.port(defaultPort(to));
}

bool isPublic(const QNetworkRequest &request)
{
    return request.attribute(QNetworkRequest::RedirectPolicyAttribute).isValid()
        && !request.hasRawHeader("Authorization");
}

// The mark abortRequests() leaves on a reply it ends.
constexpr char cancelledMark[] = "zerlithCancelled";

// What ended a reply before its answer was in.
struct Interruption {
    bool timeLimit = false;
    bool sizeLimit = false;
    bool otherOrigin = false; // a redirect to another origin
    int redirectStatus = 0;
};

} // namespace

QUrl join(const QUrl &base, const QString &path)
{
    QUrl url = base;
    QString joined = base.path(QUrl::FullyEncoded);
    while (joined.endsWith(QLatin1Char('/')))
        joined.chop(1);
    url.setPath(joined + path, QUrl::StrictMode);
    return url;
}

QString segment(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QByteArray formBody(const Fields &fields)
{
    QByteArray body;
    for (const auto &[name, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}

QString quotedFileName(QString fileName)
{
    fileName.replace(QLatin1Char('"'), QLatin1String("%22"))
        .replace(QLatin1Char('\r'), QLatin1String("%0D"))
        .replace(QLatin1Char('\n'), QLatin1String("%0A"));
    return fileName;
}

QHttpMultiPart *multipart(const QList<FilePart> &files, const QString &jsonName, const QJsonObject &json)
{
    auto *body = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    if (!jsonName.isEmpty()) {
        QHttpPart payload;
        payload.setHeader(QNetworkRequest::ContentDispositionHeader,
            QStringLiteral("form-data; name=\"%1\"").arg(quotedFileName(jsonName)));
        payload.setBody(QJsonDocument(json).toJson(QJsonDocument::Compact));
        body->append(payload);
    }
    for (const auto &file : files) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
            QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"")
                .arg(quotedFileName(file.field), quotedFileName(file.fileName)));
        part.setHeader(QNetworkRequest::ContentTypeHeader, file.contentType);
        part.setBody(file.bytes);
        body->append(part);
    }
    return body;
}

QNetworkRequest publicRequest(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    return request;
}

int abortRequests(QNetworkAccessManager *network, const QString &path)
{
    if (!network || path.isEmpty())
        return 0;
    int ended = 0;
    // The manager is the parent of the replies it makes; send() deletes each one later.
    const auto replies = network->findChildren<QNetworkReply *>(QString(), Qt::FindDirectChildrenOnly);
    for (QNetworkReply *reply : replies) {
        if (reply->isFinished() || !reply->url().path().endsWith(path))
            continue;
        reply->setProperty(cancelledMark, true);
        reply->abort();
        ++ended;
    }
    return ended;
}

QString describe(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("connection refused");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("connection closed by the server");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("server not found, no connection");
    case QNetworkReply::TimeoutError:
        return QStringLiteral("connection timed out");
    case QNetworkReply::OperationCanceledError:
        // What Qt reports when the server has sent nothing for the transfer time-out.
        return QStringLiteral("no answer from the server, connection timed out");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("secure connection failed");
    default:
        return QStringLiteral("no connection to the server");
    }
}

QCoro::Task<Answer> send(QNetworkAccessManager *network, QNetworkRequest request, QByteArray verb, QByteArray body,
    QHttpMultiPart *multiPart)
{
    request.setTransferTimeout(int(Timings::current().networkInactivityTimeout.count()));
    // Each redirect is judged before it is followed: Qt would send the request's headers (a
    // bearer key, a token) to wherever the server points.
    const bool sameOriginOnly = !isPublic(request);
    if (sameOriginOnly)
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    QNetworkReply *sent = nullptr;
    if (multiPart) {
        sent = network->sendCustomRequest(request, verb, multiPart);
        multiPart->setParent(sent);
    } else if (verb == "GET" || verb == "DELETE") {
        sent = network->sendCustomRequest(request, verb);
    } else {
        sent = network->sendCustomRequest(request, verb, body);
    }
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(sent, [](QNetworkReply *r) { r->deleteLater(); });

    // Each limit aborts the reply, which then finishes at once; the flags say which one did.
    // The time limit is the reply's own timer, so that it goes with the reply: a single shot
    // with the reply as its context would stay registered for the whole limit, and thousands of
    // them (two requests a title while artwork is looked up) make every timer started slower.
    auto ended = std::make_shared<Interruption>();
    auto *timeLimit = new QTimer(reply.get());
    timeLimit->setSingleShot(true);
    QObject::connect(timeLimit, &QTimer::timeout, reply.get(), [r = reply.get(), ended] {
        if (r->isFinished())
            return;
        ended->timeLimit = true;
        r->abort();
    });
    timeLimit->start(Timings::current().requestTimeLimit);
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), [r = reply.get(), ended] {
        if (r->bytesAvailable() > answerSizeLimit && !ended->sizeLimit) {
            ended->sizeLimit = true;
            r->abort();
        }
    });
    if (sameOriginOnly) {
        // Every hop is compared with the first address: each one allowed stays on its origin.
        QObject::connect(reply.get(), &QNetworkReply::redirected, reply.get(),
            [r = reply.get(), origin = request.url(), ended](const QUrl &target) {
                if (sameOrigin(origin, target)) {
                    Q_EMIT r->redirectAllowed();
                    return;
                }
                ended->otherOrigin = true;
                ended->redirectStatus = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                r->abort();
            });
    }
    co_await qCoro(reply.get()).waitForFinished();

    Answer answer;
    answer.error = reply->error();
    if (ended->otherOrigin) {
        qCWarning(lcHttp).noquote() << verb << "answered" << ended->redirectStatus
                                    << "with a redirect to another server: not followed, the request failed";
        answer.status = ended->redirectStatus;
        answer.redirectRefused = true;
        answer.failure = QStringLiteral("the server sent the request on to another address");
        co_return answer;
    }
    if (ended->sizeLimit) {
        answer.tooLarge = true;
        answer.failure = QStringLiteral("the server's answer is too large");
        co_return answer;
    }
    if (ended->timeLimit) {
        answer.failure = QStringLiteral("no whole answer from the server in time, connection timed out");
        co_return answer;
    }
    if (reply->property(cancelledMark).toBool()) {
        answer.cancelled = true;
        answer.failure = QStringLiteral("the request was cancelled");
        co_return answer;
    }
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    answer.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    if (!answer.answered())
        answer.failure = describe(answer.error);
    co_return answer;
}

QByteArray utf8Body(const Answer &answer)
{
    const auto charsetAt = answer.contentType.indexOf(QLatin1String("charset="), 0, Qt::CaseInsensitive);
    if (charsetAt < 0)
        return answer.body;
    QString charset = answer.contentType.mid(charsetAt + 8).section(QLatin1Char(';'), 0, 0).trimmed();
    charset.remove(QLatin1Char('"'));
    if (charset.compare(QLatin1String("utf-8"), Qt::CaseInsensitive) == 0)
        return answer.body;
    QStringDecoder decoder(charset.toLatin1().constData());
    if (!decoder.isValid())
        return answer.body;
    const QString text = decoder(answer.body);
    return text.toUtf8();
}

std::optional<QJsonObject> jsonObject(const QByteArray &body, QString *error)
{
    QJsonParseError parseError;
    const auto document = QJsonDocument::fromJson(body, &parseError);
    QString reason;
    if (parseError.error != QJsonParseError::NoError)
        reason = QStringLiteral("Invalid JSON: ") + parseError.errorString();
    else if (!document.isObject())
        reason = QStringLiteral("Invalid response format");
    if (!reason.isEmpty()) {
        if (error)
            *error = reason;
        return std::nullopt;
    }
    return document.object();
}

QString bodyText(const QByteArray &body, const QString &secret, int limit)
{
    // Blotted before it is cut, so a cut cannot leave part of the secret.
    QString text = QString::fromUtf8(body);
    if (!secret.isEmpty()) {
        text.replace(secret, QLatin1String("***"));
        text.replace(QString::fromLatin1(QUrl::toPercentEncoding(secret)), QLatin1String("***"));
    }
    static const QRegularExpression address(
        QStringLiteral("https?:[^\\s\"'<>]+"), QRegularExpression::CaseInsensitiveOption);
    text.replace(address, QStringLiteral("<link>"));
    if (text.size() > limit)
        text = text.left(limit) + QStringLiteral("…");
    return text;
}

void logAnswer(const QLoggingCategory &category, const QString &path, const Answer &answer, const QString &secret)
{
    if (answer.failure)
        qCDebug(category).noquote() << path << "failed:" << *answer.failure;
    else
        qCDebug(category).noquote() << path << answer.status << bodyText(answer.body, secret);
}

} // namespace Http
