/*
 * Builds a statement tree from the lexer's tokens by recursive descent, with one token position
 * moving forward through the list. Expressions go through one method per level of precedence, from
 * OR, the loosest, down to single operands; brackets, function arguments and list items start
 * again at the top. The accept methods consume a token only if it matches, while the expect
 * methods throw when it does not. Each node is completed by finish(), which sets its end and depth
 * from the tokens consumed and the children attached so far. Any error is thrown as an SqlError
 * with a position in the statement.
 */
#include "store/sql/parser/Parser.h"

#include "store/sql/SqlError.h"
#include "store/sql/parser/Lexer.h"

// Defined here and not in the header because ParsedExpression owns a SelectStatement that its
// header only declares; destroying it needs the full type.
ParsedExpression::~ParsedExpression() = default;

namespace {

QString describe(const Token& t)
{
    switch (t.kind) {
    // The lexer gives the End token no text, so it is described in words.
    case Token::Kind::End:
        return QStringLiteral("sfarsitul comenzii");
    case Token::Kind::String:
        return QStringLiteral("textul \"%1\"").arg(t.text);
    default:
        return QStringLiteral("\"%1\"").arg(t.text);
    }
}

} // namespace

// The whole text is split into tokens here, so a lexical error anywhere is thrown before any
// parsing starts.
Parser::Parser(const QString& statement) : m_text(statement), m_tokens(Lexer::tokenize(statement)) {}

Statement Parser::parse(const QString& statement)
{
    Parser p(statement);
    Statement s = p.parseStatement();
    // Parameters are numbered while the tree is built, sub-queries included, so the totals can be
    // copied only after parseStatement returns.
    s.parameterCount = p.m_parameterCount;
    s.parameterOffsets = std::move(p.m_parameterOffsets);
    s.length = int(statement.size());
    return s;
}

Statement Parser::parseStatement()
{
    Statement s;
    const Token& t = peek();
    // The keyword is only looked at; the method chosen finds it still unread.
    if (t.isKeyword("SELECT"))
        s.node = parseSelect();
    else if (t.isKeyword("INSERT"))
        s.node = parseInsert();
    else if (t.isKeyword("UPDATE"))
        s.node = parseUpdate();
    else if (t.isKeyword("DELETE"))
        s.node = parseDelete();
    else if (t.isKeyword("CREATE"))
        s.node = parseCreateTable();
    else if (t.isKeyword("ALTER"))
        s.node = parseAlterTable();
    else
        fail(QStringLiteral("SELECT, INSERT, UPDATE, DELETE, CREATE TABLE sau ALTER TABLE"));
    // One semicolon may close the statement. A second one, or any other text after it, fails the
    // End check that follows.
    acceptSymbol(";");
    if (!peek().is(Token::Kind::End))
        fail(QStringLiteral("sfarsitul comenzii"));
    return s;
}

// ---- tokens ----------------------------------------------------------------

const Token& Parser::peek(int ahead) const
{
    // Looking past the end yields the End token. With 3 tokens, position 2 and ahead 1, the index
    // is min(3, 2) = 2, so callers can use peek(1) without a bounds check.
    const int i = qMin<int>(m_pos + ahead, int(m_tokens.size()) - 1);
    return m_tokens[i];
}

const Token& Parser::advance()
{
    // The End token is returned but never passed, so m_pos stays a valid index. The reference
    // points into m_tokens, which parsing does not change, so callers may keep it after further
    // calls.
    const Token& t = m_tokens[m_pos];
    if (m_pos < m_tokens.size() - 1)
        ++m_pos;
    return t;
}

bool Parser::acceptKeyword(const char* keyword)
{
    if (!peek().isKeyword(keyword))
        return false;
    advance();
    return true;
}

bool Parser::acceptSymbol(const char* symbol)
{
    if (!peek().isSymbol(symbol))
        return false;
    advance();
    return true;
}

const Token& Parser::expectKeyword(const char* keyword)
{
    // fail() throws, so the advance below is reached only on a match.
    if (!peek().isKeyword(keyword))
        fail(QString::fromLatin1(keyword));
    return advance();
}

const Token& Parser::expectSymbol(const char* symbol)
{
    if (!peek().isSymbol(symbol))
        fail(QStringLiteral("\"%1\"").arg(QLatin1String(symbol)));
    return advance();
}

