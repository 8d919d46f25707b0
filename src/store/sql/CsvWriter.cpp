/*
 * Writes a result set to a text stream as CSV. Each value goes through format() for its text and
 * then through field() for its quoting, while column names need field() alone.
 */
#include "store/sql/CsvWriter.h"

#include "store/sql/ValueOps.h"

QString CsvWriter::field(const QString& text)
{
    bool quote = false;
    for (const QChar c : text)
        if (c == u',' || c == u'"' || c == u'\r' || c == u'\n') {
            quote = true;
            break;
        }
    if (!quote)
        return text;
    QString q = text;
    // Inner quotes are doubled before the outer pair is added, or the outer pair would be doubled
    // too: a"b becomes "a""b".
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

QString CsvWriter::format(const Value& v)
{
    return ValueOps::toText(v);
}

void CsvWriter::write(const ResultSet& rows, QTextStream& out)
{
    const int n = rows.columnCount();
    for (int c = 0; c < n; ++c) {
        // The comma goes before each column but the first, so no line ends in one, which would
        // read as a further empty field.
        if (c)
            out << ',';
        out << field(rows.columns()[c].name.toUpper());
    }
    out << "\r\n";
    for (qint64 r = 0; r < rows.rowCount(); ++r) {
        // A lone empty field is quoted, or the line would read as no row at all.
        if (n == 1) {
            const QString f = field(format(rows.value(r, 0)));
            out << (f.isEmpty() ? QStringLiteral("\"\"") : f) << "\r\n";
            continue;
        }
        for (int c = 0; c < n; ++c) {
            if (c)
                out << ',';
            out << field(format(rows.value(r, c)));
        }
        out << "\r\n";
    }
}
