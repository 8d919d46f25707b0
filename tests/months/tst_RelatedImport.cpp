/*
 * Writes small backups of the two related programs, imports them into March 2025 and compares the
 * resulting tables row by row. init() makes an empty program folder, RelatedBackups turns File
 * records into a backup, importBackup() reads it, and applications() and members() flatten
 * Cereri.dbf and Oameni.dbf into text lines joined by bars. Accepted backups are checked by these
 * lines. Refused ones are checked by their message and by a snapshot of the data folder taken just
 * before the import, which must still match afterwards.
 */
#include "../backup/RelatedBackups.h"
#include "../support/TestFiles.h"

#include "core/FixedClock.h"
#include "core/RuntimeContext.h"
#include "core/SettingsKeys.h"
#include "months/RelatedImport.h"
#include "store/KeyCounters.h"
#include "store/Tables.h"
#include "store/sql/SqlEngine.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTest>

using RelatedBackups::File;
using RelatedBackups::Person;
using Source = RelatedImport::Source;

namespace {

// Months are counted as year times 12 plus month less one: 24300 + 2 = 24302 here. The next month
// is therefore 24303 and the one before 24301, with no special case at the turn of a year.
const int March2025 = 2025 * 12 + 3 - 1;

// Two approved firewood files (three and two members) between files the import leaves.
QList<File> vmgFiles()
{
    // The three income parts add up to 160.5, and so do those of the members below, so the total
    // comes out the same from either side.
    File a;
    a.id = 11;
    a.number = 40;
    a.date = QDate(2024, 10, 2);
    a.name = "POPESCU ION";
    a.cnp = "1700101123456";
    a.street = "Morii";
    a.streetNo = "12";
    a.members = 3;
    a.venitP = 100;
    a.venitV = 50.5;
    a.venitA = 10;
    // Each person has a name, a CNP, three income parts and a kinship code; the allowance's files
    // add the number of the investigation. The codes 1, 3 and 5 here become beneficiar, partener
    // and adult.
    a.people = {{"POPESCU ION", "1700101123456", 100, 0, 0, 1},
                {"POPESCU ANA", "2720202123456", 50.5, 0, 0, 3},
                {"POPESCU DAN", "5100303123456", 0, 0, 10, 5}};
    File b;
    b.id = 7;
    b.number = 12;
    b.date = QDate(2024, 9, 1);
    // The double blank and the quotes are deliberate: the import has to store the name as IONESCU
    // MARIA.
    b.name = "IONESCU  \"MARIA\"";
    b.cnp = "2650101123456";
    b.street = "Garii";
    b.block = "B2";
    b.apartment = "4";
    b.members = 2;
    b.venitV = 80;
    b.asf = "X";
    b.people = {{"IONESCU MARIA", "2650101123456", 80, 0, 0, 1}, {"IONESCU ALEX", "5150101123456", 0, 0, 0, 4}};
    // A copy of the first file that differs in its state. Its number 1 would put it at the head of
    // the result if it were let through.
    File refused = a;
    refused.id = 3;
    refused.number = 1;
    refused.state = "RESPINSA";
    File gas = a;
    gas.id = 4;
    gas.number = 2;
    // Approved like the first file, so the heating alone keeps it out.
    gas.heating = "G";
    // File 40 stands before file 12, so the expected order can only come from sorting by number.
    return {a, refused, b, gas};
}

} // namespace

// Households taken from the related programs' backups into the month in work.
class TestRelatedImport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void roles_data();
    void roles();
    void address_data();
    void address();
    void vmgImport();
    void importAgainReplaces();
    void asfTakesLatestInvestigation();
    void sameNumberAndDateStaySeparate();
    void refusedImportChangesNothing_data();
    void refusedImportChangesNothing();
    void backupOfAnotherLayoutRefused_data();
    void backupOfAnotherLayoutRefused();
    void incomePerMemberAsSaved_data();
    void incomePerMemberAsSaved();
    void failedWriteLeavesMonth();

