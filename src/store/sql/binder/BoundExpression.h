#pragma once

#include "store/Value.h"
#include "store/sql/FieldLayout.h"
#include "store/sql/execution/Row.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

enum class StaticType { Unknown, Number, Text, Date, Bool };

// The keys of an IN (sub-query): encoded by KeyEncoder.
struct KeySet
{
    std::unordered_set<std::string> keys;
    bool hasNull = false;
};

// A correlated scalar sub-query computed once for every value of its correlation keys.
struct CorrelatedValues
{
    std::unordered_map<std::string, Value> values;
    std::unordered_set<std::string> repeated; // keys with more than one row
    Value missing;                            // the result over no rows (COUNT: 0)
};

// An expression with its names resolved, ready to evaluate over a Row. One node type
// with a kind tag: the tree is small and the switch keeps evaluation cheap.
struct BoundExpression
{
    enum class Kind {
        Constant,
        Field,      // slot, layout
        OuterField, // the same on row.outer
        RowValue,   // row.values[index] (group keys and aggregates)
        Negate,
        Not,
        And,        // children: two or more, all of them
        Or,         // children: two or more, any of them
        Arithmetic, // op '+', '-', '*', '/' over numbers (and dates); '+' may have more than two children
        Concat,     // texts joined, any number of them; NULL when any is NULL
        Compare,    // compareOp
        FieldCompareNumber,
        FieldCompareText, // bytes: the constant in Windows-1250, trailing blanks cut
        FieldCompareDate, // bytes: "yyyyMMdd"
        FieldLikeText,    // bytes: the pattern in Windows-1250
        IsNull,           // negated: IS NOT NULL
        Like,
        InList,
        InSet,
        Correlated, // children: the outer key expressions
        CastNumber,
        CastInteger,
        CastText, // width 0: no limit
        CastDate,
        Extract, // op 'Y', 'M', 'D'
        Trim,    // op 'B', 'L', 'T'; children[1]: the characters, when given
        Upper,
        Lower,
    };
    enum class CompareOp { Eq, Ne, Lt, Gt, Le, Ge };

    Kind kind = Kind::Constant;
    int offset = 0; // position in the statement, for runtime errors
    StaticType type = StaticType::Unknown;
    // What a result column made of this expression declares.
    char fieldType = 'C';
    int width = 0;
    int decimals = 0;

    Value constant;
    int slot = -1;
    int index = -1;
    FieldLayout layout;
    char op = 0;
    CompareOp compareOp = CompareOp::Eq;
    bool negated = false;
    double number = 0;
    QByteArray bytes;
    std::vector<std::unique_ptr<BoundExpression>> children;
    std::shared_ptr<const KeySet> keySet;
    std::shared_ptr<const CorrelatedValues> correlated;

    quint32 slotMask = 0; // the slots whose fields it reads
    bool readsOuter = false;

    Value evaluate(const Row& row) const;
    // Three-valued truth: 1 true, 0 false, -1 unknown.
    int test(const Row& row) const;
    // Appends the equality key (KeyEncoder); false when the value is NULL.
    bool appendKey(const Row& row, std::string& key) const;
    void appendSortKey(const Row& row, std::string& key, bool descending) const;

    // A text that is equal for two expressions that compute the same thing.
    QString signature() const;
    // Cannot be true when every field of the slot is NULL (an outer join's missing side).
    bool rejectsNullsOf(int slot) const;
    // Evaluates to NULL when every field of the slot is NULL.
    bool isStrictIn(int slot) const;

    static std::unique_ptr<BoundExpression> makeConstant(Value v, int offset);
    void addChild(std::unique_ptr<BoundExpression> child);

    static bool compareResult(CompareOp op, int c);

private:
    // One step of Arithmetic: a op b.
    Value arithmetic(const Value& a, const Value& b) const;
};

using BoundPtr = std::unique_ptr<BoundExpression>;
