/*
 * Checks the report command from outside, first its refusals and then the figures in its
 * workbooks. initTestCase() makes one demo folder that the tests share. ajpisAgreesWithTable()
 * exports two workbooks from it, has LibreOffice turn each sheet into CSV, computes the same
 * counts and sums straight from Cereri.dbf, and compares them cell by cell. The band limits,
 * amounts and cell positions are written out again here, so the check does not lean on the code
 * that fills the sheets, and a change of layout must be made in both.
 */
#include "../support/CsvRows.h"
#include "store/sql/SqlEngine.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <map>

// focarix-cli report … on a demo data folder; the workbooks, recalculated by
// LibreOffice, agree with counts and sums made here from the table's rows.
class TestCliReports : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void failures_data();
    void failures();
    void ajpisAgreesWithTable();

private:
    struct Run
    {
        int code = -1;
        QString out;
        QString err;
    };
    static Run cli(const QStringList& args);
    // Reads one converted sheet as rows of text. Rows and columns count from 0 here but from 1 in
    // the sheet, hence the - 1 wherever a cell is looked up.
    QList<QStringList> sheet(const QString& book, const QString& sheet);

    QTemporaryDir m_root;
    QString m_data;
};

TestCliReports::Run TestCliReports::cli(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(FOCARIX_BIN_DIR "/focarix-cli"), args);
    Run r;
    if (!p.waitForFinished(300000))
        return r;
    r.code = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

void TestCliReports::initTestCase()
{
    QVERIFY(m_root.isValid());
    m_data = m_root.filePath("demo");
    // Five months, so that the period 11.2024 to 03.2025 asked for below can be filled, and a
    // fixed seed, so that a failure can be repeated on the same data.
    const Run made = cli({"demo", m_data, "--months", "5", "--per-month", "150", "--seed", "7"});
    QVERIFY2(made.code == 0, qPrintable(made.err));
}

void TestCliReports::failures_data()
{
    // D, EMPTY and O are placeholders for the demo folder, a folder without tables and the output
    // folder; failures() puts the real paths in. As in the other commands, 2 marks wrong arguments
    // and 1 a request that is well formed but cannot be met.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("no report") << QStringList{"report"} << 2 << "which report?";
    QTest::newRow("month not MM.YYYY") << QStringList{"report", "ajpis",  "--data", "D",    "--out",
                                                      "O",      "--from", "11.24",  "--to", "03.2025"}
                                       << 2 << "--from and --to";
    QTest::newRow("end before start") << QStringList{"report", "ajpis",  "--data",  "D",    "--out",
                                                     "O",      "--from", "03.2025", "--to", "11.2024"}
                                      << 1 << "Perioada incorecta!";
    QTest::newRow("folder without a month in work")
        << QStringList{"report", "ajpis-reduced", "--data", "EMPTY",  "--out",
                       "O",      "--month",       "Martie", "--year", "2025"}
        << 1 << "Alegeti mai intai luna de la butonul Perioada!";
    QTest::newRow("unknown month name") << QStringList{"report", "ajpis-reduced", "--data", "D",      "--out",
                                                       "O",      "--month",       "Brumar", "--year", "2025"}
                                        << 2 << "--month";
    QTest::newRow("eon without a supplier")
        << QStringList{"report", "suppliers", "--data", "D", "--out", "O", "--layout", "eon"} << 2 << "--supplier";
    QTest::newRow("eon without postal codes")
        << QStringList{"report", "suppliers", "--data", "D",          "--out",
                       "O",      "--layout",  "eon",    "--supplier", "E-ON Energie Romania"}
        << 1 << "Nu ati scris Codul postal pentru localitatea";
    QTest::newRow("cez without SIRUTA") << QStringList{"report", "suppliers", "--data", "D",          "--out",
                                                       "O",      "--layout",  "cez",    "--supplier", "CEZ Vanzare"}
                                        << 1 << "Nu ati scris SIRUTA!";
}

