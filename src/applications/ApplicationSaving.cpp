#include "applications/ApplicationSaving.h"

#include "applications/ApplicationStore.h"
#include "applications/MembersTable.h"

#include <QFile>
#include <QFileInfo>

ApplicationSaving::ApplicationSaving(const ApplicationStore& store) : m_store(store) {}

Result<ApplicationSaving::Saved> ApplicationSaving::save(const ApplicationRecord& record, const MembersTable& members,
                                                         const AidTable& table,
                                                         const DeleteOldDocuments& deleteOldDocuments) const
{
    const bool adding = record.nrcrt == ApplicationRecord::NewKey;
    // The question comes before the writing: the folder stays free while the clerk reads it.
    QStringList documents = adding ? QStringList() : m_store.oldDocuments(record.nrcrt);
    if (!documents.isEmpty() && !(deleteOldDocuments && deleteOldDocuments()))
        documents.clear();

    // The counter moves while the writing holds the folder's writer lock, so that the
    // counters of several workstations follow the order their applications were stored
    // in; when the commit fails it goes back to what it was.
    std::optional<qint64> previousNumber;
    const ApplicationStore::BeforeCommit moveNumber = [&]() -> Status {
        previousNumber = m_store.nextNumber();
        return m_store.setNextNumber(record.nrCere + 1);
    };
    Saved saved;
    Status written;
    if (adding) {
        const Result<qint64> key = m_store.writeAdded(record, members, table, moveNumber);
        written = key ? Status::success() : Status::failure(key.error());
        if (key)
            saved.nrcrt = key.value();
    } else {
        written = m_store.writeModified(record, table, moveNumber);
        saved.nrcrt = record.nrcrt;
    }
    if (!written) {
        if (previousNumber)
            (void)m_store.setNextNumber(*previousNumber); // the failure is the writing's, told below
        return Result<Saved>::failure(written.error());
    }

    QStringList kept;
    for (const QString& path : documents)
        if (!QFile::remove(path) && QFileInfo::exists(path))
            kept.append(QFileInfo(path).fileName());
    if (!kept.isEmpty())
        saved.warning = QStringLiteral("Cererea a fost memorata, dar nu s-au putut sterge: ") + kept.join(u", ")
                        + QStringLiteral(".\rPoate sunt deschise in alt program.");
    return saved;
}
