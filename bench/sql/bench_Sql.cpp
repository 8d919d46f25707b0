// Times the statements the forms and reports run most, through our engine and through
// SQLite holding the same rows in a file database without indexes, on a demo data
// folder of 12 months × 20,000 applications (made here unless --data names one).
//
//   bench_Sql [--data DIR] [--months M] [--per-month N] [--runs R] [--only TEXT] [--ours-only]
//             [--no-journal] [--sqlite FILE] [--sqlite-sync]
//
// --sqlite keeps SQLite's copy of the rows in FILE (replaced when there), for timing
// the sqlite3 shell against focarix-cli on the same rows.
// Each statement runs once to warm the caches, then R times; the median is printed,
// with the bytes our run read from files (rchar of /proc/self/io, whatever the cache).
// Both sides deliver every value of every row to the caller. SQLite runs with
// synchronous=OFF, with --sqlite-sync FULL (each change reaches the disk before the
// statement ends, as ours do). Our statements that change several records are transactions with a
// rollback journal synced to disk; --no-journal switches it off, to measure its cost
// (the UPDATEs and the month copy, printed last).
// The annex-13 join is FULL JOIN for us and LEFT JOIN for SQLite: the WHERE on the
// applications' fields makes them the same, and SQLite builds no automatic index for
// a FULL JOIN, so it would compare every pair of rows.

#include "app/demo/DemoDataFolder.h"
#include "applications/ApplicationList.h"
#include "core/RuntimeContext.h"
#include "core/SystemClock.h"
#include "store/MonthCode.h"
#include "store/Tables.h"
#include "store/dbf/DbfJournal.h"
#include "store/sql/Dataset.h"
#include "store/sql/SqlEngine.h"
#include "store/sql/ValueOps.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Where the values read end up, so that reading them is not optimised away.
volatile qint64 g_sink = 0;

// Never returns, so callers use a result right after its check without an else branch.
void die(const QString& message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
    std::exit(1);
}

class Lite
{
public:
    Lite(const QString& path, bool synced)
    {
        if (sqlite3_open(path.toUtf8().constData(), &m_db) != SQLITE_OK)
            die(QStringLiteral("sqlite: cannot open %1").arg(path));
        exec(synced ? QStringLiteral("PRAGMA synchronous=FULL") : QStringLiteral("PRAGMA synchronous=OFF"));
    }
    ~Lite() { sqlite3_close(m_db); }

    void exec(const QString& sql)
    {
        char* error = nullptr;
        if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK)
            die(QStringLiteral("sqlite: %1\n%2").arg(QString::fromUtf8(error), sql));
    }
    // Compiles one statement, the text up to its terminating zero (-1). The caller owns the result
    // and passes it to sqlite3_finalize, as run() and load() do.
    sqlite3_stmt* prepare(const QString& sql)
    {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &s, nullptr) != SQLITE_OK)
            die(QStringLiteral("sqlite: %1\n%2").arg(QString::fromUtf8(sqlite3_errmsg(m_db)), sql));
        return s;
    }
    // Puts a value at the 1-based parameter i. load() stores rows and run() passes parameters
    // through here, so both sides of a comparison such as A.CNP=? have the same form.
    static void bind(sqlite3_stmt* s, int i, const Value& v)
    {
        switch (v.type()) {
        case Value::Type::Number:
            sqlite3_bind_double(s, i, v.toNumber());
            break;
        case Value::Type::Text: {
            // SQLite counts trailing blanks when it compares, so 'APROBAT ' would not equal
            // 'APROBAT'; they are cut here. SQLITE_TRANSIENT makes SQLite take its own copy,
            // because t is gone at the end of the case.
            const QByteArray t = ValueOps::trimRight(v.toText()).toUtf8();
            sqlite3_bind_text(s, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            break;
        }
        case Value::Type::Date: {
            // ISO text such as 2024-01-31 sorts in calendar order, so MAX(DATACERE) on a TEXT
            // column finds the latest date.
            const QByteArray t = v.toDate().toString(Qt::ISODate).toLatin1();
            sqlite3_bind_text(s, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            break;
        }
        default:
            sqlite3_bind_null(s, i);
        }
    }
    // Runs a statement with parameters and reads every value of every row; returns the rows.
    qint64 run(const QString& sql, const QList<Value>& parameters)
    {
        sqlite3_stmt* s = prepare(sql);
        for (int i = 0; i < parameters.size(); ++i)
            bind(s, i + 1, parameters[i]);
        qint64 rows = 0;
        qint64 sink = 0;
        int rc;
        // The loop ends on SQLITE_DONE as well as on an error; rc outlives it so that the check
        // below can tell them apart.
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            ++rows;
            const int n = sqlite3_column_count(s);
            for (int c = 0; c < n; ++c) {
                switch (sqlite3_column_type(s, c)) {
                case SQLITE_TEXT:
                    sink += sqlite3_column_bytes(s, c) + (sqlite3_column_text(s, c) ? 1 : 0);
                    break;
                case SQLITE_NULL:
                    break;
                default:
                    sink += qint64(sqlite3_column_double(s, c));
                }
            }
        }
        if (rc != SQLITE_DONE)
            die(QStringLiteral("sqlite: %1\n%2").arg(QString::fromUtf8(sqlite3_errmsg(m_db)), sql));
        g_sink = sink;
        // An UPDATE yields no rows and goes straight to SQLITE_DONE; its count is then the records
        // changed, the same figure ours() returns for it, so main() can compare the two.
        if (rows == 0)
            rows = sqlite3_changes(m_db);
        sqlite3_finalize(s);
        return rows;
    }
    sqlite3* db() { return m_db; }

private:
    sqlite3* m_db = nullptr;
};