void Parser::fail(const QString& expected) const
{
    // The position is that of the next unread token, so fail() has to be called before the
    // offending token is consumed. The two-argument arg() fills both places in one pass, so a "%1"
    // inside the token's text is left as it is.
    throw SqlError(QStringLiteral("Se astepta %1 in loc de %2").arg(expected, describe(peek())), peek().offset);
}

// Gives the end of the last token consumed, or 0 before the first. A node's end is therefore right
// only if it is taken straight after the node's last token.
int Parser::previousEnd() const
{
    return m_pos > 0 ? m_tokens[m_pos - 1].end : 0;
}

bool Parser::isReserved(const Token& t)
{
    // A word added here can no longer be a table name, an alias or an unqualified column. CAST,
    // EXTRACT, TRIM and COUNT are left out, so they still work as column names when no "("
    // follows.
    static const char* const words[] = {
        "SELECT", "FROM", "WHERE", "GROUP",  "ORDER",    "BY",      "HAVING", "AS",     "AND",    "OR",     "NOT",
        "IN",     "IS",   "NULL",  "LIKE",   "DISTINCT", "ALL",     "INNER",  "LEFT",   "RIGHT",  "FULL",   "OUTER",
        "CROSS",  "JOIN", "ON",    "INSERT", "INTO",     "VALUES",  "UPDATE", "SET",    "DELETE", "CREATE", "TABLE",
        "ALTER",  "ADD",  "DROP",  "ASC",    "DESC",     "BETWEEN", "UNION",  "ESCAPE",
    };
    // A quoted text is never reserved, so a table called "ORDER" can be named in quotes.
    if (t.kind != Token::Kind::Identifier)
        return false;
    for (const char* w : words)
        if (t.isKeyword(w))
            return true;
    return false;
}

QString Parser::parseIdentifier(const char* what)
{
    const Token& t = peek();
    if (t.kind != Token::Kind::Identifier || isReserved(t))
        fail(QString::fromLatin1(what));
    return advance().text;
}

// ---- shared pieces -----------------------------------------------------------

TableRef Parser::parseTableName()
{
    TableRef table;
    const Token& t = peek();
    table.offset = t.offset;
    if (t.kind == Token::Kind::String) {
        table.name = t.text;
        table.quoted = true;
        advance();
    } else if (t.kind == Token::Kind::Identifier && !isReserved(t)) {
        table.name = t.text;
        advance();
    } else {
        fail(QStringLiteral("numele unei tabele"));
    }
    // The token is already consumed, hence the saved offset. Only the test trims; the name keeps
    // any blanks around it.
    if (table.name.trimmed().isEmpty())
        throw SqlError(QStringLiteral("Numele tabelei este gol"), table.offset);
    return table;
}

void Parser::parseOptionalAlias(TableRef& table)
{
    if (acceptKeyword("AS")) {
        table.alias = parseIdentifier("un alias");
        return;
    }
    // Without AS, a reserved word is left for the caller: in "t WHERE" the table has no alias and
    // WHERE starts the next clause.
    const Token& t = peek();
    if (t.kind == Token::Kind::Identifier && !isReserved(t))
        table.alias = advance().text;
}

