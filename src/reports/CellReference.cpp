/*
 * Turns cell addresses into row and column numbers and back. Letters work as base 26 with digits 1
 * to 26 and no zero, which shapes both conversions.
 */
#include "reports/CellReference.h"

int CellReference::columnNumber(QStringView letters)
{
    if (letters.isEmpty() || letters.size() > 3)
        return 0;
    // "AB" is 1 * 26 + 2 = 28.
    int n = 0;
    for (const QChar c : letters) {
        const char16_t u = c.unicode();
        if (u >= u'a' && u <= u'z')
            n = n * 26 + (u - u'a' + 1);
        else if (u >= u'A' && u <= u'Z')
            n = n * 26 + (u - u'A' + 1);
        else
            return 0;
    }
    return n <= MaxColumn ? n : 0;
}

QString CellReference::columnName(int column)
{
    if (column < 1 || column > MaxColumn)
        return {};
    QString name;
    while (column > 0) {
        // The - 1 accounts for the missing zero digit: 28 gives B and leaves 1, which gives A, so
        // "AB"; 26 gives Z and leaves 0.
        const int rest = (column - 1) % 26;
        name.prepend(QChar(u'A' + rest));
        column = (column - 1) / 26;
    }
    return name;
}

bool CellReference::parse(QStringView text, int& row, int& column)
{
    qsizetype i = 0;
    if (i < text.size() && text[i] == u'$')
        ++i;
    const qsizetype lettersStart = i;
    while (i < text.size() && text[i].isLetter() && text[i].unicode() < 128)
        ++i;
    const int col = columnNumber(text.mid(lettersStart, i - lettersStart));
    if (col == 0)
        return false;
    if (i < text.size() && text[i] == u'$')
        ++i;
    if (i >= text.size())
        return false;
    qint64 r = 0;
    for (; i < text.size(); ++i) {
        if (!text[i].isDigit() || text[i].unicode() >= 128)
            return false;
        r = r * 10 + text[i].digitValue();
        // Tested at each digit, so that a long number cannot overflow.
        if (r > MaxRow)
            return false;
    }
    if (r < 1)
        return false;
    // The caller's variables are set only on success.
    row = int(r);
    column = col;
    return true;
}

QString CellReference::address(int row, int column)
{
    return columnName(column) + QString::number(row);
}
