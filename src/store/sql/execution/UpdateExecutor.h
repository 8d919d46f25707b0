#pragma once

#include "store/sql/parser/UpdateStatement.h"

class ExecutionContext;

// UPDATE: finds the rows with one scan, computes every new value from the row as it
// was, and writes the changes after the scan; a value that cannot be stored stops
// the statement before anything is written. Returns the number of rows changed.
class UpdateExecutor
{
public:
    static qint64 run(ExecutionContext& context, const UpdateStatement& statement);
};
