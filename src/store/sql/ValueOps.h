#pragma once

#include "store/Value.h"

#include <QDate>
#include <QString>
#include <QStringView>

#include <optional>

// The value rules of the local SQL dialect, shared by the engine, datasets and filters:
// - trailing blanks never count; a text of blanks equals "" and IS NULL holds for it;
// - texts compare case-sensitively in Windows-1250 byte order;
// - a number met by a text compares with the text read as a number, a date with
//   the text read as "dd.MM.yyyy";
// - NULL compares as unknown.
class ValueOps
{
public:
    static QStringView trimRight(QStringView text);
    static bool isBlank(const Value& v);   // NULL, or a text of blanks only

    static std::optional<double> parseNumber(QStringView text);   // blanks around allowed
    static QDate parseDate(QStringView text);                      // "dd.MM.yyyy" (also d.M.yyyy); invalid otherwise
    static QString formatNumber(double v);                         // shortest form with "."
    static QString formatDate(const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }
    static QString toText(const Value& v);                         // NULL → ""

    // Windows-1250 byte of a character; characters outside the code page sort as "?".
    static unsigned char sortByte(char16_t ch);
    static int compareText(QStringView a, QStringView b);

    // Negative, zero or positive; nullopt when either side is NULL or they cannot be compared.
    static std::optional<int> compare(const Value& a, const Value& b);
    static bool equals(const Value& a, const Value& b)
    {
        const auto c = compare(a, b);
        return c && *c == 0;
    }

    // "%" any run of characters, "_" one character; case-sensitive.
    static bool like(QStringView text, QStringView pattern);
};
