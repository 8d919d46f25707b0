#include "store/sql/execution/UpdateExecutor.h"

#include "store/sql/BlockSummaries.h"
#include "store/sql/SqlError.h"
#include "store/sql/binder/ExpressionBinder.h"
#include "store/sql/binder/Scope.h"
#include "store/sql/execution/CallbackSink.h"
#include "store/sql/execution/ExecutionContext.h"
#include "store/sql/execution/FieldAssignment.h"
#include "store/sql/execution/TableScan.h"

#include <QFileInfo>

qint64 UpdateExecutor::run(ExecutionContext& context, const UpdateStatement& s)
{
    OpenTable& table = context.table(s.table);
    Scope scope;
    TableBinding b;
    b.slot = 0;
    b.alias = s.table.alias;
    b.baseName = QFileInfo(QString(s.table.name).replace(u'\\', u'/')).completeBaseName();
    b.table = &table;
    scope.add(b);
    ExpressionBinder binder(context, scope);

    struct Target
    {
        int field = 0;
        int offset = 0;
        BoundPtr value;
    };
    std::vector<Target> targets;
    const QList<DbfField>& fields = table.table->fields();
    for (const Assignment& a : s.assignments) {
        if (!a.qualifier.isEmpty() && scope.findTable(a.qualifier) == nullptr)
            throw SqlError(QStringLiteral("Tabela sau aliasul %1 nu este cea modificata").arg(a.qualifier), a.offset);
        Target t;
        t.field = table.table->fieldIndex(a.name);
        if (t.field < 0)
            throw SqlError(QStringLiteral("Camp necunoscut: %1").arg(a.name), a.offset);
        t.offset = a.offset;
        t.value = binder.bind(*a.value);
        targets.push_back(std::move(t));
    }

    std::vector<BoundPtr> where;
    if (s.where)
        ExpressionBinder::splitConjuncts(binder.bind(*s.where), where);
    std::vector<const BoundExpression*> filters;
    for (const auto& w : where)
        filters.push_back(w.get());

    QList<DbfRecordUpdate> changes;
    CallbackSink collect([&](const Row& row) {
        DbfRecordUpdate u;
        u.recno = row.recno[0];
        u.changes.reserve(qsizetype(targets.size()));
        for (const Target& t : targets)
            u.changes.append({t.field, FieldAssignment::convert(t.value->evaluate(row), fields[t.field], t.offset)});
        changes.append(std::move(u));
    });
    TableScan(table, 0, std::move(filters), s.table.offset).run(collect);

    if (changes.size() <= 1)
        context.changesOneRecord();
    // One call: the file layer writes runs of neighbouring records together, and a value
    // it cannot store fails the statement before any record changes.
    const DbfStamp before = table.table->stamp();
    const Status st = table.table->updateMany(changes);
    if (!st)
        throw SqlError(st.error(), s.table.offset);
    // The summaries of the fields left alone still hold.
    std::vector<std::pair<int, int>> written;
    for (const Target& t : targets)
        written.emplace_back(fields[t.field].offset, fields[t.field].width);
    BlockSummaries::carry(before, table.table->stamp(), written, QFileInfo(table.path).absolutePath());
    return qint64(changes.size());
}
