#pragma once

#include "applications/MemberRow.h"

// What the member dialog proposes and what it makes of the fields before its checks.
class MemberRules
{
public:
    // "Adauga membru": income 0 and role "beneficiar"; the first member is the holder
    // with the holder's CNP, a later one gets the holder's family name (up to and
    // including the first blank; nothing for a name without one) and no CNP.
    static MemberRow proposed(const QString& holderName, const QString& holderCnp, bool firstMember);
    // The name cleaned (CleanText, no blank left at either end).
    static MemberRow normalised(MemberRow member);
};
