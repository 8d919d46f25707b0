#pragma once

#include "store/sql/parser/ParsedExpression.h"
#include "store/sql/parser/TableRef.h"

#include <QString>

#include <vector>

struct SelectItem
{
    ExpressionPtr expression; // null for * and A.*
    bool star = false;
    QString starQualifier; // A of A.*
    QString alias;
    QString text; // the item as written, the column's name when it has no alias
    int offset = 0;
};

struct FromItem
{
    enum class Join { First, Comma, Inner, Left, Right, Full, Cross };
    TableRef table;
    Join join = Join::First;
    ExpressionPtr on;
};

struct OrderItem
{
    ExpressionPtr expression;
    bool descending = false;
};

struct SelectStatement
{
    int offset = 0;
    int depth = 0; // of its deepest expression
    bool distinct = false;
    std::vector<SelectItem> items;
    std::vector<FromItem> from;
    ExpressionPtr where;
    std::vector<ExpressionPtr> groupBy;
    ExpressionPtr having;
    std::vector<OrderItem> orderBy;
};
