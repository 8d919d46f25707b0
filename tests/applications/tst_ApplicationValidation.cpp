/*
 * Runs validateApplication, validateMember and validateSupplement over tables of cases and
 * compares the problems they return, flattened to strings by described(), with expected lists, so
 * wording, field names and order are all pinned. Before each row init() builds a new temporary
 * data folder, fills it with three applications and three members and opens the store that the
 * checks query. The expectations lean on those records: number 5, NRCRT 9, the supplier codes and
 * the helper CNPs come from the inserts, so a change there must be matched in the data functions.
 */
#include "applications/ApplicationStore.h"
#include "applications/ApplicationValidation.h"
#include "applications/CnpCode.h"
#include "applications/MemberValidation.h"
#include "applications/SupplementValidation.h"
#include "core/FixedClock.h"
#include "core/RuntimeContext.h"
#include "store/Tables.h"
#include "store/sql/SqlEngine.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

// Qt Test keeps column values by their meta-type, so a type used in addColumn and QFETCH must be
// known to that system.
Q_DECLARE_METATYPE(ApplicationRecord)
Q_DECLARE_METATYPE(MemberRow)
Q_DECLARE_METATYPE(SupplementContract)

// The save checks of the editor, the member dialog and the supplement dialog: every
// step's text and field, their order, the boundaries, and the checks against the
// other applications of the month, on a small data folder.
class TestApplicationValidation : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void application_data();
    void application();
    void applicationOfUnreadableTables();
    void member_data();
    void member();
    void supplement_data();
    void supplement();

public:
    // A month is counted as year * 12 + (month - 1), so November 2024 is 24288 + 10 = 24298 and
    // Month - 1 is October. It is public, like the CNP helpers, because the free function valid()
    // reads it without a test object.
    static constexpr int Month = 2024 * 12 + 10; // 11.2024
    // Builds a 13-digit code: the sex and century digit, six digits of birth date, the fixed tail
    // 04021 and the computed check digit. For 1 and 12.03.1975 the first twelve are 175031204021.
    // Since the tail is the same for all, two people differ here by first digit or birth date.
    static QString cnp(int s, const QDate& birth)
    {
        const QString first12 = QString::number(s) + birth.toString(QStringLiteral("yyMMdd")) + QStringLiteral("04021");
        return first12 + QString::number(CnpCode::checkDigit(first12));
    }
    static QString holderCnp() { return cnp(1, QDate(1975, 3, 12)); } // no other application
    static QString takenCnp() { return cnp(2, QDate(1980, 5, 5)); }   // holder of application 5 of the month
    static QString memberCnp() { return cnp(1, QDate(1990, 1, 1)); }  // partner in application 5
    static QString octoberCnp() { return cnp(2, QDate(1985, 2, 2)); } // member of an October application

private:
    // Turns each problem into one line of text, so a failed comparison shows readable strings.
    static QStringList described(const QList<Problem>& problems);

    // Declared before the context and the store, so it is destroyed after them if cleanup() has
    // not already emptied the pointers.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RuntimeContext> m_context;
    // A fixed time keeps the results independent of the day the tests run; it is the same day as
    // dataCere in valid().
    FixedClock m_clock{QDateTime(QDate(2024, 11, 4), QTime(9, 30))};
    std::unique_ptr<ApplicationStore> m_store;
};

namespace {

using T = TestApplicationValidation;

// A new application of November 2024 that passes every check.
ApplicationRecord valid()
{
    // Fields not set here keep their defaults, and the cases rely on two of them: the heating aid
    // is on (0 months is refused until cuAjut is cleared) and the status is the approved one (the
    // refusal text says APROBATA).
    ApplicationRecord r;
    r.lunaDec = 2024 * 12 + 10;
    r.lunaCrt = T::Month;
    r.titular = QStringLiteral("POPESCU ION");
    r.cnp = T::holderCnp();
    r.localit = QStringLiteral("SANDULENI");
    r.nrMembri = 2;
    // 500 lei for 2 members is 250 per member, well inside the eligible range, so the income check
    // stays silent unless a case changes it.
    r.tvenit = 500;
    // The longest period accepted with the aid; the cases below try 0, 1 and 6.
    r.nrLuni = 5;
    // Free in the month: the inserted applications use numbers 5, 6 and 7.
    r.nrCere = 1;
    r.dataCere = QDate(2024, 11, 4);
    return r;
}

// Applies one change to a new copy of valid(), so a problem in the result can be traced to that
// change and the cases do not affect each other.
ApplicationRecord with(const std::function<void(ApplicationRecord&)>& change)
{
    ApplicationRecord r = valid();
    change(r);
    return r;
}

} // namespace

