#pragma once

#include <QDate>
#include <QString>

#include <variant>

// One value of a table field or an expression: NULL, a number, a text or a date.
// Numbers are doubles (dBase N/F fields are read as floating-point numbers); a
// logical field reads as a Bool.
class Value
{
public:
    enum class Type { Null, Number, Text, Date, Bool };

    Value() = default;
    static Value null() { return Value(); }
    static Value number(double v)
    {
        Value x;
        x.m_data = v;
        return x;
    }
    static Value text(QString v)
    {
        Value x;
        x.m_data = std::move(v);
        return x;
    }
    static Value date(QDate v)
    {
        Value x;
        if (v.isValid())
            x.m_data = v;
        return x;
    }
    static Value boolean(bool v)
    {
        Value x;
        x.m_data = v;
        return x;
    }

    Type type() const { return static_cast<Type>(m_data.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isNumber() const { return type() == Type::Number; }
    bool isText() const { return type() == Type::Text; }
    bool isDate() const { return type() == Type::Date; }
    bool isBool() const { return type() == Type::Bool; }

    double toNumber() const { return isNumber() ? std::get<double>(m_data) : 0.0; }
    const QString& toText() const
    {
        static const QString empty;
        return isText() ? std::get<QString>(m_data) : empty;
    }
    QDate toDate() const { return isDate() ? std::get<QDate>(m_data) : QDate(); }
    bool toBool() const { return isBool() && std::get<bool>(m_data); }

    bool operator==(const Value& o) const { return m_data == o.m_data; }

private:
    std::variant<std::monostate, double, QString, QDate, bool> m_data;
};
