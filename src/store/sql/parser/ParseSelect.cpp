/*
 * Parses a SELECT clause by clause in the fixed SQL order, with everything after the SELECT list
 * optional. It stops at the first token it cannot use and leaves it there, which lets parseInsert
 * read a closing parenthesis after it. A last pass over the collected expressions records the
 * greatest depth among them.
 */
#include "store/sql/SqlError.h"
#include "store/sql/parser/Parser.h"

std::unique_ptr<SelectStatement> Parser::parseSelect()
{
    auto s = std::make_unique<SelectStatement>();
    s->offset = expectKeyword("SELECT").offset;
    if (acceptKeyword("DISTINCT"))
        s->distinct = true;
    else
        acceptKeyword("ALL");

    int implicitAlias = -1; // the token taken as an alias without AS
    do {
        SelectItem item;
        item.offset = peek().offset;
        if (peek().isSymbol("*")) {
            advance();
            item.star = true;
        } else if (peek().kind == Token::Kind::Identifier && peek(1).isSymbol(".") && peek(2).isSymbol("*")) {
            item.starQualifier = advance().text;
            advance();
            advance();
            item.star = true;
        } else {
            item.expression = parseExpression();
            // Keeps the source text of the expression, taken before any alias is read and with
            // runs of blanks reduced to one: a  +  b is stored as a + b.
            item.text = m_text.mid(item.offset, previousEnd() - item.offset).simplified();
            // After AS a quoted text may serve as the alias; without AS only an identifier that is
            // not reserved does, so the keyword of the next clause is not swallowed.
            if (acceptKeyword("AS")) {
                const Token& a = peek();
                if (a.kind == Token::Kind::String)
                    item.alias = advance().text;
                else
                    item.alias = parseIdentifier("un alias");
            } else if (peek().kind == Token::Kind::Identifier && !isReserved(peek())) {
                implicitAlias = m_pos;
                item.alias = advance().text;
            }
        }
        s->items.push_back(std::move(item));
    } while (acceptSymbol(","));

    // "SELECT ID FORM t": the alias was a misspelt FROM.
    if (implicitAlias >= 0 && implicitAlias == m_pos - 1
        && (peek().kind == Token::Kind::String || (peek().kind == Token::Kind::Identifier && !isReserved(peek())))) {
        // Fires only if the alias was the very last token read and a possible table name follows.
        // With SELECT as token 0, FORM is token 2 and the position is 3; moving back to 2 makes
        // the error point at FORM instead of t.
        m_pos = implicitAlias;
        fail(QStringLiteral("FROM"));
    }
    if (acceptKeyword("FROM")) {
        // Holds the join kind read at the end of one round for the table parsed in the next, so
        // each entry says how it attaches to those before it.
        FromItem::Join join = FromItem::Join::First;
        for (;;) {
            FromItem f;
            f.join = join;
            f.table = parseTableName();
            parseOptionalAlias(f.table);
            // The first table and those after a comma or CROSS JOIN take no ON; for every other
            // join it is required.
            if (join != FromItem::Join::First && join != FromItem::Join::Comma && join != FromItem::Join::Cross) {
                expectKeyword("ON");
                f.on = parseExpression();
            }
            s->from.push_back(std::move(f));

            if (acceptSymbol(",")) {
                join = FromItem::Join::Comma;
            } else if (acceptKeyword("JOIN")) {
                // A bare JOIN means the same as INNER JOIN.
                join = FromItem::Join::Inner;
            } else if (acceptKeyword("INNER")) {
                expectKeyword("JOIN");
                join = FromItem::Join::Inner;
            } else if (acceptKeyword("LEFT")) {
                acceptKeyword("OUTER");
                expectKeyword("JOIN");
                join = FromItem::Join::Left;
            } else if (acceptKeyword("RIGHT")) {
                acceptKeyword("OUTER");
                expectKeyword("JOIN");
                join = FromItem::Join::Right;
            } else if (acceptKeyword("FULL")) {
                acceptKeyword("OUTER");
                expectKeyword("JOIN");
                join = FromItem::Join::Full;
            } else if (acceptKeyword("CROSS")) {
                expectKeyword("JOIN");
                join = FromItem::Join::Cross;
            } else {
                break;
            }
        }
    }

    if (acceptKeyword("WHERE"))
        s->where = parseExpression();
    if (acceptKeyword("GROUP")) {
        expectKeyword("BY");
        do {
            s->groupBy.push_back(parseExpression());
        } while (acceptSymbol(","));
    }
    // Accepted without GROUP BY as well.
    if (acceptKeyword("HAVING"))
        s->having = parseExpression();
    if (acceptKeyword("ORDER")) {
        expectKeyword("BY");
        do {
            OrderItem o;
            o.expression = parseExpression();
            if (acceptKeyword("DESC"))
                o.descending = true;
            else
                acceptKeyword("ASC");
            s->orderBy.push_back(std::move(o));
        } while (acceptSymbol(","));
    }

    // Null expressions are passed over: star items have none, and neither do tables without ON or
    // absent clauses.
    auto deepest = [&s](const ExpressionPtr& e) {
        if (e)
            s->depth = qMax(s->depth, e->depth);
    };
    for (const SelectItem& i : s->items)
        deepest(i.expression);
    for (const FromItem& f : s->from)
        deepest(f.on);
    deepest(s->where);
    for (const ExpressionPtr& g : s->groupBy)
        deepest(g);
    deepest(s->having);
    for (const OrderItem& o : s->orderBy)
        deepest(o.expression);
    return s;
}
