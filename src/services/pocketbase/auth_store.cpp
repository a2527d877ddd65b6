#include "auth_store.h"

#include <QDateTime>
#include <QJsonDocument>

bool AuthStore::isValid() const
{
    const auto parts = m_token.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return false;
    const auto payload = QByteArray::fromBase64(parts.at(1).toLatin1(), QByteArray::Base64UrlEncoding);
    const auto exp = QJsonDocument::fromJson(payload).object().value(QStringLiteral("exp")).toDouble();
    return exp > QDateTime::currentSecsSinceEpoch();
}

void AuthStore::save(const QString &token, const RecordModel &model)
{
    m_token = token;
    m_model = model;
    Q_EMIT changed();
}

void AuthStore::clear()
{
    m_token.clear();
    m_model = RecordModel();
    Q_EMIT changed();
}
