#pragma once

#include "applications/AidTable.h"
#include "applications/ApplicationRecord.h"
#include "core/Result.h"

#include <QString>

#include <functional>

class ApplicationStore;
class MembersTable;

// Storing what the editor accepted, the same for every caller: the row (and, for a
// new application, its members) written all or nothing, the proposed application
// number NR_CERE moved on within that writing, and the old documents of a modified
// application deleted only once it is stored. Nothing of this happens when the
// writing fails.
class ApplicationSaving
{
public:
    explicit ApplicationSaving(const ApplicationStore& store);

    struct Saved
    {
        qint64 nrcrt = 0;
        QString warning; // something that went wrong after the application was stored
    };

    // Asked once, before anything is written, only when the application being
    // modified has saved documents (C<n>.rtf, CS<n>.rtf, A<n>.rtf): whether to delete them.
    using DeleteOldDocuments = std::function<bool()>;

    // `record.nrcrt` is ApplicationRecord::NewKey for an added application, whose
    // members are the work table's; a modified one's members are already stored.
    Result<Saved> save(const ApplicationRecord& record, const MembersTable& members, const AidTable& table,
                       const DeleteOldDocuments& deleteOldDocuments) const;

    // The question asked about the old documents, as the editor shows it.
    static constexpr QLatin1String DocumentsHeading{"Modificare Cerere"};
    static constexpr QLatin1String DocumentsQuestion{"\rDoriti sa stergeti vechea Cerere si Ancheta?"};

private:
    const ApplicationStore& m_store;
};
