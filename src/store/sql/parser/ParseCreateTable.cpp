/*
 * Parses CREATE TABLE with a parenthesized list of at least one column, rejecting repeated names
 * as they are read.
 */
#include "store/sql/SqlError.h"
#include "store/sql/parser/Parser.h"

std::unique_ptr<CreateTableStatement> Parser::parseCreateTable()
{
    auto s = std::make_unique<CreateTableStatement>();
    expectKeyword("CREATE");
    expectKeyword("TABLE");
    s->table = parseTableName();
    expectSymbol("(");
    do {
        ColumnDefinition c = parseColumnDefinition();
        // Names are compared without regard to case, so Nume and NUME clash; the error points at
        // the later one.
        for (const ColumnDefinition& other : s->columns)
            if (other.name.compare(c.name, Qt::CaseInsensitive) == 0)
                throw SqlError(QStringLiteral("Campul %1 apare de doua ori").arg(c.name), c.offset);
        s->columns.push_back(c);
    } while (acceptSymbol(","));
    expectSymbol(")");
    return s;
}
