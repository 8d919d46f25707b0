/*
 * Looks up the latest application stored under a CNP and builds from it a proposal for the one
 * being edited. The record is merged in memory by takeOver() and returned with a notice. Only
 * while adding are supplements renewed and the found members written to the work table, which must
 * already be open for the current application's key.
 */
#include "applications/ReturningApplicant.h"

#include "applications/ApplicationCodes.h"
#include "applications/ApplicationStore.h"
#include "applications/MembersTable.h"
#include "store/KeyCounters.h"

ApplicationRecord ReturningApplicant::takeOver(ApplicationRecord r, const ApplicationRecord& found,
                                               const AidTable& table, bool adding, bool newNumbering)
{
    r.titular = found.titular;
    r.localit = found.localit;
    r.adresa = found.adresa;
    r.nrMembri = found.nrMembri;
    r.tvenit = found.tvenit;
    r.l416 = found.l416;
    r.asf = found.asf;
    r.modPlata = found.modPlata;
    r.stCiv = found.stCiv;
    r.sitScol = found.sitScol;
    // A profession the list no longer offers becomes empty, since the editor could not show it as
    // a choice.
    r.sitProf = ApplicationCodes::situatiiProfesionale().contains(found.sitProf) ? found.sitProf : QString();
    r.asig = found.asig;
    r.nrCam = found.nrCam;
    r.copii14 = found.copii14;
    r.copii18 = found.copii18;
    if (!newNumbering)
        r.nrCere = found.nrCere;
    // An application being modified keeps its own supplements.
    if (!adding)
        return r;
    if (found.sumaL > 0)
        r.sumaL = double(table.indL);
    // The whole contract is copied first, then its value replaced: a contract stored at 50 comes
    // back at 60 when indG is now 60.
    if (found.gaz.value > 0) {
        r.gaz = found.gaz;
        r.gaz.value = double(table.indG);
    }
    // The only-source choice is not carried over: electricity comes back at IndE.
    if (found.electrica.value > 0) {
        r.electrica = found.electrica;
        r.electrica.value = double(table.indE);
    }
    return r;
}

QString ReturningApplicant::notice(const ApplicationRecord& found)
{
    QString who = QStringLiteral("A mai depus");
    if (found.lunaCrt == 1)
        who = QStringLiteral("Beneficiar VMG");
    else if (found.lunaCrt == 2)
        who = QStringLiteral("Beneficiar ASF");
    return who + QStringLiteral(" cererea nr.") + QString::number(found.nrCere) + QStringLiteral(" / ")
           + found.dataCere.toString(QStringLiteral("dd.MM.yyyy")) + u'.';
}

std::optional<ReturningApplicant::TakenOver>
ReturningApplicant::lookUp(const ApplicationStore& store, const QString& cnp, const ApplicationRecord& current,
                           const AidTable& table, bool adding, bool newNumbering, MembersTable& members,
                           KeyCounters& counters)
{
    const auto found = store.latestByCnp(cnp);
    if (!found.ok() || !found.value())
        return std::nullopt;
    const ApplicationRecord& latest = *found.value();
    TakenOver t{takeOver(current, latest, table, adding, newNumbering), notice(latest), QString()};
    if (!adding)
        return t;
    // The household's members come along, under new keys.
    const auto rows = store.membersOf(latest.nrcrt);
    // The found members are read before the table is cleared, so a failed read leaves the present
    // members in place. Clearing comes before copying, otherwise a second look-up would add the
    // household twice.
    if (!rows.ok())
        t.error = rows.error();
    else if (Status s = members.clear(current.nrcrt); !s)
        t.error = QStringLiteral("Membrii nu au putut fi copiati!\r") + s.error();
    else if (Status c = members.copyIn(counters, current.nrcrt, rows.value()); !c)
        t.error = QStringLiteral("Membrii nu au putut fi copiati!\r") + c.error();
    return t;
}
