#pragma once

#include "store/Value.h"

#include <QString>

#include <memory>
#include <vector>

struct SelectStatement;

// An expression as written, before names are resolved.
struct ParsedExpression
{
    enum class Kind {
        Constant,       // value
        Parameter,      // ?; parameterIndex counts from 0 in the order of the text
        Column,         // [qualifier.]name
        Unary,          // op "-", "NOT"; children[0]
        Binary,         // op "+", "-", "*", "/", "||", "=", "<>", "<", ">", "<=", ">=", "AND", "OR";
                        // "AND", "OR", "+" and "||" may have more than two children: a
                        // chain of the one operator, its terms in order, read left to right
        Function,       // name in op (upper case): COUNT, SUM, MAX, MIN, AVG, UPPER, LOWER, …; countStar for COUNT(*)
        Cast,           // CAST(children[0] AS castType(castWidth, castDecimals))
        Extract,        // EXTRACT(op FROM children[0]); op YEAR, MONTH or DAY
        Trim,           // TRIM(op [children[1]] FROM children[0]); op BOTH, LEADING, TRAILING
        Like,           // children[0] [NOT] LIKE children[1]
        IsNull,         // children[0] IS [NOT] NULL
        InList,         // children[0] [NOT] IN (children[1…])
        InSubquery,     // children[0] [NOT] IN (subquery)
        ScalarSubquery, // (subquery) yielding one value
        Between,        // children[0] [NOT] BETWEEN children[1] AND children[2]
    };

    Kind kind = Kind::Constant;
    int offset = 0;    // where the expression starts in the statement
    int endOffset = 0; // one past its last character
    int depth = 1;     // levels of the tree from this node down, sub-queries included
    QString op;
    Value constant;
    QString qualifier;
    QString name;
    int parameterIndex = -1;
    bool negated = false;
    bool distinct = false;
    bool countStar = false;
    char castType = 0;
    int castWidth = 0;
    int castDecimals = 0;
    std::vector<std::unique_ptr<ParsedExpression>> children;
    std::unique_ptr<SelectStatement> subquery;

    ~ParsedExpression();
};

using ExpressionPtr = std::unique_ptr<ParsedExpression>;
