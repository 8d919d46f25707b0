#include "store/sql/execution/TableScan.h"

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
    const Status s = m_table.table->scan([&](const DbfRecord& r) {
        try {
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
            return false;
        }
    });
    if (error)
        std::rethrow_exception(error);
    if (!s)
        throw SqlError(s.error(), m_offset);
}
