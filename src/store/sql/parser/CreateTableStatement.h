#pragma once

#include "store/sql/parser/ColumnDefinition.h"
#include "store/sql/parser/TableRef.h"

#include <vector>

// CREATE TABLE "path" (field type, …)
struct CreateTableStatement
{
    TableRef table;
    std::vector<ColumnDefinition> columns;
};
