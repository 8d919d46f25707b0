#pragma once

#include "core/Result.h"

#include <QString>

#include <memory>

class DbfJournal;

// All-or-nothing changes to the tables of one folder (usually the data folder).
//
//   auto tx = Transaction::begin(dataFolder);
//   if (!tx)
//       return Status::failure(tx.error());
//   … statements, table editors, ChangeHistory::logChange … on this thread …
//   return tx.value().commit();
//
// While the object lives, every write of this thread to a table of the folder
// (through SqlEngine, TableEditor or DbfTable) first saves what it overwrites in the
// folder's journal, and every table written stays locked until the end. commit()
// makes the changes stand; ending without commit() (an error returned early, an
// exception) puts every table back as it was. A process killed on the way leaves a
// journal that the next process opening a table of the folder rolls back. Tables of
// other folders (work tables in the temporary folder) are written as they come.
//
// Beginning waits (DbfTable::lockTimeoutMs at most) while another workstation has a
// transaction open in the folder: one writer per folder at a time. A transaction
// begun where this thread already has one open joins it: its commit() leaves the
// decision to the outer one, and ending it without commit() makes the outer one
// roll back.
//
// A table created in a transaction stays when it rolls back (empty, harmless); files
// other than tables (documents, settings, key counters) are not part of it. A
// transaction belongs to the thread that began it.
class Transaction
{
public:
    static Result<Transaction> begin(const QString& folder);

    Transaction(Transaction&& other) noexcept;
    Transaction& operator=(Transaction&&) = delete;
    ~Transaction();

    // Makes the changes stand (for a joined transaction: leaves it to the outer one).
    // A failure means nothing was changed.
    Status commit();
    // Puts the tables back now; the transaction is over.
    Status rollback();

    // Statements that change several records of a table take the lock file
    // (Focarix.lck) of its folder, which stays. For a private work folder (the work
    // tables of an operation, in the temporary folder) that no other process uses, the
    // operation removes it with its work tables; never for a shared folder.
    static void removeWorkFolderLock(const QString& folder);

    // Joined an outer transaction of this thread.
    bool joined() const { return !m_own; }
    // For a statement that turned out to change a single record: that is one write,
    // which needs no journal. Only for a transaction not joined, before any write.
    void recordNothing();

private:
    Transaction() = default;

    std::unique_ptr<DbfJournal> m_own; // begun here
    DbfJournal* m_journal = nullptr;   // begun here or joined
    bool m_done = false;
};