// Column types follow what bind() sends: doubles for N and F, text for dates and the rest. The
// affinity matters, since SQLite would turn a number put in a TEXT column into text, and TOTAL>0
// would compare as text.
QString sqliteType(char t)
{
    switch (t) {
    case 'N':
    case 'F':
        return QStringLiteral("REAL");
    default:
        return QStringLiteral("TEXT");
    }
}

// Copies a table of the data folder into SQLite, same columns, same rows.
void load(const SqlEngine& engine, Lite& lite, const QString& file, const QString& table)
{
    auto rows = engine.query(QStringLiteral("SELECT * FROM \"%1\"").arg(file));
    if (!rows)
        die(rows.error());
    const ResultSet& r = rows.value().result();
    QStringList columns;
    QStringList marks;
    // One ? for each column, in the order of the CREATE TABLE, so that column c of a row binds at
    // c + 1: three columns give VALUES (?,?,?).
    for (const ResultSet::Column& c : r.columns()) {
        columns << c.name + u' ' + sqliteType(c.type);
        marks << QStringLiteral("?");
    }
    lite.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(table, columns.join(QStringLiteral(", "))));
    // One transaction around all rows: without it every INSERT would commit by itself, 240000
    // times for the applications of the default folder.
    lite.exec(QStringLiteral("BEGIN"));
    sqlite3_stmt* insert = lite.prepare(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(table, marks.join(u',')));
    for (qint64 i = 0; i < r.rowCount(); ++i) {
        for (int c = 0; c < r.columnCount(); ++c)
            Lite::bind(insert, c + 1, r.value(i, c));
        if (sqlite3_step(insert) != SQLITE_DONE)
            die(QStringLiteral("sqlite insert into %1 failed").arg(table));
        // A stepped statement takes new values only after a reset. The old bindings survive it,
        // but the inner loop sets every one again.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    lite.exec(QStringLiteral("COMMIT"));
}

// Our counterpart of Lite::run(): returns the rows delivered, or the records changed when the
// statement gives no result set. With readValues false the values are left unread, which the "to
// dataset" and "read MB" columns rely on.
qint64 ours(const SqlEngine& engine, const QString& sql, const QList<Value>& parameters, bool readValues = true)
{
    auto r = engine.run(sql, parameters);
    if (!r)
        die(r.error());
    if (!r.value().rows)
        return r.value().changed;
    if (!readValues)
        return r.value().rows->rowCount();
    const ResultSet& rows = *r.value().rows;
    qint64 sink = 0;
    for (qint64 i = 0; i < rows.rowCount(); ++i)
        for (int c = 0; c < rows.columnCount(); ++c) {
            const Value v = rows.value(i, c);
            sink += v.isText() ? v.toText().size() : qint64(v.toNumber());
        }
    g_sink = sink;
    return rows.rowCount();
}

// Bytes this process has read through read() and its kin so far; 0 where unknown.
qint64 bytesRead()
{
    // Linux keeps this file; where it is missing the open fails and the answer is 0, so the
    // difference main() takes is 0 as well.
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return 0;
}

