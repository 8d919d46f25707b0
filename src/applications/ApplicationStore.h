#pragma once

#include "applications/AidTable.h"
#include "applications/ApplicationRecord.h"
#include "applications/MemberRow.h"
#include "core/Result.h"
#include "store/Value.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

class Clock;
class MembersTable;
class RuntimeContext;

// Reads and writes the applications of Cereri.dbf for the editor and the list:
// the look-up of an applicant's earlier application, the checks the editor makes
// before saving, and the writing of an added or modified application with its
// members and its line in the change history. Every value reaches the tables as
// a bound parameter, free texts cleaned first.
class ApplicationStore
{
public:
    ApplicationStore(const RuntimeContext& context, const Clock& clock);

    // The stored application with that key.
    Result<std::optional<ApplicationRecord>> load(qint64 nrcrt) const;
    // The applicant's most recent application (the latest month in work).
    Result<std::optional<ApplicationRecord>> latestByCnp(const QString& cnp) const;
    // The members of a stored application, in the order of their keys.
    Result<QList<MemberRow>> membersOf(qint64 nrcrt) const;
    // The distinct non-blank values of a text column of Cereri.dbf (LOCALIT, FURNG,
    // FURNE, FURNT), sorted; any other name gives nothing.
    Result<QStringList> distinctValues(const QString& column) const;

    // Checks before saving; `exclude` is the application being modified (none while adding).
    // An empty CNP identifies nobody: the checks by CNP find nothing for it.
    Result<bool> holderInMonth(const QString& cnp, int lunaCrt, std::optional<qint64> exclude) const;
    Result<bool> numberInMonth(qint64 nrCere, int lunaCrt, int year, std::optional<qint64> exclude) const;
    struct Hit
    {
        qint64 nrCere = 0;
        QString titular; // the member's name, or the found application's holder
        QDate dataCere;
        QString codClient;
        QString pod;
    };
    // The holder's CNP as a member other than "beneficiar" of an application of the month.
    Result<std::optional<Hit>> holderAsMember(const QString& cnp, int lunaCrt) const;
    // A member's CNP among the members of the month's stored applications, leaving out
    // the member being modified.
    Result<std::optional<Hit>> memberInMonth(const QString& cnp, int lunaCrt, std::optional<qint64> excludeNrom) const;
    // The same contract (supplier and client code, or consumption point for gas and
    // electricity) in another application of the month.
    Result<std::optional<Hit>> contractInMonth(QChar kind, int lunaCrt, qint64 nrcrt, const QString& furnizor,
                                               const QString& codClient, const QString& pod) const;

    // NR_CERE: the application number the editor proposes next.
    qint64 nextNumber() const;
    Status setNextNumber(qint64 number) const;

    // The last step of a writing before it commits, while the folder's writer lock is
    // held: a failure rolls the writing back.
    using BeforeCommit = std::function<Status()>;

    // Writes an added application: a new NRCRT, the row with its amounts computed, its
    // members moved from the work table under the new key, the work table's file
    // deleted once committed, "Adaugare Cerere …" in the change history. Returns the new key.
    Result<qint64> writeAdded(ApplicationRecord record, const MembersTable& members, const AidTable& table,
                              const BeforeCommit& beforeCommit = {}) const;
    // Writes a modified application (the members are already in Oameni.dbf).
    Status writeModified(ApplicationRecord record, const AidTable& table, const BeforeCommit& beforeCommit = {}) const;

    // C<n>.rtf, CS<n>.rtf and A<n>.rtf of the data folder that exist.
    QStringList oldDocuments(qint64 nrcrt) const;

    // The record as it will be stored: texts cleaned, the status rules applied
    // (CUMODIF only with APROBAT, a reason only for INCETAT and RESPINS, no supplements
    // for those two) and the amounts computed.
    static ApplicationRecord prepared(ApplicationRecord record, const AidTable& table);
    // The columns of Cereri.dbf the editor sets, in the table's order, with their values:
    // every column but NRCRT, LUNACRT, NR_DISP, NR_REF and DATADISP.
    static QList<std::pair<QString, Value>> editedColumns(const ApplicationRecord& record);

    // What the save check and the writing say when the month already has the number.
    static constexpr QLatin1String NumberTaken{"Mai exista acest numar de cerere in luna aceasta!"};

private:
    QString dataFolder() const;
    // The check of the number once more, inside the writing's transaction: another
    // workstation may have saved an application under it since the editor's checks, and
    // while the transaction holds the folder's writer lock nobody else can.
    Status numberStillFree(const ApplicationRecord& record, std::optional<qint64> exclude) const;

    const RuntimeContext& m_context;
    const Clock& m_clock;
};
