/*
 * Turns `report NAME ...` command lines into report runs. A handler checks its arguments first, so
 * a mistyped command ends as a usage error before a data folder is read or an output folder made.
 * Handlers that need a data folder then read it into a plain DataFolder copy, create the output
 * folder, fill a request and hand it to the report's class. Paths of written files go to the
 * output stream; warnings and skipped files go to the error stream. Temporary folders are locals
 * of the handlers, so a run must end before its handler returns.
 */
#include "app/ReportCommands.h"

#include "admin/AdminSettings.h"
#include "app/CliRegistry.h"
#include "core/RuntimeContext.h"
#include "core/Settings.h"
#include "core/SystemClock.h"
#include "core/TextOps.h"
#include "months/MonthInWork.h"
#include "reports/AjpisReport.h"
#include "reports/AnnexMerge.h"
#include "reports/AnpisExport.h"
#include "reports/F2201Export.h"
#include "reports/MembersSituation.h"
#include "reports/PayrollList.h"
#include "reports/PersonList.h"
#include "reports/ReducedAjpisReport.h"
#include "reports/ReportFolder.h"
#include "reports/ReportPrerequisites.h"
#include "reports/RiskBasedControl.h"
#include "reports/SingleDisposition.h"
#include "reports/SupplierReport.h"
#include "reports/TreasuryReport.h"
#include "store/MonthCode.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <optional>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

int usage(CliRegistry::Io& io, const QString& text)
{
    return CliRegistry::usage(io, QStringLiteral("report"), text);
}

// A report's work folder (QTemporaryDir) could not be made.
int noWorkFolder(CliRegistry::Io& io)
{
    return CliRegistry::failed(io, QStringLiteral("Directorul temporar nu poate fi creat."));
}

// --name VALUE pairs after the report's name; false on anything else.
bool parse(const QStringList& args, const QStringList& names, QHash<QString, QString>& values, QString& error)
{
    // Starts at 1 because args[0] is the report's own name, which personList() relies on too.
    for (int i = 1; i < args.size(); ++i) {
        // Checks only words in option position. With `--data --out x`, "--out" becomes the value
        // of --data and "x" is then reported as unknown.
        if (!names.contains(args[i])) {
            error = CliRegistry::unknownArgumentText(args[i]);
            return false;
        }
        if (i + 1 >= args.size()) {
            error = args[i] + QStringLiteral(" needs a value");
            return false;
        }
        // A repeated option replaces the earlier value, so the last one counts.
        values.insert(args[i], args[i + 1]);
        ++i;
    }
    // Each listed name is required, though an empty value passes. Optional arguments must
    // therefore be taken out with takeOption() or takeMonth() before parse() sees the list, or
    // they would be refused as unknown.
    for (const QString& n : names)
        if (!values.contains(n)) {
            error = QStringLiteral("%1 is missing").arg(n);
            return false;
        }
    return true;
}

// The town hall's data and the month in work of a data folder, read as the program
// reads them at start, without touching this machine's settings.
struct DataFolder
{
    AdminData admin;
    // Months counted as year * 12 + month - 1, as control() takes them apart again: January 2025
    // is 24300. Zero or less means no month.
    int monthInWork = 0;
    QHash<QString, QString> postalCodes; // of the month's localities
    // Read for each report, but only suppliers() passes it on.
    QString siruta;
};

// The postal codes only for the E-ON lists, which alone need them: finding the
// month's localities reads the table once more.
DataFolder readDataFolder(const QString& path, bool postalCodes = false)
{
    // An empty folder stands in for this machine's own, which keeps local settings out of the run.
    // It is declared first so that it is removed last, after the objects built on it. Since it
    // goes at return, the results have to be copied into DataFolder.
    QTemporaryDir machine;
    RuntimeContext context(path, machine.path());
    context.useNetworkFolder(path);
    Settings settings(context);
    AdminSettings admin(settings);
    // Has to come before loadAdminSettings(), so that the load finds no backup folder candidates
    // to consider.
    admin.setBackupFolderCandidates({});
    admin.loadAdminSettings();
    MonthInWork month(settings);
    // The month is read here, so index() below must come after it.
    month.reload();
    // The values are matched to the fields by position: admin, month, postal codes, siruta. A
    // field added in the middle of DataFolder shifts them.
    DataFolder d{
        admin.data(), month.index(), {}, settings.readSetting(QStringLiteral("CONST"), QStringLiteral("SIRUTA"))};
    if (!postalCodes)
        return d;
    // If the localities cannot be read, the map stays empty and the folder still counts as read;
    // no error is passed on.
    if (const Result<QStringList> places = SupplierReport::localities(path, d.monthInWork))
        for (const QString& p : places.value())
            d.postalCodes.insert(p, settings.readSetting(QStringLiteral("CODURIP"), p));
    return d;
}

