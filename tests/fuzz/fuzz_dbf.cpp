// Fuzz target: the dBase file layer reading a table it did not write. The input is
// the file. A table that opens reads the same values by a scan and record by record;
// appending a record and changing the first one leave every other record as it was.
// A table refused as cut short opens after a repair.

#include "FuzzTarget.h"

#include "store/dbf/DbfTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr qint64 MaxRecords = 64; // records compared one by one

struct Snapshot
{
    QList<DbfField> fields;
    QList<QByteArray> records; // raw, flag byte first
};

Snapshot readAll(const DbfTable& t, const QString& table)
{
    Snapshot s;
    s.fields = t.fields();
    for (const DbfField& f : s.fields)
        FUZZ_CHECK(f.offset >= 1 && f.width >= 0 && f.offset + f.width <= t.recordLength(),
                   table + QStringLiteral(": field ") + f.name + QStringLiteral(" lies outside the record"));
    QList<QList<Value>> scanned;
    const Status st = t.scan([&](const DbfRecord& r) {
        FUZZ_CHECK(r.recno() == s.records.size(), table);
        s.records << QByteArray(r.data(), t.recordLength());
        QList<Value> values;
        for (int i = 0; i < s.fields.size(); ++i) {
            values << r.value(i);
            FUZZ_CHECK(r.raw(i).size() == s.fields[i].width, table);
            FUZZ_CHECK(r.rawView(i).size() == s.fields[i].width, table);
            double n = 0;
            (void)r.number(i, &n);
        }
        if (s.records.size() <= MaxRecords)
            scanned << values;
        return true;
    });
    if (!st)
        return s; // a read error of the file itself: nothing more to compare
    FUZZ_CHECK(s.records.size() == t.recordCount(),
               table
                   + QStringLiteral(": the scan visited %1 of %2 records").arg(s.records.size()).arg(t.recordCount()));
    for (qint64 recno = 0; recno < scanned.size(); ++recno) {
        const Result<QList<Value>> one = t.read(recno);
        FUZZ_CHECK(one.ok(), one.error());
        FUZZ_CHECK(one.value() == scanned[recno], table + QStringLiteral(": record %1 reads otherwise").arg(recno));
    }
    return s;
}

// The value a field of this type can take, as the program would write it.
Value sample(const DbfField& f)
{
    switch (f.type) {
    case 'N':
    case 'F':
        return Value::number(1);
    case 'D':
        return Value::date(QDate(2024, 2, 29));
    case 'L':
        return Value::boolean(true);
    default:
        return Value::text(QStringLiteral("Șt"));
    }
}

} // namespace

int fuzzOne(const uint8_t* data, size_t size)
{
    const QString folder = fuzz::freshFolder(QStringLiteral("dbf"));
    const QString path = QDir(folder).filePath(QStringLiteral("t.dbf"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            fuzz::failed(__FILE__, __LINE__, "write", path);
    }

    Snapshot before;
    {
        auto table = DbfTable::open(path, DbfTable::Access::Read);
        if (!table) {
            FUZZ_CHECK(!table.error().isEmpty(), path);
            // A table cut short is mended by a repair, which keeps a copy of it.
            const Result<DbfRepairOutcome> repaired = DbfTable::repair(path);
            if (repaired && repaired.value().repaired()) {
                FUZZ_CHECK(QFileInfo::exists(repaired.value().copyPath), repaired.value().copyPath);
                auto again = DbfTable::open(path, DbfTable::Access::Read);
                FUZZ_CHECK(again.ok(), QStringLiteral("repaired, then: ") + again.error());
                FUZZ_CHECK(again.value()->recordCount() == repaired.value().kept,
                           QStringLiteral("repaired %1 records, opened %2")
                               .arg(repaired.value().kept)
                               .arg(again.value()->recordCount()));
                readAll(*again.value(), path);
            }
            return 0;
        }
        before = readAll(*table.value(), path);
        if (before.records.size() != table.value()->recordCount())
            return 0;
    }

    auto table = DbfTable::open(path, DbfTable::Access::Write);
    FUZZ_CHECK(table.ok(), QStringLiteral("opens to read, not to write: ") + table.error());
    QList<Value> row;
    for (const DbfField& f : before.fields)
        row << sample(f);
    const bool appended = table.value()->append(row).ok();
    bool updated = false;
    if (!before.records.isEmpty() && !before.fields.isEmpty())
        updated = table.value()->update(0, {{0, sample(before.fields[0])}}).ok();
    table.value().reset();

    auto after = DbfTable::open(path, DbfTable::Access::Read);
    FUZZ_CHECK(after.ok(), QStringLiteral("a write left the table unreadable: ") + after.error());
    const Snapshot now = readAll(*after.value(), path);
    FUZZ_CHECK(now.fields.size() == before.fields.size(), path);
    FUZZ_CHECK(now.records.size() == before.records.size() + (appended ? 1 : 0),
               QStringLiteral("%1 records, then %2 after %3")
                   .arg(before.records.size())
                   .arg(now.records.size())
                   .arg(appended ? QStringLiteral("an append") : QStringLiteral("a failed append")));
    for (qint64 i = updated ? 1 : 0; i < before.records.size(); ++i)
        FUZZ_CHECK(now.records[i] == before.records[i], QStringLiteral("record %1 changed").arg(i));
    if (updated) {
        const DbfField& f = before.fields[0];
        FUZZ_CHECK(now.records[0].left(f.offset) == before.records[0].left(f.offset)
                       && now.records[0].mid(f.offset + f.width) == before.records[0].mid(f.offset + f.width),
                   QStringLiteral("the update of the first field changed another"));
    }
    return 0;
}
