#include "StoreTestUtil.h"
#include "core/FileFaults.h"
#include "core/FixedClock.h"
#include "core/RuntimeContext.h"
#include "core/SettingsFile.h"
#include "core/SettingsKeys.h"
#include "store/KeyCounters.h"
#include "store/Tables.h"
#include "store/Transaction.h"
#include "store/dbf/DbfJournal.h"
#include "store/dbf/DbfTable.h"
#include "store/history/ChangeHistory.h"

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <limits>
#include <map>
#include <set>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Each change the store makes to its files (a table's rows, its structure, a key
// counter, a setting, a history row) is run with one of its file operations going
// wrong, for every operation in turn: failing, writing only part of its bytes, or a
// power cut there (nothing from that write on reaches the disk, nor whatever was not
// flushed before). Then, as at the next start: every table opens, its header counts
// exactly the records it holds, nothing is left to roll back or clean up, every file
// is as before the change or as after it (a transaction's tables all before or all
// after), and a change that met an error said so.
class TestFaultInjection : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void everyFaultPoint_data();
    void everyFaultPoint();
    void commitSurvivesPowerCut_data();
    void commitSurvivesPowerCut();
};

namespace {

// ---- the test double behind FileFaults ----------------------------------------------

enum class Mode { Count, Error, ShortWrite, PowerCut };

// Counts the calls (every call for Error, the writes for ShortWrite and PowerCut) and
// makes the one numbered `faultAt` go wrong. For PowerCut it keeps, until they are
// flushed, what each write and truncation replaced and what each removal and rename
// took away; at the cut it puts all of that back, as the disk would have it, and every
// call from then on fails without touching anything.
class FaultDouble
{
public:
    static void arm(Mode mode, qint64 faultAt, const QString& keepFolder)
    {
        FaultDouble& d = instance();
        d = FaultDouble();
        d.m_mode = mode;
        d.m_faultAt = faultAt;
        d.m_keepFolder = keepFolder;
        QDir().mkpath(keepFolder);
        FileFaults::faultHook = &FaultDouble::hook;
    }
    // Ends the test's fault; the calls and the writes it counted.
    static std::pair<qint64, qint64> disarm()
    {
        FileFaults::faultHook = nullptr;
        FaultDouble& d = instance();
        for (const auto& [key, fd] : d.m_kept)
            ::close(fd);
        d.m_kept.clear();
        QDir(d.m_keepFolder).removeRecursively();
        return {d.m_calls, d.m_writes};
    }
    static bool hasCut() { return instance().m_cut; }
    // The call that was made to fail: a removal of a committed journal is one a change
    // can do without.
    static bool failedJournalRemoval()
    {
        return instance().m_failedOp == FileFaults::Op::Remove
               && QFileInfo(instance().m_failedPath).fileName() == DbfJournal::JournalFile;
    }
    // Makes the next write the one that meets the power cut.
    static void cutAtNextWrite() { instance().m_faultAt = instance().m_writes; }

private:
    struct DataUndo
    {
        int fd;
        qint64 offset;
        QByteArray bytes;
        qint64 length;
    };
    struct NameUndo
    {
        QString folder;
        QString from, to; // a rename (from = to: a new file put in place), or a removal (to empty)
        QString kept;     // a link to what the name held before
    };

    static FaultDouble& instance()
    {
        static FaultDouble d;
        return d;
    }

    static FileFaults::Fault hook(const FileFaults::Call& call)
    {
        using FileFaults::Fault;
        FaultDouble& d = instance();
        if (d.m_cut)
            return Fault::Fail;
        const bool write = call.op == FileFaults::Op::Write;
        const qint64 number = d.m_mode == Mode::Error ? d.m_calls : write ? d.m_writes : -1;
        ++d.m_calls;
        d.m_writes += write;
        if (number == d.m_faultAt) {
            d.m_failedOp = call.op;
            d.m_failedPath = call.path.toString();
            switch (d.m_mode) {
            case Mode::Error:
                return Fault::Fail;
            case Mode::ShortWrite:
                return Fault::Short;
            case Mode::PowerCut:
                d.m_cut = true;
                d.undoUnflushed();
                return Fault::Fail;
            case Mode::Count:
                break;
            }
        }
        if (d.m_mode == Mode::PowerCut)
            d.track(call);
        return Fault::None;
    }

