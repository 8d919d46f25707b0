/*
 * Checks a dBASE table class by writing tables, closing them and comparing either the values read
 * back or the raw file bytes. Rows in the _data slots feed the slot of the same name, and nearly
 * all files lie in one temporary folder that the tests share, so file names are kept apart by test
 * or by row. A writer keeps readers out, so tests close their writing object, by reset() or by
 * leaving a block, before they open the table again. Two tests also have Python's dbfread read the
 * result, so that an error shared by our reader and writer would still show.
 */
#include "StoreTestUtil.h"

#include "store/Transaction.h"
#include "store/dbf/DbfTable.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <functional>
#include <thread>

// Qt Test runs the private slots in the order declared. A slot ending in _data is not a test
// itself: it supplies rows to the slot it is named after, which then runs once for each row.
class TestDbfTable : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test and each data row. It matters because the timeout is
    // static: locksBetweenObjects() lowers it to 200 ms, and without the reset the later
    // waiterFollowsReplacedFile() would have much less time to wait for its writer.
    void init() { DbfTable::lockTimeoutMs = 2000; }
    void valuesRoundTrip_data();
    void valuesRoundTrip();
    void numberThatDoesNotFit_data();
    void numberThatDoesNotFit();
    void codePageFollowsMark_data();
    void codePageFollowsMark();
    void appendUpdateDeleteScan();
    void updateManyWritesAsUpdates_data();
    void updateManyWritesAsUpdates();
    void updateManyFailsWhole_data();
    void updateManyFailsWhole();
    void transactionPutsBackRepeatedChanges_data();
    void transactionPutsBackRepeatedChanges();
    void rewriteChangesInPlace_data();
    void rewriteChangesInPlace();
    void createRefusesBadLayouts_data();
    void createRefusesBadLayouts();
    void namesIgnoreCase();
    void restructureKeepsData();
    void restructureFailureLeavesTable();
    void locksBetweenObjects();
    void waiterFollowsReplacedFile();
    void paymentTableBytes();
    void clearIndexFlag();
    void independentReaderAgrees();

private:
    // Returns the path of the filled table, or an empty string when creating, opening or filling
    // it failed. Callers have to check for that before they use the path.
    QString wideTable(const QString& name);
    // Lives as long as the test object, so files of earlier tests and rows are still there when a
    // later one runs. A new test needs a file name of its own, because create() refuses a name
    // that is taken, even in another case.
    QTemporaryDir m_dir;
};

// "stored" is the exact content of the field in the file and "read" the value that comes back.
// They are separate columns because a round trip may change the value: text is cut, numbers are
// rounded, and a null text returns as empty text.
void TestDbfTable::valuesRoundTrip_data()
{
    QTest::addColumn<char>("type");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<Value>("input");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<Value>("read");

    const auto text = [](const char* s) { return Value::text(QString::fromUtf8(s)); };
    const auto num = [](double v) { return Value::number(v); };
    QTest::newRow("C cut to width") << 'C' << 5 << 0 << text("abcdefg") << QByteArray("abcde") << text("abcde");
    QTest::newRow("C trailing blanks dropped") << 'C' << 6 << 0 << text("ab  ") << QByteArray("ab    ") << text("ab");
    QTest::newRow("C leading blanks kept") << 'C' << 6 << 0 << text("  ab") << QByteArray("  ab  ") << text("  ab");
    QTest::newRow("C blank is empty text") << 'C' << 3 << 0 << text("") << QByteArray("   ") << text("");
    QTest::newRow("C null is empty text") << 'C' << 3 << 0 << Value() << QByteArray("   ") << text("");
    // Windows-1250 has no s or t with a comma below, so these are stored as the cedilla letters,
    // bytes BA and FE. The value read back therefore differs from the input in those two letters.
    QTest::newRow("C Romanian in 1250") << 'C' << 5 << 0 << text("ăîșțâ") << QByteArray("\xe3\xee\xba\xfe\xe2")
                                        << text("ăîşţâ");
    // 2.675 and 1.005 have no exact binary form and lie slightly below the half, so rounding the
    // binary value would give 2.67 and 1.00. The expected 2.68 and 1.01 need rounding on the
    // decimal digits as a person would write them.
    QTest::newRow("N half up") << 'N' << 10 << 2 << num(2.675) << QByteArray("      2.68") << num(2.68);
    QTest::newRow("N half away from zero") << 'N' << 10 << 2 << num(-2.675) << QByteArray("     -2.68") << num(-2.68);
    QTest::newRow("N binary just below half") << 'N' << 10 << 2 << num(1.005) << QByteArray("      1.01") << num(1.01);
    QTest::newRow("N carry into integer") << 'N' << 10 << 2 << num(9.995) << QByteArray("     10.00") << num(10);
    // Together with the next row this rules out rounding half to even, which would turn both 0.5
    // and -0.5 into zero.
    QTest::newRow("N no decimals") << 'N' << 5 << 0 << num(0.5) << QByteArray("    1") << num(1);
    QTest::newRow("N negative no decimals") << 'N' << 5 << 0 << num(-0.5) << QByteArray("   -1") << num(-1);
    // The sign has to go when rounding leaves zero: -0.001 with two decimals is stored as 0.00,
    // not as -0.00.
    QTest::newRow("N negative zero") << 'N' << 6 << 2 << num(-0.001) << QByteArray("  0.00") << num(0);
    // Twelve digits in twelve places: the widest case that must still be accepted, with no padding
    // left.
    QTest::newRow("N fills the width") << 'N' << 12 << 0 << num(123456789012.0) << QByteArray("123456789012")
                                       << num(123456789012.0);
    // A blank number reads as null, while a blank text field reads as empty text. Null survives
    // the round trip in N, D and L fields but not in C fields.
    QTest::newRow("N null is blank") << 'N' << 10 << 2 << Value() << QByteArray("          ") << Value();
    QTest::newRow("N from text") << 'N' << 8 << 2 << text(" 12.5 ") << QByteArray("   12.50") << num(12.5);
    QTest::newRow("D date") << 'D' << 8 << 0 << Value::date(QDate(2024, 1, 31)) << QByteArray("20240131")
                            << Value::date(QDate(2024, 1, 31));
    // Day comes before month: 05.02.2024 is 5 February, stored as 20240205.
    QTest::newRow("D from short date text")
        << 'D' << 8 << 0 << text("05.02.2024") << QByteArray("20240205") << Value::date(QDate(2024, 2, 5));
    QTest::newRow("D null is blank") << 'D' << 8 << 0 << Value() << QByteArray("        ") << Value();
    QTest::newRow("L true") << 'L' << 1 << 0 << Value::boolean(true) << QByteArray("T") << Value::boolean(true);
    QTest::newRow("L false") << 'L' << 1 << 0 << Value::boolean(false) << QByteArray("F") << Value::boolean(false);
    QTest::newRow("L null") << 'L' << 1 << 0 << Value() << QByteArray("?") << Value();
}