// Qt Test calls this before every data row, not once per function, so a row may damage the tables
// without touching the next one.
void TestApplicationValidation::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_context = std::make_unique<RuntimeContext>(m_dir->filePath("home"), m_dir->filePath("machine"));
    // The folders must exist before createTables() can write the empty tables that the inserts
    // below need.
    QVERIFY(m_context->prepareFolders());
    QVERIFY(Tables::createTables(*m_context));
    m_store = std::make_unique<ApplicationStore>(*m_context, m_clock);

    const SqlEngine sql(m_context->dataFolder());
    // Application 9 is the one most cases collide with: number 5 of November, with a gas, an
    // electricity and a thermal contract. Application 10 has the same kind of data a month earlier
    // and must not be found. Application 11 belongs to November but is dated 2023, and has an
    // empty CNP. The values fill the question marks in reading order: month and CNP of 9, month of
    // 10, month of 11.
    QVERIFY(
        sql.execute(
               QStringLiteral(
                   "INSERT INTO \"Cereri.dbf\" (NRCRT, LUNACRT, CNP, TITULAR, NR_CERE, DATACERE, FURNG, CODCLG, PODG, "
                   "FURNE, "
                   "CODCLE, PODE, FURNT, CODCLT) VALUES "
                   "(9, ?, ?, \"POP ION\", 5, \"01.11.2024\", \"E-ON\", \"G100\", \"\", \"CEZ\", \"E100\", \"P100\", "
                   "\"TERMO\", \"T1\"), "
                   "(10, ?, \"\", \"VECHI DAN\", 6, \"01.10.2024\", \"ENGIE\", \"G300\", \"\", \"\", \"\", \"\", \"\", "
                   "\"\"), "
                   "(11, ?, \"\", \"ALBU ANA\", 7, \"20.12.2023\", \"\", \"\", \"\", \"\", \"\", \"\", \"\", \"\")"),
               {Value::number(Month), Value::text(takenCnp()), Value::number(Month - 1), Value::number(Month)})
            .ok());
    // Member 1 is the holder of application 9 under the same CNP, member 2 is the partner in it,
    // and member 3 belongs to the October application.
    QVERIFY(
        sql.execute(QStringLiteral("INSERT INTO \"Oameni.dbf\" (NROM, NRCRT, TITULAR, CNP, CALITATE) VALUES "
                                   "(1, 9, \"POP ION\", ?, \"beneficiar\"), (2, 9, \"POPESCU I.\", ?, \"partener\"), "
                                   "(3, 10, \"VECHI DAN\", ?, \"beneficiar\")"),
                    {Value::text(takenCnp()), Value::text(memberCnp()), Value::text(octoberCnp())})
            .ok());
}

// Released in the reverse order of creation: the store was built on the context, and the context
// on folders inside the temporary directory, which is deleted last.
void TestApplicationValidation::cleanup()
{
    m_store.reset();
    m_context.reset();
    m_dir.reset();
}

// Only the parts that matter to a kind are written: a Stop gives its field and text, an Ask or a
// Tell its heading, tone and text. A Fail leaves its text out, so the comparison does not hang on
// the wording of a read error.
QStringList TestApplicationValidation::described(const QList<Problem>& problems)
{
    QStringList out;
    for (const Problem& p : problems) {
        const QString tone = p.tone == Problem::Tone::Error ? QStringLiteral("error") : QStringLiteral("warning");
        switch (p.kind) {
        case Problem::Kind::Stop:
            out << QStringLiteral("Stop at %1: %2").arg(p.field, p.text);
            break;
        case Problem::Kind::Ask:
            out << QStringLiteral("Ask %1 (%2): %3").arg(p.heading, tone, p.text);
            break;
        case Problem::Kind::Tell:
            out << QStringLiteral("Tell %1 (%2): %3").arg(p.heading, tone, p.text);
            break;
        case Problem::Kind::Fail:
            out << QStringLiteral("Fail %1 (%2)").arg(p.heading, tone);
            break;
        }
    }
    return out;
}