    int keptFd(int fd)
    {
        struct stat st;
        if (::fstat(fd, &st) != 0)
            return -1;
        const auto key = std::make_pair(quint64(st.st_dev), quint64(st.st_ino));
        const auto it = m_kept.find(key);
        if (it != m_kept.end())
            return it->second;
        const int kept = ::dup(fd);
        m_kept.emplace(key, kept);
        return kept;
    }

    QString keepLink(const QString& path)
    {
        if (!QFileInfo::exists(path))
            return {};
        const QString link = QDir(m_keepFolder).filePath(QString::number(++m_links));
        return ::link(QFile::encodeName(path).constData(), QFile::encodeName(link).constData()) == 0 ? link : QString();
    }

    static QString folderOf(const QString& path) { return QFileInfo(path).absolutePath(); }

    void track(const FileFaults::Call& call)
    {
        using FileFaults::Op;
        switch (call.op) {
        case Op::Write:
        case Op::Truncate: {
            if (call.fd < 0)
                return; // a settings file's new copy: its rename is what counts
            const int fd = keptFd(call.fd);
            struct stat st;
            ::fstat(fd, &st);
            const qint64 length = st.st_size;
            const qint64 from = call.op == Op::Write ? call.offset : call.offset; // a truncation's new length
            const qint64 to = call.op == Op::Write ? qMin(length, call.offset + call.size) : length;
            QByteArray bytes(qMax<qint64>(0, to - from), Qt::Uninitialized);
            if (!bytes.isEmpty() && ::pread(fd, bytes.data(), size_t(bytes.size()), off_t(from)) != bytes.size())
                qFatal("cannot read what a write replaces");
            m_data.push_back({fd, from, bytes, length});
            return;
        }
        case Op::Sync:
            if (call.fd >= 0) {
                const int fd = keptFd(call.fd);
                std::erase_if(m_data, [&](const DataUndo& u) { return u.fd == fd; });
            } else if (QFileInfo(call.path.toString()).isDir()) {
                const QString folder = QFileInfo(call.path.toString()).absoluteFilePath();
                std::erase_if(m_names, [&](const NameUndo& u) { return u.folder == folder; });
            }
            return;
        case Op::Remove: {
            const QString path = call.path.toString();
            m_names.push_back({folderOf(path), path, QString(), keepLink(path)});
            return;
        }
        case Op::Rename: {
            const QString from = call.path.toString();
            const QString to = call.target.isEmpty() ? from : call.target.toString();
            m_names.push_back({folderOf(to), from, to, keepLink(to)});
            return;
        }
        case Op::Read:
        case Op::Lock:
            return;
        }
    }

    void undoUnflushed()
    {
        for (auto u = m_data.rbegin(); u != m_data.rend(); ++u) {
            if (::ftruncate(u->fd, off_t(u->length)) != 0
                || ::pwrite(u->fd, u->bytes.constData(), size_t(u->bytes.size()), off_t(u->offset)) != u->bytes.size())
                qFatal("cannot put back what a write replaced");
        }
        for (auto u = m_names.rbegin(); u != m_names.rend(); ++u) {
            const QByteArray kept = QFile::encodeName(u->kept);
            if (u->to.isEmpty()) { // removed: the name comes back
                if (!u->kept.isEmpty())
                    ::link(kept.constData(), QFile::encodeName(u->from).constData());
                continue;
            }
            const QByteArray to = QFile::encodeName(u->to);
            if (u->from != u->to)
                ::rename(to.constData(), QFile::encodeName(u->from).constData());
            else
                ::unlink(to.constData());
            if (!u->kept.isEmpty())
                ::link(kept.constData(), to.constData());
        }
        m_data.clear();
        m_names.clear();
    }

