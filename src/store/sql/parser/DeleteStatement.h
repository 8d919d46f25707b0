#pragma once

#include "store/sql/parser/ParsedExpression.h"
#include "store/sql/parser/TableRef.h"

// DELETE FROM table [alias] [WHERE …]
struct DeleteStatement
{
    TableRef table;
    ExpressionPtr where;
};
