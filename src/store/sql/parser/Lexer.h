#pragma once

#include "store/sql/parser/Token.h"

#include <QList>
#include <QString>

// Splits a statement into tokens. Blanks, tabs and line breaks separate tokens.
class Lexer
{
public:
    // Throws SqlError with the position of the first character it cannot read.
    static QList<Token> tokenize(const QString& statement);
};
