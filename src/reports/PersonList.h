#pragma once

// "Lista persoanelor si varsta": every member of the households that receive the
// aid in the month in work, with income, relationship, age and birth date (the
// last two worked out by the template's formulas from the CNP and today's date).

#include "core/Result.h"

#include <QString>

class Dataset;

struct PersonListRequest
{
    QString dataFolder;  // Cereri.dbf and Oameni.dbf
    QString tempFolder;  // work files
    int monthInWork = 0; // year * 12 + month - 1
    QString outputFile;  // empty: a new work file of the temporary folder
};

class PersonList
{
public:
    // Writes the list; returns the workbook's path.
    static Result<QString> run(const PersonListRequest& request);

    // A carried list template (`resource`) with `data` written at its marker row,
    // saved at `outputFile` or, when that is empty, in a new work file of the
    // temporary folder named after `workBase`. Returns the workbook's path.
    static Result<QString> writeList(const QString& resource, Dataset& data, const QString& tempFolder,
                                     const QString& outputFile, const QString& workBase);
};
