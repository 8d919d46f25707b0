/*
 * Turns a table of headers, text rows and flags for numeric columns into the bytes of an export
 * format. write picks the builder; Excel goes to a writer installed with setWriter, and the
 * clipboard has its own clipboardText, which gives text instead of bytes. The builders assemble a
 * QString and encode it at the end: UTF-8 for HTML, ASCII with escapes for RTF, TextCodec's
 * encoding for the others. Installed writers are shared by the whole program, so the one for Excel
 * must be set before available or write is asked about it.
 */
#include "applications/GridExport.h"

#include "core/DecimalText.h"
#include "core/TextCodec.h"

#include <QHash>

#include <algorithm>

namespace {

const QString Eol = QStringLiteral("\r\n");

QString createdLine(const GridExport::Table& t)
{
    return QStringLiteral("Creat la ") + t.created.toString(QStringLiteral("dd.MM.yyyy hh:mm"));
}

// The list of flags may be shorter than the columns; a column without a flag counts as text.
bool isNumeric(const GridExport::Table& t, int column)
{
    return column < t.numeric.size() && t.numeric[column];
}

// A number as DIF and SYLK write it; empty when the text is none.
QString numberOf(const QString& text)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok ? DecimalText::of(v) : QString();
}

QByteArray ansi(const QString& text)
{
    return TextCodec::encode(text);
}

QString rtfEscaped(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        // These three characters steer RTF itself; unescaped, a brace in a name would open or
        // close a group and upset the rest of the document.
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += u'\\';
            out += c;
        } else if (c.unicode() < 128) {
            out += c;
        } else {
            // Letters the code page lacks become their base letters, as in the other formats.
            const QByteArray b = TextCodec::encode(QString(c));
            // Two hex digits, padded with a zero, so byte 0xE3 is written as \'e3. The reader
            // takes these bytes in the code page declared in the header of rtf. A character with
            // no encoding at all becomes a question mark, \'3f.
            out += QStringLiteral("\\'%1").arg(uchar(b.isEmpty() ? '?' : b[0]), 2, 16, QLatin1Char('0'));
        }
    }
    return out;
}

} // namespace

QList<GridExport::Format> GridExport::formats()
{
    return {Format::Html, Format::Excel, Format::Word, Format::Text, Format::Csv,
            Format::Tab,  Format::Rtf,   Format::Dif,  Format::Sylk, Format::Clipboard};
}

QString GridExport::caption(Format format)
{
    switch (format) {
    case Format::Html:
        return QStringLiteral("HTML");
    case Format::Excel:
        return QStringLiteral("Excel");
    case Format::Word:
        return QStringLiteral("Word");
    case Format::Text:
        return QStringLiteral("Text");
    case Format::Csv:
        return QStringLiteral("CSV (Comma delimited)");
    case Format::Tab:
        return QStringLiteral("Text (Tab delimited)");
    case Format::Rtf:
        return QStringLiteral("RTF");
    case Format::Dif:
        return QStringLiteral("DIF");
    case Format::Sylk:
        return QStringLiteral("SYLK");
    case Format::Clipboard:
        return QStringLiteral("Clipboard");
    }
    // Reached only for a value outside the enumeration. The switch has no default, so a compiler
    // can warn when a new format is not handled.
    return {};
}

namespace {

QHash<int, GridExport::Writer>& writers()
{
    // Created at the first call, so a writer can be installed even during static initialisation,
    // whatever the order of the source files.
    static QHash<int, GridExport::Writer> installed;
    return installed;
}

} // namespace

void GridExport::setWriter(Format format, Writer writer)
{
    // An empty function uninstalls the writer. Stored instead, it would make available answer yes
    // and write would throw when calling it.
    if (writer)
        writers().insert(int(format), std::move(writer));
    else
        writers().remove(int(format));
}

bool GridExport::available(Format format)
{
    // Only Excel depends on an installed writer; the other formats are served without one.
    return format != Format::Excel || writers().contains(int(format));
}

