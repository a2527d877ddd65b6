#include "bench_setup.h"

#include "bench_common.h"
#include "window_testing.h"

#include "app/app_config.h"
#include "shell/app_startup.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>

#include <cstdio>

namespace {

// The names under which the benchmark writes into a child's environment and the program reads back
// in this file.
const char *const backendVariable = "ZERLITH_BENCH_BACKEND";
const char *const tmdbVariable = "ZERLITH_BENCH_TMDB";
const char *const emailVariable = "ZERLITH_BENCH_EMAIL";
const char *const passwordVariable = "ZERLITH_BENCH_PASSWORD";

} // namespace

namespace Bench {

bool StandIns::start()
{
    if (!backend.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(backend.error()));
        return false;
    }
    return tmdb.isListening();
}

QProcessEnvironment StandIns::baselineEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
    // Dropped, so the child does not inherit a platform chosen for the benchmark itself.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return environment;
}

QProcessEnvironment StandIns::programEnvironment() const
{
    QProcessEnvironment environment = baselineEnvironment();
    environment.insert(QString::fromLatin1(backendVariable), backend.baseUrl().toString());
    // Stripping the slash lets Program append "/3" and get base/3 rather than base//3.
    environment.insert(QString::fromLatin1(tmdbVariable), tmdb.baseUrl().toString(QUrl::StripTrailingSlash));
    return environment;
}

QProcessEnvironment StandIns::programEnvironment(const PocketBaseFixture::TestUser &user) const
{
    QProcessEnvironment environment = programEnvironment();
    environment.insert(QString::fromLatin1(emailVariable), user.email);
    environment.insert(QString::fromLatin1(passwordVariable), user.password);
    return environment;
}

// The comma expression runs prepareProcess before m_app is made, because m_prepared is declared
// before m_app and members are built in that order.
Program::Program(int &argc, char **argv)
    : m_prepared((AppStartup::prepareProcess(), true))
    , m_app(argc, argv)
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_preferences.path());
    AppConfig config = AppConfig::defaults();
    // An empty URL when the variable is not set.
    config.backendUrl = QUrl(qEnvironmentVariable(backendVariable));
    const QUrl tmdb = standInTmdb();
    config.tmdbApiBase = QUrl(tmdb.toString() + QStringLiteral("/3"));
    config.tmdbImageBase = tmdb;
    config.tmdbApiKey = QStringLiteral("0123456789abcdef0123456789abcdef");
    config.tmdbImageApiKey = QStringLiteral("fedcba9876543210fedcba9876543210");
    AppConfig::setCurrent(config);
}

QUrl standInTmdb()
{
    return QUrl(qEnvironmentVariable(tmdbVariable));
}

std::optional<AtLogin> startAtLogin(QQmlApplicationEngine &engine, int limitMs)
{
    if (!AppStartup::start(engine))
        return std::nullopt;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    const auto shown
        = [window](const char *name) { return WindowTesting::shownItem(window, QString::fromLatin1(name)); };
    // shown is checked before it is dereferenced, since it gives null until the button exists.
    if (!waitFor([&] { return shown("signInButton") && shown("signInButton")->isVisible(); }, limitMs)) {
        std::fprintf(stderr, "no login page\n");
        return std::nullopt;
    }
    shown("emailField")->setProperty("text", qEnvironmentVariable(emailVariable));
    shown("passwordField")->setProperty("text", qEnvironmentVariable(passwordVariable));
    return AtLogin{window, shown("signInButton")};
}

} // namespace Bench
