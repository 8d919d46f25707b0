/*
 * Brings households from a backup of another program, L416 or ASF, into one month as applications
 * with members. importBackup() unpacks the archive into a temporary folder, readHouseholds()
 * checks its tables and reads them into memory, and replaceImported() swaps the month's earlier
 * rows of that source for the new ones. The backup is read in full before the transaction opens,
 * so one that cannot be used changes no data. The source decides the table layouts, how members
 * are found and which column marks the rows. Error texts from importBackup() begin with \r; those
 * of replaceImported() get it added there.
 */
#include "months/RelatedImport.h"

#include "applications/ApplicationAid.h"
#include "backup/ArchiveReader.h"
#include "core/FileOps.h"
#include "core/RuntimeContext.h"
#include "core/SettingsKeys.h"
#include "core/TextOps.h"
#include "store/KeyCounters.h"
#include "store/Tables.h"
#include "store/Transaction.h"
#include "store/dbf/DbfTable.h"
#include "store/history/ChangeHistory.h"
#include "store/sql/SqlEngine.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

using Row = QHash<QString, Value>;

// Numbers are written in full without decimals, since the default format would turn 1234567 into
// 1.23457e+06. Text is trimmed because character fields are padded with blanks and the file's
// state is compared exactly.
QString textOf(const Value& v)
{
    if (v.isNumber())
        return QString::number(v.toNumber(), 'f', 0);
    if (v.isDate())
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    return v.toText().trimmed();
}

// Text that is empty or not a number counts as 0, so a blank sum or kinship code does not stop the
// import.
double numberOf(const Value& v)
{
    if (v.isNumber())
        return v.toNumber();
    bool ok = false;
    const double d = v.toText().trimmed().toDouble(&ok);
    return ok ? d : 0.0;
}

QDate dateOf(const Value& v)
{
    if (v.isDate())
        return v.toDate();
    // Text is tried as 05.03.2025 first and as 20250305 next. If neither fits, the QDate returned
    // is invalid, and replaceImported() stores such a file date as null.
    const QString t = v.toText().trimmed();
    QDate d = QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
    return d.isValid() ? d : QDate::fromString(t, QStringLiteral("yyyyMMdd"));
}

// Free text from another program's file, as our fields take it.
QString cleaned(const Value& v, int width)
{
    // The cut comes after the cleaning, so the width applies to the text as it is stored.
    return TextOps::cleanText(textOf(v)).left(width);
}

// How the import reads a column of the other program's table, and the least width
// at which what it holds can be read whole.
enum class Kind { Text, Number, Date };
// The width is the least the field may have, not the number of characters taken; cleaned() does
// the cutting later.
struct Column
{
    const char* name;
    Kind kind;
    int width = 1;
};

// Whether the field holds what the import reads from it: texts in a character field,
// numbers in a numeric one of a width the decoder reads, dates in a date field.
bool holds(const DbfField& f, Kind kind)
{
    switch (kind) {
    case Kind::Text:
        return f.type == 'C';
    case Kind::Number:
        switch (f.type) {
        case 'N':
        case 'F':
            return f.width >= 1;
        // From here on the width must match exactly, unlike N and F, which hold written digits and
        // may be of any width from 1.
        case 'I':
        case '+':
            return f.width == 4;
        case 'B':
        case 'O':
        case 'Y':
            return f.width == 8;
        default:
            return false;
        }
    case Kind::Date:
        // D is written as eight digits and T as eight bytes of date and time, so both are 8 wide.
        return (f.type == 'D' || f.type == 'T') && f.width == 8;
    }
    return false;
}

