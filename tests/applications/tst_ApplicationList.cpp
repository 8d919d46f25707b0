/*
 * Exercises ApplicationList against real table files in a throwaway folder. Before each test,
 * init() creates the tables and seeds four October 2024 applications with five household members,
 * then sets the key counters well above the seeded keys. A test calls one command of the list and
 * reads the tables back through column(), which turns each row into one text such as "1|2|3", so
 * whole results compare in a single line. The history table, the work folder and the counters are
 * read too, since the commands leave traces there as well as in the rows.
 */
#include "applications/ApplicationList.h"
#include "core/FixedClock.h"
#include "core/RuntimeContext.h"
#include "core/SettingsFile.h"
#include "core/SettingsKeys.h"
#include "store/KeyCounters.h"
#include "store/Tables.h"
#include "store/sql/SqlEngine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The list's commands on sets of rows: opening and ordering, deleting one
// application, copying from another month, deleting the holders of another month,
// and the persons export.
class TestApplicationList : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init() before and cleanup() after each test function, and again for each data
    // row of a data-driven one, so no test sees rows, files or counters left by another.
    void init();
    void cleanup();
    void openOrdersByAGridColumnOnly();
    void deleteTakesMembersDocumentsAndLogs();
    void monthsForCopy_data();
    void monthsForCopy();
    void copyFromAnotherMonth_data();
    void copyFromAnotherMonth();
    void copyWithADuplicateCopiesNothing();
    void copyAfterCountersLost_data();
    void copyAfterCountersLost();
    void deleteThosePresentInAnotherMonth();
    void exportPersons();
    void quotedPaths();

private:
    // A month is stored as year * 12 + month - 1, so October 2024 is 2024 * 12 + 9 = 24297 and
    // November is 24298. The SQL texts below write these numbers out, so they must change together
    // with the constants.
    static constexpr int Oct = 2024 * 12 + 9;
    static constexpr int Nov = 2024 * 12 + 10;
    QString dataFolder() const { return m_context->dataFolder(); }
    void exec(const QString& sql);
    QStringList column(const QString& sql, const QList<Value>& params = {});
    QStringList history();

    // Declared before the objects that work inside this directory, so that it is also destroyed
    // after them if cleanup() has not run.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RuntimeContext> m_context;
    FixedClock m_clock{QDateTime(QDate(2024, 11, 20), QTime(9, 0))};
    std::unique_ptr<ApplicationList> m_list;
};

void TestApplicationList::init()
{
    // The order of these steps matters: the context needs the directory, the tables need the
    // prepared folders, and the list is built on the context. A QVERIFY that fails here makes Qt
    // Test skip the test function.
    m_dir = std::make_unique<QTemporaryDir>();
    m_context = std::make_unique<RuntimeContext>(m_dir->filePath("home"), m_dir->filePath("machine"));
    QVERIFY(m_context->prepareFolders());
    QVERIFY(Tables::createTables(*m_context));
    m_list = std::make_unique<ApplicationList>(*m_context, m_clock);
    // October: an approved household of two with aid and gas, a modified single person
    // with electricity only, a ceased and a rejected application.
    exec(
        "INSERT INTO \"Cereri.dbf\" (NRCRT, LUNACRT, NR_CERE, DATACERE, TITULAR, CNP, STATUT, CUAJUT, NR_MEMBRI, "
        "TVENIT, CUANTUM, NR_LUNI, TOTAL, SUMAG, SUMAE, FURNG, LUNADEC) VALUES "
        "(1, 24297, 11, \"05.10.2024\", \"POPESCU ION\", \"1\", \"APROBAT\", \"X\", 2, 400, 320, 5, 1600, 10, 0, "
        "\"E-ON\", 24297),"
        "(2, 24297, 12, \"06.10.2024\", \"ALBU ANA\", \"2\", \"MODIFICAT\", \"\", 1, 900, 0, 5, 0, 0, 30, \"\", 24297),"
        "(3, 24297, 13, \"07.10.2024\", \"DOBRE DAN\", \"3\", \"INCETAT\", \"X\", 1, 100, 0, 5, 0, 0, 0, \"\", 24297),"
        "(4, 24297, 14, \"08.10.2024\", \"ENE EVA\", \"4\", \"RESPINS\", \"X\", 1, 100, 0, 5, 0, 0, 0, \"\", 24297)");
    // NRCRT ties a member to its application: members 1 and 2 belong to application 1, the others
    // are the single members of applications 2, 3 and 4.
    exec("INSERT INTO \"Oameni.dbf\" (NROM, NRCRT, TITULAR, CNP, VENIT, CALITATE) VALUES "
         "(1, 1, \"POPESCU ION\", \"1\", 400, \"beneficiar\"), (2, 1, \"POPESCU MIA\", \"5\", 0, \"sotie\"),"
         "(3, 2, \"ALBU ANA\", \"2\", 900, \"beneficiar\"), (4, 3, \"DOBRE DAN\", \"3\", 100, \"beneficiar\"),"
         "(5, 4, \"ENE EVA\", \"4\", 100, \"beneficiar\")");
    // The highest seeded keys are 4 and 5. Starting the counters at 100 and 200 leaves a gap, so a
    // test can tell keys taken from the counters from keys derived from the tables.
    KeyCounters counters(dataFolder());
    QVERIFY(counters.setKey(SettingsKeys::NrCrt, 100));
    QVERIFY(counters.setKey(SettingsKeys::NrOm, 200));
}

