#pragma once

#include <QString>
#include <QtGlobal>

// Something in the month's applications that would make a report wrong, with the
// application it was found on.
struct MonthFinding
{
    // In the order the list shows them.
    enum class Kind {
        CnpCheckDigit,      // a holder's or member's CNP fails its check digit
        CnpBirthDate,       // … or holds no possible birth date
        CnpTwice,           // one person in two applications of the month
        DispositionMissing, // approved or modified without disposition number or date
        DispositionBeforeApplication,
        SupplementIncomplete, // supplier, client code or consumption point missing
        ContractTwice,        // one supply contract in two applications
        IncomeMismatch,       // members' incomes do not add up to TVENIT
        MemberCountMismatch,  // NR_MEMBRI differs from the members listed
        AidChanged,           // the aid table now gives another amount
        ReasonMissing,        // INCETAT or RESPINS without a reason
    };

    Kind kind;
    qint64 nrcrt = 0;  // the application's key, for opening it in the editor
    qint64 nrCere = 0; // its number, as the clerk knows it
    QString titular;
    QString message;

    bool operator==(const MonthFinding&) const = default;

    // The kind as the list names it ("CNP incorect", …).
    static QString kindText(Kind kind);
    // "o problema", "3 probleme", "20 de probleme".
    static QString countText(qsizetype count);
};
