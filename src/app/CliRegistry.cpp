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

namespace {

constexpr qsizetype Columns = 80;

// Words of `text` laid into lines of at most `width` columns, each after `indent`.
QStringList wrapped(const QString& text, qsizetype indent, qsizetype width)
{
    QStringList lines;
    QString line;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        if (!line.isEmpty() && indent + line.size() + 1 + word.size() > width) {
            lines << QString(indent, u' ') + line;
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    if (!line.isEmpty())
        lines << QString(indent, u' ') + line;
    return lines;
}

// `text` cut at every `separator` outside brackets and parentheses.
QStringList splitOutside(const QString& text, const QString& separator)
{
    QStringList parts;
    QString part;
    int depth = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'[' || c == u'(')
            ++depth;
        else if ((c == u']' || c == u')') && depth > 0)
            --depth;
        if (depth == 0 && QStringView(text).mid(i).startsWith(separator)) {
            if (!part.isEmpty())
                parts << part;
            part.clear();
            i += separator.size() - 1;
        } else {
            part += c;
        }
    }
    if (!part.isEmpty())
        parts << part;
    return parts;
}

// The words of a usage text; a bracketed part ("[--tag NAME=VALUE ...]") stays one word.
QStringList usageWords(const QString& text)
{
    return splitOutside(text, QStringLiteral(" "));
}

bool startsOption(const QString& word)
{
    return word.startsWith(QLatin1String("--")) || word.startsWith(QLatin1String("[--"))
           || word.startsWith(QLatin1String("(--"));
}

// man(7) text: a backslash written as \e, a minus as \-, a line's first dot kept as text.
QString manText(QString text)
{
    text.replace(u'\\', QLatin1String("\\e"));
    text.replace(u'-', QLatin1String("\\-"));
    if (text.startsWith(u'.') || text.startsWith(u'\''))
        text.prepend(QLatin1String("\\&"));
    return text;
}

} // namespace

QStringList CliRegistry::usageLines(const QString& usage)
{
    QStringList lines;
    for (const QString& alternative : splitOutside(usage, QStringLiteral(" | "))) {
        QString head;
        QStringList options;
        for (const QString& word : usageWords(alternative)) {
            if (startsOption(word))
                options << word;
            else if (!options.isEmpty())
                options.last() += u' ' + word;
            else
                head += (head.isEmpty() ? QString() : QStringLiteral(" ")) + word;
        }
        if (!head.isEmpty())
            lines << head;
        for (const QString& option : options)
            lines << (head.isEmpty() ? option : QStringLiteral("  ") + option);
    }
    return lines;
}

void CliRegistry::printHelp(QTextStream& out) const
{
    out << "Usage: focarix-cli COMMAND [ARGUMENTS]\n\n"
           "Works on a Focarix data folder without the graphical interface.\n\n"
           "Commands:\n";
    qsizetype width = 0;
    for (const Command& c : m_commands)
        width = qMax(width, c.name.size());
    for (const Command& c : m_commands) {
        const QStringList summary = wrapped(c.summary, width + 4, Columns);
        out << "  " << c.name.leftJustified(width + 2) << (summary.isEmpty() ? QString() : summary.first().trimmed())
            << '\n';
        for (qsizetype i = 1; i < summary.size(); ++i)
            out << summary[i] << '\n';
    }
    out << "\nOptions:\n  --help  show this text; COMMAND --help shows that command's arguments\n\n"
           "Exit codes: 0 done, 1 failed (message on stderr), 2 wrong usage.\n";
}

void CliRegistry::printCommandHelp(QTextStream& out, const Command& command)
{
    out << "Usage: focarix-cli " << command.name << (command.usage.isEmpty() ? "" : " ...") << '\n';
    for (const QString& line : wrapped(command.summary, 2, Columns))
        out << line << '\n';
    const QStringList lines = usageLines(command.usage);
    if (lines.isEmpty())
        return;
    out << '\n';
    for (const QString& line : lines) {
        const bool option = line.startsWith(u' ');
        const QString first = option ? QStringLiteral("      ") : QStringLiteral("  ") + command.name + u' ';
        const QStringList parts = wrapped(line.trimmed(), first.size(), Columns);
        for (qsizetype i = 0; i < parts.size(); ++i)
            out << (i == 0 ? first + parts[i].trimmed() : QString(first.size() + 4, u' ') + parts[i].trimmed())
                << '\n';
    }
}

