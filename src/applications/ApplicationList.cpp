/*
 * Builds SQL over Cereri.dbf and Oameni.dbf for the list of applications. The commands that delete
 * or copy share one path: read what the change needs, open a transaction on the data folder,
 * change the tables, write the history row and commit, and a return before the commit carries the
 * error to the caller. Month texts become indexes through MonthCode, where 0 means the text was
 * refused. Intermediate tables live in the temporary folder, and WorkFiles removes them at the end
 * of the command. The export only reads the data folder, so it needs neither transaction nor
 * history row.
 */
#include "applications/ApplicationList.h"

#include "applications/ApplicationStatus.h"
#include "applications/ApplicationStore.h"
#include "core/FileOps.h"
#include "core/IniDocument.h"
#include "core/ReplacedFile.h"
#include "core/RuntimeContext.h"
#include "core/SettingsFile.h"
#include "core/SettingsKeys.h"
#include "core/TextCodec.h"
#include "store/KeyCounters.h"
#include "store/MonthCode.h"
#include "store/Tables.h"
#include "store/Transaction.h"
#include "store/history/ChangeHistory.h"
#include "store/history/HistoryTexts.h"
#include "store/sql/SqlEngine.h"
#include "store/sql/TableEditor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The double quotes are part of both constants, so they go into a statement as they are; the path
// of a work table has to pass through quoted() first.
const QString Cereri = QStringLiteral("\"Cereri.dbf\"");
const QString Oameni = QStringLiteral("\"Oameni.dbf\"");

// Keys and months are bound as doubles. A double holds whole numbers exactly up to 2^53, far above
// the twelve digits that NRCRTOLD is given below.
Value number(double v)
{
    return Value::number(v);
}

template <typename T>
Result<T> fail(const QString& message)
{
    return Result<T>::failure(message);
}

// Deletes the work files whatever way the command ends.
class WorkFiles
{
public:
    // Runs on every return. Locals are destroyed in reverse order, so a WorkFiles declared before
    // the engine, datasets and transaction deletes its files after those are gone.
    ~WorkFiles()
    {
        for (const QString& path : m_paths) {
            QFile::remove(path);
            Transaction::removeWorkFolderLock(QFileInfo(path).path());
        }
    }
    void add(const QString& path) { m_paths.append(path); }

private:
    QStringList m_paths;
};

// Gives every row of the table a new key of the counter, row by row.
Status renumber(const QString& dataFolder, const QString& table, const QString& field, const QString& counter,
                const ApplicationList::Progress& progress)
{
    auto opened = TableEditor::open(table);
    if (!opened)
        return Status::failure(opened.error());
    TableEditor& ed = *opened.value();
    // An empty table returns before the counter is asked, so it uses up no keys.
    if (ed.count() == 0)
        return Status::success();
    // One locked step for all the keys: a copied month of twenty thousand applications
    // would otherwise rewrite the settings file for every row.
    const Result<qint64> first = KeyCounters(dataFolder).nextKeys(counter, ed.count());
    if (!first)
        return Status::failure(first.error());
    // The counter hands over the first key of a run and the loop counts on from it: 500 rows
    // starting at 1201 get 1201 to 1700.
    qint64 key = first.value();
    qint64 done = 0;
    while (ed.next()) {
        // A row is posted only when its value was set, and one check covers both failures.
        Status st = ed.setValue(field, number(double(key++)));
        if (st)
            st = ed.post();
        if (!st)
            return st;
        // One step for every full hundred rows: 250 rows report twice, after row 100 and row 200.
        // The count goes on even when no callback was given.
        if (++done % 100 == 0 && progress.step)
            progress.step();
    }
    return ed.finish();
}

} // namespace

ApplicationList::ApplicationList(const RuntimeContext& context, const Clock& clock) : m_context(context), m_clock(clock)
{}

QString ApplicationList::dataFolder() const
{
    return m_context.dataFolder();
}

// Called between begin and commit by the commands here, so a history row that can't be written
// also stops the change it describes.
Status ApplicationList::log(const QString& text) const
{
    return ChangeHistory(m_context, m_clock).logChange(text);
}

