/*
 * Checks the conversion between month text such as "01.2024" and a month index, in both
 * directions. The index is year × 12 + month − 1, so neighbouring months differ by one even across
 * a year's end. Fixed cases come first, and a loop then checks that the two functions undo each
 * other.
 */
#include "store/MonthCode.h"

#include <QTest>

class TestMonthCode : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void monthIndex_data();
    void monthIndex();
    void monthText_data();
    void monthText();
    void roundTrip();
};

void TestMonthCode::monthIndex_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    // 2024 × 12 + 0 = 24288; the December before it is 2023 × 12 + 11 = 24287.
    QTest::newRow("january 2024") << QStringLiteral("01.2024") << 24288;
    QTest::newRow("december 2023") << QStringLiteral("12.2023") << 24287;
    QTest::newRow("one digit month") << QStringLiteral("3.2024") << 24290;
    // From here on the text is no month, and the answer is 0.
    QTest::newRow("no point") << QStringLiteral("012024") << 0;
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("month not a number") << QStringLiteral("ia.2024") << 0;
    QTest::newRow("year not a number") << QStringLiteral("01.2024x") << 0;
    QTest::newRow("year missing") << QStringLiteral("01.") << 0;
    // "01" would be a month, but the rest, "20.24", is not a whole year.
    QTest::newRow("split at the first point") << QStringLiteral("01.20.24") << 0;
    QTest::newRow("fraction is not whole") << QStringLiteral("1.5.2024") << 0;
    QTest::newRow("month 13 is no month") << QStringLiteral("13.2025") << 0;
    QTest::newRow("month 0 is no month") << QStringLiteral("00.2025") << 0;
}

void TestMonthCode::monthIndex()
{
    QFETCH(QString, text);
    QFETCH(int, index);
    QCOMPARE(MonthCode::monthIndex(text), index);
}

void TestMonthCode::monthText_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::newRow("january 2024") << 24288 << QStringLiteral("01.2024");
    QTest::newRow("december 2023") << 24287 << QStringLiteral("12.2023");
    QTest::newRow("october keeps two digits") << 24297 << QStringLiteral("10.2024");
}

void TestMonthCode::monthText()
{
    QFETCH(int, index);
    QFETCH(QString, text);
    QCOMPARE(MonthCode::monthText(index), text);
}

void TestMonthCode::roundTrip()
{
    // Runs from 09.1916 to 04.2083, so all twelve remainders of the division by 12 occur.
    for (int index = 23000; index < 25000; ++index)
        QCOMPARE(MonthCode::monthIndex(MonthCode::monthText(index)), index);
}

QTEST_GUILESS_MAIN(TestMonthCode)
#include "tst_MonthCode.moc"
