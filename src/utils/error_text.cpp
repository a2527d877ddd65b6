#include "error_text.h"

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

MessageError::MessageError(const QString &message)
    : MessageError(message, QStringLiteral("Exception: ") + message)
{
}

MessageError::MessageError(const QString &prefix, std::exception_ptr cause)
    : MessageError(prefix + errorMessage(cause), QStringLiteral("Exception: ") + prefix + errorText(cause))
{
}

MessageError::MessageError(QString message, const QString &text)
    : std::runtime_error(text.toStdString())
    , m_message(std::move(message))
{
}

QString errorMessage(std::exception_ptr error)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const MessageError &e) {
        return e.message();
    } catch (...) {
    }
    return errorText(error);
}
