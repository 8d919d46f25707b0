/*
 * Builds filters as lists of typed conditions, and judges one value against one condition. Joining
 * two filters appends their lists in a new filter and leaves both operands as they were. The
 * caller finds the field's value itself and keeps a row only when test() passes for all of
 * conditions().
 */
#include "store/sql/RowFilter.h"

#include "store/sql/ValueOps.h"

RowFilter RowFilter::single(const QString& field, Condition::Op op, const Value& value)
{
    RowFilter f;
    f.m_conditions.append({field, op, value});
    return f;
}

RowFilter RowFilter::equals(const QString& field, const Value& value)
{
    return single(field, Condition::Op::Equals, value);
}

RowFilter RowFilter::beginsWith(const QString& field, const QString& prefix)
{
    return single(field, Condition::Op::BeginsWith, Value::text(prefix));
}

RowFilter RowFilter::between(const QString& field, const Value& low, const Value& high)
{
    // With both bounds NULL the filter stays empty and so keeps every row.
    RowFilter f;
    if (!low.isNull())
        f = f && atLeast(field, low);
    if (!high.isNull())
        f = f && atMost(field, high);
    return f;
}

RowFilter RowFilter::greaterThan(const QString& field, const Value& value)
{
    return single(field, Condition::Op::Greater, value);
}

RowFilter RowFilter::atLeast(const QString& field, const Value& value)
{
    return single(field, Condition::Op::AtLeast, value);
}

RowFilter RowFilter::lessThan(const QString& field, const Value& value)
{
    return single(field, Condition::Op::Less, value);
}

RowFilter RowFilter::atMost(const QString& field, const Value& value)
{
    return single(field, Condition::Op::AtMost, value);
}

RowFilter RowFilter::operator&&(const RowFilter& other) const
{
    RowFilter f = *this;
    f.m_conditions.append(other.m_conditions);
    return f;
}

bool RowFilter::test(const Condition& c, const Value& v)
{
    using Op = Condition::Op;
    if (c.op == Op::BeginsWith) {
        // NULL counts as empty text here: it begins with an empty prefix and with no other.
        if (v.isNull())
            return c.value.toText().isEmpty();
        return ValueOps::startsWith(ValueOps::toText(v), c.value.toText());
    }
    // No result means the two values have no order, so the condition fails whatever its operator.
    const auto r = ValueOps::compare(v, c.value);
    if (!r)
        return false;
    switch (c.op) {
    case Op::Equals:
        return *r == 0;
    case Op::Greater:
        return *r > 0;
    case Op::AtLeast:
        return *r >= 0;
    case Op::Less:
        return *r < 0;
    case Op::AtMost:
        return *r <= 0;
    // Answered above; listed so that the switch names every operator.
    case Op::BeginsWith:
        break;
    }
    return false;
}
