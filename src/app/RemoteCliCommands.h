#pragma once

class CliRegistry;

// The remote backup service from the command line.
void registerRemoteCliCommands(CliRegistry& registry);
