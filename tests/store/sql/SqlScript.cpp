/*
 * Parses a text script of SQL tests into a list of blocks in file order. load() splits the file
 * into lines and moves one index through them: a header line picks the kind of block, then come
 * parameter lines starting with "? ", the SQL up to a blank line or "----", and for a query the
 * expected rows. An include line calls load() again and puts the other file's blocks in its place.
 * The first error ends the whole load with an empty list and a message.
 */
#include "SqlScript.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

bool parseParameter(const QString& written, Value& out)
{
    if (written == QLatin1String("null")) {
        out = Value::null();
        return true;
    }
    // Just the first colon separates the kind from the value, so "text:a:b" gives the text "a:b".
    const qsizetype colon = written.indexOf(u':');
    if (colon < 0)
        return false;
    const QString kind = written.left(colon);
    const QString text = written.mid(colon + 1);
    if (kind == QLatin1String("text")) {
        out = Value::text(text);
        return true;
    }
    if (kind == QLatin1String("number")) {
        bool ok = false;
        out = Value::number(text.toDouble(&ok));
        return ok;
    }
    if (kind == QLatin1String("date")) {
        out = Value::date(QDate::fromString(text, QStringLiteral("dd.MM.yyyy")));
        // A date that does not parse leaves a null Value, which is how a bad one is noticed.
        return !out.isNull();
    }
    return false;
}

} // namespace

// The error pointer must not be null, and its string must be empty on entry, because it is not
// cleared here and an include takes any text in it as a failure.
QList<SqlScriptBlock> SqlScript::load(const QString& path, QString* error)
{
    QList<SqlScriptBlock> blocks;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1").arg(path);
        return {};
    }
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    int i = 0;
    // The index is captured by reference, so the message names the line reached at the time of the
    // failure, counted from 1.
    auto fail = [&](const QString& why) {
        *error = QStringLiteral("%1:%2: %3").arg(QFileInfo(path).fileName()).arg(i + 1).arg(why);
        return QList<SqlScriptBlock>();
    };
    while (i < lines.size()) {
        QString line = lines[i];
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith(u'#')) {
            ++i;
            continue;
        }
        SqlScriptBlock b;
        b.line = i + 1;
        if (line == QLatin1String("tables")) {
            b.kind = SqlScriptBlock::Kind::Tables;
            blocks.append(b);
            ++i;
            continue;
        }
        if (line.startsWith(QLatin1String("include "))) {
            // A relative name is resolved against the folder of the including script, not the
            // working directory.
            const QString other = QFileInfo(path).dir().filePath(line.mid(8).trimmed());
            const QList<SqlScriptBlock> included = load(other, error);
            if (!error->isEmpty())
                return {};
            // These blocks keep line numbers counted in their own file.
            blocks.append(included);
            ++i;
            continue;
        }
        if (line == QLatin1String("statement ok")) {
            b.kind = SqlScriptBlock::Kind::Statement;
        } else if (line.startsWith(QLatin1String("statement count "))) {
            b.kind = SqlScriptBlock::Kind::Statement;
            bool ok = false;
            b.count = line.mid(16).trimmed().toLongLong(&ok);
            if (!ok)
                return fail(QStringLiteral("bad count"));
        } else if (line.startsWith(QLatin1String("statement error"))) {
            b.kind = SqlScriptBlock::Kind::Statement;
            b.expectError = true;
            // The prefix has no trailing blank, so a bare "statement error" is accepted and leaves
            // the expected message empty.
            b.error = line.mid(15).trimmed();
        } else if (line == QLatin1String("query")) {
            b.kind = SqlScriptBlock::Kind::Query;
        } else {
            return fail(QStringLiteral("unknown block: %1").arg(line));
        }
        ++i;
        // Parameters must directly follow the header; they are kept in the order written.
        while (i < lines.size() && lines[i].startsWith(QLatin1String("? "))) {
            Value v;
            if (!parseParameter(lines[i].mid(2), v))
                return fail(QStringLiteral("bad parameter"));
            b.parameters.append(v);
            ++i;
        }
        QStringList sql;
        while (i < lines.size()) {
            QString l = lines[i];
            if (l.endsWith(u'\r'))
                l.chop(1);
            if (l.trimmed().isEmpty() || l == QLatin1String("----"))
                break;
            sql.append(l);
            ++i;
        }
        b.sql = sql.join(u'\n');
        if (b.sql.isEmpty())
            return fail(QStringLiteral("no statement"));
        if (b.kind == SqlScriptBlock::Kind::Query) {
            if (i >= lines.size() || lines[i] != QLatin1String("----"))
                return fail(QStringLiteral("query without ----"));
            ++i;
            // A blank line ends the expected rows, so a row cannot itself be blank. No rows at all
            // is valid and means an empty result is expected.
            while (i < lines.size() && !lines[i].trimmed().isEmpty()) {
                QString l = lines[i];
                if (l.endsWith(u'\r'))
                    l.chop(1);
                b.expected.append(l);
                ++i;
            }
        }
        blocks.append(b);
    }
    return blocks;
}