// Does the work of prepare() in its own body, with the same order of checks, and adds the period.
// The months are compared before the disk is touched.
int ajpis(const QStringList& args, CliRegistry::Io& io)
{
    QHash<QString, QString> o;
    QString error;
    if (!parse(args,
               {QStringLiteral("--data"), QStringLiteral("--out"), QStringLiteral("--from"), QStringLiteral("--to")}, o,
               error))
        return usage(io, error);
    // Holds the text to two digits, a dot and four digits. The index is tested beside it because a
    // positive index alone does not prove that the text had this form.
    static const QRegularExpression monthText(QStringLiteral("^[0-9]{2}\\.[0-9]{4}$"));
    const int from = MonthCode::monthIndex(o.value(QStringLiteral("--from")));
    const int to = MonthCode::monthIndex(o.value(QStringLiteral("--to")));
    if (from <= 0 || to <= 0 || !monthText.match(o.value(QStringLiteral("--from"))).hasMatch()
        || !monthText.match(o.value(QStringLiteral("--to"))).hasMatch())
        return usage(io, QStringLiteral("--from and --to take a month written MM.YYYY"));
    // Indexes run on across years, so 11.2024 to 03.2025 compares 24298 with 24302 and is
    // accepted. Equal months make a period of one month.
    if (to < from)
        return CliRegistry::failed(io, QStringLiteral("Perioada incorecta!"));
    // Made absolute so that the report does not depend on the current directory and the message
    // below names the full path.
    const QString data = QFileInfo(o.value(QStringLiteral("--data"))).absoluteFilePath();
    if (!QFileInfo(data).isDir())
        return CliRegistry::failed(io, QStringLiteral("Directorul ") + QDir::toNativeSeparators(data)
                                           + QStringLiteral(" nu exista."));
    const DataFolder d = readDataFolder(data);
    // An empty text means that nothing is missing. The test stands before the output folder is
    // made, so a refused run leaves no new folder behind.
    if (const QString missing = ReportPrerequisites::missing(d.admin, d.monthInWork); !missing.isEmpty())
        return CliRegistry::failed(io, missing);

    const QString out = QFileInfo(o.value(QStringLiteral("--out"))).absoluteFilePath();
    if (const Status made = ReportFolder::create(out); !made)
        return CliRegistry::failed(io, made.error());
    // Removed with all its contents when this function returns. It must therefore stay in scope
    // until run() is done, and the finished files have to go to the output folder.
    QTemporaryDir temp;
    if (!temp.isValid())
        return noWorkFolder(io);
    AjpisReportRequest r;
    r.dataFolder = data;
    r.tempFolder = temp.path();
    r.outputFolder = out;
    r.admin = d.admin;
    r.monthInWork = d.monthInWork;
    r.from = from;
    r.to = to;
#ifdef __GLIBC__
    // The large workbook's sheets pass through buffers of several megabytes. With
    // the threshold fixed they are mapped apart and go back to the system when
    // freed; glibc would otherwise raise it on the first free and keep later
    // buffers in the heap, where the freed ones stay resident.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
    const Result<QStringList> written = AjpisReport::run(r);
    if (!written)
        return CliRegistry::failed(io, written.error());
    for (const QString& f : written.value())
        io.out << QDir::toNativeSeparators(f) << '\n';
    return CliRegistry::Done;
}

// The data folder checked and read, the output folder made and a temporary folder
// taken: what every report needs before it starts. Returns an exit code on failure.
struct Prepared
{
    // Absolute paths. `out` is filled last, so it may still be empty when the preparation fails.
    QString data, out;
    DataFolder folder;
};

// An empty optional means go on; a value is the exit code to return at once. Callers test whether
// a value is there and not what it is, so even a code of 0 would stop them. The temporary folder
// is left to the caller, since it has to live as long as the report's run.
std::optional<int> prepare(const QHash<QString, QString>& o, CliRegistry::Io& io, Prepared& p, bool postalCodes = false)
{
    p.data = QFileInfo(o.value(QStringLiteral("--data"))).absoluteFilePath();
    if (!QFileInfo(p.data).isDir())
        return CliRegistry::failed(io, QStringLiteral("Directorul ") + QDir::toNativeSeparators(p.data)
                                           + QStringLiteral(" nu exista."));
    // Reading comes before the prerequisites because they are judged on the settings and month
    // found in this folder.
    p.folder = readDataFolder(p.data, postalCodes);
    if (const QString missing = ReportPrerequisites::missing(p.folder.admin, p.folder.monthInWork); !missing.isEmpty())
        return CliRegistry::failed(io, missing);
    p.out = QFileInfo(o.value(QStringLiteral("--out"))).absoluteFilePath();
    // Comes last, once the data folder has been accepted, so that a failure above creates nothing.
    if (const Status made = ReportFolder::create(p.out); !made)
        return CliRegistry::failed(io, made.error());
    return std::nullopt;
}

// The common ending of the handlers: one path a line, with the platform's separators. It takes a
// Result so that a run can be passed in directly; a plain QStringList turns into a successful one.
int printWritten(const Result<QStringList>& written, CliRegistry::Io& io)
{
    if (!written)
        return CliRegistry::failed(io, written.error());
    for (const QString& f : written.value())
        io.out << QDir::toNativeSeparators(f) << '\n';
    return CliRegistry::Done;
}

