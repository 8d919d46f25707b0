#pragma once

#include <QLatin1String>
#include <QString>

// The texts of the change history. Histories written by earlier versions hold
// the same words, so they are kept exactly, capitals and final points included.
namespace HistoryTexts {

inline constexpr QLatin1String PornireProgram{"Pornire program"};
inline constexpr QLatin1String InchidereProgram{"Inchidere Program."};

// `number` is the application number, `date` the application date as dd.MM.yyyy.
inline QString adaugareCerere(const QString& number, const QString& applicant)
{
    return QStringLiteral("Adaugare Cerere ") + number + QStringLiteral(" - ") + applicant;
}
inline QString modificareCerere(const QString& number, const QString& applicant)
{
    return QStringLiteral("Modificare Cerere ") + number + QStringLiteral(" - ") + applicant;
}
inline QString stergereCerere(const QString& number, const QString& date, const QString& applicant)
{
    return QStringLiteral("Stergere Cerere ") + number + QLatin1Char('/') + date + QStringLiteral(" - ") + applicant;
}

inline constexpr QLatin1String NumerotareDispozitii{"Numerotare Dispozitii."};
inline constexpr QLatin1String NumerotareReferate{"Numerotare Referate."};
inline constexpr QLatin1String ModificareDataCereri{"Modificare Data Cereri."};
inline constexpr QLatin1String ModificareNumarLuni{"Modificare Numar luni."};
inline constexpr QLatin1String AdaugareStergereAjutor{"Adaugare/Stergere ajutor."};

// Months as MM.YYYY.
inline QString adaugareCereriDinLuna(const QString& chosenMonth, const QString& monthInWork)
{
    return QStringLiteral("Adaugare Cereri din luna ") + chosenMonth + QStringLiteral(" in luna ") + monthInWork;
}
inline QString stergereCereriDinLuna(const QString& chosenMonth)
{
    return QStringLiteral("Stergere Cereri care sunt si in luna ") + chosenMonth;
}

inline constexpr QLatin1String RecalculareCereri{"Recalculare cereri."};
inline constexpr QLatin1String ImportL416{"Import date din L416."};
inline constexpr QLatin1String ImportASF{"Import date din ASF."};

} // namespace HistoryTexts
