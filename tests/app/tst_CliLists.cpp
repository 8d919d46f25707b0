/*
 * Makes the list workbooks and the merged annex once, turns them into CSV with LibreOffice and
 * compares the rows with queries on the same tables. The path runs from initTestCase, which makes
 * two demo offices, through converted(), which runs the reports and the conversion, to sheet() and
 * listRows(), which give the tests the numbered rows. Both comparing tests call converted() before
 * they read a sheet, and the first to do so pays for the work. Without LibreOffice those two are
 * skipped, while the refused calls are still tried.
 */
#include "../support/CliRun.h"
#include "../support/CsvRows.h"
#include "../support/LibreOfficeRun.h"
#include "store/sql/SqlEngine.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

// focarix-cli report persons|members|control|merge on demo data folders: the
// workbooks, opened by LibreOffice, hold the rows the tables say they should, and
// two offices' annexes 15 merge into one numbered list with both totals.
class TestCliLists : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void failures_data();
    void failures();
    void listsAgreeWithTables();
    void mergedAnnexAgreesWithSources();

private:
    using Run = CliRun;
    static Run cli(const QStringList& args) { return runCli(args); }
    // Every workbook made, converted by one LibreOffice run (once).
    bool converted();
    // The converted files are named after the workbook and the sheet, joined by a hyphen: sheet
    // Control-CSL.csv is sheet CSL of Control.
    QList<QStringList> sheet(const QString& csv) const
    {
        return readCsvRows(QDir(m_root.filePath("csv")).filePath(csv));
    }

    QTemporaryDir m_root;
    QString m_data, m_other;
    int m_month = 0;
    QStringList m_books;
    // -1 until converted() has been called, 0 after a failure, 1 when the CSV files are there.
    int m_converted = -1;
};

namespace {

// The rows of a list sheet: after the heading whose first cell starts with "Nr",
// while the first cell is a running number.
QList<QStringList> listRows(const QList<QStringList>& rows)
{
    QList<QStringList> found;
    qsizetype i = 0;
    while (i < rows.size() && !rows[i].value(0).startsWith(u"Nr", Qt::CaseInsensitive))
        ++i;
    // The step past the heading comes first. If no heading was found, i already stands at the end
    // and the result is an empty list.
    for (++i; i < rows.size(); ++i) {
        bool number = false;
        rows[i].value(0).toInt(&number);
        if (!number) {
            // A blank first cell is forgiven only before the first numbered row. Later it ends the
            // list, so the rows under "Nr. crt.", "", "1", "2", "" give two records, and numbers
            // further down the sheet are not taken for more of them.
            if (found.isEmpty() && rows[i].value(0).isEmpty() && i + 1 < rows.size())
                continue; // the second heading row of the control table
            break;
        }
        found << rows[i];
    }
    return found;
}

// Finds the first cell that reads exactly as the label and gives the number in the cell to its
// right. The -1 for a label that isn't there also protects the sum of two sheets: if all three
// lacked it, -1 would be compared with -2 and fail.
double totalBeside(const QList<QStringList>& rows, const QString& label)
{
    for (const QStringList& r : rows)
        for (qsizetype c = 0; c + 1 < r.size(); ++c)
            if (r[c].trimmed() == label)
                return r[c + 1].toDouble();
    return -1;
}

// Reads the month in work from the settings file and turns MM.YYYY into the running month number.
// "03.2025" becomes 2025 * 12 + 3 - 1 = 24302. A folder without the file or the line gives 0,
// which initTestCase refuses.
int monthInWork(const QString& data)
{
    QFile f(QDir(data).filePath("Focarix.set"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("LUNA_LUCRU=")) {
            // 11 is the length of "LUNA_LUCRU=". The trim also takes off a carriage return left by
            // the split at the line feed.
            const QByteArray v = line.mid(11).trimmed();
            return v.mid(3, 4).toInt() * 12 + v.left(2).toInt() - 1;
        }
    return 0;
}

// The way back from monthInWork(): 24302 % 12 + 1 is 3, padded to "03", and 24302 / 12 is 2025,
// which gives "03.2025".
QString monthText(int index)
{
    return QStringLiteral("%1.%2").arg(index % 12 + 1, 2, 10, QChar(u'0')).arg(index / 12);
}

} // namespace

void TestCliLists::initTestCase()
{
    QVERIFY(m_root.isValid());
    m_data = m_root.filePath("demo");
    m_other = m_root.filePath("demo2");
    // Different seeds, so that the two offices don't hold the same people. The month is then read
    // from the first folder only and used for both, which relies on the two demos ending in the
    // same month.
    for (const auto& [folder, seed] : {std::pair{m_data, "7"}, std::pair{m_other, "8"}}) {
        const Run made = cli({"demo", folder, "--months", "2", "--per-month", "120", "--seed", seed});
        QVERIFY2(made.code == 0, qPrintable(made.err));
    }
    m_month = monthInWork(m_data);
    QVERIFY(m_month > 0);
}

void TestCliLists::failures_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("month not MM.YYYY") << QStringList{"report", "persons", "--data",  "D",
                                                      "--out",  "O",       "--month", "13.2025"}
                                       << 2 << "--month";
    QTest::newRow("list month out of range")
        << QStringList{"report", "control", "--data", "D", "--out", "O", "--list-month", "13"} << 2 << "--list-month";
    QTest::newRow("year of two digits") << QStringList{"report", "control", "--data", "D", "--out", "O", "--year", "25"}
                                        << 2 << "--year";
    QTest::newRow("no month in work") << QStringList{"report", "members", "--data", "EMPTY", "--out", "O"} << 1
                                      << "Alegeti mai intai luna de la butonul Perioada!";
    // A, the applications table, is no annex either. These two rows must be refused with code 2
    // for the shape of the call, before the content of the file matters; the row after them gets
    // past that and fails with code 1.
    QTest::newRow("merge of one file") << QStringList{"report", "merge", "--out", "O", "A"} << 2 << "two annexes";
    QTest::newRow("merge without --out") << QStringList{"report", "merge", "A", "A"} << 2 << "--out";
    QTest::newRow("merge of no annexes") << QStringList{"report", "merge", "--out", "O", "SET", "SET2"} << 1
                                         << "Niciunul dintre fisiere";
}

