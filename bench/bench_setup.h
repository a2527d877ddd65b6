#pragma once

// What the benchmarks of the whole program share around their runs: before them, the backend and
// the TMDb stand-in started and the environment of the program started against them; in that
// program, the configuration and the sign-in it takes from that environment.

#include "library_seed.h"
#include "pocketbase_fixture.h"

#include <QGuiApplication>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QUrl>

#include <optional>

class QQmlApplicationEngine;
class QQuickItem;
class QQuickWindow;

namespace Bench {

// Before the runs: a real backend (PocketBase with our schema), the TMDb stand-in of the seeded
// libraries, and a home folder of their own for the programs a benchmark starts.
class StandIns
{
public:
    // Starts the backend; false (having said why, when the backend did not start) when it or the
    // stand-in is not there.
    bool start();

    // The environment of a baseline such as the bare window: the home folder (HOME and
    // XDG_CONFIG_HOME), the benchmark's display.
    QProcessEnvironment baselineEnvironment() const;
    // The environment of the program: the same, with the addresses of the backend and the stand-in.
    QProcessEnvironment programEnvironment() const;
    // The same, for a program that signs in as `user` through the login page.
    QProcessEnvironment programEnvironment(const PocketBaseFixture::TestUser &user) const;

    PocketBaseFixture backend;
    LibrarySeed::TmdbServer tmdb;

private:
    QTemporaryDir m_home;
};

// In that program: the process prepared and the application made as main makes them, the
// preferences in a folder of their own, and the configuration that points at the backend and the
// stand-in, with TMDb keys.
class Program
{
public:
    Program(int &argc, char **argv);

    QGuiApplication &app() { return m_app; }

private:
    bool m_prepared; // before the application
    QGuiApplication m_app;
    QTemporaryDir m_preferences;
};

// In that program: the stand-in's address.
QUrl standInTmdb();

// The program's window, its login page filled in.
struct AtLogin {
    QQuickWindow *window = nullptr;
    QQuickItem *signInButton = nullptr; // to be pressed
};

// Starts the program's window as main starts it, waits (the event loop turning) for the login
// page after the intro and fills its form as a user does, with the user of the environment; none
// when the window did not start or the page did not come in `limitMs`.
std::optional<AtLogin> startAtLogin(QQmlApplicationEngine &engine, int limitMs = 60000);

} // namespace Bench