    Mode m_mode = Mode::Count;
    qint64 m_faultAt = -1;
    qint64 m_calls = 0;
    qint64 m_writes = 0;
    bool m_cut = false;
    FileFaults::Op m_failedOp = FileFaults::Op::Read;
    QString m_failedPath;
    QString m_keepFolder;
    int m_links = 0;
    std::map<std::pair<quint64, quint64>, int> m_kept; // file → a descriptor kept open on it
    std::vector<DataUndo> m_data;
    std::vector<NameUndo> m_names;
};

// ---- the fixture and the operations -----------------------------------------------------

const QString Sample = QStringLiteral("Proba.dbf");
constexpr int SampleRows = 12000; // more than one block of writes (1 MiB)

QString samplePath(const QString& folder)
{
    return QDir(folder).filePath(Sample);
}

QList<Value> sampleRow(int i)
{
    return {Value::number(i + 1), Value::text(QStringLiteral("PERSOANA %1").arg(i)), Value::number(10 + i % 97 + 0.25),
            Value::text(QStringLiteral("observatie %1").arg(i % 13))};
}

struct Operation
{
    bool transaction; // all of its tables change together
    std::function<Status(const RuntimeContext&)> run;
};

Status inTransaction(const QString& folder, const std::function<Status()>& change)
{
    auto tx = Transaction::begin(folder);
    if (!tx)
        return Status::failure(tx.error());
    if (Status st = change(); !st)
        return st;
    return tx.value().commit();
}

Status onSample(const RuntimeContext& context, DbfTable::Access access, const std::function<Status(DbfTable&)>& change)
{
    auto table = DbfTable::open(samplePath(context.dataFolder()), access);
    if (!table)
        return Status::failure(table.error());
    return change(*table.value());
}

const std::map<QString, Operation>& operations()
{
    using A = DbfTable::Access;
    static const std::map<QString, Operation> all{
        {"append",
         {false,
          [](const RuntimeContext& c) {
              return onSample(c, A::Write, [](DbfTable& t) { return t.append(sampleRow(50000)); });
          }}},
        {"appendMany",
         {true,
          [](const RuntimeContext& c) {
              return inTransaction(c.dataFolder(), [&] {
                  return onSample(c, A::Write, [](DbfTable& t) {
                      QList<QList<Value>> rows;
                      for (int i = 0; i < SampleRows; ++i)
                          rows.append(sampleRow(SampleRows + i));
                      return t.appendMany(rows);
                  });
              });
          }}},
        {"update",
         {false,
          [](const RuntimeContext& c) {
              return onSample(c, A::Write, [](DbfTable& t) { return t.update(7, {{2, Value::number(1.5)}}); });
          }}},
        {"updateMany",
         {true,
          [](const RuntimeContext& c) {
              return inTransaction(c.dataFolder(), [&] {
                  return onSample(c, A::Write, [](DbfTable& t) {
                      QList<DbfRecordUpdate> changes;
                      for (qint64 r = 0; r < t.recordCount(); ++r)
                          changes.append({r, {{2, Value::number(double(r % 50))}}});
                      return t.updateMany(changes);
                  });
              });
          }}},
        {"delete",
         {false,
          [](const RuntimeContext& c) { return onSample(c, A::Write, [](DbfTable& t) { return t.setDeleted(4); }); }}},
        {"pack",
         {false,
          [](const RuntimeContext& c) { return onSample(c, A::Exclusive, [](DbfTable& t) { return t.pack(); }); }}},
        {"add field",
         {false,
          [](const RuntimeContext& c) {
              return onSample(c, A::Exclusive, [](DbfTable& t) { return t.addFields({field("OBS2", 'C', 12)}); });
          }}},
        {"drop field",
         {false,
          [](const RuntimeContext& c) {
              return onSample(c, A::Exclusive, [](DbfTable& t) { return t.dropField(QStringLiteral("OBS")); });
          }}},
        {"width change",
         {false,
          [](const RuntimeContext& c) {
              return onSample(c, A::Exclusive, [](DbfTable& t) { return t.setFieldWidth(QStringLiteral("NUME"), 50); });
          }}},
        {"key counter step",
         {false,
          [](const RuntimeContext& c) {
              const auto key = KeyCounters(c.dataFolder()).nextKey(SettingsKeys::NrCrt);
              return key ? Status::success() : Status::failure(key.error());
          }}},
        {"settings write",
         {false,
          [](const RuntimeContext& c) {
              return SettingsFile(QDir(c.dataFolder()).filePath(QStringLiteral("Focarix.set")))
                  .write(QStringLiteral("SETARI"), QStringLiteral("PRIMAR"), QStringLiteral("Ion Popescu"));
          }}},
        {"history append",
         {false,
          [](const RuntimeContext& c) {
              static const FixedClock clock{QDateTime(QDate(2024, 11, 20), QTime(9, 0))};
              return ChangeHistory(c, clock).logChange(QStringLiteral("Proba de scriere"));
          }}},
    };
    return all;
}

// The files of a data folder and what they hold; the update date of a table's header
// is left out (a change that did not happen may still have dated it).
using State = std::map<QString, QByteArray>;

State stateOf(const QString& folder)
{
    State s;
    for (const QFileInfo& fi : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
        if (fi.fileName().endsWith(QLatin1String(".lck"), Qt::CaseInsensitive))
            continue;
        QByteArray bytes = fileBytes(fi.filePath());
        if (fi.suffix().compare(QLatin1String("dbf"), Qt::CaseInsensitive) == 0 && bytes.size() > 4)
            bytes.replace(1, 3, QByteArray(3, '\0'));
        s[fi.fileName()] = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
    }
    return s;
}

QString describe(const State& s, const State& before, const State& after)
{
    QStringList out;
    std::set<QString> names;
    for (const auto& [n, v] : s)
        names.insert(n);
    for (const auto& [n, v] : before)
        names.insert(n);
    for (const auto& [n, v] : after)
        names.insert(n);
    for (const QString& n : names) {
        const auto get = [&](const State& st) { return st.count(n) ? st.at(n).left(6) : QByteArray("-"); };
        out << QStringLiteral("%1 now %2 before %3 after %4")
                   .arg(n, QString::fromLatin1(get(s)), QString::fromLatin1(get(before)),
                        QString::fromLatin1(get(after)));
    }
    return out.join(QStringLiteral("; "));
}

bool copyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QFileInfo& fi : QDir(from).entryInfoList(QDir::Files | QDir::Hidden))
        if (!QFile::copy(fi.filePath(), QDir(to).filePath(fi.fileName())))
            return false;
    return true;
}