QString GridExport::extension(Format format)
{
    switch (format) {
    case Format::Html:
        return QStringLiteral(".htm");
    case Format::Excel:
        return QStringLiteral(".xlsx");
    case Format::Word:
        // A word-processor document as RTF, which every word processor opens.
        return QStringLiteral(".rtf");
    case Format::Text:
    case Format::Tab:
        return QStringLiteral(".txt");
    case Format::Csv:
        return QStringLiteral(".csv");
    case Format::Rtf:
        return QStringLiteral(".rtf");
    case Format::Dif:
        return QStringLiteral(".dif");
    case Format::Sylk:
        return QStringLiteral(".slk");
    case Format::Clipboard:
        return {};
    }
    return {};
}

QString GridExport::filter(Format format)
{
    // The clipboard has no extension and therefore no file filter. For Csv the result is "CSV
    // (Comma delimited) (*.csv)".
    const QString ext = extension(format);
    return ext.isEmpty() ? QString() : QStringLiteral("%1 (*%2)").arg(caption(format), ext);
}

QByteArray GridExport::write(Format format, const Table& table)
{
    switch (format) {
    case Format::Html:
        return html(table);
    case Format::Text:
        return text(table);
    case Format::Csv:
        return delimited(table, u',');
    case Format::Tab:
        return delimited(table, u'\t');
    // Both formats give the same bytes; they differ only in the caption offered to the user.
    case Format::Rtf:
    case Format::Word:
        return rtf(table);
    case Format::Dif:
        return dif(table);
    case Format::Sylk:
        return sylk(table);
    case Format::Excel:
        // Without a writer the result is an empty array, the same as for the clipboard, so callers
        // ask available beforehand.
        if (const auto it = writers().constFind(int(format)); it != writers().cend())
            return it.value()(table);
        return {};
    case Format::Clipboard:
        return {};
    }
    return {};
}

QString GridExport::clipboardText(const Table& t)
{
    // Takes the cells by value, so the table stays unchanged. A tab inside a cell would be pasted
    // as the start of another cell, hence the space.
    auto line = [](QStringList cells) {
        for (QString& c : cells)
            c.replace(u'\t', u' ');
        return cells.join(u'\t');
    };
    QStringList lines{line(t.headers)};
    for (const QStringList& row : t.rows)
        lines.append(line(row));
    return lines.join(Eol) + Eol;
}

QByteArray GridExport::html(const Table& t)
{
    QString out = QStringLiteral("<!DOCTYPE html>\r\n<html><head><meta charset=\"utf-8\"><title>%1</title>"
                                 "<style>table{border-collapse:collapse;font-family:Arial,sans-serif;font-size:10pt}"
                                 "th,td{border:1px solid #888;padding:2px 4px}th{background:#dde}"
                                 "td.n{text-align:right}</style></head><body>\r\n")
                      .arg(t.title.toHtmlEscaped());
    out += QStringLiteral("<h3>%1</h3>\r\n<table>\r\n<tr>").arg(t.title.toHtmlEscaped());
    for (const QString& h : t.headers)
        out += QStringLiteral("<th>%1</th>").arg(h.toHtmlEscaped());
    out += QStringLiteral("</tr>\r\n");
    for (const QStringList& row : t.rows) {
        out += QStringLiteral("<tr>");
        // Both values go into one arg call, so a cell text that itself contains a marker such as
        // %2 is not filled in again. The class "n" is the right-aligned one of the style above.
        for (int c = 0; c < row.size(); ++c)
            out += QStringLiteral("<td%1>%2</td>")
                       .arg(isNumeric(t, c) ? QStringLiteral(" class=\"n\"") : QString(), row[c].toHtmlEscaped());
        out += QStringLiteral("</tr>\r\n");
    }
    out += QStringLiteral("</table>\r\n<p>%1</p>\r\n</body></html>\r\n").arg(createdLine(t).toHtmlEscaped());
    // Has to stay UTF-8, the charset named in the page's head.
    return out.toUtf8();
}