void CliRegistry::printManPage(QTextStream& out) const
{
    out << ".TH FOCARIX-CLI 1 \"\" \"Focarix " FOCARIX_VERSION_TEXT "\" \"User Commands\"\n"
           ".SH NAME\n"
           "focarix-cli \\- work on a Focarix data folder without the graphical interface\n"
           ".SH SYNOPSIS\n"
           ".B focarix-cli\n"
           ".I COMMAND\n"
           ".RI [ ARGUMENTS ]\n"
           ".br\n"
           ".B focarix-cli\n"
           ".RI [ COMMAND ]\n"
           ".B \\-\\-help\n"
           ".SH DESCRIPTION\n"
           "Runs the services of the window program \\fBfocarix\\fR(1) on a data folder: the same checks,\n"
           "documents, reports, backups and remote backup requests, with the messages on standard error.\n"
           ".SH COMMANDS\n";
    for (const Command& c : m_commands) {
        out << ".TP\n.B " << manText(c.name) << '\n' << manText(c.summary) << '\n';
        for (const QString& line : usageLines(c.usage)) {
            const bool option = line.startsWith(QLatin1String("  "));
            out << ".br\n"
                << (option ? QStringLiteral("\\ \\ \\ \\ ") + manText(line.trimmed())
                           : manText(c.name + u' ' + line))
                << '\n';
        }
    }
    out << ".SH ENVIRONMENT\n"
           ".TP\n.B FOCARIX_HOME\nThe program folder (as \\-\\-home DIR).\n"
           ".TP\n.B FOCARIX_MACHINE_DIR\nThe folder of the machine settings (Sistem.set).\n"
           ".TP\n.B FOCARIX_PASSWORD\nThe remote backup account's password; without it, the first line of\n"
           "standard input.\n"
           ".SH EXIT STATUS\n"
           "0 done, 1 failed (the message on standard error), 2 wrong usage.\n"
           ".SH SEE ALSO\n"
           "\\fBfocarix\\fR(1)\n";
}

void CliRegistry::printBashCompletion(QTextStream& out) const
{
    out << "# bash completion for focarix-cli\n"
           "_focarix_cli()\n"
           "{\n"
           "    local cur=${COMP_WORDS[COMP_CWORD]} words=\n"
           "    if [ \"$COMP_CWORD\" -eq 1 ]; then\n"
           "        words=\"";
    QStringList names;
    for (const Command& c : m_commands)
        names << c.name;
    out << names.join(u' ') << " --help\"\n"
           "    else\n"
           "        case ${COMP_WORDS[1]} in\n";
    for (const Command& c : m_commands) {
        QStringList words;
        const QStringList alternatives = splitOutside(c.usage, QStringLiteral(" | "));
        for (const QString& alternative : alternatives) {
            const QStringList parts = usageWords(alternative);
            // A subcommand is a first word of small letters ("pack", "vmg|asf").
            if (!parts.isEmpty() && !startsOption(parts.first()) && parts.first() == parts.first().toLower()
                && !parts.first().startsWith(u'['))
                for (const QString& w : parts.first().split(u'|'))
                    if (!words.contains(w))
                        words << w;
            for (const QString& part : parts) {
                if (!startsOption(part))
                    continue;
                QString option = part.mid(part.startsWith(u'[') ? 1 : 0).section(u' ', 0, 0);
                option.remove(u']');
                if (!words.contains(option))
                    words << option;
            }
        }
        words << QStringLiteral("--help");
        out << "        " << c.name << ") words=\"" << words.join(u' ') << "\" ;;\n";
    }
    out << "        esac\n"
           "        case $cur in\n"
           "            -*|'') ;;\n"
           "            *) COMPREPLY=($(compgen -f -- \"$cur\")) ;;\n"
           "        esac\n"
           "    fi\n"
           "    COMPREPLY+=($(compgen -W \"$words\" -- \"$cur\"))\n"
           "}\n"
           "complete -o filenames -F _focarix_cli focarix-cli\n";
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
        printCommandHelp(out, *command);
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
