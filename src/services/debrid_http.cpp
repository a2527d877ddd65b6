#include "debrid_http.h"

#include <QCoroNetworkReply>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>

#include <memory>

namespace DebridHttp {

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

QHttpMultiPart *filePart(const QString &name, const QString &fileName, const QByteArray &bytes)
{
    auto *multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QString quotedName = fileName;
    quotedName.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
        QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"").arg(name, quotedName));
    part.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-bittorrent"));
    part.setBody(bytes);
    multiPart->append(part);
    return multiPart;
}

namespace {

QString failureText(const QNetworkReply &reply, const QUrl &url, const QString &secret)
{
    QString text = reply.errorString();
    // Qt names the address in some of its texts; keep the path only.
    for (const auto format : {QUrl::PrettyDecoded, QUrl::FullyEncoded, QUrl::FullyDecoded})
        text.replace(url.toString(format), url.path());
    if (!secret.isEmpty()) {
        text.replace(secret, QLatin1String("***"));
        text.replace(QString::fromLatin1(QUrl::toPercentEncoding(secret)), QLatin1String("***"));
    }
    if (text.isEmpty())
        text = QStringLiteral("Network error");
    return text;
}

} // namespace

QCoro::Task<Answer> send(QNetworkAccessManager *network, QNetworkRequest request, Verb verb, QByteArray body,
    QHttpMultiPart *multiPart, QString secret)
{
    QNetworkReply *sent = nullptr;
    if (multiPart) {
        sent = network->post(request, multiPart);
        multiPart->setParent(sent);
    } else if (verb == Verb::get) {
        sent = network->get(request);
    } else {
        sent = network->post(request, body);
    }
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(sent, [](QNetworkReply *r) { r->deleteLater(); });
    co_await qCoro(reply.get()).waitForFinished();

    Answer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    if (answer.status == 0)
        answer.failure = failureText(*reply, request.url(), secret);
    co_return answer;
}

std::optional<QJsonObject> jsonObject(const QByteArray &body, QString *error)
{
    QJsonParseError parseError;
    const auto document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = QStringLiteral("Invalid JSON: ") + parseError.errorString();
        return std::nullopt;
    }
    if (!document.isObject()) {
        *error = QStringLiteral("Invalid response format");
        return std::nullopt;
    }
    return document.object();
}

QString valueText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (number == static_cast<double>(static_cast<qint64>(number)))
            return QString::number(static_cast<qint64>(number));
        return QString::number(number);
    }
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.isNull() || value.isUndefined())
        return QStringLiteral("null");
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
}

QString bodyText(const QByteArray &body, const QString &secret, int limit)
{
    QString text = QString::fromUtf8(body.left(limit));
    if (body.size() > limit)
        text += QStringLiteral("…");
    if (!secret.isEmpty())
        text.replace(secret, QLatin1String("***"));
    return text;
}

} // namespace DebridHttp
