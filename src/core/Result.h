#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>
#include <utility>

// An expected failure carries a message for the user; success may carry a value.
// Ignoring a result is a compile warning; reading the value of a failure stops the
// program at once (a programming error, not something a user can cause).
template <typename T = void>
class [[nodiscard]] Result
{
public:
    Result(T value) : m_value(std::move(value)) {}
    static Result failure(QString message)
    {
        Result r;
        r.m_error = std::move(message);
        return r;
    }

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    const T& value() const
    {
        checkValue();
        return *m_value;
    }
    T& value()
    {
        checkValue();
        return *m_value;
    }
    T valueOr(T fallback) const { return m_value ? *m_value : std::move(fallback); }
    const QString& error() const { return m_error; }

private:
    Result() = default;
    void checkValue() const
    {
        if (!m_value) [[unlikely]]
            qFatal("Result::value() read on a failure: %s", qPrintable(m_error));
    }
    std::optional<T> m_value;
    QString m_error;
};

template <>
class [[nodiscard]] Result<void>
{
public:
    Result() = default;
    static Result failure(QString message)
    {
        Result r;
        r.m_failed = true;
        r.m_error = std::move(message);
        return r;
    }
    static Result success() { return Result(); }

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const QString& error() const { return m_error; }

private:
    bool m_failed = false;
    QString m_error;
};

using Status = Result<void>;