ColumnDefinition Parser::parseColumnDefinition()
{
    ColumnDefinition c;
    c.offset = peek().offset;
    c.name = parseIdentifier("numele unui camp");
    if (c.name.size() > 10)
        throw SqlError(QStringLiteral("Numele campului %1 are peste 10 caractere").arg(c.name), c.offset);
    // The reference stays valid after the advance below and is compared with the type names
    // further down.
    const Token& type = peek();
    if (type.kind != Token::Kind::Identifier)
        fail(QStringLiteral("tipul campului"));
    advance();
    auto readInt = [this](const char* what) {
        const Token& n = peek();
        bool ok = false;
        // toInt refuses "3.5", "1e2" and values too large for an int, leaving ok false. A minus
        // sign is a token of its own, so a negative size is refused as not being a number.
        const int v = n.kind == Token::Kind::Number ? n.text.toInt(&ok) : 0;
        if (!ok)
            fail(QString::fromLatin1(what));
        advance();
        return v;
    };
    if (type.isKeyword("CHAR") || type.isKeyword("CHARACTER") || type.isKeyword("VARCHAR")) {
        c.type = 'C';
        expectSymbol("(");
        // Kept because the range is checked only after the closing bracket, when peek() has moved
        // on.
        const int widthOffset = peek().offset;
        c.width = readInt("latimea campului");
        expectSymbol(")");
        if (c.width < 1 || c.width > 254)
            throw SqlError(QStringLiteral("Latimea unui camp CHAR trebuie sa fie intre 1 si 254"), widthOffset);
    } else if (type.isKeyword("DECIMAL") || type.isKeyword("NUMERIC")) {
        c.type = 'N';
        expectSymbol("(");
        const int widthOffset = peek().offset;
        c.width = readInt("numarul de cifre");
        if (acceptSymbol(","))
            c.decimals = readInt("numarul de zecimale");
        expectSymbol(")");
        // With decimals, two places of the width are set aside for the point and a digit before
        // it: (5,3) passes as 3 <= 3, while (5,4) is refused. Without decimals a width of 1 is
        // enough.
        if (c.width < 1 || c.width > 20 || c.decimals < 0 || c.decimals > 15
            || (c.decimals > 0 && c.decimals > c.width - 2))
            throw SqlError(QStringLiteral("Dimensiuni incorecte pentru campul numeric %1").arg(c.name), widthOffset);
    } else if (type.isKeyword("DATE")) {
        c.type = 'D';
        // The width is fixed, so no brackets are read after the type; the same goes for the
        // logical type below.
        c.width = 8;
    } else if (type.isKeyword("BOOLEAN") || type.isKeyword("LOGICAL")) {
        c.type = 'L';
        c.width = 1;
    } else {
        throw SqlError(QStringLiteral("Tip de camp necunoscut: %1").arg(type.text), type.offset);
    }
    return c;
}

// ---- expressions ---------------------------------------------------------------

ExpressionPtr Parser::makeExpression(ParsedExpression::Kind kind, int offset)
{
    // The node's end and depth hold only their defaults until finish() is called on it.
    auto e = std::make_unique<ParsedExpression>();
    e->kind = kind;
    e->offset = offset;
    return e;
}

ExpressionPtr Parser::makeBinary(QString op, ExpressionPtr left, ExpressionPtr right)
{
    // The offset must be read before left is moved into the node. The right operand was parsed by
    // the caller just before, so finish() finds its last token as the previous one.
    auto e = makeExpression(ParsedExpression::Kind::Binary, left->offset);
    e->op = std::move(op);
    e->children.push_back(std::move(left));
    e->children.push_back(std::move(right));
    finish(*e);
    return e;
}

ExpressionPtr Parser::chainOrBinary(QString op, ExpressionPtr left, ExpressionPtr right, ParsedExpression*& chain)
{
    // Appends only if left is the very node this loop last built and the operator is the same. In
    // a+b+c the first "+" makes [a, b] and the second adds c to it. In a+b-c+d the "-" puts a new
    // node on top, so the last "+" starts another. In (a+b)+c chain is still null, so the
    // bracketed sum stays a child of its own.
    if (chain != left.get() || chain->op != op) {
        left = makeBinary(std::move(op), std::move(left), std::move(right));
        // Moving the pointer does not move the node, so chain stays valid after left is returned.
        chain = left.get();
        return left;
    }
    // One more term of the same node: its depth is kept up to date without walking
    // the terms already there.
    chain->depth = qMax(chain->depth, right->depth + 1);
    chain->children.push_back(std::move(right));
    chain->endOffset = previousEnd();
    if (chain->depth > MaxDepth)
        tooDeep(m_tokens[m_pos - 1].offset);
    return left;
}

void Parser::tooDeep(int offset) const
{
    throw SqlError(QStringLiteral("Expresie prea adanc imbricata"), offset);
}

void Parser::finish(ParsedExpression& e) const
{
    // Call this only when all children and the sub-query are attached and the last token is
    // consumed. Calling it again later is allowed: it recomputes both values.
    e.endOffset = previousEnd();
    // A leaf gets depth 1, any other node one more than its deepest child or sub-query.
    int below = e.subquery ? e.subquery->depth : 0;
    for (const auto& c : e.children)
        below = qMax(below, c->depth);
    e.depth = below + 1;
    // This limits the finished tree, while m_depth limits the parser's own recursion. Both are
    // needed: a-b-c-d is read by a loop without recursing, yet its tree gets one level deeper with
    // each term, and whatever walks or destroys the tree recurses through those levels.
    if (e.depth > MaxDepth)
        tooDeep(m_pos > 0 ? m_tokens[m_pos - 1].offset : e.offset);
}