// Qt Test calls the data function before init(), so the rows are built from static helpers and
// never from m_store or m_context.
void TestApplicationValidation::application_data()
{
    QTest::addColumn<ApplicationRecord>("draft");
    QTest::addColumn<QStringList>("problems");
    // An incorrect CNP is a question, not a refusal, so later checks still run and their problems
    // follow it in the list.
    const QString cnpAsk = QStringLiteral("Ask Verificare date (error): \rCNP incorect!\rContinuam asa?");
    const QString holderAsk = QStringLiteral(
        "Ask CNP existent (warning): Exista deja acest titular in luna aceasta!\rIntroducem totusi cererea asa?");
    // The 5 is the number of the application within the month (NR_CERE), not its NRCRT, which is
    // 9.
    const QString memberAsk = QStringLiteral(
        "Ask Validare Cerere (warning): \rAcest CNP exista la Cererea \r5 la Membrul: POPESCU I.\rContinuam asa?");
    const QString notEligible =
        QStringLiteral("Tell Memorare Cerere (error): \rCererea NU se incadreaza pentru ajutor!");

    QTest::newRow("valid") << valid() << QStringList{};
    QTest::newRow("incorrect CNP") << with([](auto& r) { r.cnp = QStringLiteral("1234"); }) << QStringList{cnpAsk};
    // Application 11 of the same month also has an empty CNP, yet no question about an existing
    // holder is expected: an empty CNP matches nobody.
    QTest::newRow("empty CNP") << with([](auto& r) { r.cnp.clear(); }) << QStringList{cnpAsk};
    QTest::newRow("number 0") << with([](auto& r) { r.nrCere = 0; })
                              << QStringList{"Stop at Nr_Cere: Numar de cerere incorect!"};
    // Both problems are reported, the question first. A Stop, by contrast, ends the list, as the
    // case without name and locality shows.
    QTest::newRow("incorrect CNP, then number 0") << with([](auto& r) {
        r.cnp = "1";
        r.nrCere = 0;
    }) << QStringList{cnpAsk, "Stop at Nr_Cere: Numar de cerere incorect!"};
    // The next four rows test both ends of the accepted years, 2021 to 2300. 2020 * 12 + 11 is
    // December 2020, the last month refused, and 2021 * 12 is January 2021, the first one
    // accepted; 2300 * 12 + 11 and 2301 * 12 do the same at the upper end.
    QTest::newRow("year 2020") << with([](auto& r) { r.lunaDec = 2020 * 12 + 11; })
                               << QStringList{"Stop at AnulDec: Anul este incorect!"};
    QTest::newRow("year 2021") << with([](auto& r) { r.lunaDec = 2021 * 12; }) << QStringList{};
    QTest::newRow("year 2300") << with([](auto& r) { r.lunaDec = 2300 * 12 + 11; }) << QStringList{};
    QTest::newRow("year 2301") << with([](auto& r) { r.lunaDec = 2301 * 12; })
                               << QStringList{"Stop at AnulDec: Anul este incorect!"};
    // With the aid the period must be 1 to 5 months; without it the same 0 and 6 are accepted.
    QTest::newRow("months 0 with the aid")
        << with([](auto& r) { r.nrLuni = 0; }) << QStringList{"Stop at Nr_Luni: Perioada incorecta pentru Ajutor!"};
    QTest::newRow("months 6 with the aid")
        << with([](auto& r) { r.nrLuni = 6; }) << QStringList{"Stop at Nr_Luni: Perioada incorecta pentru Ajutor!"};
    QTest::newRow("months 1 with the aid") << with([](auto& r) { r.nrLuni = 1; }) << QStringList{};
    QTest::newRow("months 0 without the aid") << with([](auto& r) {
        r.nrLuni = 0;
        r.cuAjut = false;
    }) << QStringList{};
    QTest::newRow("months 6 without the aid") << with([](auto& r) {
        r.nrLuni = 6;
        r.cuAjut = false;
    }) << QStringList{};
    // A name made of blanks counts as missing.
    QTest::newRow("no name") << with([](auto& r) { r.titular = QStringLiteral("  "); })
                             << QStringList{"Stop at Edit2: Lipseste numele si prenumele titularului!"};
    QTest::newRow("no name nor locality: the name first") << with([](auto& r) {
        r.titular.clear();
        r.localit.clear();
    }) << QStringList{"Stop at Edit2: Lipseste numele si prenumele titularului!"};
    QTest::newRow("no locality") << with([](auto& r) { r.localit.clear(); })
                                 << QStringList{"Stop at Localit: Lipseste Localitatea titularului!"};
    QTest::newRow("no members") << with([](auto& r) { r.nrMembri = 0; })
                                << QStringList{"Stop at NrMembri: Numar de membri incorect!"};
    // Ceased and rejected both need a reason. It is read from motivR, while the Stop names the
    // field MotivC.
    QTest::newRow("ceased without reason") << with([](auto& r) { r.statut = ApplicationStatus::Incetat; })
                                           << QStringList{"Stop at MotivC: Nu ati scris motivul!"};
    QTest::newRow("rejected without reason") << with([](auto& r) { r.statut = ApplicationStatus::Respins; })
                                             << QStringList{"Stop at MotivC: Nu ati scris motivul!"};
    QTest::newRow("rejected with a reason") << with([](auto& r) {
        r.statut = ApplicationStatus::Respins;
        r.motivR = QStringLiteral("Acte lipsa");
    }) << QStringList{};
    QTest::newRow("approved needs no reason") << with([](auto& r) { r.motivR.clear(); }) << QStringList{};
    // The two child counts are added and the sum must stay below the number of members, so at
    // least one is not a child: 2 + 1 of 3 is refused, 2 + 0 of 3 passes. The income of 600 keeps
    // 200 per member, so eligibility does not interfere.
    QTest::newRow("children 2 + 1 of 3 members") << with([](auto& r) {
        r.nrMembri = 3;
        r.tvenit = 600;
        r.copii14 = 2;
        r.copii18 = 1;
    }) << QStringList{"Stop at Copii14: Mai multi copii decat membri!"};
    QTest::newRow("children 0 + 3 of 3 members") << with([](auto& r) {
        r.nrMembri = 3;
        r.tvenit = 600;
        r.copii18 = 3;
    }) << QStringList{"Stop at Copii14: Mai multi copii decat membri!"};
    QTest::newRow("children 2 + 0 of 3 members") << with([](auto& r) {
        r.nrMembri = 3;
        r.tvenit = 600;
        r.copii14 = 2;
    }) << QStringList{};
    QTest::newRow("a child living alone") << with([](auto& r) {
        r.nrMembri = 1;
        r.tvenit = 100;
        r.copii18 = 1;
    }) << QStringList{"Stop at Copii14: Mai multi copii decat membri!"};
    // The Stop for a month of 0 names the field NrMembri, the same as for a wrong number of
    // members.
    QTest::newRow("no month in work") << with([](auto& r) { r.lunaCrt = 0; })
                                      << QStringList{"Stop at NrMembri: Luna in lucru incorecta!"};

    // This CNP is also stored as member 1 of application 9, but only the holder question is
    // expected, not the member one as well.
    QTest::newRow("holder already in the month")
        << with([](auto& r) { r.cnp = T::takenCnp(); }) << QStringList{holderAsk};
    // Holder and number both equal those of application 9, but nrcrt = 9 says that the draft is
    // that record, so it must not collide with itself.
    QTest::newRow("modifying that application itself") << with([](auto& r) {
        r.cnp = T::takenCnp();
        r.nrcrt = 9;
        r.nrCere = 5;
    }) << QStringList{};
    QTest::newRow("the same number in the month")
        << with([](auto& r) { r.nrCere = 5; })
        << QStringList{"Stop at Nr_Cere: Mai exista acest numar de cerere in luna aceasta!"};
    QTest::newRow("the same number in another month") << with([](auto& r) { r.nrCere = 6; }) << QStringList{};
    // Application 11 has number 7 in the same month but is dated 2023, while the draft is dated
    // 2024. A number is taken only if the year of the date agrees too, which the next row shows by
    // moving the draft to 01.12.2023.
    QTest::newRow("the same number of another year") << with([](auto& r) { r.nrCere = 7; }) << QStringList{};
    QTest::newRow("the same number of that year") << with([](auto& r) {
        r.nrCere = 7;
        r.dataCere = QDate(2023, 12, 1);
    }) << QStringList{"Stop at Nr_Cere: Mai exista acest numar de cerere in luna aceasta!"};
    QTest::newRow("holder in the month, then the same number") << with([](auto& r) {
        r.cnp = T::takenCnp();
        r.nrCere = 5;
    }) << QStringList{holderAsk, "Stop at Nr_Cere: Mai exista acest numar de cerere in luna aceasta!"};
    QTest::newRow("holder is a member elsewhere")
        << with([](auto& r) { r.cnp = T::memberCnp(); }) << QStringList{memberAsk};
    // The October holder is member 3 of application 10; the search covers the month of the draft
    // and not the one before.
    QTest::newRow("member of an application of another month")
        << with([](auto& r) { r.cnp = T::octoberCnp(); }) << QStringList{};

    // 2800 lei for 2 members: 1400 per member, above the families' last row.
    QTest::newRow("1400 per member, approved")
        << with([](auto& r) { r.tvenit = 2800; })
        << QStringList{notEligible, "Stop at StatutD: Cererea NU poate fi APROBATA!"};
    QTest::newRow("1400 per member, modified") << with([](auto& r) {
        r.tvenit = 2800;
        r.statut = ApplicationStatus::Modificat;
    }) << QStringList{notEligible, "Stop at StatutD: Cererea NU poate fi MODIFICATA!"};
    // Clearing the aid does not lift the income limit.
    QTest::newRow("1400 per member, without the heating aid") << with([](auto& r) {
        r.tvenit = 2800;
        r.cuAjut = false;
    }) << QStringList{notEligible, "Stop at StatutD: Cererea NU poate fi APROBATA!"};
    // A ceased application is not tested for eligibility, so the same income passes once it has a
    // reason.
    QTest::newRow("1400 per member, ceased") << with([](auto& r) {
        r.tvenit = 2800;
        r.statut = ApplicationStatus::Incetat;
        r.motivR = "Mutat";
    }) << QStringList{};
    // 2053 lei for one person is accepted although 1400 per member is refused for two, so people
    // living alone have a higher limit.
    QTest::newRow("a single person on row 11") << with([](auto& r) {
        r.nrMembri = 1;
        r.tvenit = 2053;
    }) << QStringList{};
    QTest::newRow("questions before the refusal") << with([](auto& r) {
        r.cnp = T::memberCnp();
        r.tvenit = 2800;
    }) << QStringList{memberAsk, notEligible, "Stop at StatutD: Cererea NU poate fi APROBATA!"};
}

