/*
 * Runs the two commands that look a month over without changing it: `check` prints findings as
 * text, `overview` writes a PDF or a CSV file. Both go first through prepare(), which parses the
 * arguments, reads the data folder's settings and settles the month, or reports what is wrong and
 * gives the exit code to end with. The filled Options then go to the report classes, and their
 * result decides the output and the exit code.
 */
#include "app/GlanceCommands.h"

#include "admin/AdminSettings.h"
#include "app/CliRegistry.h"
#include "core/ReplacedFile.h"
#include "core/RuntimeContext.h"
#include "core/Settings.h"
#include "months/MonthInWork.h"
#include "reports/MonthCheck.h"
#include "reports/MonthOverview.h"
#include "reports/OverviewPdf.h"
#include "store/MonthCode.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

const QString CheckUsage = QStringLiteral("--data DIR [--month MM.YYYY]");
const QString OverviewUsage = QStringLiteral("--data DIR [--month MM.YYYY] --out FILE.pdf|FILE.csv");

// Filled by prepare() step by step, and complete when that returned nullopt.
struct Options
{
    QString data;
    QString out;
    int month = 0; // from --month, else the data folder's month in work
    AdminData admin;
};

// Parses --data, --month and (when wanted) --out, and reads the data folder's
// settings as the program reads them at start. An exit code when it cannot go on.
std::optional<int> prepare(const QString& command, const QStringList& args, bool wantsOut, CliRegistry::Io& io,
                           Options& o)
{
    QString month;
    // Arguments are read in pairs from the very start, as these commands have no subcommand name
    // in front. The name is checked before its value is looked for, so an unknown last word is
    // reported as unknown and not as lacking a value.
    for (int i = 0; i < args.size(); i += 2) {
        const QString& name = args[i];
        if (name != u"--data" && name != u"--month" && !(wantsOut && name == u"--out"))
            return CliRegistry::usage(io, command, CliRegistry::unknownArgumentText(name));
        if (i + 1 >= args.size())
            return CliRegistry::usage(io, command, name + QStringLiteral(" needs a value"));
        (name == u"--data" ? o.data : name == u"--month" ? month : o.out) = args[i + 1];
    }
    if (o.data.isEmpty())
        return CliRegistry::usage(io, command, QStringLiteral("--data is missing"));
    if (wantsOut && o.out.isEmpty())
        return CliRegistry::usage(io, command, QStringLiteral("--out is missing"));
    // Two digits for the month and four for the year: 03.2024 passes, 3.2024 and 13.2024 do not.
    // An empty --month counts as none given.
    static const QRegularExpression monthText(QStringLiteral("^(0[1-9]|1[0-2])\\.[0-9]{4}$"));
    if (!month.isEmpty() && (!monthText.match(month).hasMatch() || MonthCode::monthIndex(month) <= 0))
        return CliRegistry::usage(io, command, QStringLiteral("--month takes a month written MM.YYYY"));
    o.data = QFileInfo(o.data).absoluteFilePath();
    if (!QFileInfo(o.data).isDir())
        return CliRegistry::failed(io, QStringLiteral("Directorul ") + QDir::toNativeSeparators(o.data)
                                           + QStringLiteral(" nu exista."));

    // Stands in for the machine's folder, so that the settings come from the data folder; declared
    // before the objects that use it, so it outlives them.
    QTemporaryDir machine;
    RuntimeContext context(o.data, machine.path());
    context.useNetworkFolder(o.data);
    Settings settings(context);
    AdminSettings admin(settings);
    admin.setBackupFolderCandidates({});
    admin.loadAdminSettings();
    o.admin = admin.data();
    MonthInWork inWork(settings);
    inWork.reload();
    // A month on the command line wins over the stored one. An index that is not positive means
    // there is no month to work on, and the user is told to choose one.
    o.month = month.isEmpty() ? inWork.index() : MonthCode::monthIndex(month);
    if (o.month <= 0)
        return CliRegistry::failed(io, QStringLiteral("Alegeti mai intai luna de la butonul Perioada!"));
    return std::nullopt;
}

int check(const QStringList& args, CliRegistry::Io& io)
{
    Options o;
    // A code that comes back has already been reported, so it is passed on without another
    // message.
    if (const auto code = prepare(QStringLiteral("check"), args, false, io, o))
        return *code;
    const Result<QList<MonthFinding>> found = MonthCheck::run(o.data, o.month, o.admin.aidTable());
    if (!found)
        return CliRegistry::failed(io, found.error());
    // One finding a line: number, holder, kind, what was found; tab-separated.
    for (const MonthFinding& f : found.value())
        io.out << f.nrCere << '\t' << f.titular << '\t' << MonthFinding::kindText(f.kind) << '\t' << f.message << '\n';
    if (found.value().isEmpty()) {
        io.out << "Nicio problema in luna " << MonthCode::monthText(o.month) << ".\n";
        return CliRegistry::Done;
    }
    // The findings go to standard output and their count to standard error, so redirected output
    // holds just the findings. The code is Failed although the check itself ran, so a script can
    // tell such a month from one with nothing found.
    io.err << MonthFinding::countText(found.value().size()) << " in luna " << MonthCode::monthText(o.month) << ".\n";
    return CliRegistry::Failed;
}

int overview(const QStringList& args, CliRegistry::Io& io)
{
    Options o;
    if (const auto code = prepare(QStringLiteral("overview"), args, true, io, o))
        return *code;
    // What follows the last dot decides, in either case: Iunie.v2.PDF gives pdf. It is settled
    // before the overview is built.
    const QString suffix = QFileInfo(o.out).suffix().toLower();
    if (suffix != u"pdf" && suffix != u"csv")
        return CliRegistry::usage(io, QStringLiteral("overview"), QStringLiteral("--out names a .pdf or a .csv file"));
    const Result<MonthOverview> made = MonthOverview::build(o.data, o.month, o.admin.lim);
    if (!made)
        return CliRegistry::failed(io, made.error());
    const QString out = QFileInfo(o.out).absoluteFilePath();
    if (suffix == u"pdf") {
        // trimmed() drops the joining space when one of the two names is empty.
        const QString uat = (o.admin.uat + u' ' + o.admin.primaria).trimmed();
        if (const Status st = OverviewPdf::write(made.value(), uat, out); !st)
            return CliRegistry::failed(io, st.error());
    } else {
        ReplacedFile f(out);
        // The chain stops at the first step that fails, and reason() is asked after that; the file
        // counts as written once commit() has succeeded.
        if (!f.open() || !f.write(made.value().csv().toUtf8()) || !f.commit())
            return CliRegistry::failed(
                io,
                QStringLiteral("Fisierul %1 nu poate fi scris:\n%2").arg(QDir::toNativeSeparators(out), f.reason()));
    }
    io.out << QDir::toNativeSeparators(out) << '\n';
    return CliRegistry::Done;
}

} // namespace

void registerGlanceCommands(CliRegistry& registry)
{
    registry.add({QStringLiteral("check"), CheckUsage,
                  QStringLiteral("list what would make the month's reports wrong (exit 1 when anything is found)"),
                  check});
    registry.add({QStringLiteral("overview"), OverviewUsage,
                  QStringLiteral("the month's figures and the season's months, as charts (PDF) or numbers (CSV)"),
                  overview});
}
