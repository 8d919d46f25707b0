#pragma once

#include "core/Result.h"

#include <QDir>
#include <QLatin1String>
#include <QString>

// Data folders come from Windows, where "LOG.DBF" and "Log.dbf" are one file.
class FileNames
{
public:
    // The tables' rollback journal and the lock file of their writers, in each data folder.
    static constexpr QLatin1String JournalFile{"Focarix.jrn"};
    static constexpr QLatin1String TableLockFile{"Focarix.lck"};

    // The existing entry of `folder` whose name equals `name` without regard to
    // case (the exact name first), or folder + "/" + name when none exists.
    static QString resolve(const QString& folder, const QString& name);
    // The same for a full path: its file name is looked up in its folder.
    static QString resolvePath(const QString& path);

    // Why `name` cannot stand as a file directly in a folder: a separator ("/", "\"),
    // a drive or stream (":"), "." or "..", nothing at all, a control character or a
    // Windows device (CON, NUL, COM1 … with any extension). Success when it can.
    // The reason is a phrase to put after "numele de fisier \"x\" ...".
    static Status checkBareName(const QString& name);

    // Whether Windows takes the name as a device, whatever its extension.
    static bool isDeviceName(const QString& name);

    // Files that belong to the processes working in the folder they lie in, not to
    // its data: the tables' journal and the lock files (ours, the settings files' and
    // the office suite's). Carried into another folder, a journal would be rolled
    // back against tables it was never made for; so none is packed into a backup
    // nor taken from one.
    static bool isFolderState(const QString& name);
};

// The one gate for a name read from a file (an archive entry, a journal record, a
// reply's attachment, a table named in a file): the path of that name in `folder`
// (an existing entry whatever its case) when it is a bare file name, otherwise the
// reason, naming it.
Result<QString> bareNameIn(const QDir& folder, const QString& nameFromFile);
