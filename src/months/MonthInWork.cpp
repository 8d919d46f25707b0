/*
 * Holds the chosen month as trimmed text, read from the settings at construction and again by
 * reload(). Both reload() and set() end in take(), so changed() goes out only when the text really
 * differs.
 */
#include "months/MonthInWork.h"

#include "core/Settings.h"
#include "core/SettingsKeys.h"
#include "store/MonthCode.h"

MonthInWork::MonthInWork(Settings& settings, QObject* parent)
    : QObject(parent), m_settings(settings),
      m_text(settings.readSetting(SettingsKeys::Variabile, SettingsKeys::LunaLucru).trimmed())
{}

Status MonthInWork::set(const QString& text)
{
    const QString month = text.trimmed();
    // Stored before take(): after a failed write neither m_text nor the listeners have changed.
    if (Status s = m_settings.writeSetting(SettingsKeys::Variabile, SettingsKeys::LunaLucru, month); !s)
        return s;
    take(month);
    return Status::success();
}

void MonthInWork::reload()
{
    take(m_settings.readSetting(SettingsKeys::Variabile, SettingsKeys::LunaLucru).trimmed());
}

void MonthInWork::take(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    emit changed();
}

int MonthInWork::indexOf(const QString& text)
{
    const QString month = text.trimmed();
    if (month.size() < 7)
        return 0;
    // Only MM.YYYY itself: "13.2024" would otherwise stand for January 2025.
    const int index = MonthCode::monthIndex(month);
    // "03.2025" gives 2025 * 12 + 2 = 24302.
    return index > 0 && MonthCode::monthText(index) == month ? index : 0;
}
