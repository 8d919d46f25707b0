#include "store/Tables.h"
#include "store/dbf/DbfJournal.h"
#include "store/dbf/DbfTable.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

// Operations that change many rows or several tables, ended at a file operation (the
// process killed, or killed after half a write, or the operation failing): after the
// next open the tables are exactly as before the operation or exactly as after it.
// The tables are small (a few thousand rows) so that each case runs in seconds; the
// code paths are those of a 240,000-row table (bench_Sql runs that size). For a run at
// town scale, FOCARIX_KILL_UPDATE_ROWS sets the rows of the UPDATE's table.
class TestInterruptedOperations : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void killedAnywhere_data();
    void killedAnywhere();
    void failingAnywhere_data();
    void failingAnywhere();
    void nextProcessRollsBackWhileOthersWait();

private:
    struct Fixture
    {
        QString root;        // a data folder under root/Data, never changed
        QByteArray before;   // its tables' checksum
        QByteArray after;    // the checksum after the operation ran whole
        qint64 operations{}; // the file operations it takes
    };
    QString helper() const { return QStringLiteral(FOCARIX_BIN_DIR "/interrupted_operation_helper"); }
    // Runs the helper; returns its stdout, `crashed` tells it was killed.
    QByteArray runHelper(const QStringList& args, const QString& fault, bool* crashed = nullptr);
    // A fresh copy of the fixture's folder.
    QString copyOf(const Fixture& f, const QString& name);
    static QByteArray checksum(const QString& dataFolder);
    // Opens the three tables (rolling back what an interrupted operation left).
    static bool openTables(const QString& dataFolder);
    const Fixture& fixture(const QString& operation) { return m_fixtures[operation]; }

    QTemporaryDir m_dir;
    QHash<QString, Fixture> m_fixtures;
    int m_copies = 0;
};

namespace {

bool copyFolder(const QString& from, const QString& to)
{
    if (!QDir().mkpath(to))
        return false;
    const QDir source(from);
    for (const QFileInfo& fi : source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = QDir(to).filePath(fi.fileName());
        if (fi.isDir() ? !copyFolder(fi.filePath(), target) : !QFile::copy(fi.filePath(), target))
            return false;
    }
    return true;
}

} // namespace

QByteArray TestInterruptedOperations::runHelper(const QStringList& args, const QString& fault, bool* crashed)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FOCARIX_FAULT"), fault);
    p.setProcessEnvironment(env);
    p.start(helper(), args);
    if (!p.waitForFinished(120000))
        qWarning("helper did not end: %s", qPrintable(args.join(u' ')));
    if (crashed)
        *crashed = p.exitStatus() == QProcess::CrashExit;
    return p.readAllStandardOutput();
}

QString TestInterruptedOperations::copyOf(const Fixture& f, const QString& name)
{
    const QString root = m_dir.filePath(QStringLiteral("%1-%2").arg(name).arg(++m_copies));
    if (!copyFolder(f.root + QStringLiteral("/Data"), root + QStringLiteral("/Data")))
        return {};
    return root;
}

QByteArray TestInterruptedOperations::checksum(const QString& dataFolder)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QLatin1String name : {Tables::CereriFile, Tables::OameniFile, Tables::LogFile}) {
        QFile f(Tables::tablePath(dataFolder, name));
        if (f.open(QIODevice::ReadOnly))
            hash.addData(f.readAll());
        hash.addData("|");
    }
    return hash.result().toHex();
}

bool TestInterruptedOperations::openTables(const QString& dataFolder)
{
    for (const QLatin1String name : {Tables::CereriFile, Tables::OameniFile, Tables::LogFile}) {
        auto t = DbfTable::open(Tables::tablePath(dataFolder, name), DbfTable::Access::Read);
        if (!t) {
            qWarning("%s", qPrintable(t.error()));
            return false;
        }
    }
    return true;
}

void TestInterruptedOperations::initTestCase()
{
    QVERIFY(m_dir.isValid());
    DbfTable::lockTimeoutMs = 2000;
    // Rows enough for the UPDATE to span several 1 MiB writes.
    const int updateRows = qEnvironmentVariableIntValue("FOCARIX_KILL_UPDATE_ROWS");
    const QList<QPair<QString, int>> operations{{"update", updateRows > 0 ? updateRows : 3000},     {"copy", 600},  {"recalculate", 2000},
                                                {"save", 20},         {"delete", 20}, {"setAid", 200},
                                                {"deleteMonth", 200}, {"number", 300}};
    for (const auto& [operation, rows] : operations) {
        Fixture f;
        f.root = m_dir.filePath(operation);
        runHelper({"make", f.root, QString::number(rows)}, {});
        f.before = checksum(f.root + "/Data");
        const QString whole = copyOf(f, operation);
        const QByteArray out = runHelper({operation, whole}, {});
        QVERIFY2(out.startsWith("ok "), out.constData());
        f.operations = out.mid(3).trimmed().toLongLong();
        f.after = checksum(whole + "/Data");
        QVERIFY(f.before != f.after);
        QVERIFY(f.operations > 3);
        m_fixtures.insert(operation, f);
    }
}

void TestInterruptedOperations::killedAnywhere_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<quint32>("seed");
    QTest::newRow("UPDATE of every application") << "update" << 22u;
    QTest::newRow("month copy with members") << "copy" << 23u;
    QTest::newRow("recalculation") << "recalculate" << 24u;
}