// The columns read from each backup, as the other programs keep them. The state
// must hold the one taken whole, a CNP its 13 digits.
// clang-format off
const QList<Column> VmgCereri{
    {"IDCERERE", Kind::Number}, {"STARE", Kind::Text, 8}, {"CALDURA", Kind::Text}, {"CERENR", Kind::Number},
    {"CEREDATA", Kind::Date}, {"NUME", Kind::Text}, {"CNP", Kind::Text, 13}, {"LOCALIT", Kind::Text},
    {"STR", Kind::Text}, {"STRNR", Kind::Text}, {"BLOC", Kind::Text}, {"SCARA", Kind::Text}, {"ETAJ", Kind::Text},
    {"APART", Kind::Text}, {"NRMEMBRI", Kind::Number}, {"VENITP", Kind::Number}, {"VENITV", Kind::Number},
    {"VENITA", Kind::Number}, {"ASF", Kind::Text}, {"STCIV", Kind::Text}, {"SITSCOL", Kind::Text}};
// Members point straight to their file through IDCERERE.
const QList<Column> VmgOameni{
    {"IDCERERE", Kind::Number}, {"NUME", Kind::Text}, {"CNPDATA", Kind::Text, 13}, {"CUANTUMV", Kind::Number},
    {"CUANTUMP", Kind::Number}, {"CUANTUMA", Kind::Number}, {"RUDACOD", Kind::Number}};
// STARE needs 6 characters here, for ACTIVA, against 8 for APROBATA in the other layout.
// readHouseholds() compares with these words, so a longer word there needs a larger width here.
const QList<Column> AsfCereri{
    {"IDCERERE", Kind::Number}, {"STARE", Kind::Text, 6}, {"CALDURA", Kind::Text}, {"CERENR", Kind::Number},
    {"CEREDATA", Kind::Date}, {"NUME", Kind::Text}, {"CNP", Kind::Text, 13}, {"LOCALIT", Kind::Text},
    {"STRADA", Kind::Text}, {"STRNR", Kind::Text}, {"BLOC", Kind::Text}, {"SCARA", Kind::Text}, {"ETAJ", Kind::Text},
    {"APT", Kind::Text}, {"L416", Kind::Text}, {"STCIV", Kind::Text}, {"SITSCOL", Kind::Text},
    {"NRCAMERE", Kind::Number}, {"ASIG", Kind::Text}};
// The link between members and files: Oameni.dbf carries only IDANCHET, and this table leads from
// that to IDCERERE.
const QList<Column> AsfAnchete{{"IDANCHET", Kind::Number}, {"IDCERERE", Kind::Number}, {"LADATA", Kind::Date}};
const QList<Column> AsfOameni{
    {"IDANCHET", Kind::Number}, {"NUME", Kind::Text}, {"CNPDATA", Kind::Text, 13}, {"CUANTUMV", Kind::Number},
    {"CUANTUMA", Kind::Number}, {"RUDACOD", Kind::Number}};
// clang-format on

// The listed columns of every record that is not deleted. A table of another layout,
// one that lacks a column or holds it as another type or too narrow, is refused
// naming the column: read anyway, its values would come in as blanks and zeros. A
// table that cannot be read at all is `unreadable`, with the reason.
Result<QList<Row>> readTable(const QString& path, const QList<Column>& columns, const QString& program,
                             const QString& unreadable)
{
    using R = Result<QList<Row>>;
    auto opened = DbfTable::open(path, DbfTable::Access::Read);
    if (!opened)
        return R::failure(unreadable + QStringLiteral("\r") + opened.error());
    const DbfTable& table = *opened.value();
    const QString tableName = QFileInfo(path).fileName();
    const QString refused = QStringLiteral("\rSalvarea nu este a programului %1: ").arg(program);
    const auto kindText = [](Kind k) {
        return k == Kind::Text     ? QStringLiteral("text")
               : k == Kind::Number ? QStringLiteral("numar")
                                   : QStringLiteral("data");
    };
    // Field positions are looked up once, so the scan needs no search by name for each record.
    QList<QPair<QString, int>> wanted;
    for (const Column& c : columns) {
        const QString name = QString::fromLatin1(c.name);
        const int index = table.fieldIndex(name);
        if (index < 0)
            return R::failure(refused + QStringLiteral("lipseste coloana %1 din tabela %2.").arg(name, tableName));
        const DbfField& f = table.fields()[index];
        if (!holds(f, c.kind))
            return R::failure(
                refused
                + QStringLiteral("coloana %1 din tabela %2 nu este de tip %3.").arg(name, tableName, kindText(c.kind)));
        // A CNPDATA field 10 wide is refused here, for example, as 13 are needed; its values would
        // otherwise come in cut without any sign of it.
        if (f.width < c.width)
            return R::failure(refused
                              + QStringLiteral("coloana %1 din tabela %2 are %3 caractere in loc de cel putin %4.")
                                    .arg(name, tableName)
                                    .arg(f.width)
                                    .arg(c.width));
        wanted.append({name, index});
    }
    QList<Row> rows;
    const Status scanned = table.scan([&](const DbfRecord& r) {
        // Returning true keeps the scan going, so a deleted record is passed over rather than
        // ending it.
        if (r.isDeleted())
            return true;
        Row row;
        for (const auto& [name, index] : wanted)
            row.insert(name, r.value(index));
        rows.append(row);
        return true;
    });
    // Rows gathered before a failed scan are dropped, so a partly read table does not pass for a
    // whole one.
    if (!scanned)
        return R::failure(unreadable + QStringLiteral("\r") + scanned.error());
    return rows;
}