private:
    QStringList applications() const;
    QStringList members() const;
    // Adds one application with one member of the same name, bypassing the import.
    void addHandEntered(int month, const QString& l416, const QString& name);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RuntimeContext> m_context;
    // Stands still inside the month that the cases import into.
    FixedClock m_clock{QDateTime(QDate(2025, 3, 10), QTime(10, 0))};
};

// Each case and each data row gets its own folder, with the program and machine folders inside it,
// so tables and key counters start afresh.
void TestRelatedImport::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_context = std::make_unique<RuntimeContext>(m_dir->filePath("prog"), m_dir->filePath("machine"));
    // The data folder has to exist before the tables are created in it.
    QVERIFY(m_context->prepareFolders());
    const QString data = m_context->dataFolder();
    QVERIFY(Tables::createCereri(Tables::tablePath(data, "Cereri.dbf")));
    QVERIFY(Tables::createOameni(Tables::tablePath(data, "Oameni.dbf")));
    QVERIFY(Tables::createLog(Tables::tablePath(data, "Log.dbf")));
}

// Gives one line per application in key order, which is the order of adding. The expected lines
// follow the column order of this query, so a change here has to be made in them too.
QStringList TestRelatedImport::applications() const
{
    const auto d = SqlEngine(m_context->dataFolder())
                       .query("SELECT LUNACRT, LUNADEC, TITULAR, ADRESA, NR_MEMBRI, TVENIT, L416, ASF, NRCAM, CUANTUM, "
                              "NR_LUNI, NR_CERE, STATUT, MODPLATA FROM \"Cereri.dbf\" ORDER BY NRCRT");
    // The error becomes the only line, so the comparison in the calling case fails and shows its
    // text.
    if (!d)
        return {d.error()};
    QStringList out;
    Dataset rows = d.value();
    for (rows.first(); !rows.eof(); rows.next()) {
        QStringList cells;
        for (int i = 0; i < rows.fields().size(); ++i) {
            const Value v = rows.value(i);
            // Numbers are written without padding, so a stored 160.50 reads 160.5 and a whole
            // amount has no decimals.
            cells.append(v.isNumber() ? QString::number(v.toNumber()) : v.toText());
        }
        out.append(cells.join('|'));
    }
    return out;
}

// Puts the name of the application's holder before each member, so a member tied to the wrong
// household shows at once. The join is an inner one: a member whose application is gone gives no
// line.
QStringList TestRelatedImport::members() const
{
    const auto d = SqlEngine(m_context->dataFolder())
                       .query("SELECT C.TITULAR, O.TITULAR, O.VENIT, O.CALITATE FROM \"Oameni.dbf\" O JOIN "
                              "\"Cereri.dbf\" C ON O.NRCRT=C.NRCRT ORDER BY O.NROM");
    if (!d)
        return {d.error()};
    QStringList out;
    Dataset rows = d.value();
    for (rows.first(); !rows.eof(); rows.next())
        out.append(QStringList{rows.value(0).toText(), rows.value(1).toText(),
                               QString::number(rows.value(2).toNumber()), rows.value(3).toText()}
                       .join('|'));
    return out;
}

// The keys come from the program's own counters, not from constants, so the rows an import adds
// later get other, higher keys and sort after these. A failed check here leaves only this helper;
// the calling case is marked failed but goes on.
void TestRelatedImport::addHandEntered(int month, const QString& l416, const QString& name)
{
    const SqlEngine sql(m_context->dataFolder());
    KeyCounters counters(m_context->dataFolder());
    const Result<qint64> key = counters.nextKey(SettingsKeys::NrCrt);
    const Result<qint64> nrom = counters.nextKey(SettingsKeys::NrOm);
    QVERIFY(key && nrom);
    QVERIFY(sql.execute("INSERT INTO \"Cereri.dbf\" (NRCRT, LUNACRT, TITULAR, L416, STATUT) VALUES (?, ?, ?, ?, ?)",
                        {Value::number(key.value()), Value::number(month), Value::text(name), Value::text(l416),
                         Value::text("APROBAT")}));
    // The member carries the key of the application just added, which is what the join in
    // members() relies on.
    QVERIFY(sql.execute("INSERT INTO \"Oameni.dbf\" (NROM, NRCRT, TITULAR) VALUES (?, ?, ?)",
                        {Value::number(nrom.value()), Value::number(key.value()), Value::text(name)}));
}

