#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// How the main program starts the updater at every start: the program `upgrade`
// installed beside it, with the product number, the running version, the county
// position and the UAT name; the folders it should use go before them as options.
struct UpdaterLaunch
{
    static QString programName() { return QStringLiteral("upgrade"); }

    static QStringList arguments(int countyPosition, const QString& uatName);

    // Options the updater reads before its four arguments: the program folder (where
    // the installer is left) and the machine settings folder.
    static QStringList folderOptions(const QString& programFolder, const QString& machineFolder);

    using Launcher = std::function<bool(const QString&, const QStringList&, const QString&)>;
    // Starts the updater found in binFolder; false when it is not there or did not start.
    static bool start(const QString& binFolder, const QStringList& arguments, const QString& workFolder,
                      const Launcher& launcher = {});
};
