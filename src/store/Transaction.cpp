/*
 * Starts, joins and ends a journalled transaction on one folder. begin() either opens a new
 * journal and owns it, or borrows the one already active under the same folder key; only the owner
 * commits or rolls back the journal itself. A joined object that ends without commit() is counted
 * in the per-thread map, which the owner's commit() checks first, rolling back if it finds an
 * entry.
 */
#include "store/Transaction.h"

#include "store/dbf/DbfJournal.h"

#include <QDir>
#include <QFile>

#include <unordered_map>

namespace {

// Joined transactions that ended without commit(): their outer one may not commit.
thread_local std::unordered_map<const DbfJournal*, int> t_abandoned;

} // namespace

Result<Transaction> Transaction::begin(const QString& folder)
{
    Transaction tx;
    if (DbfJournal* open = DbfJournal::active(DbfJournal::folderKey(folder))) {
        tx.m_journal = open;
        return tx;
    }
    auto journal = DbfJournal::begin(folder);
    if (!journal)
        return Result<Transaction>::failure(journal.error());
    tx.m_own = std::move(journal.value());
    tx.m_journal = tx.m_own.get();
    return tx;
}

Transaction::Transaction(Transaction&& other) noexcept
    : m_own(std::move(other.m_own)), m_journal(other.m_journal), m_done(other.m_done)
{
    // With m_own moved out, the source would pass for a joined transaction in its destructor and
    // mark the journal abandoned, so the owner's later commit() would roll back.
    other.m_journal = nullptr;
    other.m_done = true;
}

Transaction::~Transaction()
{
    if (m_done || !m_journal)
        return;
    if (m_own) {
        // Entries are keyed by the journal's address, which a later journal may reuse, so the
        // entry must go when this one ends.
        t_abandoned.erase(m_journal);
        (void)m_own->rollback();
    } else {
        ++t_abandoned[m_journal];
    }
}

Status Transaction::commit()
{
    if (m_done || !m_journal)
        return Status::failure(QStringLiteral("Operatia s-a incheiat deja."));
    m_done = true;
    if (!m_own)
        return Status::success();
    const auto abandoned = t_abandoned.find(m_journal);
    if (abandoned != t_abandoned.end()) {
        t_abandoned.erase(abandoned);
        const Status back = m_own->rollback();
        return Status::failure(QStringLiteral("O parte a operatiei nu s-a incheiat; nu s-a schimbat nimic.")
                               + (back ? QString() : u'\r' + back.error()));
    }
    return m_own->commit();
}

Status Transaction::rollback()
{
    if (m_done || !m_journal)
        return Status::success();
    m_done = true;
    if (!m_own) {
        ++t_abandoned[m_journal];
        return Status::success();
    }
    t_abandoned.erase(m_journal);
    return m_own->rollback();
}

void Transaction::removeWorkFolderLock(const QString& folder)
{
    if (!DbfJournal::active(DbfJournal::folderKey(folder)))
        QFile::remove(QDir(folder).filePath(DbfJournal::LockFile));
}

void Transaction::recordNothing()
{
    if (m_own)
        m_own->setRecording(false);
}