// Milliseconds of the middle run, after one untimed call. f is called runs + 1 times, so a
// statement that changes data does so that often. runs must be at least 1, which main() ensures
// with qMax.
double median(const std::function<void()>& f, int runs)
{
    f(); // warm-up
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    // With 5 runs this is the third smallest time (index 2); with 4 runs it is also index 2, the
    // upper of the two middle ones.
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    QStringList args = app.arguments().mid(1);
    QString data;
    DemoDataFolder::Options options;
    options.months = 12;
    options.perMonth = 20000;
    int runs = 5;
    QString only;
    QString liteFile;
    const bool oursOnly = args.removeAll(QStringLiteral("--ours-only")) > 0;
    const bool liteSynced = args.removeAll(QStringLiteral("--sqlite-sync")) > 0;
    DbfJournal::enabled = args.removeAll(QStringLiteral("--no-journal")) == 0;
    for (int i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--data"))
            data = args[i + 1];
        else if (args[i] == QLatin1String("--months"))
            options.months = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--per-month"))
            options.perMonth = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--runs"))
            runs = qMax(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--only"))
            only = args[i + 1];
        else if (args[i] == QLatin1String("--sqlite"))
            liteFile = args[i + 1];
    }

    QTemporaryDir temp;
    if (data.isEmpty()) {
        data = temp.filePath(QStringLiteral("data"));
        std::printf("Making the demo folder (%d months x %d applications)...\n", options.months, options.perMonth);
        const Status st = DemoDataFolder::generate(data, options);
        if (!st)
            die(st.error());
    }
    const SqlEngine engine(data);
    const int month = DemoDataFolder::LastMonthIndex - 2; // January, inside the heating season

    // The work tables the reports make: the disposition numbers and the people of F2201.
    auto must = [&](const QString& sql) {
        auto r = engine.run(sql, {Value::number(month)});
        if (!r)
            die(r.error());
    };
    QFile::remove(QDir(data).filePath(QStringLiteral("AJVPS.dbf")));
    QFile::remove(QDir(data).filePath(QStringLiteral("Om.dbf")));
    (void)engine.run(
        QStringLiteral("CREATE TABLE \"AJVPS.dbf\" (NRCRT DECIMAL(12,0), NRD CHAR(16), DATAD DATE, NR_DISP CHAR(27))"));
    must(QStringLiteral("INSERT INTO \"AJVPS.dbf\" (NRCRT, NRD, DATAD, NR_DISP) SELECT NRCRT, NR_DISP, DATADISP, "
                        "NR_DISP + \"/\" + CAST(DATADISP AS CHAR(10)) FROM \"Cereri.dbf\" WHERE LUNACRT > ?"));
    must(QStringLiteral("INSERT INTO \"AJVPS.dbf\" (NRCRT, NRD, DATAD, NR_DISP) SELECT NRCRT, NR_DISP, DATADISP, "
                        "NR_DISP + \"/\" + CAST(DATADISP AS CHAR(10)) FROM \"Cereri.dbf\" WHERE LUNACRT <= ?"));
    (void)engine.run(QStringLiteral(
        "CREATE TABLE \"Om.dbf\" (TITULAR CHAR(32), CNP CHAR(13), NR_CERE\tDECIMAL(10,0), DATACERE\tDATE)"));
    must(QStringLiteral(
        "INSERT INTO \"Om.dbf\" (TITULAR, CNP, NR_CERE, DATACERE) SELECT TITULAR, CNP, NR_CERE, DATACERE "
        "FROM \"Cereri.dbf\" WHERE LUNACRT=? AND (STATUT=\"APROBAT\" OR STATUT=\"MODIFICAT\")"));
    must(QStringLiteral(
        "INSERT INTO \"Om.dbf\" (TITULAR, CNP, NR_CERE, DATACERE) SELECT A.TITULAR, A.CNP, B.NR_CERE, B.DATACERE "
        "FROM \"Oameni.dbf\" A JOIN \"Cereri.dbf\" B ON A.NRCRT=B.NRCRT WHERE B.LUNACRT=? "
        "AND (B.STATUT=\"APROBAT\" OR B.STATUT=\"MODIFICAT\") AND A.CALITATE<>\"beneficiar\""));

    if (liteFile.isEmpty())
        liteFile = temp.filePath(QStringLiteral("bench.sqlite"));
    else
        QFile::remove(liteFile);
    Lite lite(liteFile, liteSynced);
    if (!oursOnly) {
        std::printf("Loading the same rows into SQLite...\n");
        load(engine, lite, QStringLiteral("Cereri.dbf"), QStringLiteral("Cereri"));
        load(engine, lite, QStringLiteral("Oameni.dbf"), QStringLiteral("Oameni"));
        load(engine, lite, QStringLiteral("AJVPS.dbf"), QStringLiteral("AJVPS"));
        load(engine, lite, QStringLiteral("Om.dbf"), QStringLiteral("Om"));
    }

    // A member of the month for the duplicate check.
    auto member = engine.query(QStringLiteral("SELECT A.CNP FROM \"Oameni.dbf\" A, \"Cereri.dbf\" B "
                                              "WHERE A.NRCRT=B.NRCRT AND B.LUNACRT=? AND A.CALITATE=\"partener\""),
                               {Value::number(month)});
    if (!member || member.value().isEmpty())
        die(QStringLiteral("no member found"));
    const Value cnp = member.value().value(0);

    struct Case
    {
        const char* name;
        QString ours;
        QString sqlite;
        QList<Value> parameters;
    };
    const QList<Case> cases{
        {"month list by TITULAR",
         QStringLiteral("SELECT * FROM \"Cereri.dbf\" WHERE LUNACRT=? ORDER BY TITULAR"),
         QStringLiteral("SELECT * FROM Cereri WHERE LUNACRT=? ORDER BY TITULAR"),
         {Value::number(month)}},
        {"month keys (NRCRT only)",
         QStringLiteral("SELECT NRCRT FROM \"Cereri.dbf\" WHERE LUNACRT=?"),
         QStringLiteral("SELECT NRCRT FROM Cereri WHERE LUNACRT=?"),
         {Value::number(month)}},
        {"month count",
         QStringLiteral("SELECT COUNT(*) FROM \"Cereri.dbf\" WHERE LUNACRT=?"),
         QStringLiteral("SELECT COUNT(*) FROM Cereri WHERE LUNACRT=?"),
         {Value::number(month)}},
        {"member duplicate check",
         QStringLiteral("SELECT A.CNP, B.NR_CERE, B.DATACERE FROM \"Oameni.dbf\" A, \"Cereri.dbf\" B "
                        "WHERE A.CNP=? AND A.NRCRT=B.NRCRT AND B.LUNACRT=?"),
         QStringLiteral("SELECT A.CNP, B.NR_CERE, B.DATACERE FROM Oameni A, Cereri B "
                        "WHERE A.CNP=? AND A.NRCRT=B.NRCRT AND B.LUNACRT=?"),
         {cnp, Value::number(month)}},
        {"ANPIS applications",
         QStringLiteral("SELECT * FROM \"Cereri.dbf\" WHERE LUNACRT=? AND TOTAL>0 ORDER BY NR_CERE"),
         QStringLiteral("SELECT * FROM Cereri WHERE LUNACRT=? AND TOTAL>0 ORDER BY NR_CERE"),
         {Value::number(month)}},
        {"ANPIS members",
         QStringLiteral("SELECT * FROM \"Oameni.dbf\" ORDER BY NRCRT, NROM"),
         QStringLiteral("SELECT * FROM Oameni ORDER BY NRCRT, NROM"),
         {}},
        {"annex 13 with dispositions",
         QStringLiteral(
             "SELECT TITULAR, CNP, LOCALIT+\" \"+ADRESA AS ADRESA, A.NR_DISP, NR_MEMBRI, VENITM, CUANTUM "
             "FROM \"Cereri.dbf\" FULL JOIN \"AJVPS.dbf\" A ON NRCRT=A.NRCRT "
             "WHERE (STATUT=\"APROBAT\" OR STATUT=\"MODIFICAT\") AND TOTAL>0 AND LUNACRT=? ORDER BY TITULAR"),
         QStringLiteral("SELECT TITULAR, CNP, LOCALIT||' '||ADRESA AS ADRESA, A.NR_DISP, NR_MEMBRI, VENITM, CUANTUM "
                        "FROM Cereri C LEFT JOIN AJVPS A ON C.NRCRT=A.NRCRT "
                        "WHERE (STATUT='APROBAT' OR STATUT='MODIFICAT') AND TOTAL>0 AND LUNACRT=? ORDER BY TITULAR"),
         {Value::number(month)}},
        {"F2201 people GROUP BY",
         QStringLiteral("SELECT TITULAR, CNP, MAX(NR_CERE) AS NR_CERE, MAX(DATACERE) AS DATACERE FROM \"Om.dbf\" "
                        "GROUP BY TITULAR, CNP ORDER BY TITULAR"),
         QStringLiteral("SELECT TITULAR, CNP, MAX(NR_CERE) AS NR_CERE, MAX(DATACERE) AS DATACERE FROM Om "
                        "GROUP BY TITULAR, CNP ORDER BY TITULAR"),
         {}},
        {"UPDATE of one month",
         QStringLiteral("UPDATE \"Cereri.dbf\" SET CUAJUT=\"X\" WHERE LUNACRT=? AND ((STATUT=\"APROBAT\") OR "
                        "(STATUT=\"MODIFICAT\"))"),
         QStringLiteral(
             "UPDATE Cereri SET CUAJUT='X' WHERE LUNACRT=? AND ((STATUT='APROBAT') OR (STATUT='MODIFICAT'))"),
         {Value::number(month)}},
        {"UPDATE of one month, all",
         QStringLiteral("UPDATE \"Cereri.dbf\" SET NR_LUNI=NR_LUNI+1 WHERE LUNACRT=?"),
         QStringLiteral("UPDATE Cereri SET NR_LUNI=NR_LUNI+1 WHERE LUNACRT=?"),
         {Value::number(month)}},
        {"UPDATE of every month",
         QStringLiteral("UPDATE \"Cereri.dbf\" SET NR_LUNI=NR_LUNI+1"),
         QStringLiteral("UPDATE Cereri SET NR_LUNI=NR_LUNI+1"),
         {}},
    };

    // "to dataset": our statement alone, the values left in the records until a form reads them.
    std::printf("\n%-28s %8s %10s %10s %7s %12s %12s\n", "statement", "rows", "ours ms", "SQLite ms", "ratio",
                "to dataset", "read MB");
    for (const Case& c : cases) {
        if (!only.isEmpty() && !QString::fromLatin1(c.name).contains(only))
            continue;
        qint64 ourRows = 0, liteRows = 0;
        const double a = median([&] { ourRows = ours(engine, c.ours, c.parameters); }, runs);
        const double b = oursOnly ? 1 : median([&] { liteRows = lite.run(c.sqlite, c.parameters); }, runs);
        if (oursOnly)
            liteRows = ourRows;
        const double d = median([&] { ours(engine, c.ours, c.parameters, false); }, runs);
        const qint64 before = bytesRead();
        ours(engine, c.ours, c.parameters, false);
        const double mb = double(bytesRead() - before) / 1e6;
        std::printf("%-28s %8lld %10.1f %10.1f %7.2f %12.1f %12.1f%s\n", c.name, static_cast<long long>(ourRows), a, b,
                    a / b, d, mb, ourRows == liteRows ? "" : "  (row counts differ!)");
    }

    // Copying a month with its members into a new month, as the list's command does;
    // the copy is deleted again between runs, untimed. It runs on a copy of the folder:
    // deleted records stay in the file, and the folder named by --data would grow with
    // every run of the bench.
    if (only.isEmpty() || QStringLiteral("month copy").contains(only)) {
        RuntimeContext context(temp.filePath(QStringLiteral("program")), temp.filePath(QStringLiteral("machine")));
        if (!context.prepareFolders())
            die(QStringLiteral("cannot prepare the folders"));
        const QString copy = temp.filePath(QStringLiteral("copy"));
        QDir().mkpath(copy);
        for (const QFileInfo& f : QDir(data).entryInfoList(QDir::Files))
            if (!QFile::copy(f.filePath(), QDir(copy).filePath(f.fileName())))
                die(QStringLiteral("cannot copy %1").arg(f.fileName()));
        const SqlEngine copyEngine(copy);
        context.useNetworkFolder(copy);
        SystemClock clock;
        const ApplicationList list(context, clock);
        const int target = DemoDataFolder::LastMonthIndex + 1;
        qint64 copied = 0;
        std::vector<double> times;
        for (int r = 0; r <= runs; ++r) {
            QElapsedTimer timer;
            timer.start();
            const auto outcome = list.copiazaDinLuna(MonthCode::monthText(month), MonthCode::monthText(target));
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            if (!outcome)
                die(outcome.error());
            copied = outcome.value().copied;
            if (r > 0)
                times.push_back(ms);
            for (const QString& sql :
                 {QStringLiteral("DELETE FROM \"Oameni.dbf\" WHERE NRCRT IN (SELECT NRCRT FROM \"Cereri.dbf\" "
                                 "WHERE LUNACRT=?)"),
                  QStringLiteral("DELETE FROM \"Cereri.dbf\" WHERE LUNACRT=?")})
                if (auto done = copyEngine.run(sql, {Value::number(target)}); !done)
                    die(done.error());
        }
        std::sort(times.begin(), times.end());
        std::printf("%-28s %8lld %10.1f\n", "month copy", static_cast<long long>(copied), times[times.size() / 2]);
    }
    return 0;
}
