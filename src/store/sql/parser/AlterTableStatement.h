#pragma once

#include "store/sql/parser/ColumnDefinition.h"
#include "store/sql/parser/TableRef.h"

#include <QString>

#include <vector>

struct AlterAction
{
    bool add = true;
    ColumnDefinition column; // ADD
    QString dropName;        // DROP
    int offset = 0;
};

// ALTER TABLE "path" ADD field type[, ADD …] | DROP field[, …]
struct AlterTableStatement
{
    TableRef table;
    std::vector<AlterAction> actions;
};
