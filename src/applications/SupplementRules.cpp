/*
 * Holds the rules of the supplements by kind letter: what each is worth, how a contract is
 * prepared, and what a closed status removes. proposed() fills the dialog, granted() makes the
 * contract to save by way of cleaned() and value(), and contract() picks the record's field for a
 * kind.
 */
#include "applications/SupplementRules.h"

#include "applications/ApplicationRecord.h"
#include "core/TextOps.h"

qint64 SupplementRules::value(QChar kind, const AidTable& table, bool onlySource)
{
    switch (kind.unicode()) {
    case u'L':
        return table.indL;
    case u'G':
        return table.indG;
    case u'T':
        return table.indT;
    case u'E':
        return onlySource ? table.indE2 : table.indE;
    default:
        return 0;
    }
}

bool SupplementRules::isOnlySource(double sumaE, const AidTable& table)
{
    // If indE and indE2 are equal, electricity at that value reads as the only source.
    return sumaE == double(table.indE2);
}

qint64 SupplementRules::leiLuna(double value)
{
    return TextOps::roundHalfUp(value);
}

void SupplementRules::clearForStatus(ApplicationRecord& r)
{
    if (!isClosed(r.statut))
        return;
    for (SupplementContract* c : {&r.gaz, &r.electrica, &r.termica}) {
        c->furnizor.clear();
        c->codClient.clear();
        c->pod.clear();
        c->value = 0;
    }
    r.sumaL = 0;
}

SupplementContract SupplementRules::cleaned(QChar kind, SupplementContract c)
{
    for (QString* s : {&c.titular, &c.cnp, &c.furnizor, &c.codClient, &c.pod})
        *s = TextOps::cleanText(*s).trimmed();
    if (kind == u'T')
        c.pod.clear();
    return c;
}

SupplementContract SupplementRules::proposed(const SupplementContract& stored, const QString& holderName,
                                             const QString& holderCnp)
{
    SupplementContract c = stored;
    // Name and CNP go together: a stored holder name keeps its own CNP, even an empty one.
    if (c.titular.isEmpty()) {
        c.titular = TextOps::cleanText(holderName).trimmed();
        c.cnp = holderCnp;
    }
    return c;
}

SupplementContract SupplementRules::granted(QChar kind, const SupplementContract& contract, const AidTable& table,
                                            bool onlySource)
{
    SupplementContract c = cleaned(kind, contract);
    // The value is worked out afresh and what the contract held is dropped; onlySource counts for
    // kind E alone.
    c.value = double(value(kind, table, kind == u'E' && onlySource));
    return c;
}

bool SupplementRules::clientCodeAccepted(QChar kind, const QString& codClient)
{
    return kind == u'T' || codClient.size() >= 3;
}

QString SupplementRules::matchReason(const QString& foundCodClient, const QString& foundPod, const QString& codClient,
                                     const QString& pod)
{
    QString reason;
    if (foundCodClient == codClient)
        reason = QStringLiteral("acelasi Cod de client");
    // An empty pod is no match, or two contracts without one would be reported as having the same.
    if (!pod.isEmpty() && foundPod == pod) {
        if (!reason.isEmpty())
            reason += QStringLiteral(" si ");
        reason += QStringLiteral("acelasi POD");
    }
    return reason;
}

SupplementContract& SupplementRules::contract(ApplicationRecord& r, QChar kind)
{
    if (kind == u'G')
        return r.gaz;
    if (kind == u'T')
        return r.termica;
    // Every kind but G and T ends here, L too, so check isContractKind() first.
    return r.electrica;
}

const SupplementContract& SupplementRules::contract(const ApplicationRecord& r, QChar kind)
{
    // The cast only shares the choice made above; that overload changes nothing and the result
    // goes back as const.
    return contract(const_cast<ApplicationRecord&>(r), kind);
}
