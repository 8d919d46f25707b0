/*
 * Exercises the path of an application from its calculation to the stored row. The first tests
 * take the rules alone: aid amounts, supplements, household totals. The later ones work on real
 * tables that init() creates anew in a temporary folder. There the members are first collected in
 * a work table under the key of an unsaved application, and writing the application moves them to
 * Oameni.dbf under its new key and adds a history line. Several tests make the writing fail and
 * check that number, documents, members and history stay as they were.
 */
#include "../support/TableWriteFaults.h"
#include "applications/ApplicationAid.h"
#include "applications/ApplicationSaving.h"
#include "applications/ApplicationStore.h"
#include "applications/CnpCode.h"
#include "applications/MemberTotals.h"
#include "applications/MembersTable.h"
#include "applications/ReturningApplicant.h"
#include "applications/SupplementRules.h"
#include "core/FileFaults.h"
#include "core/FixedClock.h"
#include "core/RuntimeContext.h"
#include "core/SettingsKeys.h"
#include "store/KeyCounters.h"
#include "store/Tables.h"
#include "store/sql/SqlEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The amounts stored with an application, the supplement rules, the members' totals,
// the members work table, the checks before saving and the writing of applications.
class TestApplicationStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test function and before each data row, with cleanup() after it, so keys
    // and application numbers start afresh every time.
    void init();
    void cleanup();
    void calculeazaCererea_data();
    void calculeazaCererea();
    void supplementRules();
    void childrenBoundaries_data();
    void childrenBoundaries();
    void workTable();
    void writeAddedStoresRowMembersAndHistory();
    void writeAddedAppliesStatusRules();
    void writeModified();
    void writeModifiedOfAVanishedRow();
    void savingMovesNumberAndDocumentsOnlyWhenStored_data();
    void savingMovesNumberAndDocumentsOnlyWhenStored();
    void writeOfANumberTakenMeanwhile_data();
    void writeOfANumberTakenMeanwhile();
    void checks();
    void contracts_data();
    void contracts();
    void lookupAndLists();
    void returningApplicantLookUp_data();
    void returningApplicantLookUp();

private:
    // Completes twelve digits with their check digit, so the tests can write readable birth dates
    // and still get a well-formed CNP.
    static QString cnp(const QString& first12) { return first12 + QString::number(CnpCode::checkDigit(first12)); }
    QString dataFolder() const { return m_context->dataFolder(); }
    void exec(const QString& sql, const QList<Value>& params = {});
    Dataset query(const QString& sql, const QList<Value>& params = {});
    ApplicationRecord sample() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RuntimeContext> m_context;
    FixedClock m_clock{QDateTime(QDate(2024, 1, 10), QTime(9, 30))};
    std::unique_ptr<ApplicationStore> m_store;
};

void TestApplicationStore::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_context = std::make_unique<RuntimeContext>(m_dir->filePath("home"), m_dir->filePath("machine"));
    QVERIFY(m_context->prepareFolders());
    // The label is set before the store is used because it ends up in the UTILIZATOR column of the
    // history, where a test reads it back.
    m_context->setOperatorLabel(QStringLiteral("PC1 - ana"));
    QVERIFY(Tables::createTables(*m_context));
    m_store = std::make_unique<ApplicationStore>(*m_context, m_clock);
}

void TestApplicationStore::cleanup()
{
    // Reverse order of init(): the store was built on the context, whose folders lie in the
    // directory that goes last.
    m_store.reset();
    m_context.reset();
    m_dir.reset();
}

// QVERIFY2 leaves only this helper, so after a failed statement the test is marked as failed but
// its next lines still run.
void TestApplicationStore::exec(const QString& sql, const QList<Value>& params)
{
    const auto r = SqlEngine(dataFolder()).execute(sql, params);
    QVERIFY2(r.ok(), qPrintable(r.error()));
}

// A failed query is logged and gives an empty Dataset instead of ending the test.
Dataset TestApplicationStore::query(const QString& sql, const QList<Value>& params)
{
    auto r = SqlEngine(dataFolder()).query(sql, params);
    if (!r.ok())
        qWarning("%s", qPrintable(r.error()));
    return r.ok() ? r.value() : Dataset();
}

// A November 2024 household of three with wood and gas supplements. The status and the heating aid
// mark keep their defaults, which read back from the table as APROBAT and "X". Tests change only
// the fields they are about, so a new value here shifts the expected amounts in several of them.
ApplicationRecord TestApplicationStore::sample() const
{
    ApplicationRecord r;
    // Month codes are year * 12 + month - 1: 2024 * 12 + 10 = 24298 is November 2024, the month of
    // dataCere below.
    r.lunaDec = 2024 * 12 + 10;
    r.lunaCrt = 2024 * 12 + 10;
    r.titular = QStringLiteral("POPESCU ION");
    r.cnp = cnp(QStringLiteral("180010102109"));
    r.localit = QStringLiteral("SANDULENI");
    r.adresa = QStringLiteral("STR. MARE 1");
    r.nrMembri = 3;
    r.tvenit = 1000;
    r.nrLuni = 5;
    r.nrCere = 17;
    r.dataCere = QDate(2024, 11, 4);
    r.sumaL = 20;
    // The values go by position: holder, the holder's CNP, supplier, client code, consumption
    // point, amount.
    r.gaz = {QStringLiteral("POPESCU ION"), r.cnp, QStringLiteral("E-ON"), QStringLiteral("G123"),
             QStringLiteral("P9"),          10};
    r.stCiv = QStringLiteral("UC");
    r.sitScol = QStringLiteral("M");
    r.sitProf = QStringLiteral("salariat");
    r.nrCam = 2;
    r.copii14 = 1;
    return r;
}

