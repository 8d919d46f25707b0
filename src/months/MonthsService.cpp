#include "months/MonthsService.h"

#include "months/MonthList.h"
#include "shell/RuntimeContext.h"
#include "shell/Settings.h"
#include "shell/SettingsKeys.h"
#include "store/MonthCode.h"
#include "store/sql/SqlEngine.h"

MonthsService::MonthsService(const RuntimeContext& context, Settings& settings)
    : m_context(context), m_settings(settings)
{
}

QStringList MonthsService::LoadList() const
{
    return MonthList::Load(m_context.DataFolder());
}

Status MonthsService::SaveList(const QStringList& months) const
{
    return MonthList::Save(m_context.DataFolder(), months);
}

QString MonthsService::MonthInWork() const
{
    return m_settings.ReadSetting(SettingsKeys::Variabile, SettingsKeys::LunaLucru);
}

Status MonthsService::StoreMonthInWork(const QString& month) const
{
    return m_settings.WriteSetting(SettingsKeys::Variabile, SettingsKeys::LunaLucru, month);
}

Result<bool> MonthsService::AddMonth(QStringList& months, const QString& month) const
{
    if (months.contains(month))
        return false;
    if (Status s = StoreMonthInWork(month); !s)
        return Result<bool>::failure(s.error());
    months.prepend(month);
    return true;
}

Result<qint64> MonthsService::DeleteApplications(int code) const
{
    const SqlEngine sql(m_context.DataFolder());
    const auto members = sql.execute(
        QStringLiteral("DELETE FROM \"Oameni.dbf\" WHERE NRCRT IN (SELECT NRCRT FROM \"Cereri.dbf\" WHERE LUNACRT=?)"),
        {Value::number(code)});
    if (!members.ok())
        return members;
    return sql.execute(QStringLiteral("DELETE FROM \"Cereri.dbf\" WHERE LUNACRT=?"), {Value::number(code)});
}

Result<QString> MonthsService::DeleteMonth(QStringList& months, const QString& month) const
{
    using R = Result<QString>;
    // A line that is no month (code 0) has no applications: LUNACRT 0 is never a month's.
    if (const int code = MonthCode::MonthIndex(month); code > 0)
        if (const auto deleted = DeleteApplications(code); !deleted.ok())
            return R::failure(deleted.error());
    QStringList remaining = months;
    remaining.removeAll(month);
    if (Status s = SaveList(remaining); !s)
        return R::failure(s.error());
    months = remaining;
    const QString inWork = months.isEmpty() ? QString() : months.first();
    if (Status s = StoreMonthInWork(inWork); !s)
        return R::failure(s.error());
    return inWork;
}

Status MonthsService::SaveAndChoose(const QStringList& months, const QString& chosen) const
{
    if (Status s = SaveList(months); !s)
        return s;
    return StoreMonthInWork(chosen);
}

QString MonthsService::MonthText(int month, int year)
{
    return QStringLiteral("%1.%2").arg(month, 2, 10, QLatin1Char('0')).arg(year, 4, 10, QLatin1Char('0'));
}

bool MonthsService::YearAccepted(int year, int currentYear)
{
    return year >= FirstYear && year <= currentYear + 1;
}

bool MonthsService::PaymentYearAccepted(int year, int currentYear)
{
    return year >= FirstPaymentYear && year <= currentYear;
}

int MonthsService::Code(const QString& monthInWork)
{
    const QString text = monthInWork.trimmed();
    if (text.size() < 7)
        return 0;
    return MonthCode::MonthIndex(text);
}

QStringList MonthsService::OtherMonths(const QStringList& months, const QString& monthInWork)
{
    QStringList others = months;
    others.removeAll(monthInWork);
    return others;
}

QStringList MonthsService::SeasonMonths()
{
    return {QStringLiteral("Noiembrie"), QStringLiteral("Decembrie"), QStringLiteral("Ianuarie"),
            QStringLiteral("Februarie"), QStringLiteral("Martie")};
}

QStringList MonthsService::TwelveMonths()
{
    return {QStringLiteral("Ianuarie"), QStringLiteral("Februarie"), QStringLiteral("Martie"),
            QStringLiteral("Aprilie"),  QStringLiteral("Mai"),       QStringLiteral("Iunie"),
            QStringLiteral("Iulie"),    QStringLiteral("August"),    QStringLiteral("Septembrie"),
            QStringLiteral("Octombrie"), QStringLiteral("Noiembrie"), QStringLiteral("Decembrie")};
}

QString MonthsService::SeasonCode(int position)
{
    static const char* const codes[] = {"11", "12", "01", "02", "03"};
    if (position < 0 || position >= 5)
        return {};
    return QString::fromLatin1(codes[position]);
}
