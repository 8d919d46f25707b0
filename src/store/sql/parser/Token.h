#pragma once

#include <QString>

// One lexical unit of a statement. Keywords are not told apart here: the parser
// compares identifiers without regard to case.
struct Token
{
    enum class Kind {
        End,
        Identifier, // letters, digits and "_", starting with a letter or "_"
        String,     // "…" or '…', quotes removed; a text literal or a table path
        Number,     // 12, 12.5, .5
        Parameter,  // ?
        Symbol,     // = <> != < > <= >= + - * / || ( ) , . ;
    };

    Kind kind = Kind::End;
    QString text;   // identifier as written, string contents, number text or symbol
    int offset = 0; // character offset in the statement
    int end = 0;    // one past its last character

    bool is(Kind k) const { return kind == k; }
    bool isSymbol(const char* s) const { return kind == Kind::Symbol && text == QLatin1String(s); }
    bool isKeyword(const char* k) const
    {
        return kind == Kind::Identifier && text.compare(QLatin1String(k), Qt::CaseInsensitive) == 0;
    }
};
