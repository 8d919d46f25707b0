#include "documents/RtfReplace.h"

#include "core/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QByteArray Pard = QByteArrayLiteral("\\pard");
const QByteArray Eol = QByteArrayLiteral("\r\n");

// Changes only a to z and never the length, so a position found in the capitals copy is also valid
// in the original line.
QByteArray asciiUpper(const QByteArray& text)
{
    QByteArray out = text;
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return out;
}

// "{" minus "}" of a line. A brace escaped as "\{" or "\}" is text, not a group.
int braceDiff(const QByteArray& line)
{
    int diff = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // The character after a backslash is skipped whatever it is, so an escaped backslash does
        // not hide the brace behind it. In "{\b a\}}" only the first and the last brace count,
        // which gives 0.
        if (c == '\\')
            ++i;
        else if (c == '{')
            ++diff;
        else if (c == '}')
            --diff;
    }
    return diff;
}

// Reads a template line by line; a line is given without its end (CR LF or LF).
class LineReader
{
public:
    explicit LineReader(const QString& path) : m_file(path) {}
    bool open() { return m_file.open(QIODevice::ReadOnly); }
    bool atEnd() const { return m_file.atEnd(); }
    QByteArray next()
    {
        QByteArray line = m_file.readLine();
        // A blank line comes back empty; the line end is put back by LineWriter.
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        return line;
    }
    qint64 size() const { return m_file.size(); }

private:
    QFile m_file;
};

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Where the control word `word` ("\\pard") stands whole in the line from `from`, or -1.
qsizetype controlWord(const QByteArray& line, const QByteArray& word, qsizetype from = 0)
{
    for (qsizetype at = line.indexOf(word, from); at >= 0; at = line.indexOf(word, at + 1)) {
        const qsizetype end = at + word.size();
        if ((at == 0 || line[at - 1] != '\\') && (end >= line.size() || !isLetter(line[end])))
            return at;
    }
    return -1;
}

// The first line of a body with a page break before its first paragraph: after the
// last "\pard" ahead of that paragraph's end, which would otherwise take the break away.
QByteArray withBreakBefore(const QByteArray& line)
{
    const QByteArray PagePard = QByteArrayLiteral("\\pagebb");
    qsizetype paragraphEnd = line.size();
    for (const QByteArray& end : {QByteArrayLiteral("\\par"), QByteArrayLiteral("\\cell")})
        if (const qsizetype at = controlWord(line, end); at >= 0)
            paragraphEnd = qMin(paragraphEnd, at);
    qsizetype last = -1;
    for (qsizetype at = controlWord(line, Pard); at >= 0 && at < paragraphEnd; at = controlWord(line, Pard, at + 1))
        last = at;
    if (last < 0)
        return Pard + PagePard + ' ' + line;
    QByteArray out = line;
    out.insert(last + Pard.size(), PagePard);
    return out;
}

// Destinations whose text is not the document's text.
bool holdsNoText(const QByteArray& word)
{
    static const char* const Words[] = {"fonttbl",   "colortbl",     "stylesheet", "info",
                                        "pict",      "object",       "themedata",  "colorschememapping",
                                        "datastore", "latentstyles", "listtable",  "listoverridetable",
                                        "rsidtbl",   "generator",    "xmlnstbl",   "header",
                                        "headerl",   "headerr",      "headerf",    "footer",
                                        "footerl",   "footerr",      "footerf",    "fldinst",
                                        "bkmkstart", "bkmkend",      "shppict",    "nonshppict"};
    for (const char* w : Words)
        if (word == w)
            return true;
    return false;
}

QString notUsable(const QString& path, const QString& why)
{
    // Both texts go in with one call of arg, so a percent sign and digit in the path are not taken
    // for the second placeholder.
    return QStringLiteral("Modelul %1 nu poate fi folosit:\r%2").arg(QDir::toNativeSeparators(path), why);
}

QString missingTemplate(const QString& path)
{
    return QStringLiteral("Nu exista modelul ") + QDir::toNativeSeparators(path) + QStringLiteral("!");
}

const QString CannotWrite = QStringLiteral("Nu pot scrie pe harddisk!");

// Appends lines to the document and remembers a write that failed.
class LineWriter
{
public:
    explicit LineWriter(const QString& path) : m_file(path) {}
    bool open(QIODevice::OpenMode mode) { return m_file.open(mode); }
    void write(const QByteArray& line)
    {
        // After the first failed write nothing more is written, and finish reports the failure, so
        // callers need not test each line.
        if (m_ok)
            m_ok = m_file.write(line) == line.size() && m_file.write(Eol) == Eol.size();
    }
    bool finish()
    {
        // Buffered data may fail only when it is flushed, so flush runs even if an earlier write
        // failed, and the file's error is read after the close.
        m_ok = m_file.flush() && m_ok;
        m_file.close();
        return m_ok && m_file.error() == QFileDevice::NoError;
    }

private:
    QFile m_file;
    bool m_ok = true;
};

} // namespace

