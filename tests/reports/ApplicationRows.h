/*
 * Builds table rows through chained setters and writes them with insert(), which creates the table
 * when the folder has none. A test names only the fields that matter to it, and the others keep
 * defaults that describe an approved application.
 */
#pragma once

// Application rows of Cereri.dbf written with only the fields a list reads, for the
// payroll list's and the single disposition's tests.

#include "store/Tables.h"
#include "store/Value.h"
#include "store/sql/SqlEngine.h"

#include <QDate>
#include <QDir>
#include <QTest>

namespace ApplicationRows {

// Months are numbered without gaps as year * 12 + month, with January as 0: 2025 * 12 + 2 = 24302
// is March. Dividing by 12 gives back the year, and the remainder the month.
constexpr int Mar2025 = 2025 * 12 + 2;

// One application, its fields set by name: Row("POP ION").aid(320, 1, 320).supplements(20).
struct Row
{
    // Setters return a reference to this object, so a chain begun on a temporary has to be copied,
    // for example into the list for insert(), within the same expression.
    explicit Row(QString holder) : titular(std::move(holder)) {}
    Row& status(const QString& s) { return statut = s, *this; }
    Row& month(int m) { return luna = m, *this; }
    Row& code(const QString& c) { return cnp = c, *this; }
    Row& place(const QString& locality, const QString& address) { return localit = locality, adresa = address, *this; }
    // Leaving out the date stores a null one, also over a date set earlier in the chain.
    Row& disposition(const QString& number, const QDate& date = {}) { return nrDisp = number, dataDisp = date, *this; }
    Row& application(double number, const QDate& date) { return nrCere = number, dataCere = date, *this; }
    // The sum is stored as given and not worked out from amount and months, so a test can choose
    // each freely.
    Row& aid(double amount, double months, double sum) { return cuantum = amount, nrLuni = months, total = sum, *this; }
    // Sets all four amounts on each call; those left out go back to 0.
    Row& supplements(double l, double g = 0, double e = 0, double t = 0)
    {
        return sumaL = l, sumaG = g, sumaE = e, sumaT = t, *this;
    }
    Row& members(double n) { return membri = n, *this; }
    Row& flags(const QString& aidFlag, const QString& modifiedFlag = {})
    {
        return cuAjut = aidFlag, cuModif = modifiedFlag, *this;
    }

    QString titular;
    QString statut = QStringLiteral("APROBAT");
    int luna = Mar2025;
    QString cnp = QStringLiteral("1800101020011");
    QString localit = QStringLiteral("Cicir");
    QString adresa = QStringLiteral("Str. Morii 4");
    QString nrDisp;
    QDate dataDisp;
    double nrCere = 0;
    QDate dataCere;
    double cuantum = 0, nrLuni = 0, total = 0;
    double sumaL = 0, sumaG = 0, sumaE = 0, sumaT = 0;
    double membri = 1;
    QString cuAjut, cuModif;
};

// A second call on the same folder appends rows, and their NRCRT starts again at 1.
inline void insert(const QString& folder, const QList<Row>& rows)
{
    const QString table = QDir(folder).filePath(QStringLiteral("Cereri.dbf"));
    // QVERIFY leaves only this function when it fails: the test is marked as failed, but its
    // caller carries on.
    if (!QFileInfo::exists(table))
        QVERIFY(Tables::createCereri(table).ok());
    const SqlEngine sql(folder);
    double nrcrt = 0;
    for (const Row& r : rows) {
        // The 21 values are bound by position, so a new column needs its name, its question mark
        // and its value at the same place in each list.
        const Result<qint64> added = sql.execute(
            QStringLiteral(
                "INSERT INTO \"Cereri.dbf\" (NRCRT, LUNACRT, TITULAR, STATUT, CNP, LOCALIT, ADRESA, NR_DISP, "
                "DATADISP, NR_CERE, DATACERE, CUANTUM, NR_LUNI, TOTAL, SUMAL, SUMAG, SUMAE, SUMAT, "
                "NR_MEMBRI, CUAJUT, CUMODIF) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                "?, ?, ?)"),
            {Value::number(++nrcrt),  Value::number(r.luna),   Value::text(r.titular),  Value::text(r.statut),
             Value::text(r.cnp),      Value::text(r.localit),  Value::text(r.adresa),   Value::text(r.nrDisp),
             Value::date(r.dataDisp), Value::number(r.nrCere), Value::date(r.dataCere), Value::number(r.cuantum),
             Value::number(r.nrLuni), Value::number(r.total),  Value::number(r.sumaL),  Value::number(r.sumaG),
             Value::number(r.sumaE),  Value::number(r.sumaT),  Value::number(r.membri), Value::text(r.cuAjut),
             Value::text(r.cuModif)});
        QVERIFY2(added.ok(), qPrintable(added.error()));
    }
}

} // namespace ApplicationRows
