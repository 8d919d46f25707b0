/*
 * Opens damaged, foreign and shortened DBF tables and checks the exact message, the rows read or
 * the bytes left behind. Fixtures that a test may write to are first copied to a temporary folder,
 * and a byte image taken before the call shows whether the file was touched. The tests separate
 * three cases: a header that contradicts itself is refused by open and by repair, a file shorter
 * than its count is refused until DbfTable::repair mends it, and extra bytes beyond the count are
 * ignored. One test fails chosen disk syncs through the global FileFaults hook, which must be
 * cleared again before the next test.
 */
#include "StoreTestUtil.h"

#include "core/FileFaults.h"
#include "store/Tables.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// Files that other programs, old versions or a crash may leave: each opens with a
// clear message or reads what it holds; none crashes.
class TestDbfBroken : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void refused_data();
    void refused();
    void readsWhatItHolds_data();
    void readsWhatItHolds();
    void cutFileRefused_data();
    void cutFileRefused();
    void repairKeepsWholeRecords_data();
    void repairKeepsWholeRecords();
    void repairLeavesSoundTables_data();
    void repairLeavesSoundTables();
    void repairRefusesWhatItCannotTrust_data();
    void repairRefusesWhatItCannotTrust();
    void repairWaitsForTheDisk_data();
    void repairWaitsForTheDisk();
    void headerLengthOfARealTable();
};

static QString fixture(const char* name)
{
    return QStringLiteral(FOCARIX_TEST_DATA "/dbf/") + QLatin1String(name);
}

void TestDbfBroken::refused_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("why");
    // This and the next two rows share one reason: the file ends before the header does, whether
    // it has no bytes, part of a header, or a header length larger than the file.
    QTest::newRow("empty file") << fixture("empty.dbf") << QStringLiteral("antetul este incomplet");
    QTest::newRow("truncated header") << fixture("truncated_header.dbf") << QStringLiteral("antetul este incomplet");
    QTest::newRow("header beyond the file")
        << fixture("header_beyond_file.dbf") << QStringLiteral("antetul este incomplet");
    QTest::newRow("descriptor without terminator")
        << fixture("no_terminator.dbf") << QStringLiteral("lista campurilor nu are sfarsit");
    // The field widths and the deletion flag must add up to exactly the record length. This row
    // has fields that need more, and the row for a record longer than its fields has some left
    // over; both are refused.
    QTest::newRow("fields beyond the record")
        << fixture("fields_beyond_record.dbf") << QStringLiteral("campurile nu incap in inregistrare");
    QTest::newRow("record length zero") << fixture("zero_record_length.dbf")
                                        << QStringLiteral("lungimea inregistrarii este gresita");
    QTest::newRow("a field of width 0")
        << fixture("zero_width_field.dbf") << QStringLiteral("campul SUMA are latimea 0");
    QTest::newRow("record longer than its fields")
        << fixture("record_beyond_fields.dbf") << QStringLiteral("campurile nu umplu inregistrarea");
    QTest::newRow("header length inside the descriptors")
        << fixture("header_inside_descriptors.dbf") << QStringLiteral("lista campurilor nu are sfarsit");
    QTest::newRow("header length past the descriptors")
        << fixture("header_past_descriptors.dbf") << QStringLiteral("lungimea antetului nu se potriveste cu campurile");
}

void TestDbfBroken::refused()
{
    QFETCH(QString, file);
    QFETCH(QString, why);
    const auto t = DbfTable::open(file, DbfTable::Access::Read);
    QVERIFY(!t.ok());
    // The whole message is compared, so a fixture cannot pass by failing for another reason. It
    // names the file without its folder.
    const QString expected = QStringLiteral("Tabelul %1 este deteriorat (%2).").arg(QFileInfo(file).fileName(), why);
    QCOMPARE(t.error(), expected);
}