// Here --month takes a Romanian month name and the year comes apart from it, unlike the MM.YYYY of
// the other reports. The month in work is still read from the folder and passed beside them.
int ajpisReduced(const QStringList& args, CliRegistry::Io& io)
{
    QHash<QString, QString> o;
    QString error;
    if (!parse(args,
               {QStringLiteral("--data"), QStringLiteral("--out"), QStringLiteral("--month"), QStringLiteral("--year")},
               o, error))
        return usage(io, error);
    int month = 0;
    // Finds the number by comparing with all twelve names, ignoring case: both "martie" and
    // "MARTIE" give 3. Short forms match nothing, and month stays 0, which is refused below.
    for (int m = 1; m <= 12; ++m)
        if (TextOps::monthName(m).compare(o.value(QStringLiteral("--month")), Qt::CaseInsensitive) == 0)
            month = m;
    if (month == 0)
        return usage(io, QStringLiteral("--month takes a month name, Ianuarie … Decembrie"));
    // Kept as text, because the request takes it so; the pattern only makes sure of four digits.
    const QString year = o.value(QStringLiteral("--year"));
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    if (!fourDigits.match(year).hasMatch())
        return usage(io, QStringLiteral("--year takes a year of four digits"));
    Prepared p;
    if (const std::optional<int> code = prepare(o, io, p))
        return *code;
    QTemporaryDir temp;
    if (!temp.isValid())
        return noWorkFolder(io);
    ReducedAjpisRequest r;
    r.dataFolder = p.data;
    r.tempFolder = temp.path();
    r.outputFolder = p.out;
    r.admin = p.folder.admin;
    r.monthInWork = p.folder.monthInWork;
    r.month = month;
    r.year = year;
    return printWritten(ReducedAjpisReport::run(r), io);
}

// --supplier is required by two of the three layouts, and parse() knows only required names. It is
// therefore taken out first and judged once the layout is known.
int suppliers(const QStringList& args, CliRegistry::Io& io)
{
    QStringList rest = args;
    QString supplier;
    // Position 0 is the report's name and -1 means absent, so only a position above 0 is an
    // option.
    if (const qsizetype at = rest.indexOf(QStringLiteral("--supplier")); at > 0) {
        if (at + 1 >= rest.size())
            return usage(io, QStringLiteral("--supplier needs a value"));
        supplier = rest[at + 1];
        // Removes the name and its value together. A second --supplier would stay in the list and
        // be refused by parse() as unknown.
        rest.remove(at, 2);
    }
    QHash<QString, QString> o;
    QString error;
    if (!parse(rest, {QStringLiteral("--data"), QStringLiteral("--out"), QStringLiteral("--layout")}, o, error))
        return usage(io, error);
    SupplierReportRequest r;
    const QString layout = o.value(QStringLiteral("--layout"));
    // The layout names are compared exactly, so "EON" is refused.
    if (layout == u"ajpis")
        r.layout = SupplierReportRequest::Layout::Ajpis;
    else if (layout == u"eon")
        r.layout = SupplierReportRequest::Layout::Eon;
    else if (layout == u"cez")
        r.layout = SupplierReportRequest::Layout::Cez;
    else
        return usage(io, QStringLiteral("--layout takes ajpis, eon or cez"));
    // A name of blanks counts as missing. With the ajpis layout a supplier may be left out, and
    // one that is given is still passed on.
    if (r.layout != SupplierReportRequest::Layout::Ajpis && supplier.trimmed().isEmpty())
        return usage(io, QStringLiteral("--supplier is needed for the eon and cez layouts"));
    Prepared p;
    // Postal codes are asked for with the eon layout alone; with the others the request gets an
    // empty map.
    if (const std::optional<int> code = prepare(o, io, p, r.layout == SupplierReportRequest::Layout::Eon))
        return *code;
    QTemporaryDir temp;
    if (!temp.isValid())
        return noWorkFolder(io);
    r.dataFolder = p.data;
    r.tempFolder = temp.path();
    r.outputFolder = p.out;
    r.admin = p.folder.admin;
    r.monthInWork = p.folder.monthInWork;
    r.supplier = supplier;
    r.postalCodes = p.folder.postalCodes;
    r.siruta = p.folder.siruta;
    return printWritten(SupplierReport::run(r), io);
}

// Takes `--name VALUE` out of the arguments when it is there; false when it has no value.
bool takeOption(QStringList& args, const QString& name, QString& value)
{
    const qsizetype at = args.indexOf(name);
    // Covers both "absent" (-1) and the report's name (0). The value is left as it was, so a
    // caller can put its default there beforehand, as treasury() does with the accounts.
    if (at <= 0)
        return true;
    // The arguments stay unchanged here; the caller is expected to stop with a usage error.
    if (at + 1 >= args.size())
        return false;
    value = args[at + 1];
    // Shortens the list for the parse() that follows: `treasury --date 01.02.2025 --data D`
    // becomes `treasury --data D`. Only the first occurrence goes, so a repeated option ends up as
    // an unknown argument.
    args.remove(at, 2);
    return true;
}

// Writes one file straight to its final path, so no temporary folder is taken.
int anpis(const QStringList& args, CliRegistry::Io& io)
{
    QHash<QString, QString> o;
    QString error;
    if (!parse(args, {QStringLiteral("--data"), QStringLiteral("--out")}, o, error))
        return usage(io, error);
    Prepared p;
    if (const std::optional<int> code = prepare(o, io, p, false))
        return *code;
    AnpisRequest r;
    r.dataFolder = p.data;
    r.admin = p.folder.admin;
    r.monthInWork = p.folder.monthInWork;
    r.locale = QLocale::system();
    // The name depends on the town hall's settings, so it can be formed only after prepare() has
    // read them.
    const QString path = QDir(p.out).filePath(AnpisExport::fileName(r.admin));
    if (const Status st = AnpisExport::write(r, path); !st)
        return CliRegistry::failed(io, st.error());
    // write() returns a status without a path, so the path given to it is printed.
    return printWritten(QStringList{path}, io);
}