void RtfReplace::Tail::scan(const QByteArray& line)
{
    bool groupStart = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '{') {
            ++depth;
            groupStart = true;
            continue;
        }
        if (c == '}') {
            if (skipFrom && depth == skipFrom)
                skipFrom = 0;
            --depth;
            groupStart = false;
            continue;
        }
        const bool atGroupStart = groupStart;
        groupStart = false;
        if (c == '\\') {
            if (i + 1 >= line.size())
                break;
            const char next = line[i + 1];
            if (!isLetter(next)) {
                // "\*" marks a destination a reader may pass over; "\'e3", "\{" are text.
                if (next == '*' && atGroupStart && !skipFrom)
                    skipFrom = depth;
                else if (next == '*')
                    groupStart = atGroupStart;
                else if (!skipFrom && next != '\r' && next != '\n')
                    paragraphOpen = true;
                i += next == '\'' ? 3 : 1;
                continue;
            }
            qsizetype end = i + 1;
            while (end < line.size() && isLetter(line[end]))
                ++end;
            const QByteArray word = line.mid(i + 1, end - i - 1);
            if (end < line.size() && (line[end] == '-' || (line[end] >= '0' && line[end] <= '9'))) {
                ++end;
                while (end < line.size() && line[end] >= '0' && line[end] <= '9')
                    ++end;
            }
            if (end < line.size() && line[end] == ' ')
                ++end;
            i = end - 1;
            if (skipFrom)
                continue;
            if (atGroupStart && holdsNoText(word))
                skipFrom = depth;
            else if (word == "par" || word == "sect" || word == "page")
                paragraphOpen = false;
            else if (word == "cell") {
                paragraphOpen = false;
                rowOpen = true;
            } else if (word == "row") {
                paragraphOpen = false;
                rowOpen = false;
            } else if (word == "u" || word == "tab")
                paragraphOpen = true;
            continue;
        }
        if (!skipFrom && c != ' ' && c != '\t' && c != '\r' && c != '\n')
            paragraphOpen = true;
    }
}

Status RtfReplace::freeDestName(const QString& base)
{
    for (int n = 0; n <= 99; ++n) {
        const QString name = base + QString::number(n) + QStringLiteral(".rtf");
        // An existing document is reused only if it can be deleted. If base0.rtf is held open and
        // base1.rtf is not, base1.rtf is removed and taken; the loop ends there, so at most one
        // old document goes.
        if (!QFileInfo::exists(name) || QFile::remove(name)) {
            m_dest = name;
            return Status::success();
        }
    }
    return Status::failure(QStringLiteral("Toate cele 100 de nume %1 ... 99.rtf sunt ocupate de documente deschise.\r"
                                          "Inchideti documentele din procesorul de texte si incercati din nou.")
                               .arg(QDir::toNativeSeparators(base) + QStringLiteral("0")));
}

// Deletes whatever is at m_dest, so it may be called only once this object has opened that
// document. The earlier checks in writeHeader return a plain failure and leave an existing file
// alone.
Status RtfReplace::fail(const QString& message)
{
    clearFields();
    if (!m_dest.isEmpty())
        QFile::remove(m_dest);
    return Status::failure(message);
}

