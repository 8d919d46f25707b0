/*
 * Checks an energy contract before it is saved: first its own fields, then the month's other
 * applications for the same client code or consumption point. The first field that fails ends the
 * checks; a match elsewhere only asks whether to go on.
 */
#include "applications/SupplementValidation.h"

#include "applications/ApplicationStore.h"
#include "applications/CnpCode.h"
#include "applications/SupplementRules.h"

QList<Problem> validateSupplement(QChar kind, const SupplementContract& c, int lunaCrt, qint64 nrcrt,
                                  const ApplicationStore& store)
{
    QList<Problem> problems;
    // Adds the stop and returns the list, so that each test can leave the function in one
    // statement.
    auto stopAt = [&](const char* field, const QString& text) {
        problems.append(Problem::stop(QString::fromLatin1(field), text));
        return problems;
    };
    // Texts are tested without trimming, so pass a contract that has been through
    // SupplementRules::cleaned().
    if (c.furnizor.isEmpty())
        return stopAt("Furnizor", QStringLiteral("Lipseste Furnizorul!"));
    // For G and E a code of two characters stops here and one of three passes; an empty code
    // passes for T only.
    if (!SupplementRules::clientCodeAccepted(kind, c.codClient))
        return stopAt("CodClient", QStringLiteral("Lipseste Codul de Client!"));
    // The contract holder may be left without a CNP.
    if (!c.cnp.isEmpty() && !CnpCode::getCorect(c.cnp))
        return stopAt("CNP", QStringLiteral("CNP incorect!"));
    // Thermal energy without a client code: nothing to save, nothing to say.
    if (c.codClient.isEmpty())
        return stopAt("CodClient", QString());

    // From here on furnizor and codClient are both filled, so the search does not run on empty
    // ones.
    const auto hit = store.contractInMonth(kind, lunaCrt, nrcrt, c.furnizor, c.codClient, c.pod);
    if (!hit.ok()) {
        problems.append(Problem::fail(QStringLiteral("Verificare Coduri"), hit.error()));
        return problems;
    }
    if (hit.value()) {
        const ApplicationStore::Hit& h = *hit.value();
        problems.append(Problem::ask(QStringLiteral("Verificare Coduri"),
                                     QStringLiteral("Mai exista ")
                                         + SupplementRules::matchReason(h.codClient, h.pod, c.codClient, c.pod) + u'\r'
                                         + QStringLiteral("la Cererea ") + QString::number(h.nrCere) + u'/'
                                         + h.dataCere.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" - ")
                                         + h.titular + u'!' + u'\r' + QStringLiteral("Continuam asa?"),
                                     Problem::Tone::Warning));
    }
    return problems;
}
