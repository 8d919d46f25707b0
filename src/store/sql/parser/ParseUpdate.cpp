/*
 * Builds the UPDATE tree in the order of the text, with names left unresolved.
 */
#include "store/sql/parser/Parser.h"

std::unique_ptr<UpdateStatement> Parser::parseUpdate()
{
    auto s = std::make_unique<UpdateStatement>();
    expectKeyword("UPDATE");
    s->table = parseTableName();
    if (!peek().isKeyword("SET"))
        parseOptionalAlias(s->table);
    expectKeyword("SET");
    do {
        Assignment a;
        a.offset = peek().offset;
        a.name = parseIdentifier("numele unui camp");
        // A dot turns the name just read into the qualifier: for C.Total=1, C moves to a.qualifier
        // and Total becomes a.name.
        if (acceptSymbol(".")) {
            a.qualifier = a.name;
            a.name = parseIdentifier("numele unui camp");
        }
        expectSymbol("=");
        a.value = parseExpression();
        s->assignments.push_back(std::move(a));
    } while (acceptSymbol(","));
    if (acceptKeyword("WHERE"))
        s->where = parseExpression();
    return s;
}
