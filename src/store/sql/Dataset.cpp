/*
 * Walks a shared result set with a cursor and an optional filter, without copying rows. Positions
 * count visible records, and rowAt() turns them into row numbers of the result: through m_visible
 * while a filter is set, unchanged otherwise. Changing the filter rebuilds that list and puts the
 * cursor back on the first visible record.
 */
#include "store/sql/Dataset.h"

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
    // There is no range check here: the caller must pass a position from 0 to recordCount() - 1.
    return m_filtered ? m_visible[size_t(position)] : position;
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
    // At the end the cursor stays on the last record and only m_eof changes, so value() still
    // reads that record. A walk must therefore test eof() and not the value.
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
    // Standing on the first record is not yet bof; it takes a further prior() from there to set
    // the flag.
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
        // One unknown column or failed test rejects the row, as all conditions must hold. Without
        // conditions the loop does not run and the row matches.
        if (column < 0 || !RowFilter::test(c, m_rows->value(row, column)))
            return false;
    }
    return true;
}

bool Dataset::locate(const RowFilter& filter)
{
    // The search starts at the first visible record and not at the current one, so repeating it
    // finds the same record again.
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
    // The test runs over all rows of the result, so a new filter replaces the earlier one and does
    // not narrow it further.
    if (m_filtered)
        for (qint64 r = 0; r < m_rows->rowCount(); ++r)
            if (matches(filter, r))
                m_visible.push_back(r);
    first();
}

void Dataset::clearFilter()
{
    setFilter(RowFilter());
}
