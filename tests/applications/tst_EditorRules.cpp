/*
 * Checks, without a GUI, the rules behind the application editor: field clean-up on save,
 * take-over from an earlier application, proposals for members and contracts, the stored period,
 * the reasons file and amount formatting. Table-driven tests take their rows from the matching
 * _data slot and compare the library's answer with an expected column; whole records are compared,
 * so a field changed by mistake fails too. typed(), latest() and current() build the records, with
 * values chosen so that old, typed and present-day figures can be told apart. The tests that touch
 * settings or files work in their own temporary folders and share no state.
 */
#include "applications/ApplicationDefaults.h"
#include "applications/ApplicationDraft.h"
#include "applications/MemberRules.h"
#include "applications/NumberText.h"
#include "applications/ReasonList.h"
#include "applications/ReturningApplicant.h"
#include "applications/SupplementRules.h"
#include "core/DecimalText.h"
#include "core/RuntimeContext.h"
#include "core/Settings.h"
#include "core/SettingsKeys.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Lets a whole record be stored in a QVariant, which addColumn and QFETCH rely on. It has to stand
// at global scope, ahead of the first table that uses the type.
Q_DECLARE_METATYPE(ApplicationRecord)

namespace SK = SettingsKeys;

// What the editor and its dialogs take from the library besides the checks: the
// save's tidying of the fields, the returning applicant's household, the member and
// contract proposals, the value of a saved contract, the remembered period and the
// reasons list Motive.lst.
class TestEditorRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs slots by name: it runs normalised_data() first, then normalised() once per
    // row. Renaming one slot without the other breaks the pair, and QFETCH then finds no data.
    void normalised_data();
    void normalised();
    void amountText_data();
    void amountText();
    void returningApplicant_data();
    void returningApplicant();
    void notice_data();
    void notice();
    void proposedMember_data();
    void proposedMember();
    void contracts();
    void period_data();
    void period();
    void reasons();
    void reasonsNotWritten();
};

namespace {

// Starts from a default record and applies the change, so a row spells out just the fields it is
// about. Input and expected record share the same defaults.
ApplicationRecord typed(const std::function<void(ApplicationRecord&)>& change)
{
    ApplicationRecord r;
    change(r);
    return r;
}

// The applicant's latest application: every field the take-over may copy, and every supplement.
ApplicationRecord latest()
{
    ApplicationRecord r;
    r.nrcrt = 10;
    // Months are counted as year * 12 + month with January as 0, so October 2024 is 2024 * 12 + 9
    // = 24297, in step with dataCere below.
    r.lunaCrt = 2024 * 12 + 9;
    r.titular = QStringLiteral("IONESCU VASILE");
    r.localit = QStringLiteral("VALEA");
    r.adresa = QStringLiteral("STR. LUNGA 3");
    r.nrMembri = 3;
    r.tvenit = 900;
    r.l416 = true;
    r.modPlata = QStringLiteral("OP");
    r.stCiv = QStringLiteral("V");
    r.sitScol = QStringLiteral("M");
    r.sitProf = QStringLiteral("pensionar");
    r.asig = true;
    r.nrCam = 3;
    r.copii14 = 1;
    r.nrCere = 33;
    r.dataCere = QDate(2024, 10, 3);
    r.statut = ApplicationStatus::Respins;
    r.lunaDec = 2024 * 12 + 9;
    r.sumaL = 20;
    // The stored value 8 differs from both the table's default for gas, 10, and the 12 set in
    // returningApplicant(), so a copied old value would show up.
    r.gaz = {"IONESCU V.", "111", "E-ON", "G1", "PG1", 8};
    r.electrica = {"IONESCU M.", "222", "CEZ", "E1", "PE1", 70};
    // No expected record in returningApplicant_data() carries this contract: the take-over leaves
    // termica as it was in the current record.
    r.termica = {"IONESCU T.", "", "TERMO", "T1", "", 10};
    return r;
}

// What the clerk has typed before the CNP.
ApplicationRecord current()
{
    ApplicationRecord r;
    r.nrCere = 77;
    r.dataCere = QDate(2024, 11, 4);
    r.lunaDec = 2024 * 12 + 10;
    r.nrLuni = 5;
    // Differs from the "pensionar" of latest(), so the test shows that a listed profession
    // replaces what was typed.
    r.sitProf = QStringLiteral("somer");
    return r;
}

} // namespace