void TestCliLists::failures()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, message);
    const QString empty = m_root.filePath("empty");
    QVERIFY(QDir().mkpath(empty));
    args = withPlaces(args, {{"D", m_data},
                                {"EMPTY", empty},
                                {"O", m_root.filePath("out-failures")},
                                {"A", QDir(m_data).filePath("Cereri.dbf")},
                                {"SET", QDir(m_data).filePath("Focarix.set")},
                                {"SET2", QDir(m_other).filePath("Focarix.set")}});
    const Run r = cli(args);
    QCOMPARE(r.code, code);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
}

// Runs the reports, merges the annexes and converts all six workbooks in one go. The three list
// reports and the merge print the path of their workbook on stdout, and that is how it gets into
// m_books. A failed step writes its reason as a warning, because a plain false would hide it from
// the caller's QVERIFY.
bool TestCliLists::converted()
{
    if (m_converted >= 0)
        return m_converted == 1;
    // Set to failed before the work starts, so each early return is remembered. A second test then
    // gets false at once and doesn't repeat the steps over half-made files, where QFile::copy
    // would refuse existing targets.
    m_converted = 0;
    const QString lists = m_root.filePath("lists");
    for (const QStringList& args :
         {QStringList{"report", "persons", "--data", m_data, "--out", lists},
          QStringList{"report", "members", "--data", m_data, "--out", lists},
          QStringList{"report", "control", "--data", m_data, "--out", lists, "--list-month", "02", "--year", "2031"}}) {
        const Run r = cli(args);
        if (r.code != 0) {
            qWarning("%s", qPrintable(r.err));
            return false;
        }
        m_books << r.out.trimmed();
    }
    for (const QString& folder : {m_data, m_other}) {
        const Run r = cli({"report", "ajpis", "--data", folder, "--out", folder + "-ajpis", "--from",
                           monthText(m_month), "--to", monthText(m_month)});
        if (r.code != 0) {
            qWarning("%s", qPrintable(r.err));
            return false;
        }
    }
    // Both offices call their annex Anexa15.xlsx. The copies get different names because the CSV
    // files are named after the workbook and would otherwise overwrite each other.
    if (!QFile::copy(m_data + "-ajpis/Anexa15.xlsx", m_root.filePath("first.xlsx"))
        || !QFile::copy(m_other + "-ajpis/Anexa15.xlsx", m_root.filePath("second.xlsx"))) {
        qWarning("the AJPIS report made no annex 15");
        return false;
    }
    // The order of the two files matters: the merged list is expected to end with the rows of the
    // second.
    const Run merged = cli({"report", "merge", "--out", m_root.filePath("merged"), "--check-cnp",
                            m_root.filePath("first.xlsx"), m_root.filePath("second.xlsx")});
    if (merged.code != 0) {
        qWarning("%s", qPrintable(merged.err));
        return false;
    }
    m_books << merged.out.trimmed() << m_root.filePath("first.xlsx") << m_root.filePath("second.xlsx");
    m_converted =
        LibreOfficeRun::convert(m_books, LibreOfficeRun::Csv, m_root.filePath("csv"), m_root.filePath("profile")) ? 1
                                                                                                                  : 0;
    return m_converted == 1;
}

