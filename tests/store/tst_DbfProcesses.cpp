/*
 * Runs store_table_helper as separate processes and checks from this one what they leave in the
 * tables they share. Four writers append at the same time, a writer is killed again and again on
 * one table, and a reader holds a table while this process tries to pack and to write it. The
 * helper's standard output tells the tests when a table is open and which steps were completed.
 */
#include "StoreTestUtil.h"

#include "core/SettingsFile.h"
#include "core/SettingsKeys.h"
#include "store/Tables.h"

#include <QDir>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

// Several processes on one data folder, as workstations sharing it.
class TestDbfProcesses : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test. The short limit keeps the expected lock failures quick; it is a
    // static of this process, so the helpers keep their own value.
    void init() { DbfTable::lockTimeoutMs = 500; }
    void fourProcessesAppendWithKeys();
    void killedWriterLeavesCompleteRecords();
    void packWaitsForNoOneAndFailsClearly();
};

static QString helper()
{
    return QStringLiteral(FOCARIX_BIN_DIR "/store_table_helper");
}

void TestDbfProcesses::fourProcessesAppendWithKeys()
{
    QTemporaryDir dir;
    QVERIFY(Tables::createTables(dir.path()).ok());
    std::vector<std::unique_ptr<QProcess>> workers;
    for (int i = 0; i < 4; ++i) {
        auto p = std::make_unique<QProcess>();
        // The helper's error messages go straight to this program's error output, where a failed
        // open can be read in the test log.
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(helper(), {QStringLiteral("append"), dir.path(), QStringLiteral("500")});
        workers.push_back(std::move(p));
    }
    // Waiting begins only after the four have been started; waiting inside the first loop would
    // run them one after another and test no sharing.
    for (auto& p : workers) {
        QVERIFY(p->waitForFinished(300000));
        QCOMPARE(p->exitStatus(), QProcess::NormalExit);
        QCOMPARE(p->exitCode(), 0);
    }

    auto t = openTable(Tables::tablePath(dir.path(), Tables::CereriFile), DbfTable::Access::Read);
    QVERIFY(t);
    // 4 processes with 500 rows each.
    QCOMPARE(t->recordCount(), qint64(2000));
    QSet<qint64> keys;
    QSet<QString> names;
    QVERIFY(t->scan([&](const DbfRecord& r) {
                 keys.insert(qint64(r.value(0).toNumber()));
                 names.insert(r.value(3).toText());
                 return true;
             }).ok());
    // The sets drop duplicates, so 2000 entries mean that no key was given out twice. The names
    // join process id and loop index, so 2000 of them show that no process wrote over another's
    // row.
    QCOMPARE(keys.size(), 2000);
    QCOMPARE(names.size(), 2000);
    QVERIFY(keys.contains(1) && keys.contains(2000));
    SettingsFile settings(dir.filePath(SettingsKeys::DataSettingsFile));
    // The settings file holds the next key to give, so after keys 1 to 2000 it must say 2001.
    QCOMPARE(settings.read(SettingsKeys::Index, SettingsKeys::NrCrt), QStringLiteral("2001"));
}

