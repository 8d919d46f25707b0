#include "store/sql/execution/TableScan.h"

#include "store/sql/BlockSummaries.h"
#include "store/sql/FieldCodec.h"
#include "store/sql/SqlError.h"
#include "store/sql/binder/BoundExpression.h"
#include "store/sql/execution/ExecutionContext.h"

#include <QFileInfo>

#include <algorithm>
#include <exception>
#include <limits>

namespace {

// Cheapest first: byte comparisons, then the rest in the written order.
int cost(const BoundExpression* e)
{
    using K = BoundExpression::Kind;
    switch (e->kind) {
    case K::FieldCompareNumber:
    case K::FieldCompareText:
    case K::FieldCompareDate:
        return e->compareOp == BoundExpression::CompareOp::Eq ? 0 : 1;
    case K::FieldLikeText:
        return 2;
    case K::InSet:
        return 3;
    default:
        return 4;
    }
}

// A set date's eight digits as the number yyyyMMdd: the numbers order as the bytes do.
double dateNumber(const char* p)
{
    double v = 0;
    for (int i = 0; i < 8; ++i)
        v = v * 10 + (p[i] - '0');
    return v;
}

// A comparison of one numeric or date field with a constant, and the blocks it rules out.
struct NumberRange
{
    const BoundExpression* filter = nullptr;
    std::shared_ptr<const BlockSummaries::Summary> summary;
    BlockSummaries::Summary gathered; // when there was none
    bool date = false;
    double constant = 0; // the number, or the date as yyyyMMdd

    // The field's value in a record as the summary keeps it; false when it has none
    // (a blank number or date never satisfies a comparison).
    bool read(const char* record, double& v) const
    {
        const char* p = record + filter->layout.offset;
        if (!date)
            return FieldCodec::readNumber(p, filter->layout.width, v);
        if (!FieldCodec::isDateSet(p))
            return false;
        v = dateNumber(p);
        return true;
    }

    // Whether a block whose numbers lie in [low, high] can hold a record the filter keeps.
    bool canMatch(double low, double high) const
    {
        if (low > high)
            return false; // no number: the comparison is never true
        const double n = constant;
        switch (filter->compareOp) {
        case BoundExpression::CompareOp::Eq:
            return low <= n && n <= high;
        case BoundExpression::CompareOp::Lt:
            return low < n;
        case BoundExpression::CompareOp::Le:
            return low <= n;
        case BoundExpression::CompareOp::Gt:
            return high > n;
        case BoundExpression::CompareOp::Ge:
            return high >= n;
        default:
            return true;
        }
    }
};

} // namespace

TableScan::TableScan(const OpenTable& table, int slot, std::vector<const BoundExpression*> filters, int offset,
                     const Row* base)
    : m_table(table), m_slot(slot), m_filters(std::move(filters)), m_offset(offset), m_base(base)
{
    std::stable_sort(m_filters.begin(), m_filters.end(),
                     [](const BoundExpression* a, const BoundExpression* b) { return cost(a) < cost(b); });
}

void TableScan::run(RowSink& next) const
{
    Row row;
    if (m_base)
        row = *m_base;
    std::exception_ptr error;
    const int slot = m_slot;
    const DbfTable& table = *m_table.table;

    // The numeric and date comparisons whose block summaries can spare reading whole blocks.
    std::vector<NumberRange> ranges;
    for (const BoundExpression* f : m_filters) {
        if (f->slot != slot || f->compareOp == BoundExpression::CompareOp::Ne)
            continue;
        if (f->kind == BoundExpression::Kind::FieldCompareNumber)
            ranges.push_back({f, nullptr, {}, false, f->number});
        else if (f->kind == BoundExpression::Kind::FieldCompareDate && f->layout.width >= 8 && f->bytes.size() == 8
                 && FieldCodec::isDateSet(f->bytes.constData()))
            ranges.push_back({f, nullptr, {}, true, dateNumber(f->bytes.constData())});
    }
    DbfStamp before;
    qint64 started = 0;
    bool skip = false;
    bool gather = false;
    const qint64 perBlock = table.blockRecords();
    const size_t blocks = size_t((table.recordCount() + perBlock - 1) / perBlock);
    if (!ranges.empty()) {
        before = table.stamp();
        skip = true;
        for (NumberRange& r : ranges) {
            r.summary = BlockSummaries::find(before, r.filter->layout.offset, r.filter->layout.width);
            skip = skip && r.summary && r.summary->blockRecords == perBlock && r.summary->low.size() == blocks
                   && r.summary->high.size() == blocks;
        }
        // Summaries are used only all together, so that a scan that gathers reads every
        // block; and gathered only when they can be kept: not on a file written lately.
        if (!skip && before.valid) {
            started = BlockSummaries::gatheringStart(QFileInfo(table.path()).absolutePath());
            before = table.stamp();
            gather = before.valid && BlockSummaries::oldEnough(before.modified, started);
        }
        if (gather) {
            for (NumberRange& r : ranges) {
                r.gathered.stamp = before;
                r.gathered.blockRecords = perBlock;
                r.gathered.low.assign(blocks, std::numeric_limits<double>::infinity());
                r.gathered.high.assign(blocks, -std::numeric_limits<double>::infinity());
            }
        }
    }
    const auto wantBlock = [&](qint64 block) {
        for (const NumberRange& r : ranges)
            if (!r.canMatch(r.summary->low[size_t(block)], r.summary->high[size_t(block)]))
                return false;
        return true;
    };

    const Status s = table.scan(
        [&](const DbfRecord& r) {
            try {
                if (gather) {
                    // Deleted records count too: a summary only has to include what a scan can keep.
                    const size_t block = size_t(r.recno() / perBlock);
                    for (NumberRange& g : ranges) {
                        double v = 0;
                        if (g.read(r.data(), v)) {
                            g.gathered.low[block] = std::min(g.gathered.low[block], v);
                            g.gathered.high[block] = std::max(g.gathered.high[block], v);
                        }
                    }
                }
                if (r.isDeleted())
                    return true;
                row.record[slot] = r.data();
                row.recno[slot] = r.recno();
                for (const BoundExpression* f : m_filters)
                    if (f->test(row) != 1)
                        return true;
                next.push(row);
                return true;
            } catch (...) {
                error = std::current_exception();
                gather = false;
                return false;
            }
        },
        skip ? std::function<bool(qint64)>(wantBlock) : std::function<bool(qint64)>());
    if (error)
        std::rethrow_exception(error);
    if (!s)
        throw SqlError(s.error(), m_offset);
    if (gather) {
        const DbfStamp after = table.stamp();
        for (NumberRange& r : ranges)
            BlockSummaries::keep(std::move(r.gathered), after, started, r.filter->layout.offset,
                                 r.filter->layout.width);
    }
}