ExpressionPtr Parser::parseExpression()
{
    // A statement nested deeper than any the program writes is refused, not recursed into.
    if (++m_depth > MaxDepth)
        tooDeep(peek().offset);
    ExpressionPtr e = parseOr();
    // Not restored when something throws; that ends the parse, and parse() uses a new Parser for
    // each statement.
    --m_depth;
    return e;
}

ExpressionPtr Parser::parseOr()
{
    // Both operands come from parseAnd, so AND binds tighter: a OR b AND c becomes OR(a, AND(b,
    // c)).
    ExpressionPtr left = parseAnd();
    ParsedExpression* chain = nullptr;
    while (acceptKeyword("OR"))
        left = chainOrBinary(QStringLiteral("OR"), std::move(left), parseAnd(), chain);
    return left;
}

ExpressionPtr Parser::parseAnd()
{
    ExpressionPtr left = parseNot();
    ParsedExpression* chain = nullptr;
    while (acceptKeyword("AND"))
        left = chainOrBinary(QStringLiteral("AND"), std::move(left), parseNot(), chain);
    return left;
}

ExpressionPtr Parser::parseNot()
{
    if (peek().isKeyword("NOT")) {
        // NOT calls itself without passing through parseExpression, so a long run of NOTs has to
        // be counted here.
        if (++m_depth > MaxDepth)
            tooDeep(peek().offset);
        const int offset = advance().offset;
        auto e = makeExpression(ParsedExpression::Kind::Unary, offset);
        e->op = QStringLiteral("NOT");
        // The operand is a whole predicate, so NOT a = b means NOT (a = b).
        e->children.push_back(parseNot());
        --m_depth;
        finish(*e);
        return e;
    }
    return parsePredicate();
}

ExpressionPtr Parser::parsePredicate()
{
    // Reads one operand and at most one predicate after it. In a = b = c the second "=" stays
    // unread, and the caller then refuses it.
    ExpressionPtr left = parseAdditive();
    static const char* const comparisons[] = {"=", "<>", "!=", "<", ">", "<=", ">="};
    // The order of this list does not matter, because the lexer has already made "<=" and "<>"
    // single tokens.
    for (const char* op : comparisons) {
        if (peek().isSymbol(op)) {
            advance();
            QString name = QString::fromLatin1(op);
            // Both spellings of "not equal" become one operator, so later code has only "<>" to
            // handle.
            if (name == QLatin1String("!="))
                name = QStringLiteral("<>");
            return makeBinary(name, std::move(left), parseAdditive());
        }
    }
    if (peek().isKeyword("IS")) {
        advance();
        // A predicate starts where its left operand starts; the offset has to be read before left
        // is moved away.
        auto e = makeExpression(ParsedExpression::Kind::IsNull, left->offset);
        e->negated = acceptKeyword("NOT");
        expectKeyword("NULL");
        e->children.push_back(std::move(left));
        finish(*e);
        return e;
    }
    bool negated = false;
    // NOT is consumed only when the token after it shows that it belongs to this predicate;
    // otherwise it is left unread.
    if (peek().isKeyword("NOT")
        && (peek(1).isKeyword("LIKE") || peek(1).isKeyword("IN") || peek(1).isKeyword("BETWEEN"))) {
        advance();
        negated = true;
    }
    if (acceptKeyword("LIKE")) {
        auto e = makeExpression(ParsedExpression::Kind::Like, left->offset);
        e->negated = negated;
        e->children.push_back(std::move(left));
        e->children.push_back(parseAdditive());
        finish(*e);
        return e;
    }
    if (acceptKeyword("BETWEEN")) {
        auto e = makeExpression(ParsedExpression::Kind::Between, left->offset);
        e->negated = negated;
        e->children.push_back(std::move(left));
        // The bounds are read below the level of AND, so the AND between them is not taken as a
        // logical one. In x BETWEEN 1 AND 5 AND y = 2 the bounds are 1 and 5, and the second AND
        // goes back to parseAnd.
        e->children.push_back(parseAdditive());
        expectKeyword("AND");
        e->children.push_back(parseAdditive());
        finish(*e);
        return e;
    }
    if (acceptKeyword("IN")) {
        expectSymbol("(");
        ExpressionPtr e;
        if (peek().isKeyword("SELECT")) {
            e = makeExpression(ParsedExpression::Kind::InSubquery, left->offset);
            // The tested operand is children[0] in both forms; the sub-query is held apart, while
            // the list items follow from children[1].
            e->children.push_back(std::move(left));
            e->subquery = parseSelect();
        } else {
            e = makeExpression(ParsedExpression::Kind::InList, left->offset);
            e->children.push_back(std::move(left));
            // At least one item is needed: in IN () the ")" is not an expression and fails.
            do {
                e->children.push_back(parseExpression());
            } while (acceptSymbol(","));
        }
        expectSymbol(")");
        e->negated = negated;
        // Called after the closing bracket, so the node's end includes it.
        finish(*e);
        return e;
    }
    if (negated)
        fail(QStringLiteral("LIKE, IN sau BETWEEN"));
    return left;
}

