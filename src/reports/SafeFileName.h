#pragma once

#include <QString>
#include <QStringList>

// A name typed by a clerk or read from the tables (a supplier's, a locality's)
// made into one file or folder name: nothing in it can reach another folder or be
// refused by the file system.
namespace SafeFileName {

// Path separators, ":", "*", "?", quotes, "<", ">", "|" and control characters
// become "_"; leading and trailing blanks and trailing dots go ("." and ".." with
// them). A name that is left empty becomes the fallback.
QString of(const QString& name, const QString& fallback);

// `base` + extension, with " (2)", " (3)" … before the extension when a name
// already taken (without regard to case, as on the office's computers) would be
// overwritten; the new name is added to `taken`.
QString unique(const QString& base, const QString& extension, QStringList& taken);

} // namespace SafeFileName
