/*
 * Finds the table and field a column name refers to, first among the tables of the query itself,
 * then in the scope directly around it. An unknown qualifier lets the search go on outward, while
 * a known table without the field ends it with an error.
 */
#include "store/sql/binder/Scope.h"

#include "store/sql/SqlError.h"
#include "store/sql/execution/ExecutionContext.h"

// Aliases of all tables are tried before any table name, so an alias equal to another table's name
// wins.
const TableBinding* Scope::findTable(const QString& qualifier) const
{
    for (const TableBinding& t : m_tables)
        if (!t.alias.isEmpty() && t.alias.compare(qualifier, Qt::CaseInsensitive) == 0)
            return &t;
    for (const TableBinding& t : m_tables)
        if (t.baseName.compare(qualifier, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

bool Scope::resolveHere(const QString& qualifier, const QString& name, int offset, Column& out) const
{
    auto fill = [&](const TableBinding& t, int field) {
        out.slot = t.slot;
        out.field = field;
        out.layout = t.table->layouts[size_t(field)];
        // Points into the table's field list, so the table must outlive the column.
        out.definition = &t.table->table->fields()[field];
    };
    if (!qualifier.isEmpty()) {
        const TableBinding* t = findTable(qualifier);
        if (!t)
            return false;
        const int field = t->table->table->fieldIndex(name);
        if (field < 0)
            throw SqlError(QStringLiteral("Campul %1 nu exista in tabela %2").arg(name, qualifier), offset);
        fill(*t, field);
        return true;
    }
    // Without a qualifier, the first table that has the field wins.
    for (const TableBinding& t : m_tables) {
        const int field = t.table->table->fieldIndex(name);
        if (field >= 0) {
            fill(t, field);
            return true;
        }
    }
    return false;
}

Scope::Column Scope::resolve(const QString& qualifier, const QString& name, int offset) const
{
    Column c;
    if (resolveHere(qualifier, name, offset, c))
        return c;
    if (m_parent && m_parent->resolveHere(qualifier, name, offset, c)) {
        c.outer = true;
        return c;
    }
    if (!qualifier.isEmpty() && !findTable(qualifier) && !(m_parent && m_parent->findTable(qualifier)))
        throw SqlError(QStringLiteral("Tabela sau aliasul %1 nu apare in FROM").arg(qualifier), offset);
    // Only unqualified names get here.
    throw SqlError(QStringLiteral("Camp necunoscut: %1").arg(name), offset);
}