ExpressionPtr Parser::parseAdditive()
{
    ExpressionPtr left = parseMultiplicative();
    ParsedExpression* chain = nullptr;
    // The three operators have equal precedence and group from the left. "-" gets a new two-child
    // node each time, so a-b-c becomes (a-b)-c.
    for (;;) {
        if (acceptSymbol("+"))
            left = chainOrBinary(QStringLiteral("+"), std::move(left), parseMultiplicative(), chain);
        else if (acceptSymbol("-"))
            left = makeBinary(QStringLiteral("-"), std::move(left), parseMultiplicative());
        else if (acceptSymbol("||"))
            left = chainOrBinary(QStringLiteral("||"), std::move(left), parseMultiplicative(), chain);
        else
            return left;
    }
}

ExpressionPtr Parser::parseMultiplicative()
{
    ExpressionPtr left = parseUnary();
    // Products are not gathered into chains: a*b/c becomes (a*b)/c, and each further factor adds a
    // level that counts towards MaxDepth.
    for (;;) {
        if (acceptSymbol("*"))
            left = makeBinary(QStringLiteral("*"), std::move(left), parseUnary());
        else if (acceptSymbol("/"))
            left = makeBinary(QStringLiteral("/"), std::move(left), parseUnary());
        else
            return left;
    }
}

ExpressionPtr Parser::parseUnary()
{
    if (peek().isSymbol("-") || peek().isSymbol("+")) {
        // Counted for the same reason as NOT: a run of signs recurses here without going through
        // parseExpression.
        if (++m_depth > MaxDepth)
            tooDeep(peek().offset);
        const Token& sign = advance();
        ExpressionPtr operand = parseUnary();
        --m_depth;
        // A plus sign leaves no trace in the tree; the operand keeps its own offset.
        if (sign.text == QLatin1String("+"))
            return operand;
        // A negative number becomes a constant rather than an operation: -5 is the constant -5,
        // starting at its sign. With two signs, - -5 is folded twice and gives 5. The end and the
        // depth of the node do not change.
        if (operand->kind == ParsedExpression::Kind::Constant && operand->constant.isNumber()) {
            operand->constant = Value::number(-operand->constant.toNumber());
            operand->offset = sign.offset;
            return operand;
        }
        auto e = makeExpression(ParsedExpression::Kind::Unary, sign.offset);
        e->op = QStringLiteral("-");
        e->children.push_back(std::move(operand));
        finish(*e);
        return e;
    }
    return parsePrimary();
}

