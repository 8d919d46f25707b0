#include "applications/SupplementRules.h"

#include "applications/ApplicationRecord.h"
#include "core/TextOps.h"

qint64 SupplementRules::value(QChar kind, const AidTable& table, bool onlySource)
{
    switch (kind.unicode()) {
    case u'L': return table.indL;
    case u'G': return table.indG;
    case u'T': return table.indT;
    case u'E': return onlySource ? table.indE2 : table.indE;
    default: return 0;
    }
}

bool SupplementRules::isOnlySource(double sumaE, const AidTable& table)
{
    return sumaE == double(table.indE2);
}

qint64 SupplementRules::leiLuna(double value)
{
    return TextOps::roundHalfUp(value);
}

bool SupplementRules::clearsSupplements(const QString& statut)
{
    return statut == QLatin1String("INCETAT") || statut == QLatin1String("RESPINS");
}

void SupplementRules::clearForStatus(ApplicationRecord& r)
{
    if (!clearsSupplements(r.statut))
        return;
    for (SupplementContract* c : {&r.gaz, &r.electrica, &r.termica}) {
        c->furnizor.clear();
        c->codClient.clear();
        c->pod.clear();
        c->value = 0;
    }
    r.sumaL = 0;
}

QString SupplementRules::matchReason(const QString& foundCodClient, const QString& foundPod,
                                     const QString& codClient, const QString& pod)
{
    QString reason;
    if (foundCodClient == codClient)
        reason = QStringLiteral("acelasi Cod de client");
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
    return r.electrica;
}

const SupplementContract& SupplementRules::contract(const ApplicationRecord& r, QChar kind)
{
    return contract(const_cast<ApplicationRecord&>(r), kind);
}