void TestApplicationValidation::application()
{
    QFETCH(ApplicationRecord, draft);
    // AidTable{} holds the default rows, on which the eligible and refused incomes of the cases
    // depend. QTEST compares with the "problems" column of the current row.
    QTEST(described(validateApplication(ApplicationDraft{draft}, *m_store, AidTable{})), "problems");
}

void TestApplicationValidation::applicationOfUnreadableTables()
{
    // A table that cannot be read stops the save after the checks that need none.
    QVERIFY(QFile::remove(Tables::tablePath(m_context->dataFolder(), Tables::CereriFile)));
    ApplicationRecord r = valid();
    // An incorrect CNP needs no table to be noticed, so its question must still come before the
    // failure; nothing follows the failure.
    r.cnp = QStringLiteral("1");
    QCOMPARE(
        described(validateApplication(ApplicationDraft{r}, *m_store, AidTable{})),
        (QStringList{"Ask Verificare date (error): \rCNP incorect!\rContinuam asa?", "Fail CNP existent (error)"}));
}

void TestApplicationValidation::member_data()
{
    QTest::addColumn<MemberRow>("member");
    QTest::addColumn<int>("nrom"); // the member being modified, 0 while adding
    QTest::addColumn<QStringList>("problems");
    const QString cnpAsk = QStringLiteral("Ask Verificare date (error): \rCNP incorect!\rContinuam asa?");
    // Number and date are those of the application the member was found in, so the user can look
    // it up.
    const QString taken = QStringLiteral("Stop at CNP: CNP existent la Membru, cererea nr.5/01.11.2024");
    QTest::newRow("valid") << MemberRow{0, 0, "POPESCU ANA", T::holderCnp(), 0, "partener"} << 0 << QStringList{};
    QTest::newRow("empty name") << MemberRow{0, 0, "  ", T::holderCnp(), 0, "adult"} << 0
                                << QStringList{"Stop at Titular: Lipseste numele omului!"};
    // Both fields are wrong here, but the missing name is a Stop and comes first, so the CNP is
    // not asked about.
    QTest::newRow("empty name before an incorrect CNP")
        << MemberRow{0, 0, "", "12", 0, "adult"} << 0 << QStringList{"Stop at Titular: Lipseste numele omului!"};
    QTest::newRow("incorrect CNP") << MemberRow{0, 0, "POP", "12", 0, "adult"} << 0 << QStringList{cnpAsk};
    QTest::newRow("empty CNP matches nobody") << MemberRow{0, 0, "POP", "", 0, "copil"} << 0 << QStringList{cnpAsk};
    QTest::newRow("a member of the month")
        << MemberRow{0, 0, "NOU", T::memberCnp(), 0, "adult"} << 0 << QStringList{taken};
    QTest::newRow("a holder of the month, as its member")
        << MemberRow{0, 0, "NOU", T::takenCnp(), 0, "adult"} << 0 << QStringList{taken};
    // Member 2 keeps its own CNP; passing its NROM leaves that record out of the search.
    QTest::newRow("modifying that member itself")
        << MemberRow{2, 9, "POPESCU I.", T::memberCnp(), 0, "partener"} << 2 << QStringList{};
    // Only the member being modified is left out, so a CNP held by someone else is refused even
    // inside the same application.
    QTest::newRow("another member getting its CNP")
        << MemberRow{1, 9, "POP ION", T::memberCnp(), 0, "beneficiar"} << 1 << QStringList{taken};
    QTest::newRow("a member of another month")
        << MemberRow{0, 0, "NOU", T::octoberCnp(), 0, "adult"} << 0 << QStringList{};
}

