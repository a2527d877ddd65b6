#include "debrid_http.h"

#include "app/timings.h"

#include <QCoroNetworkReply>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>
#include <QVariant>

#include <cmath>

namespace DebridHttp {

Connection connection(SettingsService &settings)
{
    // Deleted later rather than at once: the last holder may let go while the manager is still
    // delivering a reply's signal.
    std::shared_ptr<QNetworkAccessManager> network(
        new QNetworkAccessManager, [](QNetworkAccessManager *manager) { manager->deleteLater(); });
    return Connection{&settings, std::move(network)};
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

namespace {

QString quotedHeaderValue(QString text)
{
    text.replace(QLatin1Char('"'), QLatin1String("%22"))
        .replace(QLatin1Char('\r'), QLatin1String("%0D"))
        .replace(QLatin1Char('\n'), QLatin1String("%0A"));
    return text;
}

} // namespace

QHttpMultiPart *filePart(const QString &name, const QString &fileName, const QByteArray &bytes)
{
    auto *multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
        QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"")
            .arg(quotedHeaderValue(name), quotedHeaderValue(fileName)));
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
    const QString forms[] = {url.toString(), url.toString(QUrl::FullyEncoded), url.toDisplayString()};
    for (const auto &form : forms)
        text.replace(form, url.path());
    if (!secret.isEmpty()) {
        text.replace(secret, QLatin1String("***"));
        text.replace(QString::fromLatin1(QUrl::toPercentEncoding(secret)), QLatin1String("***"));
    }
    if (text.isEmpty())
        text = QStringLiteral("Network error");
    return text;
}

} // namespace

QCoro::Task<Answer> send(std::shared_ptr<QNetworkAccessManager> network, QNetworkRequest request, Verb verb,
    QByteArray body, QHttpMultiPart *multiPart, QString secret)
{
    request.setTransferTimeout(static_cast<int>(Timings::current().networkInactivityTimeout.count()));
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
    if (answer.status == 0) {
        answer.failure = reply->error() == QNetworkReply::OperationCanceledError
            ? QStringLiteral("The server did not answer in time")
            : failureText(*reply, request.url(), secret);
    }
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

std::optional<qint64> integerValue(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    // The parser keeps an integer that fits qint64 as an integer; only other numbers are doubles.
    const QVariant number = value.toVariant();
    if (number.typeId() == QMetaType::LongLong)
        return number.toLongLong();
    const double real = value.toDouble();
    // 2^63 is exactly representable; every double below it without a fraction fits qint64.
    constexpr double limit = 9223372036854775808.0;
    if (!std::isfinite(real) || std::trunc(real) != real || real >= limit || real < -limit)
        return std::nullopt;
    return static_cast<qint64>(real);
}

QString valueText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        if (const auto integer = integerValue(value))
            return QString::number(*integer);
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.isNull() || value.isUndefined())
        return QStringLiteral("null");
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
}

std::optional<QString> idText(const QJsonValue &value)
{
    if (value.isString()) {
        if (value.toString().isEmpty())
            return std::nullopt;
        return value.toString();
    }
    // Only an integer the parser kept as one: a double has already lost digits beyond 2^53.
    if (value.isDouble() && value.toVariant().typeId() == QMetaType::LongLong)
        return QString::number(value.toVariant().toLongLong());
    return std::nullopt;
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
