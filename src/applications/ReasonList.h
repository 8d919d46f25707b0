#pragma once

#include "core/Result.h"

#include <QString>
#include <QStringList>

// Motive.lst in the program folder: the reasons for ceasing or rejecting an
// application that the editor offers, one a line. It is read as the settings files
// are (UTF-8 when it is valid UTF-8, else Windows-1250) and written in Windows-1250
// with CR LF line ends, whole or not at all.
class ReasonList
{
public:
    static constexpr QLatin1String FileName{"Motive.lst"};

    explicit ReasonList(const QString& programFolder);

    // The reasons in the file's order, blank lines left out; none when there is no file.
    QStringList read() const;
    Status write(const QStringList& reasons) const;
    // A reason neither empty nor already in `reasons` joins them and the whole list is
    // written; true when it was added.
    Result<bool> add(QStringList& reasons, const QString& reason) const;

private:
    QString m_path;
};