int f2201(const QStringList& args, CliRegistry::Io& io)
{
    QHash<QString, QString> o;
    QString error;
    if (!parse(args, {QStringLiteral("--data"), QStringLiteral("--out")}, o, error))
        return usage(io, error);
    Prepared p;
    if (const std::optional<int> code = prepare(o, io, p, false))
        return *code;
    // The people are read once, and the same list serves the empty check, the CNP warning and the
    // export.
    const Result<QList<F2201Person>> people = F2201Export::people(p.data, p.folder.monthInWork);
    if (!people)
        return CliRegistry::failed(io, people.error());
    // Stops before the export, so no files are written for a month without people.
    if (people.value().isEmpty())
        return CliRegistry::failed(io, QStringLiteral("\rNu aveti nicio persoana pe luna curenta!"));
    // One clock gives the date for the CNP check and is handed on to the export.
    const SystemClock clock;
    // Only a warning: the export goes on after it. The text's carriage returns become line feeds,
    // since a terminal would otherwise write the lines over one another. It goes to the error
    // stream to keep the output a plain list of files.
    if (QString wrong = F2201Export::cnpWarning(people.value(), clock.today()); !wrong.isEmpty())
        io.err << wrong.replace(u'\r', u'\n').trimmed() << '\n';
    F2201Request r;
    r.dataFolder = p.data;
    r.outputFolder = QDir::toNativeSeparators(p.out);
    r.admin = p.folder.admin;
    r.monthInWork = p.folder.monthInWork;
    return printWritten(F2201Export::write(r, people.value(), clock), io);
}

int treasury(const QStringList& args, CliRegistry::Io& io)
{
    QStringList rest = args;
    // The default when --accounts is not given, since takeOption() then leaves it alone.
    QString accounts = QStringLiteral("073,074");
    QString date;
    if (!takeOption(rest, QStringLiteral("--accounts"), accounts) || !takeOption(rest, QStringLiteral("--date"), date))
        return usage(io, QStringLiteral("--accounts and --date need a value"));
    QHash<QString, QString> o;
    QString error;
    if (!parse(rest, {QStringLiteral("--data"), QStringLiteral("--out")}, o, error))
        return usage(io, error);
    TreasuryRequest r;
    // Empty parts are dropped, so "073,,074" gives two accounts. A lone "," gives none and passes
    // the loop untouched, which is why the list is tested for emptiness after it.
    r.accounts = accounts.split(u',', Qt::SkipEmptyParts);
    for (QString& a : r.accounts) {
        // Trimmed in place through the reference, so the request holds the clean form: "073, 074"
        // is accepted.
        a = a.trimmed();
        if (!TreasuryReport::account(a))
            return usage(io, QStringLiteral("--accounts takes 073, 074 or 073,074"));
    }
    if (r.accounts.isEmpty())
        return usage(io, QStringLiteral("--accounts takes 073, 074 or 073,074"));
    const SystemClock clock;
    // An empty --date counts as today. fromString() gives an invalid date for a wrong form or an
    // impossible day such as 31.02.2025, and the test below catches both.
    r.transferDate = date.isEmpty() ? clock.today() : QDate::fromString(date, QStringLiteral("dd.MM.yyyy"));
    if (!r.transferDate.isValid())
        return usage(io, QStringLiteral("--date takes a date written dd.MM.yyyy"));
    Prepared p;
    if (const std::optional<int> code = prepare(o, io, p, false))
        return *code;
    // As from the form: the files go to "Lemne_Trezorerie" inside the folder given,
    // made anew, so that the treasury never gets annexes of an earlier run beside them.
    const QString folder = ReportFolder::target(p.out, QStringLiteral("Lemne_Trezorerie"));
    // Reached only after the arguments and the data folder have been accepted, so a refused
    // command leaves the files of the earlier run in place.
    if (const Status made = QFileInfo::exists(folder) ? ReportFolder::replace(folder) : ReportFolder::create(folder);
        !made)
        return CliRegistry::failed(io, made.error());
    QTemporaryDir temp;
    if (!temp.isValid())
        return noWorkFolder(io);
    r.dataFolder = p.data;
    r.tempFolder = temp.path();
    r.outputFolder = folder;
    r.admin = p.folder.admin;
    r.monthInWork = p.folder.monthInWork;
    r.locale = QLocale::system();
    return printWritten(TreasuryReport::run(r), io);
}

// --month MM.YYYY taken out of the arguments: 0 when not given, -1 when not a month.
int takeMonth(QStringList& args)
{
    QString text;
    // The caller's list loses --month here, which the later parse() depends on. Callers test for a
    // result below 0.
    if (!takeOption(args, QStringLiteral("--month"), text))
        return -1;
    // An empty value, as in `--month ""`, is treated like a missing option.
    if (text.isEmpty())
        return 0;
    // Limits the month to 01 to 12, so 13.2025 gives -1 and so does 3.2025, which lacks the
    // leading zero.
    static const QRegularExpression monthText(QStringLiteral("^(0[1-9]|1[0-2])\\.[0-9]{4}$"));
    const int month = MonthCode::monthIndex(text);
    return monthText.match(text).hasMatch() && month > 0 ? month : -1;
}

