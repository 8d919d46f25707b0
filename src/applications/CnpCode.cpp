/*
 * Checks a personal numeric code and reads the birth date from it. getCorect demands the right
 * length, first digit, date and check digit, while getNascutLa is lenient and looks at the date
 * digits alone.
 */
#include "applications/CnpCode.h"

namespace {

// Accepts only 0 to 9, not the digits of other scripts. An empty text passes, so callers test the
// length as well.
bool allDigits(QStringView t)
{
    for (const QChar c : t)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

int CnpCode::checkDigit(const QString& first12)
{
    static const int key[12] = {2, 7, 9, 1, 4, 6, 3, 5, 8, 2, 7, 9};
    if (first12.size() != 12 || !allDigits(first12))
        return -1;
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (first12[i].unicode() - u'0') * key[i];
    const int r = sum % 11;
    // For 500000000000 the sum is 10, which is no single digit, so the result is 1; for
    // 100000000000 the sum and the digit are 2.
    return r == 10 ? 1 : r;
}

bool CnpCode::getCorect(const QString& text, bool acceptGol)
{
    if (text.isEmpty())
        return acceptGol;
    if (text.size() != 13 || !allDigits(QStringView(text).first(12)))
        return false;
    const int s = text[0].unicode() - u'0';
    int century;
    switch (s) {
    case 1:
    case 2:
    case 7:
    case 8:
    case 9:
        century = 1900;
        break;
    case 5:
    case 6:
        century = 2000;
        break;
    default:
        return false;
    }
    const QDate birth(century + QStringView(text).mid(1, 2).toInt(), QStringView(text).mid(3, 2).toInt(),
                      QStringView(text).mid(5, 2).toInt());
    if (!birth.isValid())
        return false;
    // The last character was not tested as a digit, but any other character gives a difference
    // outside 0 to 9 and cannot match.
    return text[12].unicode() - u'0' == checkDigit(text.left(12));
}

QDate CnpCode::getNascutLa(const QString& text)
{
    if (text.size() <= 6)
        return {};
    bool okY = false, okM = false, okD = false;
    const int yy = QStringView(text).mid(1, 2).toInt(&okY);
    const int mm = QStringView(text).mid(3, 2).toInt(&okM);
    const int dd = QStringView(text).mid(5, 2).toInt(&okD);
    if (!okY || !okM || !okD)
        return {};
    const bool twoThousands = text[0] == u'5' || text[0] == u'6';
    const QDate d((twoThousands ? 2000 : 1900) + yy, mm, dd);
    return d.isValid() ? d : QDate(1900, 1, 1);
}
