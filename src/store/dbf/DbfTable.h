#pragma once

// CONTRACT between the dBase file layer and the SQL engine. The file layer
// implements exactly these declarations; it may add members, but the ones below
// keep their names and meaning.

#include "shell/Result.h"
#include "store/Value.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

struct DbfField
{
    QString name;      // upper case as stored, at most 10 characters
    char type = 'C';   // 'C', 'N', 'F', 'D', 'L', and from other programs 'I', 'B', 'M', …
    int width = 0;     // bytes in the record
    int decimals = 0;
    int offset = 0;    // offset in the record (the deletion flag is byte 0)
};

struct DbfCreateOptions
{
    unsigned char version = 0x03;       // 0x30 for the treasury payment table
    unsigned char codePageMark = 0xC8;  // Windows-1250; 0x03 = Windows-1252
    int headerPadding = 0;              // zero bytes after the 0x0D terminator
};

// A view of one record during a scan; valid only inside the callback.
class DbfRecord
{
public:
    qint64 recno() const;                    // 0-based
    bool isDeleted() const;
    Value value(int field) const;            // decoded by the field's type; unreadable → NULL
    QByteArray raw(int field) const;         // the field's bytes as stored
    const char* data() const;                // the whole record (flag byte first)
    // implementation detail members as the file layer needs them
};

class DbfTable
{
public:
    enum class Access {
        Read,       // shared lock for the object's lifetime
        Write,      // exclusive lock for the object's lifetime
        Exclusive,  // exclusive, and fails at once (no waiting) when another process has it open
    };

    // Opens `path` (the file name is matched without regard to case). The lock is
    // held until the object is destroyed: one object per table per statement.
    static Result<std::unique_ptr<DbfTable>> open(const QString& path, Access access);
    // Creates a new file; fails when it exists. Field types 'C', 'N', 'D', 'L'.
    static Status create(const QString& path, const QList<DbfField>& fields,
                         const DbfCreateOptions& options = {});

    virtual ~DbfTable();

    const QString& path() const;
    const QList<DbfField>& fields() const;
    int fieldIndex(const QString& name) const;   // without regard to case; -1 when absent
    qint64 recordCount() const;                  // deleted records included

    // Visits the records in order (deleted ones included, flagged); the callback
    // returns false to stop. Only the fields the caller reads are decoded.
    Status scan(const std::function<bool(const DbfRecord&)>& visit) const;
    // Reads one record by number.
    Result<QList<Value>> read(qint64 recno) const;

    // Write access needed. Values are given in field order (a short list leaves the
    // rest blank). Text is cut to the width; numbers are rounded half away from zero
    // to the field's decimals; a number that does not fit the width is an error.
    Status append(const QList<Value>& values);
    Status appendMany(const QList<QList<Value>>& rows);
    // Changes some fields of one record: pairs of field index and value.
    Status update(qint64 recno, const QList<QPair<int, Value>>& changes);
    Status setDeleted(qint64 recno, bool deleted = true);

    // Exclusive access needed; each builds a new file and replaces the old one atomically.
    Status pack();
    Status addFields(const QList<DbfField>& fields);
    Status dropField(const QString& name);
    Status setFieldWidth(const QString& name, int width);

protected:
    DbfTable() = default;
};

// Without opening the table: sets header byte 28 to 0 and deletes the .mdx beside it.
void ClearIndexFlag(const QString& dbfPath);
