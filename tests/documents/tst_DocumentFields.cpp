/*
 * Checks the values that DocumentFields puts behind the placeholders of the application form, the
 * verification sheet, the disposition and the referral. A test starts from the record of baseRow,
 * overlays the columns it is about, builds the field list with fixed dates and the data of admin,
 * and looks placeholders up with valueOf. No file or template is involved: the field lists are
 * compared in memory. Name splitting and the household warnings are tested on their own, without a
 * record.
 */
#include "admin/AdminData.h"
#include "documents/DocumentFields.h"

#include <QtTest>

using Row = DocumentFields::Row;
using Household = DocumentFields::Household;
using Pairs = QList<std::pair<QString, QString>>;

namespace {

// The value a key takes in the filler: the first of equal keys wins.
QString valueOf(const DocumentFields::FieldList& fields, const QString& key)
{
    for (const auto& [k, v] : fields)
        if (k == key)
            return v;
    // The marker differs from an empty string, so a test can tell a placeholder filled with
    // nothing from one that is not in the list. The rows expecting [NUMEA17] and [VENITC1] to be
    // absent rely on it.
    return QStringLiteral("<absent>");
}

// A complete record that the tests change column by column. Its values are also expectations: CEC
// marks [M1], the CNP starting with 1 gives "domnului ", and the address and locality join to
// "Str. Mare 1, Cicir". A change here can therefore break rows that do not mention the column.
Row baseRow()
{
    return {
        {"TITULAR", Value::text("POPESCU ION")}, {"CNP", Value::text("1800101223344")},
        {"NR_CERE", Value::number(12)},          {"DATACERE", Value::date(QDate(2025, 3, 6))},
        {"MODPLATA", Value::text("CEC")},        {"STCIV", Value::text("C")},
        {"SITSCOL", Value::text("FS")},          {"SITPROF", Value::text("salariat")},
        {"NR_MEMBRI", Value::number(2)},         {"TVENIT", Value::number(400)},
        {"ADRESA", Value::text("Str. Mare 1")},  {"LOCALIT", Value::text("Cicir")},
        {"NR_DISP", Value::text("7")},           {"CUANTUM", Value::number(320)},
    };
}

// The three words of intocmit let the verification sheet show how the operator's name is split,
// and tipLoc 0 is the default that the disposition test replaces from its table.
AdminData admin()
{
    AdminData a;
    a.primaria = QStringLiteral("Vladimirescu");
    a.intocmit = QStringLiteral("Dobre Ana Maria");
    a.tipLoc = 0;
    return a;
}

} // namespace

class TestDocumentFields : public QObject
{
    Q_OBJECT

private slots:
    void splitsNames_data();
    void splitsNames();
    void applicationForm_data();
    void applicationForm();
    void warnsAboutLargeHouseholds();
    void verificationSheetSplitsOneWordAsFirstNames();
    void disposition_data();
    void disposition();
    void referralAddress_data();
    void referralAddress();
};

// The first word is the surname and the rest are first names. A single word depends on the flag:
// false makes it the surname, true the first names, and the other part stays empty.
void TestDocumentFields::splitsNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("sheet");
    QTest::addColumn<QString>("surname");
    QTest::addColumn<QString>("firstNames");
    QTest::newRow("surname and two first names") << "POPESCU ION VASILE" << false << "POPESCU"
                                                 << "ION VASILE";
    QTest::newRow("one word on the forms is the surname") << "POPESCU" << false << "POPESCU"
                                                          << "";
    QTest::newRow("one word on the sheet is the first names") << "POPESCU" << true << ""
                                                              << "POPESCU";
}

void TestDocumentFields::splitsNames()
{
    QFETCH(QString, name);
    QFETCH(bool, sheet);
    const DocumentFields::NameParts parts = DocumentFields::splitName(name, sheet);
    // QTEST reads the expected value from the named column itself, so these two columns need no
    // QFETCH.
    QTEST(parts.surname, "surname");
    QTEST(parts.firstNames, "firstNames");
}

