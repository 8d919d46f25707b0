/*
 * Gathers pushed rows into groups and sends one row per group to the next sink when the input
 * ends. For a grouped query, push encodes the row's keys, finds or creates the group through a
 * hash index, then feeds the row to that group's states, one per aggregate. Keys, packed records,
 * states and DISTINCT sets lie in flat arrays indexed by group number, so addGroup must extend
 * them together. The constructor picks for each aggregate a path that reads field bytes directly
 * or one that evaluates the expression. The finish step turns the states into values.
 */
#include "store/sql/execution/HashAggregateOperator.h"

#include "store/sql/FieldCodec.h"
#include "store/sql/KeyEncoder.h"
#include "store/sql/SqlError.h"
#include "store/sql/ValueOps.h"
#include "store/sql/binder/AggregateSpec.h"

#include <QDate>

#include <cmath>
#include <cstring>

using F = AggregateSpec::Function;

HashAggregateOperator::HashAggregateOperator(const AggregateContext& aggregates, bool grouped, RowSink& next,
                                             PackedKeys packed)
    : m_aggregates(aggregates), m_grouped(grouped), m_next(next), m_packed(std::move(packed)),
      m_keyCount(aggregates.keys.size()), m_aggregateCount(aggregates.aggregates.size())
{
    // Without a slot, or with offsets that do not match the keys one to one, packing is off and
    // the keys travel as values.
    if (m_packed.slot < 0 || m_packed.offsets.size() != m_keyCount)
        m_packed = PackedKeys{-1, std::vector<int>(m_keyCount, -1), 0};
    for (const AggregateSpec& a : aggregates.aggregates) {
        Fast fast = Fast::None;
        // The function is tested before a.argument is read, as COUNT(*) needs no argument.
        // DISTINCT stays on the general path, the one that consults m_seen.
        if ((a.function == F::Min || a.function == F::Max) && !a.distinct
            && a.argument->kind == BoundExpression::Kind::Field) {
            const char t = a.argument->layout.type;
            if (t == 'N' || t == 'F')
                fast = Fast::Number;
            else if (t == 'D' && a.argument->layout.width == 8)
                fast = Fast::Date;
        }
        // SUM and AVG of a numeric field add its numbers, read without making values.
        if ((a.function == F::Sum || a.function == F::Avg) && !a.distinct
            && a.argument->kind == BoundExpression::Kind::Field
            && (a.argument->layout.type == 'N' || a.argument->layout.type == 'F'))
            fast = Fast::Sum;
        m_fast.push_back(fast);
        m_anyDistinct = m_anyDistinct || a.distinct;
    }
    m_fieldKeys = m_keyCount > 0;
    for (const auto& k : aggregates.keys)
        m_fieldKeys = m_fieldKeys && k->kind == BoundExpression::Kind::Field;
}

// Appends the new group's place to the per-group arrays and returns its number, which equals the
// old group count. The key bytes and hash are added by groupOf.
size_t HashAggregateOperator::addGroup(const Row& row)
{
    for (size_t k = 0; k < m_keyCount; ++k) {
        const int at = m_packed.offsets[k];
        m_keys.push_back(at < 0 ? m_aggregates.keys[k]->evaluate(row) : Value());
    }
    if (m_packed.size > 0) {
        const size_t base = m_keyRecords.size();
        m_keyRecords.resize(base + size_t(m_packed.size));
        for (size_t k = 0; k < m_keyCount; ++k) {
            const int at = m_packed.offsets[k];
            if (at < 0)
                continue;
            const BoundExpression& e = *m_aggregates.keys[k];
            std::memcpy(m_keyRecords.data() + base + size_t(at), row.record[e.slot] + e.layout.offset,
                        size_t(e.layout.width));
        }
    }
    m_states.resize(m_states.size() + m_aggregateCount);
    if (m_anyDistinct)
        m_seen.resize(m_seen.size() + m_aggregateCount);
    return m_groups++;
}

// Ends are cumulative: with ends 3 and 8, group 1 is bytes 3 to 7.
std::string_view HashAggregateOperator::keyOf(size_t group) const
{
    const size_t begin = group == 0 ? 0 : m_keyEnds[group - 1];
    return std::string_view(m_keyBytes.data() + begin, m_keyEnds[group] - begin);
}

// Doubles the index, starting from 1024 slots, and places the groups again from their stored
// hashes. The capacity stays a power of two so that the mask can replace a modulo. Keys need no
// comparing, since the groups are already distinct.
void HashAggregateOperator::grow()
{
    const size_t capacity = m_index.empty() ? 1024 : m_index.size() * 2;
    m_index.assign(capacity, 0);
    const size_t mask = capacity - 1;
    for (size_t g = 0; g < m_groups; ++g) {
        size_t i = m_hashes[g] & mask;
        while (m_index[i] != 0)
            i = (i + 1) & mask;
        m_index[i] = quint32(g + 1);
    }
}