// Codes 2 and 3 both mean a partner. Whatever is not 1 to 4 falls to adult, with 0 as the example
// of a code outside the list.
void TestRelatedImport::roles_data()
{
    QTest::addColumn<int>("kinship");
    QTest::addColumn<QString>("role");
    QTest::newRow("1") << 1 << "beneficiar";
    QTest::newRow("2") << 2 << "partener";
    QTest::newRow("3") << 3 << "partener";
    QTest::newRow("4") << 4 << "copil";
    QTest::newRow("5") << 5 << "adult";
    QTest::newRow("0") << 0 << "adult";
}

void TestRelatedImport::roles()
{
    QFETCH(int, kinship);
    QFETCH(QString, role);
    QCOMPARE(RelatedImport::roleOf(kinship), role);
}

// Each part gets its own label and is put in capitals. An empty part drops out together with its
// label and its blank, so an address without a street begins directly with BL.
void TestRelatedImport::address_data()
{
    QTest::addColumn<QStringList>("parts"); // street, number, block, staircase, floor, apartment
    QTest::addColumn<QString>("address");
    QTest::newRow("street and number") << QStringList{"Morii", "12", "", "", "", ""} << "STR.MORII NR.12";
    QTest::newRow("all parts") << QStringList{"Garii", "3", "B2", "A", "1", "4"}
                               << "STR.GARII NR.3 BL.B2 SC.A ET.1 AP.4";
    QTest::newRow("no street") << QStringList{"", "", "B2", "", "", "4"} << "BL.B2 AP.4";
    // Outer blanks and quotes go and inner runs shrink to one blank, so the street comes out as
    // MIHAI VITEAZU.
    QTest::newRow("quotes and runs of blanks")
        << QStringList{"  Mihai  \"Viteazu\" ", "", "", "", "", ""} << "STR.MIHAI VITEAZU";
}

void TestRelatedImport::address()
{
    QFETCH(QStringList, parts);
    QFETCH(QString, address);
    // The parts are taken by position, so each row must list all six, the empty ones included.
    QCOMPARE(RelatedImport::addressOf(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]), address);
}

// The plain case: of the four files two are taken, the refused one and the gas one are not.
void TestRelatedImport::vmgImport()
{
    const QString backup = m_dir->filePath("vmg.416");
    QVERIFY(RelatedBackups::writeVmg(backup, vmgFiles()));
    const Result<int> r = RelatedImport::importBackup(*m_context, m_clock, Source::Vmg, backup, March2025);
    QVERIFY2(r, qPrintable(r.error()));
    // Applications are counted, not people: the two files bring five members.
    QCOMPARE(r.value(), 2);
    // In file-number order, amount 0 until recalculated, aid from the next month, for 5 months.
    QCOMPARE(applications(),
             (QStringList{"24302|24303|IONESCU MARIA|STR.GARII BL.B2 AP.4|2|80|X|X|0|0|5|12|APROBAT|CEC",
                          "24302|24303|POPESCU ION|STR.MORII NR.12|3|160.5|X||0|0|5|40|APROBAT|CEC"}));
    // Each income is the sum of the person's three parts; the last member's 10 stands in the third
    // part alone. Together 100, 50.5 and 10 give the 160.5 of the application.
    QCOMPARE(members(), (QStringList{"IONESCU MARIA|IONESCU MARIA|80|beneficiar", "IONESCU MARIA|IONESCU ALEX|0|copil",
                                     "POPESCU ION|POPESCU ION|100|beneficiar", "POPESCU ION|POPESCU ANA|50.5|partener",
                                     "POPESCU ION|POPESCU DAN|10|adult"}));
    // The folder the backup was unpacked into must be gone after a successful import too.
    QVERIFY(QDir(m_context->tempFolder()).entryList({"VMG*"}, QDir::Dirs).isEmpty());
    const auto logged = SqlEngine(m_context->dataFolder()).query("SELECT ACTIUNE FROM \"Log.dbf\"");
    QVERIFY(logged);
    Dataset log = logged.value();
    log.first();
    QCOMPARE(log.value(0).toText(), QStringLiteral("Import date din L416."));
}

