#pragma once

class CliRegistry;

// The commands `document` and `number`: the documents of the applications, the
// dispositions and referrals, and their numbering, without the window program.
void registerDocumentCommands(CliRegistry& registry);
