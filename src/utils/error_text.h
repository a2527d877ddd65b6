#pragma once

#include <QString>

#include <exception>
#include <stdexcept>

// The text of what was raised: what() of a standard exception, "unknown error" for anything
// else, "" for none.
QString errorText(std::exception_ptr error);
QString errorText(const std::exception &error);

// A failure the program raises with a message of its own. message() is the sentence a user
// reads, after a screen's own prefix. what() is its text form: "Exception: " followed by the
// message, where a failure that wraps another one carries that one's text form.
class MessageError : public std::runtime_error
{
public:
    explicit MessageError(const QString &message);
    // `prefix` followed by what `cause` says.
    MessageError(const QString &prefix, std::exception_ptr cause);

    const QString &message() const { return m_message; }
    QString text() const { return QString::fromUtf8(what()); }

protected:
    // A failure whose text form is its own.
    MessageError(QString message, const QString &text);

private:
    QString m_message;
};

// What a user reads of what was raised: the message of a MessageError, else errorText().
QString errorMessage(std::exception_ptr error);
