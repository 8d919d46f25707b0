#pragma once

#include <QString>

#include <functional>
#include <optional>

// A secret never comes as an argument, where other users of the machine could read
// it: from its environment variable, or else the next line of standard input (so a
// command asking two takes them from two lines, in the order it asks).
namespace CliSecrets {
QString read(const char* variable);
inline constexpr char BackupPassphrase[] = "FOCARIX_BACKUP_PASSPHRASE";
// The passphrase of encrypted backups, read once when an archive asks for it; a second
// question (after a refusal) has no other answer.
std::function<std::optional<QString>(const QString&)> passphraseOnce();
} // namespace CliSecrets
