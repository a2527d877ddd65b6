#include "pocketbase_fixture.h"

#include "free_port.h"
#include "secret_register.h"

#include "test_support.h"

#include "app/app_config.h"
#include "services/pocketbase/pocketbase_service.h"
#include "services/user_preferences_service.h"

#include <QDir>
#include <QElapsedTimer>
#include <QNetworkReply>
#include <QThread>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#endif

namespace {

const QString kAdminEmail = QStringLiteral("admin@zerlith.test");

QString binary()
{
    return QStringLiteral(ZERLITH_POCKETBASE_BIN);
}

QString migrationsDir()
{
    return QStringLiteral(ZERLITH_MIGRATIONS_DIR);
}

// Beside the migrations: backend/pb_hooks.
QString hooksDir()
{
    return QDir(migrationsDir()).absoluteFilePath(QStringLiteral("../pb_hooks"));
}

void dieWithParent(QProcess &process)
{
#ifdef Q_OS_LINUX
    // A crashed test must not leave its server running.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
#else
    Q_UNUSED(process);
#endif
}

} // namespace

PocketBaseFixture::PocketBaseFixture() = default;

PocketBaseFixture::~PocketBaseFixture()
{
    stop();
}

void PocketBaseFixture::setSignInLimit(int failures, int windowSeconds)
{
    m_environment.insert(QStringLiteral("ZERLITH_SIGNIN_LIMIT"), QString::number(failures));
    m_environment.insert(QStringLiteral("ZERLITH_SIGNIN_WINDOW_SECONDS"), QString::number(windowSeconds));
}

bool PocketBaseFixture::runTool(const QStringList &arguments)
{
    QProcess tool;
    dieWithParent(tool);
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(binary(), arguments);
    if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        m_error = QStringLiteral("pocketbase %1 failed: %2").arg(arguments.value(0), QString::fromUtf8(tool.readAll()));
        return false;
    }
    return true;
}

bool PocketBaseFixture::start(quint16 firstPort)
{
    if (!m_dataDir.isValid()) {
        m_error = QStringLiteral("no temporary data folder");
        return false;
    }
    const QString dir = m_dataDir.path();
    const QString adminPassword = TestSupport::uniqueName(QStringLiteral("admin-"));
    SecretRegister::note(adminPassword);
    if (!runTool({QStringLiteral("migrate"), QStringLiteral("up"), QStringLiteral("--dir"), dir,
            QStringLiteral("--migrationsDir"), migrationsDir()}))
        return false;
    if (!runTool({QStringLiteral("admin"), QStringLiteral("create"), kAdminEmail, adminPassword,
            QStringLiteral("--dir"), dir}))
        return false;

    // The port is free when it is chosen, but another test's backend can take it before this
    // server binds it: the server then ends during start-up, or the other server answers in its
    // place (and refuses this administrator). Either way it starts again on another port.
    for (int attempt = 1;; ++attempt) {
        const Start outcome = serve(dir, adminPassword, attempt == 1 ? firstPort : 0);
        if (outcome == Start::served)
            return true;
        stop();
        if (outcome == Start::failed || attempt == 5)
            return false;
    }
}

PocketBaseFixture::Start PocketBaseFixture::serve(const QString &dir, const QString &adminPassword, quint16 port)
{
    m_port = port != 0 ? port : TestSupport::freeServerPort();
    dieWithParent(m_server);
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_server.setStandardOutputFile(QProcess::nullDevice());
    m_server.setProcessEnvironment(m_environment);
    m_server.start(binary(),
        {QStringLiteral("serve"), QStringLiteral("--http"), QStringLiteral("127.0.0.1:%1").arg(m_port),
            QStringLiteral("--dir"), dir, QStringLiteral("--migrationsDir"), migrationsDir(),
            QStringLiteral("--automigrate=false"), QStringLiteral("--hooksDir"), hooksDir(),
            QStringLiteral("--hooksWatch=false")});
    if (!m_server.waitForStarted(30000)) {
        m_error = QStringLiteral("the server did not start: ") + m_server.errorString();
        return Start::failed;
    }
    if (!waitUntilHealthy()) {
        if (m_server.state() != QProcess::Running) {
            m_error = QStringLiteral("the server ended during start-up (exit code %1)").arg(m_server.exitCode());
            return Start::portTaken;
        }
        m_error = QStringLiteral("the server did not answer within a minute");
        return Start::failed;
    }

    m_admin = std::make_unique<PocketBaseClient>(baseUrl());
    try {
        const auto answer = TestSupport::await(m_admin->send("POST", QStringLiteral("/api/admins/auth-with-password"),
            {}, QJsonObject{{QStringLiteral("identity"), kAdminEmail}, {QStringLiteral("password"), adminPassword}}));
        SecretRegister::note(answer.value(QStringLiteral("token")).toString());
        m_admin->authStore().save(answer.value(QStringLiteral("token")).toString(), RecordModel());
    } catch (const ClientException &e) {
        m_error = QStringLiteral("the administrator could not sign in: ") + e.toString();
        m_server.waitForFinished(1000);
        return m_server.state() == QProcess::Running ? Start::failed : Start::portTaken;
    }
    return Start::served;
}

