#pragma once

#include "core/Result.h"

#include <QString>

// The output folder of a report: the folder the clerk picks with the report's own
// subfolder inside it, made anew for every run.
class ReportFolder
{
public:
    // The picked folder with the subfolder appended ("\LEMNE_AJPIS" or "LEMNE_AJPIS").
    static QString target(const QString& picked, const QString& subfolder);
    // The question asked when the folder is there already.
    static QString existsQuestion(const QString& folder);
    // Creates the folder with any missing parents.
    static Status create(const QString& folder);
    // Deletes the folder with everything in it, then creates it empty; fails, with
    // the message for the clerk, when something in it cannot be deleted.
    static Status replace(const QString& folder);
};
