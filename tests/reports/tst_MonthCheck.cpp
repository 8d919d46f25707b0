/*
 * Shows that MonthCheck::run reports each kind of fault on the right application and nothing else.
 * initTestCase generates one demo folder, and every case works on its own copy through Folder,
 * which picks applications, plants faults by SQL and returns the findings as pairs of kind and
 * key. Because the untouched folder must give no findings, the other tests can compare the
 * complete list and so catch false alarms too. The list from plants() drives both the
 * one-at-a-time test and the one that plants everything in a single folder.
 */
#include "app/demo/DemoDataFolder.h"
#include "reports/MonthCheck.h"
#include "store/sql/SqlEngine.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>

// The month's pre-flight check on a small demo folder (clean as generated) with one
// fault of a kind planted at a time, then all of them at once.
class TestMonthCheck : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanMonthHasNoFindings();
    void plantedFault_data();
    void plantedFault();
    void allPlantedFaultsTogether();
    void notAFault_data();
    void notAFault();
    void aidTableChangedAfterSaving();
    void messagesNameTheOtherApplication();
    void countText_data();
    void countText();
};

namespace {

// The last of the generated months is the one that gets the faults and the check.
constexpr int Month = DemoDataFolder::LastMonthIndex;
using Kind = MonthFinding::Kind;

// A fault: a statement whose ? take the keys of applications picked by `targets`
// (conditions on Cereri.dbf), and the finding it must give, on target `at`.
struct Plant
{
    const char* name;
    const char* statement;
    QStringList targets;
    Kind kind;
    // Faults on a pair of applications set this to 1, because the finding goes to the later of the
    // two and names the earlier.
    int at = 0;
};

// The outer brackets matter: conditions are extended with AND, which binds tighter than OR.
// Without them "AND SUMAG>0" would apply to MODIFICAT alone and any approved application could be
// picked.
const QString Active = QStringLiteral("(STATUT=\"APROBAT\" OR STATUT=\"MODIFICAT\")");

// Each statement must break one rule only, since plantedFault expects exactly one finding. The
// numbers planted twice therefore have correct check digits, and the added member has income 0 so
// that the income total still agrees. For 1850101123450 the weighted sum is 210, which leaves 1
// when divided by 11, so its last digit should be 1 and not 0.
QList<Plant> plants()
{
    const QString anyApp = QStringLiteral("NRCRT>0");
    // More than one member means there is a row other than the holder's for the statements on
    // CALITATE<>"beneficiar" to change.
    const QString family = QStringLiteral("NR_MEMBRI>1");
    return {
        {"holder's CNP with a wrong check digit",
         "UPDATE \"Cereri.dbf\" SET CNP=\"1850101123450\" WHERE NRCRT=?",
         {anyApp},
         Kind::CnpCheckDigit},
        {"holder's CNP born on the 13th month",
         "UPDATE \"Cereri.dbf\" SET CNP=\"1851301123450\" WHERE NRCRT=?",
         {anyApp},
         Kind::CnpBirthDate},
        {"member born after the application",
         "UPDATE \"Oameni.dbf\" SET CNP=\"5991231123458\" WHERE NRCRT=? AND CALITATE<>\"beneficiar\"",
         {family},
         Kind::CnpBirthDate},
        {"one person holding two applications",
         "UPDATE \"Cereri.dbf\" SET CNP=\"2900202123455\" WHERE NRCRT=? OR NRCRT=?",
         {anyApp, anyApp},
         Kind::CnpTwice,
         1},
        {"a holder who is a member elsewhere",
         "UPDATE \"Oameni.dbf\" SET CNP=\"2900202123463\" WHERE (NRCRT=? AND CALITATE=\"beneficiar\") OR "
         "(NRCRT=? AND CALITATE<>\"beneficiar\")",
         {anyApp, family},
         Kind::CnpTwice,
         1},
        {"approved without disposition number",
         "UPDATE \"Cereri.dbf\" SET NR_DISP=\"\" WHERE NRCRT=?",
         {QStringLiteral("STATUT=\"APROBAT\"")},
         Kind::DispositionMissing},
        {"modified without disposition date",
         "UPDATE \"Cereri.dbf\" SET DATADISP=NULL WHERE NRCRT=?",
         {QStringLiteral("STATUT=\"MODIFICAT\"")},
         Kind::DispositionMissing},
        {"disposition the day before the application",
         "UPDATE \"Cereri.dbf\" SET DATACERE=\"10.03.2025\", DATADISP=\"09.03.2025\" WHERE NRCRT=?",
         {Active},
         Kind::DispositionBeforeApplication},
        {"gas without consumption point",
         "UPDATE \"Cereri.dbf\" SET PODG=\"\" WHERE NRCRT=?",
         {Active + QStringLiteral(" AND SUMAG>0")},
         Kind::SupplementIncomplete},
        {"electricity without supplier",
         "UPDATE \"Cereri.dbf\" SET FURNE=\"\" WHERE NRCRT=?",
         {Active + QStringLiteral(" AND SUMAE>0")},
         Kind::SupplementIncomplete},
        {"thermal energy without client code",
         "UPDATE \"Cereri.dbf\" SET CODCLT=\"\" WHERE NRCRT=?",
         {Active + QStringLiteral(" AND SUMAT>0")},
         Kind::SupplementIncomplete},
        {"one gas consumption point twice",
         "UPDATE \"Cereri.dbf\" SET FURNG=\"E-ON Energie Romania\", PODG=\"RO123456123456\" WHERE NRCRT=? OR NRCRT=?",
         {Active + QStringLiteral(" AND SUMAG>0"), Active + QStringLiteral(" AND SUMAG>0")},
         Kind::ContractTwice,
         1},
        {"one electricity client code twice",
         "UPDATE \"Cereri.dbf\" SET FURNE=\"CEZ Vanzare\", CODCLE=\"E7777777\" WHERE NRCRT=? OR NRCRT=?",
         {Active + QStringLiteral(" AND SUMAE>0"), Active + QStringLiteral(" AND SUMAE>0")},
         Kind::ContractTwice,
         1},
        {"member's income changed alone",
         "UPDATE \"Oameni.dbf\" SET VENIT=VENIT+0.01 WHERE NRCRT=? AND CALITATE=\"beneficiar\"",
         {anyApp},
         Kind::IncomeMismatch},
        {"a member added without counting",
         "INSERT INTO \"Oameni.dbf\" (NROM, NRCRT, TITULAR, CNP, VENIT, CALITATE) VALUES (999001, ?, \"POP ANA\", "
         "\"6200315123455\", 0, \"copil\")",
         {anyApp},
         Kind::MemberCountMismatch},
        {"aid stored above the table's",
         "UPDATE \"Cereri.dbf\" SET CUANTUM=CUANTUM+32 WHERE NRCRT=?",
         {Active + QStringLiteral(" AND CUAJUT=\"X\" AND CUANTUM>0")},
         Kind::AidChanged},
        {"rejected without reason",
         "UPDATE \"Cereri.dbf\" SET MOTIVR=\"\" WHERE NRCRT=?",
         {QStringLiteral("STATUT=\"RESPINS\"")},
         Kind::ReasonMissing},
        {"ceased without reason",
         "UPDATE \"Cereri.dbf\" SET MOTIVR=\"\" WHERE NRCRT=?",
         {QStringLiteral("STATUT=\"INCETAT\"")},
         Kind::ReasonMissing},
    };
}

// Filled by initTestCase, so a Folder can be made only after that has run.
QString g_demo; // made once, copied for each case

struct Folder
{
    // Removed with the Folder at the end of each case, so no fault carries over to the next.
    QTemporaryDir dir;
    // Keeps faults apart: two on one application could hide each other or give a finding that
    // belongs to neither plant.
    QSet<qint64> used; // applications already given a fault

