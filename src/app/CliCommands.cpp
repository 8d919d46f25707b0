#include "app/CliCommands.h"

#include "app/CliRegistry.h"
#include "shell/Version.h"

void registerCliCommands(CliRegistry& registry)
{
    registry.add({QStringLiteral("version"), QString(), QStringLiteral("print the program name and version"),
                  [](const QStringList& args, CliRegistry::Io& io) {
                      if (!args.isEmpty()) {
                          io.err << "focarix-cli version: takes no arguments\n";
                          return int(CliRegistry::WrongUsage);
                      }
                      io.out << Version::programName() << ' ' << Version::text() << '\n';
                      return int(CliRegistry::Done);
                  }});
}
