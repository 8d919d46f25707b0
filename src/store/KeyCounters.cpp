#include "store/KeyCounters.h"

#include "core/FileNames.h"
#include "core/Settings.h"
#include "core/SettingsKeys.h"
#include "store/Tables.h"
#include "store/dbf/DbfTable.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <cmath>

namespace {

// Counters are whole numbers written as decimal text; anything else counts as 0.
qint64 counterValue(const QString& text)
{
    // The division removes the four-decimal scale of the parsed value: 570000 gives 57.
    return SettingsFile::parseFixed(text) / 10000;
}

qint64 usable(qint64 stored)
{
    return stored < 1 ? 1 : stored;
}

// What the process knows of the keys used, so that a table is read once and then only
// for the records added since: per table file and key field, the largest key among its
// first `records` records, and the keys of the first and the last of them; per counter,
// the last key it handed out. Keys are never changed in place and records are added at
// the end, so while the file is the same one (device and inode), no shorter, and its
// first and last records read hold the keys they held, the records read are as they
// were. Anything else (a pack, a rollback, a table put in place from a backup) has the
// table read again whole.
struct TableKeys
{
    qint64 file = 0;
    qint64 records = 0;
    qint64 largest = 0;
    Value first, last;
};

// The keys of the first and the last of the first `records` records (records > 0).
Status readEdges(const DbfTable& table, qint64 records, int index, Value& first, Value& last)
{
    const Result<QList<Value>> a = table.read(0);
    if (!a.ok())
        return Status::failure(a.error());
    const Result<QList<Value>> b = table.read(records - 1);
    if (!b.ok())
        return Status::failure(b.error());
    first = a.value().value(index);
    last = b.value().value(index);
    return Status::success();
}

bool sameKey(const Value& a, const Value& b)
{
    return a.isNumber() ? b.isNumber() && a.toNumber() == b.toNumber() : a.type() == b.type();
}

class KnownKeys
{
public:
    static KnownKeys& instance()
    {
        static KnownKeys known;
        return known;
    }
    TableKeys table(const QString& key)
    {
        const QMutexLocker locker(&m_mutex);
        return m_tables.value(key);
    }
    void setTable(const QString& key, const TableKeys& keys)
    {
        const QMutexLocker locker(&m_mutex);
        TableKeys& known = m_tables[key];
        if (known.file == keys.file && known.records > keys.records)
            return; // another thread has read further
        known = keys;
    }
    qint64 handedOut(const QString& key)
    {
        const QMutexLocker locker(&m_mutex);
        return m_handedOut.value(key);
    }
    void setHandedOut(const QString& key, qint64 last)
    {
        const QMutexLocker locker(&m_mutex);
        qint64& known = m_handedOut[key];
        known = qMax(known, last);
    }

private:
    QMutex m_mutex;
    QHash<QString, TableKeys> m_tables;
    QHash<QString, qint64> m_handedOut;
};

} // namespace

KeyCounters::KeyCounters(const QString& dataFolder) : m_file(QDir(dataFolder).filePath(SettingsKeys::DataSettingsFile))
{}

// The path is taken once, so a later change of data folder is not followed.
KeyCounters::KeyCounters(const Settings& settings) : m_file(settings.dataFile().path()) {}

QString KeyCounters::keyTable(const QString& counter) const
{
    const QString folder = QFileInfo(m_file.path()).absolutePath();
    if (counter.compare(SettingsKeys::NrCrt, Qt::CaseInsensitive) == 0)
        return Tables::tablePath(folder, Tables::CereriFile);
    if (counter.compare(SettingsKeys::NrOm, Qt::CaseInsensitive) == 0)
        return Tables::tablePath(folder, Tables::OameniFile);
    if (counter.compare(SettingsKeys::IdLog, Qt::CaseInsensitive) == 0)
        return Tables::tablePath(folder, Tables::LogFile);
    return QString();
}

