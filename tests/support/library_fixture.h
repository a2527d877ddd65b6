#pragma once

#include "pocketbase_fixture.h"
#include "tmdb_stand_in.h"

#include "state/provider_container.h"

#include <QObject>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The base of the test classes of the library, its additions and its searches: the real backend
// and the TMDb stand-in serving the program, and a fresh provider scope per test.
class LibraryTestBase : public QObject
{
    Q_OBJECT

protected Q_SLOTS:
    void initTestCase()
    {
        const QString failure = start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void init() { reset(); }
    void cleanup() { m_scope.reset(); }
    void cleanupTestCase() { m_backend.reset(); }

protected:
    // The backend and the stand-in as the program's, with no pause between enrichments; the
    // reason when the backend failed to start.
    QString start();
    // Signed out, a fresh scope, and a stand-in without failures or recorded requests.
    void reset();

    // A new user, signed in through the scope's sign-in.
    PocketBaseFixture::TestUser signIn(const QString &prefix = QStringLiteral("user"));

    std::unique_ptr<PocketBaseFixture> m_backend;
    std::unique_ptr<TmdbStandIn> m_tmdb;
    QTemporaryDir m_dir;
    std::unique_ptr<ProviderContainer> m_scope;
};

// The program's user, signed in through a scope as the login form signs in, and a second user
// whose rows share the same series: each with a client of their own.
struct TwoUsers {
    PocketBaseFixture::TestUser user;
    PocketBaseFixture::TestUser other;
    std::unique_ptr<PocketBaseClient> userClient;
    std::unique_ptr<PocketBaseClient> otherClient;

    void create(PocketBaseFixture &backend, const QString &prefix, ProviderContainer &scope);
};