void TestDbfBroken::readsWhatItHolds_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QList<QList<Value>>>("rows");
    const auto text = [](const char* s) { return Value::text(QString::fromUtf8(s)); };
    const auto num = [](double v) { return Value::number(v); };
    const QList<QList<Value>> people = {{text("Ana"), num(31)}, {text("Ion"), num(42)}, {text("Maria"), num(7)}};

    // The header's count decides: the file holds more records than the one it counts, and the
    // others are not read.
    QTest::newRow("records beyond the count") << fixture("uncounted_records.dbf") << people.mid(0, 1);
    QTest::newRow("half a record beyond the count") << fixture("uncounted_partial.dbf") << people.mid(0, 2);
    // The field of unknown type reads as NULL, but its width still counts, so the number after it
    // is found at the right place.
    QTest::newRow("unknown field type") << fixture("unknown_type.dbf")
                                        << QList<QList<Value>>{{text("Ana"), Value(), num(31)}};
    // The second record is blank throughout: a blank text field is an empty text, while blank
    // fields of the other types are NULL.
    QTest::newRow("dBase IV, Windows-1252")
        << fixture("dbase4_1252.dbf")
        << QList<QList<Value>>{{text("Ionescu Zoë"), num(1234.5), Value::boolean(true), Value(),
                                Value::date(QDate(2023, 11, 5)), num(-3.25)},
                               {text(""), Value(), Value(), Value(), Value(), Value()}};
    QTest::newRow("Visual FoxPro") << fixture("foxpro.dbf")
                                   << QList<QList<Value>>{{num(-17), num(12.75), num(123.4567),
                                                           Value::date(QDate(2024, 1, 31)), Value(), text("Ilie")}};
    QTest::newRow("dBase 7") << fixture("dbase7.dbf") << QList<QList<Value>>{{num(5), num(-2.5), text("Vasi")}};
}

void TestDbfBroken::readsWhatItHolds()
{
    QFETCH(QString, file);
    QFETCH(QList<QList<Value>>, rows);
    // A copy: tables are opened read-write elsewhere, and fixtures stay as they are.
    QTemporaryDir dir;
    const QString copy = dir.filePath(QFileInfo(file).fileName());
    QVERIFY(QFile::copy(file, copy));
    // QFile::copy takes the permissions along, so the copy of a read-only fixture could not be
    // opened for writing without this.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);

    auto t = openTable(copy, DbfTable::Access::Write);
    QVERIFY(t);
    QCOMPARE(t->recordCount(), qint64(rows.size()));
    QList<QList<Value>> read;
    QVERIFY(t->scan([&](const DbfRecord& r) {
                 QList<Value> row;
                 for (int i = 0; i < t->fields().size(); ++i)
                     row << r.value(i);
                 read << row;
                 return true;
             }).ok());
    QCOMPARE(read, rows);
    // Reading by record number must agree with the scan, row for row.
    for (qint64 i = 0; i < rows.size(); ++i)
        QCOMPARE(t->read(i).value(), rows.at(i));

    // An append lands after the last complete record and is read back.
    QList<Value> extra = rows.last();
    // Appending is tried when the fields are of the types C, N, F, D and L. A table with another
    // type has been read above and ends its test here.
    bool writable = true;
    for (const DbfField& f : t->fields())
        writable = writable && QByteArrayView("CNFDL").contains(f.type);
    if (!writable)
        return;
    QVERIFY(t->append(extra).ok());
    // Closes the table so that the rows below come from the file and not from the open handle.
    t.reset();
    t = openTable(copy, DbfTable::Access::Read);
    QVERIFY(t);
    QCOMPARE(t->recordCount(), qint64(rows.size() + 1));
    QCOMPARE(t->read(rows.size()).value(), extra);
    // The size is exact: header, the old rows, the new one and one end mark. For the file with
    // half a record beyond its count this also proves that the leftover bytes are gone and do not
    // sit between the old rows and the new one.
    QCOMPARE(QFileInfo(copy).size(), t->headerLength() + (rows.size() + 1) * t->recordLength() + 1);
    QCOMPARE(fileBytes(copy).back(), '\x1a');
}

// A file shorter than its header's count lost records (a copy that stopped part
// way): reading what is left would hide the loss, and the next append would make
// it permanent by writing the smaller count. Nothing opens it until it is repaired.
void TestDbfBroken::cutFileRefused_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("why");
    QTest::newRow("count beyond the file")
        << fixture("count_beyond_file.dbf")
        << QStringLiteral("antetul anunta 10 inregistrari, dar fisierul are doar 3 intregi");
    QTest::newRow("last record cut short")
        << fixture("partial_last_record.dbf")
        << QStringLiteral("antetul anunta 3 inregistrari, dar fisierul are doar 2 intregi");
    QTest::newRow("copy stopped inside a record")
        << fixture("cut_by_copy.dbf")
        << QStringLiteral("antetul anunta 5 inregistrari, dar fisierul are doar 3 intregi");
}

