#include "applications/ApplicationStore.h"
#include "core/RuntimeContext.h"
#include "core/SystemClock.h"
#include "store/Tables.h"
#include "store/dbf/DbfJournal.h"
#include "store/dbf/DbfTable.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <set>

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
    void killedWhileSavingApplications();
    void copiesLeftByInterruptedRestructureAreRemoved();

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
    const QList<QPair<QString, int>> operations{{"update", updateRows > 0 ? updateRows : 3000},
                                                {"copy", 600},
                                                {"recalculate", 2000},
                                                {"save", 20},
                                                {"delete", 20},
                                                {"setAid", 200},
                                                {"deleteMonth", 200},
                                                {"number", 300}};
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
    qInfo("%lld fault points", static_cast<long long>(qMin<qint64>(f.operations, 200)));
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

namespace {

// What is wrong with the applications of a data folder: a saved one missing or not
// whole, a key given twice, a member without its application.
QStringList damageOf(const QString& root, const QList<QPair<qint64, int>>& saved)
{
    QStringList damage;
    RuntimeContext context(root, root + QStringLiteral("/machine"));
    SystemClock clock;
    const ApplicationStore store(context, clock);
    for (const auto& [nrcrt, i] : saved) {
        const auto loaded = store.load(nrcrt);
        const int count = 1 + i % 6;
        if (!loaded || !loaded.value() || loaded.value()->nrCere != 10000 + i || loaded.value()->nrMembri != count) {
            damage << QStringLiteral("application %1 is not as saved").arg(nrcrt);
            continue;
        }
        const auto members = store.membersOf(nrcrt);
        QStringList names;
        for (const MemberRow& m : members ? members.value() : QList<MemberRow>())
            names << m.titular;
        QStringList expected;
        for (int m = 0; m < count; ++m)
            expected << QStringLiteral("MEMBRU %1-%2").arg(i).arg(m);
        if (names != expected)
            damage << QStringLiteral("application %1 has members %2").arg(nrcrt).arg(names.join(u','));
    }
    const QString data = context.dataFolder();
    std::set<qint64> applications, members;
    auto cereri = DbfTable::open(Tables::tablePath(data, Tables::CereriFile), DbfTable::Access::Read);
    auto oameni = DbfTable::open(Tables::tablePath(data, Tables::OameniFile), DbfTable::Access::Read);
    if (!cereri || !oameni)
        return damage << QStringLiteral("the tables do not open");
    const int nrcrt = cereri.value()->fieldIndex(QStringLiteral("NRCRT"));
    (void)cereri.value()->scan([&](const DbfRecord& r) {
        if (!r.isDeleted() && !applications.insert(qint64(r.value(nrcrt).toNumber())).second)
            damage << QStringLiteral("NRCRT %1 twice").arg(r.value(nrcrt).toNumber());
        return true;
    });
    const int nrom = oameni.value()->fieldIndex(QStringLiteral("NROM"));
    const int owner = oameni.value()->fieldIndex(QStringLiteral("NRCRT"));
    (void)oameni.value()->scan([&](const DbfRecord& r) {
        if (r.isDeleted())
            return true;
        if (!members.insert(qint64(r.value(nrom).toNumber())).second)
            damage << QStringLiteral("NROM %1 twice").arg(r.value(nrom).toNumber());
        if (!applications.count(qint64(r.value(owner).toNumber())))
            damage << QStringLiteral("member %1 without its application").arg(r.value(nrom).toNumber());
        return true;
    });
    return damage;
}

} // namespace

