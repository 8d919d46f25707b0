#pragma once

#include "core/Result.h"

#include <QString>
#include <QStringList>

class MonthInWork;
class RuntimeContext;

// The months that exist and the month in work: adding a month, deleting one with
// all its applications and their members, choosing the month in work, and the
// rules of the two month pickers. The list itself is the caller's (the months
// form shows it); the file is written here, the month in work set here.
class MonthsService
{
public:
    MonthsService(const RuntimeContext& context, MonthInWork& monthInWork);

    // Years a new month may have: from this one up to the year after the current one.
    static constexpr int FirstYear = 2006;
    // Years the payment-month picker accepts: from this one up to the current year.
    static constexpr int FirstPaymentYear = 2010;

    QStringList loadList() const;
    Status saveList(const QStringList& months) const;

    MonthInWork& monthInWork() const { return m_monthInWork; }

    // Puts the month at the top of the list and makes it the month in work; the list
    // file is not written. False, nothing changed, when it is listed already.
    Result<bool> addMonth(QStringList& months, const QString& month) const;

    // Deletes the month's applications and their members, then removes the month
    // from the list, writes the list and makes its first month the month in work
    // (none when the list is now empty), which is returned. The rows go first: when
    // they cannot be deleted the month stays listed and can be deleted again.
    Result<QString> deleteMonth(QStringList& months, const QString& month) const;

    // "Memoreaza si inchide": the list written, the chosen month (or none) in work.
    Status saveAndChoose(const QStringList& months, const QString& chosen) const;

    // "MM.YYYY" of month 1 … 12 and a year.
    static QString monthText(int month, int year);
    static bool yearAccepted(int year, int currentYear);
    static bool paymentYearAccepted(int year, int currentYear);
    // The month index of the month in work as displayed; 0 when none is chosen or
    // it is not MM.YYYY.
    static int code(const QString& monthInWork);
    // The months another month may be chosen from: all but the month in work.
    static QStringList otherMonths(const QStringList& months, const QString& monthInWork);
    // The heating season's payment months: "Noiembrie" … "Martie" → "11", "12", "01",
    // "02", "03"; empty for another position.
    static QStringList seasonMonths();
    static QStringList twelveMonths();
    static QString seasonCode(int position);

private:
    // Members first: they are found through the applications.
    Result<qint64> deleteApplications(int code) const;

    const RuntimeContext& m_context;
    MonthInWork& m_monthInWork;
};