QString ApplicationList::quoted(const QString& path)
{
    QString q = path;
    // The quotes inside are doubled before the outer ones are added, otherwise the outer pair
    // would be doubled too: a"b becomes "a""b".
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

const QStringList& ApplicationList::orderColumns()
{
    // Doubles as the list of names statement() accepts. The comparison is case-sensitive, so a
    // name has to be written exactly as here.
    static const QStringList columns{
        QStringLiteral("NR_CERE"), QStringLiteral("DATACERE"),  QStringLiteral("LUNADEC"),  QStringLiteral("NR_LUNI"),
        QStringLiteral("TITULAR"), QStringLiteral("CNP"),       QStringLiteral("LOCALIT"),  QStringLiteral("ADRESA"),
        QStringLiteral("NR_REF"),  QStringLiteral("NR_DISP"),   QStringLiteral("DATADISP"), QStringLiteral("CUMODIF"),
        QStringLiteral("STATUT"),  QStringLiteral("NR_MEMBRI"), QStringLiteral("TVENIT"),   QStringLiteral("VENITM"),
        QStringLiteral("CUANTUM"), QStringLiteral("CUAJUT"),    QStringLiteral("TOTAL"),    QStringLiteral("SUMAL"),
        QStringLiteral("SUMAG"),   QStringLiteral("SUMAT"),     QStringLiteral("SUMAE"),    QStringLiteral("L416"),
        QStringLiteral("ASF"),     QStringLiteral("STCIV"),     QStringLiteral("SITSCOL"),  QStringLiteral("NRCAM"),
        QStringLiteral("ASIG"),    QStringLiteral("SITPROF"),   QStringLiteral("MODPLATA"), QStringLiteral("COPII14"),
        QStringLiteral("COPII18"), QStringLiteral("NRCRT")};
    return columns;
}

QString ApplicationList::statement(const QString& orderColumn)
{
    // Only a column of the grid is ever written into the statement.
    const QString order = orderColumns().contains(orderColumn) ? orderColumn : QString(DefaultOrder);
    // The month stays a ? for the caller to bind. A column name can't be bound as a value, which
    // is why it is checked above and then written into the text.
    return QStringLiteral("SELECT * FROM %1 WHERE LUNACRT=?\nORDER BY %2").arg(Cereri, order);
}

Result<Dataset> ApplicationList::open(int month, const QString& orderColumn) const
{
    return SqlEngine(dataFolder()).query(statement(orderColumn), {number(month)});
}

// Reads the number, date and holder first, because the history text needs them and the row is gone
// by the time it is written. The application and its members are then deleted by the same NRCRT. A
// key that is not found counts as success and leaves no history row.
Status ApplicationList::deleteApplication(qint64 nrcrt) const
{
    const SqlEngine sql(dataFolder());
    auto found = sql.query(QStringLiteral("SELECT NR_CERE, DATACERE, TITULAR FROM %1 WHERE NRCRT=?").arg(Cereri),
                           {number(double(nrcrt))});
    if (!found)
        return Status::failure(found.error());
    Dataset& ds = found.value();
    if (!ds.first())
        return Status::success(); // already gone (another workstation)
    // Format 'f' with no decimals keeps long numbers in plain digits: 1234567 stays "1234567",
    // where the default format would give "1.23457e+06".
    const QString text =
        HistoryTexts::stergereCerere(QString::number(ds.value(0).toNumber(), 'f', 0),
                                     ds.value(1).toDate().toString(QStringLiteral("dd.MM.yyyy")), ds.value(2).toText());

    // The application, its members and the history row go together or stay together.
    auto transaction = Transaction::begin(dataFolder());
    if (!transaction)
        return Status::failure(transaction.error());
    if (const auto r = sql.execute(QStringLiteral("DELETE FROM %1 WHERE NRCRT=?").arg(Cereri), {number(double(nrcrt))});
        !r)
        return Status::failure(r.error());
    if (const auto r = sql.execute(QStringLiteral("DELETE FROM %1 WHERE NRCRT=?").arg(Oameni), {number(double(nrcrt))});
        !r)
        return Status::failure(r.error());
    if (Status s = log(text); !s)
        return s;
    if (Status s = transaction.value().commit(); !s)
        return s;
    // Its documents only once it is gone for good.
    for (const QString& path : ApplicationStore(m_context, m_clock).oldDocuments(nrcrt))
        QFile::remove(path);
    // The rows are committed by now, so the removal of the documents has no say in the result.
    return Status::success();
}

int ApplicationList::monthsForCopy(const QString& monthInWork)
{
    bool ok = false;
    // Only the part before the first dot counts: "3.2024" gives 3 and so one month. An empty text
    // is no number and is taken as 11, which gives 5.
    int month = monthInWork.section(u'.', 0, 0).trimmed().toInt(&ok);
    if (!ok)
        month = 11;
    // From November on, the count equals the months left up to and including March: December gives
    // 4 (12, 1, 2, 3). October gets 5, the same as November, instead of 6.
    switch (month) {
    case 10:
    case 11:
        return 5;
    case 12:
        return 4;
    case 1:
        return 3;
    case 2:
        return 2;
    case 3:
        return 1;
    default:
        return 0;
    }
}

// Takes the field list from the data folder's table, so that INSERT … SELECT * between the two
// matches column by column. The caller owns the file and has to delete it.
Result<QString> ApplicationList::emptyCopy(const QString& name, const QString& base) const
{
    const QString path = FileOps::tempFileName(m_context.tempFolder(), base, QStringLiteral(".dbf"));
    if (path.isEmpty())
        return fail<QString>(QStringLiteral("Nu pot crea un tabel temporar!"));
    QList<DbfField> fields;
    {
        // The inner block lets go of the source table as soon as its fields are copied out, before
        // the new file is created.
        auto table = DbfTable::open(Tables::tablePath(dataFolder(), name), DbfTable::Access::Read);
        if (!table)
            return fail<QString>(table.error());
        fields = table.value()->fields();
    }
    if (Status s = DbfTable::create(path, fields); !s)
        return fail<QString>(s.error());
    return path;
}

// Prepares everything in two work tables and opens the transaction only at the end; until then
// Cereri.dbf and Oameni.dbf are only read. The new keys are drawn during the preparation, so a
// copy that stops at duplicates has already used some, and the keys stored need not follow each
// other without gaps.
Result<ApplicationList::CopyOutcome> ApplicationList::copiazaDinLuna(const QString& source, const QString& monthInWork,
                                                                     const Progress& progress) const
{
    using R = Result<CopyOutcome>;
    // Index 0 stands for a text that names no month. Either one stops the command before a work
    // file is made.
    const int from = MonthCode::monthIndex(source);
    const int to = MonthCode::monthIndex(monthInWork);
    if (from == 0 || to == 0)
        return R::failure(QStringLiteral("Luna aleasa este incorecta!"));

    WorkFiles work;
    const Result<QString> copy = emptyCopy(Tables::CereriFile, QStringLiteral("Temp"));
    if (!copy)
        return R::failure(copy.error());
    // Registered at once, so that a failure while making the second table still deletes the first.
    work.add(copy.value());
    const Result<QString> membersCopy = emptyCopy(Tables::OameniFile, QStringLiteral("TempOm"));
    if (!membersCopy)
        return R::failure(membersCopy.error());
    work.add(membersCopy.value());
    const QString c = quoted(copy.value());
    const QString m = quoted(membersCopy.value());

    const SqlEngine sql(dataFolder());
    auto run = [&](const QString& statement, const QList<Value>& params = {}) -> Result<qint64> {
        return sql.execute(statement, params);
    };
    // SELECT * relies on the work table having exactly the columns of Cereri.dbf, so this has to
    // run before NRCRTOLD is added.
    auto copied = run(
        QStringLiteral("INSERT INTO %1 SELECT * FROM %2 WHERE LUNACRT=? AND STATUT<>? AND STATUT<>?").arg(c, Cereri),
        {number(from), Value::text(statusText(ApplicationStatus::Incetat)),
         Value::text(statusText(ApplicationStatus::Respins))});
    if (!copied)
        return R::failure(copied.error());
    // Both renumberings step once per hundred rows, hence the factor 2: 250 applications give 2 ×
    // 2 + 1 = 5. The 1 keeps the maximum above zero for fewer than a hundred. The second pass goes
    // over the members, not counted yet, so the figure is an estimate.
    if (progress.started)
        progress.started(int(copied.value() / 100) * 2 + 1);

    // Keeps the key each application had in the source month; once NRCRT is renumbered, it is the
    // only link to the members in Oameni.dbf.
    if (auto r = run(QStringLiteral("ALTER TABLE %1 ADD NRCRTOLD DECIMAL(12,0)").arg(c)); !r)
        return R::failure(r.error());
    // Has to come before the renumbering, which overwrites NRCRT.
    if (auto r = run(QStringLiteral("UPDATE %1 SET NRCRTOLD=NRCRT, LUNACRT=?").arg(c), {number(to)}); !r)
        return R::failure(r.error());

    if (Status s = renumber(dataFolder(), copy.value(), QStringLiteral("NRCRT"), SettingsKeys::NrCrt, progress); !s)
        return R::failure(s.error());
    // The order matters: the join needs NRCRTOLD, and dropping it gives the table back the layout
    // of Cereri.dbf for the final insert. An application that was 410 and is now 900 finds the
    // members of 410 and files them under 900. They still carry their old NROM until the next
    // step.
    for (const QString& statement :
         {QStringLiteral("INSERT INTO %1 (NROM, NRCRT, TITULAR, CNP, VENIT, CALITATE) SELECT A.NROM, B.NRCRT, "
                         "A.TITULAR, A.CNP, A.VENIT, A.CALITATE FROM %2 B INNER JOIN %3 A ON B.NRCRTOLD=A.NRCRT")
              .arg(m, c, Oameni),
          QStringLiteral("ALTER TABLE %1 DROP NRCRTOLD").arg(c)})
        if (auto r = run(statement); !r)
            return R::failure(r.error());
    if (Status s = renumber(dataFolder(), membersCopy.value(), QStringLiteral("NROM"), SettingsKeys::NrOm, progress);
        !s)
        return R::failure(s.error());

    CopyOutcome outcome;
    // A holder counts as present when the CNP is found in the month in work, whatever the status
    // there. Duplicates are no error: the result succeeds with copied at 0 and the list filled.
    auto present = sql.query(
        QStringLiteral("SELECT TITULAR, CNP FROM %1 WHERE CNP IN (SELECT CNP FROM %2 WHERE LUNACRT=?)").arg(c, Cereri),
        {number(to)});
    if (!present)
        return R::failure(present.error());
    Dataset& ds = present.value();
    for (ds.first(); !ds.eof(); ds.next())
        outcome.duplicates.append({ds.value(0).toText(), ds.value(1).toText()});
    if (!outcome.duplicates.isEmpty())
        return outcome;

    // Changed in the work table, so the rows enter Cereri.dbf with the aid amounts already at zero
    // and the number of months already set.
    if (auto r = run(QStringLiteral("UPDATE %1 SET CUAJUT=\"\", CUANTUM=0, TOTAL=0, NR_LUNI=?").arg(c),
                     {number(monthsForCopy(monthInWork))});
        !r)
        return R::failure(r.error());
    // The applications, their members and the history row go in together or not at all.
    auto transaction = Transaction::begin(dataFolder());
    if (!transaction)
        return R::failure(transaction.error());
    auto added = run(QStringLiteral("INSERT INTO %1 SELECT * FROM %2").arg(Cereri, c));
    if (!added)
        return R::failure(added.error());
    // Counts the applications inserted, not their members, and reaches the caller only when the
    // commit succeeds.
    outcome.copied = added.value();
    if (auto r = run(QStringLiteral("INSERT INTO %1 SELECT * FROM %2").arg(Oameni, m)); !r)
        return R::failure(r.error());
    if (Status s = log(HistoryTexts::adaugareCereriDinLuna(source, monthInWork)); !s)
        return R::failure(s.error());
    if (Status s = transaction.value().commit(); !s)
        return R::failure(s.error());
    return outcome;
}

Result<QString> ApplicationList::writeDuplicates(const QList<Duplicate>& duplicates, const QString& monthInWork) const
{
    const QString path =
        FileOps::tempFileName(m_context.tempFolder(), QStringLiteral("Dubluri"), QStringLiteral(".txt"));
    if (path.isEmpty())
        return fail<QString>(QStringLiteral("Nu pot crea fisierul temporar!"));
    QStringList lines{QStringLiteral("Lista cu persoanele existente in luna ") + monthInWork, QString(50, u'*'),
                      QStringLiteral(" ")};
    int position = 0;
    // The name and the CNP go in through one arg call, which replaces both marks at once; a "%3"
    // inside a name is therefore not taken for the place of the CNP.
    for (const Duplicate& d : duplicates)
        lines.append(QStringLiteral("%1.  %2 CNP: %3").arg(++position).arg(d.titular, d.cnp));
    ReplacedFile file(path);
    // The steps run in order and the first failure skips the rest. The last line gets its line end
    // as well.
    if (!file.open() || !file.write(TextCodec::encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")))
        || !file.commit())
        return fail<QString>(file.reason());
    return path;
}

// Compares by CNP alone, through a one-column table holding those of the chosen month. The text of
// each month is checked first, so an unreadable one deletes nothing.
Result<qint64> ApplicationList::stergeCelePrezenteIn(const QString& other, const QString& monthInWork) const
{
    using R = Result<qint64>;
    const int chosen = MonthCode::monthIndex(other);
    const int inWork = MonthCode::monthIndex(monthInWork);
    if (chosen == 0 || inWork == 0)
        return R::failure(QStringLiteral("Luna aleasa este incorecta!"));

    // The holders of the chosen month, apart: a statement does not read the table it deletes from.
    WorkFiles work;
    const QString path = FileOps::tempFileName(m_context.tempFolder(), QStringLiteral("Temp"), QStringLiteral(".dbf"));
    if (path.isEmpty())
        return R::failure(QStringLiteral("Nu pot crea un tabel temporar!"));
    // Registered before CREATE TABLE makes the file, so a creation that fails halfway is cleaned
    // up as well.
    work.add(path);
    const QString t = quoted(path);
    const SqlEngine sql(dataFolder());
    if (auto r = sql.execute(QStringLiteral("CREATE TABLE %1 (CNP CHAR(13))").arg(t)); !r)
        return R::failure(r.error());
    if (auto r = sql.execute(QStringLiteral("INSERT INTO %1 (CNP) SELECT CNP FROM %2 WHERE LUNACRT=?").arg(t, Cereri),
                             {number(chosen)});
        !r)
        return R::failure(r.error());
    // The work table is filled before this point, so only the changes to the data folder lie
    // inside the transaction.
    auto transaction = Transaction::begin(dataFolder());
    if (!transaction)
        return R::failure(transaction.error());
    auto deleted =
        sql.execute(QStringLiteral("DELETE FROM %1 WHERE LUNACRT=? AND CNP IN (SELECT CNP FROM %2)").arg(Cereri, t),
                    {number(inWork)});
    if (!deleted)
        return deleted;
    // Has to follow the deletion above, since it looks for members whose NRCRT is no longer in
    // Cereri.dbf. It goes over the whole table, so members of other months without an application
    // go too.
    if (auto r = sql.execute(
            QStringLiteral("DELETE FROM %1 WHERE NOT (NRCRT IN (SELECT NRCRT FROM %2))").arg(Oameni, Cereri));
        !r)
        return R::failure(r.error());
    if (Status s = log(HistoryTexts::stergereCereriDinLuna(other)); !s)
        return R::failure(s.error());
    if (Status s = transaction.value().commit(); !s)
        return R::failure(s.error());
    return deleted;
}

Status ApplicationList::exportPersoane(const QString& target, int month) const
{
    // The second look at the file decides, not the result of the removal: whatever is still there
    // is reported as in use.
    if (QFileInfo::exists(target)) {
        QFile::remove(target);
        if (QFileInfo::exists(target))
            return Status::failure(FileInUse);
    }
    WorkFiles work;
    const QString temp = FileOps::tempFileName(m_context.tempFolder(), QStringLiteral("O"), QStringLiteral(".dbf"));
    if (temp.isEmpty())
        return Status::failure(QStringLiteral("Nu pot crea un tabel temporar!"));
    work.add(temp);
    // "Lemne " takes six of the 24 characters of TIPC, which leaves 18 for CALITATE.
    const QString layout = QStringLiteral("( NUME CHAR(32), CNP CHAR(13), NR_CERE DECIMAL(10,0), TIPC CHAR(24) )");
    const SqlEngine sql(dataFolder());
    // Each statement needs the ones before it. The joined rows go to the work table first;
    // grouping then leaves one row per name, CNP and application number, and MAX(TIPC) picks the
    // last text in sort order, so of "Lemne a" and "Lemne b" the second stays.
    const std::pair<QString, QList<Value>> statements[] = {
        {QStringLiteral("CREATE TABLE %1 %2").arg(quoted(target), layout), {}},
        {QStringLiteral("CREATE TABLE %1 %2").arg(quoted(temp), layout), {}},
        {QStringLiteral("INSERT INTO %1 (NUME, CNP, NR_CERE, TIPC) SELECT A.TITULAR, A.CNP, B.NR_CERE, \"Lemne \" + "
                        "A.CALITATE FROM %2 A, %3 B WHERE A.NRCRT=B.NRCRT AND B.LUNACRT=?")
             .arg(quoted(temp), Oameni, Cereri),
         {number(month)}},
        {QStringLiteral("INSERT INTO %1 SELECT NUME, CNP, NR_CERE, MAX(TIPC) FROM %2 GROUP BY NUME, CNP, NR_CERE")
             .arg(quoted(target), quoted(temp)),
         {}}};
    // Stops at the first failure. The target is not registered with WorkFiles, because it is what
    // the command leaves behind.
    for (const auto& [statement, params] : statements)
        if (auto r = sql.execute(statement, params); !r)
            return Status::failure(r.error());
    return Status::success();
}
