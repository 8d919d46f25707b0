#pragma once

#include "store/dbf/DbfTable.h"
#include "store/sql/FieldLayout.h"

#include <QString>

#include <vector>

struct OpenTable;

// A table of FROM as the names of a statement see it.
struct TableBinding
{
    int slot = 0;
    QString alias;    // as written; empty when none
    QString baseName; // the file name without ".dbf"
    const OpenTable* table = nullptr;
};

// The tables whose fields a statement's expressions may name, in FROM order, and the
// enclosing statement's scope for correlated sub-queries.
class Scope
{
public:
    explicit Scope(const Scope* parent = nullptr) : m_parent(parent) {}

    struct Column
    {
        int slot = 0;
        int field = 0;
        FieldLayout layout;
        const DbfField* definition = nullptr;
        bool outer = false;
    };

    void add(TableBinding table) { m_tables.push_back(std::move(table)); }
    const std::vector<TableBinding>& tables() const { return m_tables; }
    const Scope* parent() const { return m_parent; }

    // A qualified name looks for the table by alias or file name; an unqualified
    // one takes the first table in FROM that has the field. Names not found here
    // are looked up in the enclosing scope. Throws SqlError at `offset`.
    Column resolve(const QString& qualifier, const QString& name, int offset) const;
    const TableBinding* findTable(const QString& qualifier) const;

private:
    bool resolveHere(const QString& qualifier, const QString& name, int offset, Column& out) const;

    const Scope* m_parent;
    std::vector<TableBinding> m_tables;
};