void TestCliLists::listsAgreeWithTables()
{
    if (LibreOfficeRun::soffice().isEmpty())
        QSKIP("LibreOffice (soffice) is not installed; scripts/setup installs it");
    QVERIFY(converted());
    const SqlEngine sql(m_data);
    // The list of persons holds the members of approved or modified applications that have the aid
    // mark, so the query joins members to applications by NRCRT and takes the month from the
    // application.
    Result<Dataset> people =
        sql.query("SELECT A.CNP FROM \"Oameni.dbf\" A JOIN \"Cereri.dbf\" B ON A.NRCRT=B.NRCRT WHERE B.LUNACRT=? AND "
                  "(B.STATUT=\"APROBAT\" OR B.STATUT=\"MODIFICAT\") AND B.CUAJUT=\"X\"",
                  {Value::number(m_month)});
    QVERIFY(people.ok());
    const QList<QStringList> persons = listRows(sheet("ListaPers-ListaPers.csv"));
    QVERIFY(people.value().recordCount() > 0);
    QCOMPARE(persons.size(), people.value().recordCount());
    for (const QStringList& row : persons) {
        // The birth date the template works out from the CNP.
        const QString cnp = row.value(2);
        // The first digit of the CNP gives the century and the next six the date as YYMMDD. A CNP
        // that begins 2850314 stands for 03/14/1985, one that begins 5100314 for 03/14/2010.
        const int century = cnp.left(1).toInt() < 3 ? 1900 : 2000;
        const QDate born(century + cnp.mid(1, 2).toInt(), cnp.mid(3, 2).toInt(), cnp.mid(5, 2).toInt());
        QCOMPARE(row.value(6), born.toString("MM/dd/yyyy")); // the CSV's US form
    }

    // One row for each member, or one for a household without members.
    Result<Dataset> apps =
        sql.query("SELECT NRCRT FROM \"Cereri.dbf\" WHERE LUNACRT=? AND (STATUT=\"APROBAT\" OR STATUT=\"MODIFICAT\")",
                  {Value::number(m_month)});
    QVERIFY(apps.ok());
    qint64 expected = 0;
    for (bool more = apps.value().first(); more; more = apps.value().next()) {
        Result<Dataset> m =
            sql.query("SELECT COUNT(*) AS N FROM \"Oameni.dbf\" WHERE NRCRT=?", {apps.value().value(0)});
        QVERIFY(m.ok());
        m.value().first();
        // Households with 3, 0 and 2 members make 3 + 1 + 2 = 6 rows.
        expected += std::max<qint64>(1, qint64(m.value().value(0).toNumber()));
    }
    QCOMPARE(listRows(sheet("SitMem-Situatia Membrilor.csv")).size(), expected);

    const QList<QStringList> control = listRows(sheet("Control-CSL.csv"));
    QCOMPARE(control.size(), apps.value().recordCount());
    // Columns 12 and 13 must repeat the --list-month and --year given in converted(), with the
    // leading zero kept. Column 9 may be 0 or blank, as an empty text also converts to 0.
    for (const QStringList& row : control) {
        QVERIFY2(row.value(3).contains(" JUD "), qPrintable(row.value(3)));
        QCOMPARE(row.value(12), QStringLiteral("02"));
        QCOMPARE(row.value(13), QStringLiteral("2031"));
        QCOMPARE(row.value(9).toDouble(), 0.0);
    }
}

void TestCliLists::mergedAnnexAgreesWithSources()
{
    if (LibreOfficeRun::soffice().isEmpty())
        QSKIP("LibreOffice (soffice) is not installed; scripts/setup installs it");
    QVERIFY(converted());
    // The annex has two sheets, and each must be merged by the same rules.
    for (const QString& name : {QStringLiteral("Anexa 15"), QStringLiteral("Anexa15 cu Furnizor")}) {
        const QList<QStringList> first = sheet("first-" + name + ".csv");
        const QList<QStringList> second = sheet("second-" + name + ".csv");
        const QList<QStringList> merged = sheet("Anexa15_Adunata-" + name + ".csv");
        const QList<QStringList> rows = listRows(merged);
        QVERIFY(!listRows(first).isEmpty() && !listRows(second).isEmpty());
        QCOMPARE(rows.size(), listRows(first).size() + listRows(second).size());
        // The numbers must run on across the seam: 40 rows and 35 rows give 1 to 75, not 1 to 40
        // and then 1 to 35.
        for (int i = 0; i < rows.size(); ++i)
            QCOMPARE(rows[i].value(0), QString::number(i + 1));
        // The last merged row is the second file's last one, which shows that its rows were added
        // at the end. last() needs a filled list, and the checks above ensure one.
        QCOMPARE(rows.last().value(2), listRows(second).last().value(2));
        QCOMPARE(totalBeside(merged, "TOTAL"), totalBeside(first, "TOTAL") + totalBeside(second, "TOTAL"));
    }
}

QTEST_GUILESS_MAIN(TestCliLists)
#include "tst_CliLists.moc"
