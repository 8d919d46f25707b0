/*
 * Checks CnpCode in two tables of cases: getCorect() must accept or refuse a whole code, and
 * getNascutLa() must read a birth date from its first seven characters. Codes completed by
 * withCheck() have a matching check digit, so when one is refused the cause lies elsewhere in it.
 */
#include "applications/CnpCode.h"

#include <QTest>

// CNP check digit, century digit and birth date.
class TestCnpCode : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void corect_data();
    void corect();
    void nascutLa_data();
    void nascutLa();
};

namespace {

// Twelve digits completed with their check digit.
QString withCheck(const QString& first12)
{
    return first12 + QString::number(CnpCode::checkDigit(first12));
}

} // namespace

void TestCnpCode::corect_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    // 180010102109 weighs to a remainder of 10: the check digit is 1.
    QTest::newRow("remainder 10, check 1") << QStringLiteral("1800101021091") << true;
    QTest::newRow("remainder 10, check 0") << QStringLiteral("1800101021090") << false;
    QTest::newRow("a correct code") << QStringLiteral("1960315020038") << true;
    QTest::newRow("computed valid") << withCheck(QStringLiteral("280020207003")) << true;
    QTest::newRow("2000s") << withCheck(QStringLiteral("510050502001")) << true;
    QTest::newRow("foreign resident 7") << withCheck(QStringLiteral("790123021234")) << true;
    const QString good = withCheck(QStringLiteral("196031502003"));
    QString offByOne = good;
    // Adds one to the last digit and wraps 9 to 0, so it stays a digit but no longer matches.
    offByOne[12] = QChar(u'0' + (good[12].unicode() - u'0' + 1) % 10);
    QTest::newRow("check digit off by one") << offByOne << false;
    // First digits 3 and 4 are refused even with a matching check digit, although getNascutLa()
    // still reads a date from a code starting with 3.
    QTest::newRow("first digit 3") << withCheck(QStringLiteral("380010112345")) << false;
    QTest::newRow("first digit 4") << withCheck(QStringLiteral("480010112345")) << false;
    QTest::newRow("30 February") << withCheck(QStringLiteral("180023012345")) << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("twelve digits") << QStringLiteral("180010112345") << false;
    QTest::newRow("fourteen digits") << good + u'1' << false;
    QTest::newRow("a letter") << QStringLiteral("18001011234A5") << false;
}

void TestCnpCode::corect()
{
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(CnpCode::getCorect(text), expected);
}

void TestCnpCode::nascutLa_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("1900s") << QStringLiteral("1800101123456") << QDate(1980, 1, 1);
    QTest::newRow("5 and YY 10") << QStringLiteral("5100505123456") << QDate(2010, 5, 5);
    // Seven characters are enough, and the check digit plays no part in reading the date.
    QTest::newRow("3 reads as 1900s") << QStringLiteral("3100505") << QDate(1910, 5, 5);
    // Seven digits that form no real date give 01.01.1900, while text that is too short or not
    // numeric gives an invalid QDate, so callers can meet two different results for bad input.
    QTest::newRow("month 13") << QStringLiteral("1801301123456") << QDate(1900, 1, 1);
    QTest::newRow("empty") << QString() << QDate();
    QTest::newRow("six characters") << QStringLiteral("180010") << QDate();
    QTest::newRow("not digits") << QStringLiteral("18a0101") << QDate();
}

void TestCnpCode::nascutLa()
{
    QFETCH(QString, text);
    QFETCH(QDate, expected);
    QCOMPARE(CnpCode::getNascutLa(text), expected);
}

QTEST_GUILESS_MAIN(TestCnpCode)
#include "tst_CnpCode.moc"
