/*
 * Runs one command from the command line: the registry is filled first, run gets the arguments
 * without the program name, and its result becomes the exit code.
 */
#include "app/CliCommands.h"
#include "app/CliRegistry.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("focarix-cli"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    CliRegistry registry;
    registerCliCommands(registry);
    const int code = registry.run(QCoreApplication::arguments().mid(1), out, err);
    out.flush();
    err.flush();
    return code;
}
