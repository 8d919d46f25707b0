#pragma once

#include "core/Result.h"

#include <QLatin1String>
#include <QString>
#include <QStringList>

// Luni.lst in the data folder: the months that exist, one MM.YYYY a line, the
// newest added first.
class MonthList
{
public:
    static constexpr QLatin1String FileName{"Luni.lst"};

    // The months of the file in its order; a missing file is an empty list. Blank
    // lines are skipped.
    static QStringList load(const QString& dataFolder);
    // Writes the months (Windows line ends); an empty list deletes the file.
    static Status save(const QString& dataFolder, const QStringList& months);
};
