/*
 * Applies the actions of ALTER TABLE in the order written, gathering neighbouring ADDs into one
 * addFields call and running each DROP on its own. A lambda writes out the waiting batch before a
 * DROP and again at the end. The table must already have been opened by the context.
 */
#include "store/sql/execution/AlterTableExecutor.h"

#include "store/sql/SqlError.h"
#include "store/sql/execution/ExecutionContext.h"

void AlterTableExecutor::run(ExecutionContext& context, const AlterTableStatement& s)
{
    OpenTable& table = context.table(s.table);
    QList<DbfField> pending;
    int pendingOffset = 0;
    auto flush = [&]() {
        if (pending.isEmpty())
            return;
        const Status st = table.table->addFields(pending);
        if (!st)
            throw SqlError(st.error(), pendingOffset);
        pending.clear();
    };
    for (const AlterAction& a : s.actions) {
        if (a.add) {
            // fieldIndex does not see fields still waiting in pending, so a second ADD of the same
            // name is caught by the loop below.
            bool exists = table.table->fieldIndex(a.column.name) >= 0;
            for (const DbfField& p : pending)
                exists = exists || p.name.compare(a.column.name, Qt::CaseInsensitive) == 0;
            if (exists)
                throw SqlError(QStringLiteral("Campul %1 exista deja").arg(a.column.name), a.offset);
            DbfField f;
            f.name = a.column.name.toUpper();
            f.type = a.column.type;
            f.width = a.column.width;
            f.decimals = a.column.decimals;
            // If addFields fails, the error points at the first ADD of the batch.
            if (pending.isEmpty())
                pendingOffset = a.offset;
            pending.append(f);
        } else {
            // A DROP may name a field added earlier in the same statement, so the batch must be in
            // the table first.
            flush();
            if (table.table->fieldIndex(a.dropName) < 0)
                throw SqlError(QStringLiteral("Camp necunoscut: %1").arg(a.dropName), a.offset);
            const Status st = table.table->dropField(a.dropName);
            if (!st)
                throw SqlError(st.error(), a.offset);
        }
    }
    flush();
}
