#include "applications/ApplicationDraft.h"

#include "core/TextOps.h"

namespace {

// A quote at either end becomes a blank that cleanText's own trimming came too early for.
QString clean(const QString& text)
{
    return TextOps::cleanText(text).trimmed();
}

} // namespace

ApplicationDraft ApplicationDraft::normalised() const
{
    ApplicationDraft d = *this;
    ApplicationRecord& r = d.application;
    for (QString* s : {&r.titular, &r.localit, &r.adresa, &r.sitProf})
        *s = clean(*s);
    if (r.statut != ApplicationStatus::Aprobat)
        r.cuModif = false;
    r.motivR = isClosed(r.statut) ? clean(r.motivR) : QString();
    return d;
}