// An import first clears the applications of its own month that carry the L416 mark, including
// those entered by hand. Unmarked ones and those of other months stay.
void TestRelatedImport::importAgainReplaces()
{
    addHandEntered(March2025, "X", "TICKED BY HAND");
    addHandEntered(March2025, "", "NOT FROM VMG");
    addHandEntered(March2025 - 1, "X", "LAST MONTH");
    const QString backup = m_dir->filePath("vmg.416");
    QVERIFY(RelatedBackups::writeVmg(backup, vmgFiles()));
    // The second run meets the rows of the first, which carry the mark, and has to replace them;
    // otherwise each household would appear twice.
    for (int run = 0; run < 2; ++run)
        QVERIFY(RelatedImport::importBackup(*m_context, m_clock, Source::Vmg, backup, March2025));
    QStringList names;
    for (const QString& row : applications())
        names.append(row.section('|', 2, 2));
    // Key order: the two kept rows were added by hand first, the imported ones later, so they come
    // last.
    QCOMPARE(names, (QStringList{"NOT FROM VMG", "LAST MONTH", "IONESCU MARIA", "POPESCU ION"}));
    QStringList owners;
    for (const QString& row : members())
        owners.append(row.section('|', 0, 0));
    // members() repeats the holder for each member, so one entry per household is kept, in order
    // of first appearance.
    owners.removeDuplicates();
    QCOMPARE(owners, (QStringList{"NOT FROM VMG", "LAST MONTH", "IONESCU MARIA", "POPESCU ION"}));
    // One member for each of the two kept applications, and three and two for the imported ones.
    QCOMPARE(members().size(), 2 + 5);
}

// The allowance's backup keeps several investigations for one file, and the members of only one of
// them may be taken.
void TestRelatedImport::asfTakesLatestInvestigation()
{
    File f;
    f.id = 5;
    // The state this source takes, where the other source takes APROBATA.
    f.state = "ACTIVA";
    f.number = 3;
    f.date = QDate(2024, 5, 5);
    f.name = "DUMITRU ELENA";
    f.street = "Lunga";
    f.apartment = "9";
    // Marks the household for the other program as well, so both mark columns are expected to hold
    // X.
    f.l416 = "X";
    f.rooms = 2;
    f.asig = "X";
    // Investigation 20 is the older one; 21 and 22 share the later date, 22 wins.
    f.people = {{"OLD MEMBER", "", 500, 0, 0, 1, 20},
                {"DUMITRU ELENA", "", 300, 0, 20, 1, 22},
                {"DUMITRU IOANA", "", 0, 0, 100, 4, 22},
                {"SAME DAY LOWER", "", 1, 0, 0, 1, 21}};
    const QString backup = m_dir->filePath("asf.as2");
    // An investigation is given by its number, its file and its date. Number 22 is listed before
    // 21, so neither the date alone nor the last place in the list would pick it. Taking 21
    // instead would leave one member with an income of 1.
    QVERIFY(RelatedBackups::writeAsf(
        backup, {f}, {{20, 5, QDate(2023, 1, 1)}, {22, 5, QDate(2024, 6, 1)}, {21, 5, QDate(2024, 6, 1)}}));
    const Result<int> r = RelatedImport::importBackup(*m_context, m_clock, Source::Asf, backup, March2025);
    QVERIFY2(r, qPrintable(r.error()));
    // Members and income counted from the investigation's members.
    QCOMPARE(applications(), QStringList{"24302|24303|DUMITRU ELENA|STR.LUNGA AP.9|2|420|X|X|2|0|5|3|APROBAT|CEC"});
    // From investigation 22: 300 + 20 = 320 for the first member and 100 for the child, which make
    // the 420 above.
    QCOMPARE(members(),
             (QStringList{"DUMITRU ELENA|DUMITRU ELENA|320|beneficiar", "DUMITRU ELENA|DUMITRU IOANA|100|copil"}));
}

