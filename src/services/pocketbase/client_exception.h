#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <exception>

// A failed backend request. It carries the HTTP status (0 when no answer came) and the server's
// answer. Its text form never holds the request's address, a token or a password, so it can be
// logged and shown.
class ClientException : public std::exception
{
public:
    ClientException(int status, QJsonObject response, QString networkError = {});

    static ClientException networkFailure(QString reason);
    static ClientException invalidAnswer(int status);

    int status() const { return m_status; }
    const QJsonObject &response() const { return m_response; }
    QString message() const;
    bool isNetworkFailure() const { return !m_networkError.isEmpty(); }

    QString toString() const { return m_text; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    int m_status;
    QJsonObject m_response;
    QString m_networkError;
    QString m_text;
    QByteArray m_utf8;
};
