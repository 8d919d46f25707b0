/*
 * Gives the Romanian wording for findings: a short label for each kind and a count that follows
 * the grammar of numerals.
 */
#include "reports/MonthFinding.h"

QString MonthFinding::countText(qsizetype count)
{
    if (count == 1)
        return QStringLiteral("o problema");
    // The last two digits decide whether "de" is needed: 119 leaves 19 and gives "119 probleme",
    // 120 leaves 20 and gives "120 de probleme", 100 leaves 0 and takes it too.
    const qsizetype tail = count % 100;
    return QStringLiteral("%1 %2probleme").arg(count).arg(tail == 0 || tail >= 20 ? QStringLiteral("de ") : QString());
}

QString MonthFinding::kindText(Kind kind)
{
    switch (kind) {
    case Kind::CnpCheckDigit:
        return QStringLiteral("CNP incorect");
    case Kind::CnpBirthDate:
        return QStringLiteral("Data nasterii imposibila");
    case Kind::CnpTwice:
        return QStringLiteral("CNP in doua cereri");
    case Kind::DispositionMissing:
        return QStringLiteral("Fara dispozitie");
    case Kind::DispositionBeforeApplication:
        return QStringLiteral("Dispozitie inaintea cererii");
    case Kind::SupplementIncomplete:
        return QStringLiteral("Supliment incomplet");
    case Kind::ContractTwice:
        return QStringLiteral("Contract in doua cereri");
    case Kind::IncomeMismatch:
        return QStringLiteral("Venituri diferite");
    case Kind::MemberCountMismatch:
        return QStringLiteral("Numar de membri diferit");
    case Kind::AidChanged:
        return QStringLiteral("Ajutor de recalculat");
    case Kind::ReasonMissing:
        return QStringLiteral("Fara motiv");
    }
    // Reached just for a value outside the enum. The switch has no default label, so compilers can
    // warn when a new Kind lacks its text.
    return {};
}
