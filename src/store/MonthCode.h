#pragma once

#include <QString>

// A month is kept in the tables as year × 12 + month − 1 and shown as MM.YYYY.
class MonthCode
{
public:
    // "01.2024" → 24288. The text before the first point is the month, the text after
    // it the year; 0 when there is no point, either part is not a whole number or the
    // month is not 1-12.
    static int monthIndex(const QString& text);
    // 24287 → "12.2023".
    static QString monthText(int index);
};
