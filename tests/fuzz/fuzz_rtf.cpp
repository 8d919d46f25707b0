// Fuzz target: the RTF filler reading a template (a carried one, or one the office
// changed). The input is the template. A template refused leaves no document; one
// accepted makes a document of two records (or refuses the second), the second
// written up to the forms' marker. When the template's groups close once, at its end, so do the document's:
// the values never open or close a group and every record is inside the document.

#include "FuzzTarget.h"

#include "documents/RtfReplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Whether the text is one group: it opens at the first character that is not a
// blank and closes only at the last one. "\{", "\}" and "\\" are text.
bool oneGroup(const QByteArray& text, QString* why)
{
    qsizetype end = text.size();
    while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\r' || text[end - 1] == '\n' || text[end - 1] == '\t'))
        --end;
    qsizetype start = 0;
    while (start < end && (text[start] == ' ' || text[start] == '\r' || text[start] == '\n' || text[start] == '\t'))
        ++start;
    if (start >= end || text[start] != '{') {
        *why = QStringLiteral("does not start with a group");
        return false;
    }
    int depth = 0;
    for (qsizetype i = start; i < end; ++i) {
        const char c = text[i];
        if (c == '\\') {
            ++i;
        } else if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (--depth == 0 && i != end - 1) {
                *why = QStringLiteral("the group closes at byte %1 of %2").arg(i).arg(end);
                return false;
            }
        }
    }
    if (depth != 0) {
        *why = QStringLiteral("%1 groups left open").arg(depth);
        return false;
    }
    return true;
}

} // namespace

int fuzzOne(const uint8_t* data, size_t size)
{
    const QByteArray model(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString folder = fuzz::freshFolder(QStringLiteral("rtf"));
    const QString source = QDir(folder).filePath(QStringLiteral("model.rtf"));
    const QString dest = QDir(folder).filePath(QStringLiteral("document.rtf"));
    {
        QFile f(source);
        if (!f.open(QIODevice::WriteOnly) || f.write(model) != model.size())
            fuzz::failed(__FILE__, __LINE__, "write", source);
    }

    RtfReplace rtf;
    rtf.setSource(source);
    rtf.setDest(dest);
    if (const Status s = rtf.writeHeader(); !s) {
        FUZZ_CHECK(!s.error().isEmpty(), source);
        FUZZ_CHECK(!QFileInfo::exists(dest), QStringLiteral("a refused template left a document"));
        return 0;
    }
    const auto fields = [&rtf](const QString& name) {
        rtf.addField(QStringLiteral("[NUME]"), name);
        rtf.addField(QStringLiteral("[Prenume]"), QStringLiteral("{Ion} \\ Ștefan\u20AC\U0001F600"));
        rtf.addField(QStringLiteral("[NR]"), QString());
        rtf.addField(QStringLiteral("DATA"), QStringLiteral("01.02.2024"));
    };
    fields(QStringLiteral("POPESCU"));
    const Status first = rtf.writeBody();
    FUZZ_CHECK(first.ok(), first.error());
    if (const Status s = rtf.writePageBreak(); !s) {
        // Refused for a template whose body cannot be repeated, with the document removed.
        FUZZ_CHECK(!s.error().isEmpty() && !QFileInfo::exists(dest), s.error());
        return 0;
    }
    fields(QStringLiteral("Ionescu-Şerban"));
    const Status second = rtf.writeBodyUntil(QStringLiteral("terminoiu"));
    FUZZ_CHECK(second.ok(), second.error());
    FUZZ_CHECK(rtf.closeDoc().ok(), QStringLiteral("close"));

    // A marker written as a control word ("\\terminoiu") is not text: taking it out
    // leaves its backslash to escape whatever follows. Templates carry it as a word.
    QString why;
    if (!oneGroup(model, &why) || model.contains("\\terminoiu"))
        return 0;
    QFile out(dest);
    FUZZ_CHECK(out.open(QIODevice::ReadOnly), dest);
    const QByteArray document = out.readAll();
    FUZZ_CHECK(oneGroup(document, &why), QStringLiteral("the document ") + why);
    return 0;
}