void TestDbfTable::valuesRoundTrip()
{
    QFETCH(char, type);
    QFETCH(int, width);
    QFETCH(int, decimals);
    QFETCH(Value, input);
    QFETCH(QByteArray, stored);
    QFETCH(Value, read);

    const QString path = m_dir.filePath(QStringLiteral("rt_%1.dbf").arg(QTest::currentDataTag()));
    // The K field in front puts the tested field at index 1, so a wrong offset within the record
    // would show up as wrong bytes or a wrong value.
    QVERIFY(DbfTable::create(path, {field("K", 'N', 3), field("F", type, width, decimals)}).ok());
    auto t = openTable(path, DbfTable::Access::Write);
    QVERIFY(t);
    QVERIFY(t->append({Value::number(1), input}).ok());
    // A row may hold fewer values than the table has fields. The missing ones are left blank,
    // which the check on record 1 below relies on.
    QVERIFY(t->append({Value::number(2)}).ok()); // the rest blank
    // The writer must be gone before the table is opened for reading, as its lock keeps readers
    // out.
    t.reset();

    t = openTable(path, DbfTable::Access::Read);
    QVERIFY(t);
    QCOMPARE(t->recordCount(), qint64(2));
    const Result<QList<Value>> row = t->read(0);
    QVERIFY(row.ok());
    QCOMPARE(row.value().at(1), read);
    QCOMPARE(t->read(1).value().at(1), type == 'C' ? Value::text(QString()) : Value()); // left blank
    QByteArray raw, viewed;
    int seen = 0;
    QVERIFY(t->scan([&](const DbfRecord& r) {
                 if (r.recno() == 0) {
                     // Both ways to reach the field's bytes have to agree. The view is copied into
                     // a QByteArray at once, so that the comparison after the scan does not depend
                     // on the record's memory.
                     raw = r.raw(1);
                     viewed = r.rawView(1).toByteArray();
                 }
                 ++seen;
                 return true;
             }).ok());
    QCOMPARE(raw, stored);
    QCOMPARE(viewed, stored);
    QCOMPARE(seen, 2);
}

// Each row misses its width for another reason. 100000 needs 6 places of 5, 100000000.00 needs 12
// of 10, -1.50 needs 5 of 4, and 9999.5 has four integer digits but rounds to 10000. The last two
// have no digits to store at all.
void TestDbfTable::numberThatDoesNotFit_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("value");
    QTest::newRow("one digit too many") << 5 << 0 << 100000.0;
    QTest::newRow("decimals take room") << 10 << 2 << 100000000.0;
    QTest::newRow("sign takes room") << 4 << 2 << -1.5;
    QTest::newRow("rounding overflows") << 4 << 0 << 9999.5;
    QTest::newRow("not a number") << 10 << 2 << std::nan("");
    QTest::newRow("infinite") << 10 << 2 << HUGE_VAL;
}

void TestDbfTable::numberThatDoesNotFit()
{
    QFETCH(int, width);
    QFETCH(int, decimals);
    QFETCH(double, value);
    const QString path = m_dir.filePath(QStringLiteral("fit_%1.dbf").arg(QTest::currentDataTag()));
    QVERIFY(DbfTable::create(path, {field("SUMA", 'N', width, decimals)}).ok());
    auto t = openTable(path, DbfTable::Access::Write);
    QVERIFY(t);
    QVERIFY(t->append({Value::number(1)}).ok());
    // Taken after one good append, so that the comparison at the end covers the header with its
    // record count as well as the record that the failed update aimed at.
    const QByteArray before = fileBytes(path);

    const Status appended = t->append({Value::number(value)});
    QVERIFY(!appended.ok());
    // The message has to name the field, since a caller storing a whole row could not otherwise
    // tell which value was refused.
    QVERIFY2(appended.error().contains(QStringLiteral("SUMA")), qPrintable(appended.error()));
    QVERIFY(!t->appendMany({{Value::number(2)}, {Value::number(value)}}).ok()); // all or nothing
    QVERIFY(!t->update(0, {{0, Value::number(value)}}).ok());
    QCOMPARE(t->recordCount(), qint64(1));
    QCOMPARE(fileBytes(path), before);
}

// Byte E3 tells the code pages apart: ă in Windows-1250, ã in Windows-1252. Byte 8A is Š in both.
// Mark 0x57 is read as 1252, and a mark of zero falls back to 1250.
void TestDbfTable::codePageFollowsMark_data()
{
    QTest::addColumn<int>("mark");
    QTest::addColumn<QString>("text"); // byte 0xE3 then 0x8A
    QTest::newRow("Windows-1250") << 0xC8 << QStringLiteral("ăŠ");
    QTest::newRow("Windows-1252") << 0x03 << QStringLiteral("ãŠ");
    QTest::newRow("ANSI") << 0x57 << QStringLiteral("ãŠ");
    QTest::newRow("unknown is 1250") << 0x00 << QStringLiteral("ăŠ");
}

void TestDbfTable::codePageFollowsMark()
{
    QFETCH(int, mark);
    QFETCH(QString, text);
    const QString path = m_dir.filePath(QStringLiteral("cp_%1.dbf").arg(mark));
    DbfCreateOptions options;
    options.codePageMark = static_cast<unsigned char>(mark);
    QVERIFY(DbfTable::create(path, {field("T", 'C', 2)}, options).ok());
    auto t = openTable(path, DbfTable::Access::Write);
    QVERIFY(t);
    QCOMPARE(int(t->codePageMark()), mark);
    QVERIFY(t->append({Value::text(text)}).ok());
    QCOMPARE(t->read(0).value().at(0), Value::text(text));
    // The file ends with the two text bytes and the end marker 1A. All rows expect the same bytes,
    // so only the mark decides which letters they stand for.
    QCOMPARE(fileBytes(path).right(3), QByteArray("\xe3\x8a\x1a"));
}

