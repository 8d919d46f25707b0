/*
 * Computes the full set of new rows in memory, laid out in the table's field order, and then
 * appends them in one call. The targets list maps the position of a value to its field index, and
 * both sources, VALUES and SELECT, go through it and through FieldAssignment::convert. An error in
 * the column list or in a value is thrown before the append, so nothing has been written by then.
 * Block summaries held for the table are extended last.
 */
#include "store/sql/execution/InsertExecutor.h"

#include "store/sql/BlockSummaries.h"
#include "store/sql/ResultSet.h"
#include "store/sql/SqlError.h"
#include "store/sql/binder/ExpressionBinder.h"
#include "store/sql/binder/Scope.h"
#include "store/sql/execution/ExecutionContext.h"
#include "store/sql/execution/FieldAssignment.h"
#include "store/sql/execution/SelectExecutor.h"

#include <QFileInfo>

qint64 InsertExecutor::run(ExecutionContext& context, const InsertStatement& s)
{
    OpenTable& table = context.table(s.table);
    const QList<DbfField>& fields = table.table->fields();

    std::vector<int> targets;
    std::vector<int> offsets;
    if (s.columns.empty()) {
        for (int i = 0; i < fields.size(); ++i) {
            targets.push_back(i);
            offsets.push_back(s.table.offset);
        }
    } else {
        for (const InsertColumn& c : s.columns) {
            const int f = table.table->fieldIndex(c.name);
            if (f < 0)
                throw SqlError(QStringLiteral("Camp necunoscut: %1").arg(c.name), c.offset);
            // A field named twice would let the later value overwrite the earlier one in the row.
            for (const int t : targets)
                if (t == f)
                    throw SqlError(QStringLiteral("Campul %1 apare de doua ori").arg(c.name), c.offset);
            targets.push_back(f);
            offsets.push_back(c.offset);
        }
    }

    QList<QList<Value>> rows;
    // Fields left out of the column list stay NULL.
    auto blankRow = [&]() {
        QList<Value> r;
        r.resize(fields.size());
        return r;
    };

    if (!s.values.empty()) {
        // VALUES expressions are bound with an empty scope and evaluated on an empty row, as no
        // table's row stands behind them.
        const Scope none;
        ExpressionBinder binder(context, none);
        const Row empty;
        for (const auto& values : s.values) {
            if (values.size() != targets.size())
                throw SqlError(
                    QStringLiteral("Sunt %1 valori pentru %2 campuri").arg(values.size()).arg(targets.size()),
                    values.empty() ? s.table.offset : values.front()->offset);
            QList<Value> r = blankRow();
            for (size_t i = 0; i < values.size(); ++i) {
                const BoundPtr e = binder.bind(*values[i]);
                r[targets[i]] = FieldAssignment::convert(e->evaluate(empty), fields[targets[i]], values[i]->offset);
            }
            rows.append(std::move(r));
        }
    } else {
        SelectExecutor select(context, *s.select);
        const std::unique_ptr<ResultSet> result = select.execute();
        // The counts are compared before the loop, which reads one result column per target.
        if (size_t(result->columnCount()) != targets.size())
            throw SqlError(
                QStringLiteral("SELECT da %1 coloane pentru %2 campuri").arg(result->columnCount()).arg(targets.size()),
                s.select->offset);
        rows.reserve(result->rowCount());
        for (qint64 row = 0; row < result->rowCount(); ++row) {
            QList<Value> r = blankRow();
            for (size_t i = 0; i < targets.size(); ++i)
                r[targets[i]] =
                    FieldAssignment::convert(result->value(row, int(i)), fields[targets[i]], s.select->offset);
            rows.append(std::move(r));
        }
    }
    if (rows.isEmpty())
        return 0;
    // The summaries take in the new records.
    const bool summarized = BlockSummaries::holdsAny(table.table->key());
    // The stamp and the record count must be read before appendMany changes them: extend is given
    // the table's state before and after, and the number of the first new record.
    const DbfStamp before = summarized ? table.table->stamp() : DbfStamp();
    const qint64 first = table.table->recordCount();
    std::vector<char> records;
    // The records are asked for only when there are summaries to extend.
    const Status st = table.table->appendMany(rows, summarized ? &records : nullptr);
    if (!st)
        throw SqlError(st.error(), s.table.offset);
    if (summarized)
        BlockSummaries::extend(before, table.table->stamp(), *table.table, first, records,
                               QFileInfo(table.path).absolutePath());
    return rows.size();
}
