#pragma once

#include "store/Value.h"

#include <QDate>
#include <QString>
#include <QStringView>

#include <optional>

// The value rules of the local SQL dialect, shared by the engine, datasets and filters:
// - trailing blanks never count; a text of blanks equals "" and IS NULL holds for it;
// - texts compare case-sensitively, as they are stored, in the order of TextOrder
//   (the Romanian alphabet, capitals before small letters);
// - a number met by a text compares with the text read as a number, a date with
//   the text read as "dd.MM.yyyy";
// - NULL compares as unknown.
class ValueOps
{
public:
    static QStringView trimRight(QStringView text);
    static bool isBlank(const Value& v); // NULL, or a text of blanks only

    static std::optional<double> parseNumber(QStringView text); // blanks around allowed
    static QDate parseDate(QStringView text);                   // "dd.MM.yyyy" (also d.M.yyyy); invalid otherwise
    static QString formatNumber(double v);                      // plain decimal, 15 digits (DecimalText)
    static QString formatDate(const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }
    static QString toText(const Value& v); // NULL → ""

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
    // Whether the text begins with the prefix, taken literally; case-sensitive.
    static bool startsWith(QStringView text, QStringView prefix);
};
