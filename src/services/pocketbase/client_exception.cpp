#include "client_exception.h"

#include <QJsonDocument>

ClientException::ClientException(int status, QJsonObject response, QString networkError)
    : m_status(status)
    , m_response(std::move(response))
    , m_networkError(std::move(networkError))
{
    if (isNetworkFailure()) {
        m_text = QStringLiteral("ClientException: network error (%1), status %2").arg(m_networkError).arg(m_status);
    } else {
        const auto body = QString::fromUtf8(QJsonDocument(m_response).toJson(QJsonDocument::Compact));
        m_text = QStringLiteral("ClientException: status %1, response: %2").arg(m_status).arg(body);
    }
    m_utf8 = m_text.toUtf8();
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

QString ClientException::message() const
{
    if (isNetworkFailure())
        return m_networkError;
    return m_response.value(QStringLiteral("message")).toString();
}