void TestDbfTable::appendUpdateDeleteScan()
{
    const QString path = m_dir.filePath(QStringLiteral("people.dbf"));
    QVERIFY(DbfTable::create(
                path, {field("ID", 'N', 6), field("NUME", 'C', 20), field("VENIT", 'N', 10, 2), field("DATA", 'D', 8)})
                .ok());
    {
        auto t = openTable(path, DbfTable::Access::Write);
        QVERIFY(t);
        // Only three of the four fields are given, so DATA stays blank and shows as an empty date
        // in the scan below.
        QVERIFY(t->append({Value::number(1), Value::text(QStringLiteral("Ana")), Value::number(100)}).ok());
        QVERIFY(t->appendMany({{Value::number(2), Value::text(QStringLiteral("Ion")), Value::number(200)},
                               {Value::number(3), Value::text(QStringLiteral("Maria")), Value::number(300)}})
                    .ok());
        QVERIFY(t->update(1, {{2, Value::number(250.5)}, {3, Value::date(QDate(2024, 3, 1))}}).ok());
        QVERIFY(t->setDeleted(0).ok());
        QVERIFY(!t->update(3, {{2, Value::number(1)}}).ok()); // beyond the table
        QVERIFY(!t->setDeleted(-1).ok());
        QCOMPARE(t->recordCount(), qint64(3));
    }
    const QByteArray bytes = fileBytes(path);
    QCOMPARE(bytes.back(), '\x1a');
    // The header keeps the record count in bytes 4 to 7, lowest byte first. A deleted record still
    // counts, hence 3 and not 2.
    QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 4), 3u);
    // The header is 32 bytes, 32 for each of the 4 fields and one terminator. A record is the
    // deletion flag plus 6 + 20 + 10 + 8, so 45 bytes. With the end marker that makes 161 + 135 +
    // 1 = 297.
    QCOMPARE(bytes.size(), 32 + 4 * 32 + 1 + 3 * 45 + 1);

    auto t = openTable(path, DbfTable::Access::Read);
    QVERIFY(t);
    QCOMPARE(t->fieldIndex(QStringLiteral("venit")), 2);
    QCOMPARE(t->fieldIndex(QStringLiteral("LIPSA")), -1);
    // Offsets count from the start of the record, where the deletion flag takes one byte: 1 + 6 +
    // 20 = 27.
    QCOMPARE(t->fields().at(2).offset, 27);
    QStringList seen;
    QVERIFY(t->scan([&](const DbfRecord& r) {
                 double v = -1;
                 r.number(2, &v);
                 seen << QStringLiteral("%1%2:%3:%4")
                             .arg(r.isDeleted() ? QStringLiteral("*") : QString())
                             .arg(r.value(1).toText())
                             .arg(v)
                             .arg(r.value(3).toDate().toString(Qt::ISODate));
                 // True for record 0 and false for record 1, so Maria is not visited. Stopping a
                 // scan this way is no error: it still returns ok. Record 0 also shows that a scan
                 // hands out deleted records and leaves it to the caller to skip them.
                 return r.recno() < 1; // stops after the second record
             }).ok());
    QCOMPARE(seen, QStringList({QStringLiteral("*Ana:100:"), QStringLiteral("Ion:250.5:2024-03-01")}));
    QVERIFY(!t->append({Value::number(4)}).ok()); // read access
    QVERIFY(!t->read(3).ok());
}

// Records of about 1 KB, more than a read block holds, so a run can cross blocks.
QString TestDbfTable::wideTable(const QString& name)
{
    const QString path = m_dir.filePath(name);
    // A record takes 1 + 6 + 200 + 10 + 8 + 3 * 254 = 987 bytes, so the 1200 records below come to
    // about 1.2 MB.
    if (!DbfTable::create(path,
                          {field("ID", 'N', 6), field("NUME", 'C', 200), field("VENIT", 'N', 10, 2),
                           field("DATA", 'D', 8), field("P1", 'C', 254), field("P2", 'C', 254), field("P3", 'C', 254)})
             .ok())
        return QString();
    auto t = openTable(path, DbfTable::Access::Write);
    QList<QList<Value>> rows;
    // Each value is derived from the record number, so a test can work out what an untouched
    // record must hold: record 8 has NUME "P8", VENIT 8 and P3 "c8". Tests that use this table
    // depend on these values.
    for (int i = 0; i < 1200; ++i)
        rows.append({Value::number(i), Value::text(QStringLiteral("P%1").arg(i)), Value::number(i), Value(),
                     Value::text(QStringLiteral("a%1").arg(i)), Value::text(QStringLiteral("b%1").arg(i)),
                     Value::text(QStringLiteral("c%1").arg(i))});
    // The condition is the whole of "t && appendMany ok", so a failed open gives the empty string
    // without touching t. The writer closes on return, which lets the caller open the table at
    // once.
    return t && t->appendMany(rows).ok() ? path : QString();
}

void TestDbfTable::updateManyWritesAsUpdates_data()
{
    QTest::addColumn<QList<qint64>>("recnos");
    QTest::newRow("one run") << QList<qint64>{3, 4, 5, 6};
    QTest::newRow("apart") << QList<qint64>{0, 2, 7, 1199};
    // Record 9 comes twice, as entries 0 and 2. The later one must win, leaving "Nou 2" and 2.5,
    // although a batch may well be sorted before it is written.
    QTest::newRow("unsorted and repeated") << QList<qint64>{9, 4, 9, 5, 3};
    QList<qint64> all;
    for (qint64 r = 0; r < 1200; ++r)
        all << r;
    QTest::newRow("across blocks") << all;
}

// The batch leaves the same bytes as update() on each record in turn, and another
// reader finds the new values.
void TestDbfTable::updateManyWritesAsUpdates()
{
    QFETCH(QList<qint64>, recnos);
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_');
    const QString batched = wideTable(QStringLiteral("many_%1.dbf").arg(tag));
    const QString single = wideTable(QStringLiteral("one_%1.dbf").arg(tag));
    QVERIFY(!batched.isEmpty() && !single.isEmpty());

    QList<DbfRecordUpdate> updates;
    // Filled in the order of the batch, so a second entry for the same record replaces the first,
    // as it has to in the table.
    QMap<qint64, QPair<QString, double>> expected; // NUME, VENIT
    for (int k = 0; k < recnos.size(); ++k) {
        // Multiples of 1.25 fit exactly into two decimals and into a double, so the values that
        // come back through JSON can be compared without a tolerance.
        DbfRecordUpdate u{recnos[k], {{1, Value::text(QStringLiteral("Nou %1").arg(k))}, {2, Value::number(k * 1.25)}}};
        // Even entries also change DATA, and list field 3 before fields 1 and 2. Neighbouring
        // records thus differ in what changes, and the fields of a record are not in file order.
        if (k % 2 == 0)
            u.changes.prepend({3, Value::date(QDate(2024, 1, 1).addDays(k))});
        updates.append(u);
        expected[recnos[k]] = {QStringLiteral("Nou %1").arg(k), k * 1.25};
    }
    {
        // The block ends the life of both writers before the files are compared and before Python
        // opens the batched one.
        auto t = openTable(batched, DbfTable::Access::Write);
        QVERIFY(t);
        QVERIFY(t->updateMany(updates).ok());
        auto o = openTable(single, DbfTable::Access::Write);
        QVERIFY(o);
        for (const DbfRecordUpdate& u : std::as_const(updates))
            QVERIFY(o->update(u.recno, u.changes).ok());
    }
    QCOMPARE(fileBytes(batched), fileBytes(single));

    // The skip comes after the comparison of bytes, so a machine without Python still runs the
    // main check.
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/python3")))
        QSKIP("/usr/bin/python3 is missing (scripts/setup installs it)");
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import json, sys\nfrom dbfread import DBF\n"
                             "print(json.dumps([[r['ID'], r['NUME'], r['VENIT'], r['P3']] "
                             "for r in DBF(sys.argv[1], encoding='cp1250')]))\n"),
              batched});
    QVERIFY(py.waitForFinished(60000));
    QVERIFY2(py.exitCode() == 0, py.readAllStandardError().constData());
    const QJsonArray rows = QJsonDocument::fromJson(py.readAllStandardOutput()).array();
    QCOMPARE(rows.size(), 1200);
    for (int r = 0; r < rows.size(); ++r) {
        const QJsonArray row = rows.at(r).toArray();
        // A record that the batch did not name falls back to what wideTable() wrote. This catches
        // a run that spills over into its neighbours.
        const auto e = expected.value(r, {QStringLiteral("P%1").arg(r), double(r)});
        QCOMPARE(row.at(0).toInt(), r);
        QCOMPARE(row.at(1).toString(), e.first);
        QCOMPARE(row.at(2).toDouble(), e.second);
        // P3 is the last field of the record and was never changed, so damage past the changed
        // fields would show here.
        QCOMPARE(row.at(3).toString(), QStringLiteral("c%1").arg(r));
    }
}

