/*
 * Follows a number from its double, its SQL expression or its raw field bytes to the text a user
 * reads. A slot whose name ends in _data fills a table, and the slot it is named after runs once
 * for each row, fetching the columns by name. One test calls DecimalText directly; the others
 * build a one-table folder in a temporary directory, query it through SqlEngine and compare the
 * entire CSV made by CsvWriter. Two of them overwrite the bytes of a record on disk, so the order
 * there is fixed: create and append, close the table, patch the file, then query.
 */
#include "core/DecimalText.h"
#include "store/dbf/DbfTable.h"
#include "store/sql/CsvWriter.h"
#include "store/sql/FieldCodec.h"
#include "store/sql/SqlEngine.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

// Numbers become text as people read them: plain decimals, no binary noise, sums of
// amounts exact to the cent.
class TestNumberText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void plainDecimals_data();
    void plainDecimals();
    void sqlResultsAsCsv_data();
    void sqlResultsAsCsv();
    void sumsOfAmountsAreExactToTheCent_data();
    void sumsOfAmountsAreExactToTheCent();
    void numberFieldsReadOneWay_data();
    void numberFieldsReadOneWay();
    void storedFieldsAsCsv_data();
    void storedFieldsAsCsv();
};

void TestNumberText::plainDecimals_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0.0 << "0";
    // The sign bit of -0.0 is set, so a printf-style format would give "-0"; the sign must go when
    // the value is zero.
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("minus a half") << -0.5 << "-0.5";
    QTest::newRow("tenth of a millionth") << 1e-7 << "0.0000001";
    QTest::newRow("hundred thousand") << 100000.0 << "100000";
    // A general format with 15 significant digits switches to an exponent from 1e15 on, so this
    // row and the next need the digits written out with zeros.
    QTest::newRow("ten to the fifteenth") << 1e15 << "1000000000000000";
    QTest::newRow("ten to the twentieth") << 1e20 << "100000000000000000000";
    // As a double this sum is 0.30000000000000004. Kept to 15 significant digits it is
    // 0.300000000000000, and with the trailing zeros dropped it is "0.3".
    QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << "0.3";
    QTest::newRow("amount") << 1234.56 << "1234.56";
    QTest::newRow("negative amount") << -1440.05 << "-1440.05";
    QTest::newRow("month index") << 24288.0 << "24288";
    QTest::newRow("fifteen digits kept") << 123456789.012345 << "123456789.012345";
    // The first 15 digits end in 5 and the sixteenth is 6, so the last kept digit goes up:
    // ...12345|6 becomes ...12346.
    QTest::newRow("sixteenth digit rounded") << 0.1234567890123456 << "0.123456789012346";
    QTest::newRow("rounding carries") << 9.9999999999999999 << "10";
    QTest::newRow("a third") << 1.0 / 3.0 << "0.333333333333333";
    QTest::newRow("a millionth") << 0.000001 << "0.000001";
    QTest::newRow("seven decimals") << 0.1234567 << "0.1234567";
    QTest::newRow("negative cents") << -0.05 << "-0.05";
    QTest::newRow("just below 10^13") << 9999999999999.99 << "9999999999999.99";
    QTest::newRow("cents on 10^12") << 1000000000000.01 << "1000000000000.01";
    QTest::newRow("fifteen digits, six decimals") << 123456789.123456 << "123456789.123456";
    // Significant digits are counted from the left, not after the point: ten before it leave room
    // for five decimals, so .123456 becomes .12346. The row above has nine before the point and
    // keeps its six decimals.
    QTest::newRow("sixteen digits") << 1234567890.123456 << "1234567890.12346";
}

void TestNumberText::plainDecimals()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(DecimalText::of(value), text);
}

