#pragma once

#include "utils/error_text.h"

#include <QString>

#include <exception>
#include <optional>
#include <stdexcept>

// The value of an asynchronous state: still loading, a value, or an error with its text.
template<typename T>
class AsyncValue
{
public:
    enum class Kind { Loading, Data, Error };

    static AsyncValue loading() { return AsyncValue(Kind::Loading); }
    static AsyncValue data(T value)
    {
        AsyncValue v(Kind::Data);
        v.m_value = std::move(value);
        return v;
    }
    static AsyncValue error(std::exception_ptr error)
    {
        AsyncValue v(Kind::Error);
        v.m_error = error;
        return v;
    }

    Kind kind() const { return m_kind; }
    bool isLoading() const { return m_kind == Kind::Loading; }
    bool hasValue() const { return m_kind == Kind::Data; }
    bool hasError() const { return m_kind == Kind::Error; }

    // The value; only for a data state.
    const T &value() const { return *m_value; }
    std::exception_ptr errorPointer() const { return m_error; }

    // The error's text form ("" when there is no error).
    QString errorText() const { return textOf(m_error); }

    // The error as the type it was thrown as, or nothing.
    template<typename E>
    std::optional<E> errorAs() const
    {
        if (!m_error)
            return std::nullopt;
        try {
            std::rethrow_exception(m_error);
        } catch (const E &e) {
            return e;
        } catch (...) {
            return std::nullopt;
        }
    }

    static QString textOf(std::exception_ptr error) { return ::errorText(error); }

private:
    explicit AsyncValue(Kind kind)
        : m_kind(kind)
    {
    }

    Kind m_kind;
    std::optional<T> m_value;
    std::exception_ptr m_error;
};
