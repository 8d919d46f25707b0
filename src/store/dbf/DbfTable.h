#pragma once

// CONTRACT between the dBase file layer and the SQL engine. The file layer
// implements exactly these declarations; it may add members, but the ones below
// keep their names and meaning.

#include "core/FileLock.h"
#include "core/Result.h"
#include "core/TextCodec.h"
#include "store/Value.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class DbfJournal;
class QFile;

struct DbfField
{
    QString name;    // upper case as stored, at most 10 characters
    char type = 'C'; // 'C', 'N', 'F', 'D', 'L', and from other programs 'I', 'B', 'M', …
    int width = 0;   // bytes in the record
    int decimals = 0;
    int offset = 0; // offset in the record (the deletion flag is byte 0)
};

struct DbfCreateOptions
{
    unsigned char version = 0x03;      // 0x30 for the treasury payment table
    unsigned char codePageMark = 0xC8; // Windows-1250; 0x03 = Windows-1252
    int headerPadding = 0;             // zero bytes after the 0x0D terminator
};

// A view of one record during a scan; valid only inside the callback.
class DbfRecord
{
public:
    DbfRecord() = default;
    // The file layer makes these; `fields` must outlive the record.
    DbfRecord(const char* data, qint64 recno, const QList<DbfField>* fields, TextCodec::CodePage codePage)
        : m_data(data), m_recno(recno), m_fields(fields), m_codePage(codePage)
    {}

    qint64 recno() const; // 0-based
    bool isDeleted() const;
    Value value(int field) const;    // decoded by the field's type; unreadable → NULL
    QByteArray raw(int field) const; // the field's bytes as stored
    const char* data() const;        // the whole record (flag byte first)

    // Cheaper reads for hot loops: no copy, no Value.
    QByteArrayView rawView(int field) const; // valid only inside the callback
    // An N/F/I/… field as a number; false when it is blank or unreadable.
    bool number(int field, double* out) const;

private:
    friend class DbfTable;
    const char* m_data = nullptr;
    qint64 m_recno = 0;
    const QList<DbfField>* m_fields = nullptr;
    TextCodec::CodePage m_codePage = TextCodec::CodePage::Windows1250;
};

// What identifies the state of a table file: anything that a write changes. Two equal
// stamps, taken under the table's lock, mean the same contents, except for a write that
// fell within the timestamp tick before the first stamp (see DbfTable::stamp).
struct DbfStamp
{
    QString key;         // canonical path
    qint64 file = 0;     // device and inode: a file put in its place is another file
    qint64 size = 0;     // bytes of the file
    qint64 modified = 0; // modification time, nanoseconds since the epoch
    QByteArray header;   // version, update date, record count, header and record lengths
    quint64 writes = 0;  // our own writes to the file in this process (DbfTable::writesTo)
    bool valid = false;
    bool operator==(const DbfStamp&) const = default;
};

// What DbfTable::repair did to a table cut short.
struct DbfRepairOutcome
{
    QString copyPath;        // the file as it was, kept beside the table; empty when nothing was done
    qint64 counted = 0;      // records the header counted
    qint64 kept = 0;         // whole records in the file, counted now
    qint64 droppedBytes = 0; // bytes of a partial last record, dropped
    bool repaired() const { return !copyPath.isEmpty(); }
};

class DbfTable;

// For DbfTable::rewrite: changes the record being visited.
class DbfRecordWriter
{
public:
    // Stores `value` in field `field` as update() would; a value the field cannot hold
    // fails and leaves the field as it was.
    Status set(int field, const Value& value);

private:
    friend class DbfTable;
    struct State;
    explicit DbfRecordWriter(State* state) : m_state(state) {}
    State* m_state;
};

// The changes of one record for DbfTable::updateMany: pairs of field index and value.
struct DbfRecordUpdate
{
    qint64 recno = 0;
    QList<QPair<int, Value>> changes;
};

