/*
 * Fills a folder with the two dBase tables that the exports read, and gives tests the means to
 * judge a result: stored expected bytes and a run of xmllint. make() creates the tables first,
 * opens one SqlEngine on the folder and passes it to the insert functions. An application and its
 * members are tied by the same nrcrt, so the numbers written in make() must agree between the two
 * groups of calls. The state lives in the folder's files alone.
 */
#pragma once

// The month of January 2026 of a small town hall, as the agency and treasury exports
// read it: three applications of the month (two approved, one ceased) with their
// members, and one of December 2025 that no export of January may take.

#include "admin/AdminData.h"
#include "store/Tables.h"
#include "store/Value.h"
#include "store/sql/SqlEngine.h"

#include <QDate>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace ExportFixture {

// A month is one whole number, year × 12 plus the month counted from zero: December 2025 is 24311
// and January 2026 is 24312. Neighbouring months differ by 1 even across the new year.
constexpr int Dec2025 = 2025 * 12 + 11;
constexpr int Jan2026 = 2026 * 12;

inline AdminData admin()
{
    AdminData a;
    a.uat = QStringLiteral("Comuna");
    a.primaria = QStringLiteral("Vladimirescu");
    a.codFiscal = QStringLiteral("3519640");
    a.judet = 1; // ARAD
    a.codJud = QStringLiteral("2");
    a.primar = QStringLiteral("ION POPA");
    a.tipLoc = 0; // COMUNA
    return a;
}

// An aggregate filled by position in make(), so the order of the fields is part of its use:
// several doubles stand side by side, and two swapped values still compile. The last four have
// defaults, which lets an application without supplements stop at total. In the first application
// venitm is tvenit shared among the members: 450.5 / 3 = 150.17.
struct Application
{
    double nrcrt;
    int luna;
    QString titular, cnp, statut, modPlata;
    double nrCere;
    QDate dataCere, dataDisp;
    QString nrDisp;
    double membri, copii14, copii18, nrcam, tvenit, venitm, total;
    double sumaL = 0, sumaE = 0, sumaG = 0, sumaT = 0;
};

// nrcrt repeats the number of the application the person belongs to. One person may have rows
// under several applications, so a CNP does not identify a row.
struct Member
{
    double nrom, nrcrt;
    QString titular, cnp, calitate;
    double venit;
};

// The values are bound by position: a new column needs its name, its mark and its value at the
// same place in three lists. The CNP, supplier and code columns of a supplement are filled when
// its amount is above zero and are empty texts otherwise; sumaL has no such columns. Two supplier
// names hold an ampersand and angle brackets, which XML must carry escaped.
inline void insertApplication(const SqlEngine& sql, const Application& a)
{
    const Result<qint64> added = sql.execute(
        QStringLiteral(
            "INSERT INTO \"Cereri.dbf\" (NRCRT, LUNACRT, TITULAR, CNP, LOCALIT, ADRESA, NR_MEMBRI, TVENIT, VENITM, "
            "TOTAL, STATUT, MODPLATA, NR_CERE, DATACERE, NR_DISP, DATADISP, COPII14, COPII18, NRCAM, STCIV, "
            "SITPROF, SUMAL, SUMAE, CNPE, FURNE, PODE, CODCLE, SUMAG, CNPG, FURNG, PODG, CODCLG, SUMAT, CNPT, "
            "FURNT, CODCLT) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {Value::number(a.nrcrt),
         Value::number(a.luna),
         Value::text(a.titular),
         Value::text(a.cnp),
         Value::text(QStringLiteral("Cicir")),
         Value::text(QStringLiteral("Str. Morii nr. 4")),
         Value::number(a.membri),
         Value::number(a.tvenit),
         Value::number(a.venitm),
         Value::number(a.total),
         Value::text(a.statut),
         Value::text(a.modPlata),
         Value::number(a.nrCere),
         Value::date(a.dataCere),
         Value::text(a.nrDisp),
         Value::date(a.dataDisp),
         Value::number(a.copii14),
         Value::number(a.copii18),
         Value::number(a.nrcam),
         Value::text(QStringLiteral("C")),
         Value::text(QStringLiteral("salariat")),
         Value::number(a.sumaL),
         Value::number(a.sumaE),
         Value::text(a.sumaE > 0 ? a.cnp : QString()),
         Value::text(a.sumaE > 0 ? QStringLiteral("CEZ Vanzare") : QString()),
         Value::text(a.sumaE > 0 ? QStringLiteral("RO005E123") : QString()),
         Value::text(a.sumaE > 0 ? QStringLiteral("E77") : QString()),
         Value::number(a.sumaG),
         Value::text(a.sumaG > 0 ? a.cnp : QString()),
         Value::text(a.sumaG > 0 ? QStringLiteral("E-ON & Gaz") : QString()),
         Value::text(a.sumaG > 0 ? QStringLiteral("DEG0001") : QString()),
         Value::text(a.sumaG > 0 ? QStringLiteral("G12") : QString()),
         Value::number(a.sumaT),
         Value::text(a.sumaT > 0 ? a.cnp : QString()),
         Value::text(a.sumaT > 0 ? QStringLiteral("Termo <Arad>") : QString()),
         Value::text(a.sumaT > 0 ? QStringLiteral("T9") : QString())});
    // A failed check marks the running test as failed and returns from this function alone; make()
    // goes on with its next insert.
    QVERIFY2(added.ok(), qPrintable(added.error()));
}

