#pragma once

#include "store/Value.h"
#include "store/dbf/DbfTable.h"
#include "store/sql/FieldLayout.h"
#include "store/sql/binder/BindContext.h"
#include "store/sql/parser/Statement.h"

#include <QList>
#include <QString>

#include <map>
#include <memory>
#include <vector>

// A table as one statement holds it: opened once, with the strongest access any part
// of the statement needs, and its fields' layouts.
struct OpenTable
{
    QString path;
    DbfTable::Access access = DbfTable::Access::Read;
    std::unique_ptr<DbfTable> table;
    std::vector<FieldLayout> layouts;
    int recordSize = 0;
};

// What one statement's execution shares: the base folder of relative table names,
// the bound parameters and the tables it opened. Binding reaches the parameters and
// runs the sub-queries through it.
class Transaction;

class ExecutionContext final : public BindContext
{
public:
    ExecutionContext(QString baseFolder, const QList<Value>& parameters);
    ~ExecutionContext();

    Value parameter(int index, int offset) const override;
    std::unique_ptr<ResultSet> runSubquery(const SelectStatement& subquery, const Scope& outer) override;
    ScalarResult runScalarSubquery(const SelectStatement& subquery, const Scope& outer, int offset) override;

    // The file a table reference names: backslashes read as separators, a relative
    // path is taken from the base folder, ".dbf" is added to a name without one, and
    // the file name is matched without regard to case.
    QString resolvePath(const TableRef& ref) const;

    // Opens every table the statement names (sub-queries included) once, in a fixed
    // order so that two statements never wait on each other's locks.
    void openTables(const Statement& statement);
    OpenTable& table(const TableRef& ref);

    // The transaction the engine began for this statement, if any.
    void setTransaction(Transaction* transaction) { m_transaction = transaction; }
    // The statement changes one record: one write, no journal needed.
    void changesOneRecord();

private:
    void require(const TableRef& ref, DbfTable::Access access);
    void collect(const SelectStatement& s);
    void collect(const ParsedExpression* e);
    QString key(const TableRef& ref) const;

    QString m_baseFolder;
    const QList<Value>& m_parameters;
    std::map<QString, OpenTable> m_tables;
    std::map<QString, int> m_firstOffset;
    Transaction* m_transaction = nullptr;
};
