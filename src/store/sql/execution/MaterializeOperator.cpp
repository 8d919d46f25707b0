/*
 * Collects the rows at the end of a chain of operators into m_result. The constructor decides for
 * each output whether it is read from a stored piece of a source record or computed per row, and
 * push then fills the result in that same layout. With sort keys, push also appends an encoded key
 * for the row, and finish reorders the result by those keys. Rows and keys must stay in step,
 * since the reordering matches them by position.
 */
#include "store/sql/execution/MaterializeOperator.h"

#include "store/sql/SortKeyEncoder.h"
#include "store/sql/binder/BoundExpression.h"

#include <algorithm>
#include <string_view>

namespace {

// The stretches of a record that hold the given fields, adjacent ones joined.
ResultSet::Projection project(std::vector<ResultSet::Piece> fields)
{
    // Merging looks back at the last piece alone, so the fields must come in order of offset.
    // Pieces of 10 bytes at 0, 5 at 10 and 4 at 20 become 15 at 0 and 4 at 20; a repeated field
    // adds nothing.
    std::sort(fields.begin(), fields.end(),
              [](const ResultSet::Piece& a, const ResultSet::Piece& b) { return a.from < b.from; });
    ResultSet::Projection out;
    for (const ResultSet::Piece& f : fields) {
        if (!out.empty() && f.from <= out.back().from + out.back().width)
            out.back().width = std::max(out.back().width, f.from + f.width - out.back().from);
        else
            out.push_back(f);
    }
    return out;
}

// Where a field that started at offset in the source record lies in the packed copy.
int packedOffset(const ResultSet::Projection& projection, int offset)
{
    // With pieces of 15 bytes at 0 and 4 at 20, offset 22 lands at 15 + 2 = 17.
    int packed = 0;
    for (const ResultSet::Piece& p : projection) {
        if (offset >= p.from && offset < p.from + p.width)
            return packed + offset - p.from;
        packed += p.width;
    }
    return packed;
}

} // namespace

MaterializeOperator::MaterializeOperator(std::vector<Output> outputs, std::vector<SortKey> sortKeys, bool distinct,
                                         const std::vector<int>& recordSizes)
    : m_outputs(std::move(outputs)), m_sortKeys(std::move(sortKeys)), m_distinct(distinct)
{
    QList<ResultSet::Column> columns;
    std::vector<ResultSet::Source> sources;
    std::vector<std::vector<ResultSet::Piece>> fields; // for every stored record, the fields read from it
    for (const Output& o : m_outputs) {
        columns.append(o.column);
        ResultSet::Source s;
        const BoundExpression* e = o.expression;
        // A plain field is stored as bytes when it lies wholly inside a record of known size;
        // other outputs are evaluated for the row.
        if (e->kind == BoundExpression::Kind::Field && e->slot >= 0 && e->slot < int(recordSizes.size())
            && recordSizes[size_t(e->slot)] > 0 && e->layout.width > 0
            && e->layout.offset + e->layout.width <= recordSizes[size_t(e->slot)]) {
            auto it = std::find(m_storedSlots.begin(), m_storedSlots.end(), e->slot);
            if (it == m_storedSlots.end()) {
                m_storedSlots.push_back(e->slot);
                fields.emplace_back();
                it = m_storedSlots.end() - 1;
            }
            s.record = int(it - m_storedSlots.begin());
            s.layout = e->layout;
            fields[size_t(s.record)].push_back({e->layout.offset, e->layout.width});
        } else {
            s.computed = int(m_computed.size());
            m_computed.push_back(e);
        }
        sources.push_back(s);
    }
    // Only the fields asked for are kept, so that a result of one column out of a
    // thousand-byte record costs a few bytes a row.
    std::vector<ResultSet::Projection> projections;
    for (auto& f : fields)
        projections.push_back(project(std::move(f)));
    // Offsets can be moved only now, because a later output may add a piece that shifts the
    // earlier ones.
    for (ResultSet::Source& s : sources)
        if (s.record >= 0)
            s.layout.offset = packedOffset(projections[size_t(s.record)], s.layout.offset);
    m_result = std::make_unique<ResultSet>(std::move(columns), std::move(sources), std::move(projections),
                                           int(m_computed.size()));
}

void MaterializeOperator::push(const Row& row)
{
    // A duplicate leaves before its sort key is appended, otherwise m_keyEnds would hold more keys
    // than the result has rows.
    if (m_distinct) {
        m_scratch.clear();
        for (const Output& o : m_outputs)
            o.expression->appendKey(row, m_scratch);
        if (!m_seen.insert(m_scratch).second)
            return;
    }
    if (!m_sortKeys.empty()) {
        for (const SortKey& k : m_sortKeys)
            k.expression->appendSortKey(row, m_keyBytes, k.descending);
        m_keyEnds.push_back(m_keyBytes.size());
    }
    for (size_t i = 0; i < m_storedSlots.size(); ++i)
        m_result->addRecord(int(i), row.record[m_storedSlots[i]]);
    // The order of m_computed gives the indexes handed out in the constructor.
    for (const BoundExpression* e : m_computed)
        m_result->addComputed(e->evaluate(row));
    m_result->endRow();
}

void MaterializeOperator::expect(qint64 rows)
{
    m_result->reserve(m_result->rowCount() + rows);
    if (!m_sortKeys.empty())
        m_keyEnds.reserve(m_keyEnds.size() + size_t(rows));
}

void MaterializeOperator::finish()
{
    if (m_sortKeys.empty())
        return;
    const size_t n = m_keyEnds.size();
    auto key = [this](size_t i) {
        const size_t begin = i == 0 ? 0 : m_keyEnds[i - 1];
        return std::string_view(m_keyBytes.data() + begin, m_keyEnds[i] - begin);
    };
    // Rows read in key order (a table appended in that order) need no sorting.
    bool sorted = true;
    // One pass over neighbours; equal keys count as in order.
    for (size_t i = 1; i < n && sorted; ++i)
        sorted = !(key(i) < key(i - 1));
    if (!sorted) {
        const std::vector<qint64> order = SortKeyEncoder::order(m_keyBytes, m_keyEnds);
        m_result->reorder(order);
    }
    m_keyBytes.clear();
    m_keyBytes.shrink_to_fit();
    m_keyEnds.clear();
}
