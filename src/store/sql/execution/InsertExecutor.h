#pragma once

#include "store/sql/parser/InsertStatement.h"

class ExecutionContext;

// INSERT … VALUES and INSERT … SELECT: the rows are computed first (so a table may
// be copied into itself) and appended together. Without a field list the values
// go to the table's fields in order. Returns the number of rows added.
class InsertExecutor
{
public:
    static qint64 run(ExecutionContext& context, const InsertStatement& statement);
};
