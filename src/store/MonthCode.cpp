#include "store/MonthCode.h"

int MonthCode::monthIndex(const QString& text)
{
    const qsizetype dot = text.indexOf(u'.');
    if (dot < 0)
        return 0;
    bool monthOk = false, yearOk = false;
    const int month = text.left(dot).toInt(&monthOk);
    const int year = text.mid(dot + 1).toInt(&yearOk);
    // A month outside 1-12 would silently name another year's month.
    if (!monthOk || !yearOk || month < 1 || month > 12 || year < -10000000 || year > 10000000)
        return 0;
    return month + year * 12 - 1;
}

QString MonthCode::monthText(int index)
{
    // Floor division, so an index below 0 still gives a month 01-12.
    int year = index / 12;
    // C++ division rounds towards zero: -1 gives year 0, month -1, corrected to month 11 of year
    // -1, shown as "12.-1".
    int month = index % 12;
    if (month < 0) {
        month += 12;
        --year;
    }
    return QStringLiteral("%1.%2").arg(month + 1, 2, 10, QLatin1Char('0')).arg(year);
}