// The aid per month depends on the income per member, and the total is that aid times the months.
// In the first row 400 / 2 = 200 gives 320, and 320 * 5 = 1600. An income of exactly 200 still
// belongs to the first step of the table.
void TestApplicationStore::calculeazaCererea_data()
{
    QTest::addColumn<double>("members");
    QTest::addColumn<double>("income");
    QTest::addColumn<QString>("statut");
    QTest::addColumn<bool>("cuAjut");
    QTest::addColumn<double>("months");
    QTest::addColumn<double>("venitM");
    QTest::addColumn<double>("cuantum");
    QTest::addColumn<double>("total");
    QTest::newRow("200 per member is row 1") << 2.0 << 400.0 << "APROBAT" << true << 5.0 << 200.0 << 320.0 << 1600.0;
    QTest::newRow("income per member kept to 4 decimals")
        << 3.0 << 1000.0 << "MODIFICAT" << true << 4.0 << 333.3333 << 256.0 << 1024.0;
    // 2.9 members count as 2, so 641 / 2 = 320.5. Dividing by 2.9 would give about 221 per member.
    QTest::newRow("fraction of members cut") << 2.9 << 641.0 << "APROBAT" << true << 1.0 << 320.5 << 256.0 << 256.0;
    // Here and in the next two rows the income per member is still worked out; only the aid and
    // the total become 0.
    QTest::newRow("heating aid unticked") << 2.0 << 400.0 << "APROBAT" << false << 5.0 << 200.0 << 0.0 << 0.0;
    QTest::newRow("ceased") << 2.0 << 400.0 << "INCETAT" << true << 5.0 << 200.0 << 0.0 << 0.0;
    QTest::newRow("rejected") << 1.0 << 100.0 << "RESPINS" << true << 5.0 << 100.0 << 0.0 << 0.0;
    // The monthly aid stays at 320 and only the total is 0, which tells this case from an
    // application without a right to aid.
    QTest::newRow("no months") << 2.0 << 400.0 << "APROBAT" << true << 0.0 << 200.0 << 320.0 << 0.0;
    // Zero members gives 0 per member without dividing, and also no aid, although 0 would
    // otherwise be the lowest income.
    QTest::newRow("no members, no division") << 0.0 << 400.0 << "APROBAT" << true << 5.0 << 0.0 << 0.0 << 0.0;
}

void TestApplicationStore::calculeazaCererea()
{
    QFETCH(double, members);
    QFETCH(double, income);
    QFETCH(QString, statut);
    QFETCH(bool, cuAjut);
    QFETCH(double, months);
    // A default AidTable supplies the steps and amounts, so the expected values hold only for the
    // defaults of that type.
    const auto a =
        ApplicationAid::calculeazaCererea(AidTable{}, members, income, statusFromText(statut), cuAjut, months);
    QTEST(a.venitM, "venitM");
    QTEST(a.cuantum, "cuantum");
    QTEST(a.total, "total");
}

// Covers four rules: the amount by kind of heating, the recognition of the higher electricity
// amount, the clearing of supplements by status, and the reason given when two contracts match.
void TestApplicationStore::supplementRules()
{
    AidTable t;
    QCOMPARE(SupplementRules::value(u'L', t), 20);
    QCOMPARE(SupplementRules::value(u'G', t), 10);
    QCOMPARE(SupplementRules::value(u'T', t), 10);
    QCOMPARE(SupplementRules::value(u'E', t), 30);
    // The third argument asks for the amount of electricity as the only source, 70 instead of 30.
    QCOMPARE(SupplementRules::value(u'E', t, true), 70);
    QVERIFY(SupplementRules::isOnlySource(70, t));
    QVERIFY(!SupplementRules::isOnlySource(30, t));
    // The amount is compared with the table in use and not with a fixed 70: once indE2 is 75, a
    // stored 70 no longer counts as the only source.
    t.indE2 = 75;
    QVERIFY(!SupplementRules::isOnlySource(70, t));
    // Rounds to whole lei, with a half going up: 10.5 gives 11 and 10.49 gives 10.
    QCOMPARE(SupplementRules::leiLuna(10.5), 11);
    QCOMPARE(SupplementRules::leiLuna(10.49), 10);

    ApplicationRecord r = sample();
    r.electrica = {QStringLiteral("ION"), QStringLiteral("123"), QStringLiteral("CEZ"),
                   QStringLiteral("C1"),  QStringLiteral("P1"),  30};
    r.termica = {QStringLiteral("ANA"), QStringLiteral("456"), QStringLiteral("TERMO"), QStringLiteral("T1"), {}, 10};
    // A rejected application loses its supplements: the wood amount, and for each contract the
    // supplier, the client code, the consumption point and the amount. All three contracts are
    // filled beforehand, so the loop really sees them emptied.
    r.statut = ApplicationStatus::Respins;
    SupplementRules::clearForStatus(r);
    QCOMPARE(r.sumaL, 0.0);
    for (const SupplementContract* c : {&r.gaz, &r.electrica, &r.termica}) {
        QVERIFY(c->furnizor.isEmpty() && c->codClient.isEmpty() && c->pod.isEmpty());
        QCOMPARE(c->value, 0.0);
    }
    // The holders stay.
    QCOMPARE(r.electrica.titular, QStringLiteral("ION"));
    QCOMPARE(r.termica.cnp, QStringLiteral("456"));

    // The first pair is compared with the second, code with code and point with point. Both equal
    // gives the joint text, one equal gives its own. Two empty points are not a match, so "C1"
    // with empty points names the code alone.
    QCOMPARE(SupplementRules::matchReason("C1", "P1", "C1", "P1"),
             QStringLiteral("acelasi Cod de client si acelasi POD"));
    QCOMPARE(SupplementRules::matchReason("C2", "P1", "C1", "P1"), QStringLiteral("acelasi POD"));
    QCOMPARE(SupplementRules::matchReason("C1", "", "C1", ""), QStringLiteral("acelasi Cod de client"));
    // An empty consumption point matching an empty one names no reason.
    QCOMPARE(SupplementRules::matchReason("C2", "", "C1", ""), QString());
}

