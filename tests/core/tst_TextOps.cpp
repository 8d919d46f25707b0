/*
 * Checks the text helpers of TextOps against tables of inputs and expected outputs: cleaning,
 * validation, month names, rounding, replacing and the reduction of letters to their base form. Qt
 * Test first runs the method ending in _data to fill the table, then its partner once for each
 * row, where QFETCH reads the cells by column name. The helpers are called statically and the
 * class has no fields, so the tests do not depend on one another.
 */
#include "core/TextOps.h"

#include <QTest>

class TestTextOps : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanText_data();
    void cleanText();
    void fiscalCode_data();
    void fiscalCode();
    void phone_data();
    void phone();
    void email_data();
    void email();
    void monthName();
    void roundAndReplace();
    void transliterate_data();
    void transliterate();
    void baseInitial_data();
    void baseInitial();
};

// The rows fix an order: trim, then quotes to blanks, then runs of blanks to one. In the second
// row each quote becomes a blank after the trim, so " abc " keeps its outer blanks. In the third
// the quote and its neighbours make three blanks, which shrink to one.
void TestTextOps::cleanText_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("inner quotes and double blanks")
        << QStringLiteral("Ion \"Popa\"  de  jos") << QStringLiteral("Ion Popa de jos");
    QTest::newRow("trim first, quotes after") << QStringLiteral("  \"abc\"  ") << QStringLiteral(" abc ");
    QTest::newRow("quote beside blank") << QStringLiteral("a \" b") << QStringLiteral("a b");
    QTest::newRow("empty") << QString() << QString();
}

void TestTextOps::cleanText()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(TextOps::cleanText(in), out);
}

// The last digit is a check digit. For 4267117 the digits 426711 times the weights 2 1 7 5 3 2 add
// up to 92, and 920 mod 11 is 7, which matches. For 123 the sum is 1*3 + 2*2 = 7, and 70 mod 11 is
// 4, not 3. The RO prefix and blanks do not count, but the leading zero of 019 does.
void TestTextOps::fiscalCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("valid");
    QTest::newRow("RO 123: wrong check digit") << QStringLiteral("RO 123") << false;
    QTest::newRow("too short") << QStringLiteral("12") << false;
    QTest::newRow("valid 8 digits") << QStringLiteral("4267117") << true;
    QTest::newRow("valid with RO") << QStringLiteral("RO4267117") << true;
    QTest::newRow("valid with ro and blanks") << QStringLiteral("ro 42 67 117") << true;
    QTest::newRow("valid 10 digits") << QStringLiteral("1234567897") << true;
    QTest::newRow("valid 3 digits") << QStringLiteral("019") << true;
    QTest::newRow("11 digits") << QStringLiteral("12345678970") << false;
    QTest::newRow("letter inside") << QStringLiteral("42A7117") << false;
    QTest::newRow("only letters") << QStringLiteral("ROABC") << false;
}

void TestTextOps::fiscalCode()
{
    QFETCH(QString, code);
    QFETCH(bool, valid);
    QCOMPARE(TextOps::isValidFiscalCode(code), valid);
}

void TestTextOps::phone_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<bool>("valid");
    // Blanks and dashes do not count towards the length: both valid rows come to ten digits.
    QTest::newRow("07 with blanks") << QStringLiteral("0745 123 456") << true;
    QTest::newRow("02 with dashes") << QStringLiteral("0234-567-890") << true;
    QTest::newRow("08") << QStringLiteral("0812345678") << false;
    QTest::newRow("nine digits") << QStringLiteral("074512345") << false;
    QTest::newRow("eleven digits") << QStringLiteral("07451234567") << false;
}

void TestTextOps::phone()
{
    QFETCH(QString, phone);
    QFETCH(bool, valid);
    QCOMPARE(TextOps::isValidPhone(phone), valid);
}