// The data folder read and checked for a report of `month` (the month in work when 0).
std::optional<int> prepareMonth(const QString& dataArg, int month, CliRegistry::Io& io, QString& data, DataFolder& d)
{
    // Written through the reference, which lets callers pass their request's dataFolder directly.
    // No output folder is made here, because --out is a folder for payroll() and a file for
    // dispositionSingle().
    data = QFileInfo(dataArg).absoluteFilePath();
    if (!QFileInfo(data).isDir())
        return CliRegistry::failed(io, QStringLiteral("Directorul ") + QDir::toNativeSeparators(data)
                                           + QStringLiteral(" nu exista."));
    d = readDataFolder(data);
    // Replaced before the check below, so that the prerequisites are judged for the month of the
    // report and not for the month in work.
    if (month > 0)
        d.monthInWork = month;
    if (const QString missing = ReportPrerequisites::missing(d.admin, d.monthInWork); !missing.isEmpty())
        return CliRegistry::failed(io, missing);
    return std::nullopt;
}

// The options are taken out one after another, and whatever is left must be exactly --data and
// --out. The month chosen also decides the file's name and the default period text.
int payroll(const QStringList& args, CliRegistry::Io& io)
{
    QStringList rest = args;
    const int month = takeMonth(rest);
    if (month < 0)
        return usage(io, QStringLiteral("--month takes a month written MM.YYYY"));
    QString period, locality, letters = QStringLiteral("A-Z");
    if (!takeOption(rest, QStringLiteral("--period"), period)
        || !takeOption(rest, QStringLiteral("--locality"), locality)
        || !takeOption(rest, QStringLiteral("--letters"), letters))
        return usage(io, QStringLiteral("--period, --locality and --letters need a value"));
    // Two capitals and a hyphen: "B-D" gives B as the first letter and D as the last. "Z-A" fits
    // the pattern too, so the order of the letters is left to check() below.
    static const QRegularExpression range(QStringLiteral("^([A-Z])-([A-Z])$"));
    const QRegularExpressionMatch letterRange = range.match(letters);
    if (!letterRange.hasMatch())
        return usage(io, QStringLiteral("--letters takes a range of two capitals, A-Z"));
    QHash<QString, QString> o;
    QString error;
    if (!parse(rest, {QStringLiteral("--data"), QStringLiteral("--out")}, o, error))
        return usage(io, error);
    PayrollRequest r;
    r.selection.locality = locality;
    r.selection.firstLetter = letterRange.captured(1).at(0);
    r.selection.lastLetter = letterRange.captured(2).at(0);
    if (const QString wrong = r.selection.check(); !wrong.isEmpty())
        return usage(io, QStringLiteral("--letters: ") + wrong);
    DataFolder d;
    // Fills r.dataFolder as well as d, so the request needs no later assignment for it.
    if (const std::optional<int> code = prepareMonth(o.value(QStringLiteral("--data")), month, io, r.dataFolder, d))
        return *code;
    const QString out = QFileInfo(o.value(QStringLiteral("--out"))).absoluteFilePath();
    if (const Status made = ReportFolder::create(out); !made)
        return CliRegistry::failed(io, made.error());
    QTemporaryDir temp;
    if (!temp.isValid())
        return noWorkFolder(io);
    r.tempFolder = temp.path();
    r.admin = d.admin;
    r.month = d.monthInWork;
    const QString monthText = MonthCode::monthText(r.month);
    // Built from the MM.YYYY text: in "03.2025", left(2) gives 3 and mid(3) gives "2025", which
    // makes "Martie 2025". A --period text is used as it stands.
    r.selection.periodText =
        period.isEmpty() ? TextOps::monthName(monthText.left(2).toInt()) + u' ' + monthText.mid(3) : period;
    const Result<QString> written = PayrollList::listeazaStat(r, QDir(out).filePath(PayrollList::fileName(r.month)));
    // The run gives a single path, so it is wrapped into a list for printWritten(), with the error
    // carried over on failure.
    return printWritten(written ? Result<QStringList>(QStringList{written.value()})
                                : Result<QStringList>::failure(written.error()),
                        io);
}