void TestApplicationValidation::member()
{
    QFETCH(MemberRow, member);
    QFETCH(int, nrom);
    // 0 in the column stands for adding a member and becomes nullopt, so no stored member is left
    // out of the search.
    QTEST(described(validateMember(member, Month, nrom ? std::optional<qint64>(nrom) : std::nullopt, *m_store)),
          "problems");
}

void TestApplicationValidation::supplement_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<SupplementContract>("contract");
    QTest::addColumn<int>("nrcrt");
    QTest::addColumn<QStringList>("problems");
    const QString good = T::holderCnp();
    // Describes application 9, the holder of every contract that the matching rows below collide
    // with.
    const QString tail = QStringLiteral("\rla Cererea 5/01.11.2024 - POP ION!\rContinuam asa?");
    auto asked = [](const QString& text) { return QStringList{"Ask Verificare Coduri (warning): " + text}; };
    // No stored application has this NRCRT, so none is left out of the search.
    const int adding = -2;

    QTest::newRow("no supplier") << "G" << SupplementContract{"POP", "", "", "G12345", "", 0} << adding
                                 << QStringList{"Stop at Furnizor: Lipseste Furnizorul!"};
    // Gas and electricity codes need at least 3 characters: G1 is refused and G12 passes. Thermal
    // codes only have to be present.
    QTest::newRow("gas, 2-character code") << "G" << SupplementContract{"POP", "", "E-ON", "G1", "", 0} << adding
                                           << QStringList{"Stop at CodClient: Lipseste Codul de Client!"};
    QTest::newRow("electricity, 2-character code")
        << "E" << SupplementContract{"POP", "", "CEZ", "E1", "P9", 0} << adding
        << QStringList{"Stop at CodClient: Lipseste Codul de Client!"};
    // The supplier is deliberately not E-ON: application 9 has an E-ON contract with an empty
    // point, and an empty point here would match it and raise a question.
    QTest::newRow("gas, 3 characters") << "G" << SupplementContract{"POP", "", "DISTRIGAZ", "G12", "", 0} << adding
                                       << QStringList{};
    // T9 passes although both points are empty, so thermal contracts are matched by code alone.
    QTest::newRow("thermal, 2 characters")
        << "T" << SupplementContract{"POP", "", "TERMO", "T9", "", 0} << adding << QStringList{};
    QTest::newRow("thermal without a code: stops silently")
        << "T" << SupplementContract{"POP", "", "TERMO", "", "", 0} << adding << QStringList{"Stop at CodClient: "};
    // An empty holder CNP is accepted, as the rows above show, but one that is filled in must be
    // correct, and here an incorrect one stops the save.
    QTest::newRow("wrong holder CNP") << "G" << SupplementContract{"POP", "1234", "E-ON", "G123", "", 0} << adding
                                      << QStringList{"Stop at CNP: CNP incorect!"};
    QTest::newRow("correct holder CNP") << "G" << SupplementContract{"POP", good, "DISTRIGAZ", "G123", "", 0} << adding
                                        << QStringList{};
    QTest::newRow("no supplier before a short code") << "G" << SupplementContract{"POP", "1", "", "G", "", 0} << adding
                                                     << QStringList{"Stop at Furnizor: Lipseste Furnizorul!"};

    // The question names what matched: the code, the point or both. A different supplier ends the
    // comparison, so ENEL with the same E100 and P100 is not a duplicate.
    QTest::newRow("same code, same supplier") << "E" << SupplementContract{"NOU", "", "CEZ", "E100", "P999", 0}
                                              << adding << asked("Mai exista acelasi Cod de client" + tail);
    QTest::newRow("same code and point") << "E" << SupplementContract{"NOU", "", "CEZ", "E100", "P100", 0} << adding
                                         << asked("Mai exista acelasi Cod de client si acelasi POD" + tail);
    QTest::newRow("same point only") << "E" << SupplementContract{"NOU", "", "CEZ", "E555", "P100", 0} << adding
                                     << asked("Mai exista acelasi POD" + tail);
    QTest::newRow("same code, another supplier")
        << "E" << SupplementContract{"NOU", "", "ENEL", "E100", "P100", 0} << adding << QStringList{};
    // The code differs and both points are empty, which counts as a match, but no reason is added,
    // so the text goes from "Mai exista " straight to the application.
    QTest::newRow("empty points match, no reason named")
        << "G" << SupplementContract{"NOU", "", "E-ON", "G999", "", 0} << adding << asked("Mai exista " + tail);
    QTest::newRow("thermal by code") << "T" << SupplementContract{"NOU", "", "TERMO", "T1", "", 0} << adding
                                     << asked("Mai exista acelasi Cod de client" + tail);
    // The contract is identical to the stored one, but nrcrt 9 is the application being edited and
    // is left out.
    QTest::newRow("its own application") << "E" << SupplementContract{"POP ION", "", "CEZ", "E100", "P100", 0} << 9
                                         << QStringList{};
    QTest::newRow("another month's contract")
        << "G" << SupplementContract{"NOU", "", "ENGIE", "G300", "X", 0} << adding << QStringList{};
}

void TestApplicationValidation::supplement()
{
    QFETCH(QString, kind);
    QFETCH(SupplementContract, contract);
    QFETCH(int, nrcrt);
    // The column holds a one-letter string, because the check takes the kind as a character: G for
    // gas, E for electricity, T for thermal.
    QTEST(described(validateSupplement(kind[0], contract, Month, nrcrt, *m_store)), "problems");
}

// The checks return problems instead of opening dialogs, so a main without a GUI is enough. The
// moc file is included below because the Q_OBJECT class is declared in this source file and not in
// a header.
QTEST_GUILESS_MAIN(TestApplicationValidation)
#include "tst_ApplicationValidation.moc"