void TestTextOps::email_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << QStringLiteral("primaria@comuna.ro") << true;
    QTest::newRow("three after point") << QStringLiteral("ion.pop@mail.com") << true;
    QTest::newRow("four after point") << QStringLiteral("primaria@comuna.info") << false;
    QTest::newRow("two before @") << QStringLiteral("ab@comuna.ro") << false;
    QTest::newRow("three before @") << QStringLiteral("abc@comuna.ro") << true;
    QTest::newRow("four after @") << QStringLiteral("abcd@a.ro") << false;
    QTest::newRow("no point") << QStringLiteral("abcd@comunaro") << false;
    QTest::newRow("no @") << QStringLiteral("primaria.comuna.ro") << false;
    QTest::newRow("blank inside") << QStringLiteral("pri maria@comuna.ro") << false;
    QTest::newRow("second @") << QStringLiteral("primaria@com@una.ro") << false;
    QTest::newRow("first point counts") << QStringLiteral("primaria@mail.yahoo.com") << false;
}

void TestTextOps::email()
{
    QFETCH(QString, email);
    QFETCH(bool, valid);
    QCOMPARE(TextOps::isValidEmail(email), valid);
}

void TestTextOps::monthName()
{
    QCOMPARE(TextOps::monthName(1), QStringLiteral("ianuarie"));
    QCOMPARE(TextOps::monthName(12), QStringLiteral("decembrie"));
    // Months count from 1; numbers just outside 1 to 12 give an empty string.
    QCOMPARE(TextOps::monthName(13), QString());
    QCOMPARE(TextOps::monthName(0), QString());
}

void TestTextOps::roundAndReplace()
{
    QCOMPARE(TextOps::roundHalfUp(2.5), 3);
    QCOMPARE(TextOps::roundHalfUp(2.49), 2);
    // Inserted text is not searched again, or replacing - by -- would never end.
    QCOMPARE(TextOps::replaceAll(QStringLiteral("a-b-c"), QStringLiteral("-"), QStringLiteral("--")),
             QStringLiteral("a--b--c"));
    // An empty search text leaves the input unchanged, whereas QString::replace would insert the x
    // around each letter.
    QCOMPARE(TextOps::replaceAll(QStringLiteral("abc"), QString(), QStringLiteral("x")), QStringLiteral("abc"));
}

void TestTextOps::transliterate_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("cedilla and comma below")
        << QStringLiteral("ANGHEL ŞTEFAN Ștefan ţara Țara") << QStringLiteral("ANGHEL STEFAN Stefan tara Tara");
    QTest::newRow("breve, circumflex") << QStringLiteral("Mândruloc Bălan Înşiră ăâî")
                                       << QStringLiteral("Mandruloc Balan Insira aai");
    QTest::newRow("Târgu Mureş") << QStringLiteral("Târgu Mureş") << QStringLiteral("Targu Mures");
    // Unicode gives these letters no split into base and accent, so removing accents after
    // normalisation would miss them. The ß becomes two letters, so the result can be longer than
    // the input.
    QTest::newRow("letters without a decomposition")
        << QStringLiteral("Łukasz Đorđe Straße") << QStringLiteral("Lukasz Dorde Strasse");
    QTest::newRow("signs stay") << QStringLiteral("a, b \"c\" 1/2 €") << QStringLiteral("a, b \"c\" 1/2 €");
}

void TestTextOps::transliterate()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(TextOps::transliterate(in), out);
}

void TestTextOps::baseInitial_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("initial");
    QTest::newRow("plain") << QStringLiteral("POPESCU ION") << QStringLiteral("P");
    QTest::newRow("Ş") << QStringLiteral("ŞERBAN") << QStringLiteral("S");
    QTest::newRow("Ș small") << QStringLiteral("ștefan") << QStringLiteral("S");
    QTest::newRow("Ţ") << QStringLiteral("ŢURCANU") << QStringLiteral("T");
    QTest::newRow("Ă") << QStringLiteral("ĂLBU") << QStringLiteral("A");
    QTest::newRow("Â") << QStringLiteral("ÂRVINTE") << QStringLiteral("A");
    QTest::newRow("Î after blanks") << QStringLiteral("  ÎNCEU") << QStringLiteral("I");
    QTest::newRow("empty") << QString() << QString();
}

void TestTextOps::baseInitial()
{
    QFETCH(QString, name);
    QFETCH(QString, initial);
    // A null QChar means no initial. It has to be mapped to an empty string, because a QString
    // built from it would have length one and fail the empty row.
    const QChar c = TextOps::baseInitial(name);
    QCOMPARE(c.isNull() ? QString() : QString(c), initial);
}

QTEST_GUILESS_MAIN(TestTextOps)
#include "tst_TextOps.moc"