QString flagField(RelatedImport::Source source)
{
    // The column whose X marks a source's rows. replaceImported() finds the rows to replace by it,
    // so it must be the one readHouseholds() sets to X for the same source.
    return source == RelatedImport::Source::Vmg ? QStringLiteral("L416") : QStringLiteral("ASF");
}

// One placeholder for each bound value, for tuples and IN lists alike: marks(3) gives "?, ?, ?".
QString marks(qsizetype n)
{
    QStringList m;
    for (qsizetype i = 0; i < n; ++i)
        m.append(QStringLiteral("?"));
    return m.join(QStringLiteral(", "));
}

} // namespace

QString RelatedImport::title(Source source)
{
    return source == Source::Vmg ? QStringLiteral("Preluare L416") : QStringLiteral("Preluare ASF");
}

// Codes 2 and 3 both become a partner. Whatever lies outside 1 to 4, such as the 0 numberOf()
// gives for a blank code, becomes an adult.
QString RelatedImport::roleOf(int kinship)
{
    switch (kinship) {
    case 1:
        return QStringLiteral("beneficiar");
    case 2:
    case 3:
        return QStringLiteral("partener");
    case 4:
        return QStringLiteral("copil");
    default:
        return QStringLiteral("adult");
    }
}

QString RelatedImport::addressOf(const QString& street, const QString& number, const QString& block,
                                 const QString& staircase, const QString& floor, const QString& apartment)
{
    QString a;
    // The blank in front of the later prefixes separates the parts. With no street, number 5 and
    // apartment 3 make " nr.5 ap.3", and the trim on the last line takes the leading blank off.
    const std::pair<const char*, const QString*> parts[] = {{"str.", &street}, {" nr.", &number},
                                                            {" bl.", &block},  {" sc.", &staircase},
                                                            {" et.", &floor},  {" ap.", &apartment}};
    for (const auto& [prefix, value] : parts)
        if (!value->trimmed().isEmpty())
            a += QLatin1String(prefix) + value->trimmed();
    return TextOps::cleanText(a).trimmed().toUpper();
}