// What the next start finds: every table opens (rolling back a journal left behind),
// counts exactly the records its file holds, and no copy of a table is left over.
QString checkTables(const QString& folder)
{
    DbfTable::removeLeftCopies(folder);
    for (const QFileInfo& fi :
         QDir(folder).entryInfoList({QStringLiteral("*.dbf"), QStringLiteral("*.DBF")}, QDir::Files)) {
        auto t = DbfTable::open(fi.filePath(), DbfTable::Access::Read);
        if (!t)
            return t.error();
        const qint64 records = t.value()->recordCount() * t.value()->recordLength();
        const qint64 size = QFileInfo(fi.filePath()).size() - t.value()->headerLength();
        if (size != records && size != records + 1) // with or without the end mark
            return QStringLiteral("%1: the header counts %2 records in %3 bytes")
                .arg(fi.fileName())
                .arg(t.value()->recordCount())
                .arg(size);
    }
    if (QFileInfo::exists(QDir(folder).filePath(DbfJournal::JournalFile)))
        return QStringLiteral("a journal is left");
    const QStringList left = QDir(folder).entryList({QStringLiteral("~*")}, QDir::Files | QDir::Hidden);
    if (!left.isEmpty())
        return QStringLiteral("left over: ") + left.join(u' ');
    return {};
}

} // namespace

namespace {
QTemporaryDir* g_dir = nullptr;
QString g_fixture;
int g_copies = 0;

QString freshCopy()
{
    const QString root = g_dir->filePath(QStringLiteral("c%1").arg(++g_copies));
    if (!copyFolder(g_fixture + QStringLiteral("/Data"), root + QStringLiteral("/Data")))
        return {};
    return root;
}
} // namespace

void TestFaultInjection::initTestCase()
{
    static QTemporaryDir dir;
    QVERIFY(dir.isValid());
    g_dir = &dir;
    DbfTable::lockTimeoutMs = 500;
    SettingsFile::lockTimeoutMs = 500;
    g_fixture = dir.filePath(QStringLiteral("fixture"));
    RuntimeContext context(g_fixture, g_fixture + QStringLiteral("/machine"));
    QVERIFY(context.prepareFolders());
    QVERIFY(Tables::createTables(context));
    const QString data = context.dataFolder();
    QVERIFY(DbfTable::create(samplePath(data), {field("NR", 'N', 8), field("NUME", 'C', 40), field("SUMA", 'N', 12, 2),
                                                field("OBS", 'C', 40)}));
    auto t = openTable(samplePath(data), DbfTable::Access::Write);
    QVERIFY(t);
    QList<QList<Value>> rows;
    for (int i = 0; i < SampleRows; ++i)
        rows.append(sampleRow(i));
    QVERIFY(t->appendMany(rows));
    for (qint64 r = 0; r < SampleRows; r += 5)
        QVERIFY(t->setDeleted(r));
    t.reset();
    KeyCounters counters(data);
    QVERIFY(counters.setKey(SettingsKeys::NrCrt, 100));
    QVERIFY(counters.setKey(SettingsKeys::IdLog, 7));
}

