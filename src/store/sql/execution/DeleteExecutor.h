#pragma once

#include "store/sql/parser/DeleteStatement.h"

class ExecutionContext;

// DELETE: marks the matching records deleted (the weekly pack removes them).
// Returns the number of rows deleted.
class DeleteExecutor
{
public:
    static qint64 run(ExecutionContext& context, const DeleteStatement& statement);
};