// The table has records 0 to 1199 and fields 0 to 6, so record 1200 and field 7 are the first ones
// outside. 1e9 with two decimals needs 13 places where VENIT has 10. The last row is a valid
// change that fails only because of the access.
void TestDbfTable::updateManyFailsWhole_data()
{
    QTest::addColumn<qint64>("recno");
    QTest::addColumn<int>("field");
    QTest::addColumn<Value>("value");
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("number too wide") << qint64(900) << 2 << Value::number(1e9) << false;
    QTest::newRow("not a date") << qint64(900) << 3 << Value::text(QStringLiteral("maine")) << false;
    QTest::newRow("record beyond the table") << qint64(1200) << 1 << Value::text(QStringLiteral("x")) << false;
    QTest::newRow("unknown field") << qint64(900) << 7 << Value::text(QStringLiteral("x")) << false;
    QTest::newRow("read access") << qint64(900) << 1 << Value::text(QStringLiteral("x")) << true;
}

// The bad change comes last, after good ones on earlier runs: nothing is written.
void TestDbfTable::updateManyFailsWhole()
{
    QFETCH(qint64, recno);
    QFETCH(int, field);
    QFETCH(Value, value);
    QFETCH(bool, readOnly);
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_');
    const QString path = wideTable(QStringLiteral("fail_%1.dbf").arg(tag));
    QVERIFY(!path.isEmpty());
    const QByteArray before = fileBytes(path);
    QList<DbfRecordUpdate> updates;
    // A step of 3 leaves gaps, so these are 267 separate runs of one record each. An updateMany()
    // that wrote run by run before checking the whole batch would leave some of them behind.
    for (qint64 r = 0; r < 800; r += 3)
        updates.append({r, {{1, Value::text(QStringLiteral("schimbat"))}}});
    // The bad value sits behind a good one for the same record, so the good half of a record must
    // not be written either.
    updates.append({recno, {{1, Value::text(QStringLiteral("schimbat"))}, {field, value}}});
    {
        auto t = openTable(path, readOnly ? DbfTable::Access::Read : DbfTable::Access::Write);
        QVERIFY(t);
        const Status st = t->updateMany(updates);
        QVERIFY(!st.ok());
        QVERIFY(!st.error().isEmpty());
    }
    QCOMPARE(fileBytes(path), before);
}

// Changes of a transaction that come back to bytes it changed already (the same field
// again, another field of the same records, out of order) are all put back by a rollback,
// and all stand after a commit.
void TestDbfTable::transactionPutsBackRepeatedChanges_data()
{
    QTest::addColumn<bool>("commit");
    QTest::newRow("rolled back") << false;
    QTest::newRow("committed") << true;
}

void TestDbfTable::transactionPutsBackRepeatedChanges()
{
    QFETCH(bool, commit);
    // Each row has a folder of its own because a transaction is begun on a folder, not on one
    // table. The path given to wideTable() below leads into this same folder.
    const QString folder = m_dir.filePath(QStringLiteral("repeated_%1").arg(commit));
    QVERIFY(QDir().mkpath(folder));
    const QString path = wideTable(QStringLiteral("repeated_%1/t.dbf").arg(commit));
    QVERIFY(!path.isEmpty());
    const QByteArray before = fileBytes(path);
    // Builds one change of the given field for each of the 1200 records, from first to last or
    // from last to first.
    const auto all = [](int field, const std::function<Value(qint64)>& value, bool backwards) {
        QList<DbfRecordUpdate> updates;
        for (qint64 i = 0; i < 1200; ++i) {
            const qint64 r = backwards ? 1199 - i : i;
            updates.append({r, {{field, value(r)}}});
        }
        return updates;
    };
    {
        // Declared before the table object, so the table is destroyed first when the block ends.
        // Both endings of the transaction are called while the table is still open for writing.
        auto tx = Transaction::begin(folder);
        QVERIFY(tx.ok());
        auto t = openTable(path, DbfTable::Access::Write);
        QVERIFY(t);
        QVERIFY(t->updateMany(all(
                                  2, [](qint64 r) { return Value::number(double(r) + 0.5); }, false))
                    .ok());
        QVERIFY(t->updateMany(all(
                                  1, [](qint64) { return Value::text(QStringLiteral("X")); }, true))
                    .ok());
        // Goes over VENIT a second time and in the other direction. Record 600 held 600, became
        // 600.5 and now becomes 1200. A rollback has to bring back 600, so the bytes kept for it
        // must be those from before the first change.
        QVERIFY(t->updateMany(all(
                                  2, [](qint64 r) { return Value::number(double(r) * 2); }, true))
                    .ok());
        QVERIFY(t->update(7, {{4, Value::text(QStringLiteral("alt"))}, {2, Value::number(1)}}).ok());
        if (commit)
            QVERIFY(tx.value().commit().ok());
        else
            QVERIFY(tx.value().rollback().ok());
    }
    if (!commit) {
        // Compares the whole file, so a header that the transaction touched has to be back as
        // well.
        QCOMPARE(fileBytes(path), before);
        return;
    }
    auto t = openTable(path, DbfTable::Access::Read);
    QVERIFY(t);
    // The first and last record, one from the middle, and record 7, which was changed once more on
    // its own. The expected VENIT values are 0, 1, 1200 and 2398.
    for (qint64 r : {qint64(0), qint64(7), qint64(600), qint64(1199)}) {
        const auto row = t->read(r);
        QVERIFY(row.ok());
        QCOMPARE(row.value().at(1).toText(), QStringLiteral("X"));
        QCOMPARE(row.value().at(2).toNumber(), r == 7 ? 1.0 : double(r) * 2);
    }
}

