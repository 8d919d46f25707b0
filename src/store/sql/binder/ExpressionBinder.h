#pragma once

#include "store/sql/binder/AggregateSpec.h"
#include "store/sql/binder/BoundExpression.h"
#include "store/sql/parser/ParsedExpression.h"

class BindContext;
class Scope;

// Turns parsed expressions into bound ones: resolves names in a scope, applies the
// dialect's coercions to constants (a quoted number met by a number, a quoted date
// met by a date), picks the comparisons that read record bytes directly, and runs
// the sub-queries. With an aggregate context, it binds a grouped SELECT's output:
// group keys and aggregates become references to the group row.
class ExpressionBinder
{
public:
    ExpressionBinder(BindContext& context, const Scope& scope, AggregateContext* aggregates = nullptr);

    BoundPtr bind(const ParsedExpression& e);

    static bool isAggregateName(const QString& upperName);
    static bool containsAggregate(const ParsedExpression& e);
    static StaticType typeOfField(char fieldType);
    // Splits an AND (a chain, or ANDs one inside another) into its parts.
    static void splitConjuncts(const ParsedExpression* e, std::vector<const ParsedExpression*>& out);
    static void splitConjuncts(BoundPtr e, std::vector<BoundPtr>& out);

private:
    BoundPtr bindPlain(const ParsedExpression& e);
    BoundPtr bindAggregate(const ParsedExpression& e);
    BoundPtr bindColumn(const ParsedExpression& e);
    BoundPtr bindBinary(const ParsedExpression& e);
    BoundPtr bindComparison(BoundExpression::CompareOp op, BoundPtr left, BoundPtr right, int offset);
    BoundPtr bindFunction(const ParsedExpression& e);
    BoundPtr bindCast(const ParsedExpression& e);
    BoundPtr bindLike(const ParsedExpression& e);
    BoundPtr bindInList(const ParsedExpression& e);
    BoundPtr bindInSubquery(const ParsedExpression& e);
    BoundPtr bindScalarSubquery(const ParsedExpression& e);
    BoundPtr bindBetween(const ParsedExpression& e);

    // A text constant that meets a number or a date becomes one; an error when it
    // cannot be read so.
    static void coerceConstant(BoundPtr& constant, StaticType wanted);
    static BoundPtr foldConstant(BoundPtr e);
    // What `left` op `right` gives (+, -, *, / or ||), written over `left`'s type and
    // width; true when it joins texts.
    static bool describeStep(BoundExpression& left, const QString& op, const BoundExpression& right);

    BindContext& m_context;
    const Scope& m_scope;
    AggregateContext* m_aggregates;
};
