#pragma once

// "Situatia membrilor": each applicant of the month in work with each member of the
// household, names split into surname and first names; an applicant without
// members has one row with the member columns empty.

#include "core/Result.h"
#include "reports/PersonList.h"

#include <QString>

class MembersSituation
{
public:
    struct Name
    {
        QString surname;
        QString firstNames;
    };

    // Writes the list; returns the workbook's path.
    static Result<QString> run(const PersonListRequest& request);

    // The surname is the text before the first blank, the first names what follows
    // (at most 100 characters); a name of one word is all first names.
    static Name splitName(const QString& name);
};
