#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>

// The subcommands of focarix-cli. Each subsystem adds its own; main() runs one.
// Exit codes: 0 done, 1 failed (message on stderr), 2 wrong usage.
class CliRegistry
{
public:
    enum ExitCode { Done = 0, Failed = 1, WrongUsage = 2 };

    struct Io
    {
        QTextStream& out;
        QTextStream& err;
    };
    using Handler = std::function<int(const QStringList& args, Io& io)>;

    struct Command
    {
        QString name;
        QString usage;   // arguments after the name, e.g. "[--data DIR] STATEMENT"
        QString summary; // one line for --help
        Handler run;
    };

    void add(Command command);
    const Command* find(const QString& name) const;
    const QList<Command>& commands() const { return m_commands; }

    // args: everything after the program name.
    int run(const QStringList& args, QTextStream& out, QTextStream& err) const;
    // One line a command with its summary, within 80 columns.
    void printHelp(QTextStream& out) const;
    // One command's whole usage: each subcommand and each option on a line of its own.
    static void printCommandHelp(QTextStream& out, const Command& command);
    // The manual page (man(7) markup) and the bash completion, made from the same table.
    void printManPage(QTextStream& out) const;
    void printBashCompletion(QTextStream& out) const;

    // A usage text as lines: "a X --b Y [--c Z] | d" gives {"a X", "  --b Y", "  [--c Z]", "d"}.
    // A subcommand is what stands between " | "; an option runs from its "--" (or "[--") to
    // the next one.
    static QStringList usageLines(const QString& usage);

    // "focarix-cli COMMAND: TEXT" on stderr; WrongUsage.
    static int usage(Io& io, const QString& command, const QString& text);
    // The message on stderr, its "\r" line breaks as new lines; Failed.
    static int failed(Io& io, const QString& message);

private:
    QList<Command> m_commands;
};