inline void insertMember(const SqlEngine& sql, const Member& m)
{
    const Result<qint64> added = sql.execute(
        QStringLiteral(
            "INSERT INTO \"Oameni.dbf\" (NROM, NRCRT, TITULAR, CNP, CALITATE, VENIT) VALUES (?, ?, ?, ?, ?, ?)"),
        {Value::number(m.nrom), Value::number(m.nrcrt), Value::text(m.titular), Value::text(m.cnp),
         Value::text(m.calitate), Value::number(m.venit)});
    QVERIFY2(added.ok(), qPrintable(added.error()));
}

// The file names are those the INSERT statements quote, since SqlEngine is opened on the same
// folder.
inline void createTables(const QString& folder)
{
    QVERIFY(Tables::createCereri(QDir(folder).filePath(QStringLiteral("Cereri.dbf"))).ok());
    QVERIFY(Tables::createOameni(QDir(folder).filePath(QStringLiteral("Oameni.dbf"))).ok());
}

// The three applications of January 2026 and their members.
inline void make(const QString& folder)
{
    createTables(folder);
    const SqlEngine sql(folder);
    // Every supplement, paid by bank transfer.
    insertApplication(sql, {1,
                            Jan2026,
                            QStringLiteral("POPESCU ION"),
                            QStringLiteral("1800101020011"),
                            QStringLiteral("APROBAT"),
                            QStringLiteral("OP"),
                            5,
                            QDate(2026, 1, 8),
                            QDate(2026, 1, 12),
                            QStringLiteral("12"),
                            3,
                            1,
                            0,
                            2,
                            450.5,
                            150.17,
                            320,
                            20,
                            30,
                            10,
                            10});
    // Half the highest amount, a solid-fuel supplement that rounds to nothing.
    insertApplication(sql, {2, Jan2026, QStringLiteral("ALBU VASILE"), QStringLiteral("1650505020022"),
                            QStringLiteral("MODIFICAT"), QStringLiteral("CEC"), 3, QDate(2026, 1, 5), QDate(2026, 1, 9),
                            QStringLiteral("9"), 1, 0, 0, 1, 900, 900, 160, 0.4});
    // Ceased, yet with a total: the national agency gets it, the treasury does not.
    insertApplication(sql,
                      {3, Jan2026, QStringLiteral("ELENA"), QStringLiteral("2700303020033"), QStringLiteral("INCETAT"),
                       QStringLiteral("OP"), 7, QDate(2026, 1, 15), QDate(), QString(), 1, 0, 0, 1, 0, 0, 96});
    // Last month's application of the same household.
    insertApplication(sql, {4, Dec2025, QStringLiteral("POPESCU ION"), QStringLiteral("1800101020011"),
                            QStringLiteral("APROBAT"), QStringLiteral("OP"), 90, QDate(2025, 12, 2), QDate(2025, 12, 4),
                            QStringLiteral("80"), 3, 1, 0, 2, 450.5, 150.17, 320, 20});

    // Application 1 gets four member rows although it states 3 members, and their incomes add up
    // to 450.6 against its 450.5. Figures taken from the members can thus be told from figures
    // taken from the application.
    insertMember(sql, {1, 1, QStringLiteral("POPESCU ION"), QStringLiteral("1800101020011"),
                       QStringLiteral("beneficiar"), 300.6});
    insertMember(
        sql, {2, 1, QStringLiteral("POPESCU MARIA"), QStringLiteral("2820202020044"), QStringLiteral("sotie"), 150});
    insertMember(sql,
                 {3, 1, QStringLiteral("POPESCU ANA"), QStringLiteral("6150606020055"), QStringLiteral("copil"), 0});
    // The applicant of the second application, a member of the first household too.
    insertMember(sql,
                 {4, 1, QStringLiteral("ALBU VASILE"), QStringLiteral("1650505020022"), QStringLiteral("frate"), 0});
    insertMember(sql, {5, 2, QStringLiteral("ALBU VASILE"), QStringLiteral("1650505020022"),
                       QStringLiteral("beneficiar"), 900.4});
    // The CNP of POPESCU MARIA under a longer name.
    insertMember(
        sql, {6, 2, QStringLiteral("POPESCU MARIA ELENA"), QStringLiteral("2820202020044"), QStringLiteral("ruda"), 0});
    insertMember(sql,
                 {7, 3, QStringLiteral("ELENA"), QStringLiteral("2700303020033"), QStringLiteral("beneficiar"), 0});
    // Member rows carry no month, so this one belongs to December just through its application,
    // number 4.
    insertMember(sql, {8, 4, QStringLiteral("POPESCU ION"), QStringLiteral("1800101020011"),
                       QStringLiteral("beneficiar"), 300.6});
}

// FOCARIX_TEST_DATA has to be a string literal given by the build, as it is joined to the path at
// compile time. The file is read without text mode, so line ends count in a comparison. A file
// that does not open gives a warning and empty bytes.
inline QByteArray golden(const QString& name)
{
    QFile f(QStringLiteral(FOCARIX_TEST_DATA "/exports/") + name);
    if (!f.open(QIODevice::ReadOnly))
        qWarning() << "no golden file" << name;
    return f.readAll();
}

// `xmllint --noout` on the files; empty when it accepts them all.
inline QString xmllintProblems(const QStringList& files)
{
    QProcess p;
    p.start(QStringLiteral("xmllint"), QStringList{QStringLiteral("--noout")} + files);
    // A program that cannot be started also ends here, since waitForFinished() then returns false.
    // The limit is 60 seconds instead of Qt's default 30.
    if (!p.waitForFinished(60000))
        return QStringLiteral("xmllint did not finish");
    return p.exitCode() == 0 ? QString() : QString::fromLocal8Bit(p.readAllStandardError());
}

// Looks along PATH, so a test can find out beforehand whether xmllintProblems() has a program to
// run.
inline bool hasXmllint()
{
    return !QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty();
}

} // namespace ExportFixture