// A rewrite changes the records where its scan meets them and writes them back group by
// group (growing to about 32 MB: this table of 36 MB takes several); in a transaction a
// value that cannot be stored further on puts back what was written. A single change is held back
// until the scan ends, so that it can do without the journal.
void TestDbfTable::rewriteChangesInPlace_data()
{
    // "many" and "ended" describe what the third argument of rewrite() is told. With several
    // changes it is called while the scan is still running. With a single one it is called after
    // the scan, with a count of 1.
    QTest::addColumn<int>("step");      // every how many records one changes; 0: only `single`
    QTest::addColumn<qint64>("single"); // the record changed alone
    QTest::addColumn<qint64>("failAt"); // the record whose value does not fit; -1: none
    QTest::addColumn<bool>("many");     // more than one record changed when it is told it will write
    QTest::addColumn<bool>("ended");    // and the scan had ended then

    QTest::newRow("every record") << 1 << qint64(-1) << qint64(-1) << true << false;
    QTest::newRow("every tenth") << 10 << qint64(-1) << qint64(-1) << true << false;
    QTest::newRow("one record in the first group") << 0 << qint64(5) << qint64(-1) << false << true;
    QTest::newRow("one record in the last group") << 0 << qint64(8999) << qint64(-1) << false << true;
    // By record 8990 earlier groups are already in the file, so this row tests that written data
    // is put back, not merely that nothing gets written.
    QTest::newRow("a value too wide in the last group") << 1 << qint64(-1) << qint64(8990) << true << false;
}

void TestDbfTable::rewriteChangesInPlace()
{
    QFETCH(int, step);
    QFETCH(qint64, single);
    QFETCH(qint64, failAt);
    QFETCH(bool, many);
    QFETCH(bool, ended);

    // Static, so the 36 MB table is built by the first row only and copied by the others. The
    // members of the test object would not do, as each row would meet the files of the others in
    // one folder.
    static QTemporaryDir dir;
    const QString fixture = dir.filePath(QStringLiteral("wide.dbf"));
    if (!QFileInfo::exists(fixture)) {
        // A record is 1 + 6 + 5 + 16 * 250 = 4012 bytes, and 9000 of them make about 36 MB. Fewer
        // or narrower records could fit into one group, and the rows about the last group would
        // then no longer test anything of their own.
        QList<DbfField> fields{{QStringLiteral("K"), 'N', 6, 0, 0}, {QStringLiteral("V"), 'N', 5, 0, 0}};
        for (int i = 0; i < 16; ++i)
            fields.append({QStringLiteral("PAD%1").arg(i), 'C', 250, 0, 0});
        QVERIFY(DbfTable::create(fixture, fields).ok());
        auto t = openTable(fixture, DbfTable::Access::Write);
        QVERIFY(t);
        QList<QList<Value>> rows;
        for (int k = 0; k < 9000; ++k)
            rows.append({Value::number(k), Value::number(k % 7)});
        QVERIFY(t->appendMany(rows).ok());
    }
    const QString folder = dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_'));
    QVERIFY(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("wide.dbf"));
    QVERIFY(QFile::copy(fixture, path));
    const QByteArray before = fileBytes(path);

    // With step 0 the remainder is never computed, so there is no division by zero. In that case
    // only the record equal to "single" changes.
    const auto changes = [&](qint64 k) { return step ? k % step == 0 : k == single; };
    qint64 told = -1;
    bool toldEnded = false;
    int calls = 0;
    {
        auto tx = Transaction::begin(folder);
        QVERIFY(tx.ok());
        auto t = openTable(path, DbfTable::Access::Write);
        QVERIFY(t);
        bool failed = false;
        // The first callback sees each record together with a writer for it. Returning true goes
        // on to the next record, whether or not this one was changed, and returning false ends the
        // rewrite.
        const Status st = t->rewrite(
            [&](const DbfRecord& r, DbfRecordWriter& w) {
                double k = 0;
                if (!r.number(0, &k) || !changes(qint64(k)))
                    return true;
                // 1e9 has ten digits where V has five places, so set() refuses it at failAt. The
                // normal value depends on the thousand the record lies in: K = 8990 gives 100 + 8
                // = 108.
                if (!w.set(1, Value::number(r.recno() == failAt ? 1e9 : double(100 + qint64(k) / 1000))).ok()) {
                    failed = true;
                    return false;
                }
                return true;
            },
            nullptr,
            [&](qint64 n, bool end) {
                told = n;
                toldEnded = end;
                ++calls;
            });
        // The rewrite reports ok even when the callback stopped it. Only the flag set in the
        // callback tells that a value was refused, so a caller that must not commit half the work
        // has to keep such a flag.
        QVERIFY(st.ok());
        QCOMPARE(failed, failAt >= 0);
        // After a failure nothing is called here: the transaction goes out of scope without a
        // commit, and that alone must restore the file, as checked below.
        if (!failed)
            QVERIFY(tx.value().commit().ok());
    }
    // The notice comes once per rewrite and not once per group, although several groups are
    // written.
    QCOMPARE(calls, 1);
    QCOMPARE(told > 1, many);
    QVERIFY(told >= 1);
    QCOMPARE(toldEnded, ended);
    // Neither a commit nor an abandoned transaction may leave the journal in the folder.
    QVERIFY(!QFileInfo::exists(QDir(folder).filePath(QStringLiteral("Focarix.jrn"))));
    if (failAt >= 0) {
        QCOMPARE(fileBytes(path), before);
        return;
    }
    auto t = openTable(path, DbfTable::Access::Read);
    QVERIFY(t);
    QCOMPARE(t->recordCount(), qint64(9000));
    // The misfits are counted and compared after the scan because QCOMPARE leaves its function by
    // a plain return, which a lambda returning bool can't contain.
    qint64 wrong = 0;
    QVERIFY(t->scan([&](const DbfRecord& r) {
                 double k = 0, v = 0;
                 const bool ok = r.number(0, &k) && r.number(1, &v);
                 const double expected = changes(qint64(k)) ? double(100 + qint64(k) / 1000) : double(qint64(k) % 7);
                 // K has to equal the record's position as well, which catches a group written
                 // back to the wrong place even where the V values happen to match.
                 if (!ok || v != expected || k != double(r.recno()))
                     ++wrong;
                 return true;
             }).ok());
    QCOMPARE(wrong, qint64(0));
}

// Each list breaks one rule. A name has at most 10 characters, names are compared without case,
// text is at most 254 wide, and an N field of 4 with 3 decimals has no room for a digit before the
// point: "0.000" takes 5 places.
void TestDbfTable::createRefusesBadLayouts_data()
{
    QTest::addColumn<QList<DbfField>>("fields");
    QTest::newRow("no fields") << QList<DbfField>{};
    QTest::newRow("name too long") << QList<DbfField>{field("ABCDEFGHIJK", 'C', 1)};
    QTest::newRow("name twice") << QList<DbfField>{field("A", 'C', 1), field("a", 'N', 3)};
    QTest::newRow("text too wide") << QList<DbfField>{field("A", 'C', 255)};
    QTest::newRow("decimals too many") << QList<DbfField>{field("A", 'N', 4, 3)};
    QTest::newRow("type unknown") << QList<DbfField>{field("A", 'M', 10)};
    QTest::newRow("quote in name") << QList<DbfField>{field("A\"B", 'C', 1)};
}

