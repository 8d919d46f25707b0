#pragma once

#include "store/sql/parser/AlterTableStatement.h"
#include "store/sql/parser/CreateTableStatement.h"
#include "store/sql/parser/DeleteStatement.h"
#include "store/sql/parser/InsertStatement.h"
#include "store/sql/parser/SelectStatement.h"
#include "store/sql/parser/UpdateStatement.h"

#include <memory>
#include <variant>
#include <vector>

// One parsed statement and the number of ? placeholders in it.
struct Statement
{
    std::variant<std::unique_ptr<SelectStatement>, std::unique_ptr<InsertStatement>, std::unique_ptr<UpdateStatement>,
                 std::unique_ptr<DeleteStatement>, std::unique_ptr<CreateTableStatement>,
                 std::unique_ptr<AlterTableStatement>>
        node;
    int parameterCount = 0;
    std::vector<int> parameterOffsets; // where each ? stands
    int length = 0;                    // of the statement text

    bool isSelect() const { return node.index() == 0; }
};
