#pragma once

#include <QString>

#include <exception>

// A failure inside the engine: what went wrong and where in the statement text.
// Thrown inside the engine only; SqlEngine turns it into a Result for callers.
class SqlError : public std::exception
{
public:
    SqlError(QString message, int offset) : m_message(std::move(message)), m_offset(offset) {}

    const QString& message() const { return m_message; }
    int offset() const { return m_offset; } // character offset in the statement; -1 when none
    const char* what() const noexcept override { return "SqlError"; }

    // "<message> (linia L, coloana C)": line and column counted from 1.
    QString format(const QString& statement) const;

private:
    QString m_message;
    int m_offset;
};
