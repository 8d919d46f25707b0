#pragma once

#include <QString>

// Files and folders. The operations report nothing themselves: they return false
// or an empty result and the caller decides what to say.
class FileOps
{
public:
    // <tempFolder>/TmpFocarix/<base><n><extension> for the first n (0 … 999) whose
    // file does not exist or can be deleted and is not open in the office suite (its
    // officeLockFile beside it); empty when none can be had.
    static QString tempFileName(const QString& tempFolder, const QString& base, const QString& extension);
    // <tempFolder>/<base><n> for the first n (0 … 99) that does not exist or that
    // deleteFolder removes, created; empty when none can be had.
    static QString tempSubfolder(const QString& tempFolder, const QString& base);
    // Deletes the folder with all its contents; true when it is gone.
    static bool deleteFolder(const QString& folder);
    // Copies the source into a new target, then removes the source. The source is
    // kept whenever the copy is not complete.
    static bool moveByCopy(const QString& source, const QString& target);
    // Writes the program's resource `name` of kind `type` (":/<type>/<name>") to the
    // path in place of what is there; false, the old file kept whole, when the
    // resource cannot be written.
    static bool saveResource(const QString& name, const QString& type, const QString& path);
    // Flushes the folder, so that a name just made, renamed or removed in it (`file`,
    // told to the test seam) lasts a power cut; true where the file system cannot
    // flush a folder at all.
    static bool syncFolder(const QString& folder, const QString& file = QString());
    // The lock file that LibreOffice (and OpenOffice) keeps beside a document it has
    // open: ".~lock.<name>#".
    static QString officeLockFile(const QString& path);
};