// What `focarix-cli sql` prints: the CSV of the result.
void TestNumberText::sqlResultsAsCsv_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("text");
    QTest::newRow("sum of integers") << "100000+0"
                                     << "100000";
    QTest::newRow("binary noise") << "0.1+0.2"
                                  << "0.3";
    QTest::newRow("small quotient") << "1/10000000"
                                    << "0.0000001";
    QTest::newRow("large product") << "1000000*1000000000"
                                   << "1000000000000000";
    QTest::newRow("amount times months") << "288.7*3"
                                         << "866.1";
    // The six digits are shorter than the CHAR(10) they are cast to, yet the expected text has no
    // padding blanks.
    QTest::newRow("number to text") << "CAST(100000 AS CHAR(10))"
                                    << "100000";
}

void TestNumberText::sqlResultsAsCsv()
{
    QFETCH(QString, expression);
    QFETCH(QString, text);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(DbfTable::create(dir.filePath("t.dbf"), {DbfField{"K", 'N', 5, 0, 0}}).ok());
    SqlEngine engine(dir.path());
    // The expressions do not use K, but the SELECT gives one result row per record, so this single
    // record is what makes the CSV exactly one heading and one line.
    QVERIFY(engine.execute(QStringLiteral("INSERT INTO \"t.dbf\" (K) VALUES (1)")).ok());
    const auto r = engine.run("SELECT " + expression + " AS V FROM \"t.dbf\"");
    QVERIFY2(r.ok(), qPrintable(r.error()));
    QString csv;
    QTextStream out(&csv);
    CsvWriter::write(*r.value().rows, out);
    out.flush();
    // The alias V fixes the heading whatever the expression is, and lines end in CR LF, the last
    // one too.
    QCOMPARE(csv, "V\r\n" + text + "\r\n");
}

void TestNumberText::sumsOfAmountsAreExactToTheCent_data()
{
    QTest::addColumn<QList<double>>("cycle"); // amounts repeated over 20,000 rows
    QTest::addColumn<QString>("sum");
    QTest::addColumn<QString>("average");
    // 0.1 has no exact binary form, so adding it 20,000 times as a double drifts away from 2000 by
    // more than 15 digits can hide. The expected sum leaves no room for that drift.
    QTest::newRow("ten bani") << QList<double>{0.1} << "2000"
                              << "0.1";
    QTest::newRow("one ban") << QList<double>{0.01} << "200"
                             << "0.01";
    // 10,000 pairs of 19.99 + 0.02 = 20.01 make 200100. Over 20,000 rows the average is 10.005, so
    // the average keeps a third decimal and is not rounded to the cent.
    QTest::newRow("19.99 and 0.02") << QList<double>{19.99, 0.02} << "200100"
                                    << "10.005";
    // Large amounts that nearly cancel: 10,000 pairs leave 0.01 each, which is 100 in total, while
    // the running sum swings by 1440 from row to row.
    QTest::newRow("refunds") << QList<double>{1440.05, -1440.04} << "100"
                             << "0.005";
}

void TestNumberText::sumsOfAmountsAreExactToTheCent()
{
    QFETCH(QList<double>, cycle);
    QFETCH(QString, sum);
    QFETCH(QString, average);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("t.dbf");
    QVERIFY(DbfTable::create(path, {DbfField{"SUMA", 'N', 10, 2, 0}}).ok());
    {
        // The block closes the writing handle before the engine opens the same file.
        auto t = DbfTable::open(path, DbfTable::Access::Write);
        QVERIFY(t.ok());
        QList<QList<Value>> rows;
        // The cycles have one or two amounts and 20,000 divides by both lengths, so the amounts of
        // a cycle occur equally often and the expected sums are whole multiples of it.
        for (int i = 0; i < 20000; ++i)
            rows.append({Value::number(cycle[i % cycle.size()])});
        QVERIFY(t.value()->appendMany(rows).ok());
    }
    SqlEngine engine(dir.path());
    const auto r = engine.run(QStringLiteral("SELECT SUM(SUMA) AS S, AVG(SUMA) AS A FROM \"t.dbf\""));
    QVERIFY2(r.ok(), qPrintable(r.error()));
    QString csv;
    QTextStream out(&csv);
    CsvWriter::write(*r.value().rows, out);
    out.flush();
    QCOMPARE(csv, "S,A\r\n" + sum + ',' + average + "\r\n");
}

