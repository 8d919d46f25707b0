#pragma once

#include "store/Value.h"

#include <QList>
#include <QString>

// A filter on the rows of a dataset or a table walk, built in code from typed
// conditions joined with AND: never from text a user typed. Comparisons follow the
// SQL dialect (trailing blanks ignored, case-sensitive text, NULL matches nothing).
class RowFilter
{
public:
    struct Condition
    {
        enum class Op { Equals, BeginsWith, Greater, AtLeast, Less, AtMost };
        QString field;
        Op op = Op::Equals;
        Value value;
    };

    RowFilter() = default; // keeps every row

    static RowFilter equals(const QString& field, const Value& value);
    static RowFilter beginsWith(const QString& field, const QString& prefix);
    // low <= field <= high; a NULL bound leaves that side open.
    static RowFilter between(const QString& field, const Value& low, const Value& high);
    static RowFilter greaterThan(const QString& field, const Value& value);
    static RowFilter atLeast(const QString& field, const Value& value);
    static RowFilter lessThan(const QString& field, const Value& value);
    static RowFilter atMost(const QString& field, const Value& value);

    RowFilter operator&&(const RowFilter& other) const;

    bool isEmpty() const { return m_conditions.isEmpty(); }
    const QList<Condition>& conditions() const { return m_conditions; }
    static bool test(const Condition& c, const Value& v);

private:
    static RowFilter single(const QString& field, Condition::Op op, const Value& value);
    QList<Condition> m_conditions;
};
