#include "user.h"

namespace {

QString requiredText(const QJsonObject &json, const QString &key)
{
    const auto value = json.value(key);
    if (!value.isString())
        throw std::invalid_argument("a user record needs a text " + key.toStdString());
    return value.toString();
}

} // namespace

User User::fromJson(const QJsonObject &json)
{
    User user;
    user.id = requiredText(json, QStringLiteral("id"));
    user.name = requiredText(json, QStringLiteral("name"));
    user.email = requiredText(json, QStringLiteral("email"));
    const auto avatar = json.value(QStringLiteral("avatar"));
    if (avatar.isString())
        user.avatar = avatar.toString();
    return user;
}

QJsonObject User::toJson() const
{
    return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("name"), name}, {QStringLiteral("email"), email},
        {QStringLiteral("avatar"), avatar ? QJsonValue(*avatar) : QJsonValue()}};
}
