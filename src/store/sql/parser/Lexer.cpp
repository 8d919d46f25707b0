/*
 * Turns the text of a statement into a list of tokens in one pass from left to right. Each branch
 * recognises a token by its first character, finds its end and moves the index past it; the shared
 * tail then records that end. Keywords come out as plain identifiers, and it is the parser that
 * tells them apart. Offsets count UTF-16 code units of the statement, and the list closes with an
 * End token.
 */
#include "store/sql/parser/Lexer.h"

#include "store/sql/SqlError.h"

namespace {

bool isIdentStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool isIdentPart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Only ASCII digits count, unlike in isIdentPart, which takes any Unicode number inside a name.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

QList<Token> Lexer::tokenize(const QString& s)
{
    QList<Token> tokens;
    const int n = int(s.size());
    int i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token t;
        t.offset = i;
        if (isIdentStart(c)) {
            int j = i + 1;
            while (j < n && isIdentPart(s[j]))
                ++j;
            t.kind = Token::Kind::Identifier;
            t.text = s.mid(i, j - i);
            i = j;
        } else if (isDigit(c) || (c == u'.' && i + 1 < n && isDigit(s[i + 1]))) {
            int j = i;
            while (j < n && isDigit(s[j]))
                ++j;
            if (j < n && s[j] == u'.') {
                ++j;
                while (j < n && isDigit(s[j]))
                    ++j;
            }
            if (j < n && (s[j] == u'e' || s[j] == u'E')) {
                // The exponent is tried with a separate index and taken only if a digit follows.
                // In "1e+" the number ends before the "e", and the next check then refuses it, as
                // it does "12abc".
                int k = j + 1;
                if (k < n && (s[k] == u'+' || s[k] == u'-'))
                    ++k;
                if (k < n && isDigit(s[k])) {
                    while (k < n && isDigit(s[k]))
                        ++k;
                    j = k;
                }
            }
            if (j < n && isIdentStart(s[j]))
                throw SqlError(QStringLiteral("Numar scris gresit"), i);
            t.kind = Token::Kind::Number;
            t.text = s.mid(i, j - i);
            i = j;
        } else if (c == u'"' || c == u'\'') {
            // A doubled quote inside stands for one quote character.
            QString text;
            int j = i + 1;
            bool closed = false;
            while (j < n) {
                // Only the opening kind of quote matters here; the other kind is ordinary text.
                // 'a''b' gives a'b, and '' gives an empty text.
                if (s[j] == c) {
                    if (j + 1 < n && s[j + 1] == c) {
                        text += c;
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                text += s[j++];
            }
            if (!closed)
                throw SqlError(QStringLiteral("Text neterminat: lipseste ghilimeaua de inchidere"), i);
            t.kind = Token::Kind::String;
            t.text = text;
            i = j;
        } else if (c == u'?') {
            t.kind = Token::Kind::Parameter;
            t.text = QStringLiteral("?");
            ++i;
        } else {
            // Pairs are tried before single characters, or "<=" would come out as "<" and "=". A
            // lone "!" or "|" is in neither list and throws.
            static const char* const twoChar[] = {"<>", "!=", "<=", ">=", "||"};
            t.kind = Token::Kind::Symbol;
            bool matched = false;
            if (i + 1 < n) {
                const QString two = s.mid(i, 2);
                for (const char* sym : twoChar) {
                    if (two == QLatin1String(sym)) {
                        t.text = two;
                        i += 2;
                        matched = true;
                        break;
                    }
                }
            }
            if (!matched) {
                if (QStringLiteral("=<>+-*/(),.;").contains(c)) {
                    t.text = QString(c);
                    ++i;
                } else {
                    // A character outside the BMP is two code units: it is named whole, and
                    // half of one (a broken text) as the replacement character.
                    const bool pair = c.isHighSurrogate() && i + 1 < n && s[i + 1].isLowSurrogate();
                    const QString shown = pair              ? s.mid(i, 2)
                                          : c.isSurrogate() ? QString(QChar::ReplacementCharacter)
                                                            : QString(c);
                    throw SqlError(QStringLiteral("Caracter neasteptat '%1'").arg(shown), i);
                }
            }
        }
        t.end = i;
        tokens.append(t);
    }
    // The parser relies on this token: the list is never empty, and an error at the end of the
    // text has a position.
    Token end;
    end.kind = Token::Kind::End;
    end.offset = n;
    end.end = n;
    tokens.append(end);
    return tokens;
}
