#pragma once

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

// The rows of a CSV file as LibreOffice exports a sheet: comma-separated, quoted
// fields read as one (band labels hold commas), doubled quotes inside them. Empty
// when the file cannot be read.
inline QList<QStringList> readCsvRows(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString all = QString::fromUtf8(f.readAll());
    QList<QStringList> rows{QStringList{}};
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const QChar c = all[i];
        if (quoted) {
            if (c == u'"' && i + 1 < all.size() && all[i + 1] == u'"')
                field += c, ++i;
            else if (c == u'"')
                quoted = false;
            else
                field += c;
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            rows.last() << field;
            field.clear();
        } else if (c == u'\n') {
            rows.last() << field;
            field.clear();
            rows.append(QStringList{});
        } else if (c != u'\r') {
            field += c;
        }
    }
    if (!rows.last().isEmpty() || !field.isEmpty())
        rows.last() << field;
    else
        rows.removeLast();
    return rows;
}

// "CNP:amount" of one record; of the rows, sorted, so that two lists compare whatever
// the order of equal names.
inline QString pair(const QString& cnp, double amount)
{
    return cnp + u':' + QString::number(amount);
}

inline QStringList pairs(const QList<QStringList>& rows, int cnpColumn, int amountColumn)
{
    QStringList p;
    for (const QStringList& r : rows)
        p << pair(r.value(cnpColumn), r.value(amountColumn).toDouble());
    p.sort();
    return p;
}