// One workbook per disposition number from --from to --to: FILE itself for a single
// number, FILE's name with "_N" before its suffix for each number of a range.
int dispositionSingle(const QStringList& args, CliRegistry::Io& io)
{
    QStringList rest = args;
    const int month = takeMonth(rest);
    if (month < 0)
        return usage(io, QStringLiteral("--month takes a month written MM.YYYY"));
    // The texts the dialog would offer unless given: absent and empty differ.
    QString start;
    // In the order of textOptions: period, payment day, court. The overrides below use the same
    // positions, so the two arrays must be changed together.
    std::optional<QString> texts[3];
    const QString textOptions[3] = {QStringLiteral("--period"), QStringLiteral("--payment-day"),
                                    QStringLiteral("--court")};
    if (!takeOption(rest, QStringLiteral("--start"), start))
        return usage(io, QStringLiteral("--start needs a value"));
    for (int i = 0; i < 3; ++i) {
        QString value;
        // Has to be asked before takeOption(), which removes the option and gives back the same
        // empty text for an absent option and an empty one.
        const bool given = rest.indexOf(textOptions[i]) > 0;
        if (!takeOption(rest, textOptions[i], value))
            return usage(io, textOptions[i] + QStringLiteral(" needs a value"));
        if (given)
            texts[i] = value;
    }
    QHash<QString, QString> o;
    QString error;
    if (!parse(rest,
               {QStringLiteral("--data"), QStringLiteral("--out"), QStringLiteral("--from"), QStringLiteral("--to")}, o,
               error))
        return usage(io, error);
    bool fromOk = false, toOk = false;
    // Text that is not a whole number clears the flag, so "abc" is refused by the flag and 0 by
    // the lower bound.
    const qint64 from = o.value(QStringLiteral("--from")).toLongLong(&fromOk);
    const qint64 to = o.value(QStringLiteral("--to")).toLongLong(&toOk);
    if (!fromOk || !toOk || from < 1 || to < 1)
        return usage(io, QStringLiteral("--from and --to take disposition numbers from 1"));
    const SystemClock clock;
    // Without --start the workbook is dated today. An impossible date comes back invalid and is
    // refused below.
    const QDate startDate = start.isEmpty() ? clock.today() : QDate::fromString(start, QStringLiteral("dd.MM.yyyy"));
    if (!startDate.isValid())
        return usage(io, QStringLiteral("--start takes a date written dd.MM.yyyy"));
    if (to < from)
        return CliRegistry::failed(io, QStringLiteral("Intervalul ales este incorect!"));

    // prepareMonth() fills dataFolder in this request, and both the reading of the texts and the
    // search for numbers depend on it.
    SingleDispositionRequest r;
    DataFolder d;
    if (const std::optional<int> code = prepareMonth(o.value(QStringLiteral("--data")), month, io, r.dataFolder, d))
        return *code;
    {
        // A second short-lived settings context, since the one in readDataFolder() is gone by now.
        // The block ends it, with its folder, as soon as the texts are in the request.
        QTemporaryDir machine;
        RuntimeContext context(r.dataFolder, machine.path());
        context.useNetworkFolder(r.dataFolder);
        SingleDisposition::readTexts(Settings(context), r);
    }
    // Must follow readTexts(), which would otherwise write over the given texts. `--court ""`
    // empties the court, while leaving --court out keeps the text that was read.
    r.period = texts[0].value_or(r.period);
    r.paymentDay = texts[1].value_or(r.paymentDay);
    r.court = texts[2].value_or(r.court);
    QTemporaryDir temp;
    if (!temp.isValid())
        return noWorkFolder(io);
    r.tempFolder = temp.path();
    r.admin = d.admin;
    r.month = d.monthInWork;
    r.startDate = startDate;

    const QFileInfo out(QFileInfo(o.value(QStringLiteral("--out"))).absoluteFilePath());
    // A single number goes to the report as it is, without a search. For a range the list is
    // replaced by the numbers found, so gaps between --from and --to make no files.
    QList<qint64> numbers{from};
    if (to != from) {
        const Result<QList<qint64>> found = SingleDisposition::numbersBetween(r.dataFolder, r.month, from, to);
        if (!found)
            return CliRegistry::failed(io, found.error());
        if (found.value().isEmpty())
            return CliRegistry::failed(
                io, QStringLiteral("\rNu exista nicio Dispozitie Aprobata intre nr.%1 si nr.%2 !").arg(from).arg(to));
        numbers = found.value();
    }
    // --out names a file here, so it is the folder around it that is created.
    if (const Status made = ReportFolder::create(out.absolutePath()); !made)
        return CliRegistry::failed(io, made.error());
    QStringList written;
    for (const qint64 n : numbers) {
        // The request is used again for each workbook with only the number changed.
        r.number = n;
        // For 5 to 7 with 5 and 7 found, `disp.xlsx` gives disp_5.xlsx and disp_7.xlsx. A name
        // without a suffix gets "xlsx", and "a.b.xlsx" becomes a.b_5.xlsx. The form depends on the
        // range asked for, so a range with one number found still gets "_N".
        const QString path =
            to == from ? out.filePath()
                       : out.dir().filePath(out.completeBaseName() + QStringLiteral("_%1.").arg(n)
                                            + (out.suffix().isEmpty() ? QStringLiteral("xlsx") : out.suffix()));
        const Result<QString> one = SingleDisposition::listeazaDispCum(r, path);
        if (!one) {
            // Lists the workbooks finished before the failure, which stay on disk; the exit code
            // is that of the failure.
            printWritten(written, io);
            return CliRegistry::failed(io, one.error());
        }
        written << one.value();
    }
    return printWritten(written, io);
}

// The person lists: the month given, else the folder's month in work. Returns an exit
// code on failure.
std::optional<int> prepareList(QStringList& args, CliRegistry::Io& io, Prepared& p, int& month)
{
    // Takes --month out of the caller's list before parse(), which would refuse it. Options of a
    // single report, such as control's --year, must be gone before this call.
    month = takeMonth(args);
    if (month < 0)
        return usage(io, QStringLiteral("--month takes a month written MM.YYYY"));
    QHash<QString, QString> o;
    QString error;
    if (!parse(args, {QStringLiteral("--data"), QStringLiteral("--out")}, o, error))
        return usage(io, error);
    p.data = QFileInfo(o.value(QStringLiteral("--data"))).absoluteFilePath();
    if (!QFileInfo(p.data).isDir())
        return CliRegistry::failed(io, QStringLiteral("Directorul ") + QDir::toNativeSeparators(p.data)
                                           + QStringLiteral(" nu exista."));
    p.folder = readDataFolder(p.data);
    if (month == 0)
        month = p.folder.monthInWork;
    // Only the month is required here: gaps in the town hall's data do not stop these lists,
    // unlike in prepare(). missing() is called just for its message.
    if (month <= 0)
        return CliRegistry::failed(io, ReportPrerequisites::missing(p.folder.admin, month));
    p.out = QFileInfo(o.value(QStringLiteral("--out"))).absoluteFilePath();
    if (const Status made = ReportFolder::create(p.out); !made)
        return CliRegistry::failed(io, made.error());
    return std::nullopt;
}

