#pragma once

#include "core/FileLock.h"
#include "core/FileNames.h"
#include "core/Result.h"

#include <QByteArray>
#include <QLatin1String>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

class DbfTable;
class QFile;

// The rollback journal of one transaction over the dBase tables of a folder.
//
// Before a byte that a table held when the transaction began is overwritten, the
// bytes it holds go to the journal (Focarix.jrn in the folder), with the table's
// length at the start; the journal is flushed to the disk before the table is
// written. Committing flushes the tables, then wipes the journal's mark and flushes
// it: until that moment the journal can put every table back as it was; after it the
// journal is deleted, and one that a power cut brings back puts nothing back. Appends need no copy of
// their records: the table is cut back to its old length.
//
// One writer per folder at a time: the writer holds byte 0 of Focarix.lck (an
// open-file-description lock, so it is let go when the writer's process ends,
// however it ends). A journal whose writer is gone is hot: the first process that
// opens one of the folder's tables rolls the tables back from it, under byte 1 of
// the same file, before anybody reads them. A journal is only ever applied to the
// tables beside it: one that names anything but a bare file name of its folder is
// damaged, and is reported and left as it is, with nothing written. Tables a transaction wrote stay locked
// until it ends, so a table locked by somebody else is never in a live journal.
//
// Journal file: the mark "FCXJRNL1" (zeros once committed) and 8 zero bytes, then
// batches, each a little-endian length and CRC-32 of its payload, then the payload:
// entries 'T' (table number, length at the start, file name) and 'R' (table number,
// offset, length, the bytes as they were). A batch cut short or damaged ends the journal: it was never
// flushed, so no table byte it covers was written.
//
// Used through Transaction (store/Transaction.h); DbfTable finds the journal of its
// folder on its own thread and records what it overwrites.
class DbfJournal
{
public:
    static constexpr QLatin1String JournalFile = FileNames::JournalFile;
    static constexpr QLatin1String LockFile = FileNames::TableLockFile;

    // Benchmarks switch journaling off to measure what it costs; never in the program.
    static bool enabled;

    // Takes the folder's writer lock, waiting at most DbfTable::lockTimeoutMs, after
    // rolling back a journal left by a writer that died. Made the journal of the
    // folder on this thread until it ends.
    static Result<std::unique_ptr<DbfJournal>> begin(const QString& folder);
    // Rolls back when neither committed nor rolled back.
    ~DbfJournal();
    DbfJournal(const DbfJournal&) = delete;
    DbfJournal& operator=(const DbfJournal&) = delete;

    const QString& folder() const { return m_folder; }
    // Tables flushed, journal deleted, locks let go. When a step fails the
    // transaction is rolled back and the failure returned.
    Status commit();
    // Every table as it was at the start, then the locks let go. When the tables
    // cannot be written back now the journal stays and the next opener rolls back.
    Status rollback();
    bool isOpen() const { return m_open; }

    // Writes of a single-record statement need no journal: they are one write.
    void setRecording(bool on) { m_recording = on; }
    bool recording() const { return m_recording; }

    // The open journal of this thread over the folder with that canonical path.
    static DbfJournal* active(const QString& folderKey);
    // The folder's key: its canonical path (the path as given when it is missing).
    static QString folderKey(const QString& folder);

    // What a process that opens a table of `folder` finds there.
    enum class State { None, Live, Hot };
    static State probe(const QString& folder);
    // Rolls back a hot journal of the folder (or waits for whoever does it).
    static Status recover(const QString& folder);

    // ---- for DbfTable -----------------------------------------------------------
    // Starts recording the table (its length now is its length at the start).
    Status enlist(DbfTable* table);
    // Records the bytes [offset, offset + size) hold before they are overwritten
    // (`current` holds them, or they are read); bytes past the length at the start
    // and bytes recorded already are skipped.
    Status save(DbfTable* table, qint64 offset, const char* current, qint64 size);
    // Writes and syncs what was recorded; called before a table is written.
    Status flush();
    bool hasPending() const { return !m_pending.isEmpty(); }
    // A table object of the transaction ends: its file and lock stay until the end.
    void park(DbfTable* table, std::unique_ptr<QFile> file, FileLock lock);
    // The file and lock of a table of the transaction whose object ended; false when
    // there is none. `busy` tells that an object of this thread has it open now.
    bool adopt(const QString& tableKey, DbfTable* table, std::unique_ptr<QFile>* file, FileLock* lock, bool* busy);

private:
    // Offset → length of what was recorded there, for the hundreds of thousands of fields
    // a statement over a whole table records: open addressing, no allocation per field.
    class SavedRanges
    {
    public:
        // The length recorded at `offset`; 0 when none.
        qint64 find(qint64 offset) const;
        void set(qint64 offset, qint64 length);

    private:
        size_t slotOf(qint64 offset) const;
        std::vector<std::pair<qint64, qint64>> m_slots; // offset -1: free
        size_t m_used = 0;
    };

    struct Table
    {
        quint16 id = 0;
        QString key;  // canonical path
        QString name; // file name, as stored in the journal
        qint64 originalLength = 0;
        SavedRanges saved;
        DbfTable* live = nullptr;    // the object writing it now
        std::unique_ptr<QFile> file; // kept after that object ended
        FileLock lock;
        QFile* handle() const;
    };

    explicit DbfJournal(QString folder);
    Table* find(const QString& key);
    Table* tableOf(DbfTable* table);
    Status writeOut();
    // Writes the journal's mark (valid) or wipes it, and flushes: a journal without it
    // rolls nothing back.
    bool mark(bool valid);
    void release();
    void activate();
    void deactivate();
    QString journalPath() const;
    // Rolls back the journal a dead writer left; the caller holds both lock bytes.
    static Status rollBackLeft(const QString& folder);

    QString m_folder;
    QString m_key;
    bool m_open = false;
    bool m_recording = true;
    int m_lockFd = -1;
    std::unique_ptr<QFile> m_file; // the journal, made at the first flush
    bool m_unsynced = false;
    bool m_created = false; // made since the last flush: its folder is flushed too
    bool m_broken = false;  // a write of the journal failed: it can only be rolled back
    QByteArray m_pending;
    std::vector<std::unique_ptr<Table>> m_tables;
};
