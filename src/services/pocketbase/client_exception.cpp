#include "client_exception.h"

#include <QJsonDocument>
#include <QStringList>

namespace {

QString textForm(int status, const QJsonObject &response, const QString &networkError)
{
    if (!networkError.isEmpty())
        return QStringLiteral("ClientException: network error (%1), status %2").arg(networkError).arg(status);
    const auto body = QString::fromUtf8(QJsonDocument(response).toJson(QJsonDocument::Compact));
    return QStringLiteral("ClientException: status %1, response: %2").arg(status).arg(body);
}

QString readableForm(int status, const QJsonObject &response, const QString &networkError)
{
    if (!networkError.isEmpty())
        return QStringLiteral("network error: ") + networkError;
    QStringList parts;
    const QString message = response.value(QStringLiteral("message")).toString().trimmed();
    if (!message.isEmpty())
        parts.append(message);
    const QJsonObject fields = response.value(QStringLiteral("data")).toObject();
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const QString fieldMessage = it.value().toObject().value(QStringLiteral("message")).toString().trimmed();
        if (!fieldMessage.isEmpty())
            parts.append(it.key() + QStringLiteral(": ") + fieldMessage);
    }
    if (parts.isEmpty())
        return QStringLiteral("status %1").arg(status);
    return parts.join(QLatin1Char(' '));
}

} // namespace

ClientException::ClientException(int status, QJsonObject response, QString networkError)
    : MessageError(readableForm(status, response, networkError), textForm(status, response, networkError))
    , m_status(status)
    , m_response(std::move(response))
    , m_networkError(std::move(networkError))
{
}

ClientException ClientException::networkFailure(QString reason)
{
    return ClientException(0, {}, std::move(reason));
}

ClientException ClientException::invalidAnswer(int status)
{
    return ClientException(
        status, QJsonObject{{QStringLiteral("message"), QStringLiteral("The server's answer could not be read.")}});
}