// A CNP holds a digit for sex and century and then the birth date as YYMMDD: 5 06 03 15 is a man
// born on 15.03.2006. The rows lie on the limit days and one day beside them, since an error of
// one day would change the counts stored with the application.
void TestApplicationStore::childrenBoundaries_data()
{
    QTest::addColumn<QString>("birth12"); // the first twelve digits of the member's CNP
    QTest::addColumn<int>("copii14");
    QTest::addColumn<int>("copii18");
    // Application date 15.03.2024: 18 years before is 15.03.2006, 14 years before 15.03.2010.
    QTest::newRow("exactly 18 years: a child over 14") << "506031502001" << 0 << 1;
    // Born on 14.03.2006, hence 18 years and one day old: counted in neither group of children.
    QTest::newRow("a day more than 18: adult") << "506031402001" << 0 << 0;
    QTest::newRow("exactly 14 years: over 14") << "510031502001" << 0 << 1;
    // Born on 16.03.2010 and 14 only on the following day, so still in the younger group.
    QTest::newRow("a day less than 14: up to 14") << "510031602001" << 1 << 0;
    // Neither this row nor the next yields a birth date. Such a member is taken for an adult and
    // not for a child, and the recalculation does not fail.
    QTest::newRow("no birth date: adult") << "51013xx02001" << 0 << 0;
    QTest::newRow("month 13: adult") << "510131502001" << 0 << 0;
}

void TestApplicationStore::childrenBoundaries()
{
    QFETCH(QString, birth12);
    // The last digit of the child's CNP is a plain 0 and not a computed check digit, so the age
    // has to come from the birth date digits alone. The father adds to members and income but to
    // neither group of children.
    QList<MemberRow> members{{1, -2, "TATA", cnp(QStringLiteral("180010102109")), 1200.25, "beneficiar"},
                             {2, -2, "COPIL", birth12 + u'0', 0.1, "copil"}};
    const auto t = MemberTotals::recalculeazaTotaluri(members, QDate(2024, 3, 15));
    QCOMPARE(t.members, 2);
    // The sum is 1200.25 + 0.1. QCOMPARE allows doubles a small relative difference, so binary
    // rounding does not matter here.
    QCOMPARE(t.income, 1200.35);
    // The cast is needed because QTEST wants the same type as the data column, which is int.
    QTEST(int(t.copii14), "copii14");
    QTEST(int(t.copii18), "copii18");
}

// Follows the members work table through its life: creation, reuse of the file, adding, changing,
// removing, copying in, clearing and deletion. The key -2 stands for the application that is not
// stored yet.
void TestApplicationStore::workTable()
{
    KeyCounters counters(dataFolder());
    QVERIFY(counters.setKey(SettingsKeys::NrOm, 50));
    auto created = MembersTable::createTemporary(m_context->tempFolder());
    QVERIFY2(created.ok(), qPrintable(created.error()));
    MembersTable work = created.value();
    QVERIFY(work.isTemporary());
    QCOMPARE(QFileInfo(work.path()).fileName(), QStringLiteral("FOm0.dbf"));
    QCOMPARE(QFileInfo(work.path()).dir().dirName(), QStringLiteral("TmpFocarix"));
    // What a cancelled editor left behind is replaced by an empty table at the next opening.
    QVERIFY(work.add(counters, -2, {0, 0, "LEFT", "1", 1, "adult"}).ok());
    QVERIFY(counters.setKey(SettingsKeys::NrOm, 50));
    created = MembersTable::createTemporary(m_context->tempFolder());
    QVERIFY(created.ok());
    // The new table takes the same path as the old one, so the handle held in work now reads the
    // new, empty table.
    QCOMPARE(created.value().path(), work.path());
    QVERIFY(work.rows(-2).value().isEmpty());

    // The counter put back does not give key 50 again: it was handed out once.
    const auto a = work.add(counters, -2, {0, 0, "  POP \"ANA\"  ", "123", 10.5, "beneficiar"});
    const auto b = work.add(counters, -2, {0, 0, "POP DAN", "456", 0, "copil"});
    QVERIFY(a.ok() && b.ok());
    // Keys come from the counter shared with Oameni.dbf. Setting it back to 50 has no effect,
    // since 50 went to the row left behind; the new rows get 51 and 52, and 53 is next.
    QCOMPARE(a.value(), 51);
    QCOMPARE(b.value(), 52);
    QCOMPARE(counters.peekKey(SettingsKeys::NrOm), 53);
    auto rows = work.rows(-2);
    QVERIFY(rows.ok());
    QCOMPARE(rows.value().size(), 2);
    // Adding cleans the name: the outer blanks and the quotes are gone.
    QCOMPARE(rows.value()[0].titular, QStringLiteral("POP ANA"));
    QCOMPARE(rows.value()[0].venit, 10.5);

    MemberRow changed = rows.value()[1];
    changed.titular = QStringLiteral("POP DANIEL");
    changed.venit = 99.99;
    // The row to change is found by the key inside the record, so changed must keep the nrom it
    // was read with.
    QVERIFY(work.update(changed));
    QVERIFY(work.remove(51));
    rows = work.rows(-2);
    QCOMPARE(rows.value().size(), 1);
    QCOMPARE(rows.value()[0], (MemberRow{52, -2, "POP DANIEL", "456", 99.99, "copil"}));

    // The incoming rows carry keys 7 and 8 and belong to application 3. Copying files them under
    // -2 and gives them the next free keys, 53 and 54, so they cannot clash with the rows they
    // were taken from.
    QVERIFY(work.copyIn(counters, -2, {{7, 3, "X", "1", 1, "adult"}, {8, 3, "Y", "2", 2, "copil"}}));
    rows = work.rows(-2);
    QCOMPARE(rows.value().size(), 3);
    QCOMPARE(rows.value()[1].nrom, 53);
    QCOMPARE(rows.value()[2].nrom, 54);
    QVERIFY(work.clear(-2));
    QVERIFY(work.rows(-2).value().isEmpty());

    QVERIFY(work.removeFile());
    QVERIFY(!QFileInfo::exists(work.path()));
    // Oameni.dbf is never deleted.
    const MembersTable stored = MembersTable::stored(dataFolder());
    QVERIFY(!stored.isTemporary());
    QVERIFY(!stored.removeFile());
    QVERIFY(QFileInfo::exists(stored.path()));
}