// A workstation saving applications is killed at random moments: every table opens
// after it, and every application whose save had returned is there whole, with its
// members; nothing half saved is left.
void TestInterruptedOperations::killedWhileSavingApplications()
{
    const QString fixtureRoot = m_dir.filePath(QStringLiteral("saveMany"));
    runHelper({"make", fixtureRoot, "20"}, {});
    const Fixture f{fixtureRoot, {}, {}, 0};
    QRandomGenerator random(21);
    int damaged = 0;
    qint64 saves = 0;
    QElapsedTimer timer;
    timer.start();
    for (int kill = 0; kill < 200; ++kill) {
        const QString root = copyOf(f, QStringLiteral("saving"));
        QProcess child;
        child.start(helper(), {"saveMany", root});
        QVERIFY(child.waitForStarted());
        QTest::qWait(int(random.bounded(40, 400)));
        child.kill();
        // A process killed inside a sync ends when the disk lets it, which on a busy
        // machine can take seconds.
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit); // killed, not ended
        QList<QPair<qint64, int>> saved;
        for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> words = line.split(' ');
            if (words.size() == 3 && words[0] == "saved")
                saved.append({words[1].toLongLong(), words[2].toInt()});
        }
        saves += saved.size();
        QStringList damage = damageOf(root, saved);
        if (!openTables(root + "/Data"))
            damage << QStringLiteral("a table does not open");
        if (!damage.isEmpty()) {
            ++damaged;
            qWarning("kill %d: %s", kill, qPrintable(damage.join(QStringLiteral("; "))));
        }
        QDir(root).removeRecursively();
    }
    qInfo("200 kills (seed 21), %lld applications saved before them, %d damaged, %.1f s", static_cast<long long>(saves),
          damaged, double(timer.elapsed()) / 1000);
    QCOMPARE(damaged, 0);
    QVERIFY(saves > 0);
}

// A pack or restructure killed part way leaves its new copy of the table beside it;
// the next start removes it and the table is whole. A copy still being written stays.
void TestInterruptedOperations::copiesLeftByInterruptedRestructureAreRemoved()
{
    const QString fixtureRoot = m_dir.filePath(QStringLiteral("restructure"));
    runHelper({"make", fixtureRoot, "20000"}, {});
    const Fixture f{fixtureRoot, checksum(fixtureRoot + "/Data"), {}, 0};
    const auto members = [](const QString& data) {
        QStringList rows;
        auto t = DbfTable::open(Tables::tablePath(data, Tables::OameniFile), DbfTable::Access::Read);
        if (!t)
            return QStringList{t.error()};
        (void)t.value()->scan([&](const DbfRecord& r) {
            QStringList values;
            for (int i = 0; i < t.value()->fields().size(); ++i)
                values << r.value(i).toText().trimmed();
            rows << values.join(u'|');
            return true;
        });
        return rows;
    };
    const QStringList before = members(fixtureRoot + "/Data");
    const auto copiesIn = [](const QString& data) {
        return QDir(data).entryList({QStringLiteral("~*.tmp")}, QDir::Files | QDir::Hidden);
    };

    QRandomGenerator random(25);
    int left = 0;
    for (int kill = 0; kill < 40; ++kill) {
        const QString root = copyOf(f, QStringLiteral("restructure"));
        const QString data = root + "/Data";
        QProcess child;
        child.start(helper(), {"restructure", root});
        QVERIFY(child.waitForStarted());
        QTest::qWait(int(random.bounded(30, 600)));
        child.kill();
        QVERIFY(child.waitForFinished(60000));
        const int found = int(copiesIn(data).size());
        left += found;
        QCOMPARE(DbfTable::removeLeftCopies(data), found);
        QVERIFY(copiesIn(data).isEmpty());
        QVERIFY(openTables(data));
        QCOMPARE(members(data), before);
        QDir(root).removeRecursively();
    }
    qInfo("40 kills (seed 25) left %d copies, all removed", left);
    QVERIFY(left > 0);

    // Stopped while it writes its copy: the copy is its writer's and stays.
    const QString root = copyOf(f, QStringLiteral("restructure"));
    const QString data = root + "/Data";
    for (int at = 1; copiesIn(data).isEmpty(); ++at) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FOCARIX_FAULT"), QStringLiteral("hang %1").arg(at));
        child.setProcessEnvironment(env);
        child.start(helper(), {"restructure", root});
        QVERIFY(child.waitForReadyRead(30000));
        if (!copiesIn(data).isEmpty()) {
            QCOMPARE(DbfTable::removeLeftCopies(data), 0);
            QCOMPARE(copiesIn(data).size(), 1);
        }
        child.kill();
        QVERIFY(child.waitForFinished(10000));
        QVERIFY(at < 50);
    }
    QCOMPARE(DbfTable::removeLeftCopies(data), 1);
    QVERIFY(openTables(data));
}

QTEST_GUILESS_MAIN(TestInterruptedOperations)
#include "tst_InterruptedOperations.moc"