void TestDbfBroken::cutFileRefused()
{
    QFETCH(QString, file);
    QFETCH(QString, why);
    QTemporaryDir dir;
    const QString name = QFileInfo(file).fileName();
    const QString copy = dir.filePath(name);
    QVERIFY(QFile::copy(file, copy));
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray before = fileBytes(copy);
    // The three texts are filled in at once, so a percent sign in the folder's path is not taken
    // for another mark. %1 stands twice: in the message and as the table's name in the command.
    const QString expected =
        QStringLiteral("Tabelul %1 este deteriorat (%2).\rSe poate repara cu: focarix-cli repair --data %3 %1")
            .arg(name, why, QDir::toNativeSeparators(dir.path()));

    // Not even reading is allowed, and the message is the same for the three kinds of access.
    for (const auto access : {DbfTable::Access::Read, DbfTable::Access::Write, DbfTable::Access::Exclusive}) {
        const auto t = DbfTable::open(copy, access);
        QVERIFY(!t.ok());
        QCOMPARE(t.error(), expected);
    }
    // The operations built on an open table must pass its message on unchanged, for rewriting the
    // table as well as for looking up a maximum.
    const Status packed = Tables::packTable(copy);
    QVERIFY(!packed.ok());
    QCOMPARE(packed.error(), expected);
    const Status widened = Tables::setFieldWidth(copy, QStringLiteral("NAME"), 20);
    QVERIFY(!widened.ok());
    QCOMPARE(widened.error(), expected);
    const Result<qint64> max = Tables::maxValue(copy, QStringLiteral("AGE"));
    QVERIFY(!max.ok());
    QCOMPARE(max.error(), expected);
    // Compared once at the end, after three opens and three table operations: none of the six may
    // have written anything.
    QCOMPARE(fileBytes(copy), before);
}

namespace {

// The sync calls of one repair, counted; the one numbered `failing` fails.
int syncCalls = 0;
// Counted from 1, as the counter is raised before it is compared; with 0 no sync would fail.
int failingSync = 0;
// Other operations pass without being counted. With failingSync at 2 the first sync succeeds, the
// second fails and later ones succeed again, so one fault is tested at a time.
FileFaults::Fault failOneSync(const FileFaults::Call& call)
{
    if (call.op != FileFaults::Op::Sync)
        return FileFaults::Fault::None;
    return ++syncCalls == failingSync ? FileFaults::Fault::Fail : FileFaults::Fault::None;
}

} // namespace

void TestDbfBroken::repairWaitsForTheDisk_data()
{
    QTest::addColumn<int>("failing"); // which sync fails: the copy, its folder, the mended table
    QTest::addColumn<bool>("changed");
    // As long as the copy or its folder entry is not confirmed on disk, the table itself must not
    // be written. That is why the first two rows expect no change and the third does.
    QTest::newRow("the copy's data") << 1 << false;
    QTest::newRow("the copy's folder entry") << 2 << false;
    QTest::newRow("the mended table") << 3 << true;
}