void TestEditorRules::normalised_data()
{
    QTest::addColumn<ApplicationRecord>("fields");
    QTest::addColumn<ApplicationRecord>("saved");
    // Covers three clean-ups at once: double quotes go, outer blanks go, and runs of inner blanks
    // shrink to one. In titular, "POP" in quotes, two blanks, ION and a trailing blank become POP
    // ION.
    QTest::newRow("texts cleaned") << typed([](auto& r) {
        r.titular = QStringLiteral("\"POP\"  ION ");
        r.localit = QStringLiteral(" VALEA  MARE");
        r.adresa = QStringLiteral("STR. \"MARE\" 1");
        r.sitProf = QStringLiteral("lucrator  agricol");
    }) << typed([](auto& r) {
        r.titular = QStringLiteral("POP ION");
        r.localit = QStringLiteral("VALEA MARE");
        r.adresa = QStringLiteral("STR. MARE 1");
        r.sitProf = QStringLiteral("lucrator agricol");
    });
    QTest::newRow("cu modificare kept with APROBAT")
        << typed([](auto& r) { r.cuModif = true; }) << typed([](auto& r) { r.cuModif = true; });
    // The flag is lost but the status stays: the expected record sets statut and leaves cuModif at
    // its default.
    QTest::newRow("cu modificare dropped with MODIFICAT") << typed([](auto& r) {
        r.statut = ApplicationStatus::Modificat;
        r.cuModif = true;
    }) << typed([](auto& r) { r.statut = ApplicationStatus::Modificat; });
    // The expected side is an untouched default record, so dropping the reason must leave no other
    // trace.
    QTest::newRow("a reason dropped with APROBAT")
        << typed([](auto& r) { r.motivR = QStringLiteral("ramas"); }) << ApplicationRecord{};
    // A rejection keeps its reason, cleaned like the other texts, and loses cuModif in the same
    // pass.
    QTest::newRow("a reason cleaned with RESPINS") << typed([](auto& r) {
        r.statut = ApplicationStatus::Respins;
        r.cuModif = true;
        r.motivR = QStringLiteral("  S-a mutat  din \"localitate\"");
    }) << typed([](auto& r) {
        r.statut = ApplicationStatus::Respins;
        r.motivR = QStringLiteral("S-a mutat din localitate");
    });
}

void TestEditorRules::normalised()
{
    QFETCH(ApplicationRecord, fields);
    // QTEST fetches the "saved" column by itself, which is why it has no QFETCH above.
    QTEST(ApplicationDraft{fields}.normalised().application, "saved");
}

void TestEditorRules::returningApplicant_data()
{
    QTest::addColumn<bool>("adding");
    QTest::addColumn<bool>("newNumbering");
    QTest::addColumn<ApplicationRecord>("expected");
    const ApplicationRecord household = typed([](auto& r) {
        // Begins with the typed record, so whatever is not overwritten below must survive:
        // dataCere, lunaDec and nrLuni stay the clerk's, and the old rejection in statut is not
        // carried over.
        r = current();
        const ApplicationRecord l = latest();
        r.titular = l.titular;
        r.localit = l.localit;
        r.adresa = l.adresa;
        r.nrMembri = 3;
        r.tvenit = 900;
        r.l416 = true;
        r.modPlata = QStringLiteral("OP");
        r.stCiv = QStringLiteral("V");
        r.sitScol = QStringLiteral("M");
        r.sitProf = QStringLiteral("pensionar");
        r.asig = true;
        r.nrCam = 3;
        r.copii14 = 1;
        // Without new numbering the earlier number 33 replaces the typed 77.
        r.nrCere = 33;
    });
    // Today's values: gas at IndG 12, electricity at IndE 30 (not its IndE2), solid fuels IndL 20.
    ApplicationRecord withSupplements = household;
    withSupplements.sumaL = 20;
    // Holder, supplier and contract texts come from the old application, while the value is
    // today's: 8 becomes 12.
    withSupplements.gaz = {"IONESCU V.", "111", "E-ON", "G1", "PG1", 12};
    withSupplements.electrica = {"IONESCU M.", "222", "CEZ", "E1", "PE1", 30};
    QTest::newRow("adding: household and supplements") << true << false << withSupplements;
    ApplicationRecord keepsNumber = withSupplements;
    // With new numbering the typed 77 stays; everything else is taken over as in the row before.
    keepsNumber.nrCere = 77;
    QTest::newRow("adding with numerotare noua") << true << true << keepsNumber;
    QTest::newRow("modifying: no supplements") << false << false << household;
}