size_t HashAggregateOperator::groupOf(const Row& row)
{
    // Growing comes before probing so that slot i stays valid for the insert below. At most half
    // the slots are used (1024 slots hold 512 groups), so a probe meets a free slot and ends.
    if ((m_groups + 1) * 2 > m_index.size())
        grow();
    const std::string_view key(m_key);
    const size_t hash = std::hash<std::string_view>()(key);
    const size_t mask = m_index.size() - 1;
    size_t i = hash & mask;
    for (; m_index[i] != 0; i = (i + 1) & mask) {
        const size_t g = m_index[i] - 1;
        if (m_hashes[g] == hash && keyOf(g) == key)
            return g;
    }
    // addGroup raises m_groups, and the key bytes, end and hash appended next must land at that
    // same number.
    const size_t group = addGroup(row);
    m_keyBytes.append(m_key);
    m_keyEnds.push_back(m_keyBytes.size());
    m_hashes.push_back(hash);
    m_index[i] = quint32(group + 1);
    return group;
}

void HashAggregateOperator::push(const Row& row)
{
    size_t group = 0;
    if (m_keyCount > 0) {
        // Rows of one group often come one after another (a month's rows lie together):
        // keys that are plain fields with the bytes of the row before are its group.
        bool raw = m_fieldKeys;
        m_rawKey.clear();
        for (size_t k = 0; raw && k < m_keyCount; ++k) {
            const BoundExpression& e = *m_aggregates.keys[k];
            const char* r = row.record[e.slot];
            // An outer join can leave a side without a record; its key then has no bytes to
            // compare and goes through appendKey.
            raw = r != nullptr;
            if (raw)
                m_rawKey.append(r + e.layout.offset, size_t(e.layout.width));
        }
        if (raw && m_lastGroup != NoGroup && m_rawKey == m_lastRawKey) {
            group = m_lastGroup;
        } else {
            m_key.clear();
            for (const auto& k : m_aggregates.keys)
                k->appendKey(row, m_key);
            group = groupOf(row);
            // A row without raw bytes clears the shortcut, so the partial key swapped in below is
            // not compared with the next row.
            m_lastGroup = raw ? group : NoGroup;
            m_lastRawKey.swap(m_rawKey);
        }
    } else if (m_groups == 0) {
        addGroup(row);
    }
    // Taken after the group exists, because addGroup may move m_states when it grows.
    State* states = m_states.data() + group * m_aggregateCount;
    for (size_t a = 0; a < m_aggregateCount; ++a)
        update(states[a], a, row);
}

void HashAggregateOperator::addToSum(State& s, double v)
{
    // The plain sum is kept alongside the units, so losing exactness midway loses no earlier
    // values.
    s.sum += v;
    if (!s.exact)
        return;
    // Field values are decimals stored as the nearest double: v has at most four
    // decimals when it is the double nearest to round(v × 10^4) / 10^4. A value computed
    // from such fields may be a hair off: it counts when its 15 significant digits, as
    // it is written out, have at most four decimals (a looser test would round away the
    // fifth decimal of a large value).
    constexpr double Scale = 10000.0;
    constexpr double Limit = 9.0e14; // whole units stay exact in a double, sums in qint64
    const double whole = std::round(v * Scale);
    bool exact = std::fabs(whole) <= Limit;
    if (exact && whole / Scale != v) {
        // Half a unit in the 15th significant digit. For 0.1 + 0.2 the double differs from 3000 /
        // 10000 by about 5.6e-17, below the limit of 5e-16, so it counts as 3000 units. Zero does
        // not get here, so the logarithm is finite.
        const double halfUnit = 0.5 * std::pow(10.0, std::floor(std::log10(std::fabs(v))) - 14);
        exact = std::fabs(v - whole / Scale) < halfUnit;
    }
    if (!exact) {
        s.exact = false;
        return;
    }
    // One value adds at most 9.0e14 to a sum within 9.0e15, far below qint64 overflow.
    s.units += qint64(whole);
    if (s.units > qint64(Limit) * 10 || s.units < -qint64(Limit) * 10) // past 2^53: no longer exact
        s.exact = false;
}

double HashAggregateOperator::sumOf(const State& s)
{
    // The exact decimal sum, correctly rounded once.
    return s.exact ? double(s.units) / 10000.0 : s.sum;
}