// A repair whose copy is not on the disk leaves the table as it was and no copy; one
// whose mended table did not reach the disk says so, naming the copy.
void TestDbfBroken::repairWaitsForTheDisk()
{
    QFETCH(int, failing);
    QFETCH(bool, changed);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cut_by_copy.dbf"));
    QVERIFY(QFile::copy(fixture("cut_by_copy.dbf"), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray before = fileBytes(path);
    // The counter is global and this slot runs once per row, so it has to start from zero here, or
    // the second row would count on from the first.
    syncCalls = 0;
    failingSync = failing;
    FileFaults::faultHook = &failOneSync;
    const Result<DbfRepairOutcome> r = DbfTable::repair(path);
    // Cleared right after the repair and before the first check, since a failed QVERIFY leaves the
    // function at once and the hook would then go on failing syncs in later tests.
    FileFaults::faultHook = nullptr;
    QVERIFY(!r.ok());
    const bool copyLeft = QFileInfo::exists(path + QStringLiteral(".deteriorat"));
    // One flag stands for both facts: the copy stays exactly when the table was changed. A changed
    // table without its copy would have lost the original bytes.
    QCOMPARE(copyLeft, changed);
    QCOMPARE(fileBytes(path) != before, changed);
    // The table now differs from what the user had, so the message must say where the old bytes
    // are.
    if (changed)
        QVERIFY2(r.error().contains(QStringLiteral("cut_by_copy.dbf.deteriorat")), qPrintable(r.error()));
}

void TestDbfBroken::repairKeepsWholeRecords_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("earlierCopy");
    QTest::addColumn<QString>("copyName");
    QTest::addColumn<qint64>("counted");
    QTest::addColumn<qint64>("dropped");
    QTest::addColumn<QStringList>("names");
    const QStringList three = {QStringLiteral("Ana"), QStringLiteral("Ion"), QStringLiteral("Maria")};
    // Ten records are announced and three are there. Nothing is dropped, because the byte after
    // the third is the end mark and not part of a record.
    QTest::newRow("count beyond the file, end mark kept")
        << fixture("count_beyond_file.dbf") << false << QStringLiteral("count_beyond_file.dbf.deteriorat") << qint64(10)
        << qint64(0) << three;
    // Records have 14 bytes and the third has 8 of them, so two are kept and 8 bytes are dropped.
    QTest::newRow("last record cut short")
        << fixture("partial_last_record.dbf") << false << QStringLiteral("partial_last_record.dbf.deteriorat")
        << qint64(3) << qint64(8) << three.mid(0, 2);
    // Three whole records and 5 of the 14 bytes of a fourth: the count of 5 becomes 3, and those 5
    // bytes are dropped. The fifth record left no trace in the file.
    QTest::newRow("copy stopped inside a record")
        << fixture("cut_by_copy.dbf") << false << QStringLiteral("cut_by_copy.dbf.deteriorat") << qint64(5) << qint64(5)
        << three;
    // The usual name is taken by an older copy, so the new one gets the ending -2.
    QTest::newRow("an earlier copy stays")
        << fixture("cut_by_copy.dbf") << true << QStringLiteral("cut_by_copy.dbf.deteriorat-2") << qint64(5)
        << qint64(5) << three;
}

void TestDbfBroken::repairKeepsWholeRecords()
{
    QFETCH(QString, file);
    QFETCH(bool, earlierCopy);
    QFETCH(QString, copyName);
    QFETCH(qint64, counted);
    QFETCH(qint64, dropped);
    QFETCH(QStringList, names);
    QTemporaryDir dir;
    const QString path = dir.filePath(QFileInfo(file).fileName());
    QVERIFY(QFile::copy(file, path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray before = fileBytes(path);
    const QString earlier = path + QStringLiteral(".deteriorat");
    if (earlierCopy) {
        QFile f(earlier);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("an earlier copy");
    }

    const Result<DbfRepairOutcome> r = DbfTable::repair(path);
    QVERIFY2(r.ok(), qPrintable(r.error()));
    QCOMPARE(r.value().copyPath, dir.filePath(copyName));
    QCOMPARE(r.value().counted, counted);
    QCOMPARE(r.value().kept, qint64(names.size()));
    QCOMPARE(r.value().droppedBytes, dropped);
    // The copy holds the damaged file byte for byte, with the dropped tail and the old count.
    QCOMPARE(fileBytes(dir.filePath(copyName)), before);
    // An older copy may be the last trace of lost records, so its content must survive a second
    // repair.
    if (earlierCopy)
        QCOMPARE(fileBytes(earlier), QByteArray("an earlier copy"));

    // People: header 97 bytes, records 14 bytes, then the end mark.
    const QByteArray after = fileBytes(path);
    // The header is 32 bytes, 32 for each of the two fields and one terminator: 97. Three names
    // give 97 + 42 + 1 = 140 bytes, two give 126.
    QCOMPARE(after.size(), 97 + 14 * names.size() + 1);
    QCOMPARE(after.back(), '\x1a');
    // The kept records must be the same bytes in the same places; the repair changes what is
    // around them, not their content.
    QCOMPARE(after.mid(97, 14 * names.size()), before.mid(97, 14 * names.size()));
    auto t = openTable(path, DbfTable::Access::Write);
    QVERIFY(t);
    QStringList read;
    QVERIFY(t->scan([&](const DbfRecord& rec) {
                 read << rec.value(0).toText();
                 return true;
             }).ok());
    QCOMPARE(read, names);
    // A repaired table has to take new rows again, with a count that goes on from the kept
    // records.
    QVERIFY(t->append({Value::text(QStringLiteral("Nou")), Value::number(1)}).ok());
    QCOMPARE(t->recordCount(), qint64(names.size() + 1));
}

void TestDbfBroken::repairLeavesSoundTables_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<qint64>("counted");
    QTest::newRow("sound table") << fixture("people.dbf") << qint64(3);
    // Bytes beyond the count are no damage to a repair: it must not count them in or cut them off,
    // just as open reads past neither.
    QTest::newRow("records beyond the count") << fixture("uncounted_records.dbf") << qint64(1);
    QTest::newRow("half a record beyond the count") << fixture("uncounted_partial.dbf") << qint64(2);
}

void TestDbfBroken::repairLeavesSoundTables()
{
    QFETCH(QString, file);
    QFETCH(qint64, counted);
    QTemporaryDir dir;
    const QString path = dir.filePath(QFileInfo(file).fileName());
    QVERIFY(QFile::copy(file, path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray before = fileBytes(path);
    const Result<DbfRepairOutcome> r = DbfTable::repair(path);
    QVERIFY2(r.ok(), qPrintable(r.error()));
    // Success without work: the call is fine, but repaired() tells the caller that there was
    // nothing to mend.
    QVERIFY(!r.value().repaired());
    QCOMPARE(r.value().counted, counted);
    QCOMPARE(r.value().kept, counted);
    QCOMPARE(fileBytes(path), before);
    // The file's own name is the whole list, so no copy was left for a table that needed none.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QFileInfo(file).fileName()});
}

// Repair trusts the header to say where the records are; a header that disagrees with
// its descriptors or with the records gets no guessed rows: it stays as it was.
void TestDbfBroken::repairRefusesWhatItCannotTrust_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("why");
    QTest::newRow("a field of width 0") << fixture("zero_width_field.dbf") << QStringLiteral("campul SUMA are latimea 0");
    QTest::newRow("header length past the descriptors")
        << fixture("header_past_descriptors.dbf") << QStringLiteral("lungimea antetului nu se potriveste cu campurile");
    // The file is shorter than its count, as in the tables that can be mended, but the first
    // record does not begin where the header puts it. Keeping records from there would shift the
    // fields of each one.
    QTest::newRow("cut short, records not where the header says")
        << fixture("cut_and_misplaced.dbf") << QStringLiteral("inregistrarea 1 nu incepe unde arata antetul");
}

void TestDbfBroken::repairRefusesWhatItCannotTrust()
{
    QFETCH(QString, file);
    QFETCH(QString, why);
    QTemporaryDir dir;
    const QString name = QFileInfo(file).fileName();
    const QString path = dir.filePath(name);
    QVERIFY(QFile::copy(file, path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray before = fileBytes(path);
    const Result<DbfRepairOutcome> r = DbfTable::repair(path);
    QVERIFY(!r.ok());
    // The reason is the same as when opening; the second sentence tells the user that the repair
    // gave up and changed nothing.
    QCOMPARE(r.error(), QStringLiteral("Tabelul %1 este deteriorat (%2).\rTabelul nu poate fi reparat si nu a fost "
                                       "schimbat.")
                            .arg(name, why));
    QCOMPARE(fileBytes(path), before);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{name});
}

// A table of the program's own layout, large enough that a header length of 65535 still
// lies inside the file: its records then seem fewer than the count, but the counted ones
// fit exactly after the descriptors. Neither open nor repair takes it as cut short.
void TestDbfBroken::headerLengthOfARealTable()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Cereri.dbf"));
    QVERIFY(Tables::createCereri(path).ok());
    {
        auto t = openTable(path, DbfTable::Access::Write);
        QVERIFY(t);
        QList<QList<Value>> rows;
        // Rows give a value for the first field alone; what matters here is the size of the file.
        for (int i = 0; i < 300; ++i)
            rows.append({Value::number(i + 1)});
        QVERIFY(t->appendMany(rows).ok());
    }
    // Makes sure that the false header length lies well inside the file. In a smaller table the
    // header would seem incomplete and another check would refuse it.
    QVERIFY(QFileInfo(path).size() > 65535 * 2);
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Bytes 8 and 9 of a DBF header hold its length. Both become FF, which is 65535 in either
        // byte order.
        QVERIFY(f.seek(8));
        QCOMPARE(f.write("\xff\xff", 2), qint64(2));
    }
    const QByteArray before = fileBytes(path);
    const QString broken =
        QStringLiteral("Tabelul Cereri.dbf este deteriorat (lungimea antetului nu se potriveste cu campurile).");
    const auto opened = DbfTable::open(path, DbfTable::Access::Read);
    QVERIFY(!opened.ok());
    QCOMPARE(opened.error(), broken);
    const Result<DbfRepairOutcome> r = DbfTable::repair(path);
    QVERIFY(!r.ok());
    // The repair adds a sentence of its own after this message, so the start is compared.
    QVERIFY2(r.error().startsWith(broken), qPrintable(r.error()));
    QCOMPARE(fileBytes(path), before);
    // No copy may appear either: the refusal comes before the repair writes anything it would
    // leave behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Cereri.dbf")});
}

QTEST_GUILESS_MAIN(TestDbfBroken)
#include "tst_DbfBroken.moc"
