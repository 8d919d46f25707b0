#include "app/CliRegistry.h"

void CliRegistry::add(Command command)
{
    m_commands.append(std::move(command));
}

const CliRegistry::Command* CliRegistry::find(const QString& name) const
{
    for (const Command& c : m_commands)
        if (c.name == name)
            return &c;
    return nullptr;
}

void CliRegistry::printHelp(QTextStream& out) const
{
    out << "Usage: focarix-cli COMMAND [ARGUMENTS]\n\n"
           "Works on a Focarix data folder without the graphical interface.\n\n"
           "Commands:\n";
    qsizetype width = 0;
    for (const Command& c : m_commands)
        width = qMax(width, (c.name + u' ' + c.usage).size());
    for (const Command& c : m_commands)
        out << "  " << (c.name + u' ' + c.usage).leftJustified(width + 2) << c.summary << '\n';
    out << "\nOptions:\n  --help  show this text\n\n"
           "Exit codes: 0 done, 1 failed (message on stderr), 2 wrong usage.\n";
}

int CliRegistry::run(const QStringList& args, QTextStream& out, QTextStream& err) const
{
    if (args.isEmpty()) {
        printHelp(err);
        return WrongUsage;
    }
    const QString& name = args.first();
    if (name == QLatin1String("--help") || name == QLatin1String("-h") || name == QLatin1String("help")) {
        printHelp(out);
        return Done;
    }
    const Command* command = find(name);
    if (!command) {
        err << "focarix-cli: unknown command '" << name << "'. Try 'focarix-cli --help'.\n";
        return WrongUsage;
    }
    const QStringList rest = args.mid(1);
    if (rest.contains(QLatin1String("--help"))) {
        out << "Usage: focarix-cli " << command->name << ' ' << command->usage << "\n  " << command->summary << '\n';
        return Done;
    }
    Io io{out, err};
    return command->run(rest, io);
}

int CliRegistry::usage(Io& io, const QString& command, const QString& text)
{
    io.err << "focarix-cli " << command << ": " << text << '\n';
    return WrongUsage;
}

int CliRegistry::failed(Io& io, const QString& message)
{
    QString text = message;
    text.replace(u'\r', u'\n');
    io.err << text.trimmed() << '\n';
    return Failed;
}