void TestApplicationList::cleanup()
{
    // Reverse order of init(): the list was built on the context, and the context's folders lie in
    // the directory, which is removed from disk last.
    m_list.reset();
    m_context.reset();
    m_dir.reset();
}

// QVERIFY2 returns from this helper only. A failing statement marks the test as failed, but the
// calling test function runs on to its next line.
void TestApplicationList::exec(const QString& sql)
{
    const auto r = SqlEngine(dataFolder()).execute(sql);
    QVERIFY2(r.ok(), qPrintable(r.error()));
}

// Gives one text per row, the cells joined by '|' in the order of the SELECT. A failed query is
// logged and gives an empty list. Order is part of the comparison, so a query that can return
// several rows needs an ORDER BY.
QStringList TestApplicationList::column(const QString& sql, const QList<Value>& params)
{
    QStringList values;
    auto q = SqlEngine(dataFolder()).query(sql, params);
    if (!q.ok()) {
        qWarning("%s", qPrintable(q.error()));
        return values;
    }
    Dataset& ds = q.value();
    for (ds.first(); !ds.eof(); ds.next()) {
        QStringList cells;
        for (int i = 0; i < ds.fields().size(); ++i) {
            const Value v = ds.value(i);
            // QString::number() prints a double without a trailing ".0" and with at most six
            // significant digits: 24297 becomes "24297", but a number of seven digits would come
            // out in exponent form.
            cells.append(v.isNumber() ? QString::number(v.toNumber()) : v.toText());
        }
        values.append(cells.join('|'));
    }
    return values;
}

QStringList TestApplicationList::history()
{
    return column("SELECT ACTIUNE FROM \"Log.dbf\" ORDER BY IDLOG");
}

// Without a column the rows come by TITULAR, and all four statuses are listed, the ceased and the
// rejected one included.
void TestApplicationList::openOrdersByAGridColumnOnly()
{
    auto ds = m_list->open(Oct);
    QVERIFY(ds.ok());
    QStringList names;
    for (ds.value().first(); !ds.value().eof(); ds.value().next())
        names.append(ds.value().value("TITULAR").toText());
    QCOMPARE(names, QStringList({"ALBU ANA", "DOBRE DAN", "ENE EVA", "POPESCU ION"}));

    // The order by name would put ALBU ANA with number 12 first, so finding 11 in the first row
    // proves that NR_CERE decided.
    ds = m_list->open(Oct, "NR_CERE");
    QVERIFY(ds.ok() && ds.value().first());
    QCOMPARE(ds.value().value("NR_CERE").toNumber(), 11.0);

    QVERIFY(ApplicationList::statement("TOTAL").endsWith("\nORDER BY TOTAL"));
    // Anything else is never written into the statement.
    QVERIFY(ApplicationList::statement("TITULAR; DELETE").endsWith("\nORDER BY TITULAR"));
}