Status RtfReplace::writeHeader()
{
    clearFields();
    m_tail = Tail();
    m_tailKnown = false;
    m_breakBefore = false;
    if (m_source.isEmpty() || !QFileInfo::exists(m_source))
        return Status::failure(missingTemplate(m_source));

    // The whole template is checked before anything is written, so that a broken
    // one leaves no document behind.
    LineReader check(m_source);
    if (!check.open())
        return Status::failure(notUsable(m_source, QStringLiteral("Fisierul nu poate fi citit.")));
    if (check.size() == 0)
        return Status::failure(notUsable(m_source, QStringLiteral("Fisierul este gol.")));
    int balance = 0;
    bool inBody = false;
    bool closed = false;
    while (!check.atEnd() && !closed) {
        QByteArray line = check.next();
        if (!inBody) {
            const qsizetype at = line.indexOf(Pard);
            if (at < 0) {
                balance += braceDiff(line);
                continue;
            }
            balance += braceDiff(line.left(at));
            m_headerBalance = balance;
            line = line.mid(at);
            inBody = true;
        }
        balance += braceDiff(line);
        closed = balance <= 0;
    }
    if (!inBody)
        return Status::failure(notUsable(m_source, QStringLiteral("Nu are nici un paragraf (\\pard).")));
    if (!closed || m_headerBalance <= 0)
        return Status::failure(notUsable(m_source, QStringLiteral("Acoladele documentului nu se inchid.")));

    LineReader in(m_source);
    LineWriter out(m_dest);
    if (m_dest.isEmpty() || !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return Status::failure(CannotWrite);
    if (!in.open())
        return fail(notUsable(m_source, QStringLiteral("Fisierul nu poate fi citit.")));
    while (!in.atEnd()) {
        const QByteArray line = in.next();
        const qsizetype at = line.indexOf(Pard);
        if (at < 0) {
            out.write(line);
            continue;
        }
        const QByteArray head = line.left(at).trimmed();
        if (!head.isEmpty())
            out.write(head);
        break;
    }
    if (!out.finish())
        return fail(CannotWrite);
    return Status::success();
}

// Both written forms of the value are prepared here once, so that replaceLine only has to pick one
// for each place found. An empty value becomes the dotted line in both.
void RtfReplace::addField(const QString& key, const QString& value)
{
    Field f;
    f.key = key.toLatin1();
    f.keyUpper = asciiUpper(f.key);
    f.value = value;
    f.asIs = value.isEmpty() ? QByteArray(EmptyValue) : escapeValue(value);
    // A placeholder written in capitals asks for the value in capitals, Romanian
    // letters included (a surname printed "POPESCU ŞTEFăNESCU" would be wrong).
    f.capitals = value.isEmpty() ? QByteArray(EmptyValue) : escapeValue(value.toUpper());
    // A single key without a leading bracket switches off the quick exit in replaceLine, which
    // relies on every key containing "[".
    if (!f.key.startsWith('['))
        m_allKeysBracketed = false;
    m_fields.append(std::move(f));
}

QByteArray RtfReplace::escapeValue(const QString& value)
{
    QByteArray out;
    out.reserve(value.size() + 8);
    for (const QChar ch : value) {
        const char16_t u = ch.unicode();
        // A brace typed in a value would open or close a group of the document, so it is turned
        // into a round bracket.
        if (u == '{')
            out += '(';
        else if (u == '}')
            out += ')';
        else if (u == '\\')
            out += "\\\\";
        else if (u < 0x80)
            out += char(u);
        else {
            // \uN takes a signed 16-bit number; one fallback character follows it.
            out += "\\u";
            out += QByteArray::number(u > 0x7FFF ? int(u) - 0x10000 : int(u));
            const unsigned char fallback = TextCodec::storedByte(u);
            if (fallback >= 0x80) {
                static const char Hex[] = "0123456789abcdef";
                out += "\\'";
                out += Hex[fallback >> 4];
                out += Hex[fallback & 0xF];
            } else {
                // A character with no stored byte gets a question mark, so that exactly one
                // fallback always follows the escape.
                out += fallback ? char(fallback) : '?';
            }
        }
    }
    return out;
}

QByteArray RtfReplace::replaceLine(const QByteArray& line) const
{
    if (m_fields.isEmpty() || (m_allKeysBracketed && !line.contains('[')))
        return line;

    // The line is cut into pieces of template text and inserted values; keys are
    // looked for only in template text, so a value holding a placeholder stays as typed.
    struct Piece
    {
        QByteArray text;
        QByteArray upper; // empty for an inserted value
        bool inserted = false;
    };
    QList<Piece> pieces{{line, asciiUpper(line), false}};
    for (const Field& f : m_fields) {
        // An empty key would be found at every position without moving forward, and the inner loop
        // would never end.
        if (f.keyUpper.isEmpty())
            continue;
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (pieces[i].inserted)
                continue;
            // Fields are tried in the order they were added, and text already taken by one is
            // closed to the next, so of two equal keys the first wins.
            qsizetype at = pieces[i].upper.indexOf(f.keyUpper);
            if (at < 0)
                continue;
            const Piece whole = pieces[i];
            QList<Piece> parts;
            qsizetype from = 0;
            while (at >= 0) {
                if (at > from)
                    parts.append({whole.text.mid(from, at - from), whole.upper.mid(from, at - from), false});
                const QByteArray found = whole.text.mid(at, f.key.size());
                // The spelling in the template decides: "[NUME]" takes the capitals form and
                // "[Nume]" the value as typed. Placeholders of four characters or fewer, such as
                // "[NR]", always take it as typed.
                const bool capitals = found.size() > 4 && found == asciiUpper(found);
                parts.append({capitals ? f.capitals : f.asIs, QByteArray(), true});
                from = at + f.key.size();
                at = whole.upper.indexOf(f.keyUpper, from);
            }
            if (from < whole.text.size())
                parts.append({whole.text.mid(from), whole.upper.mid(from), false});
            pieces.remove(i);
            for (qsizetype k = 0; k < parts.size(); ++k)
                pieces.insert(i + k, parts[k]);
            // Moves to the last new part so that the loop goes on behind them: a piece at index 0
            // cut into 4 parts leaves i at 3, and the next one looked at is 4.
            i += parts.size() - 1;
        }
    }
    QByteArray out;
    for (const Piece& p : pieces)
        out += p.text;
    return out;
}

