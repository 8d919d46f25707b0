/*
 * Marks the records that match the WHERE as deleted, by scanning the table for their numbers first
 * and setting all the flags afterwards in one call.
 */
#include "store/sql/execution/DeleteExecutor.h"

#include "store/sql/BlockSummaries.h"
#include "store/sql/SqlError.h"
#include "store/sql/binder/ExpressionBinder.h"
#include "store/sql/binder/Scope.h"
#include "store/sql/execution/CallbackSink.h"
#include "store/sql/execution/ExecutionContext.h"
#include "store/sql/execution/TableScan.h"

#include <QFileInfo>

qint64 DeleteExecutor::run(ExecutionContext& context, const DeleteStatement& s)
{
    OpenTable& table = context.table(s.table);
    Scope scope;
    TableBinding b;
    b.slot = 0;
    b.alias = s.table.alias;
    // Backslashes are turned so that QFileInfo sees the folders: data\clients.dbf gives clients.
    b.baseName = QFileInfo(QString(s.table.name).replace(u'\\', u'/')).completeBaseName();
    b.table = &table;
    scope.add(b);
    ExpressionBinder binder(context, scope);

    std::vector<BoundPtr> where;
    if (s.where)
        ExpressionBinder::splitConjuncts(binder.bind(*s.where), where);
    std::vector<const BoundExpression*> filters;
    // Borrowed pointers: where owns the conditions and must live until the scan ends. Without a
    // WHERE the list is empty and no condition limits the scan.
    for (const auto& w : where)
        filters.push_back(w.get());

    std::vector<qint64> recnos;
    CallbackSink collect([&](const Row& row) { recnos.push_back(row.recno[0]); });
    TableScan(table, 0, std::move(filters), s.table.offset).run(collect);
    if (recnos.size() <= 1)
        context.changesOneRecord();
    // Taken before the flags change, since carry needs the stamps from both sides of the change.
    const DbfStamp before = table.table->stamp();
    const Status st = table.table->setDeletedMany(recnos, true);
    if (!st)
        throw SqlError(st.error(), s.table.offset);
    // Only the deletion flags changed: every summary still holds (deleted records count in them).
    BlockSummaries::carry(before, table.table->stamp(), {{0, 1}}, QFileInfo(table.path).absolutePath());
    return qint64(recnos.size());
}