QByteArray GridExport::text(const Table& t)
{
    QList<int> widths;
    for (int c = 0; c < t.headers.size(); ++c) {
        int w = int(t.headers[c].size());
        // value(c) gives an empty text where a row is shorter than the headers, so such rows need
        // no special case.
        for (const QStringList& row : t.rows)
            w = std::max(w, int(row.value(c).size()));
        widths.append(w);
    }
    auto line = [&](const QStringList& cells) {
        QStringList padded;
        // Runs over the columns of the header: missing cells become blanks and surplus ones are
        // dropped. Numbers are padded on the left so that their last digits line up.
        for (int c = 0; c < widths.size(); ++c)
            padded.append(isNumeric(t, c) ? cells.value(c).rightJustified(widths[c])
                                          : cells.value(c).leftJustified(widths[c]));
        QString line = padded.join(QStringLiteral("  "));
        // The padding of the last column, and of empty cells before it, would otherwise leave
        // blanks at the end of the line.
        while (line.endsWith(u' '))
            line.chop(1);
        return line;
    };
    QStringList lines{t.title, QString(), line(t.headers)};
    QStringList rules;
    for (int w : widths)
        rules.append(QString(w, u'-'));
    lines.append(rules.join(QStringLiteral("  ")));
    for (const QStringList& row : t.rows)
        lines.append(line(row));
    lines.append(QString());
    lines.append(createdLine(t));
    return ansi(lines.join(Eol) + Eol);
}

QByteArray GridExport::delimited(const Table& t, QChar separator)
{
    auto cell = [&](QString v) {
        // The tab format has no quoting here, so a tab within a cell is replaced by a space to
        // keep the columns in place.
        if (separator == u'\t') {
            v.replace(u'\t', u' ');
            return v;
        }
        if (v.contains(separator) || v.contains(u'"') || v.contains(u'\n') || v.contains(u'\r')) {
            // Inner quotes are doubled before the outer ones are added, or those would be doubled
            // too: a "b", c becomes "a ""b"", c". Cells without a separator, quote or line break
            // stay bare.
            v.replace(QStringLiteral("\""), QStringLiteral("\"\""));
            return u'"' + v + u'"';
        }
        return v;
    };
    auto line = [&](const QStringList& cells) {
        QStringList out;
        for (const QString& c : cells)
            out.append(cell(c));
        return out.join(separator);
    };
    QStringList lines{line(t.headers)};
    for (const QStringList& row : t.rows)
        lines.append(line(row));
    return ansi(lines.join(Eol) + Eol);
}

QByteArray GridExport::rtf(const Table& t)
{
    // Column widths in twips from the longest text of each column.
    QList<int> rights;
    int right = 0;
    for (int c = 0; c < t.headers.size(); ++c) {
        int w = int(t.headers[c].size());
        for (const QStringList& row : t.rows)
            w = std::max(w, int(row.value(c).size()));
        // RTF wants the right edge of each cell, not its width, so the widths are summed up. A
        // column of 2 characters counts as 4 and takes 560 twips, one of 50 counts as 40 and takes
        // 4520; together their edges are 560 and 5080.
        right += std::clamp(w, 4, 40) * 110 + 120;
        rights.append(right);
    }
    // The code page and the font's character set must agree with the escaped bytes from
    // rtfEscaped. The paper size is A4 turned to landscape, in twips. The group opened here is
    // closed by the brace in the last line of the document.
    QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset238 Arial;}}"
                                 "\\paperw16838\\paperh11906\\landscape\\margl567\\margr567\\margt567\\margb567\r\n");
    out += QStringLiteral("\\pard\\b\\fs24 %1\\b0\\par\\fs16\r\n").arg(rtfEscaped(t.title));
    auto row = [&](const QStringList& cells, bool header) {
        QString r = QStringLiteral("\\trowd\\trgaph60");
        // RTF needs the cell edges before the contents, and again for each row. Both loops run
        // over rights, so a row always has as many cells as edges, empty ones where the data is
        // short.
        for (int x : rights)
            r += QStringLiteral("\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx%1").arg(x);
        r += QStringLiteral("\r\n");
        for (int c = 0; c < rights.size(); ++c) {
            const QString align = !header && isNumeric(t, c) ? QStringLiteral("\\qr") : QStringLiteral("\\ql");
            // The blank after \cell ends the control word and is not shown. All four values are
            // set in one call, so markers within a cell text are left alone.
            r += QStringLiteral("\\pard\\intbl%1%2 %3%4\\cell ")
                     .arg(align, header ? QStringLiteral("\\b") : QString(), rtfEscaped(cells.value(c)),
                          header ? QStringLiteral("\\b0") : QString());
        }
        return r + QStringLiteral("\\row\r\n");
    };
    out += row(t.headers, true);
    for (const QStringList& r : t.rows)
        out += row(r, false);
    out += QStringLiteral("\\pard\\par %1\\par}\r\n").arg(rtfEscaped(createdLine(t)));
    // Nothing is lost here: rtfEscaped has already turned characters beyond ASCII into escapes.
    return out.toLatin1();
}