// Stores a new application with two members and checks the row, the members' new owner, the
// history and the cleaned texts.
void TestApplicationStore::writeAddedStoresRowMembersAndHistory()
{
    KeyCounters counters(dataFolder());
    QVERIFY(counters.setKey(SettingsKeys::NrCrt, 40));
    auto work = MembersTable::createTemporary(m_context->tempFolder()).value();
    QVERIFY(work.add(counters, -2, {0, 0, "POPESCU ION", sample().cnp, 1000, "beneficiar"}).ok());
    QVERIFY(work.add(counters, -2, {0, 0, "POPESCU ANA", "2", 0, "partener"}).ok());

    ApplicationRecord r = sample();
    // Quotes and a doubled blank are put in on purpose; the table must hold "POPESCU ION" and
    // "STR. MARE 1".
    r.titular = QStringLiteral("POPESCU \"ION\"");
    r.adresa = QStringLiteral("STR.  \"MARE\" 1");
    const auto key = m_store->writeAdded(r, work, AidTable{});
    QVERIFY2(key.ok(), qPrintable(key.error()));
    QCOMPARE(key.value(), 40);
    // Once the application is stored its members are in Oameni.dbf, so the work table's file is
    // removed. A test that goes on working with members must create a new one.
    QVERIFY(!QFileInfo::exists(work.path()));

    Dataset ds = query(QStringLiteral("SELECT * FROM \"Cereri.dbf\""));
    QCOMPARE(ds.recordCount(), 1);
    ds.first();
    QCOMPARE(ds.value("NRCRT").toNumber(), 40.0);
    QCOMPARE(ds.value("TITULAR").toText().trimmed(), QStringLiteral("POPESCU ION"));
    QCOMPARE(ds.value("ADRESA").toText().trimmed(), QStringLiteral("STR. MARE 1"));
    QCOMPARE(ds.value("LUNADEC").toNumber(), 2024.0 * 12 + 10);
    QCOMPARE(ds.value("LUNACRT").toNumber(), 2024.0 * 12 + 10);
    // 1000 / 3 is 333.3333 in the calculation but is read back from the table with two decimals.
    // The aid for it is 256, and 256 * 5 months = 1280.
    QCOMPARE(ds.value("VENITM").toNumber(), 333.33);
    QCOMPARE(ds.value("CUANTUM").toNumber(), 256.0);
    QCOMPARE(ds.value("TOTAL").toNumber(), 1280.0);
    QCOMPARE(ds.value("CUAJUT").toText(), QStringLiteral("X"));
    QCOMPARE(ds.value("SUMAL").toNumber(), 20.0);
    QCOMPARE(ds.value("FURNG").toText().trimmed(), QStringLiteral("E-ON"));
    QCOMPARE(ds.value("PODG").toText().trimmed(), QStringLiteral("P9"));
    QCOMPARE(ds.value("SUMAG").toNumber(), 10.0);
    QCOMPARE(ds.value("SUMAE").toNumber(), 0.0);
    QCOMPARE(ds.value("NR_CERE").toNumber(), 17.0);
    QCOMPARE(ds.value("DATACERE").toDate(), QDate(2024, 11, 4));
    QCOMPARE(ds.value("STATUT").toText().trimmed(), QStringLiteral("APROBAT"));
    QCOMPARE(ds.value("STCIV").toText().trimmed(), QStringLiteral("UC"));
    QCOMPARE(ds.value("SITSCOL").toText().trimmed(), QStringLiteral("M"));
    QCOMPARE(ds.value("COPII14").toNumber(), 1.0);
    QCOMPARE(ds.value("MODPLATA").toText().trimmed(), QStringLiteral("CEC"));
    // Number and date of the disposition stay empty in a new application.
    QVERIFY(ds.value("NR_DISP").toText().trimmed().isEmpty());
    QVERIFY(ds.value("DATADISP").isNull());

    Dataset m = query(QStringLiteral("SELECT NROM, NRCRT, TITULAR FROM \"Oameni.dbf\" ORDER BY NROM"));
    QCOMPARE(m.recordCount(), 2);
    // Both members were collected under -2 and must now carry the application's key 40.
    for (m.first(); !m.eof(); m.next())
        QCOMPARE(m.value("NRCRT").toNumber(), 40.0);

    Dataset log = query(QStringLiteral("SELECT ACTIUNE, UTILIZATOR FROM \"Log.dbf\""));
    QCOMPARE(log.recordCount(), 1);
    log.first();
    // The line names the application by its number 17 and not by its key 40, and uses the cleaned
    // name.
    QCOMPARE(log.value(0).toText().trimmed(), QStringLiteral("Adaugare Cerere 17 - POPESCU ION"));
    QCOMPARE(log.value(1).toText().trimmed(), QStringLiteral("PC1 - ana"));
}

// A change mark belongs to an active application and a reason to one that ended. The ceased one
// keeps its reason, with the blanks tidied, and loses the mark; the approved one keeps the mark
// and loses the reason.
void TestApplicationStore::writeAddedAppliesStatusRules()
{
    auto work = MembersTable::createTemporary(m_context->tempFolder()).value();
    ApplicationRecord r = sample();
    r.statut = ApplicationStatus::Incetat;
    r.cuModif = true;
    r.motivR = QStringLiteral("  a  plecat ");
    QVERIFY(m_store->writeAdded(r, work, AidTable{}).ok());

    r = sample();
    r.cuModif = true;
    r.motivR = QStringLiteral("ramas de ieri");
    // Number 17 is already taken in this month and year, and writeAdded() refuses a number twice.
    // The number also fixes the order of the two rows in the query below.
    r.nrCere = 18;
    QVERIFY(m_store->writeAdded(r, MembersTable::createTemporary(m_context->tempFolder()).value(), AidTable{}).ok());

    Dataset ds = query(QStringLiteral("SELECT STATUT, CUMODIF, MOTIVR, CUANTUM, TOTAL, SUMAL, SUMAG, FURNG, TITG "
                                      "FROM \"Cereri.dbf\" ORDER BY NR_CERE"));
    QCOMPARE(ds.recordCount(), 2);
    ds.first();
    QCOMPARE(ds.value("CUMODIF").toText().trimmed(), QString());
    QCOMPARE(ds.value("MOTIVR").toText().trimmed(), QStringLiteral("a plecat"));
    QCOMPARE(ds.value("CUANTUM").toNumber(), 0.0);
    QCOMPARE(ds.value("SUMAL").toNumber(), 0.0);
    QCOMPARE(ds.value("SUMAG").toNumber(), 0.0);
    QCOMPARE(ds.value("FURNG").toText().trimmed(), QString());
    // The holder of the gas contract remains although supplier and amount were cleared.
    QCOMPARE(ds.value("TITG").toText().trimmed(), QStringLiteral("POPESCU ION"));
    ds.next();
    QCOMPARE(ds.value("CUMODIF").toText(), QStringLiteral("X"));
    QCOMPARE(ds.value("MOTIVR").toText().trimmed(), QString());
}

