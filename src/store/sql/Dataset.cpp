#include "store/sql/Dataset.h"

#include "store/sql/SortKeyEncoder.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <tuple>

Dataset::Dataset() : m_rows(std::make_shared<ResultSet>()) {}

Dataset::Dataset(std::shared_ptr<const ResultSet> rows) : m_rows(std::move(rows))
{
    first();
}

qint64 Dataset::recordCount() const
{
    return m_filtered ? qint64(m_visible.size()) : m_rows->rowCount();
}

qint64 Dataset::rowAt(qint64 position) const
{
    return m_filtered ? m_visible[size_t(position)] : orderedRow(position);
}

bool Dataset::moveTo(qint64 position)
{
    if (position < 0 || position >= recordCount())
        return false;
    m_position = position;
    m_eof = false;
    m_bof = false;
    return true;
}

bool Dataset::first()
{
    if (recordCount() == 0) {
        m_position = -1;
        m_eof = m_bof = true;
        return false;
    }
    return moveTo(0);
}

bool Dataset::last()
{
    if (recordCount() == 0) {
        m_position = -1;
        m_eof = m_bof = true;
        return false;
    }
    return moveTo(recordCount() - 1);
}

bool Dataset::next()
{
    if (m_position + 1 < recordCount() && m_position >= 0) {
        ++m_position;
        m_bof = false;
        return true;
    }
    m_eof = true;
    return false;
}

bool Dataset::prior()
{
    if (m_position > 0) {
        --m_position;
        m_eof = false;
        return true;
    }
    m_bof = true;
    return false;
}

Value Dataset::value(int field) const
{
    if (m_position < 0 || m_position >= recordCount())
        return Value::null();
    return m_rows->value(rowAt(m_position), field);
}

bool Dataset::matches(const RowFilter& filter, qint64 row) const
{
    for (const RowFilter::Condition& c : filter.conditions()) {
        const int column = m_rows->columnIndex(c.field);
        if (column < 0 || !RowFilter::test(c, m_rows->value(row, column)))
            return false;
    }
    return true;
}

void Dataset::sortBy(int field, int tieField)
{
    const qint64 n = m_rows->rowCount();
    if (field < 0 || field >= m_rows->columnCount())
        return;
    const bool tie = tieField >= 0 && tieField < m_rows->columnCount();
    std::vector<qint64> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), qint64(0));
    const auto numeric = [this](int f) { return m_rows->columns()[f].type == 'N'; };
    if (numeric(field) && (!tie || numeric(tieField))) {
        // Numbers compare as numbers, NULL first: no key bytes to build.
        using Key = std::tuple<bool, double, bool, double>;
        std::vector<Key> keys(static_cast<size_t>(n));
        for (qint64 r = 0; r < n; ++r) {
            const Value v = m_rows->value(r, field);
            const Value t = tie ? m_rows->value(r, tieField) : Value::null();
            keys[size_t(r)] = {!v.isNull(), v.isNull() ? 0.0 : v.toNumber(), !t.isNull(),
                               t.isNull() ? 0.0 : t.toNumber()};
        }
        std::stable_sort(order.begin(), order.end(),
                         [&keys](qint64 a, qint64 b) { return keys[size_t(a)] < keys[size_t(b)]; });
    } else {
        // The engine's sort keys: their byte order is ORDER BY's order.
        std::vector<std::string> keys(static_cast<size_t>(n));
        for (qint64 r = 0; r < n; ++r) {
            std::string& key = keys[size_t(r)];
            SortKeyEncoder::append(key, m_rows->value(r, field), false);
            if (tie)
                SortKeyEncoder::append(key, m_rows->value(r, tieField), false);
        }
        std::stable_sort(order.begin(), order.end(),
                         [&keys](qint64 a, qint64 b) { return keys[size_t(a)] < keys[size_t(b)]; });
    }
    m_order = std::move(order);
    setFilter(m_filter);
}

bool Dataset::locate(const RowFilter& filter)
{
    for (qint64 p = 0; p < recordCount(); ++p)
        if (matches(filter, rowAt(p)))
            return moveTo(p);
    return false;
}

void Dataset::setFilter(const RowFilter& filter)
{
    m_filter = filter;
    m_filtered = !filter.isEmpty();
    m_visible.clear();
    if (m_filtered) {
        // Columns are looked up once, not once per record: a search runs at every keystroke.
        std::vector<std::pair<int, const RowFilter::Condition*>> tests;
        for (const RowFilter::Condition& c : filter.conditions())
            tests.emplace_back(m_rows->columnIndex(c.field), &c);
        const bool unknown = std::any_of(tests.cbegin(), tests.cend(), [](const auto& t) { return t.first < 0; });
        for (qint64 i = 0; i < m_rows->rowCount() && !unknown; ++i) {
            const qint64 r = orderedRow(i);
            if (std::all_of(tests.cbegin(), tests.cend(),
                            [&](const auto& t) { return RowFilter::test(*t.second, m_rows->value(r, t.first)); }))
                m_visible.push_back(r);
        }
    }
    first();
}

void Dataset::clearFilter()
{
    setFilter(RowFilter());
}
