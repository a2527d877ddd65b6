#include "debrid_http.h"

#include <QNetworkAccessManager>
#include <QVariant>

namespace DebridHttp {

Connection connection(SettingsService &settings)
{
    // Deleted later rather than at once: the last holder may let go while the manager is still
    // delivering a reply's signal.
    std::shared_ptr<QNetworkAccessManager> network(
        new QNetworkAccessManager, [](QNetworkAccessManager *manager) { manager->deleteLater(); });
    return Connection{&settings, std::move(network), std::nullopt};
}

QString failureText(const Http::Answer &answer)
{
    if (answer.timedOut())
        return QStringLiteral("The server did not answer in time");
    return answer.failure.value_or(Http::describe(answer.error));
}

bool isPassingFailure(const Http::Answer &answer)
{
    // A server that sends the call elsewhere will do so again: asking later changes nothing.
    if (answer.redirectRefused)
        return false;
    if (!answer.answered() || answer.status >= 500)
        return true;
    QString error;
    return !Http::jsonObject(answer.body, &error).has_value();
}

QString noKeyText()
{
    return QStringLiteral("API key not found");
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

} // namespace DebridHttp
