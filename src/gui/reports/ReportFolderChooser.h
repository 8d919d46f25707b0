#pragma once

// The output folder of a report ("ChooseReportFolder").

#include <QString>

#include <optional>

class Dialogs;

class ReportFolderChooser
{
public:
    // The folder the clerk picks (the picker shows `caption`) with the report's
    // `subfolder` inside it, made anew: an existing one is replaced after the
    // clerk agrees under `heading`. Nothing when the clerk cancels or declines,
    // or when the folder cannot be replaced or made (the clerk is told why).
    static std::optional<QString> chooseReportFolder(Dialogs& dialogs, const QString& heading, const QString& caption,
                                                     const QString& subfolder, const QString& startFolder = QString());
};
