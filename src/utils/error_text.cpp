#include "error_text.h"

#include "services/pocketbase/client_exception.h"

#include <QJsonObject>
#include <QStringList>

QString errorText(std::exception_ptr error)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return errorText(e);
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

QString errorText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

namespace {

QString backendText(const ClientException &failure)
{
    if (failure.isNetworkFailure())
        return QStringLiteral("network error: ") + failure.message();
    QStringList parts;
    const QString message = failure.message().trimmed();
    if (!message.isEmpty())
        parts.append(message);
    const QJsonObject fields = failure.response().value(QStringLiteral("data")).toObject();
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const QString fieldMessage = it.value().toObject().value(QStringLiteral("message")).toString().trimmed();
        if (!fieldMessage.isEmpty())
            parts.append(it.key() + QStringLiteral(": ") + fieldMessage);
    }
    if (parts.isEmpty())
        return QStringLiteral("status %1").arg(failure.status());
    return parts.join(QLatin1Char(' '));
}

} // namespace

QString userErrorText(std::exception_ptr error)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const ClientException &failure) {
        return backendText(failure);
    } catch (...) {
    }
    QString text = errorText(error);
    const QString mark = QStringLiteral("Exception: ");
    while (text.startsWith(mark))
        text.remove(0, mark.size());
    text.replace(QStringLiteral(": ") + mark, QStringLiteral(": "));
    return text;
}