Result<QList<RelatedImport::Household>> RelatedImport::readHouseholds(Source source, const QString& folder)
{
    using R = Result<QList<Household>>;
    const bool vmg = source == Source::Vmg;
    const QString incomplete =
        vmg ? QStringLiteral("\rBaza de date L416 incompleta!") : QStringLiteral("\rBaza de date ASF incompleta!");
    // The investigations are checked with the other tables: without them no member could be found.
    QStringList needed{QStringLiteral("Cereri.dbf"), QStringLiteral("Oameni.dbf")};
    if (!vmg)
        needed.append(QStringLiteral("Anchete.dbf"));
    for (const QString& t : needed)
        if (!QFileInfo(Tables::tablePath(folder, t)).isFile())
            return R::failure(incomplete);

    const QString program = vmg ? QStringLiteral("L416") : QStringLiteral("ASF");
    const auto cereri = readTable(Tables::tablePath(folder, QStringLiteral("Cereri.dbf")), vmg ? VmgCereri : AsfCereri,
                                  program, incomplete);
    if (!cereri)
        return R::failure(cereri.error());
    const auto oameni = readTable(Tables::tablePath(folder, QStringLiteral("Oameni.dbf")), vmg ? VmgOameni : AsfOameni,
                                  program, incomplete);
    if (!oameni)
        return R::failure(oameni.error());

    // Members by the key they hang on: the file (VMG) or its latest investigation (ASF).
    QHash<double, double> investigationOf; // file → investigation
    // ASF members hang on an investigation, so each file must first be led to one; for VMG
    // investigationOf stays empty and is not used.
    if (!vmg) {
        const auto anchete =
            readTable(Tables::tablePath(folder, QStringLiteral("Anchete.dbf")), AsfAnchete, program, incomplete);
        if (!anchete)
            return R::failure(anchete.error());
        // The latest date of each file, and of that date the highest investigation.
        QHash<double, QPair<QDate, double>> latest;
        for (const Row& a : anchete.value()) {
            const double file = numberOf(a.value("IDCERERE"));
            const QDate date = dateOf(a.value("LADATA"));
            const double id = numberOf(a.value("IDANCHET"));
            auto it = latest.find(file);
            // The date decides, then the number, whatever the order of the records: of
            // investigations 7 and 9 dated 10.01.2025 and 12 dated 05.01.2025, number 9 is kept.
            if (it == latest.end() || date > it->first || (date == it->first && id > it->second))
                latest.insert(file, {date, id});
        }
        for (auto it = latest.cbegin(); it != latest.cend(); ++it)
            investigationOf.insert(it.key(), it.value().second);
    }
    // Keeps the kinship code beside the member, which is given only the role, because the sort
    // below needs the code.
    struct Person
    {
        Member member;
        int kinship = 0;
    };
    // The keys are doubles as numberOf() returns them; whole numbers are exact up to 2^53, so
    // equal keys match.
    QHash<double, QList<Person>> peopleOf;
    for (const Row& o : oameni.value()) {
        Person p;
        p.kinship = int(numberOf(o.value("RUDACOD")));
        p.member.name = cleaned(o.value("NUME"), 32);
        p.member.cnp = cleaned(o.value("CNPDATA"), 13);
        // CUANTUMP is added only for VMG, since it is not among the columns read from the ASF
        // table.
        p.member.income =
            numberOf(o.value("CUANTUMV")) + numberOf(o.value("CUANTUMA")) + (vmg ? numberOf(o.value("CUANTUMP")) : 0.0);
        p.member.role = roleOf(p.kinship);
        peopleOf[numberOf(o.value(vmg ? "IDCERERE" : "IDANCHET"))].append(p);
    }

    struct Taken
    {
        double id;
        Household h;
    };
    QList<Taken> taken;
    const QString state = vmg ? QStringLiteral("APROBATA") : QStringLiteral("ACTIVA");
    for (const Row& c : cereri.value()) {
        // Both comparisons are exact, case included. Files that fail either one are left out
        // without a message.
        if (textOf(c.value("STARE")) != state || textOf(c.value("CALDURA")) != QLatin1String("L"))
            continue;
        const double id = numberOf(c.value("IDCERERE"));
        QList<Person> people;
        if (vmg)
            people = peopleOf.value(id);
        else if (investigationOf.contains(id))
            people = peopleOf.value(investigationOf.value(id));
        if (people.isEmpty())
            continue; // a file without members gives no application
        // Puts the beneficiary, code 1, ahead of partners and children: 4, 1, 2 becomes 1, 2, 4.
        // The sort is stable so that members of equal code keep their order in the table.
        std::stable_sort(people.begin(), people.end(),
                         [](const Person& a, const Person& b) { return a.kinship < b.kinship; });
        Household h;
        h.titular = cleaned(c.value("NUME"), 32);
        h.cnp = cleaned(c.value("CNP"), 13);
        h.localit = cleaned(c.value("LOCALIT"), 60);
        h.address =
            addressOf(textOf(c.value(vmg ? "STR" : "STRADA")), textOf(c.value("STRNR")), textOf(c.value("BLOC")),
                      textOf(c.value("SCARA")), textOf(c.value("ETAJ")), textOf(c.value(vmg ? "APART" : "APT")))
                .left(60);
        h.fileNumber = numberOf(c.value("CERENR"));
        h.fileDate = dateOf(c.value("CEREDATA"));
        h.stciv = cleaned(c.value("STCIV"), 2);
        h.sitscol = cleaned(c.value("SITSCOL"), 2);
        for (const Person& p : people) {
            h.people.append(p.member);
            // For ASF this sum is the household's income; for VMG the file's own amounts replace
            // it below.
            h.income += p.member.income;
        }
        if (vmg) {
            // Count and income come from the file itself, so they need not agree with the member
            // rows that are imported with it.
            h.members = int(numberOf(c.value("NRMEMBRI")));
            h.income = numberOf(c.value("VENITP")) + numberOf(c.value("VENITV")) + numberOf(c.value("VENITA"));
            // The X is what flagField() relies on; the other program's mark is carried over as the
            // file has it.
            h.l416 = QStringLiteral("X");
            h.asf = cleaned(c.value("ASF"), 1);
        } else {
            h.members = int(h.people.size()); // counted from the members, as is the income
            h.l416 = cleaned(c.value("L416"), 1);
            h.asf = QStringLiteral("X");
            // Rooms and ASIG are read for ASF alone; a VMG household keeps the defaults of
            // Household.
            h.rooms = int(numberOf(c.value("NRCAMERE")));
            h.asig = cleaned(c.value("ASIG"), 1);
        }
        taken.append({id, h});
    }
    // By file number and date; files of the same number and date stay whole, each
    // one household (ordered by their key), never mixed.
    std::stable_sort(taken.begin(), taken.end(), [](const Taken& a, const Taken& b) {
        // Files numbered 5, 5 and 3, the fives dated 02.02 and 01.02, come out as 3, then 5 of
        // 01.02, then 5 of 02.02. replaceImported() draws the new keys in this order.
        if (a.h.fileNumber != b.h.fileNumber)
            return a.h.fileNumber < b.h.fileNumber;
        if (a.h.fileDate != b.h.fileDate)
            return a.h.fileDate < b.h.fileDate;
        return a.id < b.id;
    });
    // Finding nothing is an error, so importBackup() stops before it would delete the month's
    // earlier rows with none to put in their place.
    if (taken.isEmpty())
        return R::failure(QStringLiteral("\rBaza de date nu contine nicio cerere activa!"));
    QList<Household> households;
    for (const Taken& t : taken)
        households.append(t.h);
    return households;
}

