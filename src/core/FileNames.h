#pragma once

#include <QString>

// Data folders come from Windows, where "LOG.DBF" and "Log.dbf" are one file.
class FileNames
{
public:
    // The existing entry of `folder` whose name equals `name` without regard to
    // case (the exact name first), or folder + "/" + name when none exists.
    static QString resolve(const QString& folder, const QString& name);
    // The same for a full path: its file name is looked up in its folder.
    static QString resolvePath(const QString& path);
};
