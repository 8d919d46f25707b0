/*
 * Builds the list of problems for one application draft, running the checks that need only the
 * draft before those that query the store. Questions are appended and checking goes on, so one
 * pass can gather several. A blocking problem or a failed query is appended last and returned at
 * once. The aid table is consulted at the end, once the number of members is known to be valid.
 */
#include "applications/ApplicationValidation.h"

#include "applications/AidCalculation.h"
#include "applications/ApplicationStore.h"
#include "applications/CnpCode.h"

namespace {

constexpr int FirstYear = 2021;
constexpr int LastYear = 2300;
// BulkChanges::MaxMonths holds the same 5 for the bulk change; altering only one would make the
// two accept different periods.
constexpr int MaxMonthsOfAid = 5;

} // namespace

QList<Problem> validateApplication(const ApplicationDraft& draft, const ApplicationStore& store, const AidTable& table)
{
    using Tone = Problem::Tone;
    const ApplicationRecord& a = draft.application;
    QList<Problem> problems;
    // Returns a copy of the list, earlier questions included. The caller must return that result,
    // or the checks would run on.
    auto stopAt = [&](const char* field, const QString& text) {
        problems.append(Problem::stop(QString::fromLatin1(field), text));
        return problems;
    };
    auto failed = [&](const char* heading, const QString& error) {
        problems.append(Problem::fail(QString::fromLatin1(heading), error));
        return problems;
    };

    // An empty CNP raises this question too, since acceptGol stays false.
    if (!CnpCode::getCorect(a.cnp))
        problems.append(Problem::ask(QStringLiteral("Verificare date"),
                                     QStringLiteral("\rCNP incorect!\rContinuam asa?"), Tone::Error));
    if (a.nrCere == 0)
        return stopAt("Nr_Cere", QStringLiteral("Numar de cerere incorect!"));
    const int year = draft.startYear();
    if (year < FirstYear || year > LastYear)
        return stopAt("AnulDec", QStringLiteral("Anul este incorect!"));
    // Without the heating aid an application carries supplements only and needs no period.
    if (a.cuAjut && (a.nrLuni < 1 || a.nrLuni > MaxMonthsOfAid))
        return stopAt("Nr_Luni", QStringLiteral("Perioada incorecta pentru Ajutor!"));
    if (a.titular.trimmed().isEmpty())
        return stopAt("Edit2", QStringLiteral("Lipseste numele si prenumele titularului!"));
    if (a.localit.trimmed().isEmpty())
        return stopAt("Localit", QStringLiteral("Lipseste Localitatea titularului!"));
    // Must precede the children check, which subtracts the holder: with 4 members, 2 + 1 children
    // pass and 2 + 2 stop.
    if (a.nrMembri < 1)
        return stopAt("NrMembri", QStringLiteral("Numar de membri incorect!"));
    if (isClosed(a.statut) && a.motivR.trimmed().isEmpty())
        return stopAt("MotivC", QStringLiteral("Nu ati scris motivul!"));
    // The holder is one of the members, and no child.
    if (a.copii14 + a.copii18 > a.nrMembri - 1)
        return stopAt("Copii14", QStringLiteral("Mai multi copii decat membri!"));
    if (a.lunaCrt == 0)
        return stopAt("NrMembri", QStringLiteral("Luna in lucru incorecta!"));

    // When modifying, the application's own key is excluded, or its stored row would count as a
    // duplicate of itself.
    const std::optional<qint64> self = draft.isAdding() ? std::nullopt : std::optional<qint64>(a.nrcrt);
    const Result<bool> holder = store.holderInMonth(a.cnp, a.lunaCrt, self);
    if (!holder.ok())
        return failed("CNP existent", holder.error());
    if (holder.value())
        problems.append(
            Problem::ask(QStringLiteral("CNP existent"),
                         QStringLiteral("Exista deja acest titular in luna aceasta!\rIntroducem totusi cererea asa?"),
                         Tone::Warning));
    // The year comes from the application date, not from the start year checked above.
    const Result<bool> number = store.numberInMonth(a.nrCere, a.lunaCrt, a.dataCere.year(), self);
    if (!number.ok())
        return failed("Memorare Cerere", number.error());
    // Unlike a repeated holder, a repeated number cannot be confirmed away; the store checks it
    // again inside the writing's transaction.
    if (number.value())
        return stopAt("Nr_Cere", ApplicationStore::NumberTaken);
    // Takes no exclusion, so the members of the application being modified are searched as well.
    const auto asMember = store.holderAsMember(a.cnp, a.lunaCrt);
    if (!asMember.ok())
        return failed("Validare Cerere", asMember.error());
    if (asMember.value())
        problems.append(Problem::ask(QStringLiteral("Validare Cerere"),
                                     QStringLiteral("\rAcest CNP exista la Cererea \r")
                                         + QString::number(asMember.value()->nrCere) + QStringLiteral(" la Membrul: ")
                                         + asMember.value()->titular + u'\r' + QStringLiteral("Continuam asa?"),
                                     Tone::Warning));

    // An active status needs an income the table grants aid for, heating aid ticked or not.
    if (isActive(a.statut) && AidCalculation::calculeazaCuantum(table, int(a.nrMembri), true, a.tvenit) == 0) {
        problems.append(Problem::tell(QStringLiteral("Memorare Cerere"),
                                      QStringLiteral("\rCererea NU se incadreaza pentru ajutor!"), Tone::Error));
        return stopAt("StatutD", QStringLiteral("Cererea NU poate fi ") + statusText(*a.statut) + QStringLiteral("A!"));
    }
    // Reached with an empty list or with at most three questions.
    return problems;
}
