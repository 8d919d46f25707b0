/*
 * Reads and writes the editor's defaults as text settings. Each value is checked on its own, so
 * one unreadable setting falls back without spoiling the others.
 */
#include "applications/ApplicationDefaults.h"

#include "core/Settings.h"
#include "core/SettingsKeys.h"

#include <QRegularExpression>

namespace SK = SettingsKeys;

ApplicationDefaults::Period ApplicationDefaults::readPeriod(const Settings& settings, const QDate& today)
{
    Period p;
    bool ok = false;
    const int start = settings.readSetting(SK::Constante, SK::LunaI).trimmed().toInt(&ok);
    // toInt gives 0 on failure, which would pass as January, so ok is tested with the range.
    if (ok && start >= 0 && start <= 11)
        p.startMonth = start;
    const int year = settings.readSetting(SK::Constante, SK::AnulI).trimmed().toInt(&ok);
    p.startYear = ok ? year : today.year();
    // The pattern rules out signs and longer numbers: "05" gives 5, while "-3" and "120" leave the
    // default.
    static const QRegularExpression twoDigits(QStringLiteral("^[0-9]{1,2}$"));
    const QString months = settings.readSetting(SK::Constante, SK::PerI).trimmed();
    if (twoDigits.match(months).hasMatch())
        p.months = months.toInt();
    return p;
}

Status ApplicationDefaults::writePeriod(Settings& settings, const Period& p)
{
    // Each write waits for the one before; after a failure the earlier ones stay written.
    Status s = settings.writeSetting(SK::Constante, SK::LunaI, QString::number(p.startMonth));
    if (s)
        s = settings.writeSetting(SK::Constante, SK::AnulI, QString::number(p.startYear));
    if (s)
        s = settings.writeSetting(SK::Constante, SK::PerI, QString::number(p.months));
    return s;
}

bool ApplicationDefaults::totalsFromMembers(const Settings& settings)
{
    // A missing or unreadable value counts as 0 and so means off.
    return settings.readSetting(SK::Index, SK::Actualizare).trimmed().toInt() > 1;
}

Status ApplicationDefaults::setTotalsFromMembers(Settings& settings, bool on)
{
    return settings.writeSetting(SK::Index, SK::Actualizare, on ? QStringLiteral("2") : QStringLiteral("1"));
}
