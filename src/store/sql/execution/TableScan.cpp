/*
 * Scans one table and hands on the records that pass a list of bound filters, either to a sink or
 * to a callback that may rewrite them. Both ways go through scan(), which tells them apart by
 * whether a beforeWriting callback is given. The filters that suit a BlockSkipper also go to it,
 * so that whole blocks can be left unread. The full list is still tested, up to the first failure,
 * on each undeleted record that is read.
 */
#include "store/sql/execution/TableScan.h"

#include "store/sql/BlockSkipper.h"
#include "store/sql/FieldCodec.h"
#include "store/sql/SqlError.h"
#include "store/sql/binder/BoundExpression.h"
#include "store/sql/execution/ExecutionContext.h"

#include <algorithm>
#include <exception>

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

BlockSkipper::Op skipperOp(BoundExpression::CompareOp op)
{
    using C = BoundExpression::CompareOp;
    switch (op) {
    case C::Lt:
        return BlockSkipper::Op::Lt;
    case C::Le:
        return BlockSkipper::Op::Le;
    case C::Gt:
        return BlockSkipper::Op::Gt;
    case C::Ge:
        return BlockSkipper::Op::Ge;
    // The one caller passes only Eq, Lt, Le, Gt or Ge, so this branch stands for Eq alone.
    default:
        return BlockSkipper::Op::Eq;
    }
}

} // namespace

TableScan::TableScan(const OpenTable& table, int slot, std::vector<const BoundExpression*> filters, int offset,
                     const Row* base)
    : m_table(table), m_slot(slot), m_filters(std::move(filters)), m_offset(offset), m_base(base)
{
    // Filters of equal cost keep their written order. For example, LIKE, number < and text = cost
    // 2, 1 and 0, so they run as =, <, LIKE.
    std::stable_sort(m_filters.begin(), m_filters.end(),
                     [](const BoundExpression* a, const BoundExpression* b) { return cost(a) < cost(b); });
}

void TableScan::run(RowSink& next) const
{
    scan([&](const Row& row, DbfRecordWriter*) { next.push(row); }, nullptr);
}

void TableScan::rewrite(const std::function<void(const Row&, DbfRecordWriter&)>& change,
                        const std::function<void(qint64, bool)>& beforeWriting) const
{
    scan([&](const Row& row, DbfRecordWriter* writer) { change(row, *writer); }, &beforeWriting);
}

void TableScan::scan(const std::function<void(const Row&, DbfRecordWriter*)>& push,
                     const std::function<void(qint64, bool)>* beforeWriting) const
{
    Row row;
    if (m_base)
        row = *m_base;
    std::exception_ptr error;
    const int slot = m_slot;
    DbfTable& table = *m_table.table;

    // The numeric and date comparisons whose block summaries can spare reading whole blocks.
    BlockSkipper skipper;
    for (const BoundExpression* f : m_filters) {
        using C = BoundExpression::CompareOp;
        // A filter left out here, on another slot or with another operator, spares no blocks but
        // is still tested record by record in visit.
        if (f->slot != slot
            || (f->compareOp != C::Eq && f->compareOp != C::Lt && f->compareOp != C::Le && f->compareOp != C::Gt
                && f->compareOp != C::Ge))
            continue;
        if (f->kind == BoundExpression::Kind::FieldCompareNumber) {
            skipper.add(f->layout.offset, f->layout.width, false, skipperOp(f->compareOp), f->number);
        } else if (f->kind == BoundExpression::Kind::FieldCompareDate && f->layout.width >= 8 && f->bytes.size() == 8
                   && FieldCodec::isDateSet(f->bytes.constData())) {
            double date = 0;
            BlockSummaries::valueOf(f->bytes.constData(), 8, true, date);
            skipper.add(f->layout.offset, f->layout.width, true, skipperOp(f->compareOp), date);
        }
    }
    // All comparisons must be added before this call, since the block filter passed to the table
    // below depends on them.
    skipper.start(table);

    const auto visit = [&](const DbfRecord& r, DbfRecordWriter* writer) {
        try {
            // This comes before the deleted test, so the skipper is shown deleted records too.
            skipper.see(r);
            if (r.isDeleted())
                return true;
            row.record[slot] = r.data();
            row.recno[slot] = r.recno();
            // The slot is filled first because the filters read the record through row. Only a
            // result of 1 passes; anything else rejects the record, and returning true moves on to
            // the next.
            for (const BoundExpression* f : m_filters)
                if (f->test(row) != 1)
                    return true;
            push(row, writer);
            return true;
        } catch (...) {
            // The exception is kept and false stops the scan, so nothing is thrown through the
            // table's own loop; it is rethrown once the table call has returned.
            error = std::current_exception();
            skipper.abandon();
            return false;
        }
    };
    const Status s = beforeWriting
                         ? table.rewrite([&](const DbfRecord& r, DbfRecordWriter& w) { return visit(r, &w); },
                                         skipper.blockFilter(), *beforeWriting)
                         : table.scan([&](const DbfRecord& r) { return visit(r, nullptr); }, skipper.blockFilter());
    // Checked before the status, so that the original exception reaches the caller rather than an
    // error from the stopped scan.
    if (error)
        std::rethrow_exception(error);
    if (!s)
        throw SqlError(s.error(), m_offset);
    if (beforeWriting)
        skipper.finishBeforeWrites();
    else
        skipper.finish(table);
}
