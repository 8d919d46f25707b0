#pragma once

#include "applications/ApplicationRecord.h"

// An application as the editor's fields give it when the clerk saves, before the save
// checks it. `application.nrcrt` is the application being modified, NewKey while adding.
struct ApplicationDraft
{
    ApplicationRecord application;

    bool isAdding() const { return application.nrcrt == ApplicationRecord::NewKey; }
    // The year of the first month of aid, as typed next to it.
    int startYear() const { return application.lunaDec / 12; }

    // What the save makes of the fields before checking them: name, locality,
    // address and profession cleaned (CleanText, no blank left at either end);
    // "cu modificare" only with APROBAT; the reason cleaned for INCETAT and RESPINS
    // and dropped for any other status.
    ApplicationDraft normalised() const;
};
