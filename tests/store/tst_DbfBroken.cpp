#include "StoreTestUtil.h"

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
};

static QString fixture(const char* name)
{
    return QStringLiteral(FOCARIX_TEST_DATA "/dbf/") + QLatin1String(name);
}

void TestDbfBroken::refused_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("why");
    QTest::newRow("empty file") << fixture("empty.dbf") << QStringLiteral("antetul este incomplet");
    QTest::newRow("truncated header") << fixture("truncated_header.dbf") << QStringLiteral("antetul este incomplet");
    QTest::newRow("header beyond the file") << fixture("header_beyond_file.dbf")
                                            << QStringLiteral("antetul este incomplet");
    QTest::newRow("descriptor without terminator") << fixture("no_terminator.dbf")
                                                   << QStringLiteral("lista campurilor nu are sfarsit");
    QTest::newRow("fields beyond the record") << fixture("fields_beyond_record.dbf")
                                              << QStringLiteral("campurile nu incap in inregistrare");
    QTest::newRow("record length zero") << fixture("zero_record_length.dbf")
                                        << QStringLiteral("lungimea inregistrarii este gresita");
}

void TestDbfBroken::refused()
{
    QFETCH(QString, file);
    QFETCH(QString, why);
    const auto t = DbfTable::open(file, DbfTable::Access::Read);
    QVERIFY(!t.ok());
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

    QTest::newRow("count beyond the file") << fixture("count_beyond_file.dbf") << people;
    QTest::newRow("records beyond the count") << fixture("uncounted_records.dbf") << people.mid(0, 1);
    QTest::newRow("last record cut short") << fixture("partial_last_record.dbf") << people.mid(0, 2);
    QTest::newRow("unknown field type") << fixture("unknown_type.dbf")
                                        << QList<QList<Value>>{{text("Ana"), Value(), num(31)}};
    QTest::newRow("dBase IV, Windows-1252")
        << fixture("dbase4_1252.dbf")
        << QList<QList<Value>>{
               {text("Ionescu Zoë"), num(1234.5), Value::boolean(true), Value(), Value::date(QDate(2023, 11, 5)),
                num(-3.25)},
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
    for (qint64 i = 0; i < rows.size(); ++i)
        QCOMPARE(t->read(i).value(), rows.at(i));

    // An append lands after the last complete record and is read back.
    QList<Value> extra = rows.last();
    bool writable = true;
    for (const DbfField& f : t->fields())
        writable = writable && QByteArrayView("CNFDL").contains(f.type);
    if (!writable)
        return;
    QVERIFY(t->append(extra).ok());
    t.reset();
    t = openTable(copy, DbfTable::Access::Read);
    QVERIFY(t);
    QCOMPARE(t->recordCount(), qint64(rows.size() + 1));
    QCOMPARE(t->read(rows.size()).value(), extra);
    QCOMPARE(QFileInfo(copy).size(), t->headerLength() + (rows.size() + 1) * t->recordLength() + 1);
    QCOMPARE(fileBytes(copy).back(), '\x1a');
}

QTEST_GUILESS_MAIN(TestDbfBroken)
#include "tst_DbfBroken.moc"
