#include "store/sql/execution/HashAggregateOperator.h"

#include "store/sql/KeyEncoder.h"
#include "store/sql/SqlError.h"
#include "store/sql/ValueOps.h"
#include "store/sql/binder/AggregateSpec.h"

HashAggregateOperator::HashAggregateOperator(const AggregateContext& aggregates, bool grouped, RowSink& next)
    : m_aggregates(aggregates), m_grouped(grouped), m_next(next)
{
}

void HashAggregateOperator::push(const Row& row)
{
    m_key.clear();
    for (const auto& k : m_aggregates.keys)
        k->appendKey(row, m_key);
    auto [it, inserted] = m_index.try_emplace(m_key, m_groups.size());
    if (inserted) {
        Group g;
        g.keys.reserve(m_aggregates.keys.size());
        for (const auto& k : m_aggregates.keys)
            g.keys.push_back(k->evaluate(row));
        g.states.resize(m_aggregates.aggregates.size());
        m_groups.push_back(std::move(g));
    }
    Group& g = m_groups[it->second];
    for (size_t a = 0; a < g.states.size(); ++a)
        update(g.states[a], a, row);
}

void HashAggregateOperator::update(State& s, size_t a, const Row& row)
{
    using F = AggregateSpec::Function;
    const AggregateSpec& spec = m_aggregates.aggregates[a];
    if (spec.function == F::CountStar) {
        ++s.count;
        return;
    }
    Value v = spec.argument->evaluate(row);
    if (v.isNull())
        return;
    if (spec.distinct) {
        std::string k;
        KeyEncoder::append(k, v);
        if (!s.seen.insert(std::move(k)).second)
            return;
    }
    switch (spec.function) {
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
                               spec.argument->offset);
            v = Value::number(*n);
        }
        if (!v.isNumber())
            throw SqlError(QStringLiteral("SUM si AVG cer numere"), spec.argument->offset);
        s.sum += v.toNumber();
        ++s.count;
        break;
    }
    case F::Min:
    case F::Max: {
        if (s.count == 0) {
            s.best = v;
        } else {
            const auto c = ValueOps::compare(v, s.best);
            if (c && ((spec.function == F::Max && *c > 0) || (spec.function == F::Min && *c < 0)))
                s.best = v;
        }
        ++s.count;
        break;
    }
    case F::CountStar:
        break;
    }
}

std::vector<Value> HashAggregateOperator::finalValues(const Group& g) const
{
    using F = AggregateSpec::Function;
    std::vector<Value> out = g.keys;
    for (size_t a = 0; a < g.states.size(); ++a) {
        const State& s = g.states[a];
        switch (m_aggregates.aggregates[a].function) {
        case F::CountStar:
        case F::Count:
            out.push_back(Value::number(double(s.count)));
            break;
        case F::Sum:
            out.push_back(s.count ? Value::number(s.sum) : Value::null());
            break;
        case F::Avg:
            out.push_back(s.count ? Value::number(s.sum / double(s.count)) : Value::null());
            break;
        case F::Min:
        case F::Max:
            out.push_back(s.best);
            break;
        }
    }
    return out;
}

void HashAggregateOperator::finish()
{
    if (m_groups.empty() && !m_grouped) {
        Group g;
        g.states.resize(m_aggregates.aggregates.size());
        m_groups.push_back(std::move(g));
    }
    for (const Group& g : m_groups) {
        const std::vector<Value> values = finalValues(g);
        Row r;
        r.values = values.data();
        m_next.push(r);
    }
    m_next.finish();
}