// The bytes of a number field read the same in the file layer and in statements: a
// finite decimal number, or NULL. What is NULL stays out of sums.
void TestNumberText::numberFieldsReadOneWay_data()
{
    QTest::addColumn<QByteArray>("stored"); // right-aligned in N(20,4)
    QTest::addColumn<bool>("null");
    QTest::addColumn<double>("number");
    QTest::newRow("amount") << QByteArray("1234.5600") << false << 1234.56;
    QTest::newRow("negative") << QByteArray("-12.5000") << false << -12.5;
    QTest::newRow("plus sign") << QByteArray("+3.25") << false << 3.25;
    QTest::newRow("leading point") << QByteArray(".5") << false << 0.5;
    // An exponent is accepted as part of a number: 1.5E+03 is 1500.
    QTest::newRow("exponent") << QByteArray("1.5E+03") << false << 1500.0;
    // This is above the largest signed 64-bit integer (about 9.22e18), so the digits cannot be
    // gathered in one; the expected value is the double nearest to them.
    QTest::newRow("twenty digits") << QByteArray("12345678901234567890") << false << 12345678901234567890.0;
    // Leading zeros do not count as precision: two of these digits are significant, and the value
    // is exactly 1.5.
    QTest::newRow("leading zeros past fifteen digits") << QByteArray("000000000000001.5") << false << 1.5;
    QTest::newRow("fifteen digits") << QByteArray("12345678901.2345") << false << 12345678901.2345;
    // Six decimals in a field declared with four: the value comes from the bytes as they stand,
    // not from the declared decimals.
    QTest::newRow("six decimals of a large number") << QByteArray("1234567890.123456") << false << 1234567890.123456;
    QTest::newRow("minus a point five") << QByteArray("-.5") << false << -0.5;
    QTest::newRow("trailing point") << QByteArray("5.") << false << 5.0;
    QTest::newRow("point alone") << QByteArray(".") << true << 0.0;
    QTest::newRow("sign alone") << QByteArray("-") << true << 0.0;
    // The length is passed because a QByteArray made from a C string alone would stop at the first
    // NUL; the 7 bytes are four characters and three NULs.
    QTest::newRow("NULs after the digits") << QByteArray("7.25\0\0\0", 7) << false << 7.25;
    QTest::newRow("blank") << QByteArray() << true << 0.0;
    QTest::newRow("all NULs") << QByteArray(20, '\0') << true << 0.0;
    QTest::newRow("overflow mark") << QByteArray(20, '*') << true << 0.0;
    // A reader that stops at the first strange byte would return 12 here. The field counts as a
    // number when its whole content is one, so this is NULL.
    QTest::newRow("digits then stars") << QByteArray("12**") << true << 0.0;
    QTest::newRow("star then digits") << QByteArray("*5.00") << true << 0.0;
    // The C library's strtod accepts "nan", "inf" and "-infinity"; in a field these three rows
    // must be NULL, or one of them would spoil a whole sum.
    QTest::newRow("nan") << QByteArray("nan") << true << 0.0;
    QTest::newRow("inf") << QByteArray("inf") << true << 0.0;
    QTest::newRow("minus infinity") << QByteArray("-infinity") << true << 0.0;
    // Well formed, but the largest double is about 1.8e308. A value that would overflow to
    // infinity is NULL too.
    QTest::newRow("beyond a double") << QByteArray("1e400") << true << 0.0;
    QTest::newRow("two signs") << QByteArray("+-5") << true << 0.0;
    QTest::newRow("two points") << QByteArray("1.2.3") << true << 0.0;
    QTest::newRow("blank inside") << QByteArray("12 34") << true << 0.0;
    QTest::newRow("decimal comma") << QByteArray("12,50") << true << 0.0;
}