// Each row gives the columns to change in baseRow, the household and the placeholders to check. An
// unmarked box is expected as one blank, not as an empty string.
void TestDocumentFields::applicationForm_data()
{
    QTest::addColumn<Row>("changes");
    QTest::addColumn<Household>("household");
    QTest::addColumn<Pairs>("expected");

    // This member serves as beneficiary or as adult, depending on which list of the Household it
    // is put in. The income 450.5 shows whether a value is printed plainly or padded to two
    // decimals.
    const DocumentFields::Member ben{QStringLiteral("POPESCU ION"), QStringLiteral("1800101223344"), 450.5};
    QTest::newRow("payment by CEC marks the first box") << Row{} << Household{} << Pairs{{"[M1]", "X"}, {"[M2]", " "}};
    QTest::newRow("any other payment marks the second")
        << Row{{"MODPLATA", Value::text("OP")}} << Household{} << Pairs{{"[M1]", " "}, {"[M2]", "X"}};
    QTest::newRow("'fara venituri' marks no professional box")
        << Row{{"SITPROF", Value::text("fara venituri")}} << Household{}
        << Pairs{{"[P1]", " "}, {"[P6]", " "}, {"[P8]", " "}};
    QTest::newRow("codes by position") << Row{{"STCIV", Value::text("UC")},
                                              {"SITSCOL", Value::text("S")},
                                              {"SITPROF", Value::text("lucrator agricol")}}
                                       << Household{}
                                       << Pairs{{"[C1]", " "}, {"[C3]", "X"}, {"[S4]", "X"}, {"[P6]", "X"}};
    QTest::newRow("no beneficiary prints dashes")
        << Row{} << Household{} << Pairs{{"[NUMEB]", "-"}, {"[PRENUMEB]", "-"}, {"[CNPB]", "-"}, {"[VENITB]", "-"}};
    // The first list of the Household holds the beneficiary. The income stays "450.5" here, while
    // the TVENIT of the next row is padded from 1234.5 to "1234.50".
    QTest::newRow("beneficiary's income as a plain number")
        << Row{} << Household{{ben}, {}, {}, {}}
        << Pairs{{"[NUMEB]", "POPESCU"}, {"[PRENUMEB]", "ION"}, {"[VENITB]", "450.5"}};
    QTest::newRow("incomes of the application with two decimals")
        << Row{{"TVENIT", Value::number(1234.5)}, {"VENITM", Value::number(617.25)}} << Household{}
        << Pairs{{"[TVENIT]", "1234.50"}, {"[VENITM]", "617.25"}};
    // Children are COPII14 plus COPII18, 1 + 2 = 3, and adults are the members without them, 5 - 3
    // = 2. The placeholder [NR_MEMBRI] prints those 2 adults, not the 5 stored in the column of
    // the same name.
    QTest::newRow("adults and children counted apart")
        << Row{{"NR_MEMBRI", Value::number(5)}, {"COPII14", Value::number(1)}, {"COPII18", Value::number(2)}}
        << Household{}
        << Pairs{{"[NR_MEMBRI]", "2"}, {"[NR_COPII]", "3"}, {"[ADULTI]", "2 adulți"}, {"[COPII]", "3 copii"}};
    QTest::newRow("one adult and one child in the singular")
        << Row{{"NR_MEMBRI", Value::number(2)}, {"COPII18", Value::number(1)}} << Household{}
        << Pairs{{"[ADULTI]", "1 adult"}, {"[COPII]", "1 copil"}};
    // Zero takes the plural, "0 copii"; the singular is for exactly one.
    QTest::newRow("no child in the plural") << Row{{"NR_MEMBRI", Value::number(1)}} << Household{}
                                            << Pairs{{"[ADULTI]", "1 adult"}, {"[COPII]", "0 copii"}};
    // The third list fills the A rows. Unused rows get dashes up to A16 and C17, so that a
    // template with that many lines keeps no raw placeholders, and A17 is past the end. The C rows
    // have no income placeholder, hence the absent [VENITC1].
    QTest::newRow("rows after the last member up to 16 adults and 17 children")
        << Row{} << Household{{}, {}, {ben}, {}}
        << Pairs{{"[NUMEA1]", "POPESCU"},   {"[NUMEA2]", "-"}, {"[VENITA16]", "-"},
                 {"[NUMEA17]", "<absent>"}, {"[CNPC17]", "-"}, {"[VENITC1]", "<absent>"}};
    // One amount is enough to mark the general box [SU] besides its own [SG]. The FURNG text is
    // printed after a leading blank, so an empty FURNE leaves just that blank.
    QTest::newRow("supplement marks") << Row{{"SUMAG", Value::number(10)}, {"FURNG", Value::text("E-ON")}}
                                      << Household{} << Pairs{{"[SU]", "X"},        {"[SG]", "X"},    {"[SL]", " "},
                                                              {"[FURNG]", " E-ON"}, {"[FURNE]", " "}, {"[AI]", " "}};
}