void TestDbfTable::createRefusesBadLayouts()
{
    QFETCH(QList<DbfField>, fields);
    const QString path = m_dir.filePath(QStringLiteral("bad_%1.dbf").arg(QTest::currentDataTag()));
    QVERIFY(!DbfTable::create(path, fields).ok());
    QVERIFY(!QFileInfo::exists(path));
    // A refused create must not leave its temporary file either. Hidden files are listed too,
    // since an entry starting with a dot would otherwise be missed.
    QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden), QStringList());
}

void TestDbfTable::namesIgnoreCase()
{
    const QString created = m_dir.filePath(QStringLiteral("LOG.DBF"));
    QVERIFY(DbfTable::create(created, {field("IDLOG", 'N', 10)}).ok());
    // The names differ only in case. On a file system that tells them apart this would create a
    // second table, so create() has to look for the name itself.
    const Status again = DbfTable::create(m_dir.filePath(QStringLiteral("Log.dbf")), {field("X", 'C', 1)});
    QVERIFY(!again.ok());
    QVERIFY(again.error().contains(QStringLiteral("Log.dbf"), Qt::CaseInsensitive));
    auto t = openTable(m_dir.filePath(QStringLiteral("Log.dbf")), DbfTable::Access::Write);
    QVERIFY(t);
    // The path reported is the name as it stands on the disk, not the spelling it was asked for.
    QCOMPARE(t->path(), created);
    // The refused create had a field X. Finding IDLOG shows that the first table was not replaced.
    QCOMPARE(t->fields().at(0).name, QStringLiteral("IDLOG"));
    const auto missing = DbfTable::open(m_dir.filePath(QStringLiteral("Nimic.dbf")), DbfTable::Access::Read);
    QVERIFY(!missing.ok());
    QVERIFY(missing.error().contains(QStringLiteral("Nimic.dbf")));
}

void TestDbfTable::restructureKeepsData()
{
    const QString path = m_dir.filePath(QStringLiteral("restr.dbf"));
    QVERIFY(DbfTable::create(path, {field("ID", 'N', 4), field("COD", 'C', 8), field("SUMA", 'N', 8, 2)}).ok());
    auto t = openTable(path, DbfTable::Access::Exclusive);
    QVERIFY(t);
    // COD is filled to its full width, "C1-67890" being 8 characters, so that narrowing it later
    // has to cut something.
    for (int i = 1; i <= 5; ++i)
        QVERIFY(t->append({Value::number(i), Value::text(QStringLiteral("C%1-67890").arg(i)), Value::number(i * 1.25)})
                    .ok());
    // Record numbers start at 0, so these are IDs 2 and 4. After pack() the IDs 1, 3 and 5 move up
    // to records 0, 1 and 2.
    QVERIFY(t->setDeleted(1).ok());
    QVERIFY(t->setDeleted(3).ok());

    QVERIFY(t->pack().ok());
    QCOMPARE(t->recordCount(), qint64(3));
    // New fields go to the end, are blank in the existing records, and have their names turned to
    // upper case: "titg" shows up as TITG below.
    QVERIFY(t->addFields({field("titg", 'C', 5), field("NR_REF", 'N', 10)}).ok());
    // Index 3 is TITG, the first field just added, and record 2 is the one with ID 5. The write
    // goes through the same object after two changes of layout, so its field list has to be up to
    // date.
    QVERIFY(t->update(2, {{3, Value::text(QStringLiteral("nou"))}}).ok());
    QVERIFY(t->setFieldWidth(QStringLiteral("cod"), 4).ok());   // text keeps what fits
    QVERIFY(t->setFieldWidth(QStringLiteral("SUMA"), 12).ok()); // numbers keep their digits
    QVERIFY(t->dropField(QStringLiteral("ID")).ok());
    QVERIFY(!t->dropField(QStringLiteral("ID")).ok());
    t.reset();

    const QStringList leftovers = QDir(m_dir.path()).entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden);
    QCOMPARE(leftovers, QStringList());
    t = openTable(path, DbfTable::Access::Read);
    QVERIFY(t);
    QStringList names;
    for (const DbfField& f : t->fields())
        names << QStringLiteral("%1%2/%3").arg(f.name).arg(f.width).arg(f.offset);
    // Offsets start at 1, after the deletion flag, and have to close up once ID is gone: 1 + 4 =
    // 5, 5 + 12 = 17, 17 + 5 = 22. With NR_REF at 10 wide a record takes 32 bytes, the figure used
    // for the file size below.
    QCOMPARE(names, QStringList({QStringLiteral("COD4/1"), QStringLiteral("SUMA12/5"), QStringLiteral("TITG5/17"),
                                 QStringLiteral("NR_REF10/22")}));
    QCOMPARE(t->recordCount(), qint64(3));
    const QList<Value> last = t->read(2).value();
    // The brackets around the list are needed because the preprocessor would otherwise split the
    // macro argument at its commas.
    QCOMPARE(last, (QList<Value>{Value::text(QStringLiteral("C5-6")), Value::number(6.25),
                                 Value::text(QStringLiteral("nou")), Value()}));
    QCOMPARE(t->read(1).value().at(0), Value::text(QStringLiteral("C3-6")));
    QCOMPARE(fileBytes(path).size(), t->headerLength() + 3 * 32 + 1);
}

void TestDbfTable::restructureFailureLeavesTable()
{
    const QString path = m_dir.filePath(QStringLiteral("narrow.dbf"));
    QVERIFY(DbfTable::create(path, {field("SUMA", 'N', 10, 2), field("DATA", 'D', 8)}).ok());
    auto t = openTable(path, DbfTable::Access::Write);
    QVERIFY(t);
    QVERIFY(t->append({Value::number(123456.78)}).ok());
    const QByteArray before = fileBytes(path);
    QVERIFY(!t->setFieldWidth(QStringLiteral("SUMA"), 6).ok()); // "123456.78" does not fit
    // A date has a fixed width of 8, so any other width is refused, a larger one included.
    QVERIFY(!t->setFieldWidth(QStringLiteral("DATA"), 10).ok());
    // "suma" clashes with SUMA, as field names are compared without case.
    QVERIFY(!t->addFields({field("suma", 'C', 3)}).ok());
    QCOMPARE(fileBytes(path), before);
    QCOMPARE(t->read(0).value().at(0), Value::number(123456.78));
    // The object must still work on the file at this path. Had a failed change left it on a
    // temporary file, this append would be lost and the reader below would count 1 record, not 2.
    QVERIFY(t->append({Value::number(1)}).ok()); // still the table's own file
    t.reset();
    auto reader = openTable(path, DbfTable::Access::Read);
    QVERIFY(reader);
    QVERIFY(!reader->pack().ok()); // read access
    QCOMPARE(reader->recordCount(), qint64(2));
}

