/*
 * Turns a value into the shortest text with at most two decimals, and looks up a column's decimals
 * by name, ignoring case.
 */
#include "applications/NumberText.h"

#include "store/Tables.h"

#include <cmath>

QString NumberText::of(double value)
{
    QString t = QString::number(std::round(value * 100.0) / 100.0, 'f', 2);
    while (t.endsWith(u'0'))
        t.chop(1);
    if (t.endsWith(u'.'))
        t.chop(1);
    // A tiny negative such as -0.001 rounds to minus zero, whose sign must not be shown.
    if (t == QLatin1String("-0"))
        t = QStringLiteral("0");
    return t;
}

int NumberText::cereriDecimals(const QString& field)
{
    static const QList<DbfField> layout = Tables::cereriLayout();
    for (const DbfField& f : layout)
        if (f.name.compare(field, Qt::CaseInsensitive) == 0)
            return f.decimals;
    return 0;
}