void TestRelatedImport::sameNumberAndDateStaySeparate()
{
    // Two households under the same file number and date: each keeps its own members.
    QList<File> files = vmgFiles().mid(0, 1);
    // The copy keeps number 40 and the date; only the id tells the two files apart, so the members
    // have to be matched by id.
    File twin = files[0];
    twin.id = 12;
    twin.name = "TWIN";
    twin.people = {{"TWIN", "", 1, 0, 0, 1}, {"TWIN CHILD", "", 0, 0, 0, 4}};
    files.append(twin);
    const QString backup = m_dir->filePath("vmg.416");
    QVERIFY(RelatedBackups::writeVmg(backup, files));
    QVERIFY(RelatedImport::importBackup(*m_context, m_clock, Source::Vmg, backup, March2025));
    QCOMPARE(members(),
             (QStringList{"POPESCU ION|POPESCU ION|100|beneficiar", "POPESCU ION|POPESCU ANA|50.5|partener",
                          "POPESCU ION|POPESCU DAN|10|adult", "TWIN|TWIN|1|beneficiar", "TWIN|TWIN CHILD|0|copil"}));
}

// The kind is not only a label: the case compares it as text to decide how to spoil the backup, so
// the words here and there must agree.
void TestRelatedImport::refusedImportChangesNothing_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("damaged backup") << int(Source::Vmg) << "damaged"
                                    << "\rArhiva este defecta!";
    QTest::newRow("vmg without members") << int(Source::Vmg) << "no Oameni.dbf"
                                         << "\rBaza de date L416 incompleta!";
    QTest::newRow("asf without investigations") << int(Source::Asf) << "no Anchete.dbf"
                                                << "\rBaza de date ASF incompleta!";
    // A readable backup of the right program is refused too when no file in it is approved.
    QTest::newRow("nothing approved") << int(Source::Vmg) << "none approved"
                                      << "\rBaza de date nu contine nicio cerere activa!";
    QTest::newRow("not a backup") << int(Source::Asf) << "text"
                                  << "\rArhiva este defecta!";
}

// Whatever the reason for the refusal, the month keeps its rows, including the marked one that a
// successful import would replace.
void TestRelatedImport::refusedImportChangesNothing()
{
    QFETCH(int, source);
    QFETCH(QString, kind);
    QFETCH(QString, message);
    addHandEntered(March2025, "X", "TICKED BY HAND");
    addHandEntered(March2025, "", "ASF TICKED");
    const QString backup = m_dir->filePath("backup.bin");
    QList<File> files = vmgFiles();
    // The state is changed in all four files, so none is left to import.
    if (kind == "none approved")
        for (File& f : files)
            f.state = "SUSPENDATA";
    // The writer leaves out the table named here; an empty name leaves out none.
    if (source == int(Source::Vmg))
        QVERIFY(RelatedBackups::writeVmg(backup, files, kind == "no Oameni.dbf" ? "Oameni.dbf" : ""));
    else
        QVERIFY(RelatedBackups::writeAsf(backup, files, {}, kind == "no Anchete.dbf" ? "Anchete.dbf" : ""));
    if (kind == "damaged") {
        QFile f(backup);
        // Cutting the last ten bytes leaves a file that begins as a proper archive but ends too
        // early.
        QVERIFY(f.resize(f.size() - 10));
    } else if (kind == "text") {
        QFile f(backup);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("not an archive at all\r\n");
    }
    // Taken after the rows entered by hand and right before the import. It covers the whole data
    // folder, so the log table must not gain a line either.
    const QMap<QString, QByteArray> before = snapshot(m_context->dataFolder());
    const Result<int> r = RelatedImport::importBackup(*m_context, m_clock, Source(source), backup, March2025);
    QVERIFY(!r);
    // Only the beginning is compared, so the message may go on with further details.
    QVERIFY2(r.error().startsWith(message), qPrintable(r.error()));
    QCOMPARE(snapshot(m_context->dataFolder()), before);
    // The unpacked files must go on a refusal as well, whichever source was chosen.
    QVERIFY(QDir(m_context->tempFolder()).entryList({"VMG*", "ASF*"}, QDir::Dirs).isEmpty());
}

