// Writes focarix-cli's manual page or its bash completion from the command table,
// so that they say what --help says: cli_docs --man|--bash-completion FILE
#include "app/CliCommands.h"
#include "app/CliRegistry.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <cstdio>

// Exits with 2 on a wrong command line, 1 when the file can't be opened or written, and 0 once the
// text is on its way to disk.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() != 2 || (args[0] != QLatin1String("--man") && args[0] != QLatin1String("--bash-completion"))) {
        std::fputs("usage: cli_docs --man|--bash-completion FILE\n", stderr);
        return 2;
    }
    CliRegistry registry;
    registerCliCommands(registry);
    QFile file(args[1]);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cli_docs: %s\n", qPrintable(file.errorString()));
        return 1;
    }
    QTextStream out(&file);
    if (args[0] == QLatin1String("--man"))
        registry.printManPage(out);
    else
        registry.printBashCompletion(out);
    // The stream and the file each hold a buffer, so both are emptied here. Left to the
    // destructors, a full disk would show up only after the result was decided, and a cut page
    // would pass for a good one.
    out.flush();
    if (out.status() != QTextStream::Ok || !file.flush()) {
        std::fprintf(stderr, "cli_docs: %s\n", qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}