void TestFaultInjection::everyFaultPoint_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("mode");
    for (const auto& [name, op] : operations()) {
        QTest::addRow("%s: error", qPrintable(name)) << name << int(Mode::Error);
        QTest::addRow("%s: short write", qPrintable(name)) << name << int(Mode::ShortWrite);
        QTest::addRow("%s: power cut", qPrintable(name)) << name << int(Mode::PowerCut);
    }
}

void TestFaultInjection::everyFaultPoint()
{
    QFETCH(QString, operation);
    QFETCH(int, mode);
    const Operation& op = operations().at(operation);
    const State before = stateOf(g_fixture + QStringLiteral("/Data"));

    // The operation whole, counting its file operations.
    const QString clean = freshCopy();
    RuntimeContext cleanContext(clean, clean + QStringLiteral("/machine"));
    FaultDouble::arm(Mode::Count, -1, clean + QStringLiteral("/kept"));
    const Status whole = op.run(cleanContext);
    const auto [calls, writes] = FaultDouble::disarm();
    QVERIFY2(whole, qPrintable(whole.error()));
    const State after = stateOf(cleanContext.dataFolder());
    QVERIFY(after != before);
    const qint64 points = Mode(mode) == Mode::Error ? calls : writes;
    QVERIFY(points > 0);
    qInfo("%lld fault points", static_cast<long long>(points));

    for (qint64 n = 0; n < points; ++n) {
        const QString root = freshCopy();
        RuntimeContext context(root, root + QStringLiteral("/machine"));
        FaultDouble::arm(Mode(mode), n, root + QStringLiteral("/kept"));
        const Status st = op.run(context);
        FaultDouble::disarm();
        const QString where = QStringLiteral("%1 at %2 of %3").arg(operation).arg(n).arg(points);

        const QString damage = checkTables(context.dataFolder());
        QVERIFY2(damage.isEmpty(), qPrintable(where + ": " + damage));
        const State now = stateOf(context.dataFolder());
        if (Mode(mode) != Mode::PowerCut && st)
            QVERIFY2(FaultDouble::failedJournalRemoval() && now == after,
                     qPrintable(where + ": the failure was not reported"));
        if (op.transaction) {
            const bool allowed = now == before || ((Mode(mode) == Mode::PowerCut || st) && now == after);
            QVERIFY2(allowed, qPrintable(where + ": " + describe(now, before, after)));
        } else {
            for (const auto& [file, sum] : now) {
                const bool known =
                    (before.count(file) && before.at(file) == sum) || (after.count(file) && after.at(file) == sum);
                QVERIFY2(known, qPrintable(where + ": " + describe(now, before, after)));
            }
        }
        QDir(root).removeRecursively();
    }
    QDir(clean).removeRecursively();
}

void TestFaultInjection::commitSurvivesPowerCut_data()
{
    QTest::addColumn<QString>("operation");
    for (const char* name : {"appendMany", "updateMany", "pack", "width change", "key counter step", "settings write"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// A change that has returned stands, whatever is lost when the power fails while the
// next one is being written.
void TestFaultInjection::commitSurvivesPowerCut()
{
    QFETCH(QString, operation);
    const Operation& op = operations().at(operation);
    const QString clean = freshCopy();
    RuntimeContext cleanContext(clean, clean + QStringLiteral("/machine"));
    QVERIFY(op.run(cleanContext));
    const State after = stateOf(cleanContext.dataFolder());

    // Run again, what it writes watched as a power cut would lose it; the power then
    // fails at the first write of an application added next.
    const QString root = freshCopy();
    RuntimeContext context(root, root + QStringLiteral("/machine"));
    FaultDouble::arm(Mode::PowerCut, std::numeric_limits<qint64>::max(), root + QStringLiteral("/kept"));
    const Status st = op.run(context);
    QVERIFY2(st, qPrintable(st.error()));
    FaultDouble::cutAtNextWrite();
    {
        auto cereri =
            DbfTable::open(Tables::tablePath(context.dataFolder(), Tables::CereriFile), DbfTable::Access::Write);
        QVERIFY(cereri);
        QVERIFY(!cereri.value()->append({Value::number(1)}));
    }
    QVERIFY(FaultDouble::hasCut());
    FaultDouble::disarm();
    QCOMPARE(checkTables(context.dataFolder()), QString());
    QVERIFY(stateOf(context.dataFolder()) == after);
}

QTEST_GUILESS_MAIN(TestFaultInjection)
#include "tst_FaultInjection.moc"