void TestInterruptedOperations::killedAnywhere()
{
    QFETCH(QString, operation);
    QFETCH(quint32, seed);
    const Fixture& f = fixture(operation);
    QRandomGenerator random(seed);
    int rolledBack = 0;
    for (int point = 0; point < 200; ++point) {
        // A point past the last operation lets the operation end.
        const qint64 at = random.bounded(f.operations + 1);
        const QString fault = QStringLiteral("%1 %2").arg(random.bounded(2) ? "crash" : "torn").arg(at);
        const QString root = copyOf(f, operation);
        bool crashed = false;
        runHelper({operation, root}, fault, &crashed);
        QVERIFY2(crashed == (at < f.operations), qPrintable(fault));
        const QString data = root + "/Data";
        QVERIFY2(openTables(data), qPrintable(fault));
        QVERIFY2(!QFile::exists(QDir(data).filePath(DbfJournal::JournalFile)), qPrintable(fault));
        const QByteArray state = checksum(data);
        QVERIFY2(state == f.before || state == f.after, qPrintable(fault));
        rolledBack += state == f.before;
        QDir(root).removeRecursively();
    }
    // The points reach both sides of the commit.
    QVERIFY(rolledBack > 0 && rolledBack < 200);
}

void TestInterruptedOperations::failingAnywhere_data()
{
    killedAnywhere_data();
    QTest::newRow("saving an application with members") << "save" << 0u;
    QTest::newRow("deleting an application") << "delete" << 0u;
    QTest::newRow("granting the aid to the month") << "setAid" << 0u;
    QTest::newRow("deleting a month") << "deleteMonth" << 0u;
    QTest::newRow("numbering the dispositions") << "number" << 0u;
}

// Every file operation in turn fails: the operation says so and nothing changed, or it
// succeeds (a failure it could do without) and all of it stands.
void TestInterruptedOperations::failingAnywhere()
{
    QFETCH(QString, operation);
    const Fixture& f = fixture(operation);
    for (qint64 at = 0; at < qMin<qint64>(f.operations, 200); ++at) {
        const QString fault = QStringLiteral("fail %1").arg(at);
        const QString root = copyOf(f, operation);
        const QByteArray out = runHelper({operation, root}, fault);
        const QString data = root + "/Data";
        QVERIFY2(!QFile::exists(QDir(data).filePath(DbfJournal::JournalFile)), qPrintable(fault));
        QVERIFY2(openTables(data), qPrintable(fault));
        const QByteArray state = checksum(data);
        if (out.startsWith("ok "))
            QVERIFY2(state == f.after, qPrintable(fault));
        else
            QVERIFY2(out.startsWith("failed ") && state == f.before, qPrintable(fault + ' ' + out));
        QDir(root).removeRecursively();
    }
}

// A writer killed mid-way leaves its journal. Processes already waiting for its lock
// when it dies, and one that comes later, all find the tables rolled back (one of them
// does it, the others wait for that), never the half-done state.
void TestInterruptedOperations::nextProcessRollsBackWhileOthersWait()
{
    const Fixture& f = fixture("update");
    // The last point where the table is half written and the journal is there.
    qint64 point = -1;
    for (qint64 at = f.operations - 1; at > 0 && point < 0; --at) {
        const QString root = copyOf(f, "hot");
        const QString data = root + "/Data";
        bool crashed = false;
        runHelper({"update", root}, QStringLiteral("crash %1").arg(at), &crashed);
        QVERIFY(crashed);
        const QByteArray state = checksum(data);
        if (QFile::exists(QDir(data).filePath(DbfJournal::JournalFile)) && state != f.before && state != f.after)
            point = at;
        QDir(root).removeRecursively();
    }
    QVERIFY(point > 0);

    const QString root = copyOf(f, "hot");
    const QString data = root + "/Data";
    QProcess writer;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FOCARIX_FAULT"), QStringLiteral("hang %1").arg(point));
    writer.setProcessEnvironment(env);
    writer.start(helper(), {"update", root});
    QVERIFY(writer.waitForReadyRead(30000));
    QCOMPARE(writer.readLine().trimmed(), QByteArray("hanging"));

    // Two readers wait for the writer's lock.
    std::vector<std::unique_ptr<QProcess>> readers;
    for (int i = 0; i < 2; ++i) {
        readers.push_back(std::make_unique<QProcess>());
        readers.back()->start(helper(), {"read", root});
        QVERIFY(readers.back()->waitForStarted());
    }
    QTest::qWait(500);
    for (const auto& r : readers)
        QCOMPARE(r->state(), QProcess::Running);
    writer.kill();
    QVERIFY(writer.waitForFinished(10000));
    // And one that comes after.
    readers.push_back(std::make_unique<QProcess>());
    readers.back()->start(helper(), {"read", root});
    for (const auto& r : readers) {
        QVERIFY(r->waitForFinished(30000));
        QCOMPARE(r->exitCode(), 0);
        QCOMPARE(r->readAllStandardOutput().trimmed(), "sum " + f.before);
    }
    QVERIFY(!QFile::exists(QDir(data).filePath(DbfJournal::JournalFile)));
}

QTEST_GUILESS_MAIN(TestInterruptedOperations)
#include "tst_InterruptedOperations.moc"