void TestDbfTable::locksBetweenObjects()
{
    const QString path = m_dir.filePath(QStringLiteral("Cereri.dbf"));
    QVERIFY(DbfTable::create(path, {field("NRCRT", 'N', 12)}).ok());
    // The opens refused below each wait for the timeout, so a short one keeps the test quick.
    // init() sets it back for the next test.
    DbfTable::lockTimeoutMs = 200;
    {
        auto r1 = openTable(path, DbfTable::Access::Read);
        auto r2 = openTable(path, DbfTable::Access::Read);
        QVERIFY(r1 && r2); // readers share
        const auto w = DbfTable::open(path, DbfTable::Access::Write);
        // Two readers are open, so both a writer and an exclusive open time out. The message must
        // name the table, so that a user can see which file is in use.
        QVERIFY(!w.ok());
        QVERIFY2(w.error().contains(QStringLiteral("Cereri.dbf")), qPrintable(w.error()));
        const auto x = DbfTable::open(path, DbfTable::Access::Exclusive);
        QVERIFY(!x.ok());
        QVERIFY(x.error().contains(QStringLiteral("Cereri.dbf")));
    }
    {
        auto w = openTable(path, DbfTable::Access::Write);
        QVERIFY(w);
        // The reverse case: a single writer is enough to keep a reader out.
        QVERIFY(!DbfTable::open(path, DbfTable::Access::Read).ok());
    }
    // Succeeds only if the objects above gave up their locks when they were destroyed, and if the
    // refused opens left none behind.
    QVERIFY(openTable(path, DbfTable::Access::Exclusive));
}

void TestDbfTable::waiterFollowsReplacedFile()
{
    const QString path = m_dir.filePath(QStringLiteral("Oameni.dbf"));
    QVERIFY(DbfTable::create(path, {field("NROM", 'N', 10)}).ok());
    auto writer = openTable(path, DbfTable::Access::Write);
    QVERIFY(writer);
    for (int i = 0; i < 4; ++i)
        QVERIFY(writer->append({Value::number(i)}).ok());
    QVERIFY(writer->setDeleted(0).ok());

    qint64 seen = -1;
    // The lock is contested from a second thread, as open() blocks its caller until the lock is
    // free or the timeout has passed. The result tells the cases apart: -1 means the thread stored
    // nothing, -2 that the open failed.
    std::thread reader([&] {
        auto t = DbfTable::open(path, DbfTable::Access::Read); // waits for the writer
        seen = t.ok() ? t.value()->recordCount() : -2;
    });
    // Gives the reader time to start waiting on the file as it is now, before pack() replaces it.
    // If the reader came later the test would pass as well, but it would not have shown the
    // replacement under a waiting reader.
    QTest::qWait(100);
    // Packing 4 records with one deleted leaves 3, and the two appends make 5. A reader that got
    // the lock on the old file and stayed with it would count 4.
    QVERIFY(writer->pack().ok());
    QVERIFY(writer->appendMany({{Value::number(8)}, {Value::number(9)}}).ok());
    writer.reset();
    // Has to come before "seen" is read, since the thread writes that variable without any other
    // synchronisation.
    reader.join();
    QCOMPARE(seen, qint64(5)); // the packed file with the later appends, not the old one
}

void TestDbfTable::paymentTableBytes()
{
    const QString path = m_dir.filePath(QStringLiteral("01123456_05-02-2024.dbf"));
    DbfCreateOptions options;
    // These three settings change the header from the default: the version is byte 0, the code
    // page mark byte 29, and the padding follows the terminator of the field list, moving the
    // first record further down.
    options.version = 0x30;
    options.codePageMark = 0x03;
    options.headerPadding = 263;
    QVERIFY(DbfTable::create(path,
                             {field("CODJUD", 'C', 2), field("CODFISC", 'C', 10), field("CNP", 'C', 13),
                              field("CODAJUT", 'C', 3), field("NUMEPREN", 'C', 60), field("NRPERS", 'N', 2),
                              field("SUMA", 'N', 10, 2), field("DTPLATCRT", 'D', 8), field("DATA_PREL", 'D', 8)},
                             options)
                .ok());
    {
        auto t = openTable(path, DbfTable::Access::Write);
        QVERIFY(t);
        const QDate day(2024, 2, 5);
        QVERIFY(t->append({Value::text(QStringLiteral("1")), Value::text(QStringLiteral("4305")),
                           Value::text(QStringLiteral("1800101123456")), Value::text(QStringLiteral("073")),
                           Value::text(QStringLiteral("POPESCU ION")), Value::number(3), Value::number(1250),
                           Value::date(day), Value::date(day)})
                    .ok());
    }

    QByteArray expected;
    expected += '\x30';
    expected += QByteArray(3, '\0'); // date, compared apart
    // All numbers are stored lowest byte first: one record, a header of 32 + 9 * 32 + 1 + 263 =
    // 584 bytes (0x0248, written 48 02), and a record length of 117 (75 00).
    expected += QByteArray::fromHex("01000000"
                                    "4802"
                                    "7500")
                + QByteArray(16, '\0');
    // Bytes 28 to 31: the index flag is zero, and the code page mark 03 sits at 29.
    expected += QByteArray::fromHex("00030000");
    const struct
    {
        // The offset is written out here instead of being summed, so it checks the arithmetic of
        // the table class. CNP starts at 1 + 2 + 10 = 13, and DATA_PREL ends at 109 + 8 = 117, the
        // record length.
        const char* name;
        char type;
        int offset, width, decimals;
    } fields[] = {
        {"CODJUD", 'C', 1, 2, 0},   {"CODFISC", 'C', 3, 10, 0},    {"CNP", 'C', 13, 13, 0},
        {"CODAJUT", 'C', 26, 3, 0}, {"NUMEPREN", 'C', 29, 60, 0},  {"NRPERS", 'N', 89, 2, 0},
        {"SUMA", 'N', 91, 10, 2},   {"DTPLATCRT", 'D', 101, 8, 0}, {"DATA_PREL", 'D', 109, 8, 0},
    };
    for (const auto& f : fields) {
        QByteArray d(32, '\0');
        // The descriptor starts out as zeros, so the name ends with zero bytes up to the type at
        // byte 11.
        memcpy(d.data(), f.name, strlen(f.name));
        d[11] = f.type;
        d[12] = char(f.offset);
        d[16] = char(f.width);
        d[17] = char(f.decimals);
        expected += d;
    }
    expected += '\x0d';
    expected += QByteArray(263, '\0');
    QCOMPARE(expected.size(), 584);

    QByteArray bytes = fileBytes(path);
    QCOMPARE(bytes.size(), 584 + 117 + 1);
    const QDate today = QDate::currentDate();
    QCOMPARE(int(bytes[1]), today.year() % 100);
    QCOMPARE(int(bytes[2]), today.month());
    QCOMPARE(int(bytes[3]), today.day());
    // The date depends on the day of the run, so it is checked against today and then cleared to
    // match the three zero bytes put into "expected".
    bytes[1] = bytes[2] = bytes[3] = 0;
    // Compared as hex, so that a failure prints something legible and not binary bytes.
    QCOMPARE(bytes.left(584).toHex(), expected.toHex());
    // The leading blank is the deletion flag. Text is padded on the right, as "POPESCU ION" is by
    // 49 blanks up to 60, and numbers on the left. Codes such as 073 keep their zero because the
    // field is text.
    QCOMPARE(bytes.mid(584), QByteArray(" 1 4305      1800101123456073POPESCU ION") + QByteArray(49, ' ')
                                 + QByteArray(" 3   1250.002024020520240205\x1a"));
}

