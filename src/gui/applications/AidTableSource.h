#pragma once

#include "admin/AdminData.h"
#include "applications/AidTable.h"

// The aid table as the administration settings hold it at this moment.
class AidTableSource
{
public:
    static AidTable from(const AdminData& d)
    {
        AidTable t;
        for (int n = 0; n < AidTable::Rows; ++n) {
            t.lim[size_t(n)] = d.lim[size_t(n)];
            t.cu[size_t(n)] = d.cu[size_t(n)];
        }
        t.indL = d.indL;
        t.indG = d.indG;
        t.indT = d.indT;
        t.indE = d.indE;
        t.indE2 = d.indE2;
        return t;
    }
};
