#pragma once

#include "store/sql/parser/AlterTableStatement.h"

class ExecutionContext;

// ALTER TABLE … ADD and DROP on a table held exclusively; the data of the other
// fields stay.
class AlterTableExecutor
{
public:
    static void run(ExecutionContext& context, const AlterTableStatement& statement);
};