// The order is what protects the data: old keys are read, new keys drawn, new rows inserted, and
// only then old rows deleted. importBackup() calls this inside its transaction, while the undo
// here deals with failed statements on its own.
Status RelatedImport::replaceImported(const QString& dataFolder, Source source, int monthIndex,
                                      const QList<Household>& households)
{
    const SqlEngine sql(dataFolder);
    const QString flag = flagField(source);
    const Value month = Value::number(monthIndex);

    // The earlier rows of the same origin, kept in memory so that they can be put back.
    const auto oldApplications =
        sql.query(QStringLiteral("SELECT NRCRT FROM \"Cereri.dbf\" WHERE LUNACRT=? AND %1=?").arg(flag),
                  {month, Value::text("X")});
    if (!oldApplications)
        return Status::failure(oldApplications.error());
    // Only the NRCRT keys are held; the old rows themselves stay in the tables until the new ones
    // are in.
    QList<Value> oldKeys;
    {
        Dataset d = oldApplications.value();
        for (d.first(); !d.eof(); d.next())
            oldKeys.append(d.value(0));
    }

    // New keys for every row first: nothing is written before all are had.
    KeyCounters counters(dataFolder);
    // Tuples and values grow side by side. Each ? in the joined text takes the next value, so both
    // must follow the same order.
    QList<Value> appValues, memberValues, newKeys;
    QStringList appTuples, memberTuples;
    const QString appColumns = QStringLiteral(
        "NRCRT, LUNACRT, LUNADEC, TITULAR, CNP, LOCALIT, ADRESA, NR_MEMBRI, TVENIT, L416, ASF, STCIV, SITSCOL, NRCAM, "
        "ASIG, CUANTUM, NR_LUNI, TOTAL, NR_DISP, NR_CERE, DATACERE, STATUT, CUAJUT, SUMAL, SUMAG, SUMAE, SUMAT, "
        "CUMODIF, COPII14, COPII18, SITPROF, MODPLATA, MOTIVR, VENITM");
    // Counted from the text so that the placeholders follow the column list: 33 commas give 34
    // columns. The values below are not counted, so a new column also needs its value added at the
    // same position there.
    const int appColumnCount = int(appColumns.count(u',')) + 1;
    for (const Household& h : households) {
        // A failure to get a key can return directly, because there is no row to undo yet.
        const Result<qint64> key = counters.nextKey(SettingsKeys::NrCrt);
        if (!key)
            return Status::failure(key.error());
        const Value nrcrt = Value::number(double(key.value()));
        newKeys.append(nrcrt);
        appTuples.append(QLatin1Char('(') + marks(appColumnCount) + QLatin1Char(')'));
        // LUNADEC is the index of the following month, and adding 1 also crosses the year:
        // December 2024 is 2024 * 12 + 11 = 24299, and 24300 is January 2025.
        appValues << nrcrt << month << Value::number(monthIndex + 1) << Value::text(h.titular) << Value::text(h.cnp)
                  << Value::text(h.localit) << Value::text(h.address) << Value::number(h.members)
                  << Value::number(h.income) << Value::text(h.l416) << Value::text(h.asf) << Value::text(h.stciv)
                  << Value::text(h.sitscol) << Value::number(h.rooms) << Value::text(h.asig) << Value::number(0)
                  << Value::number(5) << Value::number(0) << Value::text("0") << Value::number(h.fileNumber)
                  << (h.fileDate.isValid() ? Value::date(h.fileDate) : Value::null()) << Value::text("APROBAT")
                  << Value::text("X") << Value::number(0) << Value::number(0) << Value::number(0) << Value::number(0)
                  << Value::text(QString()) << Value::number(0) << Value::number(0) << Value::text(QString())
                  << Value::text("CEC") << Value::text(QString())
                  << Value::number(ApplicationAid::venitMembru(h.members, h.income)); // as the editor stores it
        for (const Member& m : h.people) {
            // Members draw from a counter of their own and point to their application through
            // nrcrt.
            const Result<qint64> nrom = counters.nextKey(SettingsKeys::NrOm);
            if (!nrom)
                return Status::failure(nrom.error());
            memberTuples.append(QStringLiteral("(?, ?, ?, ?, ?, ?)"));
            memberValues << Value::number(double(nrom.value())) << nrcrt << Value::text(m.name) << Value::text(m.cnp)
                         << Value::number(m.income) << Value::text(m.role);
        }
    }

    const QString oldOnes = QStringLiteral("NRCRT IN (%1)").arg(marks(oldKeys.size()));
    const QString newOnes = QStringLiteral("NRCRT IN (%1)").arg(marks(newKeys.size()));
    // The new rows go in beside the old ones and the old ones go last: until then a
    // failure is undone by deleting what was added.
    auto undoNew = [&](const QString& error) {
        // The first error leads and failures of the undo are added after it. The second delete
        // runs even when the first has failed, so as much as possible is removed.
        QString message = error;
        if (auto s = sql.execute(QStringLiteral("DELETE FROM \"Oameni.dbf\" WHERE %1").arg(newOnes), newKeys); !s)
            message += QStringLiteral("\r") + s.error();
        if (auto s = sql.execute(QStringLiteral("DELETE FROM \"Cereri.dbf\" WHERE %1").arg(newOnes), newKeys); !s)
            message += QStringLiteral("\r") + s.error();
        return Status::failure(message);
    };
    if (!households.isEmpty()) {
        if (auto s = sql.execute(
                QStringLiteral("INSERT INTO \"Cereri.dbf\" (%1) VALUES %2").arg(appColumns, appTuples.join(", ")),
                appValues);
            !s)
            return undoNew(s.error());
        // Without this check an empty member list would leave VALUES with nothing after it, which
        // is not valid SQL.
        if (!memberTuples.isEmpty())
            if (auto s = sql.execute(
                    QStringLiteral("INSERT INTO \"Oameni.dbf\" (NROM, NRCRT, TITULAR, CNP, VENIT, CALITATE) VALUES %1")
                        .arg(memberTuples.join(", ")),
                    memberValues);
                !s)
                return undoNew(s.error());
    }
    // The first import of a source into a month ends here, and oldOnes is not run with an empty IN
    // list.
    if (oldKeys.isEmpty())
        return Status::success();
    // The old applications go before their members: should that fail, nothing is lost.
    if (auto s = sql.execute(QStringLiteral("DELETE FROM \"Cereri.dbf\" WHERE %1").arg(oldOnes), oldKeys); !s)
        return undoNew(s.error());
    // undoNew() must not be called any more: the old applications are gone, and removing the new
    // ones as well would leave the month with neither.
    if (auto s = sql.execute(QStringLiteral("DELETE FROM \"Oameni.dbf\" WHERE %1").arg(oldOnes), oldKeys); !s)
        return Status::failure(s.error()); // only members without an application are left
    return Status::success();
}

