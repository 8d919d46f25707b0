/*
 * Holds the tables, parameters and transaction that one statement's execution shares. openTables
 * walks the parsed statement, notes each table with the access it needs, and only then opens them;
 * executors fetch them afterwards through table(). The map key is the file's real path, so
 * different spellings of one file share one OpenTable. Sub-queries run on this same context and
 * find their tables already open.
 */
#include "store/sql/execution/ExecutionContext.h"

#include "core/FileNames.h"
#include "store/Transaction.h"
#include "store/sql/SqlError.h"
#include "store/sql/execution/SelectExecutor.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Ranks accesses so that require can keep the stronger of two.
int strength(DbfTable::Access a)
{
    switch (a) {
    case DbfTable::Access::Read:
        return 0;
    case DbfTable::Access::Write:
        return 1;
    case DbfTable::Access::Exclusive:
        return 2;
    }
    return 0;
}

} // namespace

// The parameter list is held by reference, so the caller's list must outlive the context.
ExecutionContext::ExecutionContext(QString baseFolder, const QList<Value>& parameters)
    : m_baseFolder(std::move(baseFolder)), m_parameters(parameters)
{}

ExecutionContext::~ExecutionContext() = default;

Value ExecutionContext::parameter(int index, int offset) const
{
    // Indexes start at 0 but the message counts from 1: a missing index 0 is reported as parameter
    // 1.
    if (index < 0 || index >= m_parameters.size())
        throw SqlError(QStringLiteral("Lipseste valoarea parametrului %1").arg(index + 1), offset);
    return m_parameters[index];
}

std::unique_ptr<ResultSet> ExecutionContext::runSubquery(const SelectStatement& subquery, const Scope& outer)
{
    return SelectExecutor(*this, subquery, &outer).execute();
}

BindContext::ScalarResult ExecutionContext::runScalarSubquery(const SelectStatement& subquery, const Scope& outer,
                                                              int offset)
{
    return SelectExecutor(*this, subquery, &outer).executeScalar(offset);
}

QString ExecutionContext::resolvePath(const TableRef& ref) const
{
    QString name = ref.name.trimmed();
    name.replace(u'\\', u'/');
    // Only a name without a suffix gets one: "clienti" becomes "clienti.dbf", while "clienti.old"
    // stays as written.
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".dbf");
    QString path = QDir::isAbsolutePath(name) ? name : QDir(m_baseFolder).filePath(name);
    path = QDir::cleanPath(path);
    return FileNames::resolvePath(path);
}

QString ExecutionContext::key(const TableRef& ref) const
{
    const QFileInfo fi(resolvePath(ref));
    // canonicalFilePath resolves links but is empty for a file that does not exist; the absolute
    // path then serves as key, so that openTables can still report the missing table.
    const QString canonical = fi.canonicalFilePath();
    return canonical.isEmpty() ? fi.absoluteFilePath() : canonical;
}

// Adds the table on first sight and afterwards can only raise its access. An UPDATE whose
// sub-query reads the same table asks for Write, then Read, and the entry stays at Write. The path
// and error offset remain those of the first mention.
void ExecutionContext::require(const TableRef& ref, DbfTable::Access access)
{
    const QString k = key(ref);
    auto it = m_tables.find(k);
    if (it == m_tables.end()) {
        OpenTable t;
        t.path = resolvePath(ref);
        t.access = access;
        m_tables.emplace(k, std::move(t));
        m_firstOffset[k] = ref.offset;
    } else if (strength(access) > strength(it->second.access)) {
        it->second.access = access;
    }
}

// Walks the expression tree for sub-queries, since their tables must be opened with the others. A
// missing clause arrives as null and adds nothing.
void ExecutionContext::collect(const ParsedExpression* e)
{
    if (!e)
        return;
    if (e->subquery)
        collect(*e->subquery);
    for (const auto& c : e->children)
        collect(c.get());
}

void ExecutionContext::collect(const SelectStatement& s)
{
    for (const FromItem& f : s.from) {
        require(f.table, DbfTable::Access::Read);
        collect(f.on.get());
    }
    for (const SelectItem& i : s.items)
        collect(i.expression.get());
    collect(s.where.get());
    for (const auto& g : s.groupBy)
        collect(g.get());
    collect(s.having.get());
    for (const OrderItem& o : s.orderBy)
        collect(o.expression.get());
}

// Works in two passes: the visit gathers every table with its strongest access, the loop below
// opens them. Opening during the visit could take a table for reading before a later mention asks
// for more. Statement types without a branch open nothing.
void ExecutionContext::openTables(const Statement& statement)
{
    std::visit(
        [this](const auto& node) {
            using T = std::decay_t<decltype(*node)>;
            if constexpr (std::is_same_v<T, SelectStatement>) {
                collect(*node);
            } else if constexpr (std::is_same_v<T, InsertStatement>) {
                require(node->table, DbfTable::Access::Write);
                for (const auto& row : node->values)
                    for (const auto& e : row)
                        collect(e.get());
                if (node->select)
                    collect(*node->select);
            } else if constexpr (std::is_same_v<T, UpdateStatement>) {
                require(node->table, DbfTable::Access::Write);
                for (const Assignment& a : node->assignments)
                    collect(a.value.get());
                collect(node->where.get());
            } else if constexpr (std::is_same_v<T, DeleteStatement>) {
                require(node->table, DbfTable::Access::Write);
                collect(node->where.get());
            } else if constexpr (std::is_same_v<T, AlterTableStatement>) {
                require(node->table, DbfTable::Access::Exclusive);
            }
        },
        statement.node);

    // std::map keeps the keys sorted: every statement locks in the same order.
    for (auto& [k, t] : m_tables) {
        if (!QFileInfo::exists(t.path))
            throw SqlError(QStringLiteral("Tabela nu exista: %1").arg(QDir::toNativeSeparators(t.path)),
                           m_firstOffset[k]);
        auto opened = DbfTable::open(t.path, t.access);
        if (!opened)
            throw SqlError(opened.error(), m_firstOffset[k]);
        t.table = std::move(opened.value());
        const TextCodec::CodePage cp = t.table->codePage();
        // The record size is the end of the furthest field, and at least 1. Fields at offset 1
        // with width 10 and at offset 11 with width 8 give max(1, 11, 19) = 19.
        int size = 1;
        for (const DbfField& f : t.table->fields()) {
            FieldLayout l;
            l.type = f.type;
            l.offset = f.offset;
            l.width = f.width;
            l.decimals = f.decimals;
            l.codePage = cp;
            t.layouts.push_back(l);
            size = qMax(size, f.offset + f.width);
        }
        t.recordSize = size;
    }
}

// Valid only after openTables, and only for tables it gathered. The reference stays good while the
// context lives, because std::map does not move its entries.
OpenTable& ExecutionContext::table(const TableRef& ref)
{
    const auto it = m_tables.find(key(ref));
    if (it == m_tables.end() || !it->second.table)
        throw SqlError(QStringLiteral("Tabela nu este deschisa: %1").arg(ref.name), ref.offset);
    return it->second;
}

void ExecutionContext::changesOneRecord()
{
    // Without a transaction there is nothing to tell.
    if (m_transaction)
        m_transaction->recordNothing();
}
