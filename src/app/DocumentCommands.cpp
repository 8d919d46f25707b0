/*
 * Turns the command lines of `document` and `number` into calls on the document and numbering
 * classes, and their results into messages and exit codes. A handler gets the subcommand's name as
 * its first argument, parses the rest into Options and opens the data folder, whose month index
 * and town hall data feed the work. The document of one application is produced with the help of a
 * temporary folder and then copied out, while lists of dispositions or referrals are written
 * straight to the path asked for. Numbering changes the month's data and leaves a line in the
 * change history. The first error ends a handler.
 */
#include "app/DocumentCommands.h"

#include "admin/AdminSettings.h"
#include "app/CliRegistry.h"
#include "core/ReplacedFile.h"
#include "core/RuntimeContext.h"
#include "core/Settings.h"
#include "core/SystemClock.h"
#include "documents/ApplicationDocuments.h"
#include "documents/DispositionDocuments.h"
#include "documents/Numbering.h"
#include "store/MonthCode.h"
#include "store/history/ChangeHistory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

namespace {

// --name VALUE options and bare flags; anything else is a usage error.
struct Options
{
    // Keyed by the option's full name as typed, dashes included: "--from" maps to "12".
    QHash<QString, QString> values;
    QStringList flags;
    // Empty means that the whole line parsed. Once it is set, the other two fields hold just what
    // came before the bad argument, so callers test it first.
    QString error;

