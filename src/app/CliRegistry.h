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

    // One subcommand of a command ("report ajpis", "archive pack"): what --help, the
    // manual page and the completion say of it, and what runs it.
    struct Subcommand
    {
        QString name;
        QString usage;   // its arguments after the name, e.g. "--data DIR --out DIR"
        QString summary; // one line for the command's --help
        Handler run;     // gets the arguments from the subcommand's name on
    };

    struct Command
    {
        QString name;
        QString usage;   // arguments after the name, e.g. "[--data DIR] STATEMENT"; with subcommands, unused
        QString summary; // one line for --help
        // Without subcommands: runs the command. With them: runs when the first argument
        // names none (may be empty; then the registry says which there are).
        Handler run;
        QList<Subcommand> subcommands = {};

        const Subcommand* findSubcommand(const QString& name) const;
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
    // One subcommand's usage: its summary and each option on a line of its own.
    static void printSubcommandHelp(QTextStream& out, const Command& command, const Subcommand& subcommand);
    // The manual page (man(7) markup) and the bash completion, made from the same table.
    void printManPage(QTextStream& out) const;
    void printBashCompletion(QTextStream& out) const;

    // A usage text as lines: "a X --b Y [--c Z] | d" gives {"a X", "  --b Y", "  [--c Z]", "d"}.
    // A subcommand is what stands between " | "; an option is its "--" (or "[--", "(--")
    // with its value; a word after an option that has one stands with the subcommand's
    // name ("--out DIR FILE" gives {"FILE", "  --out DIR"}).
    static QStringList usageLines(const QString& usage);

    // "focarix-cli COMMAND: TEXT" on stderr; WrongUsage.
    static int usage(Io& io, const QString& command, const QString& text);
    // The usage error for an argument a parser does not know, naming it: "unknown
    // option '--x'" or "wrong argument 'x'".
    static int unknownArgument(Io& io, const QString& command, const QString& argument);
    static QString unknownArgumentText(const QString& argument);
    // The message on stderr, its "\r" line breaks as new lines; Failed.
    static int failed(Io& io, const QString& message);

private:
    QList<Command> m_commands;
};