// One open table file with its lock. The lock is an open-file-description lock
// (fcntl OFD), so it belongs to this object, not to the process: two objects in
// the same process on the same file conflict exactly as two workstations do. Open
// one object per table per statement and never a second one on the same table
// while the first is alive, or the second waits for the first and times out.
// An object is used by one thread at a time.
//
// Crash safety: an append writes its records and the end mark first and the header's
// record count last, so a killed writer leaves the file longer than the count says:
// the reader takes the counted records and the next append writes over the rest.
// A file SHORTER than the count has lost records (a copy that stopped part way):
// it is damaged, and open() refuses it for every access until repair() mends it.
// Pack and restructuring write a new file beside the table and rename it over the
// table in one step; a waiting opener notices the new file and locks that one. A copy
// that an interrupted pack left behind is removed at the program's next start
// (removeLeftCopies).
//
// Inside a transaction over the table's folder (store/Transaction.h, on this thread)
// every write first saves in the folder's journal what it overwrites (DbfJournal), and
// the table stays locked until the transaction ends, also after this object ends: an
// open() of it in the same transaction takes the kept file and lock back. Opening a
// table rolls back first a journal that a writer which died left in its folder.
class DbfTable
{
public:
    enum class Access {
        Read,      // shared lock for the object's lifetime
        Write,     // exclusive lock for the object's lifetime
        Exclusive, // exclusive, and fails at once (no waiting) when another process has it open
    };

    // Opens `path` (the file name is matched without regard to case). The lock is
    // held until the object is destroyed: one object per table per statement.
    static Result<std::unique_ptr<DbfTable>> open(const QString& path, Access access);
    // Creates a new file; fails when it exists. Field types 'C', 'N', 'D', 'L'.
    static Status create(const QString& path, const QList<DbfField>& fields, const DbfCreateOptions& options = {});

    // Mends a table that open() refuses as cut short: copies the file aside first
    // (beside it, "<name>.deteriorat", never over an earlier copy), then counts the
    // whole records present, drops a partial last one and writes the end mark.
    // A table that is not cut short is left as it is (nothing done, no copy).
    static Result<DbfRepairOutcome> repair(const QString& path);

    // Removes the copies that a create, pack or restructure interrupted on the way (a
    // killed process, a power cut) left beside the tables of `folder`
    // ("~NAME.xxxxxxxx.tmp"); a copy whose writer is still at work is locked and stays.
    // Returns how many were removed.
    static int removeLeftCopies(const QString& folder);

    virtual ~DbfTable();

    const QString& path() const;
    // The file's canonical path, as stamps name it (DbfStamp::key).
    const QString& key() const { return m_key; }
    const QList<DbfField>& fields() const;
    int fieldIndex(const QString& name) const; // without regard to case; -1 when absent
    qint64 recordCount() const;                // deleted records included

    // Visits the records in order (deleted ones included, flagged); the callback
    // returns false to stop. Only the fields the caller reads are decoded.
    Status scan(const std::function<bool(const DbfRecord&)>& visit) const;
    // The same over blocks of blockRecords() records: `wantBlock(block)` is asked before
    // block number `block` is read, and a block it declines is neither read nor visited.
    Status scan(const std::function<bool(const DbfRecord&)>& visit,
                const std::function<bool(qint64 block)>& wantBlock) const;
    // How many records a scan reads at once (1 when the table is empty).
    qint64 blockRecords() const;
    // The file's state now; not valid when it cannot be read.
    DbfStamp stamp() const;
    // A number that grows with every write this process makes to the file of `key`
    // (a rollback by a journal counts as a write to every file).
    static quint64 writesTo(const QString& key);
    // Whether this process has written the file of `key` itself (rollbacks aside).
    static bool writtenHere(const QString& key);
    // Reads one record by number.
    Result<QList<Value>> read(qint64 recno) const;

    // Write access needed. Values are given in field order (a short list leaves the
    // rest blank). Text is cut to the width; numbers are rounded half away from zero
    // to the field's decimals; a number that does not fit the width is an error.
    // A failing value fails the whole call before anything is written.
    Status append(const QList<Value>& values);
    Status appendMany(const QList<QList<Value>>& rows);
    // The same; `records` receives the new records' bytes as written (on success).
    Status appendMany(const QList<QList<Value>>& rows, std::vector<char>* records);
    // Changes some fields of one record: pairs of field index and value.
    Status update(qint64 recno, const QList<QPair<int, Value>>& changes);
    // Changes many records at once, as update() on each in turn (a record named twice
    // takes both, the later last). Every value is converted before anything is
    // written; runs of consecutive records are then written with one write each.
    Status updateMany(const QList<DbfRecordUpdate>& records);
    // Changes records where a scan meets them, for statements that change many: `visit`
    // sees the records of the blocks `wantBlock` lets through as scan() shows them and may
    // change fields of the one it sees through the writer; it returns false to stop, and
    // nothing more is written then. The changed records are written back group by group
    // (about 32 MB) as the scan goes on; in a transaction what they held goes to the
    // journal first, as with updateMany. A field given the bytes it holds is no change.
    // `beforeWriting` learns, before the first byte is written, how many records have
    // changed and whether the scan has ended (a single change found by then can do
    // without the journal). A failure part way leaves what was written to the
    // transaction's rollback.
    Status rewrite(const std::function<bool(const DbfRecord&, DbfRecordWriter&)>& visit,
                   const std::function<bool(qint64 block)>& wantBlock,
                   const std::function<void(qint64 changed, bool ended)>& beforeWriting);
    Status setDeleted(qint64 recno, bool deleted = true);
    // The deletion flag of many records, written after every number is checked.
    Status setDeletedMany(const std::vector<qint64>& recnos, bool deleted = true);