void TestEditorRules::returningApplicant()
{
    QFETCH(bool, adding);
    QFETCH(bool, newNumbering);
    AidTable table;
    // Moves gas away from its default of 10, which proves that the value is read from the table
    // passed in.
    table.indG = 12;
    QTEST(ReturningApplicant::takeOver(current(), latest(), table, adding, newNumbering), "expected");

    // A profession that is not one of the list's is not taken; supplements it did not have stay as typed.
    ApplicationRecord found = latest();
    // The result is an empty profession, not the "somer" typed before: an unlisted one clears the
    // field.
    found.sitProf = QStringLiteral("zidar");
    found.sumaL = 0;
    // A zero value alone marks the supplement as not held. The holder and contract texts of the
    // old record are still filled in here, and even so must not replace the typed gas contract.
    found.gaz.value = 0;
    ApplicationRecord typedBefore = current();
    typedBefore.sumaL = 20;
    typedBefore.gaz = {"POP", "", "ENGIE", "G7", "", 10};
    const ApplicationRecord r = ReturningApplicant::takeOver(typedBefore, found, table, true, false);
    QVERIFY(r.sitProf.isEmpty());
    QCOMPARE(r.sumaL, 20.0);
    QCOMPARE(r.gaz, typedBefore.gaz);
}

void TestEditorRules::notice_data()
{
    QTest::addColumn<int>("lunaCrt");
    QTest::addColumn<QString>("notice");
    QTest::newRow("an earlier month") << 2024 * 12 + 9 << "A mai depus cererea nr.33 / 03.10.2024.";
    // The lunaCrt values 1 and 2 are markers, not months, and select a different wording. Number
    // and date are printed the same way in all three rows.
    QTest::newRow("minimum income beneficiary") << 1 << "Beneficiar VMG cererea nr.33 / 03.10.2024.";
    QTest::newRow("family allowance beneficiary") << 2 << "Beneficiar ASF cererea nr.33 / 03.10.2024.";
}

void TestEditorRules::notice()
{
    QFETCH(int, lunaCrt);
    ApplicationRecord found = latest();
    found.lunaCrt = lunaCrt;
    QTEST(ReturningApplicant::notice(found), "notice");
}

void TestEditorRules::proposedMember_data()
{
    QTest::addColumn<QString>("holder");
    QTest::addColumn<bool>("first");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("cnp");
    QTest::newRow("the first is the holder") << "POPESCU ION VASILE" << true << "POPESCU ION VASILE"
                                             << "1750312040210";
    // The family name runs up to and including the first blank, so the trailing blank is part of
    // the expected text. The CNP stays empty, since it belongs to the holder.
    QTest::newRow("then the family name") << "POPESCU ION VASILE" << false << "POPESCU "
                                          << "";
    QTest::newRow("a quoted name cleaned") << "\"POPESCU\" ION" << false << "POPESCU "
                                           << "";
    // With no blank there is nothing to cut at, and the proposal is empty instead of the full
    // name.
    QTest::newRow("a name without a blank") << "POPESCU" << false << ""
                                            << "";
}

void TestEditorRules::proposedMember()
{
    QFETCH(QString, holder);
    QFETCH(bool, first);
    // The same CNP is passed for every row, so an empty one in the result comes from the first
    // flag.
    const MemberRow m = MemberRules::proposed(holder, QStringLiteral("1750312040210"), first);
    QTEST(m.titular, "name");
    QTEST(m.cnp, "cnp");
    QCOMPARE(m.venit, 0.0);
    QCOMPARE(m.calitate, QStringLiteral("beneficiar"));
}

