#include "../support/CraftedJournal.h"
#include "StoreTestUtil.h"

#include "store/dbf/DbfJournal.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// A journal that a crash left, or that a copy or an archive brought into the folder,
// as the next opener of a table finds it.
class TestDbfJournal : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void ownTableRollsBack();
    void journalNamingElsewhereIsLeftAlone_data();
    void journalNamingElsewhereIsLeftAlone();

private:
    QString m_root;
    QString m_data;
    QString m_table;
    std::unique_ptr<QTemporaryDir> m_dir;
    qint64 m_recordAt = 0; // the first record's CHAR field
};

void TestDbfJournal::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_root = m_dir->path();
    m_data = m_dir->filePath(QStringLiteral("Data"));
    QVERIFY(QDir().mkpath(m_data));
    m_table = QDir(m_data).filePath(QStringLiteral("Cereri.dbf"));
    QVERIFY(DbfTable::create(m_table, {field("TITULAR", 'C', 10)}).ok());
    {
        auto t = openTable(m_table, DbfTable::Access::Write);
        QVERIFY(t);
        QVERIFY(t->appendMany({{Value::text(QStringLiteral("ORIGINAL"))}}).ok());
    }
    const QByteArray b = fileBytes(m_table);
    m_recordAt = qint64(quint8(b.at(8)) | quint8(b.at(9)) << 8) + 1;
    QCOMPARE(b.mid(m_recordAt, 8), QByteArray("ORIGINAL"));
}

void TestDbfJournal::ownTableRollsBack()
{
    // Named in another case, as a Windows workstation may have written it.
    const QByteArray before = fileBytes(m_table);
    const QString journal = QDir(m_data).filePath(DbfJournal::JournalFile);
    QVERIFY(CraftedJournal::write(journal, {{0, before.size(), "CERERI.DBF"}}, {{0, m_recordAt, "JOURNALD"}}));

    QVERIFY(openTable(m_table, DbfTable::Access::Read));
    QByteArray expected = before;
    expected.replace(m_recordAt, 8, "JOURNALD");
    QCOMPARE(fileBytes(m_table), expected);
    QVERIFY(!QFileInfo::exists(journal));
}

void TestDbfJournal::journalNamingElsewhereIsLeftAlone_data()
{
    QTest::addColumn<QString>("named");  // %ROOT% is the folder above the data folder
    QTest::addColumn<QString>("victim"); // the file it would reach, under %ROOT%

    QTest::newRow("climbs") << QStringLiteral("../x") << QStringLiteral("x");
    QTest::newRow("absolute path") << QStringLiteral("%ROOT%/x") << QStringLiteral("x");
    QTest::newRow("windows drive") << QStringLiteral("C:\\x") << QStringLiteral("Data/C:\\x");
    QTest::newRow("subfolder") << QStringLiteral("sub/x") << QStringLiteral("Data/sub/x");
}

void TestDbfJournal::journalNamingElsewhereIsLeftAlone()
{
    QFETCH(QString, named);
    QFETCH(QString, victim);
    const QString victimPath = QDir(m_root).filePath(victim);
    QVERIFY(QDir().mkpath(QFileInfo(victimPath).path()));
    const QByteArray victimBytes("a file that is no table of the folder");
    {
        QFile f(victimPath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(victimBytes), victimBytes.size());
    }
    const QByteArray tableBytes = fileBytes(m_table);
    const QString journal = QDir(m_data).filePath(DbfJournal::JournalFile);
    // The folder's own table comes first: nothing of the journal may be applied.
    QVERIFY(CraftedJournal::write(
        journal, {{0, tableBytes.size(), "Cereri.dbf"}, {1, 4, named.replace("%ROOT%", m_root).toUtf8()}},
        {{0, m_recordAt, "JOURNALD"}, {1, 0, "HACKED"}}));
    const QByteArray journalBytes = fileBytes(journal);

    const auto opened = DbfTable::open(m_table, DbfTable::Access::Read);
    QVERIFY(!opened);
    QVERIFY2(opened.error().contains(QStringLiteral("deteriorat")), qPrintable(opened.error()));
    QCOMPARE(fileBytes(victimPath), victimBytes);
    QCOMPARE(fileBytes(m_table), tableBytes);
    QCOMPARE(fileBytes(journal), journalBytes);
    // A writer meets the same journal and stops there too.
    QVERIFY(!DbfJournal::begin(m_data));
    QCOMPARE(fileBytes(victimPath), victimBytes);
    QCOMPARE(fileBytes(journal), journalBytes);
}

QTEST_GUILESS_MAIN(TestDbfJournal)
#include "tst_DbfJournal.moc"
