#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>
#include <stdexcept>

// The signed-in record of the collection `users`.
struct User {
    QString id;
    QString name;
    QString email;
    std::optional<QString> avatar;

    // Throws std::invalid_argument when `id`, `name` or `email` is missing or not a text.
    static User fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    bool operator==(const User &) const = default;
};
