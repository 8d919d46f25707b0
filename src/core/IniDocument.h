#pragma once

#include <QString>
#include <QStringList>

// The text of a Windows INI file: sections in brackets, key=value lines. Section
// and key names compare without regard to case; values are trimmed and unquoted.
// Edits keep every other line (comments, order, unknown keys) as it was.
class IniDocument
{
public:
    IniDocument() = default;
    explicit IniDocument(const QString& text);

    QString value(const QString& section, const QString& key, bool* found = nullptr) const;
    void setValue(const QString& section, const QString& key, const QString& value);
    bool removeKey(const QString& section, const QString& key);
    bool removeSection(const QString& section);
    QStringList sections() const;
    QStringList keys(const QString& section) const;

    QString toText() const; // lines joined with CR LF, as Windows writes them

private:
    struct Line
    {
        QString raw;
        QString section; // for a header line: its name
        QString key;     // for a key line: its name
        bool isHeader = false;
    };
    static Line parseLine(const QString& raw);
    // Index of the header of `section`, or -1.
    qsizetype findSection(const QString& section) const;
    // One past the last line belonging to the section starting at `header`.
    qsizetype sectionEnd(qsizetype header) const;

    QList<Line> m_lines;
};
