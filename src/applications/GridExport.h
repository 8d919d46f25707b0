#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// A grid's visible columns and rows, as shown, written in the export formats that
// need no spreadsheet or document engine. Texts are written as the grid shows them;
// numeric columns go as numbers where the format tells numbers from text.
class GridExport
{
public:
    enum class Format { Html, Excel, Word, Text, Csv, Tab, Rtf, Dif, Sylk, Clipboard };

    struct Table
    {
        QString title;
        QStringList headers;
        QList<bool> numeric; // per column
        QList<QStringList> rows;
        QDateTime created;
    };

    // Every format of the export dialog, in its order, with its caption.
    static QList<Format> formats();
    static QString caption(Format format);
    // Whether the format can be written: Excel and Word once the program has
    // installed the writer of their engine.
    static bool available(Format format);
    // A format written by an engine of another library (the spreadsheet engine for
    // Excel); the writer gives the file's bytes, empty when it fails.
    using Writer = std::function<QByteArray(const Table&)>;
    static void setWriter(Format format, Writer writer);
    static QString extension(Format format);
    static QString filter(Format format);

    // The file's bytes; empty for the clipboard and for a format not available.
    static QByteArray write(Format format, const Table& table);
    // Tab-separated lines with the headers first, for the clipboard.
    static QString clipboardText(const Table& table);

private:
    static QByteArray html(const Table& t);
    static QByteArray text(const Table& t);
    static QByteArray delimited(const Table& t, QChar separator);
    static QByteArray rtf(const Table& t);
    static QByteArray dif(const Table& t);
    static QByteArray sylk(const Table& t);
};
