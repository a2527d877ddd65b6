#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

// The platform's store of secrets (Secret Service, Credential Manager, Keychain) through
// QtKeychain, without its plain-text fallback. Every operation reports failure by its result and
// never raises; nothing of a secret is logged.
class CredentialStore
{
public:
    // The program's own entries, under the configured service name.
    CredentialStore();
    explicit CredentialStore(QString service);

    // The secret, or nothing when none is kept under the key. Throws CredentialStoreError when
    // the store cannot be read.
    QCoro::Task<std::optional<QString>> read(QString key) const;
    QCoro::Task<bool> write(QString key, QString secret) const;
    QCoro::Task<bool> remove(QString key) const;

private:
    QString m_service;
};

class CredentialStoreError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
