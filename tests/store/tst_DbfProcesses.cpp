#include "StoreTestUtil.h"

#include "shell/SettingsFile.h"
#include "shell/SettingsKeys.h"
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
    QVERIFY(Tables::CreateTables(dir.path()).ok());
    std::vector<std::unique_ptr<QProcess>> workers;
    for (int i = 0; i < 4; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(helper(), {QStringLiteral("append"), dir.path(), QStringLiteral("500")});
        workers.push_back(std::move(p));
    }
    for (auto& p : workers) {
        QVERIFY(p->waitForFinished(300000));
        QCOMPARE(p->exitStatus(), QProcess::NormalExit);
        QCOMPARE(p->exitCode(), 0);
    }

    auto t = openTable(Tables::tablePath(dir.path(), Tables::CereriFile), DbfTable::Access::Read);
    QVERIFY(t);
    QCOMPARE(t->recordCount(), qint64(2000));
    QSet<qint64> keys;
    QSet<QString> names;
    QVERIFY(t->scan([&](const DbfRecord& r) {
        keys.insert(qint64(r.value(0).toNumber()));
        names.insert(r.value(3).toText());
        return true;
    }).ok());
    QCOMPARE(keys.size(), 2000);
    QCOMPARE(names.size(), 2000);
    QVERIFY(keys.contains(1) && keys.contains(2000));
    SettingsFile settings(dir.filePath(SettingsKeys::DataSettingsFile));
    QCOMPARE(settings.read(SettingsKeys::Index, SettingsKeys::NrCrt), QStringLiteral("2001"));
}

void TestDbfProcesses::killedWriterLeavesCompleteRecords()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Churn.dbf"));
    const QList<DbfField> layout = {field("KEY", 'N', 10), field("TEXT", 'C', 240), field("NUM", 'N', 12, 2),
                                    field("PAD", 'C', 254), field("PAD2", 'C', 254), field("PAD3", 'C', 192)};
    QVERIFY(DbfTable::create(path, layout).ok());
    // Several runs, each killed at another moment of its loop.
    for (int run = 0; run < 4; ++run) {
        qint64 lastAppend = -1;
        QHash<qint64, qint64> updates; // record → the step that set it
        QProcess p;
        p.start(helper(), {QStringLiteral("churn"), path});
        QVERIFY(p.waitForStarted());
        const int stopAfter = 150 + run * 97;
        int steps = 0;
        while (steps < stopAfter && p.state() == QProcess::Running) {
            if (!p.canReadLine() && !p.waitForReadyRead(10000))
                break;
            while (p.canReadLine()) {
                const QList<QByteArray> parts = p.readLine().trimmed().split(' ');
                if (parts.at(0) == "A")
                    lastAppend = parts.at(1).toLongLong();
                else if (parts.at(0) == "U")
                    updates[parts.at(1).toLongLong()] = parts.at(2).toLongLong();
                ++steps;
            }
        }
        p.kill();
        p.waitForFinished();
        QVERIFY(lastAppend >= 0);

        auto t = openTable(path, DbfTable::Access::Write);
        QVERIFY(t);
        const qint64 count = t->recordCount();
        QVERIFY2(count >= lastAppend + 1, qPrintable(QStringLiteral("%1 < %2").arg(count).arg(lastAppend + 1)));
        QByteArray problems;
        QVERIFY(t->scan([&](const DbfRecord& r) {
            const qint64 i = r.recno();
            const QString text = QStringLiteral("row %1 ").arg(i).repeated(20);
            double num = 0;
            const bool hasNum = r.number(2, &num);
            const bool updated = hasNum && num < 0;
            if (r.value(0) != Value::number(double(i + 1)) || r.value(1).toText() != text.trimmed()
                || !hasNum || (!updated && num != i * 1.5)
                || r.value(3).toText() != QString(254, QChar(u'a' + int(i % 26)))
                || r.value(5).toText() != QString(192, QChar(u'a' + int(i % 26))) || r.isDeleted())
                problems += QByteArray::number(i) + ' ';
            if (updates.contains(i) && num != -double(updates.value(i)))
                problems += "u" + QByteArray::number(i) + ' ';
            return true;
        }).ok());
        QVERIFY2(problems.isEmpty(), problems.constData());
        // The next run starts on an empty table again.
        t.reset();
        QVERIFY(QFile::remove(path));
        QVERIFY(DbfTable::create(path, layout).ok());
    }
}

void TestDbfProcesses::packWaitsForNoOneAndFailsClearly()
{
    QTemporaryDir dir;
    QVERIFY(Tables::CreateTables(dir.path()).ok());
    const QString cereri = Tables::tablePath(dir.path(), Tables::CereriFile);
    QProcess p;
    p.start(helper(), {QStringLiteral("hold"), cereri, QStringLiteral("read")});
    QVERIFY(p.waitForReadyRead(10000));
    QCOMPARE(p.readLine().trimmed(), QByteArray("ready"));

    const Status packed = Tables::PackTable(cereri);
    QVERIFY(!packed.ok());
    QVERIFY2(packed.error().contains(QStringLiteral("Cereri.dbf")), qPrintable(packed.error()));
    const auto writer = DbfTable::open(cereri, DbfTable::Access::Write); // waits its bounded time
    QVERIFY(!writer.ok());
    QVERIFY(writer.error().contains(QStringLiteral("Cereri.dbf")));
    QVERIFY(DbfTable::open(cereri, DbfTable::Access::Read).ok()); // readers share

    p.write("\n");
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitCode(), 0);
    QVERIFY(Tables::PackTable(cereri).ok());
}

QTEST_GUILESS_MAIN(TestDbfProcesses)
#include "tst_DbfProcesses.moc"