// Returns the number of households imported. monthIndex is counted as in MonthInWork, year * 12 +
// month - 1. leftOut may be null; otherwise it is filled as soon as the archive is unpacked, so it
// holds its list even when a later step fails.
Result<int> RelatedImport::importBackup(const RuntimeContext& context, const Clock& clock, Source source,
                                        const QString& backup, int monthIndex, const BackupProgress& progress,
                                        QStringList* leftOut)
{
    using R = Result<int>;
    const bool vmg = source == Source::Vmg;
    const QString folder =
        FileOps::tempSubfolder(context.tempFolder(), vmg ? QStringLiteral("VMG") : QStringLiteral("ASF"));
    // Returns before Cleanup exists, so finished() is not called for a progress that was never
    // started.
    if (folder.isEmpty())
        return R::failure(QStringLiteral("\rNu pot scrie pe harddisk!"));
    // The destructor runs at every return from here on, ending the progress and deleting the
    // unpacked tables whether the import succeeded or not. As cleanup is declared before the
    // transaction, it is destroyed after it.
    struct Cleanup
    {
        QString folder;
        const BackupProgress& progress;
        ~Cleanup()
        {
            progress.finished();
            (void)FileOps::deleteFolder(folder);
        }
    } cleanup{folder, progress};

    progress.started(QStringLiteral("Desfac baza de date..."), 0);
    const auto unpacked = ArchiveReader::extract(backup, folder, progress);
    if (!unpacked)
        return R::failure(QStringLiteral("\rArhiva este defecta!\r") + unpacked.error());
    if (leftOut)
        *leftOut = ArchiveReader::leftOut(unpacked.value());
    const Result<QList<Household>> households = readHouseholds(source, folder);
    if (!households)
        return R::failure(households.error());
    progress.started(QStringLiteral("Preluare date..."), 0);
    // The month's rows and the history line change together or not at all.
    auto transaction = Transaction::begin(context.dataFolder());
    if (!transaction)
        return R::failure(QStringLiteral("\r") + transaction.error());
    if (Status s = replaceImported(context.dataFolder(), source, monthIndex, households.value()); !s)
        return R::failure(QStringLiteral("\r") + s.error());
    if (Status s =
            ChangeHistory(context, clock)
                .logChange(vmg ? QStringLiteral("Import date din L416.") : QStringLiteral("Import date din ASF."));
        !s)
        return R::failure(QStringLiteral("\r") + s.error());
    if (Status s = transaction.value().commit(); !s)
        return R::failure(QStringLiteral("\r") + s.error());
    return int(households.value().size());
}