// Each row changes one column of an otherwise good backup and expects the message to name that
// column, its table and what is wrong with it. A column can be missing, of the wrong type or too
// narrow.
void TestRelatedImport::backupOfAnotherLayoutRefused_data()
{
    QTest::addColumn<int>("source");    // the import chosen
    QTest::addColumn<int>("backupOf");  // the program the backup comes from
    QTest::addColumn<QString>("table"); // the column changed from that program's layout
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("type"); // empty: left out
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("message");
    const int vmg = int(Source::Vmg), asf = int(Source::Asf);
    const QString notVmg = "\rSalvarea nu este a programului L416: ";
    const QString notAsf = "\rSalvarea nu este a programului ASF: ";
    QTest::newRow("vmg without an income part") << vmg << vmg << "Cereri.dbf"
                                                << "VENITA"
                                                << "" << 0 << notVmg + "lipseste coloana VENITA din tabela Cereri.dbf.";
    QTest::newRow("vmg without the school situation")
        << vmg << vmg << "Cereri.dbf"
        << "SITSCOL"
        << "" << 0 << notVmg + "lipseste coloana SITSCOL din tabela Cereri.dbf.";
    QTest::newRow("vmg without the state") << vmg << vmg << "Cereri.dbf"
                                           << "STARE"
                                           << "" << 0 << notVmg + "lipseste coloana STARE din tabela Cereri.dbf.";
    QTest::newRow("vmg members without an income part")
        << vmg << vmg << "Oameni.dbf"
        << "CUANTUMP"
        << "" << 0 << notVmg + "lipseste coloana CUANTUMP din tabela Oameni.dbf.";
    QTest::newRow("vmg income as text") << vmg << vmg << "Cereri.dbf"
                                        << "VENITA"
                                        << "C" << 10
                                        << notVmg + "coloana VENITA din tabela Cereri.dbf nu este de tip numar.";
    // Eight characters is also the width of a date field in a DBF table, so only the type can give
    // this column away.
    QTest::newRow("vmg file date as text")
        << vmg << vmg << "Cereri.dbf"
        << "CEREDATA"
        << "C" << 8 << notVmg + "coloana CEREDATA din tabela Cereri.dbf nu este de tip data.";
    QTest::newRow("vmg member name as number")
        << vmg << vmg << "Oameni.dbf"
        << "NUME"
        << "N" << 10 << notVmg + "coloana NUME din tabela Oameni.dbf nu este de tip text.";
    // APROBATA has eight letters; in six the state would be cut to APROBA and no longer match.
    QTest::newRow("vmg state too narrow for APROBATA")
        << vmg << vmg << "Cereri.dbf"
        << "STARE"
        << "C" << 6 << notVmg + "coloana STARE din tabela Cereri.dbf are 6 caractere in loc de cel putin 8.";
    // The CNP has 13 digits, hence the least width in the message.
    QTest::newRow("vmg CNP cut short")
        << vmg << vmg << "Cereri.dbf"
        << "CNP"
        << "C" << 10 << notVmg + "coloana CNP din tabela Cereri.dbf are 10 caractere in loc de cel putin 13.";
    QTest::newRow("asf without the street") << asf << asf << "Cereri.dbf"
                                            << "STRADA"
                                            << "" << 0 << notAsf + "lipseste coloana STRADA din tabela Cereri.dbf.";
    QTest::newRow("asf investigations without their date")
        << asf << asf << "Anchete.dbf"
        << "LADATA"
        << "" << 0 << notAsf + "lipseste coloana LADATA din tabela Anchete.dbf.";
    QTest::newRow("asf members without their investigation")
        << asf << asf << "Oameni.dbf"
        << "IDANCHET"
        << "" << 0 << notAsf + "lipseste coloana IDANCHET din tabela Oameni.dbf.";
    // Nothing is altered here. The table is present in both programs, but the allowance's calls
    // its street column STRADA, so STR is the one found missing.
    QTest::newRow("asf backup taken as vmg") << vmg << asf << ""
                                             << ""
                                             << "" << 0 << notVmg + "lipseste coloana STR din tabela Cereri.dbf.";
}

