/*
 * Parses INSERT with an optional field list, then fills either the VALUES rows or the SELECT,
 * never both.
 */
#include "store/sql/parser/Parser.h"

std::unique_ptr<InsertStatement> Parser::parseInsert()
{
    auto s = std::make_unique<InsertStatement>();
    expectKeyword("INSERT");
    expectKeyword("INTO");
    s->table = parseTableName();
    if (acceptSymbol("(")) {
        do {
            InsertColumn c;
            c.offset = peek().offset;
            c.name = parseIdentifier("numele unui camp");
            s->columns.push_back(c);
        } while (acceptSymbol(","));
        expectSymbol(")");
    }
    if (acceptKeyword("VALUES")) {
        // Each parenthesized group is one row, so (1, 2), (3, 4) gives two rows of two. Row
        // lengths are not compared with the field list here.
        do {
            expectSymbol("(");
            std::vector<ExpressionPtr> row;
            do {
                row.push_back(parseExpression());
            } while (acceptSymbol(","));
            expectSymbol(")");
            s->values.push_back(std::move(row));
        } while (acceptSymbol(","));
    } else if (peek().isKeyword("SELECT")) {
        s->select = parseSelect();
    } else if (peek().isSymbol("(") && peek(1).isKeyword("SELECT")) {
        advance();
        s->select = parseSelect();
        expectSymbol(")");
    } else {
        fail(QStringLiteral("VALUES sau SELECT"));
    }
    return s;
}