void TestCliReports::failures()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, message);
    const QString empty = m_root.filePath("empty");
    QVERIFY(QDir().mkpath(empty));
    // Compares whole arguments, so a D inside a longer word stays as it is. A new row must not use
    // these three as real values.
    for (QString& a : args) {
        if (a == u"D")
            a = m_data;
        else if (a == u"EMPTY")
            a = empty;
        else if (a == u"O")
            a = m_root.filePath("out-failures");
    }
    const Run r = cli(args);
    QCOMPARE(r.code, code);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
}

QList<QStringList> TestCliReports::sheet(const QString& book, const QString& sheetName)
{
    return readCsvRows(QDir(m_root.filePath("csv")).filePath(book + u'-' + sheetName + ".csv"));
}

void TestCliReports::ajpisAgreesWithTable()
{
    const QString soffice = QStandardPaths::findExecutable("soffice");
    // Without LibreOffice the test is skipped, not failed: the formulas would have no computed
    // values to compare.
    if (soffice.isEmpty())
        QSKIP("LibreOffice (soffice) is not installed; scripts/setup installs it");
    const QString out = m_root.filePath("ajpis");
    const Run r = cli({"report", "ajpis", "--data", m_data, "--out", out, "--from", "11.2024", "--to", "03.2025"});
    QVERIFY2(r.code == 0, qPrintable(r.err));

    QProcess p;
    // A profile of its own keeps this run apart from a LibreOffice the user has open, which would
    // otherwise take over the request and let this process end early.
    const QString profile = m_root.filePath("profile");
    // The filter options ask for comma-separated text with one file per sheet, named
    // book-sheet.csv, for example Anexa13_21-RapStat.csv, the name that sheet() builds.
    p.start(soffice, {"-env:UserInstallation=file://" + profile, "--headless", "--norestore", "--convert-to",
                      "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,false,false,false,-1", "--outdir",
                      m_root.filePath("csv"), out + "/Anexa13_21.xlsx", out + "/Anexa22.xlsx"});
    QVERIFY(p.waitForFinished(300000));
    QCOMPARE(p.exitCode(), 0);

    // The counts and sums, from the rows as the table holds them.
    const std::array<double, 11> lim{200, 320, 440, 560, 680, 920, 1040, 1160, 1280, 1386, 2053};
    // Monthly amounts of the same eleven bands. The last two are equal, so the amount alone cannot
    // tell them apart.
    const std::array<double, 11> cu{320, 288, 256, 224, 192, 160, 128, 96, 64, 32, 32};
    const SqlEngine sql(m_data);
    Result<Dataset> q =
        sql.query("SELECT LUNACRT, STATUT, TOTAL, NR_MEMBRI, VENITM, NR_LUNI, CUANTUM FROM \"Cereri.dbf\"");
    QVERIFY(q.ok());
    std::map<std::pair<int, int>, double> counts, sums; // (row, column) of RapStat / Anexa22
    std::array<double, 6> amountBySheet{}, totalBySheet{};
    std::array<int, 6> rowsBySheet{};
    Dataset& d = q.value();
    for (bool more = d.first(); more; more = d.next()) {
        const int month = int(d.value(0).toNumber());
        const QString status = d.value(1).toText();
        const double total = d.value(2).toNumber();
        // Months are numbered year * 12 + month - 1, which makes 11.2024 24298 and 03.2025 24302,
        // both included.
        if (month < 2024 * 12 + 10 || month > 2025 * 12 + 2 || total <= 0
            || (status != u"APROBAT" && status != u"MODIFICAT"))
            continue;
        const int n = int(d.value(3).toNumber());
        const double income = d.value(4).toNumber();
        const int months = int(d.value(5).toNumber());
        const double amount = d.value(6).toNumber();
        if (months < 1 || months > 5)
            continue;
        // Index 1 is the sheet for 5 months and index 5 the one for 1 month, in the order of
        // sheets[] below; index 0 stays unused.
        ++rowsBySheet[size_t(6 - months)];
        amountBySheet[size_t(6 - months)] += amount;
        totalBySheet[size_t(6 - months)] += amount * months;
        int band = 0;
        if (income <= lim[0])
            band = 1;
        // Band b reaches from above lim[b - 2] up to lim[b - 1]. An income of 500 lies above 440
        // and not above 560, so it falls in band 4.
        for (int b = 2; b <= 9 && !band; ++b)
            if (income > lim[size_t(b - 2)] && income <= lim[size_t(b - 1)])
                band = b;
        if (!band && n > 1 && income > lim[8] && income <= lim[9])
            band = 10;
        if (!band && n == 1 && income > lim[8] && income <= lim[10])
            band = 11;
        if (band) {
            // Households of 2 to 5 members go to columns 5 to 8, larger ones to 9, single persons
            // to 10. Each band has five rows, the one for 5 months first: band 4 with 3 months is
            // row 5 * 4 - 3 + 7 = 24.
            const int column = n == 1 ? 10 : n >= 6 ? 9 : n + 3;
            counts[{5 * band - months + 7, column}] += 1;
        }
        // Anexa22 is grouped by the amount granted, not by income, and for the shared 32 the
        // household size decides. An amount of 192 for 3 members over 2 months matches b = 5: row
        // 25 - 2 + 8 = 31, column 2 * 3 + 5 = 11.
        for (int b = 1; b <= 11; ++b) {
            if ((b == 10 && n == 1) || (b == 11 && n > 1) || amount != cu[size_t(b - 1)])
                continue;
            sums[{5 * b - months + 8, 2 * (5 - months) + (n == 1 ? 6 : 5)}] += total;
        }
    }
    // Without this, a demo folder with no matching rows would let the comparisons pass with
    // nothing compared.
    QVERIFY(!counts.empty() && !sums.empty());

    const QList<QStringList> stat = sheet("Anexa13_21", "RapStat");
    QVERIFY(stat.size() > 67);
    for (int row = 7; row <= 61; ++row)
        for (int column = 5; column <= 10; ++column) {
            const QString cell = stat[row - 1].value(column - 1);
            const double expected = counts.count({row, column}) ? counts[{row, column}] : 0;
            if (cell.isEmpty()) // a class the band does not count
                QCOMPARE(expected, 0.0);
            else
                QVERIFY2(
                    cell.toDouble() == expected,
                    qPrintable(
                        QStringLiteral("row %1 column %2: %3, not %4").arg(row).arg(column).arg(cell).arg(expected)));
        }
    double all = 0;
    for (const auto& [at, n] : counts)
        all += n;
    QCOMPARE(stat[66].value(3).toDouble(), all); // TOTAL GENERAL, recomputed by LibreOffice

    const char* sheets[] = {"", "5luni", "4luni", "3luni", "2luni", "1luna"};
    for (int s = 1; s <= 5; ++s) {
        const QList<QStringList> list = sheet("Anexa13_21", sheets[s]);
        // Records start on row 12, and an empty sheet still keeps one row for them. The total is
        // thus on row 13 for 0 or 1 records and on row 16 for 4.
        const int totalRow = 12 + std::max(rowsBySheet[size_t(s)], 1); // below the records
        QVERIFY(list.size() > totalRow);
        QCOMPARE(list[totalRow - 1].value(8).toDouble(), amountBySheet[size_t(s)]);
        QCOMPARE(list[totalRow - 1].value(9).toDouble(), totalBySheet[size_t(s)]);
    }

    const QList<QStringList> a22 = sheet("Anexa22", "Raport");
    QVERIFY(a22.size() > 62);
    for (const auto& [at, sum] : sums)
        QCOMPARE(a22[at.first - 1].value(at.second - 1).toDouble(), sum);
}

QTEST_GUILESS_MAIN(TestCliReports)
#include "tst_CliReports.moc"