// The source chosen and the program the backup comes from are separate, so a backup can be handed
// to the wrong import.
void TestRelatedImport::backupOfAnotherLayoutRefused()
{
    QFETCH(int, source);
    QFETCH(int, backupOf);
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, type);
    QFETCH(int, width);
    QFETCH(QString, message);
    addHandEntered(March2025, "X", "TICKED BY HAND");
    addHandEntered(March2025, "", "ASF TICKED");
    // An empty type becomes a null character, which asks the writer to leave the column out;
    // otherwise the first letter is the new field type.
    const RelatedBackups::Alteration alter{table, column, type.isEmpty() ? '\0' : type.at(0).toLatin1(), width};
    QList<File> files = vmgFiles();
    // The sample files are written for the other program. Here they get the state this source
    // takes and members tied to an investigation, so that the altered column is the only ground
    // for refusal.
    if (backupOf == int(Source::Asf))
        for (File& f : files) {
            if (f.state == "APROBATA")
                f.state = "ACTIVA";
            for (Person& p : f.people)
                p.investigation = f.id;
        }
    QList<RelatedBackups::Investigation> investigations;
    // One investigation for each file, with the file's own id as its number, which fits the value
    // given to the members above.
    for (const File& f : files)
        investigations.append({f.id, f.id, f.date});
    const QString backup = m_dir->filePath("backup.bin");
    QVERIFY(backupOf == int(Source::Vmg) ? RelatedBackups::writeVmg(backup, files, {}, alter)
                                         : RelatedBackups::writeAsf(backup, files, investigations, {}, alter));
    const QMap<QString, QByteArray> before = snapshot(m_context->dataFolder());
    const Result<int> r = RelatedImport::importBackup(*m_context, m_clock, Source(source), backup, March2025);
    QVERIFY(!r);
    // Compared whole, unlike in the other refusals, because the column and table named are the
    // point of the row.
    QCOMPARE(r.error(), message);
    QCOMPARE(snapshot(m_context->dataFolder()), before);
    QVERIFY(QDir(m_context->tempFolder()).entryList({"VMG*", "ASF*"}, QDir::Dirs).isEmpty());
}

void TestRelatedImport::incomePerMemberAsSaved_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<QStringList>("expected"); // TITULAR|NR_MEMBRI|TVENIT|VENITM|NR_REF, by file number
    // The income per member as the editor stores it: the total over the members, in
    // the field's two decimals, 0 for no members; no referral number yet.
    QTest::newRow("vmg") << int(Source::Vmg)
                         << QStringList{"IONESCU MARIA|2|80|40|", "POPESCU ION|3|160.5|53.5|", "THIRDS|3|100|33.33|",
                                        "NO MEMBERS|0|90|0|"};
    // The last line differs because this source counts the investigation's members: one is listed,
    // so 90 over 1 gives 90.
    QTest::newRow("asf") << int(Source::Asf)
                         << QStringList{"IONESCU MARIA|2|80|40|", "POPESCU ION|3|160.5|53.5|", "THIRDS|3|100|33.33|",
                                        "NO MEMBERS|1|90|90|"};
}