    // Copies the files at the top level only, which is far cheaper than generating the data again
    // for each case.
    Folder()
    {
        for (const QString& f : QDir(g_demo).entryList(QDir::Files))
            QFile::copy(QDir(g_demo).filePath(f), dir.filePath(f));
    }

    // The first application of the month meeting `condition` not used before.
    qint64 pick(const QString& condition)
    {
        // Ordering by NR_CERE makes the picks repeatable and gives pairs their direction. The
        // first pick of a pair is the lowest unused number its condition allows, so the second
        // comes later, and that is where the duplicate finding is expected.
        Result<Dataset> q =
            SqlEngine(dir.path())
                .query(QStringLiteral("SELECT NRCRT FROM \"Cereri.dbf\" WHERE LUNACRT=? AND %1 ORDER BY NR_CERE")
                           .arg(condition),
                       {Value::number(Month)});
        // Picking happens outside the test function, where a QVERIFY would only return from this
        // helper. qFatal ends the run with the reason instead.
        if (!q)
            qFatal("%s", qPrintable(q.error()));
        for (bool more = q.value().first(); more; more = q.value().next()) {
            const qint64 key = qint64(q.value().value(0).toNumber());
            if (!used.contains(key)) {
                used.insert(key);
                return key;
            }
        }
        // Reached when the demo data has run out of suitable applications. A new fault in plants()
        // may need more of them per month.
        qFatal("no application for %s", qPrintable(condition));
    }

