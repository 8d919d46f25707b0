#pragma once

#include "admin/AdminData.h"
#include "core/Problem.h"

#include <QList>

// The checks of "Memoreaza si inchide" on the administration form, in the order the
// administrator meets them; the first one found stops the save.
class AdminValidation
{
public:
    // Texts cleaned as they are stored, and the county code filled from the county when
    // it was left empty.
    static AdminData normalised(AdminData data);
    static QList<Problem> validateAdminData(const AdminData& data);
};