// The free function under test is called with a leading ::, since inside the class the plain name
// would find this method instead.
void TestDbfTable::clearIndexFlag()
{
    const QString path = m_dir.filePath(QStringLiteral("Idx.dbf"));
    QVERIFY(DbfTable::create(path, {field("A", 'C', 1)}).ok());
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Byte 28 of the header is set by hand, as a table made by create() has no index and holds
        // zero there.
        f.seek(28);
        f.write("\x01", 1);
    }
    // The index file, the table and the name passed to the function differ in case, so both files
    // have to be found regardless of it. An empty file is enough, because only its removal is
    // checked.
    QFile mdx(m_dir.filePath(QStringLiteral("IDX.MDX")));
    QVERIFY(mdx.open(QIODevice::WriteOnly));
    mdx.close();

    ::clearIndexFlag(m_dir.filePath(QStringLiteral("idx.DBF")));
    QCOMPARE(fileBytes(path).at(28), '\0');
    QVERIFY(!mdx.exists());
    ::clearIndexFlag(m_dir.filePath(QStringLiteral("Absent.dbf"))); // nothing to do, no failure
    QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("Absent.dbf"))));
}

// Debian's dbfread reads what we wrote with the same values.
void TestDbfTable::independentReaderAgrees()
{
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/python3")))
        QSKIP("/usr/bin/python3 is missing (scripts/setup installs it)");
    const QString path = m_dir.filePath(QStringLiteral("Cross.dbf"));
    QVERIFY(DbfTable::create(path, {field("NRCRT", 'N', 12), field("TITULAR", 'C', 32), field("SUMA", 'N', 10, 2),
                                    field("DATACERE", 'D', 8), field("ASIG", 'L', 1), field("NR", 'N', 5)})
                .ok());
    // The rows mix blanks, negative numbers, leading blanks, a number filling all 12 places and
    // text with the cedilla letters, which come back from Windows-1250 unchanged.
    const QList<QList<Value>> rows = {
        {Value::number(1), Value::text(QStringLiteral("Ştefănescu Ţuică")), Value::number(1234.565),
         Value::date(QDate(2024, 1, 31)), Value::boolean(true), Value::number(-7)},
        {Value::number(2), Value::text(QStringLiteral("  Ana")), Value::number(-0.5), Value(), Value::boolean(false),
         Value()},
        {Value::number(999999999999.0), Value(), Value(), Value::date(QDate(1999, 12, 1)), Value(), Value::number(0)},
    };
    {
        auto t = openTable(path, DbfTable::Access::Write);
        QVERIFY(t);
        QVERIFY(t->appendMany(rows).ok());
        QVERIFY(t->setDeleted(1).ok());
    }
    // JSON has no dates, so conv() turns them into ISO text. With load=True dbfread keeps deleted
    // records in a list of their own, which is why they are printed apart.
    const QString script =
        QStringLiteral("import json, sys, datetime\n"
                       "from dbfread import DBF\n"
                       "t = DBF(sys.argv[1], encoding='cp1250', load=True)\n"
                       "def conv(v):\n"
                       "    return v.isoformat() if isinstance(v, datetime.date) else v\n"
                       "print(json.dumps({'fields': [[f.name, f.type, f.length, f.decimal_count] for f in t.fields],\n"
                       "  'records': [[conv(v) for v in r.values()] for r in t.records],\n"
                       "  'deleted': [[conv(v) for v in r.values()] for r in t.deleted]}))\n");
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});
    QVERIFY(py.waitForFinished(60000));
    QVERIFY2(py.exitCode() == 0, py.readAllStandardError().constData());
    const QJsonObject out = QJsonDocument::fromJson(py.readAllStandardOutput()).object();

    auto t = openTable(path, DbfTable::Access::Read);
    QVERIFY(t);
    const QJsonArray jsonFields = out.value(QStringLiteral("fields")).toArray();
    QCOMPARE(jsonFields.size(), t->fields().size());
    for (int i = 0; i < jsonFields.size(); ++i) {
        const QJsonArray f = jsonFields.at(i).toArray();
        QCOMPARE(f.at(0).toString(), t->fields().at(i).name);
        QCOMPARE(f.at(1).toString(), QString(QChar(t->fields().at(i).type)));
        QCOMPARE(f.at(2).toInt(), t->fields().at(i).width);
        QCOMPARE(f.at(3).toInt(), t->fields().at(i).decimals);
    }
    QJsonArray theirs = out.value(QStringLiteral("records")).toArray();
    // Record 1 was deleted. Putting it back at its old place restores the file order, so that
    // position n means the same record here and in our scan, which includes deleted ones.
    theirs.insert(1, out.value(QStringLiteral("deleted")).toArray().at(0));
    QCOMPARE(theirs.size(), int(t->recordCount()));
    QList<QList<Value>> ours;
    QVERIFY(t->scan([&](const DbfRecord& r) {
                 QList<Value> row;
                 for (int i = 0; i < t->fields().size(); ++i)
                     row << r.value(i);
                 ours << row;
                 return true;
             }).ok());
    for (int n = 0; n < ours.size(); ++n) {
        const QJsonArray row = theirs.at(n).toArray();
        for (int i = 0; i < ours.at(n).size(); ++i) {
            const Value& mine = ours.at(n).at(i);
            const QJsonValue other = row.at(i);
            const QByteArray where = QStringLiteral("record %1 field %2").arg(n).arg(i).toUtf8();
            // The type of our value decides how the JSON value is read. A blank must come as a
            // JSON null and not as 0 or false, while a blank text field is an empty text on our
            // side and is compared as such.
            switch (mine.type()) {
            case Value::Type::Null:
                QVERIFY2(other.isNull(), where.constData());
                break;
            case Value::Type::Number:
                QVERIFY2(other.toDouble() == mine.toNumber(), where.constData());
                break;
            case Value::Type::Text:
                QVERIFY2(other.toString() == mine.toText(), where.constData());
                break;
            case Value::Type::Date:
                QVERIFY2(other.toString() == mine.toDate().toString(Qt::ISODate), where.constData());
                break;
            case Value::Type::Bool:
                QVERIFY2(other.toBool() == mine.toBool(), where.constData());
                break;
            }
        }
    }
    QCOMPARE(theirs.at(0).toArray().at(2).toDouble(), 1234.57); // rounded half away from zero
}

// Runs the tests without a GUI application, so no display is needed. The include below is required
// because the class with Q_OBJECT is declared in a .cpp file, and moc's code for it needs to see
// that declaration.
QTEST_GUILESS_MAIN(TestDbfTable)
#include "tst_DbfTable.moc"
