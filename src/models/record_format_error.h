#pragma once

#include <QString>

#include <stdexcept>

// A backend record that a strict reader cannot take: a required field is missing, or a field holds
// a value of another type than its column allows.
class RecordFormatError : public std::invalid_argument
{
public:
    explicit RecordFormatError(const QString &message)
        : std::invalid_argument(message.toStdString())
    {
    }
};
