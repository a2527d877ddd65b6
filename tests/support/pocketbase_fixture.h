#pragma once

#include "services/pocketbase/pocketbase_client.h"

#include <QProcess>
#include <QTemporaryDir>

#include <memory>

// A real PocketBase server with our migrations, on a free loopback port with a data folder of its
// own; started by the test executable and stopped (with its data) when the fixture goes.
class PocketBaseFixture
{
public:
    struct TestUser {
        QString id;
        QString email;
        QString password;
        QString name;
    };

    PocketBaseFixture();
    ~PocketBaseFixture();

    PocketBaseFixture(const PocketBaseFixture &) = delete;
    PocketBaseFixture &operator=(const PocketBaseFixture &) = delete;

    // Sign-ins refused with 429 after `failures` failed ones within `windowSeconds` (per account
    // and per address); the server's defaults unless set before start().
    void setSignInLimit(int failures, int windowSeconds);

    // Starts the server and waits until it answers; false (with the reason in error()) otherwise.
    // A free port is chosen, unless `firstPort` is given for the first try.
    bool start(quint16 firstPort = 0);
    void stop();
    bool isRunning() const;
    QString error() const { return m_error; }

    QUrl baseUrl() const;
    quint16 port() const { return m_port; }

    // A client signed in as the server's administrator.
    PocketBaseClient &admin() { return *m_admin; }

    // A new user with a fresh address; created through the public sign-up route.
    TestUser createUser(const QString &prefix = QStringLiteral("user"));
    // A new client of this server, signed in as the user.
    std::unique_ptr<PocketBaseClient> signIn(const TestUser &user);
    std::unique_ptr<PocketBaseClient> anonymousClient();

    // Makes this server the program's backend (before its backend client is first used) and
    // gives the program preferences of its own in `preferencesFile`.
    void serveTheProgram(const QString &preferencesFile);
    // start() and serveTheProgram() in one.
    bool startForTheProgram(const QString &preferencesFile);

    // Signs the program's backend client in as the user, unless it is signed in as them already.
    static void signInTheProgram(const TestUser &user);
    // Names `service` with `key` in the owner's settings record, written through `client`: made
    // when `settingsId` is empty (which then holds its id), changed otherwise.
    static void writeDebridSettings(PocketBaseClient &client, const QString &owner, const QString &service,
        const QString &key, QString &settingsId);

private:
    enum class Start { served, portTaken, failed };

    bool runTool(const QStringList &arguments);
    Start serve(const QString &dir, const QString &adminPassword, quint16 port);
    bool waitUntilHealthy();

    QTemporaryDir m_dataDir;
    QProcess m_server;
    quint16 m_port = 0;
    QString m_error;
    std::unique_ptr<PocketBaseClient> m_admin;
    QProcessEnvironment m_environment = QProcessEnvironment::systemEnvironment();
};

// Counts the requests of the program's backend client for the records of `collection`, from its
// making to its end (each answered request, whatever the answer).
class ProgramRequestCount
{
public:
    explicit ProgramRequestCount(const QString &collection);
    ~ProgramRequestCount();
    ProgramRequestCount(const ProgramRequestCount &) = delete;
    ProgramRequestCount &operator=(const ProgramRequestCount &) = delete;

    int value() const { return m_count; }

private:
    int m_count = 0;
    QMetaObject::Connection m_counting;
};