    // Exclusive access needed (Write or Exclusive: both hold the exclusive lock);
    // each builds a new file and replaces the old one atomically.
    Status pack();
    Status addFields(const QList<DbfField>& fields);
    Status dropField(const QString& name);
    Status setFieldWidth(const QString& name, int width);

    // What the header says, for callers that copy or inspect a table.
    Access access() const { return m_access; }
    unsigned char version() const { return m_version; }
    unsigned char codePageMark() const { return m_codePageMark; }
    TextCodec::CodePage codePage() const { return m_codePage; }
    int headerLength() const { return m_headerLength; }
    int recordLength() const { return m_recordLength; }
    // The table's file name, as messages name it.
    QString displayName() const;

    // Bounded wait for the lock (milliseconds); tests shorten it.
    static int lockTimeoutMs;
    // The code page that a header's mark byte stands for (unknown marks: 1250).
    static TextCodec::CodePage codePageForMark(unsigned char mark);

protected:
    DbfTable() = default;

private:
    friend class DbfJournal;
    friend class DbfRecordWriter;

    // Opens and locks the file; the header is not read yet.
    static Result<std::unique_ptr<DbfTable>> lockFile(const QString& resolved, Access access);
    // Reads the header; `wholeRecords` receives the number of whole records the file holds.
    Status loadHeader(qint64* wholeRecords);
    QString cutShortMessage(qint64 wholeRecords) const;
    Status requireWrite() const;
    Status checkRecno(qint64 recno) const;
    Status readAt(qint64 offset, char* out, qint64 size) const;
    // Saves in the journal what the bytes hold (nothing outside a transaction), then writes.
    Status writeAt(qint64 offset, const char* data, qint64 size);
    // Writes bytes whose old value the journal already holds, or that equal it.
    Status writeSaved(qint64 offset, const char* data, qint64 size);
    // Counts a write to the file of `key` (see writesTo); every write path calls it first.
    static void noteWrite(const QString& key);
    static void noteWriteToAll();
    // The journal's part before a write: `current` holds what the bytes hold now (or
    // they are read). Outside a transaction nothing.
    Status preserve(qint64 offset, const char* current, qint64 size);
    // What was saved reaches the disk before the table is written.
    Status flushJournal();
    Status truncateTo(qint64 size);
    // Reads the header again (after a rollback put the file back).
    void reload();
    bool inTransaction() const;
    // Changes of parts of records: `width` bytes at `offset` of record `recno` take the
    // bytes at `at` of the encoded values.
    struct Patch
    {
        qint64 recno;
        int offset;
        int width;
        size_t at;
    };
    Status writePatches(std::vector<Patch>& patches, const char* encoded);
    Status writeCount();
    Status touchDate();
    Status encodeRow(const QList<Value>& values, char* out) const;
    // Writes a new file with `fields` whose records `convert` fills from the old
    // ones (skipping records for which it returns false), then replaces this one.
    Status rebuild(const QList<DbfField>& fields,
                   const std::function<Result<bool>(const char* oldRecord, char* newRecord)>& convert);

    QString m_path;
    QList<DbfField> m_fields;
    Access m_access = Access::Read;
    std::unique_ptr<QFile> m_file;
    FileLock m_lock;
    unsigned char m_version = 0x03;
    unsigned char m_codePageMark = 0xC8;
    unsigned char m_flags = 0;
    TextCodec::CodePage m_codePage = TextCodec::CodePage::Windows1250;
    int m_headerLength = 0;
    int m_recordLength = 0;
    bool m_level7 = false; // dBase 7 header (48-byte field descriptors)
    bool m_dateTouched = false;
    qint64 m_count = 0;
    QString m_key;                   // canonical path: the same file, however named
    QString m_folderKey;             // canonical path of its folder
    DbfJournal* m_journal = nullptr; // the transaction recording this object's writes
};

// Without opening the table: sets header byte 28 to 0 and deletes the .mdx beside it.
void clearIndexFlag(const QString& dbfPath);