// Serves both `persons` and `members`. The report's name in args[0] chooses the file name and the
// class that runs.
int personList(const QStringList& args, CliRegistry::Io& io)
{
    QStringList rest = args;
    Prepared p;
    int month = 0;
    if (const std::optional<int> code = prepareList(rest, io, p, month))
        return *code;
    QTemporaryDir temp;
    if (!temp.isValid())
        return noWorkFolder(io);
    const bool persons = args[0] == QLatin1String("persons");
    // Filled by position: data folder, temporary folder, month, output file.
    PersonListRequest r{
        p.data, temp.path(), month,
        QDir(p.out).filePath(persons ? QStringLiteral("ListaPers.xlsx") : QStringLiteral("SitMem.xlsx"))};
    const Result<QString> written = persons ? PersonList::run(r) : MembersSituation::run(r);
    if (!written)
        return CliRegistry::failed(io, written.error());
    return printWritten(QStringList{written.value()}, io);
}

// --month chooses the rows, while --list-month and --year change only the month and year passed
// for showing. The last two are taken out first because prepareList() accepts no options but its
// own.
int control(const QStringList& args, CliRegistry::Io& io)
{
    QStringList rest = args;
    QString listMonth, year;
    if (!takeOption(rest, QStringLiteral("--list-month"), listMonth)
        || !takeOption(rest, QStringLiteral("--year"), year))
        return usage(io, QStringLiteral("--list-month and --year need a value"));
    // Wants two digits: "05" is accepted, "5" is not. An empty value passes and means the default.
    static const QRegularExpression twoDigits(QStringLiteral("^(0[1-9]|1[0-2])$"));
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    if (!listMonth.isEmpty() && !twoDigits.match(listMonth).hasMatch())
        return usage(io, QStringLiteral("--list-month takes a month of two digits, 01 … 12"));
    if (!year.isEmpty() && !fourDigits.match(year).hasMatch())
        return usage(io, QStringLiteral("--year takes a year of four digits"));
    Prepared p;
    int month = 0;
    if (const std::optional<int> code = prepareList(rest, io, p, month))
        return *code;
    QTemporaryDir temp;
    if (!temp.isValid())
        return noWorkFolder(io);
    RiskBasedControlRequest r;
    r.list = {p.data, temp.path(), month, QDir(p.out).filePath(QStringLiteral("Control.xlsx"))};
    r.admin = p.folder.admin;
    // LUNA and AN show the month of the rows unless told otherwise.
    r.month = listMonth.isEmpty() ? QStringLiteral("%1").arg(month % 12 + 1, 2, 10, QChar(u'0')) : listMonth;
    // Index 24302 gives 24302 % 12 + 1 = 3, written "03", and 24302 / 12 = 2025. The two defaults
    // are independent: with --list-month alone the year is still that of the rows.
    r.year = year.isEmpty() ? month / 12 : year.toInt();
    const Result<QString> written = RiskBasedControl::run(r);
    if (!written)
        return CliRegistry::failed(io, written.error());
    return printWritten(QStringList{written.value()}, io);
}

// Works on the files named and needs no data folder, so there are no prerequisites to check. Words
// that are not options are taken as annexes, in the order given.
int merge(const QStringList& args, CliRegistry::Io& io)
{
    QStringList rest = args;
    QString out;
    if (!takeOption(rest, QStringLiteral("--out"), out) || out.isEmpty())
        return usage(io, QStringLiteral("--out DIR is missing"));
    QStringList files = rest.mid(1);
    // The flag may stand anywhere among the files. It has to be removed before the loop below,
    // which refuses words starting with "--".
    const bool checkCnp = files.removeAll(QStringLiteral("--check-cnp")) > 0;
    for (const QString& f : files)
        if (f.startsWith(QStringLiteral("--")))
            return usage(io, CliRegistry::unknownArgumentText(f));
    if (files.size() < 2)
        return usage(io, QStringLiteral("merge takes two annexes or more"));
    QTemporaryDir temp;
    if (!temp.isValid())
        return noWorkFolder(io);
    // The kind is the first readable annex's; the others must be of the same.
    int annex = 0;
    // annexOf() gives 0 for a file that it does not recognise, so the search goes on to the next.
    // The loop stops at the first kind found, which also names the output file.
    for (const QString& f : files)
        if ((annex = AnnexMerge::annexOf(f, temp.path())) != 0)
            break;
    if (annex == 0)
        return CliRegistry::failed(io, QStringLiteral("Niciunul dintre fisiere nu este o Anexa 15, 16, 23 sau 24!"));
    const QString folder = QFileInfo(out).absoluteFilePath();
    if (const Status made = ReportFolder::create(folder); !made)
        return CliRegistry::failed(io, made.error());
    const QString target = QDir(folder).filePath(QStringLiteral("Anexa%1_Adunata.xlsx").arg(annex));
    // Keeps an input from being replaced by the result, as when an earlier Anexa15_Adunata.xlsx in
    // the same folder is merged again. It can be tested only once the kind, and so the target's
    // name, is known.
    for (const QString& f : files)
        if (QFileInfo(f).absoluteFilePath() == target)
            return CliRegistry::failed(
                io, QStringLiteral("Anexa adunata ar inlocui fisierul %1!").arg(QDir::toNativeSeparators(f)));
    AnnexMergeRequest r;
    r.annex = annex;
    r.files = files;
    r.tempFolder = temp.path();
    r.outputFile = target;
    // The merge asks through a function whether to check for duplicates; here the answer is fixed
    // by --check-cnp.
    r.checkDuplicates = [checkCnp] { return checkCnp; };
    const Result<AnnexMergeResult> merged = AnnexMerge::merge(r);
    if (!merged)
        return CliRegistry::failed(io, merged.error());
    // Files left out do not make the command fail. They are named on the error stream, apart from
    // the path of the result.
    for (const QString& s : merged.value().skipped)
        io.err << QStringLiteral("Lasat deoparte: ") << s << '\n';
    return printWritten(QStringList{merged.value().file}, io);
}

