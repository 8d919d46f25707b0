#pragma once

#include "admin/TemplateCatalog.h"
#include "core/Result.h"

// The town hall's own wording of a template, and bringing back the one the program carries.
class TemplateCustomization
{
public:
    // The template's file in the data folder, written out first when it is missing,
    // ready to open in the desktop's program for it.
    static Result<QString> fileToEdit(const QString& dataFolder, const CarriedTemplate& entry);

    // Replaces the file in the data folder by the carried template. Refused, the file
    // left as it is, while it is open in an office program (its lock file is beside
    // it) or when it cannot be deleted, and when the program does not carry it.
    static Status restore(const QString& dataFolder, const CarriedTemplate& entry);
};