void HashAggregateOperator::update(State& s, size_t a, const Row& row)
{
    const AggregateSpec& aggSpec = m_aggregates.aggregates[a];
    if (aggSpec.function == F::CountStar) {
        ++s.count;
        return;
    }
    const bool max = aggSpec.function == F::Max;
    switch (m_fast[a]) {
    case Fast::Number: {
        const BoundExpression& f = *aggSpec.argument;
        const char* r = row.record[f.slot];
        double v = 0;
        if (!r || !FieldCodec::readNumber(r + f.layout.offset, f.layout.width, v))
            return;
        if (s.count == 0 || (max ? v > s.sum : v < s.sum))
            s.sum = v;
        ++s.count;
        return;
    }
    case Fast::Date: {
        const BoundExpression& f = *aggSpec.argument;
        const char* r = row.record[f.slot];
        if (!r || !FieldCodec::isDateSet(r + f.layout.offset))
            return;
        // Dates are stored as yyyymmdd, so byte order is date order. On the first date the
        // comparison with the zeroed s.date is ignored through count.
        const int c = std::memcmp(r + f.layout.offset, s.date, 8);
        if (s.count == 0 || (max ? c > 0 : c < 0))
            std::memcpy(s.date, r + f.layout.offset, 8);
        ++s.count;
        return;
    }
    case Fast::Sum: {
        const BoundExpression& f = *aggSpec.argument;
        const char* r = row.record[f.slot];
        double v = 0;
        if (!r || !FieldCodec::readNumber(r + f.layout.offset, f.layout.width, v))
            return;
        addToSum(s, v);
        ++s.count;
        return;
    }
    case Fast::None:
        break;
    }
    Value v = aggSpec.argument->evaluate(row);
    if (v.isNull())
        return;
    if (aggSpec.distinct) {
        std::string k;
        KeyEncoder::append(k, v);
        // The group number comes from where s lies in m_states: index 7 with 3 aggregates is group
        // 2, aggregate 1. So s must be an element of that array, not a copy.
        const size_t group = size_t(&s - m_states.data()) / m_aggregateCount;
        if (!m_seen[group * m_aggregateCount + a].insert(std::move(k)).second)
            return;
    }
    switch (aggSpec.function) {
    case F::Count:
        ++s.count;
        break;
    case F::Sum:
    case F::Avg: {
        if (v.isText()) {
            if (ValueOps::isBlank(v))
                return;
            const auto n = ValueOps::parseNumber(v.toText());
            if (!n)
                throw SqlError(QStringLiteral("Valoarea \"%1\" nu este un numar").arg(v.toText()),
                               aggSpec.argument->offset);
            v = Value::number(*n);
        }
        if (!v.isNumber())
            throw SqlError(QStringLiteral("SUM si AVG cer numere"), aggSpec.argument->offset);
        addToSum(s, v.toNumber());
        ++s.count;
        break;
    }
    case F::Min:
    case F::Max: {
        if (s.count == 0) {
            s.best = std::move(v);
        } else {
            const auto c = ValueOps::compare(v, s.best);
            if (c && (max ? *c > 0 : *c < 0))
                s.best = std::move(v);
        }
        ++s.count;
        break;
    }
    case F::CountStar:
        break;
    }
}

// Sends the groups on in the order they first appeared. The hashing data is dropped first, so no
// row may be pushed afterwards.
void HashAggregateOperator::finish()
{
    // Without GROUP BY, no input still gives one row: COUNT 0, the other aggregates NULL. A
    // grouped query over no rows gives none.
    if (m_groups == 0 && !m_grouped) {
        m_keys.resize(m_keyCount);
        m_states.resize(m_aggregateCount);
        m_groups = 1;
    }
    // The index is no longer needed; the rows go on.
    m_index = {};
    m_hashes = {};
    m_keyEnds = {};
    m_keyBytes = {};
    m_next.expect(qint64(m_groups));
    // One buffer serves the group rows in turn, so the next sink must take what it needs during
    // push.
    std::vector<Value> values(m_keyCount + m_aggregateCount);
    for (size_t g = 0; g < m_groups; ++g) {
        for (size_t k = 0; k < m_keyCount; ++k)
            values[k] = std::move(m_keys[g * m_keyCount + k]);
        for (size_t a = 0; a < m_aggregateCount; ++a) {
            const State& s = m_states[g * m_aggregateCount + a];
            Value& out = values[m_keyCount + a];
            switch (m_aggregates.aggregates[a].function) {
            case F::CountStar:
            case F::Count:
                out = Value::number(double(s.count));
                break;
            case F::Sum:
                out = s.count ? Value::number(sumOf(s)) : Value::null();
                break;
            case F::Avg:
                out = s.count ? Value::number(sumOf(s) / double(s.count)) : Value::null();
                break;
            case F::Min:
            case F::Max:
                if (s.count == 0)
                    out = Value::null();
                else if (m_fast[a] == Fast::Number)
                    out = Value::number(s.sum);
                else if (m_fast[a] == Fast::Date) {
                    // s.date holds the field's bytes alone, so the layout must start at 0 instead
                    // of the place in the record.
                    FieldLayout at = m_aggregates.aggregates[a].argument->layout;
                    at.offset = 0;
                    out = FieldCodec::decode(s.date, at);
                } else
                    out = s.best;
                break;
            }
        }
        Row r;
        r.values = values.data();
        if (m_packed.size > 0)
            r.record[m_packed.slot] = m_keyRecords.data() + g * size_t(m_packed.size);
        m_next.push(r);
    }
    m_next.finish();
}
