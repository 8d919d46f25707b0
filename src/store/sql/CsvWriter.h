#pragma once

#include "store/sql/ResultSet.h"

#include <QString>
#include <QTextStream>

// A result as CSV (RFC 4180): a first line with the column names in capitals, then
// one line per row; text as read, numbers in their shortest form with ".", dates
// "dd.MM.yyyy", NULL as an empty field. Lines end in CR LF.
class CsvWriter
{
public:
    static void write(const ResultSet& rows, QTextStream& out);
    static QString field(const QString& text); // quoted when it must be
    static QString format(const Value& v);
};