// The reports, one subcommand each: what `report --help`, the manual page and the
// completion show, and what runs.
QList<CliRegistry::Subcommand> reports()
{
    // The arguments shared by payroll, persons, members and control; some add their own after it.
    const QString month = QStringLiteral("--data DIR --out DIR [--month MM.YYYY]");
    // Each entry holds name, arguments, description and handler. The argument texts are written by
    // hand, so a change to what a handler parses has to be repeated here. "persons" is also
    // compared by name in personList().
    return {
        {QStringLiteral("ajpis"), QStringLiteral("--data DIR --out DIR --from MM.YYYY --to MM.YYYY"),
         QStringLiteral("the county agency's season report with its annexes"), ajpis},
        {QStringLiteral("ajpis-reduced"), QStringLiteral("--data DIR --out DIR --month NAME --year YYYY"),
         QStringLiteral("the county agency's reduced report with its CSV files (NAME: Ianuarie ... Decembrie)"),
         ajpisReduced},
        {QStringLiteral("suppliers"),
         QStringLiteral("--data DIR --out DIR (--layout ajpis | --layout eon|cez --supplier NAME)"),
         QStringLiteral("the energy suppliers' lists; --supplier NAME is required with --layout eon or cez"),
         suppliers},
        {QStringLiteral("anpis"), QStringLiteral("--data DIR --out DIR"), QStringLiteral("the national agency's XML"),
         anpis},
        {QStringLiteral("f2201"), QStringLiteral("--data DIR --out DIR"),
         QStringLiteral("the tax authority's F2201 XML files"), f2201},
        {QStringLiteral("treasury"), QStringLiteral("--data DIR --out DIR [--accounts 073,074] [--date dd.MM.yyyy]"),
         QStringLiteral("the treasury payment table with its annexes and summary, written anew into "
                        "DIR/Lemne_Trezorerie"),
         treasury},
        {QStringLiteral("payroll"), month + QStringLiteral(" [--period TEXT] [--locality NAME] [--letters A-Z]"),
         QStringLiteral("the payroll list of the month (Stat_de_plata_MM_YYYY.xlsx)"), payroll},
        {QStringLiteral("disposition-single"),
         QStringLiteral("--data DIR --out FILE --from N --to N [--month MM.YYYY] [--start dd.MM.yyyy] "
                        "[--period TEXT] [--payment-day TEXT] [--court TEXT]"),
         QStringLiteral("the single disposition workbook of each number from N to N"), dispositionSingle},
        {QStringLiteral("persons"), month,
         QStringLiteral("the list of the members of the households with heating aid (ListaPers.xlsx)"), personList},
        {QStringLiteral("members"), month, QStringLiteral("the members' situation (SitMem.xlsx)"), personList},
        {QStringLiteral("control"), month + QStringLiteral(" [--list-month MM] [--year YYYY]"),
         QStringLiteral("the risk-based control table (Control.xlsx)"), control},
        {QStringLiteral("merge"), QStringLiteral("--out DIR [--check-cnp] FILE FILE..."),
         QStringLiteral("merge AJPIS annexes 15, 16, 23 or 24 of several offices into DIR/AnexaN_Adunata.xlsx"), merge},
    };
}

} // namespace

// Builds the whole command before handing it over: the subcommands carry the handlers, and the
// command's own run answers with the list of names.
void registerReportCommands(CliRegistry& registry)
{
    CliRegistry::Command command{QStringLiteral("report"),
                                 QString(),
                                 QStringLiteral("make a county agency report from a data folder"),
                                 {},
                                 reports()};
    // Collected from the table, so a new report appears in the messages by itself. The lambda
    // keeps its own copy, since `command` is local and is moved away below.
    QStringList names;
    for (const CliRegistry::Subcommand& s : command.subcommands)
        names << s.name;
    // Runs only when no report is named.
    command.run = [names](const QStringList& args, CliRegistry::Io& io) {
        const QString which = QStringLiteral("one of ") + names.join(QLatin1String(", "));
        if (args.isEmpty())
            return usage(io, QStringLiteral("which report? ") + which);
        return usage(io, QStringLiteral("unknown report '%1'; ").arg(args.first()) + which);
    };
    // Must come last, because `command` is moved from here and its subcommands can no longer be
    // read.
    registry.add(std::move(command));
}
