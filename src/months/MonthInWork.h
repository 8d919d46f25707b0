#pragma once

#include "core/Result.h"

#include <QObject>
#include <QString>

class Settings;

// The month the program works on: every list, check, bulk change, document and
// report takes its month from here, and whatever shows it follows changed(). It is
// stored as LUNA_LUCRU of the data folder's settings so that the next start finds it.
//
// The stored value is read when the main window opens (reload()) and then kept:
// another workstation on the same data folder that chooses a month stores it for
// the next start, but does not move this workstation's work to a month its clerk
// does not see.
class MonthInWork : public QObject
{
    Q_OBJECT
public:
    explicit MonthInWork(Settings& settings, QObject* parent = nullptr);

    // "03.2025"; empty when none is chosen.
    QString text() const { return m_text; }
    // year * 12 + month - 1; 0 when none is chosen or the text is not MM.YYYY.
    int index() const { return indexOf(m_text); }

    // Stores the month (empty: none) and makes it the month in work. When it cannot
    // be stored the month in work stays as it was.
    [[nodiscard]] Status set(const QString& text);
    // Reads the stored month again: the data folder may have changed since.
    void reload();

    // The index of a month written MM.YYYY; 0 for any other text.
    static int indexOf(const QString& text);

signals:
    void changed();

private:
    void take(const QString& text);

    Settings& m_settings;
    QString m_text;
};