Status RtfReplace::writeBody()
{
    return writeBodyLines(BodyEnd::Balanced, QByteArray());
}

Status RtfReplace::writeBodyUntil(const QString& marker)
{
    return writeBodyLines(BodyEnd::Marker, marker.toLatin1());
}

Status RtfReplace::writeBodyLines(BodyEnd end, const QByteArray& marker)
{
    LineReader in(m_source);
    LineWriter out(m_dest);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Append))
        return fail(CannotWrite);
    if (!in.open())
        return fail(notUsable(m_source, QStringLiteral("Fisierul nu poate fi citit.")));

    QByteArray line;
    bool found = false;
    while (!in.atEnd() && !found) {
        line = in.next();
        const qsizetype at = line.indexOf(Pard);
        if (at >= 0) {
            line = line.mid(at);
            found = true;
        }
    }
    if (!found)
        return fail(notUsable(m_source, QStringLiteral("Nu are nici un paragraf (\\pard).")));
    if (m_breakBefore)
        line = withBreakBefore(line);
    m_breakBefore = false;
    // Every body is a copy of the same template, and a value adds text but neither a
    // group nor a paragraph: the first body tells how all of them end.
    const bool scanTail = end == BodyEnd::Balanced && !m_tailKnown;

    // Lines up to the one whose braces close the document are body; that last
    // line loses the document's closing brace, which closeDoc writes once at the end.
    // After the marker (the forms' pictures and data) lines are copied as they are.
    int balance = m_headerBalance + braceDiff(line);
    bool replacing = true;
    const auto write = [&](const QByteArray& text) {
        out.write(text);
        if (scanTail)
            m_tail.scan(text);
    };
    for (;;) {
        if (replacing && end == BodyEnd::Marker) {
            const qsizetype at = line.indexOf(marker);
            if (!marker.isEmpty() && at >= 0) {
                line.remove(at, marker.size());
                replacing = false;
            }
        }
        if (balance <= 0) {
            QByteArray last = line.trimmed();
            if (last.endsWith('}'))
                last.chop(1);
            if (!last.isEmpty())
                write(replacing ? replaceLine(last) : last);
            break;
        }
        if (!line.isEmpty() || !replacing)
            write(replacing ? replaceLine(line) : line);
        if (in.atEnd())
            break;
        line = in.next();
        balance += braceDiff(line);
    }
    m_tailKnown = m_tailKnown || scanTail;
    clearFields();
    if (!out.finish())
        return fail(CannotWrite);
    return Status::success();
}

Status RtfReplace::appendLine(const QByteArray& line)
{
    clearFields();
    LineWriter out(m_dest);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Append))
        return fail(CannotWrite);
    out.write(line);
    if (!out.finish())
        return fail(CannotWrite);
    return Status::success();
}

Status RtfReplace::writePageBreak()
{
    // Each copy of the body closes the groups that its first paragraph lies in. When
    // that is more than the document's own (the paragraph of a page header, say), the
    // next copy would close the document, and every record after it would be lost.
    if (m_headerBalance > 1)
        return fail(
            notUsable(m_source, QStringLiteral("Primul paragraf (\\pard) este intr-un grup al antetului, asa ca "
                                               "modelul nu poate primi mai multe inregistrari.")));
    // A "\page" written here would stay inside a table row that ends the body, and the
    // word processors drop it; the break goes on the next record's first paragraph.
    QByteArray close;
    if (m_tail.paragraphOpen)
        close += "\\par";
    if (m_tail.rowOpen)
        close += "\\row";
    m_breakBefore = true;
    if (close.isEmpty()) {
        clearFields();
        return Status::success();
    }
    return appendLine(close);
}

Status RtfReplace::closeDoc()
{
    // Gives back the brace that every body copy left out; it must come once, after the last copy.
    return appendLine(QByteArrayLiteral("}"));
}
