/*
 * Prepares a member's fields around the member dialog: defaults when it opens, a cleaned name
 * before the checks.
 */
#include "applications/MemberRules.h"

#include "applications/ApplicationCodes.h"
#include "core/TextOps.h"

MemberRow MemberRules::proposed(const QString& holderName, const QString& holderCnp, bool firstMember)
{
    MemberRow m;
    m.calitate = ApplicationCodes::calitati().constFirst();
    const QString holder = TextOps::cleanText(holderName).trimmed();
    if (firstMember) {
        m.titular = holder;
        m.cnp = holderCnp;
    } else {
        // "Pop Ana" gives "Pop " with its blank; holder is already trimmed, so a blank found is
        // never at index 0.
        const qsizetype blank = holder.indexOf(u' ');
        m.titular = blank < 0 ? QString() : holder.left(blank + 1);
    }
    return m;
}

MemberRow MemberRules::normalised(MemberRow member)
{
    member.titular = TextOps::cleanText(member.titular).trimmed();
    return member;
}