void TestDocumentFields::applicationForm()
{
    QFETCH(Row, changes);
    QFETCH(Household, household);
    // The alias Pairs is needed here: the comma inside the pair type would split the macro's
    // arguments.
    QFETCH(Pairs, expected);
    Row row = baseRow();
    // Inserting under an existing key replaces the value of baseRow, and a new key such as COPII18
    // is added.
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        row.insert(it.key(), it.value());
    const auto fields = DocumentFields::applicationForm(row, household, admin(), QDate(2025, 3, 10));
    // Placeholders that the row does not list are not compared.
    for (const auto& [key, value] : expected)
        QCOMPARE(valueOf(fields, key), value);
}

// Goes one over the limits, with five adults and eleven children, and then back to four and ten,
// which must give no warning. The two long lists bring three messages, compared with their order
// and their \r line breaks.
void TestDocumentFields::warnsAboutLargeHouseholds()
{
    Household h;
    for (int i = 0; i < 5; ++i)
        h.adulti.append({QStringLiteral("A %1").arg(i), QString(), 0});
    for (int i = 0; i < 11; ++i)
        h.copii.append({QStringLiteral("C %1").arg(i), QString(), 0});
    QCOMPARE(DocumentFields::householdWarnings(h),
             QStringList({"ATENTIE!!\rSunt mai mult de patru adulti!\rVerificati adultii de pe formular!",
                          "ATENTIE!!\rSunt mai mult de zece copii!\rVerificati copiii de pe formular!",
                          "ATENTIE!!\rSunt mai mult de patru Alte pers.indreptatite!\rVerificati Alte persoane "
                          "indreptatite!"}));
    h.adulti.removeLast();
    h.copii.removeLast();
    QVERIFY(DocumentFields::householdWarnings(h).isEmpty());
}

void TestDocumentFields::verificationSheetSplitsOneWordAsFirstNames()
{
    Row row = baseRow();
    row.insert("TITULAR", Value::text("POPESCU"));
    const auto fields = DocumentFields::verificationSheet(row, admin(), QDate(2025, 3, 10));
    // The surname must be present but empty: a missing key would give the marker of valueOf and
    // fail.
    QCOMPARE(valueOf(fields, "[NUMES]"), QString());
    QCOMPARE(valueOf(fields, "[PRENUMES]"), QStringLiteral("POPESCU"));
    QCOMPARE(valueOf(fields, "[NUMEOP]"), QStringLiteral("Dobre"));
    QCOMPARE(valueOf(fields, "[PRENUMEOP]"), QStringLiteral("Ana Maria"));
    QCOMPARE(valueOf(fields, "[DATAF]"), QStringLiteral("10.03.2025"));
}

