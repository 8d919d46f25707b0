#pragma once

class CliRegistry;

// Adds every subcommand the program knows to the registry.
void registerCliCommands(CliRegistry& registry);
