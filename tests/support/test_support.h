#pragma once

#include <QCoroTask>
#include <QEventLoop>
#include <QString>

#include <exception>
#include <optional>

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

} // namespace detail

// Runs a task to its end in a local event loop and gives its result; what the task throws is
// thrown here.
template<typename T>
T await(QCoro::Task<T> &&task)
{
    QEventLoop loop;
    std::optional<T> result;
    std::exception_ptr error;
    bool done = false;
    auto runner = detail::runToEnd(std::move(task), loop, result, error, done);
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

inline void await(QCoro::Task<void> &&task)
{
    QEventLoop loop;
    std::exception_ptr error;
    bool done = false;
    auto runner = detail::runToEnd(std::move(task), loop, error, done);
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
}

// A name that no other test or run uses.
QString uniqueName(const QString &prefix);

} // namespace TestSupport
