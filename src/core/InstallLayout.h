#pragma once

#include <QString>

// Where the programs find each other and their desktop files. A package installs
// focarix and focarix-cli in PREFIX/bin, the updater in PREFIX/libexec/focarix and
// the desktop entry in PREFIX/share/applications; a program run from the build tree
// has the updater beside it and registers itself with the desktop.
class InstallLayout
{
public:
    static constexpr const char* DesktopFile = "focarix.desktop";

    // True when the desktop entry of a package lies in the prefix of `programFolder`.
    static bool isInstalled(const QString& programFolder);
    // The folder of the updater for a program in `programFolder`.
    static QString updaterFolder(const QString& programFolder, const QString& updaterName);
};
