#pragma once

class CliRegistry;

// focarix-cli report …: the county agency's reports, as the "Liste / Formulare" menu makes them.
void registerReportCommands(CliRegistry& registry);