    // Plants the fault; the application the finding belongs to.
    qint64 plant(const Plant& p)
    {
        // The keys are collected in the order of the targets, which must be the order of the ?
        // marks in the statement.
        QList<Value> keys;
        for (const QString& t : p.targets)
            keys.append(Value::number(double(pick(t))));
        const Result<qint64> done = SqlEngine(dir.path()).execute(QString::fromLatin1(p.statement), keys);
        // A statement that changes nothing is treated as an error, or the missing finding would be
        // blamed on the check.
        if (!done || done.value() == 0)
            qFatal("%s: %s", p.name, qPrintable(done ? QStringLiteral("nothing changed") : done.error()));
        return qint64(keys[p.at].toNumber());
    }

    // Reduces findings to what the plants can predict, leaving number, name and message to
    // messagesNameTheOtherApplication. The default AidTable agrees with the amounts the demo
    // folder was saved with; a different one makes stored aid look changed.
    QList<std::pair<Kind, qint64>> found(const AidTable& table = AidTable())
    {
        const Result<QList<MonthFinding>> r = MonthCheck::run(dir.path(), Month, table);
        if (!r)
            qFatal("%s", qPrintable(r.error()));
        QList<std::pair<Kind, qint64>> out;
        for (const MonthFinding& f : r.value())
            out.append({f.kind, f.nrcrt});
        return out;
    }
};

} // namespace

void TestMonthCheck::initTestCase()
{
    // Static, so the folder outlives this function and is still there for every later copy.
    static QTemporaryDir root;
    g_demo = root.filePath(QStringLiteral("demo"));
    DemoDataFolder::Options o;
    o.months = 2;
    o.perMonth = 80;
    // A fixed seed gives the same applications on each run, so a failing case can be repeated.
    o.seed = 7;
    QVERIFY(DemoDataFolder::generate(g_demo, o).ok());
}

void TestMonthCheck::cleanMonthHasNoFindings()
{
    Folder f;
    // The extra brackets keep the commas of the template arguments from splitting the macro's
    // parameters.
    QCOMPARE(f.found(), (QList<std::pair<Kind, qint64>>{}));
}

void TestMonthCheck::plantedFault_data()
{
    QTest::addColumn<int>("plant");
    // Only the index goes into the table, so Plant need not be made known to Qt's meta-type
    // system. plants() returns the same order on each call, so the index stays valid in
    // plantedFault().
    const QList<Plant> all = plants();
    for (int i = 0; i < all.size(); ++i)
        QTest::newRow(all[i].name) << i;
}

void TestMonthCheck::plantedFault()
{
    QFETCH(int, plant);
    const Plant p = plants()[plant];
    Folder f;
    const qint64 at = f.plant(p);
    // The whole list is compared, so a second finding caused by the same change fails as surely as
    // a missing one.
    QCOMPARE(f.found(), (QList<std::pair<Kind, qint64>>{{p.kind, at}}));
}

void TestMonthCheck::allPlantedFaultsTogether()
{
    Folder f;
    QList<std::pair<Kind, qint64>> expected;
    // All faults go into one Folder, whose set of used keys gives each its own applications. This
    // shows that one kind does not mask or trigger another.
    for (const Plant& p : plants())
        expected.append({p.kind, f.plant(p)});
    QList<std::pair<Kind, qint64>> found = f.found();
    // Listed by kind; within a kind by application number, which the picks need not follow.
    std::sort(expected.begin(), expected.end());
    // Pairs sort by kind first and by key second, which puts both lists in one order that does not
    // depend on how run() lists them.
    std::sort(found.begin(), found.end());
    QCOMPARE(found, expected);
}

// What the reports do not carry is not looked at.
void TestMonthCheck::notAFault_data()
{
    // Statement i takes the key of the application picked by target i.
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QStringList>("targets");
    const QString electricity = Active + QStringLiteral(" AND SUMAE>0");
    // A reason is written along with the rejection, since a rejected application without one would
    // be a finding of its own.
    QTest::newRow("rejected, its supplement left incomplete")
        << QStringList{QStringLiteral("UPDATE \"Cereri.dbf\" SET STATUT=\"RESPINS\", MOTIVR=\"Venituri\", CUANTUM=0, "
                                      "TOTAL=0, FURNE=\"\" WHERE NRCRT=?")}
        << QStringList{electricity};
    // The status INCETAT is outside Active: the number and date of the disposition are required of
    // approved and modified applications only.
    QTest::newRow("ceased without disposition")
        << QStringList{QStringLiteral("UPDATE \"Cereri.dbf\" SET NR_DISP=\"\", DATADISP=NULL WHERE NRCRT=?")}
        << QStringList{QStringLiteral("STATUT=\"INCETAT\"")};
    // Both applications end up with the same supplier and client code, but the first has SUMAE=0.
    // Only supplements still being paid are compared, so the pair is no duplicate.
    QTest::newRow("a contract kept after its supplement was removed")
        << QStringList{QStringLiteral("UPDATE \"Cereri.dbf\" SET FURNE=\"CEZ Vanzare\", CODCLE=\"E7777777\", SUMAE=0 "
                                      "WHERE NRCRT=?"),
                       QStringLiteral(
                           "UPDATE \"Cereri.dbf\" SET FURNE=\"CEZ Vanzare\", CODCLE=\"E7777777\" WHERE NRCRT=?")}
        << QStringList{electricity, electricity};
}

