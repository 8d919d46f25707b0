/*
 * Checks the two steps typed admin data goes through: normalised() tidies the texts and fills an
 * empty county code, then validateAdminData() lists what stands in the way. The first test runs
 * both in that order, the second looks at normalised() alone. Rules are tried in the order name,
 * county, fiscal code, and one problem is reported at a time.
 */
#include "admin/AdminValidation.h"
#include "admin/Counties.h"

#include <QTest>

class TestAdminValidation : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void checks_data();
    void checks();
    void countyCodeFilledWhenEmpty_data();
    void countyCodeFilledWhenEmpty();
};

namespace {
// Walks the list with an exact comparison, so the expected county does not rest on
// Counties::indexOf(). A name that is not found gives -1, the same as no county.
int countyOf(const char* name)
{
    for (int i = 0; i < Counties::Count; ++i)
        if (Counties::name(i) == QLatin1String(name))
            return i;
    return -1;
}
} // namespace

void TestAdminValidation::checks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("county");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("problem"); // empty: accepted
    QTest::addColumn<QString>("at");
    QTest::addColumn<QString>("storedCode");
    QTest::newRow("no name") << "" << 3 << "4278337"
                             << "Nu ati completat numele UAT!"
                             << "Localit"
                             << "";
    QTest::newRow("blank name") << "   " << 3 << "4278337"
                                << "Nu ati completat numele UAT!"
                                << "Localit"
                                << "";
    // Name, county and code are all missing here, yet only the name is reported.
    QTest::newRow("name before county") << "" << -1 << ""
                                        << "Nu ati completat numele UAT!"
                                        << "Localit"
                                        << "";
    QTest::newRow("no county") << "SANDULENI" << -1 << "4278337"
                               << "Nu ati ales Judetul!"
                               << "JudetC"
                               << "";
    QTest::newRow("county before code") << "SANDULENI" << -1 << ""
                                        << "Nu ati ales Judetul!"
                                        << "JudetC"
                                        << "";
    QTest::newRow("no code") << "SANDULENI" << 3 << "  "
                             << "Nu ati scris Codul Fiscal!"
                             << "CodFiscal"
                             << "";
    // The last digit is a check digit. For 123 the sum is 1*3 + 2*2 = 7, and 70 modulo 11 is 4,
    // not 3, so the code is refused.
    QTest::newRow("wrong check digit") << "SANDULENI" << 3 << "RO 123"
                                       << "Cod Fiscal incorect!"
                                       << "CodFiscal"
                                       << "";
    QTest::newRow("too short") << "SANDULENI" << 3 << "12"
                               << "Cod Fiscal incorect!"
                               << "CodFiscal"
                               << "";
    // Blanks at the ends go, the two in the middle become one, and the RO prefix stays in the
    // stored text. The number passes: its weighted sum is 114, and 1140 modulo 11 is 7, its last
    // digit.
    QTest::newRow("RO and blanks accepted as typed") << "SANDULENI" << 3 << " RO  4278337 "
                                                     << ""
                                                     << ""
                                                     << "RO 4278337";
    // Here the sum is 133 and 1330 modulo 11 is 10, which counts as check digit 0.
    QTest::newRow("quotes cleaned") << "SANDULENI" << 3 << "\"14186770\""
                                    << ""
                                    << ""
                                    << "14186770";
}

void TestAdminValidation::checks()
{
    QFETCH(QString, name);
    QFETCH(int, county);
    QFETCH(QString, code);
    QFETCH(QString, problem);
    QFETCH(QString, at);
    QFETCH(QString, storedCode);
    AdminData d;
    d.primaria = name;
    d.judet = county;
    d.codFiscal = code;
    // Cleaning comes first, so the rules judge the same text that is compared with storedCode
    // below.
    d = AdminValidation::normalised(d);
    const QList<Problem> found = AdminValidation::validateAdminData(d);
    if (problem.isEmpty()) {
        QVERIFY(found.isEmpty());
        QCOMPARE(d.codFiscal, storedCode);
        return;
    }
    // Exactly one problem, even in the rows where several fields are wrong: the first rule that
    // fails ends the list.
    QCOMPARE(found.size(), 1);
    QCOMPARE(found[0].kind, Problem::Kind::Stop);
    QCOMPARE(found[0].text, problem);
    // The problem also names the input it belongs to, such as "JudetC" for the county.
    QCOMPARE(found[0].field, at);
}

// SECTOR 1 has index 42, so its default code is 43. Blanks count as empty, and a typed code such
// as 40 is kept even though it differs from the default.
void TestAdminValidation::countyCodeFilledWhenEmpty_data()
{
    QTest::addColumn<QString>("county");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("sector 1, empty") << "SECTOR 1"
                                     << ""
                                     << "43";
    QTest::newRow("sector 1, blanks") << "SECTOR 1"
                                      << "  "
                                      << "43";
    QTest::newRow("typed code stays") << "SECTOR 1"
                                      << "40"
                                      << "40";
    QTest::newRow("no county, nothing filled") << ""
                                               << ""
                                               << "";
}

void TestAdminValidation::countyCodeFilledWhenEmpty()
{
    QFETCH(QString, county);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    AdminData d;
    // An empty name stands for no county and skips the lookup. The temporary byte array lives
    // until the end of the statement, so the pointer stays valid during the call.
    d.judet = county.isEmpty() ? -1 : countyOf(county.toLatin1().constData());
    d.codJud = typed;
    QCOMPARE(AdminValidation::normalised(d).codJud, stored);
}

QTEST_MAIN(TestAdminValidation)
#include "tst_AdminValidation.moc"
