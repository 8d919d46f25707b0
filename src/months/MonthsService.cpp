/*
 * Carries out changes to the month list, the month in work and the month's rows. The caller's list
 * is changed only once the storing steps before it have succeeded. addMonth() leaves the file to a
 * later saveList() or saveAndChoose(), while deleteMonth() writes it at once. Rows carry a numeric
 * month, so MonthInWork::indexOf() turns the list's text into the LUNACRT value.
 */
#include "months/MonthsService.h"

#include "core/RuntimeContext.h"
#include "months/MonthInWork.h"
#include "months/MonthList.h"
#include "store/Transaction.h"
#include "store/sql/SqlEngine.h"

MonthsService::MonthsService(const RuntimeContext& context, MonthInWork& monthInWork)
    : m_context(context), m_monthInWork(monthInWork)
{}

QStringList MonthsService::loadList() const
{
    return MonthList::load(m_context.dataFolder());
}

Status MonthsService::saveList(const QStringList& months) const
{
    return MonthList::save(m_context.dataFolder(), months);
}

Result<bool> MonthsService::addMonth(QStringList& months, const QString& month) const
{
    if (months.contains(month))
        return false;
    // Storing comes first, so a failure leaves the caller's list as it was.
    if (Status s = m_monthInWork.set(month); !s)
        return Result<bool>::failure(s.error());
    months.prepend(month);
    return true;
}

Result<qint64> MonthsService::deleteApplications(int code) const
{
    // The month's applications and their members go together.
    auto transaction = Transaction::begin(m_context.dataFolder());
    if (!transaction)
        return Result<qint64>::failure(transaction.error());
    const SqlEngine sql(m_context.dataFolder());
    // The subquery finds members through Cereri.dbf, so it must run while those rows still exist.
    const auto members = sql.execute(
        QStringLiteral("DELETE FROM \"Oameni.dbf\" WHERE NRCRT IN (SELECT NRCRT FROM \"Cereri.dbf\" WHERE LUNACRT=?)"),
        {Value::number(code)});
    if (!members.ok())
        return members;
    const auto deleted =
        sql.execute(QStringLiteral("DELETE FROM \"Cereri.dbf\" WHERE LUNACRT=?"), {Value::number(code)});
    if (!deleted.ok())
        return deleted;
    if (Status s = transaction.value().commit(); !s)
        return Result<qint64>::failure(s.error());
    // The count is of applications; members are not in it.
    return deleted;
}

Result<QString> MonthsService::deleteMonth(QStringList& months, const QString& month) const
{
    using R = Result<QString>;
    // A line that is not MM.YYYY has no applications: read as a month, "13.2024"
    // would take January 2025's with it.
    // The list goes first: a list that cannot be written (a full disk) then leaves the
    // month whole, where the other way round it would stay listed without its applications.
    QStringList remaining = months;
    // Works on a copy, so the caller's list still has the month if writing or deleting fails.
    remaining.removeAll(month);
    if (Status s = saveList(remaining); !s)
        return R::failure(s.error());
    // indexOf() gives 0 for text that is not a month, and then only the line is removed.
    if (const int code = MonthInWork::indexOf(month); code > 0)
        if (const auto deleted = deleteApplications(code); !deleted.ok()) {
            QString message = deleted.error();
            // Writes the month back into the file so that it can be deleted again; if that fails
            // too, both errors are told.
            if (Status back = saveList(months); !back)
                message += QStringLiteral("\r") + back.error();
            return R::failure(message);
        }
    months = remaining;
    const QString inWork = months.isEmpty() ? QString() : months.first();
    // The list and rows are already changed here, so a failure means only that the new month in
    // work was not stored.
    if (Status s = m_monthInWork.set(inWork); !s)
        return R::failure(s.error());
    return inWork;
}

Status MonthsService::saveAndChoose(const QStringList& months, const QString& chosen) const
{
    // A list that cannot be written leaves the month in work unchanged.
    if (Status s = saveList(months); !s)
        return s;
    return m_monthInWork.set(chosen);
}

QString MonthsService::monthText(int month, int year)
{
    // Padded with zeros to the form indexOf() reads: 3 and 2025 give "03.2025".
    return QStringLiteral("%1.%2").arg(month, 2, 10, QLatin1Char('0')).arg(year, 4, 10, QLatin1Char('0'));
}

bool MonthsService::yearAccepted(int year, int currentYear)
{
    // With currentYear 2025 this takes 2006 to 2026.
    return year >= FirstYear && year <= currentYear + 1;
}

bool MonthsService::paymentYearAccepted(int year, int currentYear)
{
    return year >= FirstPaymentYear && year <= currentYear;
}

int MonthsService::code(const QString& monthInWork)
{
    return MonthInWork::indexOf(monthInWork);
}

QStringList MonthsService::otherMonths(const QStringList& months, const QString& monthInWork)
{
    QStringList others = months;
    others.removeAll(monthInWork);
    return others;
}

QStringList MonthsService::seasonMonths()
{
    return {QStringLiteral("Noiembrie"), QStringLiteral("Decembrie"), QStringLiteral("Ianuarie"),
            QStringLiteral("Februarie"), QStringLiteral("Martie")};
}

QStringList MonthsService::twelveMonths()
{
    return {QStringLiteral("Ianuarie"),  QStringLiteral("Februarie"), QStringLiteral("Martie"),
            QStringLiteral("Aprilie"),   QStringLiteral("Mai"),       QStringLiteral("Iunie"),
            QStringLiteral("Iulie"),     QStringLiteral("August"),    QStringLiteral("Septembrie"),
            QStringLiteral("Octombrie"), QStringLiteral("Noiembrie"), QStringLiteral("Decembrie")};
}

QString MonthsService::seasonCode(int position)
{
    // In the order of seasonMonths(): position 2, Ianuarie, gives "01".
    static const char* const codes[] = {"11", "12", "01", "02", "03"};
    if (position < 0 || position >= 5)
        return {};
    return QString::fromLatin1(codes[position]);
}
