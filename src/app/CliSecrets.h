#pragma once

#include <QString>

// A secret never comes as an argument, where other users of the machine could read
// it: from its environment variable, or else the next line of standard input (so a
// command asking two takes them from two lines, in the order it asks).
namespace CliSecrets {
QString read(const char* variable);
inline constexpr char BackupPassphrase[] = "FOCARIX_BACKUP_PASSPHRASE";
} // namespace CliSecrets
