#pragma once

#include "applications/AidTable.h"
#include "applications/ApplicationRecord.h"

#include <QString>

#include <optional>

class ApplicationStore;
class KeyCounters;
class MembersTable;

// An applicant who applied before: when the editor is given a correct CNP found in
// Cereri.dbf, the household of the latest application is proposed again.
class ReturningApplicant
{
public:
    // `current` with what the latest application `found` gives it: name, locality,
    // address, members, income, the other aids, payment mode, control data (a
    // profession only when it is one of the list's), children, and the application
    // number unless `newNumbering` ("numerotare noua"). While adding, the solid-fuel,
    // gas and electricity supplements it held come back with today's values; thermal
    // energy does not come back.
    static ApplicationRecord takeOver(ApplicationRecord current, const ApplicationRecord& found, const AidTable& table,
                                      bool adding, bool newNumbering);
    // What the editor says at the CNP: "A mai depus cererea nr.33 / 03.10.2024.";
    // LUNACRT 1 and 2 mark beneficiaries of the minimum income (VMG) and of the family
    // allowance (ASF) taken over from those programs.
    static QString notice(const ApplicationRecord& found);

    struct TakenOver
    {
        ApplicationRecord record; // `current` with what the latest application gives it
        QString notice;           // what the editor says at the CNP
        QString error;            // the members could not be copied; the rest stands
    };
    // The look-up of a correct CNP typed in the editor: none when nobody applied under
    // it (or the applications cannot be read). While adding, the members of the found
    // application replace those of the work table, under new keys (NROM) of `counters`.
    static std::optional<TakenOver> lookUp(const ApplicationStore& store, const QString& cnp,
                                           const ApplicationRecord& current, const AidTable& table, bool adding,
                                           bool newNumbering, MembersTable& members, KeyCounters& counters);
};