// Loads a stored application, changes it and saves it three times: without documents, with the
// question answered no, and answered yes. Afterwards the row must show the new income and amounts
// but keep what the editor does not own.
void TestApplicationStore::writeModified()
{
    auto work = MembersTable::createTemporary(m_context->tempFolder()).value();
    const auto key = m_store->writeAdded(sample(), work, AidTable{});
    QVERIFY(key.ok());
    // Written past the store, as something the editor does not handle. The check at the end shows
    // that saving leaves it in place.
    exec(QStringLiteral("UPDATE \"Cereri.dbf\" SET NR_DISP=\"12/2024\""));

    auto loaded = m_store->load(key.value());
    QVERIFY(loaded.ok() && loaded.value().has_value());
    ApplicationRecord r = *loaded.value();
    QCOMPARE(r.titular, QStringLiteral("POPESCU ION"));
    QCOMPARE(r.gaz.codClient, QStringLiteral("G123"));
    QCOMPARE(r.dataCere, QDate(2024, 11, 4));
    // 300 / 3 members = 100 each, which moves the household to the first step: 320 a month and 320
    // * 5 = 1600 in all.
    r.tvenit = 300;
    r.lunaCrt = 1; // what the editor says of the month is not written
    r.titular = QStringLiteral("POPESCU IONEL");

    // Without saved documents nobody is asked.
    int asked = 0;
    const ApplicationSaving saving(*m_store);
    // The callback is the question whether the old documents may be deleted. Counting its calls
    // shows when it is asked, here not at all.
    QVERIFY(saving.save(r, work, AidTable{}, [&] {
        ++asked;
        return true;
    }));
    QCOMPARE(asked, 0);

    const QString n = QString::number(key.value());
    for (const QString& name : {"C" + n + ".rtf", "CS" + n + ".rtf", "A" + n + ".rtf"}) {
        QFile f(QDir(dataFolder()).filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QCOMPARE(m_store->oldDocuments(key.value()).size(), 3);
    // Answering no does not cancel the saving: the application is written and the three documents
    // stay.
    QVERIFY(saving.save(r, work, AidTable{}, [&] {
        ++asked;
        return false;
    }));
    QCOMPARE(asked, 1);
    QCOMPARE(m_store->oldDocuments(key.value()).size(), 3);
    QVERIFY(saving.save(r, work, AidTable{}, [&] {
        ++asked;
        return true;
    }));
    QCOMPARE(asked, 2);
    QVERIFY(m_store->oldDocuments(key.value()).isEmpty());

    Dataset ds = query(QStringLiteral("SELECT * FROM \"Cereri.dbf\""));
    QCOMPARE(ds.recordCount(), 1);
    ds.first();
    QCOMPARE(ds.value("TVENIT").toNumber(), 300.0);
    QCOMPARE(ds.value("VENITM").toNumber(), 100.0);
    QCOMPARE(ds.value("CUANTUM").toNumber(), 320.0);
    QCOMPARE(ds.value("TOTAL").toNumber(), 1600.0);
    QCOMPARE(ds.value("LUNACRT").toNumber(), 2024.0 * 12 + 10);
    QCOMPARE(ds.value("NR_DISP").toText().trimmed(), QStringLiteral("12/2024"));

    Dataset log = query(QStringLiteral("SELECT ACTIUNE FROM \"Log.dbf\" ORDER BY IDLOG"));
    // The rows are ordered by IDLOG, so the last one belongs to the latest saving.
    log.last();
    QCOMPARE(log.value(0).toText().trimmed(), QStringLiteral("Modificare Cerere 17 - POPESCU IONEL"));
}

// The row may have been deleted since it was loaded. The change then has to report a failure and
// leave no history line for something that did not happen.
void TestApplicationStore::writeModifiedOfAVanishedRow()
{
    ApplicationRecord r = sample();
    r.nrcrt = 99;
    const Status s = m_store->writeModified(r, AidTable{}, {});
    QVERIFY(!s.ok());
    QCOMPARE(query(QStringLiteral("SELECT * FROM \"Log.dbf\"")).recordCount(), 0);
}

// Crosses adding and modifying with a successful and a failing write, because the documents are
// treated differently in the two modes while the number is not.
void TestApplicationStore::savingMovesNumberAndDocumentsOnlyWhenStored_data()
{
    QTest::addColumn<bool>("adding");
    QTest::addColumn<bool>("rowWritten");
    QTest::newRow("added and stored") << true << true;
    QTest::newRow("added, the row not written") << true << false;
    QTest::newRow("modified and stored") << false << true;
    QTest::newRow("modified, the row not written") << false << false;
}

// The proposed number moves on and the old documents go only with an application
// that was stored; the question about the documents is asked once, before the writing.
void TestApplicationStore::savingMovesNumberAndDocumentsOnlyWhenStored()
{
    QFETCH(bool, adding);
    QFETCH(bool, rowWritten);
    const auto stored = m_store->writeAdded(sample(), MembersTable::createTemporary(m_context->tempFolder()).value(),
                                            AidTable{});
    QVERIFY(stored.ok());
    const QString n = QString::number(stored.value());
    for (const QString& name : {"C" + n + ".rtf", "CS" + n + ".rtf", "A" + n + ".rtf"}) {
        QFile f(QDir(dataFolder()).filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // The proposed number starts at 5 and the application is saved with 30. A stored one moves the
    // proposal to 30 + 1 = 31, a failed one leaves 5.
    QVERIFY(m_store->setNextNumber(5));

    KeyCounters counters(dataFolder());
    auto work = MembersTable::createTemporary(m_context->tempFolder()).value();
    ApplicationRecord r = sample();
    r.nrCere = 30;
    r.tvenit = 600;
    // The key decides the mode: a record that keeps the default key is added, one that carries a
    // stored key modifies that row.
    if (adding) {
        r.cnp = cnp(QStringLiteral("285020202109"));
        QVERIFY(work.add(counters, ApplicationRecord::NewKey, {0, 0, "IONESCU ANA", r.cnp, 600, "beneficiar"}).ok());
    } else {
        r.nrcrt = stored.value();
    }
    int asked = 0;
    // Starts as a failure only because the variable has to outlive the block below, where the real
    // result replaces it.
    Result<ApplicationSaving::Saved> saved = Result<ApplicationSaving::Saved>::failure(QString());
    {
        // The fault is active only while the guard lives. The inner block ends it before the
        // checks, which read the same tables and must see their real state.
        FaultHookGuard faults(rowWritten ? nullptr : &failApplicationRows);
        saved = ApplicationSaving(*m_store).save(r, work, AidTable{}, [&] {
            ++asked;
            return true;
        });
    }
    QCOMPARE(saved.ok(), rowWritten);
    // A new application has no documents to ask about. A modification asks even when the writing
    // then fails, since the question comes first.
    QCOMPARE(asked, adding ? 0 : 1);
    QCOMPARE(m_store->nextNumber(), rowWritten ? 31 : 5);
    // The three documents disappear in one case only, a modification that was stored.
    QCOMPARE(m_store->oldDocuments(stored.value()).size(), rowWritten && !adding ? 0 : 3);
    const Dataset rows = query(QStringLiteral("SELECT NRCRT FROM \"Cereri.dbf\" WHERE NR_CERE=30"));
    QCOMPARE(rows.recordCount(), rowWritten ? 1 : 0);
    if (adding && !rowWritten) // the clerk's members wait in the work table for another try
        QCOMPARE(work.rows(ApplicationRecord::NewKey).value().size(), 1);
}

// The number must be unique among applications of the same month and the same year of DATACERE, so
// an equal number with a date in 2023 is accepted.
void TestApplicationStore::writeOfANumberTakenMeanwhile_data()
{
    QTest::addColumn<bool>("adding");
    QTest::addColumn<QDate>("dataCere");
    QTest::addColumn<bool>("written");
    QTest::newRow("added under the number") << true << QDate(2024, 11, 20) << false;
    QTest::newRow("added, the date of another year") << true << QDate(2023, 12, 1) << true;
    QTest::newRow("modified onto the number") << false << QDate(2024, 11, 20) << false;
    QTest::newRow("modified, the date of another year") << false << QDate(2023, 12, 1) << true;
}

// Another workstation saved number 17 after this one's checks passed: the writing
// itself refuses to store the number twice in the month, and nothing is written.
void TestApplicationStore::writeOfANumberTakenMeanwhile()
{
    QFETCH(bool, adding);
    QFETCH(QDate, dataCere);
    QFETCH(bool, written);
    // Two applications are stored first, number 18 and then number 17. The test next tries to
    // store 17 once more, either as a new application or by renumbering the one with 18.
    ApplicationRecord other = sample();
    other.nrCere = 18;
    other.titular = QStringLiteral("IONESCU ANA");
    const auto otherKey =
        m_store->writeAdded(other, MembersTable::createTemporary(m_context->tempFolder()).value(), AidTable{});
    QVERIFY(otherKey.ok());
    QVERIFY(m_store->writeAdded(sample(), MembersTable::createTemporary(m_context->tempFolder()).value(), AidTable{})
                .ok()); // number 17, from the other workstation

    KeyCounters counters(dataFolder());
    auto work = MembersTable::createTemporary(m_context->tempFolder()).value();
    QVERIFY(work.add(counters, ApplicationRecord::NewKey, {0, 0, "IONESCU ANA", other.cnp, 500, "beneficiar"}).ok());
    // Counted beforehand because the two preparing writes have left history lines of their own.
    const qint64 logRows = query(QStringLiteral("SELECT * FROM \"Log.dbf\"")).recordCount();
    ApplicationRecord r = other;
    r.nrCere = 17;
    r.dataCere = dataCere;
    Status s;
    if (adding) {
        const auto key = m_store->writeAdded(r, work, AidTable{});
        // Brings both ways of writing to one Status, so the checks below serve both.
        s = key ? Status::success() : Status::failure(key.error());
    } else {
        r.nrcrt = otherKey.value();
        s = m_store->writeModified(r, AidTable{}, {});
    }
    QCOMPARE(s.ok(), written);
    const Dataset numbered = query(QStringLiteral("SELECT NRCRT FROM \"Cereri.dbf\" WHERE NR_CERE=17"));
    QCOMPARE(numbered.recordCount(), written ? 2 : 1);
    QCOMPARE(query(QStringLiteral("SELECT * FROM \"Log.dbf\"")).recordCount(), logRows + (written ? 1 : 0));
    if (written)
        return;
    // The text begins with a fixed constant, so a caller can recognise this case from the error
    // and offer another number.
    QVERIFY2(s.error().startsWith(ApplicationStore::NumberTaken), qPrintable(s.error()));
    QCOMPARE(query(QStringLiteral("SELECT * FROM \"Cereri.dbf\"")).recordCount(), 2);
    // Both stored applications had empty work tables, so a single row here would be a member of
    // the refused application.
    QCOMPARE(query(QStringLiteral("SELECT * FROM \"Oameni.dbf\"")).recordCount(), 0);
    if (adding) { // the clerk's members stay in the work table for another try
        QCOMPARE(work.rows(ApplicationRecord::NewKey).value().size(), 1);
        return;
    }
    Dataset kept = query(QStringLiteral("SELECT NR_CERE FROM \"Cereri.dbf\" WHERE NRCRT=?"),
                         {Value::number(double(otherKey.value()))});
    // The refused change must leave the old number 18 in the row.
    QVERIFY(kept.first());
    QCOMPARE(kept.value(0).toNumber(), 18.0);
}

// The lookups that warn before saving. Application 1 is in November 2024, application 2 in the
// same month but dated 2023, and application 3 one month earlier with the same CNP and number as
// the first.
void TestApplicationStore::checks()
{
    const int month = 2024 * 12 + 10;
    exec(QStringLiteral("INSERT INTO \"Cereri.dbf\" (NRCRT, LUNACRT, CNP, NR_CERE, DATACERE, TITULAR) VALUES "
                        "(1, ?, \"111\", 5, \"04.11.2024\", \"ION\"), (2, ?, \"222\", 6, \"05.11.2023\", \"ANA\"), "
                        "(3, ?, \"111\", 5, \"04.10.2024\", \"ION\")"),
         {Value::number(month), Value::number(month), Value::number(month - 1)});
    exec(QStringLiteral("INSERT INTO \"Oameni.dbf\" (NROM, NRCRT, TITULAR, CNP, CALITATE) VALUES "
                        "(1, 1, \"ION\", \"111\", \"beneficiar\"), (2, 1, \"DAN\", \"333\", \"copil\"), "
                        "(3, 3, \"MIA\", \"444\", \"copil\")"));

    QVERIFY(m_store->holderInMonth("111", month, std::nullopt).value());
    // The last argument leaves out one application, so that a record being edited does not report
    // itself as its own duplicate.
    QVERIFY(!m_store->holderInMonth("111", month, 1).value());
    // "333" is a child in application 1; members do not count as holders here.
    QVERIFY(!m_store->holderInMonth("333", month, std::nullopt).value());

    QVERIFY(m_store->numberInMonth(5, month, 2024, std::nullopt).value());
    QVERIFY(!m_store->numberInMonth(5, month, 2024, 1).value());
    // The same number of another year.
    QVERIFY(!m_store->numberInMonth(6, month, 2024, std::nullopt).value());
    QVERIFY(m_store->numberInMonth(6, month, 2023, std::nullopt).value());

    // Looks for a person who is listed in another household of the month other than as its
    // beneficiary. The name returned is the member's, DAN, and the number is that of the
    // application, 5.
    const auto asMember = m_store->holderAsMember("333", month);
    QVERIFY(asMember.ok() && asMember.value());
    QCOMPARE(asMember.value()->nrCere, 5);
    QCOMPARE(asMember.value()->titular, QStringLiteral("DAN"));
    QVERIFY(!m_store->holderAsMember("111", month).value()); // as "beneficiar"
    QVERIFY(!m_store->holderAsMember("444", month).value()); // another month

    const auto member = m_store->memberInMonth("333", month, std::nullopt);
    QVERIFY(member.value());
    QCOMPARE(member.value()->nrCere, 5);
    QCOMPARE(member.value()->dataCere, QDate(2024, 11, 4));
    // The last argument is the key of a member row and not of an application: row 2 is DAN
    // himself, and without it nobody else has "333".
    QVERIFY(!m_store->memberInMonth("333", month, 2).value());
    QVERIFY(!m_store->memberInMonth("444", month, std::nullopt).value());

    // Blank CNPs are not one person.
    exec(QStringLiteral(
        "INSERT INTO \"Oameni.dbf\" (NROM, NRCRT, TITULAR, CNP, CALITATE) VALUES (4, 1, \"FARA\", \"\", \"adult\")"));
    exec(QStringLiteral("UPDATE \"Cereri.dbf\" SET CNP=\"\" WHERE NRCRT=2"));
    QVERIFY(!m_store->memberInMonth("", month, std::nullopt).value());
    QVERIFY(!m_store->holderAsMember("", month).value());
    QVERIFY(!m_store->holderInMonth("", month, std::nullopt).value());
}

// A contract counts as used when the supplier is the same and either the client code or the
// consumption point agrees. The expected value is the number of the application found, 7 or 8,
// with 0 for none; -2 stands for an application not stored yet.
void TestApplicationStore::contracts_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("furnizor");
    QTest::addColumn<QString>("codClient");
    QTest::addColumn<QString>("pod");
    QTest::addColumn<int>("nrcrt");
    QTest::addColumn<int>("found"); // NR_CERE, 0 none
    QTest::newRow("same code, same supplier") << "G"
                                              << "E-ON"
                                              << "G1"
                                              << "X" << -2 << 7;
    // ENGIE with code G1 does exist, but only in application 3, which belongs to the month before.
    // The same code under E-ON must not count, since codes are compared within one supplier.
    QTest::newRow("same code, another supplier") << "G"
                                                 << "ENGIE"
                                                 << "G1"
                                                 << "X" << -2 << 0;
    QTest::newRow("same consumption point") << "E"
                                            << "CEZ"
                                            << "OTHER"
                                            << "P2" << -2 << 8;
    // The code G9 is unknown, yet application 1 is found, because its empty point equals the empty
    // one searched for. SupplementRules::matchReason() gives an empty text for this pair.
    QTest::newRow("empty points match") << "G"
                                        << "E-ON"
                                        << "G9"
                                        << "" << -2 << 7;
    // The search is made for application 1 itself, whose own contract must not be reported.
    QTest::newRow("its own application") << "G"
                                         << "E-ON"
                                         << "G1"
                                         << "X" << 1 << 0;
    QTest::newRow("thermal by code") << "T"
                                     << "TERMO"
                                     << "T1"
                                     << "" << -2 << 8;
    // For thermal energy only the code counts. If points were compared, the two empty ones would
    // match as they do for gas.
    QTest::newRow("thermal ignores points") << "T"
                                            << "TERMO"
                                            << "T2"
                                            << "" << -2 << 0;
}

void TestApplicationStore::contracts()
{
    // 24300 is 2025 * 12 + 0, January 2025, while the dates below are from 2024: the search goes
    // by LUNACRT and not by DATACERE.
    const int month = 24300;
    exec(QStringLiteral("INSERT INTO \"Cereri.dbf\" (NRCRT, LUNACRT, NR_CERE, DATACERE, TITULAR, FURNG, CODCLG, "
                        "FURNE, CODCLE, PODE, FURNT, CODCLT) VALUES "
                        "(1, ?, 7, \"01.11.2024\", \"ION\", \"E-ON\", \"G1\", \"\", \"\", \"\", \"\", \"\"), "
                        "(2, ?, 8, \"02.11.2024\", \"ANA\", \"\", \"\", \"CEZ\", \"E1\", \"P2\", \"TERMO\", \"T1\"), "
                        "(3, ?, 9, \"02.10.2024\", \"MIA\", \"ENGIE\", \"G1\", \"\", \"\", \"\", \"\", \"\")"),
         {Value::number(month), Value::number(month), Value::number(month - 1)});
    QFETCH(QString, kind);
    QFETCH(QString, furnizor);
    QFETCH(QString, codClient);
    QFETCH(QString, pod);
    QFETCH(int, nrcrt);
    QFETCH(int, found);
    const auto hit = m_store->contractInMonth(kind[0], month, nrcrt, furnizor, codClient, pod);
    QVERIFY2(hit.ok(), qPrintable(hit.error()));
    QCOMPARE(hit.value() ? int(hit.value()->nrCere) : 0, found);
}

// Covers the simple reads: the latest application of a person, the members, the lists of known
// values and the proposed number.
void TestApplicationStore::lookupAndLists()
{
    exec(QStringLiteral("INSERT INTO \"Cereri.dbf\" (NRCRT, LUNACRT, CNP, NR_CERE, LOCALIT, FURNE) VALUES "
                        "(1, 24280, \"111\", 5, \"VALEA\", \"CEZ\"), (2, 24290, \"111\", 6, \"\", \"\"), "
                        "(3, 24285, \"111\", 7, \"ALBA\", \"CEZ\"), (4, 24295, \"222\", 8, \"VALEA\", \"\")"));
    exec(QStringLiteral("INSERT INTO \"Oameni.dbf\" (NROM, NRCRT, TITULAR) VALUES (5, 2, \"B\"), (4, 2, \"A\")"));
    const auto latest = m_store->latestByCnp("111");
    QVERIFY(latest.ok() && latest.value());
    // The latest is the one with the highest month, 24290, and not the one with the highest key or
    // number, which here is application 3 with number 7.
    QCOMPARE(latest.value()->nrCere, 6);
    // Finding nothing is not an error: the result holds an empty optional, here as in load().
    QVERIFY(!m_store->latestByCnp("999").value());
    QVERIFY(!m_store->load(42).value());

    const auto members = m_store->membersOf(2);
    QCOMPARE(members.value().size(), 2);
    // Members come ordered by key, A with 4 before B with 5, although they were inserted the other
    // way round.
    QCOMPARE(members.value()[0].titular, QStringLiteral("A"));

    // Each value is given once, in alphabetical order, and blanks are left out: VALEA occurs twice
    // and application 2 has no place.
    QCOMPARE(m_store->distinctValues("LOCALIT").value(), (QStringList{"ALBA", "VALEA"}));
    QCOMPARE(m_store->distinctValues("FURNE").value(), (QStringList{"CEZ"}));
    QVERIFY(m_store->distinctValues("TITULAR").value().isEmpty());

    // In a fresh data folder the first number proposed is 1.
    QCOMPARE(m_store->nextNumber(), 1);
    QVERIFY(m_store->setNextNumber(18));
    QCOMPARE(m_store->nextNumber(), 18);
}

// Modifying also brings back the earlier application's data, but only adding may replace the
// members in the work table.
void TestApplicationStore::returningApplicantLookUp_data()
{
    QTest::addColumn<bool>("adding");
    QTest::addColumn<bool>("known");
    QTest::newRow("adding, a known CNP") << true << true;
    QTest::newRow("modifying, a known CNP") << false << true;
    QTest::newRow("adding, an unknown CNP") << true << false;
}

// A known applicant's household comes back; while adding, its members replace the
// work table's under new keys, and the stored application keeps its own.
void TestApplicationStore::returningApplicantLookUp()
{
    QFETCH(bool, adding);
    QFETCH(bool, known);
    KeyCounters counters(dataFolder());
    auto stored = MembersTable::createTemporary(m_context->tempFolder()).value();
    const ApplicationRecord s = sample();
    QVERIFY(stored.add(counters, ApplicationRecord::NewKey, {0, 0, "POPESCU ION", s.cnp, 1000, "beneficiar"}).ok());
    QVERIFY(stored.add(counters, ApplicationRecord::NewKey, {0, 0, "POPESCU ANA", "", 0, "partener"}).ok());
    const auto key = m_store->writeAdded(s, stored, AidTable{});
    QVERIFY(key.ok());

    auto work = MembersTable::createTemporary(m_context->tempFolder()).value();
    // Stands for what was entered before the CNP was recognised. It must survive when the CNP is
    // unknown and when modifying.
    QVERIFY(work.add(counters, ApplicationRecord::NewKey, {0, 0, "TYPED BEFORE", "", 5, "copil"}).ok());
    ApplicationRecord current;
    current.nrCere = 40;
    AidTable table;
    // Differs from the 20 stored in the earlier application. Getting 25 back while adding shows
    // that the supplement is taken from the table in force and not from the old row.
    table.indL = 25;
    const auto found = ReturningApplicant::lookUp(*m_store, known ? s.cnp : cnp(QStringLiteral("290030302109")),
                                                  current, table, adding, false, work, counters);
    QCOMPARE(found.has_value(), known);
    const auto rows = work.rows(ApplicationRecord::NewKey).value();
    if (!known) {
        QCOMPARE(rows.size(), 1);
        return;
    }
    QCOMPARE(found->record.titular, QStringLiteral("POPESCU ION"));
    QCOMPARE(found->record.nrCere, 17);
    QCOMPARE(found->record.sumaL, adding ? 25.0 : 0.0);
    QCOMPARE(found->notice, QStringLiteral("A mai depus cererea nr.17 / 04.11.2024."));
    QVERIFY(found->error.isEmpty());
    QStringList names;
    for (const MemberRow& m : rows)
        names << m.titular;
    QCOMPARE(names, (adding ? QStringList{"POPESCU ION", "POPESCU ANA"} : QStringList{"TYPED BEFORE"}));
    // The members were copied, not moved, so the earlier application still has its two.
    const Dataset keys = query(QStringLiteral("SELECT NROM FROM \"Oameni.dbf\" WHERE NRCRT=?"),
                               {Value::number(double(key.value()))});
    QCOMPARE(keys.recordCount(), 2);
    if (adding)
        for (const MemberRow& m : rows)
            QVERIFY(m.nrom > 3); // none of the keys used before
}

// Runs without a display through QCoreApplication. The .moc file follows because the Q_OBJECT
// class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestApplicationStore)
#include "tst_ApplicationStore.moc"
