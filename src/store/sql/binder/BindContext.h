#pragma once

#include "store/Value.h"
#include "store/sql/ResultSet.h"
#include "store/sql/binder/BoundExpression.h"

#include <memory>
#include <vector>

class Scope;
struct ParsedExpression;
struct SelectStatement;

// What binding needs from the statement being run: its parameters, and the results of
// its sub-queries, which are run while their enclosing expression is bound.
class BindContext
{
public:
    // A sub-query that yields one value. When its WHERE ties it to the enclosing row
    // by equalities (inner = outer), it is run once, grouped on the inner sides, and
    // the enclosing statement looks the value up by the outer sides.
    struct ScalarResult
    {
        Value value;
        ResultSet::Column column;
        std::shared_ptr<const CorrelatedValues> values; // set when correlated
        std::vector<const ParsedExpression*> outerKeys;
        std::vector<bool> outerKeyToNumber;
    };

    // The value of the ? at `index`; SqlError at `offset` when none was given.
    virtual Value parameter(int index, int offset) const = 0;
    // The rows of a sub-query whose names not its own are looked up in `outer`.
    virtual std::unique_ptr<ResultSet> runSubquery(const SelectStatement& subquery, const Scope& outer) = 0;
    virtual ScalarResult runScalarSubquery(const SelectStatement& subquery, const Scope& outer, int offset) = 0;

protected:
    ~BindContext() = default;
};
