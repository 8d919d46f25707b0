/*
 * Parses DELETE FROM with an optional alias and condition; without WHERE the condition stays null.
 */
#include "store/sql/parser/Parser.h"

std::unique_ptr<DeleteStatement> Parser::parseDelete()
{
    auto s = std::make_unique<DeleteStatement>();
    expectKeyword("DELETE");
    expectKeyword("FROM");
    s->table = parseTableName();
    // WHERE is ruled out first so that it cannot be taken as the alias.
    if (!peek().isKeyword("WHERE"))
        parseOptionalAlias(s->table);
    if (acceptKeyword("WHERE"))
        s->where = parseExpression();
    return s;
}