bool PocketBaseFixture::waitUntilHealthy()
{
    PocketBaseClient probe(baseUrl());
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 60000) {
        if (m_server.state() != QProcess::Running)
            return false;
        try {
            TestSupport::await(probe.send("GET", QStringLiteral("/api/health")));
            return true;
        } catch (const ClientException &) {
            QThread::msleep(50);
        }
    }
    return false;
}

void PocketBaseFixture::stop()
{
    m_admin.reset();
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        if (!m_server.waitForFinished(5000)) {
            m_server.kill();
            m_server.waitForFinished(5000);
        }
    }
}

bool PocketBaseFixture::isRunning() const
{
    return m_server.state() == QProcess::Running;
}

QUrl PocketBaseFixture::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

PocketBaseFixture::TestUser PocketBaseFixture::createUser(const QString &prefix)
{
    TestUser user;
    user.name = TestSupport::uniqueName(prefix + QLatin1Char('-'));
    user.email = user.name.toLower() + QStringLiteral("@zerlith.test");
    user.password = QStringLiteral("secret-") + TestSupport::uniqueName(QString());
    SecretRegister::note(user.password);
    PocketBaseClient anonymous(baseUrl());
    const auto record = TestSupport::await(
        anonymous.collection(QStringLiteral("users"))
            .create(QJsonObject{{QStringLiteral("email"), user.email}, {QStringLiteral("password"), user.password},
                {QStringLiteral("passwordConfirm"), user.password}, {QStringLiteral("name"), user.name},
                {QStringLiteral("emailVisibility"), true}}));
    user.id = record.id();
    return user;
}

std::unique_ptr<PocketBaseClient> PocketBaseFixture::signIn(const TestUser &user)
{
    auto client = std::make_unique<PocketBaseClient>(baseUrl());
    TestSupport::await(client->collection(QStringLiteral("users")).authWithPassword(user.email, user.password));
    SecretRegister::note(client->authStore().token());
    return client;
}

std::unique_ptr<PocketBaseClient> PocketBaseFixture::anonymousClient()
{
    return std::make_unique<PocketBaseClient>(baseUrl());
}

void PocketBaseFixture::serveTheProgram(const QString &preferencesFile)
{
    AppConfig config = AppConfig::defaults();
    config.backendUrl = baseUrl();
    // Nothing leaves the machine: TMDb is a closed local port unless a test brings a stand-in.
    config.tmdbApiBase = QUrl(QStringLiteral("http://127.0.0.1:9/3"));
    config.tmdbImageBase = QUrl(QStringLiteral("http://127.0.0.1:9"));
    // Test executables run side by side in one keyring: each keeps its own entries.
    config.credentialStoreService = TestSupport::uniqueName(QStringLiteral("Zerlith-test-"));
    AppConfig::setCurrent(config);
    UserPreferencesService::instance().initializeWithFile(preferencesFile);
}

bool PocketBaseFixture::startForTheProgram(const QString &preferencesFile)
{
    if (!start())
        return false;
    serveTheProgram(preferencesFile);
    return true;
}

void PocketBaseFixture::signInTheProgram(const TestUser &user)
{
    auto &pb = PocketBaseService::instance().pb();
    if (pb.authStore().model().id() != user.id)
        TestSupport::await(pb.collection(QStringLiteral("users")).authWithPassword(user.email, user.password));
}

void PocketBaseFixture::writeDebridSettings(
    PocketBaseClient &client, const QString &owner, const QString &service, const QString &key, QString &settingsId)
{
    auto settings = client.collection(QStringLiteral("settings"));
    const QJsonObject fields{{QStringLiteral("owner"), owner}, {QStringLiteral("maintenance_mode"), false},
        {QStringLiteral("debrid_service"), service}, {QStringLiteral("debrid_api_key"), key}};
    if (settingsId.isEmpty())
        settingsId = TestSupport::await(settings.create(fields)).id();
    else
        TestSupport::await(settings.update(settingsId, fields));
}

ProgramRequestCount::ProgramRequestCount(const QString &collection)
{
    const QString path = QStringLiteral("/api/collections/%1/records").arg(collection);
    QNetworkAccessManager *network = PocketBaseService::instance().pb().network();
    m_counting
        = QObject::connect(network, &QNetworkAccessManager::finished, network, [this, path](QNetworkReply *reply) {
              if (reply->url().path().startsWith(path))
                  ++m_count;
          });
}

ProgramRequestCount::~ProgramRequestCount()
{
    QObject::disconnect(m_counting);
}
