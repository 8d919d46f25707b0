/*
 * Checks a member in three steps: the name, the correctness of the CNP, then a lookup of the CNP
 * in the month's applications. Problems gather in one list; a missing name or a failed lookup ends
 * the checks at once.
 */
#include "applications/MemberValidation.h"

#include "applications/ApplicationStore.h"
#include "applications/CnpCode.h"

QList<Problem> validateMember(const MemberRow& member, int lunaCrt, std::optional<qint64> nrom,
                              const ApplicationStore& store)
{
    QList<Problem> problems;
    if (member.titular.trimmed().isEmpty()) {
        problems.append(Problem::stop(QStringLiteral("Titular"), QStringLiteral("Lipseste numele omului!")));
        return problems;
    }
    // An incorrect CNP only asks, so the lookup still runs and the list can hold this question
    // followed by a stop.
    if (!CnpCode::getCorect(member.cnp))
        problems.append(Problem::ask(QStringLiteral("Verificare date"),
                                     QStringLiteral("\rCNP incorect!\rContinuam asa?"), Problem::Tone::Error));
    const auto hit = store.memberInMonth(member.cnp, lunaCrt, nrom);
    if (!hit.ok()) {
        problems.append(Problem::fail(QStringLiteral("Verificare date"), hit.error()));
        return problems;
    }
    if (hit.value())
        problems.append(
            Problem::stop(QStringLiteral("CNP"), QStringLiteral("CNP existent la Membru, cererea nr.")
                                                     + QString::number(hit.value()->nrCere) + u'/'
                                                     + hit.value()->dataCere.toString(QStringLiteral("dd.MM.yyyy"))));
    return problems;
}
