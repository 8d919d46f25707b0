#pragma once

#include "store/sql/parser/ParsedExpression.h"
#include "store/sql/parser/SelectStatement.h"
#include "store/sql/parser/TableRef.h"

#include <QString>

#include <memory>
#include <vector>

struct InsertColumn
{
    QString name;
    int offset = 0;
};

// INSERT INTO table [(fields)] VALUES (…)[, (…)] | SELECT …
struct InsertStatement
{
    TableRef table;
    std::vector<InsertColumn> columns;              // empty: every field in table order
    std::vector<std::vector<ExpressionPtr>> values; // rows of VALUES
    std::unique_ptr<SelectStatement> select;
};