void TestDbfProcesses::killedWriterLeavesCompleteRecords()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Churn.dbf"));
    const QList<DbfField> layout = {field("KEY", 'N', 10),  field("TEXT", 'C', 240), field("NUM", 'N', 12, 2),
                                    field("PAD", 'C', 254), field("PAD2", 'C', 254), field("PAD3", 'C', 192)};
    QVERIFY(DbfTable::create(path, layout).ok());
    // Several runs on the same table, each killed at another moment of its loop.
    for (int run = 0; run < 8; ++run) {
        qint64 lastAppend = -1;
        QHash<qint64, qint64> updates; // record → the step whose update was reported
        QProcess p;
        p.start(helper(), {QStringLiteral("churn"), path});
        QVERIFY(p.waitForStarted());
        // Waits for the first output before the delay starts; a helper that is slow to start would
        // otherwise be killed with nothing reported.
        QVERIFY(p.waitForReadyRead(10000));
        // From 7 ms in the first run to 7 + 7 * 13 = 98 ms in the eighth.
        QTest::qWait(7 + run * 13);
        p.kill();
        p.waitForFinished();
        // canReadLine() accepts only lines with their line end, so a report cut off by the kill is
        // left out.
        while (p.canReadLine()) {
            const QList<QByteArray> parts = p.readLine().trimmed().split(' ');
            if (parts.size() == 2 && parts.at(0) == "A")
                lastAppend = parts.at(1).toLongLong();
            else if (parts.size() == 3 && parts.at(0) == "U")
                updates[parts.at(1).toLongLong()] = parts.at(2).toLongLong();
        }
        QVERIFY(lastAppend >= 0);

        auto t = openTable(path, DbfTable::Access::Read);
        QVERIFY(t);
        // lastAppend is a record number counted from 0, so the count must be greater. It may be
        // greater by a whole batch, written just before the kill and not yet reported.
        QVERIFY2(t->recordCount() > lastAppend,
                 qPrintable(QStringLiteral("%1 <= %2").arg(t->recordCount()).arg(lastAppend)));
        QByteArray problems;
        const Status scanned = t->scan([&](const DbfRecord& r) {
            const qint64 i = r.recno();
            double num = 0;
            const bool hasNum = r.number(2, &num);
            // An update may have come after the last reported one: any negative step is fine.
            const bool numOk = hasNum && (num == i * 1.5 || num < 0);
            // Record 10, for example, must hold key 11, NUM 15 or a negative number, and pads of
            // the letter k. The expected text is trimmed because stored text comes back without
            // trailing blanks.
            if (r.value(0) != Value::number(double(i + 1))
                || r.value(1).toText() != QStringLiteral("row %1 ").arg(i).repeated(20).trimmed() || !numOk
                || r.value(3).toText() != QString(254, QChar(u'a' + int(i % 26)))
                || r.value(5).toText() != QString(192, QChar(u'a' + int(i % 26))) || r.isDeleted())
                problems += QByteArray::number(i) + ' ';
            // Step s writes -(s + 1), and later steps write lower numbers. After a reported step 4
            // the field must be -5 or less; anything higher means that a reported update was lost.
            if (updates.contains(i) && num > -double(updates.value(i) + 1))
                problems += 'u' + QByteArray::number(i) + ' ';
            return true;
        });
        QVERIFY2(scanned.ok(), qPrintable(scanned.error()));
        QVERIFY2(problems.isEmpty(), problems.constData());
    }
}

void TestDbfProcesses::packWaitsForNoOneAndFailsClearly()
{
    QTemporaryDir dir;
    QVERIFY(Tables::createTables(dir.path()).ok());
    const QString cereri = Tables::tablePath(dir.path(), Tables::CereriFile);
    QProcess p;
    p.start(helper(), {QStringLiteral("hold"), cereri, QStringLiteral("read")});
    // The helper prints "ready" once it has the table open, so the attempts below are sure to meet
    // its lock.
    QVERIFY(p.waitForReadyRead(10000));
    QCOMPARE(p.readLine().trimmed(), QByteArray("ready"));

    const Status packed = Tables::packTable(cereri);
    QVERIFY(!packed.ok());
    QVERIFY2(packed.error().contains(QStringLiteral("Cereri.dbf")), qPrintable(packed.error()));
    const auto writer = DbfTable::open(cereri, DbfTable::Access::Write); // waits its bounded time
    QVERIFY(!writer.ok());
    QVERIFY(writer.error().contains(QStringLiteral("Cereri.dbf")));
    QVERIFY(DbfTable::open(cereri, DbfTable::Access::Read).ok()); // readers share

    // The line ends the helper's wait; it exits and lets go of the table, after which the same
    // pack must succeed.
    p.write("\n");
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitCode(), 0);
    QVERIFY(Tables::packTable(cereri).ok());
}

QTEST_GUILESS_MAIN(TestDbfProcesses)
#include "tst_DbfProcesses.moc"
