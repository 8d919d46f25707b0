#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The RTF template filler (component "TRTFReplace"). A document is a copy of a
// template's header, then one or more copies of its body with the placeholders
// ("[NUME]") replaced, then the closing brace. Templates are read as a stream of
// lines (CR LF), never loaded whole: the application forms carry a megabyte of
// pictures after their last placeholder.
//
// Calling order: setSource/setDest (or freeDestName); writeHeader; per record
// addField… and writeBody (or writeBodyUntil), writePageBreak between records;
// closeDoc. A failure returns the message to show; after it the partly written
// document has been removed.
class RtfReplace
{
public:
    void setSource(const QString& templatePath) { m_source = templatePath; }
    void setDest(const QString& documentPath) { m_dest = documentPath; }
    const QString& source() const { return m_source; }
    const QString& dest() const { return m_dest; }

    // dest = base + N + ".rtf" for the smallest N (0 … 99) whose file does not
    // exist or can be deleted. When none is free, dest stays and nothing is deleted.
    Status freeDestName(const QString& base);

    // Checks the template (there, not empty, a "\pard" line, a body whose braces
    // close) and starts the document with the template's header. Clears the fields.
    Status writeHeader();
    // One placeholder with its value (plain text; escaped when written).
    void addField(const QString& key, const QString& value);
    // One copy of the body with the placeholders replaced. Clears the fields.
    Status writeBody();
    // The body with replacement up to the line holding the marker, the marker taken
    // out of it, then the rest of the body as it is. Clears the fields.
    Status writeBodyUntil(const QString& marker);
    // Starts the next record on a new page, whatever the body ended with: a paragraph
    // or a table row left open is closed first, then the next body's first paragraph
    // breaks the page ("\pagebb"). Clears the fields. Refused for a template whose
    // first paragraph lies in a group of its header: a second record would be cut off.
    Status writePageBreak();
    // The document's closing brace. Clears the fields.
    Status closeDoc();

    // A value as RTF text: braces become round brackets, a backslash is escaped and
    // every character outside ASCII is a Unicode escape with its Windows-1250 byte
    // as the fallback for readers without Unicode.
    static QByteArray escapeValue(const QString& value);
    // One line with the fields replaced (exposed for the tests and the benchmark).
    QByteArray replaceLine(const QByteArray& line) const;

    static constexpr const char* EmptyValue = "..........";

private:
    struct Field
    {
        QByteArray key;      // as added
        QByteArray keyUpper; // ASCII capitals, for the search
        QString value;
        QByteArray asIs;     // escaped value
        QByteArray capitals; // escaped value in capitals
    };
    enum class BodyEnd { Balanced, Marker };
    // What the text written last left open: a paragraph without its "\par", a table
    // row without its "\row". Groups that hold no text (themes, pictures, tables of
    // fonts or styles) are passed over.
    struct Tail
    {
        bool paragraphOpen = false;
        bool rowOpen = false;
        int depth = 0;
        int skipFrom = 0; // depth of the group passed over; 0 when none
        void scan(const QByteArray& line);
    };
    Status writeBodyLines(BodyEnd end, const QByteArray& marker);
    Status appendLine(const QByteArray& line);
    Status fail(const QString& message);
    void clearFields() { m_fields.clear(); }

    QString m_source;
    QString m_dest;
    QList<Field> m_fields;
    bool m_allKeysBracketed = true;
    int m_headerBalance = 1; // groups the header leaves open: the document's own
    Tail m_tail;
    bool m_tailKnown = false;
    bool m_breakBefore = false; // the next body starts on a new page
};
