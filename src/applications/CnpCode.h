#pragma once

#include <QDate>
#include <QString>

// The personal numeric code (CNP): S YY MM DD JJ NNN C, the last digit a check over
// the first twelve with the key 279146358279.
class CnpCode
{
public:
    // Whether the text is a correct CNP; an empty text gives acceptGol.
    static bool getCorect(const QString& text, bool acceptGol = false);
    // The birth date read from the text: the empty date when it has 6 characters or
    // fewer or its date digits are not numbers; 1 January 1900 when they are no date.
    static QDate getNascutLa(const QString& text);
    // The check digit of twelve digits; -1 when they are not twelve digits.
    static int checkDigit(const QString& first12);
};