ExpressionPtr Parser::parsePrimary()
{
    // The reference outlives the advance calls below, so t.offset and t.text still describe the
    // first token of the operand.
    const Token& t = peek();
    switch (t.kind) {
    case Token::Kind::Number: {
        advance();
        auto e = makeExpression(ParsedExpression::Kind::Constant, t.offset);
        bool ok = false;
        const double v = t.text.toDouble(&ok);
        // The lexer has checked the form of the number, but one too large for a double, such as
        // 1e999, fails here.
        if (!ok)
            throw SqlError(QStringLiteral("Numar scris gresit"), t.offset);
        e->constant = Value::number(v);
        finish(*e);
        return e;
    }
    case Token::Kind::String: {
        advance();
        auto e = makeExpression(ParsedExpression::Kind::Constant, t.offset);
        // Both kinds of quotes give text, so a name in double quotes is a constant here and not a
        // column.
        e->constant = Value::text(t.text);
        finish(*e);
        return e;
    }
    case Token::Kind::Parameter: {
        advance();
        auto e = makeExpression(ParsedExpression::Kind::Parameter, t.offset);
        // The index and the entry in m_parameterOffsets go together: parameter 0 has its position
        // at index 0. Both follow the order of the text, not the place in the tree.
        e->parameterIndex = m_parameterCount++;
        m_parameterOffsets.push_back(t.offset);
        finish(*e);
        return e;
    }
    case Token::Kind::Symbol:
        if (t.isSymbol("(")) {
            advance();
            // One token after the bracket decides between a sub-query and a bracketed expression.
            if (peek().isKeyword("SELECT")) {
                auto e = makeExpression(ParsedExpression::Kind::ScalarSubquery, t.offset);
                e->subquery = parseSelect();
                expectSymbol(")");
                finish(*e);
                return e;
            }
            ExpressionPtr inner = parseExpression();
            expectSymbol(")");
            // Brackets make no node of their own. The inner node is widened to cover them: its
            // start moves to "(", and finish() moves its end past ")".
            inner->offset = t.offset;
            finish(*inner);
            return inner;
        }
        break;
    case Token::Kind::Identifier: {
        // Tested before the check for reserved words, which would refuse NULL. The constant is
        // left at its default value.
        if (t.isKeyword("NULL")) {
            advance();
            auto e = makeExpression(ParsedExpression::Kind::Constant, t.offset);
            finish(*e);
            return e;
        }
        // A name directly followed by "(" is a call. CAST, EXTRACT and TRIM have keywords among
        // their arguments, so each has its own method, which starts at the bracket.
        if (peek(1).isSymbol("(")) {
            const Token& name = advance();
            if (name.isKeyword("CAST"))
                return parseCast(name);
            if (name.isKeyword("EXTRACT"))
                return parseExtract(name);
            if (name.isKeyword("TRIM"))
                return parseTrim(name);
            if (isReserved(name))
                break;
            return parseFunction(name);
        }
        if (isReserved(t))
            break;
        advance();
        auto e = makeExpression(ParsedExpression::Kind::Column, t.offset);
        // After the dot any identifier is taken, reserved or not, so t.ORDER reads a column that
        // could not be named without its qualifier.
        if (peek().isSymbol(".") && peek(1).kind == Token::Kind::Identifier) {
            advance();
            e->qualifier = t.text;
            e->name = advance().text;
        } else {
            e->name = t.text;
        }
        finish(*e);
        return e;
    }
    case Token::Kind::End:
        break;
    }
    // Each break above ends here, and fail() throws, so no value has to be returned.
    fail(QStringLiteral("o expresie"));
}

ExpressionPtr Parser::parseFunction(const Token& name)
{
    auto e = makeExpression(ParsedExpression::Kind::Function, name.offset);
    // Upper case lets later code compare names directly. The name is not checked against any list
    // here, so an unknown function parses like a known one.
    e->op = name.text.toUpper();
    expectSymbol("(");
    if (e->op == QLatin1String("COUNT") && peek().isSymbol("*")) {
        advance();
        e->countStar = true;
    } else if (!peek().isSymbol(")")) {
        if (acceptKeyword("DISTINCT"))
            e->distinct = true;
        else
            acceptKeyword("ALL");
        do {
            e->children.push_back(parseExpression());
        } while (acceptSymbol(","));
    }
    expectSymbol(")");
    finish(*e);
    return e;
}