void TestMonthCheck::notAFault()
{
    QFETCH(QStringList, statements);
    QFETCH(QStringList, targets);
    Folder f;
    for (int i = 0; i < statements.size(); ++i) {
        // Each pick is made just before its statement, and the second cannot return the
        // application already changed by the first.
        const Result<qint64> done =
            SqlEngine(f.dir.path()).execute(statements[i], {Value::number(double(f.pick(targets[i])))});
        QVERIFY2(done.ok() && done.value() == 1, qPrintable(done.error()));
    }
    QCOMPARE(f.found(), (QList<std::pair<Kind, qint64>>{}));
}

void TestMonthCheck::aidTableChangedAfterSaving()
{
    Folder f;
    AidTable table;
    table.cu[0] = 330; // the first row's amount raised after the month was saved
    // An application whose stored 320 no longer matches the 330 now in the table.
    const qint64 first = f.pick(Active + QStringLiteral(" AND CUAJUT=\"X\" AND CUANTUM=320"));
    const QList<std::pair<Kind, qint64>> found = f.found(table);
    QVERIFY(found.contains(std::make_pair(Kind::AidChanged, first)));
    // Every application with that amount is reported, so the number of findings depends on the
    // demo data. What is checked is that the raised amount causes no finding of another kind.
    for (const auto& [kind, nrcrt] : found)
        QCOMPARE(kind, Kind::AidChanged);
}

void TestMonthCheck::messagesNameTheOtherApplication()
{
    Folder f;
    const SqlEngine sql(f.dir.path());
    const qint64 first = f.pick(QStringLiteral("NRCRT>0"));
    const qint64 second = f.pick(QStringLiteral("NRCRT>0"));
    // The numbers 7 and 9 are set by hand to fix which of the two is the later one, and the names
    // to make the message predictable.
    QVERIFY(sql.execute(QStringLiteral("UPDATE \"Cereri.dbf\" SET CNP=\"2900202123455\", NR_CERE=7, TITULAR=\"POP "
                                       "ION\" WHERE NRCRT=?"),
                        {Value::number(double(first))})
                .ok());
    QVERIFY(sql.execute(QStringLiteral("UPDATE \"Cereri.dbf\" SET CNP=\"2900202123455\", NR_CERE=9, TITULAR=\"POP "
                                       "VASILE\" WHERE NRCRT=?"),
                        {Value::number(double(second))})
                .ok());
    const Result<QList<MonthFinding>> r = MonthCheck::run(f.dir.path(), Month, AidTable());
    QVERIFY(r.ok());
    // One finding for the pair and not one for each side: number 9 is reported and its text points
    // back to number 7.
    QCOMPARE(r.value().size(), 1);
    const MonthFinding& d = r.value().first();
    QCOMPARE(d.nrCere, 9);
    QCOMPARE(d.titular, QStringLiteral("POP VASILE"));
    QCOMPARE(d.message, QStringLiteral("CNP-ul 2900202123455 (POP VASILE) apare si la cererea nr. 7 - POP ION."));
    QCOMPARE(MonthFinding::kindText(d.kind), QStringLiteral("CNP in doua cereri"));
}

void TestMonthCheck::countText_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    QTest::newRow("one") << 1 << QStringLiteral("o problema");
    QTest::newRow("two") << 2 << QStringLiteral("2 probleme");
    QTest::newRow("nineteen") << 19 << QStringLiteral("19 probleme");
    // Romanian puts "de" between the number and the noun according to the last two digits: not for
    // 1 to 19, but from 20 up. So 19 and 101 go without it, while 20 and 120 take it.
    QTest::newRow("twenty takes de") << 20 << QStringLiteral("20 de probleme");
    QTest::newRow("a hundred and one") << 101 << QStringLiteral("101 probleme");
    QTest::newRow("a hundred and twenty") << 120 << QStringLiteral("120 de probleme");
}

void TestMonthCheck::countText()
{
    QFETCH(int, count);
    QFETCH(QString, text);
    QCOMPARE(MonthFinding::countText(count), text);
}

QTEST_GUILESS_MAIN(TestMonthCheck)
#include "tst_MonthCheck.moc"