// Deleting application 1 must reach three places: its row, members 1 and 2, and the documents
// whose names carry its key. Application 2 serves as the control, with its member 3 and its
// document A2.rtf left alone.
void TestApplicationList::deleteTakesMembersDocumentsAndLogs()
{
    // Empty files are enough, because only their existence is checked. The number in the name is
    // the application's key NRCRT, not its number NR_CERE, which is 11 for key 1.
    for (const char* name : {"A1.rtf", "C1.rtf", "CS1.rtf", "A2.rtf"}) {
        QFile f(QDir(dataFolder()).filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QVERIFY(m_list->deleteApplication(1));
    QCOMPARE(column("SELECT NRCRT FROM \"Cereri.dbf\" ORDER BY NRCRT"), QStringList({"2", "3", "4"}));
    QCOMPARE(column("SELECT NROM FROM \"Oameni.dbf\" ORDER BY NROM"), QStringList({"3", "4", "5"}));
    for (const char* name : {"A1.rtf", "C1.rtf", "CS1.rtf"})
        QVERIFY(!QFile::exists(QDir(dataFolder()).filePath(name)));
    QVERIFY(QFile::exists(QDir(dataFolder()).filePath("A2.rtf")));
    QCOMPARE(history(), QStringList({"Stergere Cerere 11/05.10.2024 - POPESCU ION"}));
}

// The expected values equal the months from the target up to and including March, with 5 as the
// upper limit. 12.2024 counts December, January, February and March and gives 4; 10.2024 would
// count 6 and gives 5. May and September give 0.
void TestApplicationList::monthsForCopy_data()
{
    QTest::addColumn<QString>("month");
    QTest::addColumn<int>("months");
    QTest::newRow("10") << "10.2024" << 5;
    QTest::newRow("11") << "11.2024" << 5;
    QTest::newRow("12") << "12.2024" << 4;
    QTest::newRow("01") << "01.2025" << 3;
    QTest::newRow("02") << "02.2025" << 2;
    QTest::newRow("03") << "03.2025" << 1;
    QTest::newRow("05") << "05.2025" << 0;
    QTest::newRow("09") << "09.2025" << 0;
    // A month that cannot be read as a number gives the full 5 and not 0.
    QTest::newRow("no number") << "xx.2025" << 5;
}

void TestApplicationList::monthsForCopy()
{
    QFETCH(QString, month);
    QFETCH(int, months);
    QCOMPARE(ApplicationList::monthsForCopy(month), months);
}

// The targets cover the same year, the step into the next year, and a month for which no months
// are left. The months column holds what monthsForCopy() gives for the same target.
void TestApplicationList::copyFromAnotherMonth_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("months");
    QTest::newRow("January") << "01.2025" << 3;
    QTest::newRow("May") << "05.2025" << 0;
    QTest::newRow("November") << "11.2024" << 5;
}

void TestApplicationList::copyFromAnotherMonth()
{
    QFETCH(QString, target);
    QFETCH(int, months);
    // Takes "MM.YYYY" apart by position: "01.2025" gives 2025 * 12 + 1 - 1 = 24300, the value
    // expected in LUNACRT of the copies.
    const int code = target.mid(3).toInt() * 12 + target.left(2).toInt() - 1;
    const auto outcome = m_list->copiazaDinLuna("10.2024", target);
    QVERIFY2(outcome.ok(), qPrintable(outcome.error()));
    // Of the four October applications only the approved and the modified one are copied; the
    // ceased and the rejected one stay behind.
    QCOMPARE(outcome.value().copied, 2);
    QVERIFY(outcome.value().duplicates.isEmpty());

    // New keys; no heating aid; supplements, numbers, statuses and start month kept.
    QCOMPARE(column("SELECT NRCRT, NR_CERE, TITULAR, STATUT, CUAJUT, CUANTUM, TOTAL, NR_LUNI, SUMAG, SUMAE, FURNG, "
                    "LUNADEC FROM \"Cereri.dbf\" WHERE LUNACRT=? ORDER BY NR_CERE",
                    {Value::number(code)}),
             QStringList({QStringLiteral("100|11|POPESCU ION|APROBAT||0|0|%1|10|0|E-ON|24297").arg(months),
                          QStringLiteral("101|12|ALBU ANA|MODIFICAT||0|0|%1|0|30||24297").arg(months)}));
    // Joining through NRCRT shows that the copied members hang on the copied applications and not
    // on the October ones. Members 1, 2 and 3 become 200, 201 and 202.
    QCOMPARE(column("SELECT O.NROM, O.TITULAR, O.CALITATE FROM \"Oameni.dbf\" O, \"Cereri.dbf\" C WHERE "
                    "O.NRCRT=C.NRCRT AND C.LUNACRT=? ORDER BY O.NROM",
                    {Value::number(code)}),
             QStringList({"200|POPESCU ION|beneficiar", "201|POPESCU MIA|sotie", "202|ALBU ANA|beneficiar"}));
    // The source month is as it was; the counters moved on.
    QCOMPARE(column("SELECT NRCRT FROM \"Cereri.dbf\" WHERE LUNACRT=24297 ORDER BY NRCRT"),
             QStringList({"1", "2", "3", "4"}));
    QCOMPARE(column("SELECT COUNT(*) FROM \"Oameni.dbf\""), QStringList({"8"}));
    KeyCounters counters(dataFolder());
    // Two applications and three members were copied, so the next free keys are 100 + 2 = 102 and
    // 200 + 3 = 203.
    QCOMPARE(counters.peekKey(SettingsKeys::NrCrt), 102);
    QCOMPARE(counters.peekKey(SettingsKeys::NrOm), 203);
    // The whole copy leaves one history line, not one for each application.
    QCOMPARE(history(), QStringList({"Adaugare Cereri din luna 10.2024 in luna " + target}));
    // The work tables are gone.
    QVERIFY(QDir(m_context->tempFolder() + "/TmpFocarix").entryList(QDir::Files).isEmpty());
}

// One holder already present in the target month stops the copy for all: POPESCU ION is not in
// November, yet he is not copied either. The outcome is still a success, with 0 copied and the
// duplicates listed, so callers must look at both.
void TestApplicationList::copyWithADuplicateCopiesNothing()
{
    exec("INSERT INTO \"Cereri.dbf\" (NRCRT, LUNACRT, NR_CERE, TITULAR, CNP, STATUT) VALUES "
         "(50, 24298, 1, \"ALBU ANA\", \"2\", \"APROBAT\")");
    const auto outcome = m_list->copiazaDinLuna("10.2024", "11.2024");
    QVERIFY2(outcome.ok(), qPrintable(outcome.error()));
    QCOMPARE(outcome.value().copied, 0);
    QCOMPARE(outcome.value().duplicates, (QList<ApplicationList::Duplicate>{{"ALBU ANA", "2"}}));
    QCOMPARE(column("SELECT NRCRT FROM \"Cereri.dbf\" WHERE LUNACRT=24298"), QStringList({"50"}));
    QCOMPARE(column("SELECT COUNT(*) FROM \"Oameni.dbf\""), QStringList({"5"}));
    QVERIFY(history().isEmpty());

    const auto path = m_list->writeDuplicates(outcome.value().duplicates, "11.2024");
    QVERIFY(path.ok());
    QFile file(path.value());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Compared byte by byte: lines end in CR LF, the title is underlined with 50 asterisks, a line
    // holding a single space follows, and the persons are numbered from 1.
    QCOMPARE(file.readAll(), QByteArray("Lista cu persoanele existente in luna 11.2024\r\n") + QByteArray(50, '*')
                                 + "\r\n \r\n1.  ALBU ANA CNP: 2\r\n");
}

// The copies get keys above those of the tables, whatever the counters say.
void TestApplicationList::copyAfterCountersLost_data()
{
    QTest::addColumn<QString>("counter"); // "-": the settings file lost
    QTest::newRow("settings file lost") << "-";
    QTest::newRow("not a number") << "abc";
}

// With the counters unreadable the new keys continue from the highest ones in the tables: 4 gives
// 5 and 6 for the applications, 5 gives 6, 7 and 8 for the members. The values 100 and 200 set by
// init() must play no part.
void TestApplicationList::copyAfterCountersLost()
{
    QFETCH(QString, counter);
    const QString settings = QDir(dataFolder()).filePath(SettingsKeys::DataSettingsFile);
    if (counter == QLatin1String("-")) {
        QVERIFY(QFile::remove(settings));
    } else {
        QVERIFY(SettingsFile(settings).write(SettingsKeys::Index, SettingsKeys::NrCrt, counter));
        QVERIFY(SettingsFile(settings).write(SettingsKeys::Index, SettingsKeys::NrOm, counter));
    }
    const auto outcome = m_list->copiazaDinLuna("10.2024", "11.2024");
    QVERIFY2(outcome.ok(), qPrintable(outcome.error()));
    QCOMPARE(outcome.value().copied, 2);
    QCOMPARE(column("SELECT NRCRT FROM \"Cereri.dbf\" ORDER BY NRCRT"), QStringList({"1", "2", "3", "4", "5", "6"}));
    // The pairs show member and application: the new members 6 and 7 belong to application 5, and
    // member 8 to application 6.
    QCOMPARE(column("SELECT NROM, NRCRT FROM \"Oameni.dbf\" ORDER BY NROM"),
             QStringList({"1|1", "2|1", "3|2", "4|3", "5|4", "6|5", "7|5", "8|6"}));
}

void TestApplicationList::deleteThosePresentInAnotherMonth()
{
    // November holds ION (also in October), a newcomer and ANA (also in October).
    exec("INSERT INTO \"Cereri.dbf\" (NRCRT, LUNACRT, TITULAR, CNP) VALUES (60, 24298, \"POPESCU ION\", \"1\"), "
         "(61, 24298, \"NOU NOU\", \"9\"), (62, 24298, \"ALBU ANA\", \"2\")");
    // Member 63 points to application 999, which does not exist. The check below expects the
    // command to remove such a row as well.
    exec("INSERT INTO \"Oameni.dbf\" (NROM, NRCRT, TITULAR, CNP) VALUES (60, 60, \"POPESCU ION\", \"1\"), "
         "(61, 61, \"NOU NOU\", \"9\"), (62, 62, \"ALBU ANA\", \"2\"), (63, 999, \"ORFAN\", \"8\")");
    // The first month is only compared with; the rows are deleted from the second one. Swapping
    // the arguments would empty October instead.
    const auto deleted = m_list->stergeCelePrezenteIn("10.2024", "11.2024");
    QVERIFY2(deleted.ok(), qPrintable(deleted.error()));
    // Counts the deleted applications, 60 and 62, and not the member rows that went with them.
    QCOMPARE(deleted.value(), 2);
    QCOMPARE(column("SELECT NRCRT FROM \"Cereri.dbf\" WHERE LUNACRT=24298"), QStringList({"61"}));
    QCOMPARE(column("SELECT NROM FROM \"Oameni.dbf\" ORDER BY NROM"), QStringList({"1", "2", "3", "4", "5", "61"}));
    QCOMPARE(column("SELECT COUNT(*) FROM \"Cereri.dbf\" WHERE LUNACRT=24297"), QStringList({"4"}));
    QCOMPARE(history(), QStringList({"Stergere Cereri care sunt si in luna 10.2024"}));
}

void TestApplicationList::exportPersons()
{
    // MIA is also a member of another application; ANA was entered twice in hers.
    exec("INSERT INTO \"Oameni.dbf\" (NROM, NRCRT, TITULAR, CNP, CALITATE) VALUES "
         "(10, 2, \"POPESCU MIA\", \"5\", \"fiica\"), (11, 2, \"ALBU ANA\", \"2\", \"beneficiar\")");
    // The quotes in the file name test that the path is quoted properly inside the SQL that the
    // export runs.
    const QString target = m_dir->filePath("out/Pers \"1\".dbf");
    QVERIFY(QDir().mkpath(m_dir->filePath("out")));
    // A file of the same name already exists with other content, so the export has to replace it;
    // a leftover "old" could not be read as a table.
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    QVERIFY2(m_list->exportPersoane(target, Oct).ok(), "export");
    auto q = SqlEngine(m_dir->filePath("out")).query("SELECT * FROM \"Pers \"\"1\"\".dbf\" ORDER BY NR_CERE, NUME");
    QVERIFY2(q.ok(), qPrintable(q.error()));
    QStringList rows;
    for (q.value().first(); !q.value().eof(); q.value().next())
        rows.append(QStringLiteral("%1|%2|%3|%4")
                        .arg(q.value().value(0).toText(), q.value().value(1).toText())
                        .arg(q.value().value(2).toNumber())
                        .arg(q.value().value(3).toText()));
    // ANA, entered twice in application 2, appears once, while MIA appears once for each of her
    // two applications. Duplicates are therefore dropped within an application, not across the
    // month. The last column is "Lemne " followed by the member's CALITATE.
    QCOMPARE(rows, QStringList({"POPESCU ION|1|11|Lemne beneficiar", "POPESCU MIA|5|11|Lemne sotie",
                                "ALBU ANA|2|12|Lemne beneficiar", "POPESCU MIA|5|12|Lemne fiica",
                                "DOBRE DAN|3|13|Lemne beneficiar", "ENE EVA|4|14|Lemne beneficiar"}));
    QVERIFY(QDir(m_context->tempFolder() + "/TmpFocarix").entryList(QDir::Files).isEmpty());
}

// A quote inside a path is doubled and the whole is wrapped in quotes, so the SQL reader does not
// take an inner quote for the end of the name.
void TestApplicationList::quotedPaths()
{
    QCOMPARE(ApplicationList::quoted("/a/b.dbf"), QStringLiteral("\"/a/b.dbf\""));
    QCOMPARE(ApplicationList::quoted("/a \"x\"/b.dbf"), QStringLiteral("\"/a \"\"x\"\"/b.dbf\""));
}

// Runs with QCoreApplication, so no display is needed. The .moc file is included after it because
// the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_GUILESS_MAIN(TestApplicationList)
#include "tst_ApplicationList.moc"
