/*
 * Checks how the aid amount follows from household size, eligibility and income, how an amount
 * maps back to its row's letter, and how stored status texts are read. The calculations are static
 * calls on an AidTable passed in, so the tests share no state and can run in any order. Most cases
 * use the default table, and one changes single rows to show that the limits and amounts are
 * really read from it.
 */
#include "applications/AidCalculation.h"
#include "applications/ApplicationStatus.h"

#include <QTest>

// The aid table's rows at their limits, with the default table; the statuses that receive aid.
class TestAidCalculation : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cuantum_data();
    void cuantum();
    void litera_data();
    void litera();
    void editedTable();
    void statuses_data();
    void statuses();
};

void TestAidCalculation::cuantum_data()
{
    QTest::addColumn<int>("members");
    QTest::addColumn<bool>("eligible");
    QTest::addColumn<double>("income");
    QTest::addColumn<int>("expected");
    QTest::newRow("exactly the first limit") << 1 << true << 200.0 << 320;
    QTest::newRow("one ban above it") << 1 << true << 200.01 << 288;
    // 641 / 2 = 320.50 for each member, above the second row's limit of 320, so the third row's
    // 256 applies. Rounded down to 320 it would give 288.
    QTest::newRow("half a leu above 320 per member, not rounded") << 2 << true << 641.0 << 256;
    QTest::newRow("no income") << 3 << true << 0.0 << 320;
    QTest::newRow("single person at row 10") << 1 << true << 1386.0 << 32;
    QTest::newRow("single person one ban above row 10") << 1 << true << 1386.01 << 32;
    QTest::newRow("single person at row 11") << 1 << true << 2053.0 << 32;
    QTest::newRow("single person above row 11") << 1 << true << 2053.01 << 0;
    // 3000 / 2 = 1500 lies between the limits of rows 10 and 11 (1386 and 2053). Row 11 admits
    // single persons alone, so a family gets nothing here.
    QTest::newRow("family above row 10 though below row 11") << 2 << true << 3000.0 << 0;
    QTest::newRow("family at row 10") << 2 << true << 2772.0 << 32;
    QTest::newRow("not eligible") << 2 << false << 100.0 << 0;
    QTest::newRow("no members") << 0 << true << 100.0 << 0;
}

void TestAidCalculation::cuantum()
{
    QFETCH(int, members);
    QFETCH(bool, eligible);
    QFETCH(double, income);
    QFETCH(int, expected);
    QCOMPARE(AidCalculation::calculeazaCuantum(AidTable(), members, eligible, income), expected);
}

void TestAidCalculation::litera_data()
{
    QTest::addColumn<int>("amount");
    QTest::addColumn<QString>("letter");
    QTest::newRow("row 1") << 320 << QStringLiteral("a");
    QTest::newRow("row 5") << 192 << QStringLiteral("e");
    // Rows 10 and 11 both hold 32 and the first match wins. An amount found in no row gets the
    // letter j as well.
    QTest::newRow("32 is row 10 before row 11") << 32 << QStringLiteral("j");
    QTest::newRow("in no row") << 33 << QStringLiteral("j");
}

void TestAidCalculation::litera()
{
    QFETCH(int, amount);
    QFETCH(QString, letter);
    QCOMPARE(QString(AidCalculation::literaCuantum(AidTable(), amount)), letter);
}

void TestAidCalculation::editedTable()
{
    AidTable t;
    t.lim[0] = 0; // a limit of 0 admits only a zero income in its row
    t.cu[1] = 0;  // an amount of 0 grants nothing in its row
    QCOMPARE(AidCalculation::calculeazaCuantum(t, 1, true, 0.0), 320);
    // 0.01 is above the first limit, now 0, and falls into row 2, whose amount is now 0. 321 is
    // above row 2's limit of 320 and gets row 3's 256.
    QCOMPARE(AidCalculation::calculeazaCuantum(t, 1, true, 0.01), 0);
    QCOMPARE(AidCalculation::calculeazaCuantum(t, 1, true, 321.0), 256);
    // With an amount of its own, row 11 can be told from row 10 and gives its letter k.
    t.cu[10] = 40;
    QCOMPARE(QString(AidCalculation::literaCuantum(t, 40)), QStringLiteral("k"));
}

void TestAidCalculation::statuses_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("known");
    QTest::addColumn<bool>("active");
    QTest::addColumn<bool>("closed");
    QTest::newRow("APROBAT") << "APROBAT" << true << true << false;
    QTest::newRow("MODIFICAT") << "MODIFICAT" << true << true << false;
    QTest::newRow("INCETAT") << "INCETAT" << true << false << true;
    QTest::newRow("RESPINS") << "RESPINS" << true << false << true;
    QTest::newRow("padded as the field holds it") << "APROBAT   " << true << true << false;
    // A text that is no status is neither active nor closed, so the one answer cannot be taken as
    // the opposite of the other.
    QTest::newRow("lower case is no status") << "aprobat" << false << false << false;
    QTest::newRow("blank") << "" << false << false << false;
}

void TestAidCalculation::statuses()
{
    QFETCH(QString, stored);
    const std::optional<ApplicationStatus> s = statusFromText(stored);
    QTEST(s.has_value(), "known");
    QTEST(isActive(s), "active");
    QTEST(isClosed(s), "closed");
    // The padding is dropped when the status is read, so the text written back is compared with
    // the trimmed one.
    if (s)
        QCOMPARE(statusText(*s), stored.trimmed());
}

QTEST_GUILESS_MAIN(TestAidCalculation)
#include "tst_AidCalculation.moc"
