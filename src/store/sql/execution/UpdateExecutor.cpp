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

#include <algorithm>

namespace {

bool hasSubquery(const ParsedExpression* e)
{
    if (!e)
        return false;
    if (e->subquery)
        return true;
    return std::any_of(e->children.cbegin(), e->children.cend(),
                       [](const ExpressionPtr& c) { return hasSubquery(c.get()); });
}

bool hasSubquery(const UpdateStatement& s)
{
    return hasSubquery(s.where.get())
           || std::any_of(s.assignments.cbegin(), s.assignments.cend(),
                          [](const Assignment& a) { return hasSubquery(a.value.get()); });
}

} // namespace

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

    const TableScan scan(table, 0, std::move(filters), s.table.offset);
    const DbfStamp before = table.table->stamp();
    qint64 changed = 0;
    if (!hasSubquery(s)) {
        // One pass: each record is changed where the scan meets it, and the groups of
        // records are written back as the scan goes on. The journal puts them back when
        // a value further on cannot be stored.
        std::vector<Value> values(targets.size());
        scan.rewrite(
            [&](const Row& row, DbfRecordWriter& writer) {
                // Every value from the row as it was, then the fields changed.
                for (size_t i = 0; i < targets.size(); ++i)
                    values[i] = FieldAssignment::convert(targets[i].value->evaluate(row), fields[targets[i].field],
                                                         targets[i].offset);
                for (size_t i = 0; i < targets.size(); ++i)
                    if (const Status st = writer.set(targets[i].field, values[i]); !st)
                        throw SqlError(st.error(), s.table.offset);
                ++changed;
            },
            [&](qint64 records, bool ended) {
                if (ended && records <= 1)
                    context.changesOneRecord();
            });
    } else {
        // A subquery may read the table itself: every value first, from the records as
        // they are, then the changes.
        QList<DbfRecordUpdate> changes;
        CallbackSink collect([&](const Row& row) {
            DbfRecordUpdate u;
            u.recno = row.recno[0];
            u.changes.reserve(qsizetype(targets.size()));
            for (const Target& t : targets)
                u.changes.append(
                    {t.field, FieldAssignment::convert(t.value->evaluate(row), fields[t.field], t.offset)});
            changes.append(std::move(u));
        });
        scan.run(collect);
        if (changes.size() <= 1)
            context.changesOneRecord();
        // One call: the file layer writes runs of neighbouring records together, and a
        // value it cannot store fails the statement before any record changes.
        const Status st = table.table->updateMany(changes);
        if (!st)
            throw SqlError(st.error(), s.table.offset);
        changed = changes.size();
    }
    // The summaries of the fields left alone still hold.
    std::vector<std::pair<int, int>> written;
    for (const Target& t : targets)
        written.emplace_back(fields[t.field].offset, fields[t.field].width);
    BlockSummaries::carry(before, table.table->stamp(), written, QFileInfo(table.path).absolutePath());
    return changed;
}
