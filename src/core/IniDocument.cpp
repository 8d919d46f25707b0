/*
 * Holds INI text as a list of lines, each with its raw text and, where it has one, its section or
 * key name. Lookups go from header to header and scan the lines up to the next one. Values are not
 * stored apart but cut from the raw text when asked for. Edits replace, insert or remove single
 * lines, and toText joins the raw texts again, which is how untouched lines survive.
 */
#include "core/IniDocument.h"

namespace {

// Strips one pair of equal quotes. Trimming comes first, so blanks inside the quotes survive, and
// a lone quote stays as it is.
QString unquote(QString v)
{
    v = v.trimmed();
    if (v.size() >= 2) {
        const QChar f = v.front();
        if ((f == u'"' || f == u'\'') && v.back() == f)
            return v.mid(1, v.size() - 2);
    }
    return v;
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

IniDocument::IniDocument(const QString& text)
{
    QString t = text;
    // CR LF must go first; otherwise the next replacement would turn each pair into two line
    // breaks.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    QStringList rows = t.split(u'\n');
    // A final line break leaves an empty last piece; kept, it would add a blank line at each load
    // and save.
    if (!rows.isEmpty() && rows.back().isEmpty())
        rows.removeLast();
    m_lines.reserve(rows.size());
    for (const QString& r : std::as_const(rows))
        m_lines.append(parseLine(r));
}

IniDocument::Line IniDocument::parseLine(const QString& raw)
{
    Line line;
    line.raw = raw;
    const QString t = raw.trimmed();
    // A line that opens with a bracket is never a key: "[a=b" without the closing bracket is kept
    // as plain text.
    if (t.startsWith(u'[')) {
        const qsizetype close = t.indexOf(u']');
        if (close > 0) {
            line.isHeader = true;
            line.section = t.mid(1, close - 1).trimmed();
        }
        return line;
    }
    if (t.isEmpty() || t.startsWith(u';'))
        return line;
    // The first "=" divides the line, so "a=b=c" has key "a" and value "b=c". A line starting with
    // "=" gets no key.
    const qsizetype eq = t.indexOf(u'=');
    if (eq > 0)
        line.key = t.left(eq).trimmed();
    return line;
}

qsizetype IniDocument::findSection(const QString& section) const
{
    for (qsizetype i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].isHeader && sameName(m_lines[i].section, section))
            return i;
    return -1;
}

qsizetype IniDocument::sectionEnd(qsizetype header) const
{
    qsizetype i = header + 1;
    while (i < m_lines.size() && !m_lines[i].isHeader)
        ++i;
    return i;
}

QString IniDocument::value(const QString& section, const QString& key, bool* found) const
{
    if (found)
        *found = false;
    const QString wanted = key.trimmed();
    // Every section of that name counts, the first key found wins, as Windows reads them.
    for (qsizetype h = 0; h < m_lines.size(); ++h) {
        if (!m_lines[h].isHeader || !sameName(m_lines[h].section, section))
            continue;
        const qsizetype end = sectionEnd(h);
        for (qsizetype i = h + 1; i < end; ++i) {
            if (!m_lines[i].key.isEmpty() && sameName(m_lines[i].key, wanted)) {
                if (found)
                    *found = true;
                const QString& raw = m_lines[i].raw;
                return unquote(raw.mid(raw.indexOf(u'=') + 1));
            }
        }
    }
    return {};
}

void IniDocument::setValue(const QString& section, const QString& key, const QString& value)
{
    // A value lives on one line: line breaks would make a second, unrelated line.
    QString v = value.trimmed();
    v.replace(u'\r', u' ');
    v.replace(u'\n', u' ');
    const QString k = key.trimmed();
    // The line changed is the first match over all sections of that name, the same one value()
    // reads; later duplicates stay.
    for (qsizetype h = 0; h < m_lines.size(); ++h) {
        if (!m_lines[h].isHeader || !sameName(m_lines[h].section, section))
            continue;
        const qsizetype end = sectionEnd(h);
        for (qsizetype i = h + 1; i < end; ++i) {
            if (!m_lines[i].key.isEmpty() && sameName(m_lines[i].key, k)) {
                // The key keeps the spelling it has in the file, not the caller's.
                m_lines[i] = parseLine(m_lines[i].key + u'=' + v);
                return;
            }
        }
    }
    // The key is nowhere yet: it goes into the first section of that name, or into a new one at
    // the end, set off by a blank line.
    qsizetype h = findSection(section);
    if (h < 0) {
        if (!m_lines.isEmpty() && !m_lines.back().raw.trimmed().isEmpty())
            m_lines.append(parseLine(QString()));
        m_lines.append(parseLine(u'[' + section + u']'));
        m_lines.append(parseLine(k + u'=' + v));
        return;
    }
    // After the section's last non-blank line.
    qsizetype at = sectionEnd(h);
    // With the header at 0, a key at 1, a blank at 2 and the next header at 3, the new line goes
    // in at 2 and the blank still separates the sections. In a section without keys it lands right
    // below the header.
    while (at > h + 1 && m_lines[at - 1].raw.trimmed().isEmpty())
        --at;
    m_lines.insert(at, parseLine(k + u'=' + v));
}

bool IniDocument::removeKey(const QString& section, const QString& key)
{
    bool removed = false;
    for (qsizetype h = 0; h < m_lines.size(); ++h) {
        if (!m_lines[h].isHeader || !sameName(m_lines[h].section, section))
            continue;
        // Going backwards, a removal does not shift the lines still to be looked at. Duplicates go
        // too, since value() would otherwise find the next one.
        for (qsizetype i = sectionEnd(h) - 1; i > h; --i) {
            if (!m_lines[i].key.isEmpty() && sameName(m_lines[i].key, key.trimmed())) {
                m_lines.removeAt(i);
                removed = true;
            }
        }
    }
    return removed;
}

bool IniDocument::removeSection(const QString& section)
{
    bool removed = false;
    qsizetype h;
    // Positions shift after a removal, so the search starts afresh; each round takes out one
    // header, so it ends.
    while ((h = findSection(section)) >= 0) {
        m_lines.remove(h, sectionEnd(h) - h);
        removed = true;
    }
    return removed;
}

QStringList IniDocument::sections() const
{
    QStringList out;
    for (const Line& l : m_lines)
        if (l.isHeader && !out.contains(l.section, Qt::CaseInsensitive))
            out.append(l.section);
    return out;
}

// Keys of repeated sections are merged in file order, each in the spelling met first.
QStringList IniDocument::keys(const QString& section) const
{
    QStringList out;
    for (qsizetype h = 0; h < m_lines.size(); ++h) {
        if (!m_lines[h].isHeader || !sameName(m_lines[h].section, section))
            continue;
        const qsizetype end = sectionEnd(h);
        for (qsizetype i = h + 1; i < end; ++i)
            if (!m_lines[i].key.isEmpty() && !out.contains(m_lines[i].key, Qt::CaseInsensitive))
                out.append(m_lines[i].key);
    }
    return out;
}

QString IniDocument::toText() const
{
    QString out;
    for (const Line& l : m_lines) {
        out += l.raw;
        // The last line gets its ending too, and text read with bare LF comes out with CR LF.
        out += QStringLiteral("\r\n");
    }
    return out;
}
