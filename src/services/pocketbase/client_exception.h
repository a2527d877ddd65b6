#pragma once

#include "utils/error_text.h"

#include <QJsonObject>
#include <QString>

// A failed backend request. It carries the HTTP status (0 when no answer came) and the server's
// answer. Its text form never holds the request's address, a token or a password, so it can be
// logged and shown. Its message is what a user reads: the server's own sentences (its message and
// those of the fields it names), never the raw answer.
class ClientException : public MessageError
{
public:
    ClientException(int status, QJsonObject response, QString networkError = {});

    static ClientException networkFailure(QString reason);
    static ClientException invalidAnswer(int status);

    int status() const { return m_status; }
    const QJsonObject &response() const { return m_response; }
    bool isNetworkFailure() const { return !m_networkError.isEmpty(); }

    QString toString() const { return text(); }

private:
    int m_status;
    QJsonObject m_response;
    QString m_networkError;
};
