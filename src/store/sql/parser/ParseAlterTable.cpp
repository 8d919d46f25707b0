/*
 * Parses ALTER TABLE into a list of actions in the written order, each entry after a comma
 * starting with its own ADD or DROP.
 */
#include "store/sql/parser/Parser.h"

std::unique_ptr<AlterTableStatement> Parser::parseAlterTable()
{
    auto s = std::make_unique<AlterTableStatement>();
    expectKeyword("ALTER");
    expectKeyword("TABLE");
    s->table = parseTableName();
    do {
        AlterAction a;
        a.offset = peek().offset;
        if (acceptKeyword("ADD")) {
            if (peek().isKeyword("COLUMN") && peek(1).kind == Token::Kind::Identifier && !peek(1).isSymbol("("))
                advance();
            a.add = true;
            a.column = parseColumnDefinition();
        } else if (acceptKeyword("DROP")) {
            // COLUMN counts as the optional keyword only when an identifier follows. DROP COLUMN
            // PRET skips it and reads PRET; with nothing after it, COLUMN itself is left to be
            // read as the name.
            if (peek().isKeyword("COLUMN") && peek(1).kind == Token::Kind::Identifier)
                advance();
            a.add = false;
            a.dropName = parseIdentifier("numele unui camp");
        } else {
            fail(QStringLiteral("ADD sau DROP"));
        }
        s->actions.push_back(std::move(a));
    } while (acceptSymbol(","));
    return s;
}