void TestEditorRules::contracts()
{
    // A new contract proposes the application's holder; a stored one keeps its own.
    const SupplementContract none;
    QCOMPARE(SupplementRules::proposed(none, QStringLiteral(" POPESCU  ION"), QStringLiteral("123")),
             (SupplementContract{"POPESCU ION", "123", "", "", "", 0}));
    const SupplementContract stored{"POP ANA", "", "CEZ", "E1", "P1", 70};
    // A stored contract is returned whole: its empty second field is not filled with the "123"
    // offered.
    QCOMPARE(SupplementRules::proposed(stored, QStringLiteral("POPESCU ION"), QStringLiteral("123")), stored);

    // Saved: cleaned, valued by kind; thermal energy has no consumption point.
    AidTable t;
    // The blank inside "E 1" is single and survives the cleaning. The value 0 is replaced in each
    // case below by the table's amount for the kind.
    const SupplementContract typed{" POP  \"ANA\" ", "", " CEZ ", "E 1", "P1", 0};
    QCOMPARE(SupplementRules::granted(u'E', typed, t, false),
             (SupplementContract{"POP ANA", "", "CEZ", "E 1", "P1", 30}));
    // The last argument marks electricity as the only source and raises the value from 30 to 70.
    // For gas, below, the flag is set as well and the value is still 10.
    QCOMPARE(SupplementRules::granted(u'E', typed, t, true),
             (SupplementContract{"POP ANA", "", "CEZ", "E 1", "P1", 70}));
    QCOMPARE(SupplementRules::granted(u'G', typed, t, true),
             (SupplementContract{"POP ANA", "", "CEZ", "E 1", "P1", 10}));
    QCOMPARE(SupplementRules::granted(u'T', typed, t, false),
             (SupplementContract{"POP ANA", "", "CEZ", "E 1", "", 10}));
    // The only-source choice is read back from the value, against today's IndE2.
    QVERIFY(SupplementRules::isOnlySource(70, t));
    // A contract saved at 70 stops reading as only source once the table's amount is 75, because
    // the choice itself is not stored with the contract.
    t.indE2 = 75;
    QVERIFY(!SupplementRules::isOnlySource(70, t));
}

void TestEditorRules::period_data()
{
    QTest::addColumn<QString>("lunaI");
    QTest::addColumn<QString>("anulI");
    QTest::addColumn<QString>("perI");
    QTest::addColumn<int>("startMonth");
    QTest::addColumn<int>("startYear");
    QTest::addColumn<int>("months");
    // The fallbacks are the month and year of the date handed to readPeriod(), here November 2024
    // as 10 and 2024, and a length of 5 months.
    QTest::newRow("nothing stored") << ""
                                    << ""
                                    << "" << 10 << 2024 << 5;
    QTest::newRow("as stored") << "3"
                               << "2025"
                               << "4" << 3 << 2025 << 4;
    QTest::newRow("January") << "0"
                             << "2025"
                             << "3" << 0 << 2025 << 3;
    // Months run from 0 to 11, so 12 falls back to 10. Each setting is judged separately: the
    // stored year 2025 and the 3 months are kept.
    QTest::newRow("a thirteenth month") << "12"
                                        << "2025"
                                        << "3" << 10 << 2025 << 3;
    QTest::newRow("no numbers") << "x"
                                << "y"
                                << "z" << 10 << 2024 << 5;
    QTest::newRow("three digits of months") << "1"
                                            << "2025"
                                            << "123" << 1 << 2025 << 5;
    // Zero is a valid stored length and does not trigger the fallback of 5.
    QTest::newRow("no months") << "1"
                               << "2025"
                               << "0" << 1 << 2025 << 0;
}

void TestEditorRules::period()
{
    QFETCH(QString, lunaI);
    QFETCH(QString, anulI);
    QFETCH(QString, perI);
    QTemporaryDir dir;
    RuntimeContext context(dir.filePath("home"), dir.filePath("machine"));
    // The folders are created before Settings writes its first value into them.
    QVERIFY(context.prepareFolders());
    Settings settings(context);
    QVERIFY(settings.writeSetting(SK::Constante, SK::LunaI, lunaI));
    QVERIFY(settings.writeSetting(SK::Constante, SK::AnulI, anulI));
    QVERIFY(settings.writeSetting(SK::Constante, SK::PerI, perI));
    // A fixed date keeps the expected fallbacks independent of the day the test runs.
    const ApplicationDefaults::Period p = ApplicationDefaults::readPeriod(settings, QDate(2024, 11, 4));
    QTEST(p.startMonth, "startMonth");
    QTEST(p.startYear, "startYear");
    QTEST(p.months, "months");

    // Written and read back.
    QVERIFY(ApplicationDefaults::writePeriod(settings, {0, 2026, 2}));
    QCOMPARE(ApplicationDefaults::readPeriod(settings, QDate(2024, 11, 4)), (ApplicationDefaults::Period{0, 2026, 2}));
    QVERIFY(ApplicationDefaults::setTotalsFromMembers(settings, true));
    // The switch is stored as text, "2" for on and "1" for off.
    QCOMPARE(settings.readSetting(SK::Index, SK::Actualizare), QStringLiteral("2"));
    QVERIFY(ApplicationDefaults::totalsFromMembers(settings));
    QVERIFY(ApplicationDefaults::setTotalsFromMembers(settings, false));
    QCOMPARE(settings.readSetting(SK::Index, SK::Actualizare), QStringLiteral("1"));
    QVERIFY(!ApplicationDefaults::totalsFromMembers(settings));
}

