#pragma once

#include "store/sql/parser/CreateTableStatement.h"

class ExecutionContext;

// CREATE TABLE: a new dBase file with the given fields; an existing file is an error.
class CreateTableExecutor
{
public:
    static void run(ExecutionContext& context, const CreateTableStatement& statement);
};