    static Options parse(const QStringList& args, int from, const QStringList& valued, const QStringList& bare)
    {
        Options o;
        // `from` skips the words the caller has already taken; the handlers here pass 1, because
        // args[0] is the subcommand's name.
        for (int i = from; i < args.size(); ++i) {
            const QString& a = args[i];
            if (valued.contains(a)) {
                if (i + 1 >= args.size()) {
                    o.error = a + QStringLiteral(" needs a value");
                    return o;
                }
                // The word after a valued option is taken as it stands, even when it starts with
                // dashes, and the index moves past it. A repeated option replaces its earlier
                // value: `--from 3 --from 7` leaves 7.
                o.values.insert(a, args[++i]);
            } else if (bare.contains(a)) {
                o.flags << a;
            } else {
                o.error = CliRegistry::unknownArgumentText(a);
                return o;
            }
        }
        return o;
    }
    // An absent option gives an empty string, the same as one given an empty value; has() tells
    // the two apart.
    QString value(const char* name) const { return values.value(QLatin1String(name)); }
    bool has(const char* name) const { return values.contains(QLatin1String(name)); }
    bool flag(const char* name) const { return flags.contains(QLatin1String(name)); }
};

// The data folder's town hall data, read without touching the machine's settings.
struct DataFolder
{
    QString path;
    // The index of the month asked for, as MonthCode counts it; above 0 in a folder that
    // openDataFolder has returned.
    int lunaCrt = 0;
    AdminData admin;
};

// Two different refusals come back as nullopt. A missing folder has already been reported through
// io and leaves usageError false. A month that cannot be read sets usageError and prints nothing,
// because the usage message needs the command's name, which the caller knows. Callers therefore
// test usageError before they test the optional.
std::optional<DataFolder> openDataFolder(const Options& o, CliRegistry::Io& io, bool& usageError)
{
    usageError = false;
    DataFolder d;
    d.path = QFileInfo(o.value("--data")).absoluteFilePath();
    if (!QFileInfo(d.path).isDir()) {
        (void)CliRegistry::failed(io, QStringLiteral("Directorul ") + QDir::toNativeSeparators(d.path)
                                          + QStringLiteral(" nu exista."));
        return std::nullopt;
    }
    d.lunaCrt = MonthCode::monthIndex(o.value("--month"));
    if (d.lunaCrt <= 0) {
        usageError = true;
        return std::nullopt;
    }
    // An empty temporary folder stands in for the machine's own. It is declared before the
    // context, the settings and the admin object that work on it, so it is removed after they are
    // gone.
    QTemporaryDir machine;
    RuntimeContext context(d.path, machine.path());
    context.useNetworkFolder(d.path);
    Settings settings(context);
    AdminSettings admin(settings);
    // Has to come before the load, which then runs with an empty list of backup folders.
    admin.setBackupFolderCandidates({});
    admin.loadAdminSettings();
    // Copied into the result, because the admin object and the settings under it end with this
    // function.
    d.admin = admin.data();
    return d;
}

// Zero passes and negative numbers do not: "0" gives 0, while "-1", "12a" and an empty text give
// nullopt.
std::optional<qint64> wholeNumber(const QString& text)
{
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    return ok && v >= 0 ? std::optional<qint64>(v) : std::nullopt;
}

// The day has to exist in the calendar, not just fit the pattern: 29.02.2024 gives a date,
// 31.02.2024 gives nullopt.
std::optional<QDate> dateOf(const QString& text)
{
    const QDate d = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

// Copies a finished document to where it was asked for, replacing what is there.
bool deliver(const QString& document, const QString& out)
{
    // When both names lead to the same absolute path the document is already where it was asked
    // for, and there is nothing to copy.
    if (QFileInfo(document).absoluteFilePath() == QFileInfo(out).absoluteFilePath())
        return true;
    // What is there stays whole until the new copy is complete.
    QFile in(document);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = in.readAll();
    // readAll() returns whatever it got and cannot itself tell of an error, so the file's error
    // state is looked at first; after a failed read the write is not attempted and the old file at
    // `out` stays.
    return in.error() == QFileDevice::NoError && ReplacedFile::writeWhole(out, bytes).ok();
}

int applicationDocument(const QString& which, const QStringList& args, CliRegistry::Io& io)
{
    // The keys are the four names under which registerDocumentCommands registers this handler. A
    // new name has to be added in both places, because the lookup below does not report a missing
    // key.
    static const QHash<QString, ApplicationDocuments::Kind> kinds{
        {QStringLiteral("form"), ApplicationDocuments::Kind::Form},
        {QStringLiteral("form-short"), ApplicationDocuments::Kind::FormShort},
        {QStringLiteral("investigation"), ApplicationDocuments::Kind::Investigation},
        {QStringLiteral("sheet"), ApplicationDocuments::Kind::Sheet}};
    const QString cmd = QStringLiteral("document ") + which;
    const Options o = Options::parse(args, 1, {"--data", "--month", "--app", "--out"}, {});
    if (!o.error.isEmpty())
        return CliRegistry::usage(io, cmd, o.error);
    for (const char* needed : {"--data", "--month", "--app", "--out"})
        if (!o.has(needed))
            return CliRegistry::usage(io, cmd, QStringLiteral("%1 is required").arg(QLatin1String(needed)));
    const std::optional<qint64> nrcrt = wholeNumber(o.value("--app"));
    if (!nrcrt)
        return CliRegistry::usage(io, cmd, QStringLiteral("--app takes the application's key NRCRT"));
    bool usageError = false;
    const std::optional<DataFolder> data = openDataFolder(o, io, usageError);
    if (usageError)
        return CliRegistry::usage(io, cmd, QStringLiteral("--month takes MM.YYYY"));
    if (!data)
        return CliRegistry::Failed;

    // Removed when this function returns, so a document made in it has to be delivered before
    // that.
    QTemporaryDir temp;
    SystemClock clock;
    const ApplicationDocuments documents(data->path, temp.path(), data->admin, clock);
    const Result<ApplicationDocuments::Outcome> made = documents.produce(kinds.value(which), *nrcrt, data->lunaCrt);
    if (!made)
        return CliRegistry::failed(io, made.error());
    // Taken by value, because replace() edits the string in place. A carriage return inside a
    // warning becomes a space, so that it does not send a terminal back to the start of the line.
    for (QString w : made.value().warnings)
        io.err << w.replace(u'\r', u' ') << '\n';
    if (!deliver(made.value().path, o.value("--out")))
        return CliRegistry::failed(io, QStringLiteral("Nu pot scrie documentul ")
                                           + QDir::toNativeSeparators(o.value("--out")));
    // A kept document is delivered like a new one; the flag just adds a line that names it.
    if (made.value().kept)
        io.out << "Documentul pastrat " << QFileInfo(made.value().path).fileName() << " a fost copiat.\n";
    return CliRegistry::Done;
}

int listDocuments(const QString& which, const QStringList& args, CliRegistry::Io& io)
{
    const bool dispositions = which == QLatin1String("dispositions");
    const QString cmd = QStringLiteral("document ") + which;
    // One list says both what may be given and what must be given: each option in it takes a value
    // and is required further down. --kind joins it for dispositions, so `document referrals
    // --kind stabilire` is refused as an unknown argument.
    QStringList valued{"--data", "--month", "--from", "--to", "--date", "--out"};
    if (dispositions)
        valued << QStringLiteral("--kind");
    const Options o = Options::parse(args, 1, valued, {});
    if (!o.error.isEmpty())
        return CliRegistry::usage(io, cmd, o.error);
    for (const QString& needed : valued)
        if (!o.values.contains(needed))
            return CliRegistry::usage(io, cmd, needed + QStringLiteral(" is required"));
    const std::optional<qint64> from = wholeNumber(o.value("--from"));
    const std::optional<qint64> to = wholeNumber(o.value("--to"));
    const std::optional<QDate> date = dateOf(o.value("--date"));
    if (!from || !to)
        return CliRegistry::usage(io, cmd, QStringLiteral("--from and --to take whole numbers"));
    if (!date)
        return CliRegistry::usage(io, cmd, QStringLiteral("--date takes dd.MM.yyyy"));
    // Stays empty for referrals. It is dereferenced in the dispositions branches alone, where the
    // check here has made sure of a value.
    std::optional<DispositionDocuments::Kind> kind;
    if (dispositions) {
        kind = DispositionDocuments::kindNamed(o.value("--kind"));
        if (!kind)
            return CliRegistry::usage(io, cmd,
                                      QStringLiteral("--kind is stabilire, modificare, incetare or respingere"));
    }
    // An interval the wrong way round is well written, so it ends as a failure and not as a usage
    // error, before the data folder is opened. From 20 to 10 stops here; from 7 to 7 goes on as an
    // interval of one number.
    if (*to < *from)
        return CliRegistry::failed(io, dispositions ? QStringLiteral("Intervalul ales este incorect!")
                                                    : QStringLiteral("Interval incorect!"));
    bool usageError = false;
    const std::optional<DataFolder> data = openDataFolder(o, io, usageError);
    if (usageError)
        return CliRegistry::usage(io, cmd, QStringLiteral("--month takes MM.YYYY"));
    if (!data)
        return CliRegistry::Failed;

    const DispositionDocuments documents(data->path, data->admin);
    // Selecting is a step of its own before writing, so an interval with nothing in it ends with a
    // message and no call to write.
    Result<Dataset> chosen = dispositions ? documents.selectDispositions(*kind, data->lunaCrt, *from, *to)
                                          : documents.selectReferrals(data->lunaCrt, *from, *to);
    if (!chosen)
        return CliRegistry::failed(io, chosen.error());
    if (chosen.value().isEmpty())
        return CliRegistry::failed(io, dispositions ? DispositionDocuments::noDispositionsMessage(*from, *to)
                                                    : DispositionDocuments::noReferralsMessage(*from, *to));
    const QString out = QFileInfo(o.value("--out")).absoluteFilePath();
    const Status st = dispositions ? documents.writeDispositions(*kind, chosen.value(), *date, out)
                                   : documents.writeReferrals(chosen.value(), *date, out);
    if (!st)
        return CliRegistry::failed(io, st.error());
    io.out << chosen.value().recordCount() << (dispositions ? " dispozitii scrise.\n" : " referate scrise.\n");
    return CliRegistry::Done;
}

// Builds its own context on the data folder, again with a temporary machine folder, because the
// one from openDataFolder is gone by the time there is a result to log.
void logNumbering(const QString& dataFolder, const QString& text)
{
    QTemporaryDir machine;
    RuntimeContext context(dataFolder, machine.path());
    context.useNetworkFolder(dataFolder);
    SystemClock clock;
    (void)ChangeHistory(context, clock).logChange(text); // the numbers are written; a missing line is no failure
}

// One body serves both subcommands: the options are parsed and the folder opened in common, then
// the dispositions branch returns by itself and what follows it belongs to the referrals.
int number(const QStringList& args, CliRegistry::Io& io)
{
    const QString which = args.value(0);
    const bool dispositions = which == QLatin1String("dispositions");
    if (!dispositions && which != QLatin1String("referrals"))
        return CliRegistry::usage(io, QStringLiteral("number"),
                                  QStringLiteral("the first argument is dispositions or referrals"));
    const QString cmd = QStringLiteral("number ") + which;
    // Each list of numbers has its own options, so --date given to referrals, or
    // --same-as-application given to dispositions, is refused as unknown. That is why
    // sameAsApplication below can be true for referrals alone.
    const Options o =
        dispositions
            ? Options::parse(args, 1, {"--data", "--month", "--from", "--to", "--start", "--date", "--only"},
                             {"--same", "--no-same", "--clear"})
            : Options::parse(args, 1, {"--data", "--month", "--from", "--to", "--start"}, {"--same-as-application"});
    if (!o.error.isEmpty())
        return CliRegistry::usage(io, cmd, o.error);
    if (!o.has("--data") || !o.has("--month"))
        return CliRegistry::usage(io, cmd, QStringLiteral("--data and --month are required"));
    const bool sameAsApplication = o.flag("--same-as-application");
    // With --same-as-application the interval and the starting number are not required, and they
    // are not read if given.
    if (!sameAsApplication && (!o.has("--from") || !o.has("--to") || !o.has("--start")))
        return CliRegistry::usage(io, cmd, QStringLiteral("--from, --to and --start are required"));
    if (dispositions && !o.has("--date"))
        return CliRegistry::usage(io, cmd, QStringLiteral("--date is required"));
    auto numberOf = [&](const char* name) {
        bool ok = false;
        const double v = o.value(name).toDouble(&ok);
        return ok ? std::optional<double>(v) : std::nullopt;
    };
    // The zeros fill the places of numbers that are not asked for, so that the check below tests
    // just what had to be typed.
    const std::optional<double> from = sameAsApplication ? 0.0 : numberOf("--from");
    const std::optional<double> to = sameAsApplication ? 0.0 : numberOf("--to");
    const std::optional<double> start = sameAsApplication ? 0.0 : numberOf("--start");
    if (!from || !to || !start)
        return CliRegistry::usage(io, cmd, QStringLiteral("--from, --to and --start take numbers"));

    bool usageError = false;
    const std::optional<DataFolder> data = openDataFolder(o, io, usageError);
    if (usageError)
        return CliRegistry::usage(io, cmd, QStringLiteral("--month takes MM.YYYY"));
    if (!data)
        return CliRegistry::Failed;
    const Numbering numbering(data->path);

    if (dispositions) {
        Numbering::DispositionRequest r;
        r.firstApplication = *from;
        r.lastApplication = *to;
        r.firstNumber = *start;
        const std::optional<QDate> date = dateOf(o.value("--date"));
        if (!date)
            return CliRegistry::usage(io, cmd, QStringLiteral("--date takes dd.MM.yyyy"));
        r.date = *date;
        r.clearOthers = o.flag("--clear");
        // Without this refusal the sameNumber expression below would let --same win and pass over
        // --no-same in silence.
        if (o.flag("--same") && o.flag("--no-same"))
            return CliRegistry::usage(io, cmd, QStringLiteral("--same and --no-same exclude each other"));
        // Without the option r.only keeps the value a new DispositionRequest starts with.
        if (o.has("--only")) {
            const std::optional<Numbering::Only> only = Numbering::onlyNamed(o.value("--only"));
            if (!only)
                return CliRegistry::usage(
                    io, cmd,
                    QStringLiteral("--only is toate, aprobate, aprobate-cu-modificare, modificate, incetate "
                                   "or respinse"));
            r.only = *only;
        }
        // As the dialog, which ticks "Da acelasi numar..." when "Aprobate" is chosen:
        // the approved applications of one run share one disposition unless told not to.
        r.sameNumber = o.flag("--same") || (r.only == Numbering::Only::Aprobate && !o.flag("--no-same"));
        // What the options ask for is checked as a whole before numberDispositions is called; of
        // several problems just the first is printed.
        if (const QList<Problem> problems = Numbering::validateDispositions(r); !problems.isEmpty())
            return CliRegistry::failed(io, problems.first().text);
        const Result<qint64> done = numbering.numberDispositions(data->lunaCrt, r);
        logNumbering(data->path, QStringLiteral("Numerotare Dispozitii."));
        if (!done)
            return CliRegistry::failed(io, done.error());
        io.out << "Dispozitiile au fost numerotate (" << done.value() << " cereri).\n";
        return CliRegistry::Done;
    }

    // Reached for referrals alone, because the branch above returns on each of its paths. For
    // --same-as-application the three numbers set here are the zeros from above.
    Numbering::ReferralRequest r;
    r.sameAsApplication = sameAsApplication;
    r.firstApplication = *from;
    r.lastApplication = *to;
    r.firstNumber = *start;
    if (const QList<Problem> problems = Numbering::validateReferrals(r); !problems.isEmpty())
        return CliRegistry::failed(io, problems.first().text);
    const Result<qint64> done = numbering.numberReferrals(data->lunaCrt, r);
    if (!done)
        return CliRegistry::failed(io, done.error());
    logNumbering(data->path, QStringLiteral("Numerotare Referate."));
    io.out << "Referatele au fost numerotate (" << done.value() << " cereri).\n";
    return CliRegistry::Done;
}

} // namespace

// The handlers count on the subcommand's name still being in front of the arguments: the two
// lambdas read it with args.first(), which needs a list that is not empty, and option parsing
// starts after it.
void registerDocumentCommands(CliRegistry& registry)
{
    const auto application = [](const QStringList& args, CliRegistry::Io& io) {
        return applicationDocument(args.first(), args, io);
    };
    const auto list = [](const QStringList& args, CliRegistry::Io& io) {
        return listDocuments(args.first(), args, io);
    };
    // Usage texts shared by several subcommands. `interval` begins with a space because it is
    // joined to the text before it; `one` stands by itself.
    const QString one = QStringLiteral("--data DIR --month MM.YYYY --app NRCRT --out FILE");
    const QString interval = QStringLiteral(" --from N --to N --date dd.MM.yyyy --out FILE");
    registry.add(
        {QStringLiteral("document"),
         QString(),
         QStringLiteral("fill an application's form, investigation or sheet, or the dispositions or referrals"),
         {},
         {{QStringLiteral("form"), one,
           QStringLiteral("the application form (\"Anexa 26\", the ten-children one above four children)"),
           application},
          {QStringLiteral("form-short"), one, QStringLiteral("the short application form"), application},
          {QStringLiteral("investigation"), one, QStringLiteral("the field investigation"), application},
          {QStringLiteral("sheet"), one, QStringLiteral("the field verification sheet"), application},
          {QStringLiteral("dispositions"),
           QStringLiteral("--data DIR --month MM.YYYY --kind stabilire|modificare|incetare|respingere") + interval,
           QStringLiteral("the separate dispositions of the numbers from N to N"), list},
          {QStringLiteral("referrals"), QStringLiteral("--data DIR --month MM.YYYY") + interval,
           QStringLiteral("the referrals of the numbers from N to N"), list}}});
    // `number` needs no lambda, as it finds in its first argument which of the two lists is meant.
    registry.add(
        {QStringLiteral("number"),
         QString(),
         QStringLiteral("number the month's dispositions or referrals"),
         {},
         {{QStringLiteral("dispositions"),
           QStringLiteral("--data DIR --month MM.YYYY --from N --to N --start N --date dd.MM.yyyy"
                          " [--only toate|aprobate|aprobate-cu-modificare|modificate|incetate|respinse]"
                          " [--same|--no-same] [--clear]"),
           QStringLiteral("number the dispositions of applications N to N from --start on (--same, one number for "
                          "all, is the default with --only aprobate)"),
           number},
          {QStringLiteral("referrals"),
           QStringLiteral("--data DIR --month MM.YYYY (--same-as-application | --from N --to N --start N)"),
           QStringLiteral("number the referrals of applications N to N, or as the applications"), number}}});
}
