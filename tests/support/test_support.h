#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QEventLoop>
#include <QMetaObject>
#include <QString>

#include <exception>
#include <optional>
#include <source_location>

namespace TestSupport {

// Where tests leave what a person should look at (screenshots); made on first use.
QString outputDir();

namespace detail {

template<typename T>
QCoro::Task<void> runToEnd(
    QCoro::Task<T> task, QEventLoop &loop, std::optional<T> &result, std::exception_ptr &error, bool &done)
{
    try {
        result.emplace(co_await std::move(task));
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}

inline QCoro::Task<void> runToEnd(QCoro::Task<void> task, QEventLoop &loop, std::exception_ptr &error, bool &done)
{
    try {
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}

// Notes which await let `error` out, so that a test function it escapes from can say where.
[[noreturn]] void rethrowFrom(std::exception_ptr error, const std::source_location &where);

using StaticMetacall = void (*)(QObject *, QMetaObject::Call, int, void **);
void callGuarded(StaticMetacall call, QObject *object, QMetaObject::Call kind, int index, void **arguments);

template<typename T>
void guardedMetacall(QObject *object, QMetaObject::Call kind, int index, void **arguments)
{
    callGuarded(T::staticMetaObject.d.static_metacall, object, kind, index, arguments);
}

} // namespace detail

// Runs a task to its end in a local event loop and gives its result; what the task throws is
// thrown here (a test that expects it catches it; one that does not fails with its text when
// it runs as a Guarded test object).
template<typename T>
T await(QCoro::Task<T> &&task, std::source_location where = std::source_location::current())
{
    QEventLoop loop;
    std::optional<T> result;
    std::exception_ptr error;
    bool done = false;
    auto runner = detail::runToEnd(std::move(task), loop, result, error, done);
    if (!done)
        loop.exec();
    if (error)
        detail::rethrowFrom(error, where);
    return std::move(*result);
}

inline void await(QCoro::Task<void> &&task, std::source_location where = std::source_location::current())
{
    QEventLoop loop;
    std::exception_ptr error;
    bool done = false;
    auto runner = detail::runToEnd(std::move(task), loop, error, done);
    if (!done)
        loop.exec();
    if (error)
        detail::rethrowFrom(error, where);
}

// The bytes of the test torrent `name` (in tests/unit/data/torrents); a missing one ends the run.
QByteArray testTorrent(const QString &name);

// A name that no other test or run uses.
QString uniqueName(const QString &prefix);

// The test object T as QTest runs it: an exception that escapes one of its slots (a test
// function, its data function, init, cleanup) becomes that function's failure, saying what was
// thrown and by which await, and the run goes on with the next function. QTest itself would
// end the whole process. QTest reaches the slots through metaObject(): this one is T's, with
// the call into the slots wrapped.
template<typename T>
class Guarded : public T
{
public:
    using T::T;

    const QMetaObject *metaObject() const override
    {
        static const QMetaObject guarded = [] {
            QMetaObject copy = T::staticMetaObject;
            copy.d.static_metacall = &detail::guardedMetacall<T>;
            return copy;
        }();
        return &guarded;
    }
};

// Whether the credential-store tests can reach the D-Bus session with the unlocked keyring
// that scripts/test starts. Without it they are skipped when run by hand, and fail in CI and
// under scripts/test, where a missing keyring means a broken set-up.
bool keyringSessionExpected();

} // namespace TestSupport

// QTEST_MAIN and QTEST_GUILESS_MAIN for a Guarded test object.
#define ZERLITH_TEST_MAIN(TestObject) QTEST_MAIN(TestSupport::Guarded<TestObject>)
#define ZERLITH_TEST_GUILESS_MAIN(TestObject) QTEST_GUILESS_MAIN(TestSupport::Guarded<TestObject>)

// Skips (by hand) or fails (CI, scripts/test) the calling test function when the keyring
// session is missing.
#define REQUIRE_KEYRING_SESSION()                                                                                      \
    do {                                                                                                               \
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {                                                 \
            if (TestSupport::keyringSessionExpected())                                                                 \
                QFAIL("the D-Bus session with the test keyring is missing (scripts/test starts it)");                  \
            QSKIP("the credential store needs the D-Bus session and keyring of scripts/test");                         \
        }                                                                                                              \
    } while (false)
