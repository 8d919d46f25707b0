#include "store/sql/Dataset.h"

#include "store/sql/FieldCodec.h"
#include "store/sql/SortKeyEncoder.h"
#include "store/sql/TextOrder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace {

// One condition of a filter as a dataset tests it. A prefix of a stored text field is
// tested on the field's bytes: for each character of the prefix, the bytes of the code
// page that read as it; no text is made. Everything else goes through the value.
struct ConditionTest
{
    const RowFilter::Condition* condition = nullptr;
    int column = -1;
    const FieldLayout* layout = nullptr; // set for the byte test
    std::vector<std::array<bool, 256>> prefix;
    bool lastMayBeBlank = false; // the prefix's last character reads a blank or a zero byte

    static ConditionTest make(const ResultSet& rows, const RowFilter::Condition& c)
    {
        ConditionTest t;
        t.condition = &c;
        t.column = rows.columnIndex(c.field);
        const FieldLayout* layout = t.column >= 0 ? rows.fieldLayout(t.column) : nullptr;
        if (c.op != RowFilter::Condition::Op::BeginsWith || !layout || layout->type != 'C' || !c.value.isText())
            return t;
        // A code page of one character a byte; else the value's way.
        QString chars;
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            const QString read = FieldCodec::decodeText(&byte, 1, layout->codePage);
            if (read.size() != 1)
                return t;
            chars.append(read.front());
        }
        const QString text = c.value.toText();
        t.prefix.resize(size_t(text.size()));
        for (qsizetype i = 0; i < text.size(); ++i)
            for (int b = 0; b < 256; ++b)
                t.prefix[size_t(i)][size_t(b)] = TextOrder::same(chars[b].unicode(), text[i].unicode());
        t.lastMayBeBlank = !t.prefix.empty() && (t.prefix.back()[' '] || t.prefix.back()[0]);
        t.layout = layout;
        return t;
    }

    bool test(const ResultSet& rows, qint64 row) const
    {
        if (!layout)
            return RowFilter::test(*condition, rows.value(row, column));
        const char* record = rows.recordOf(row, column);
        if (!record)
            return prefix.empty(); // NULL: only the empty prefix
        const char* p = record + layout->offset;
        if (int(prefix.size()) > layout->width)
            return false;
        for (size_t i = 0; i < prefix.size(); ++i)
            if (!prefix[i][static_cast<unsigned char>(p[i])])
                return false;
        // The text ends before its trailing blanks: a prefix ending in a blank must end
        // within it (a last character that cannot be a blank already does).
        return !lastMayBeBlank || int(prefix.size()) <= FieldCodec::textLength(p, layout->width);
    }
};

} // namespace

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

void Dataset::sortBy(int field, int tieField)
{
    const qint64 n = m_rows->rowCount();
    if (field < 0 || field >= m_rows->columnCount())
        return;
    const bool tie = tieField >= 0 && tieField < m_rows->columnCount();
    const auto storedNumber = [this](int column) {
        const FieldLayout* f = m_rows->fieldLayout(column);
        return f && (f->type == 'N' || f->type == 'F');
    };
    if (storedNumber(field) && (!tie || storedNumber(tieField))) {
        sortByNumbers(field, tie ? tieField : -1);
        setFilter(m_filter);
        return;
    }
    // The engine's sort keys, made from the stored bytes: their byte order is ORDER BY's.
    std::string keys;
    keys.reserve(size_t(n) * 24);
    std::vector<size_t> ends;
    m_rows->appendSortKeys(field, tie ? tieField : -1, keys, ends);
    m_order = SortKeyEncoder::order(keys, ends);
    setFilter(m_filter);
}

void Dataset::sortByNumbers(int field, int tieField)
{
    // As SortKeyEncoder orders them: NULL first, then the numbers; each as one unsigned
    // number in that order (NULL 0), read from the stored bytes of the rows a little ahead.
    const auto rank = [this](qint64 row, int column) -> quint64 {
        const char* record = m_rows->recordOf(row, column);
        double v = 0;
        if (!record
            || !FieldCodec::readNumber(record + m_rows->fieldLayout(column)->offset, m_rows->fieldLayout(column)->width,
                                       v))
            return 0;
        if (v == 0)
            v = 0; // -0 is 0
        quint64 u = 0;
        std::memcpy(&u, &v, 8);
        return (u & (quint64(1) << 63)) ? ~u : (u | (quint64(1) << 63));
    };
    struct Entry
    {
        quint64 key, tie;
        qint64 row;
    };
    const qint64 n = m_rows->rowCount();
    std::vector<Entry> entries(static_cast<size_t>(n));
    constexpr qint64 Ahead = 16;
    for (qint64 r = 0; r < n; ++r) {
        if (r + Ahead < n)
            for (const int column : {field, tieField})
                if (const char* record = column >= 0 ? m_rows->recordOf(r + Ahead, column) : nullptr)
                    __builtin_prefetch(record + m_rows->fieldLayout(column)->offset);
        entries[size_t(r)] = {rank(r, field), tieField >= 0 ? rank(r, tieField) : 0, r};
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.key != b.key)
            return a.key < b.key;
        if (a.tie != b.tie)
            return a.tie < b.tie;
        return a.row < b.row;
    });
    m_order.resize(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        m_order[i] = entries[i].row;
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
    applyFilter(filter, false);
}

void Dataset::narrowFilter(const RowFilter& filter)
{
    applyFilter(filter, m_filtered);
}

void Dataset::applyFilter(const RowFilter& filter, bool narrow)
{
    m_filter = filter;
    m_filtered = !filter.isEmpty();
    std::vector<qint64> candidates;
    if (narrow)
        candidates.swap(m_visible);
    m_visible.clear();
    if (m_filtered) {
        // Columns are looked up once, not once per record: a search runs at every keystroke.
        std::vector<ConditionTest> tests;
        for (const RowFilter::Condition& c : filter.conditions())
            tests.push_back(ConditionTest::make(*m_rows, c));
        const bool unknown = std::any_of(tests.cbegin(), tests.cend(), [](const auto& t) { return t.column < 0; });
        const auto passes = [&](qint64 r) {
            return std::all_of(tests.cbegin(), tests.cend(),
                               [&](const ConditionTest& t) { return t.test(*m_rows, r); });
        };
        if (!unknown && narrow) {
            for (const qint64 r : candidates)
                if (passes(r))
                    m_visible.push_back(r);
        } else if (!unknown) {
            // Every row is tested in the order its copy lies in memory, which reads memory
            // front to back; the rows kept are then taken in the order shown.
            const qint64 n = m_rows->rowCount();
            if (m_byArrival.size() != size_t(n))
                m_byArrival = m_rows->rowsByArrival();
            std::vector<char> kept(size_t(n), 0);
            constexpr size_t Ahead = 8;
            const ConditionTest* first = tests.empty() ? nullptr : &tests.front();
            for (size_t k = 0; k < m_byArrival.size(); ++k) {
                if (k + Ahead < m_byArrival.size() && first && first->layout)
                    if (const char* record = m_rows->recordOf(m_byArrival[k + Ahead], first->column))
                        __builtin_prefetch(record + first->layout->offset);
                const qint64 r = m_byArrival[k];
                kept[size_t(r)] = passes(r) ? 1 : 0;
            }
            for (qint64 i = 0; i < n; ++i) {
                const qint64 r = orderedRow(i);
                if (kept[size_t(r)])
                    m_visible.push_back(r);
            }
        }
    }
    first();
}

void Dataset::clearFilter()
{
    setFilter(RowFilter());
}