void TestNumberText::numberFieldsReadOneWay()
{
    QFETCH(QByteArray, stored);
    QFETCH(bool, null);
    QFETCH(double, number);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("t.dbf");
    QVERIFY(DbfTable::create(path, {DbfField{"N", 'N', 20, 4, 0}}).ok());
    qint64 at = 0;
    {
        auto t = DbfTable::open(path, DbfTable::Access::Write);
        QVERIFY(t.ok());
        // The first record is a placeholder whose bytes are replaced below; the second holds 1 and
        // stays sound, as a neighbour that the query filters out.
        QVERIFY(t.value()->appendMany({{Value()}, {Value::number(1)}}).ok());
        // Records start right after the header, and the first byte of a record is its deletion
        // flag, so the field starts one byte later.
        at = t.value()->headerLength() + 1;
    }
    // Right-aligned by hand: "1234.5600" has 9 bytes and gets 11 blanks in front. The text must
    // not be longer than 20 bytes, or the padding count would be negative.
    const QByteArray field = QByteArray(20 - stored.size(), ' ') + stored;
    {
        QFile f(path);
        // ReadWrite keeps the file's content; WriteOnly alone would truncate the table to nothing.
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.seek(at));
        QCOMPARE(f.write(field), qint64(20));
    }
    const Value expected = null ? Value() : Value::number(number);

    double direct = 0;
    // The return value tells number from NULL. The double is compared just for numbers, since NULL
    // has no expected value for it.
    QCOMPARE(FieldCodec::readNumber(field.constData(), 20, direct), !null);
    if (!null)
        QCOMPARE(direct, number);
    auto t = DbfTable::open(path, DbfTable::Access::Read);
    QVERIFY(t.ok());
    QVERIFY(t.value()->read(0).value().at(0) == expected);
    // Drops the reading handle before the engine opens the table.
    t.value().reset();

    SqlEngine engine(dir.path());
    // NULL <> 1 is not true in SQL, so IS NULL is needed to keep the patched record when its field
    // is NULL. COUNT(*) is then 1 in both cases, which shows that the record was visited even
    // where the sum and the maximum are empty.
    const auto r = engine.run(QStringLiteral("SELECT SUM(N) AS S, MAX(N) AS M, COUNT(*) AS C FROM \"t.dbf\" "
                                             "WHERE N IS NULL OR N <> 1"));
    QVERIFY2(r.ok(), qPrintable(r.error()));
    QString csv;
    QTextStream out(&csv);
    CsvWriter::write(*r.value().rows, out);
    out.flush();
    const QString value = null ? QString() : DecimalText::of(number);
    // One record is selected, so sum and maximum are the same text, and arg fills both %1 marks:
    // 1234.56 gives "1234.56,1234.56,1", NULL gives ",,1".
    QCOMPARE(csv, QStringLiteral("S,M,C\r\n%1,%1,1\r\n").arg(value));
}