void TestRelatedImport::incomePerMemberAsSaved()
{
    QFETCH(int, source);
    QFETCH(QStringList, expected);
    QList<File> files = vmgFiles();
    // Copied from the first file, so it is approved, and changed only where the result depends on
    // it.
    File thirds = files[0];
    thirds.id = 20;
    thirds.number = 50;
    thirds.name = "THIRDS";
    thirds.venitP = 100;
    thirds.venitV = thirds.venitA = 0;
    thirds.people = {{"THIRDS", "", 100, 0, 0, 1}, {"THIRDS B", "", 0, 0, 0, 4}, {"THIRDS C", "", 0, 0, 0, 4}};
    File none = thirds;
    none.id = 21;
    none.number = 60;
    none.name = "NO MEMBERS"; // the file says no members, yet lists one
    none.members = 0;
    none.venitP = 0;
    none.venitV = 90;
    none.people = {{"NO MEMBERS", "", 90, 0, 0, 1}};
    // Numbers 50 and 60 come after 12 and 40, so the new files end the expected list in this
    // order.
    files << thirds << none;
    const QString backup = m_dir->filePath("backup.bin");
    if (source == int(Source::Vmg)) {
        QVERIFY(RelatedBackups::writeVmg(backup, files));
    } else {
        QList<RelatedBackups::Investigation> investigations;
        // By reference: the changes have to reach the files that are written below.
        for (File& f : files) {
            if (f.state == "APROBATA")
                f.state = "ACTIVA";
            for (Person& p : f.people) {
                p.investigation = f.id;
                // Moved rather than dropped, so each person's sum, and with it the total, stays
                // equal to that of the other source.
                p.incomeV += p.incomeP; // the allowance's members have no such part
                p.incomeP = 0;
            }
            investigations.append({f.id, f.id, f.date});
        }
        QVERIFY(RelatedBackups::writeAsf(backup, files, investigations));
    }
    const Result<int> r = RelatedImport::importBackup(*m_context, m_clock, Source(source), backup, March2025);
    QVERIFY2(r, qPrintable(r.error()));
    const auto d = SqlEngine(m_context->dataFolder())
                       .query("SELECT TITULAR, NR_MEMBRI, TVENIT, VENITM, NR_REF FROM \"Cereri.dbf\" ORDER BY NRCRT");
    QVERIFY(d);
    QStringList rows;
    Dataset ds = d.value();
    for (ds.first(); !ds.eof(); ds.next()) {
        QStringList cells{ds.value(0).toText()};
        // A null field becomes an empty cell and not 0; this is how the missing referral number
        // shows as a bare bar at the end of each line.
        for (int i = 1; i < 5; ++i)
            cells.append(ds.value(i).isNull() ? QString() : QString::number(ds.value(i).toNumber()));
        rows.append(cells.join('|'));
    }
    QCOMPARE(rows, expected);
}

// An import that fails while writing must leave both tables as they were, including the marked row
// it was about to replace.
void TestRelatedImport::failedWriteLeavesMonth()
{
    addHandEntered(March2025, "X", "TICKED BY HAND");
    const QString backup = m_dir->filePath("vmg.416");
    QVERIFY(RelatedBackups::writeVmg(backup, vmgFiles()));
    // Compared as rows and not byte for byte, since here the import passes its checks and fails
    // only at the writing.
    const QStringList before = applications();
    const QStringList membersBefore = members();
    // Another workstation holds the members' table: the members cannot be written.
    const int timeout = DbfTable::lockTimeoutMs;
    // The limit is shared by all tables, so it is lowered for this import only and put back
    // afterwards. With 200 ms the import soon gives up on the held table.
    DbfTable::lockTimeoutMs = 200;
    {
        // Held for writing until the block ends, so it is let go before members() reads the same
        // table again.
        auto held = DbfTable::open(Tables::tablePath(m_context->dataFolder(), "Oameni.dbf"), DbfTable::Access::Write);
        QVERIFY(held);
        const Result<int> r = RelatedImport::importBackup(*m_context, m_clock, Source::Vmg, backup, March2025);
        QVERIFY(!r);
    }
    DbfTable::lockTimeoutMs = timeout;
    QCOMPARE(applications(), before);
    QCOMPARE(members(), membersBefore);
}

// No window is made here, so the cases run without a graphical session.
QTEST_GUILESS_MAIN(TestRelatedImport)
#include "tst_RelatedImport.moc"
