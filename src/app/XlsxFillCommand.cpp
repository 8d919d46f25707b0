/*
 * Runs one command-line request to fill a workbook: it parses the arguments, finds the template,
 * runs the optional query, and then has the spreadsheet engine replace the tags, fill in the rows
 * and save. Wrong arguments end with WrongUsage before a file is touched; later errors write their
 * text to io.err and return Failed. The query runs before the template is opened, so a bad
 * statement leaves no output file.
 */
#include "app/XlsxFillCommand.h"

#include "reports/SpreadsheetEngine.h"
#include "reports/WorkbookTemplates.h"
#include "store/sql/SqlEngine.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// A tag's value as typed on the command line: a number when it reads back the
// same (so "0012" stays text), otherwise text.
Value typed(const QString& text)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (ok && (QString::number(v, 'g', 15) == text))
        return Value::number(v);
    return Value::text(text);
}

} // namespace

int xlsxFill(const QStringList& args, CliRegistry::Io& io)
{
    QString templateName, folder = QDir::currentPath(), statement, out;
    int sheet = 1;
    bool zero = false;
    QList<std::pair<QString, QString>> tags;
    auto usage = [&](const QString& why) {
        io.err << "focarix-cli xlsx-fill: " << why << '\n';
        return CliRegistry::WrongUsage;
    };
    // Options with a value consume the next argument through ++i, whatever it looks like.
    // Repeating such an option overwrites the earlier value; only --tag accumulates.
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--data")) {
            if (!hasValue)
                return usage(QStringLiteral("--data needs a folder"));
            folder = args[++i];
        } else if (a == QLatin1String("--sql")) {
            if (!hasValue)
                return usage(QStringLiteral("--sql needs a statement"));
            statement = args[++i];
        } else if (a == QLatin1String("--out")) {
            if (!hasValue)
                return usage(QStringLiteral("--out needs a file"));
            out = args[++i];
        } else if (a == QLatin1String("--sheet")) {
            bool ok = false;
            sheet = hasValue ? args[++i].toInt(&ok) : 0;
            if (!ok || sheet < 1)
                return usage(QStringLiteral("--sheet needs a sheet number from 1"));
        } else if (a == QLatin1String("--tag")) {
            const QString tag = hasValue ? args[++i] : QString();
            // Splits at the first '=': "A=B=C" gives tag A with value "B=C", and "A=" an empty
            // value. Without '=' eq is -1 and without a name 0, both refused.
            const qsizetype eq = tag.indexOf(u'=');
            if (eq <= 0)
                return usage(QStringLiteral("--tag needs NAME=VALUE"));
            tags.append({tag.left(eq), tag.mid(eq + 1)});
        } else if (a == QLatin1String("--zero")) {
            zero = true;
        } else if (a.startsWith(QLatin1String("--")) || !templateName.isEmpty()) {
            return usage(CliRegistry::unknownArgumentText(a));
        } else {
            templateName = a;
        }
    }
    if (templateName.isEmpty())
        return usage(QStringLiteral("no template given"));
    if (out.isEmpty())
        return usage(QStringLiteral("no --out file given"));

    QString path = templateName;
    // An existing file wins over a carried template of the same name. When neither is found, path
    // stays as typed and openTemplate is left to report it.
    if (!QFileInfo::exists(path)) {
        if (const WorkbookTemplates::Template* t = WorkbookTemplates::find(templateName))
            path = WorkbookTemplates::resourcePath(*t);
    }
    Dataset data;
    const bool withData = !statement.isEmpty();
    if (withData) {
        if (!QFileInfo(folder).isDir()) {
            io.err << "Directorul " << QDir::toNativeSeparators(folder) << " nu exista.\n";
            return CliRegistry::Failed;
        }
        Result<Dataset> rows = SqlEngine(QFileInfo(folder).absoluteFilePath()).query(statement);
        if (!rows) {
            io.err << rows.error() << '\n';
            return CliRegistry::Failed;
        }
        data = std::move(rows.value());
    }

    // Declared before engine, so the folder is removed only after the engine that was given it is
    // gone.
    QTemporaryDir temp;
    SpreadsheetEngine engine(temp.path());
    if (Status opened = engine.openTemplate(path); !opened) {
        io.err << opened.error() << '\n';
        return CliRegistry::Failed;
    }
    if (sheet > engine.sheetCount()) {
        io.err << "Modelul are " << engine.sheetCount() << " foi.\n";
        return CliRegistry::Failed;
    }
    engine.selectSheet(sheet);
    if (zero)
        engine.setZeroValue(Value::number(0));
    for (const auto& [tag, value] : tags)
        engine.replaceTag(tag, typed(value));
    if (withData) {
        if (Status filled = engine.fillFromDataset(data); !filled) {
            io.err << filled.error() << '\n';
            return CliRegistry::Failed;
        }
    }
    engine.selectSheet(1);
    if (Status saved = engine.saveAs(QFileInfo(out).absoluteFilePath()); !saved) {
        io.err << saved.error() << '\n';
        return CliRegistry::Failed;
    }
    if (withData)
        io.out << data.recordCount() << " inregistrari scrise in " << QDir::toNativeSeparators(out) << '\n';
    return CliRegistry::Done;
}
