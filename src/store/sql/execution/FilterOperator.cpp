/*
 * Tests the conditions in order and drops the row at the first result other than 1, so later
 * conditions are not evaluated.
 */
#include "store/sql/execution/FilterOperator.h"

#include "store/sql/binder/BoundExpression.h"

void FilterOperator::push(const Row& row)
{
    for (const BoundExpression* c : m_conditions)
        if (c->test(row) != 1)
            return;
    m_next.push(row);
}
