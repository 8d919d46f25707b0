/*
 * Turns the column definitions into DbfFields with upper-case names and has DbfTable::create write
 * them at the resolved path. Both failures are reported at the table name.
 */
#include "store/sql/execution/CreateTableExecutor.h"

#include "store/sql/SqlError.h"
#include "store/sql/execution/ExecutionContext.h"

#include <QDir>
#include <QFileInfo>

void CreateTableExecutor::run(ExecutionContext& context, const CreateTableStatement& s)
{
    const QString path = context.resolvePath(s.table);
    // The test runs before create, so an existing file ends the statement here with its full path
    // in the message.
    if (QFileInfo::exists(path))
        throw SqlError(QStringLiteral("Tabela exista deja: %1").arg(QDir::toNativeSeparators(path)), s.table.offset);
    QList<DbfField> fields;
    for (const ColumnDefinition& c : s.columns) {
        DbfField f;
        f.name = c.name.toUpper();
        f.type = c.type;
        f.width = c.width;
        f.decimals = c.decimals;
        fields.append(f);
    }
    const Status st = DbfTable::create(path, fields);
    if (!st)
        throw SqlError(st.error(), s.table.offset);
}
