#include "credential_store.h"

#include "app/app_config.h"
#include "app/timings.h"
#include "utils/logging.h"

#include <QCoroSignal>
#include <qt6keychain/keychain.h>

#include <memory>
#include <stdexcept>

ZERLITH_LOGGER(lcCredentials, "credentials")

namespace {

// A job deletes itself once it has finished unless told otherwise, and the queued resumption of a
// coroutine waiting for it is dropped when that deletion comes first: the call would never end. So
// each call owns its job, reads the result, and lets it go.
struct JobDeleter {
    void operator()(QKeychain::Job *job) const { job->deleteLater(); }
};

template<typename Job>
using OwnedJob = std::unique_ptr<Job, JobDeleter>;

// Waits for the job within the store's time limit. A job given up on is left to delete itself
// should it ever finish.
template<typename Job>
QCoro::Task<bool> finished(OwnedJob<Job> &job, const char *what)
{
    const auto limit = Timings::current().credentialStoreTimeLimit;
    if (co_await qCoro(job.get(), &QKeychain::Job::finished, limit))
        co_return true;
    qCWarning(lcCredentials).noquote() << "credential store" << what << "gave no answer within" << limit.count()
                                       << "ms; going on without it";
    job.release()->setAutoDelete(true);
    co_return false;
}

template<typename Job>
OwnedJob<Job> prepare(Job *job, const QString &key)
{
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(key);
    return OwnedJob<Job>(job);
}

} // namespace

CredentialStore::CredentialStore()
    : CredentialStore(AppConfig::current().credentialStoreService)
{
}

CredentialStore::CredentialStore(QString service)
    : m_service(std::move(service))
{
}

QCoro::Task<std::optional<QString>> CredentialStore::read(QString key) const
{
    auto job = prepare(new QKeychain::ReadPasswordJob(m_service), key);
    job->start();
    if (!co_await finished(job, "read"))
        throw CredentialStoreError("the credential store gave no answer");
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job->error() != QKeychain::NoError) {
        qCWarning(lcCredentials).noquote() << "credential store read failed:" << job->errorString();
        throw CredentialStoreError("the credential store could not be read");
    }
    co_return job->textData();
}

QCoro::Task<bool> CredentialStore::write(QString key, QString secret) const
{
    auto job = prepare(new QKeychain::WritePasswordJob(m_service), key);
    job->setTextData(secret);
    job->start();
    if (!co_await finished(job, "write"))
        co_return false;
    if (job->error() != QKeychain::NoError) {
        qCWarning(lcCredentials).noquote() << "credential store write failed:" << job->errorString();
        co_return false;
    }
    co_return true;
}

QCoro::Task<bool> CredentialStore::remove(QString key) const
{
    auto job = prepare(new QKeychain::DeletePasswordJob(m_service), key);
    job->start();
    if (!co_await finished(job, "removal"))
        co_return false;
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound) {
        qCWarning(lcCredentials).noquote() << "credential store removal failed:" << job->errorString();
        co_return false;
    }
    co_return true;
}
