#pragma once

class CliRegistry;

// focarix-cli check and overview: the month looked over before its reports, and in
// one picture.
void registerGlanceCommands(CliRegistry& registry);
