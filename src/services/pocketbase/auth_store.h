#pragma once

#include "models/record_model.h"

#include <QObject>

// The sign-in of the backend client: its token and the signed-in record, held in memory only.
class AuthStore : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    QString token() const { return m_token; }
    const RecordModel &model() const { return m_model; }

    // A token is valid while it is present and its expiry lies in the future.
    bool isValid() const;

    void save(const QString &token, const RecordModel &model);
    void clear();

Q_SIGNALS:
    void changed();

private:
    QString m_token;
    RecordModel m_model;
};