// The rows cover the choices of wording in a disposition; tipLoc has its own column because it
// belongs to AdminData and not to the record.
void TestDocumentFields::disposition_data()
{
    QTest::addColumn<Row>("changes");
    QTest::addColumn<int>("tipLoc");
    QTest::addColumn<Pairs>("expected");
    // With 6 and 5 as first digits, the form of address cannot rest on a comparison with 1 and 2
    // alone.
    QTest::newRow("CNP starting with 6 is addressed doamnei")
        << Row{{"CNP", Value::text("6000101")}} << 0 << Pairs{{"[DLUI]", "doamnei"}};
    QTest::newRow("CNP starting with 5 is addressed domnului")
        << Row{{"CNP", Value::text("5000101")}} << 0 << Pairs{{"[DLUI]", "domnului"}};
    QTest::newRow("disposition number 0 prints as empty")
        << Row{{"NR_DISP", Value::text("0")}} << 0 << Pairs{{"[NR]", ""}};
    // A zero amount is still printed, as "0", but leaves its box blank; 12.5 marks the box and
    // prints without padding.
    QTest::newRow("supplement not granted")
        << Row{{"SUMAG", Value::number(0)}, {"SUMAL", Value::number(12.5)}} << 0
        << Pairs{{"[SG]", " "}, {"[SUMAG]", "0"}, {"[SL]", "X"}, {"[SUMAL]", "12.5"}};
    // The two forms differ in more than case: [LOCART] is inflected and ends in a blank.
    QTest::newRow("municipality") << Row{} << 2 << Pairs{{"[TIPLOC]", "MUNICIPIUL"}, {"[LOCART]", "municipiului "}};
    QTest::newRow("address with its locality") << Row{} << 0 << Pairs{{"[Domiciliu]", "Str. Mare 1, Cicir"}};
    // The column holds one blank, not an empty text, so the comma must depend on the trimmed
    // value.
    QTest::newRow("address without locality")
        << Row{{"LOCALIT", Value::text(" ")}} << 0 << Pairs{{"[Domiciliu]", "Str. Mare 1"}};
    QTest::newRow("locality without address: no comma before it")
        << Row{{"ADRESA", Value::text(" ")}} << 0 << Pairs{{"[Domiciliu]", "Cicir"}};
    QTest::newRow("one month") << Row{{"NR_LUNI", Value::number(1)}} << 0
                               << Pairs{{"[PERIOADA]", "1"}, {"[LUNI]", "1 lună"}};
    QTest::newRow("two months") << Row{{"NR_LUNI", Value::number(2)}} << 0 << Pairs{{"[LUNI]", "2 luni"}};
    QTest::newRow("aid letter of the amount")
        << Row{{"CUANTUM", Value::number(288)}} << 0 << Pairs{{"[LITERA]", "b"}, {"[SUMA]", "288"}};
}

void TestDocumentFields::disposition()
{
    QFETCH(Row, changes);
    QFETCH(int, tipLoc);
    QFETCH(Pairs, expected);
    Row row = baseRow();
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        row.insert(it.key(), it.value());
    AdminData a = admin();
    a.tipLoc = tipLoc;
    const auto fields = DocumentFields::disposition(row, a, QDate(2025, 4, 1));
    for (const auto& [key, value] : expected)
        QCOMPARE(valueOf(fields, key), value);
}

// The same joining rule as in the disposition, here with truly empty texts instead of blanks.
void TestDocumentFields::referralAddress_data()
{
    QTest::addColumn<QString>("adresa");
    QTest::addColumn<QString>("localit");
    QTest::addColumn<QString>("expected");
    QTest::newRow("both") << "Str. Mare 1"
                          << "Cicir"
                          << "Str. Mare 1, Cicir";
    QTest::newRow("empty address: the locality only") << ""
                                                      << "Cicir"
                                                      << "Cicir";
    QTest::newRow("empty locality: the address without a comma") << "Str. Mare 1"
                                                                  << ""
                                                                  << "Str. Mare 1";
}

void TestDocumentFields::referralAddress()
{
    QFETCH(QString, adresa);
    QFETCH(QString, localit);
    Row row = baseRow();
    row.insert("ADRESA", Value::text(adresa));
    row.insert("LOCALIT", Value::text(localit));
    const auto fields = DocumentFields::referral(row, admin(), QDate(2025, 4, 1));
    QTEST(valueOf(fields, "[Domiciliu]"), "expected");
    // The referral uses its own key in mixed case, and its value ends in a blank, unlike the
    // "domnului" under [DLUI] of the disposition. The lookup is case-sensitive, so the two keys
    // cannot be swapped.
    QCOMPARE(valueOf(fields, "[Dlui]"), QStringLiteral("domnului "));
}

QTEST_GUILESS_MAIN(TestDocumentFields)
#include "tst_DocumentFields.moc"