ExpressionPtr Parser::parseCast(const Token& start)
{
    // The CAST token is already consumed; it is passed in so that the node starts at the word and
    // not at the bracket.
    auto e = makeExpression(ParsedExpression::Kind::Cast, start.offset);
    expectSymbol("(");
    e->children.push_back(parseExpression());
    expectKeyword("AS");
    const Token& type = peek();
    if (type.kind != Token::Kind::Identifier)
        fail(QStringLiteral("un tip"));
    advance();
    if (type.isKeyword("FLOAT") || type.isKeyword("DOUBLE") || type.isKeyword("REAL") || type.isKeyword("NUMERIC")
        || type.isKeyword("DECIMAL") || type.isKeyword("INTEGER") || type.isKeyword("INT")
        || type.isKeyword("SMALLINT")) {
        e->castType = 'N';
        // The integer types get a code of their own; FLOAT, REAL, DOUBLE, NUMERIC and DECIMAL
        // share 'N'.
        if (type.isKeyword("INTEGER") || type.isKeyword("INT") || type.isKeyword("SMALLINT"))
            e->castType = 'I';
        if (type.isKeyword("DOUBLE"))
            acceptKeyword("PRECISION");
        // The size is optional; without it the width and the decimals stay 0. The same holds for
        // the width of a CHAR below.
        if (acceptSymbol("(")) {
            e->castWidth = peek().text.toInt();
            if (!peek().is(Token::Kind::Number))
                fail(QStringLiteral("un numar"));
            advance();
            if (acceptSymbol(",")) {
                if (!peek().is(Token::Kind::Number))
                    fail(QStringLiteral("un numar"));
                e->castDecimals = advance().text.toInt();
            }
            expectSymbol(")");
        }
    } else if (type.isKeyword("CHAR") || type.isKeyword("CHARACTER") || type.isKeyword("VARCHAR")) {
        e->castType = 'C';
        if (acceptSymbol("(")) {
            if (!peek().is(Token::Kind::Number))
                fail(QStringLiteral("latimea"));
            e->castWidth = advance().text.toInt();
            expectSymbol(")");
        }
    } else if (type.isKeyword("DATE")) {
        e->castType = 'D';
    } else {
        // The type word is already consumed, so its own offset is used instead of fail(), which
        // would point at the token after it.
        throw SqlError(QStringLiteral("Tip necunoscut in CAST: %1").arg(type.text), type.offset);
    }
    expectSymbol(")");
    finish(*e);
    return e;
}

ExpressionPtr Parser::parseExtract(const Token& start)
{
    auto e = makeExpression(ParsedExpression::Kind::Extract, start.offset);
    expectSymbol("(");
    const Token& part = peek();
    // These words are not reserved: they have this meaning only here and can be column names
    // elsewhere.
    if (part.isKeyword("YEAR") || part.isKeyword("MONTH") || part.isKeyword("DAY"))
        e->op = advance().text.toUpper();
    else
        fail(QStringLiteral("YEAR, MONTH sau DAY"));
    expectKeyword("FROM");
    e->children.push_back(parseExpression());
    expectSymbol(")");
    finish(*e);
    return e;
}

ExpressionPtr Parser::parseTrim(const Token& start)
{
    // TRIM([BOTH|LEADING|TRAILING] [chars] FROM x) or TRIM(x)
    auto e = makeExpression(ParsedExpression::Kind::Trim, start.offset);
    expectSymbol("(");
    e->op = QStringLiteral("BOTH");
    bool sawWhere = false;
    if (peek().isKeyword("BOTH") || peek().isKeyword("LEADING") || peek().isKeyword("TRAILING")) {
        e->op = advance().text.toUpper();
        sawWhere = true;
    }
    ExpressionPtr characters;
    // Handles TRIM(LEADING FROM x), where the side is given but no characters are.
    if (sawWhere && acceptKeyword("FROM")) {
        e->children.push_back(parseExpression());
    } else {
        // The first expression may be the characters or the operand; only a FROM after it tells
        // which. In TRIM('0' FROM x) it is the characters, in TRIM(x) the operand.
        ExpressionPtr first = parseExpression();
        if (acceptKeyword("FROM")) {
            characters = std::move(first);
            e->children.push_back(parseExpression());
        } else {
            // Once a side is named, FROM is required, so TRIM(LEADING x) is refused.
            if (sawWhere)
                fail(QStringLiteral("FROM"));
            e->children.push_back(std::move(first));
        }
    }
    // The characters go last although they are written first, so children[0] is the operand in
    // every form and a second child means that characters were given. In TRIM(? FROM ?)
    // children[0] is therefore parameter 1 and children[1] parameter 0.
    if (characters)
        e->children.push_back(std::move(characters));
    expectSymbol(")");
    finish(*e);
    return e;
}
