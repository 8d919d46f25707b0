/*
 * Runs one command and exits with the code the registry returns; the commands must be registered
 * before run() looks at the arguments.
 */
#include "app/CliCommands.h"
#include "app/CliRegistry.h"
#include "core/RuntimeContext.h"
#include "store/sql/BlockSummaries.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv)
{
    // Has to exist before arguments() is read, which needs an application object.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("focarix-cli"));
    // mid(1) drops the program's own name.
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    // Short-lived: the scans' block summaries of the last runs come from the program folder.
    BlockSummaries::setLocalFolder(
        QDir(RuntimeContext::detectProgramFolder(arguments)).filePath(QStringLiteral("Cache")));
    QTextStream out(stdout);
    QTextStream err(stderr);
    CliRegistry registry;
    registerCliCommands(registry);
    const int code = registry.run(arguments, out, err);
    out.flush();
    err.flush();
    return code;
}
