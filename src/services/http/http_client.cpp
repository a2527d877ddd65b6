#include "http_client.h"

#include "app/timings.h"

#include <QCoroNetworkReply>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>

#include <memory>

namespace Http {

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

    // Both limits abort the reply, which then finishes at once; the flags say which one did.
    // The time limit is the reply's own timer, so that it goes with the reply: a single shot
    // with the reply as its context would stay registered for the whole limit, and thousands of
    // them (two requests a title while artwork is looked up) make every timer started slower.
    auto limits = std::make_shared<std::pair<bool, bool>>(false, false); // time, size
    auto *timeLimit = new QTimer(reply.get());
    timeLimit->setSingleShot(true);
    QObject::connect(timeLimit, &QTimer::timeout, reply.get(), [r = reply.get(), limits] {
        if (r->isFinished())
            return;
        limits->first = true;
        r->abort();
    });
    timeLimit->start(Timings::current().requestTimeLimit);
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), [r = reply.get(), limits] {
        if (r->bytesAvailable() > answerSizeLimit && !limits->second) {
            limits->second = true;
            r->abort();
        }
    });
    co_await qCoro(reply.get()).waitForFinished();

    Answer answer;
    answer.error = reply->error();
    if (limits->second) {
        answer.tooLarge = true;
        answer.failure = QStringLiteral("the server's answer is too large");
        co_return answer;
    }
    if (limits->first) {
        answer.failure = QStringLiteral("no whole answer from the server in time, connection timed out");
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