// The CSV of fields read straight from the record bytes: Windows-1250 text as UTF-8,
// quoted when it must be, numbers and dates as their values' texts, what is not a
// value empty.
void TestNumberText::storedFieldsAsCsv_data()
{
    QTest::addColumn<QByteArray>("text");   // T C(12), blank padded
    QTest::addColumn<QByteArray>("number"); // N N(12,4), right-aligned
    QTest::addColumn<QByteArray>("date");   // D D(8)
    QTest::addColumn<QString>("line");
    QTest::newRow("plain") << QByteArray("Pop Ion") << QByteArray("1234.5600") << QByteArray("20250131")
                           << "Pop Ion,1234.56,31.01.2025";
    // In Windows-1250 the byte AA is Ş, E2 is â and EE is î; the same bytes mean other letters in
    // other code pages.
    QTest::newRow("diacritics") << QByteArray("\xAAtefan \xE2\xEE") << QByteArray("-0.0500") << QByteArray("20240229")
                                << QStringLiteral("Ştefan âî,-0.05,29.02.2024");
    QTest::newRow("comma") << QByteArray("Pop, Ion") << QByteArray("7") << QByteArray()
                           << "\"Pop, Ion\",7,";
    // The quote forces quoting and is doubled inside, also when it follows a byte that grows to
    // two in UTF-8. A date of eight zeros is empty.
    QTest::newRow("quote after a diacritic") << QByteArray("\xE2\"b") << QByteArray("0.0000") << QByteArray("00000000")
                                             << QStringLiteral("\"â\"\"b\",0,");
    // The line break stays as it is within the quotes. The stars are not a number and 30 February
    // does not exist, so both fields come out empty.
    QTest::newRow("line break") << QByteArray("a\r\nb") << QByteArray("***") << QByteArray("20250230")
                                << "\"a\r\nb\",,";
    QTest::newRow("NULs after the text") << QByteArray("ab\0\0", 4) << QByteArray("0.1234567")
                                         << QByteArray("19991231") << "ab,0.1234567,31.12.1999";
    QTest::newRow("blank") << QByteArray() << QByteArray() << QByteArray() << ",,";
    // The number fills its 12 bytes with no blank before it. The date has seven digits and is
    // padded with one blank, so it is not a date.
    QTest::newRow("large") << QByteArray("x") << QByteArray("123456789012") << QByteArray("2025013")
                           << "x,123456789012,";
}

void TestNumberText::storedFieldsAsCsv()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, number);
    QFETCH(QByteArray, date);
    QFETCH(QString, line);
    // The text may hold commas of its own, the number and the date do not, so the end of the text
    // is searched from the right: the second comma from the end. In "Pop, Ion",7, with its quotes
    // the last comma is at 12 and the one before it at 10, so the text is the first 10 characters.
    const qsizetype textEnd = line.lastIndexOf(u',', line.lastIndexOf(u',') - 1);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("t.dbf");
    QVERIFY(DbfTable::create(path, {DbfField{"T", 'C', 12, 0, 0}, DbfField{"N", 'N', 12, 4, 0},
                                    DbfField{"D", 'D', 8, 0, 0}})
                .ok());
    qint64 at = 0;
    {
        auto t = DbfTable::open(path, DbfTable::Access::Write);
        QVERIFY(t.ok());
        QVERIFY(t.value()->appendMany({{Value(), Value(), Value()}}).ok());
        at = t.value()->headerLength() + 1;
    }
    // The order and widths must match the fields created above: 12 bytes of text padded on the
    // right, 12 of number padded on the left, 8 of date, together the 32 bytes written below.
    const QByteArray record = text + QByteArray(12 - text.size(), ' ') + QByteArray(12 - number.size(), ' ') + number
                              + date + QByteArray(8 - date.size(), ' ');
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.seek(at));
        QCOMPARE(f.write(record), qint64(32));
    }
    SqlEngine engine(dir.path());
    // The same record is read as three columns and as one, because a line made of a single empty
    // field would otherwise be a blank line.
    for (const QString& select : {QStringLiteral("T, N, D"), QStringLiteral("T")}) {
        const auto r = engine.run("SELECT " + select + " FROM \"t.dbf\"");
        QVERIFY2(r.ok(), qPrintable(r.error()));
        QString csv;
        QTextStream out(&csv);
        CsvWriter::write(*r.value().rows, out);
        out.flush();
        // Alone, an empty field is quoted.
        const QString first = line.startsWith(u',') ? QStringLiteral("\"\"") : line.left(textEnd);
        QCOMPARE(csv, select == QLatin1String("T") ? "T\r\n" + first + "\r\n" : "T,N,D\r\n" + line + "\r\n");
    }
}

QTEST_GUILESS_MAIN(TestNumberText)
#include "tst_NumberText.moc"
