#pragma once

#include "applications/AidTable.h"
#include "applications/ApplicationStatus.h"

#include <optional>

// The amounts stored with an application when the editor saves it.
class ApplicationAid
{
public:
    struct Amounts
    {
        double venitM = 0;  // income per member, to 4 decimals
        double cuantum = 0; // monthly heating aid, whole lei
        double total = 0;   // the aid over all its months
    };

    // The stored income per member: the total over the members (their fraction cut
    // off), to 4 decimals; 0 for no members.
    static double venitMembru(double members, double totalIncome);
    // members: the editor's count, its fraction cut off; 0 members gives an income per
    // member of 0. The aid is 0 unless the heating-aid box is ticked and the status is
    // an active one.
    static Amounts calculeazaCererea(const AidTable& table, double members, double totalIncome,
                                     std::optional<ApplicationStatus> statut, bool cuAjut, double nrLuni);
};
