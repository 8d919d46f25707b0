#pragma once

class CliRegistry;

// The commands of the backup archives and of the imports from the related programs.
void registerBackupCliCommands(CliRegistry& registry);