Result<qint64> KeyCounters::largestUsed(const QString& counter) const
{
    using R = Result<qint64>;
    const QString path = keyTable(counter);
    if (!QFileInfo::exists(FileNames::resolvePath(path)))
        return qint64(0);
    auto opened = DbfTable::open(path, DbfTable::Access::Read);
    if (!opened.ok())
        return R::failure(opened.error());
    const DbfTable& table = *opened.value();
    // The key field bears the counter's name.
    const int index = table.fieldIndex(counter);
    if (index < 0)
        return R::failure(QStringLiteral("Campul %1 nu exista in tabelul %2.").arg(counter, table.displayName()));

    const DbfStamp stamp = table.stamp();
    if (!stamp.valid)
        return R::failure(QStringLiteral("Nu pot citi tabelul %1.").arg(table.displayName()));
    const QString key = table.key() + u'|' + counter.toUpper();
    TableKeys known = KnownKeys::instance().table(key);
    const qint64 records = table.recordCount();
    bool same = known.file == stamp.file && records >= known.records;
    if (same && known.records > 0) {
        Value first, last;
        if (const Status st = readEdges(table, known.records, index, first, last); !st.ok())
            return R::failure(st.error());
        same = sameKey(first, known.first) && sameKey(last, known.last);
    }
    if (!same)
        known = TableKeys{stamp.file, 0, 0, {}, {}};
    // Deleted records count too: a key once used is not given again.
    const qint64 from = known.records;
    const qint64 block = table.blockRecords();
    double largest = double(known.largest);
    const Status scanned = table.scan(
        [&](const DbfRecord& r) {
            double v = 0;
            if (r.recno() >= from && r.number(index, &v) && std::isfinite(v) && v > largest)
                largest = std::fmin(v, 9.0e15);
            return true;
        },
        [&](qint64 b) { return (b + 1) * block > from; });
    if (!scanned.ok())
        return R::failure(scanned.error());
    known.records = records;
    known.largest = qint64(largest);
    if (records > 0)
        if (const Status st = readEdges(table, records, index, known.first, known.last); !st.ok())
            return R::failure(st.error());
    KnownKeys::instance().setTable(key, known);
    return known.largest;
}

Result<qint64> KeyCounters::nextKey(const QString& counter)
{
    return nextKeys(counter, 1);
}

Result<qint64> KeyCounters::nextKeys(const QString& counter, qint64 count)
{
    using R = Result<qint64>;
    count = qMax<qint64>(count, 1);
    const bool tableKey = !keyTable(counter).isEmpty();
    const QString handedKey = QDir::cleanPath(QFileInfo(m_file.path()).absoluteFilePath()) + u'|' + counter.toUpper();
    // Above every key of the table and every key this process handed out, whatever the
    // counter says: it may have been lost with the settings file, put back from an
    // older copy, or hold something that is not a whole number.
    qint64 floor = 1;
    if (tableKey) {
        const R largest = largestUsed(counter);
        if (!largest.ok())
            return largest;
        floor = qMax(largest.value(), KnownKeys::instance().handedOut(handedKey)) + 1;
    }
    qint64 used = 0;
    const Status st = m_file.modify([&](IniDocument& doc) {
        used = qMax(usable(counterValue(doc.value(SettingsKeys::Index, counter))), floor);
        doc.setValue(SettingsKeys::Index, counter, QString::number(used + count));
    });
    if (!st.ok())
        return R::failure(st.error());
    if (tableKey)
        KnownKeys::instance().setHandedOut(handedKey, used + count - 1);
    return used;
}

qint64 KeyCounters::peekKey(const QString& counter) const
{
    return usable(counterValue(m_file.read(SettingsKeys::Index, counter)));
}

// Overwrites without comparing; a lower value makes nextKey repeat keys.
Status KeyCounters::setKey(const QString& counter, qint64 value)
{
    return m_file.write(SettingsKeys::Index, counter, QString::number(value));
}

Result<QString> KeyCounters::nextKeyText(const QString& counter)
{
    const Result<qint64> key = nextKey(counter);
    if (!key.ok())
        return Result<QString>::failure(key.error());
    return QString::number(key.value());
}

QString KeyCounters::peekKeyText(const QString& counter) const
{
    return QString::number(peekKey(counter));
}

Status KeyCounters::raiseKey(const QString& counter, qint64 value)
{
    return m_file.modify([&](IniDocument& doc) {
        const qint64 current = counterValue(doc.value(SettingsKeys::Index, counter));
        if (current < value)
            doc.setValue(SettingsKeys::Index, counter, QString::number(value));
    });
}