void TestEditorRules::reasons()
{
    QTemporaryDir dir;
    const ReasonList list(dir.path());
    // A missing file reads as an empty list, not as a failure.
    QVERIFY(list.read().isEmpty());

    // Windows-1250 as written by the program: "Ş" is 0xAA; blank lines are no reasons.
    QFile f(QDir(dir.path()).filePath(QStringLiteral("Motive.lst")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The literal is split after \xAA because a hex escape takes in every hex digit that follows,
    // and the "ede" of "edere" would be read as part of it.
    f.write("Venituri peste limita\r\n\r\n  A decedat \r\n\xAA"
            "edere in strainatate\r\n");
    f.close();
    QStringList reasons = list.read();
    QCOMPARE(reasons, (QStringList{"Venituri peste limita", "A decedat", QString::fromUtf8("Şedere in strainatate")}));

    // A new reason joins the list and the whole list is written, 1250 and CR LF.
    QCOMPARE(list.add(reasons, QString::fromUtf8("Mutat în altă localitate")).value(), true);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The file is rebuilt from the list, so the blank line and the stray blanks around "A decedat"
    // are gone.
    QCOMPARE(f.readAll(), QByteArray("Venituri peste limita\r\nA decedat\r\n\xAA"
                                     "edere in strainatate\r\n"
                                     "Mutat \xEEn alt\xE3 localitate\r\n"));
    f.close();
    // Known or empty: nothing written.
    QVERIFY(f.remove());
    QCOMPARE(list.add(reasons, QStringLiteral("A decedat")).value(), false);
    QCOMPARE(list.add(reasons, QString()).value(), false);
    QVERIFY(!f.exists());
    QCOMPARE(reasons.last(), QString::fromUtf8("Mutat în altă localitate"));

    // A reason holding a line break stays one line of the file.
    QVERIFY(list.add(reasons, QStringLiteral("Doua\nranduri")).value());
    QCOMPARE(list.read().last(), QStringLiteral("Doua randuri"));
}

void TestEditorRules::reasonsNotWritten()
{
    QTemporaryDir dir;
    // The folder is never created, so the write has to fail. The failure comes back as an error
    // naming the file.
    const ReasonList list(dir.filePath(QStringLiteral("missing")));
    QStringList reasons;
    const Result<bool> added = list.add(reasons, QStringLiteral("A decedat"));
    QVERIFY(!added.ok());
    QVERIFY(added.error().contains(QStringLiteral("Motive.lst")));
}

// Amounts are shown with the decimals of their field, the same in boxes and grids.
void TestEditorRules::amountText_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("total income") << "TVENIT" << 1250.5 << "1250.50";
    QTest::newRow("whole aid in a field with decimals") << "CUANTUM" << 398.0 << "398.00";
    QTest::newRow("rounded to the cent") << "VENITM" << 416.666 << "416.67";
    // -0.001 rounds to zero at two decimals, and the sign must not survive as "-0.00".
    QTest::newRow("no minus zero") << "SUMAE" << -0.001 << "0.00";
    QTest::newRow("whole-number field") << "NR_LUNI" << 5.0 << "5";
    QTest::newRow("field name in lower case") << "total" << 1990.0 << "1990.00";
}

void TestEditorRules::amountText()
{
    QFETCH(QString, field);
    QFETCH(double, value);
    QFETCH(QString, text);
    // The field name only decides the number of decimals; amount() then does the rounding and
    // formatting.
    QCOMPARE(DecimalText::amount(value, NumberText::cereriDecimals(field)), text);
}

QTEST_GUILESS_MAIN(TestEditorRules)
#include "tst_EditorRules.moc"
