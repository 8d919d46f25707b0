#pragma once

#include "store/sql/parser/Statement.h"
#include "store/sql/parser/Token.h"

#include <QList>
#include <QString>

// Recursive-descent parser of the local SQL dialect. Throws SqlError carrying the
// offset of the token where the statement stops making sense.
class Parser
{
public:
    static Statement parse(const QString& statement);

private:
    explicit Parser(const QString& statement);

    Statement parseStatement();
    std::unique_ptr<SelectStatement> parseSelect();
    std::unique_ptr<InsertStatement> parseInsert();
    std::unique_ptr<UpdateStatement> parseUpdate();
    std::unique_ptr<DeleteStatement> parseDelete();
    std::unique_ptr<CreateTableStatement> parseCreateTable();
    std::unique_ptr<AlterTableStatement> parseAlterTable();

    // Shared pieces
    TableRef parseTableName();
    void parseOptionalAlias(TableRef& table);
    ColumnDefinition parseColumnDefinition();
    QString parseIdentifier(const char* what);

    // Expressions, lowest precedence first
    ExpressionPtr parseExpression();
    ExpressionPtr parseOr();
    ExpressionPtr parseAnd();
    ExpressionPtr parseNot();
    ExpressionPtr parsePredicate();
    ExpressionPtr parseAdditive();
    ExpressionPtr parseMultiplicative();
    ExpressionPtr parseUnary();
    ExpressionPtr parsePrimary();
    ExpressionPtr parseFunction(const Token& name);
    ExpressionPtr parseCast(const Token& start);
    ExpressionPtr parseExtract(const Token& start);
    ExpressionPtr parseTrim(const Token& start);

    // Tokens
    const Token& peek(int ahead = 0) const;
    const Token& advance();
    bool acceptKeyword(const char* keyword);
    bool acceptSymbol(const char* symbol);
    const Token& expectKeyword(const char* keyword);
    const Token& expectSymbol(const char* symbol);
    [[noreturn]] void fail(const QString& expected) const;
    int previousEnd() const;
    static bool isReserved(const Token& t);

    ExpressionPtr makeExpression(ParsedExpression::Kind kind, int offset);
    ExpressionPtr makeBinary(QString op, ExpressionPtr left, ExpressionPtr right);
    // `left` OP `right`, where a chain of the one operator (AND, OR, + or ||) grows as one
    // node whose children are its terms in order: `chain` is the node this loop made.
    ExpressionPtr chainOrBinary(QString op, ExpressionPtr left, ExpressionPtr right, ParsedExpression*& chain);
    // Completes a node: where it ends and how many levels it holds.
    void finish(ParsedExpression& e) const;
    [[noreturn]] void tooDeep(int offset) const;

    const QString& m_text;
    QList<Token> m_tokens;
    int m_pos = 0;
    int m_parameterCount = 0;
    std::vector<int> m_parameterOffsets;
    // Every walk of an expression tree (binding, evaluation, freeing it) recurses once
    // per level, so no tree may grow deeper than this by nesting. A chain of AND, OR, +
    // or || is one level, whatever its length; one of -, * or / builds a level per
    // operator.
    static constexpr int MaxDepth = 200;
    int m_depth = 0; // nesting of the parser's own calls: parentheses, NOT, signs, sub-queries
};