QByteArray GridExport::dif(const Table& t)
{
    const int columns = int(t.headers.size());
    // The header row counts as a tuple too, so 10 data rows are declared as 11.
    const int rows = int(t.rows.size()) + 1;
    QStringList out{QStringLiteral("TABLE"),
                    QStringLiteral("0,1"),
                    QStringLiteral("\"EXCEL\""),
                    QStringLiteral("VECTORS"),
                    QStringLiteral("0,%1").arg(columns),
                    QStringLiteral("\"\""),
                    QStringLiteral("TUPLES"),
                    QStringLiteral("0,%1").arg(rows),
                    QStringLiteral("\"\""),
                    QStringLiteral("DATA"),
                    QStringLiteral("0,0"),
                    QStringLiteral("\"\"")};
    auto textCell = [&](QString v) {
        // Text stands between quotes in DIF, so a quote inside it is doubled.
        v.replace(u'"', QStringLiteral("\"\""));
        out << QStringLiteral("1,0") << u'"' + v + u'"';
    };
    auto row = [&](const QStringList& cells, bool header) {
        out << QStringLiteral("-1,0") << QStringLiteral("BOT");
        // Each tuple must hold exactly the number of vectors declared above, so the loop follows
        // the headers and not the length of the row.
        for (int c = 0; c < columns; ++c) {
            // An empty n means a text cell: for headers, text columns and entries in numeric
            // columns that cannot be read as numbers. "12.5" in a numeric column gives the pair
            // 0,12.5 and V, while "-" is kept as text.
            const QString n = header || !isNumeric(t, c) ? QString() : numberOf(cells.value(c));
            if (n.isEmpty())
                textCell(cells.value(c));
            else
                out << QStringLiteral("0,%1").arg(n) << QStringLiteral("V");
        }
    };
    row(t.headers, true);
    for (const QStringList& r : t.rows)
        row(r, false);
    out << QStringLiteral("-1,0") << QStringLiteral("EOD");
    return ansi(out.join(Eol) + Eol);
}

QByteArray GridExport::sylk(const Table& t)
{
    // The ID record must open a SYLK file, and the E record added at the end closes it.
    QStringList out{QStringLiteral("ID;PFOCARIX;N;E")};
    auto row = [&](const QStringList& cells, int y, bool header) {
        for (int c = 0; c < cells.size(); ++c) {
            const QString n = header || !isNumeric(t, c) ? QString() : numberOf(cells[c]);
            QString v;
            if (!n.isEmpty()) {
                v = n;
            } else {
                QString s = cells[c];
                // A semicolon separates the fields of a record, so one inside the text is doubled.
                // Line breaks become spaces because each record takes one line.
                s.replace(u';', QStringLiteral(";;"));
                s.replace(u'"', QStringLiteral("\"\""));
                s.replace(u'\r', u' ');
                s.replace(u'\n', u' ');
                v = u'"' + s + u'"';
            }
            // The value is filled in last, so a marker inside a cell text is not replaced. Ana;Ion
            // in the first column of the first data row gives C;Y2;X1;K"Ana;;Ion".
            out.append(QStringLiteral("C;Y%1;X%2;K%3").arg(y).arg(c + 1).arg(v));
        }
    };
    row(t.headers, 1, true);
    // SYLK counts rows from 1 and the headers take row 1, so data row 0 is written as row 2.
    for (int r = 0; r < t.rows.size(); ++r)
        row(t.rows[r], r + 2, false);
    out.append(QStringLiteral("E"));
    return ansi(out.join(Eol) + Eol);
}
