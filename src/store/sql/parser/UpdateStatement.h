#pragma once

#include "store/sql/parser/ParsedExpression.h"
#include "store/sql/parser/TableRef.h"

#include <QString>

#include <vector>

struct Assignment
{
    QString qualifier; // F of SET F.X=…
    QString name;
    int offset = 0;
    ExpressionPtr value;
};

// UPDATE table [alias] SET field=expression[, …] [WHERE …]
struct UpdateStatement
{
    TableRef table;
    std::vector<Assignment> assignments;
    ExpressionPtr where;
};
