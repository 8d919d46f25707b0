/*
 * Keeps the table of commands and derives from it the dispatch, the help texts, the manual page
 * and the bash completion, so an added command appears in all of them. Usage texts are a small
 * language: usageLines() splits them into heads and option lines for the printers, while the
 * completion picks the option names out with a pattern. The table must be filled before run(),
 * which finds the command, settles the subcommand, answers --help and otherwise calls the handler,
 * whose return value becomes its own.
 */
#include "app/CliRegistry.h"

#include <QRegularExpression>

// Appends without looking for a command of the same name; find() would return the earlier one,
// while the lists would show both.
void CliRegistry::add(Command command)
{
    m_commands.append(std::move(command));
}

// The match is exact, case included. The pointer leads into m_commands, so it must not be kept
// across a later add(), which may move the elements.
const CliRegistry::Command* CliRegistry::find(const QString& name) const
{
    for (const Command& c : m_commands)
        if (c.name == name)
            return &c;
    return nullptr;
}

// Returns null for a command without subcommands too, which lets run() ask without checking first.
// The pointer lives as long as the command's list stays unchanged.
const CliRegistry::Subcommand* CliRegistry::Command::findSubcommand(const QString& wanted) const
{
    for (const Subcommand& s : subcommands)
        if (s.name == wanted)
            return &s;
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
        // The 1 is the blank before the word. With indent 6 and width 80, a line of 70 characters
        // still takes a word of 3 (6 + 70 + 1 + 3 = 80), but one of 4 starts the next line. The
        // first word of a line is not tested, so an overlong word stands alone and uncut.
        if (!line.isEmpty() && indent + line.size() + 1 + word.size() > width) {
            lines << QString(indent, u' ') + line;
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    if (!line.isEmpty())
        lines << QString(indent, u' ') + line;
    // Empty for a text without words; callers that use first() must check for that.
    return lines;
}

// `text` cut at every `separator` outside brackets and parentheses.
QStringList splitOutside(const QString& text, const QString& separator)
{
    QStringList parts;
    QString part;
    // Separators count just at depth 0 and outside quotes. Brackets inside quotes do not change
    // the depth, and a closing bracket without an opening one is ignored, because a negative depth
    // would prevent every later split.
    int depth = 0;
    bool quoted = false; // 'SELECT ...' is one value
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\'')
            quoted = !quoted;
        else if (quoted)
            ;
        else if (c == u'[' || c == u'(')
            ++depth;
        else if ((c == u']' || c == u')') && depth > 0)
            --depth;
        // Tested after the depth was updated, so a separator right after a closing bracket already
        // splits. Empty parts are dropped, so doubled blanks leave no empty word.
        if (depth == 0 && !quoted && QStringView(text).mid(i).startsWith(separator)) {
            if (!part.isEmpty())
                parts << part;
            part.clear();
            // The loop adds the last step itself: for " | ", 3 characters long, i moves by 2 here
            // and by 1 there.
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
    // Backslashes must go first: after the minus signs, the backslash of each new "\-" would be
    // escaped again and show up in the page. The "\&" comes last for the same reason; without it,
    // roff would read a line that begins with a dot or an apostrophe as a request.
    text.replace(u'\\', QLatin1String("\\e"));
    text.replace(u'-', QLatin1String("\\-"));
    if (text.startsWith(u'.') || text.startsWith(u'\''))
        text.prepend(QLatin1String("\\&"));
    return text;
}

// The options a usage text names ("--data", "--out" ...), each once, for the completion.
QStringList optionsOf(const QString& usage)
{
    // Needs a lower case letter after the two dashes, so values such as DIR are passed over:
    // "[--data DIR] --out DIR" gives --data and --out.
    static const QRegularExpression option(QStringLiteral("--[a-z][a-z0-9-]*"));
    QStringList found;
    for (const QRegularExpressionMatch& m : option.globalMatch(usage))
        if (!found.contains(m.captured()))
            found << m.captured();
    return found;
}

// A name and its summary on one line, the summary's further lines under its start.
void printNamed(QTextStream& out, const QString& name, const QString& summary)
{
    const QString first = name + QStringLiteral("  ");
    const QStringList parts = wrapped(summary, first.size(), Columns);
    // The summary stands beside the name only if at least 20 columns remain for it, that is, if
    // the name has at most 58 characters (58 + 2 + 20 = 80). A longer name gets its own line with
    // the summary below at column 6; an empty summary leaves the name alone.
    if (parts.isEmpty() || first.size() + 20 > Columns) {
        out << name << '\n';
        for (const QString& line : wrapped(summary, 6, Columns))
            out << line << '\n';
        return;
    }
    // wrapped() put the indent before the first part as well; here the name fills that space, so
    // it is trimmed off.
    out << first << parts.first().trimmed() << '\n';
    for (qsizetype i = 1; i < parts.size(); ++i)
        out << parts[i] << '\n';
}

// Option lines of a usage, each on its own line after `indent`, wrapped within 80 columns.
void printOptions(QTextStream& out, const QStringList& options, qsizetype indent)
{
    for (const QString& option : options) {
        const QStringList parts = wrapped(option.trimmed(), indent, Columns);
        for (qsizetype i = 0; i < parts.size(); ++i)
            out << (i == 0 ? parts[i] : QString(4, u' ') + parts[i]) << '\n';
    }
}

// A subcommand's usage as its head ("pack DATA_DIR FILE.FCX") and its option lines.
std::pair<QString, QStringList> subcommandLines(const CliRegistry::Subcommand& s)
{
    // The name goes in front of the usage before the split, so it becomes the first word of the
    // head. The usage should hold no " | " outside brackets: a single head is returned, and a
    // later one would replace it.
    const QStringList lines = CliRegistry::usageLines(s.usage.isEmpty() ? s.name : s.name + u' ' + s.usage);
    QString head = s.name;
    QStringList options;
    for (const QString& line : lines) {
        if (line.startsWith(u' '))
            options << line.trimmed();
        else
            head = line;
    }
    return {head, options};
}

} // namespace

QStringList CliRegistry::usageLines(const QString& usage)
{
    QStringList lines;
    // Alternatives are cut first, words second. A choice inside brackets, as in "(--a X | --b Y)",
    // is not cut and stays one option.
    for (const QString& alternative : splitOutside(usage, QStringLiteral(" | "))) {
        QString head;
        QStringList options;
        // In "--out DIR FILE", DIR joins "--out" because that has no blank yet; FILE then finds
        // "--out DIR" complete and goes to the head. A bare option therefore takes the next word
        // as its value: write "[--zero] FILE", since "--zero FILE" would be shown as one option.
        // The isEmpty() test must stay first, as last() needs an element.
        for (const QString& word : usageWords(alternative)) {
            // A word after an option is its value, unless the option is a bracketed
            // whole or has its value already: then it stands on its own ("FILE FILE...").
            const bool closed = options.isEmpty() || options.last().endsWith(u']') || options.last().endsWith(u')')
                                || options.last().contains(u' ');
            if (startsOption(word))
                options << word;
            else if (!closed)
                options.last() += u' ' + word;
            else
                head += (head.isEmpty() ? QString() : QStringLiteral(" ")) + word;
        }
        if (!head.isEmpty())
            lines << head;
        // The two leading blanks are what callers recognise an option line by; heads are built
        // from words and do not begin with a blank.
        for (const QString& option : options)
            lines << QStringLiteral("  ") + option;
    }
    return lines;
}

void CliRegistry::printHelp(QTextStream& out) const
{
    out << "Usage: focarix-cli COMMAND [ARGUMENTS]\n\n"
           "Works on a Focarix data folder without the graphical interface.\n\n"
           "Commands:\n";
    // Summaries start in one column, set by the longest name: 2 blanks before it, its width, and 2
    // after. With a longest name of 9 characters the indent is 13.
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
    // With subcommands, command.usage is not printed; the lines come from the subcommands, with
    // their options six columns in.
    if (!command.subcommands.isEmpty()) {
        out << "Usage: focarix-cli " << command.name << " SUBCOMMAND ...\n";
        for (const QString& line : wrapped(command.summary, 2, Columns))
            out << line << '\n';
        out << '\n';
        for (const Subcommand& s : command.subcommands) {
            const auto [head, options] = subcommandLines(s);
            printNamed(out, QStringLiteral("  ") + command.name + u' ' + head, s.summary);
            printOptions(out, options, 6);
        }
        out << "\n'focarix-cli " << command.name << " SUBCOMMAND --help' shows one of them.\n";
        return;
    }
    out << "Usage: focarix-cli " << command.name << (command.usage.isEmpty() ? "" : " ...") << '\n';
    for (const QString& line : wrapped(command.summary, 2, Columns))
        out << line << '\n';
    const QStringList lines = usageLines(command.usage);
    if (lines.isEmpty())
        return;
    out << '\n';
    // A usage without a head, such as "--data DIR --out DIR", would otherwise list its options
    // under nothing.
    if (lines.first().startsWith(u' ')) // options only: under the command's name
        out << "  " << command.name << '\n';
    for (const QString& line : lines) {
        const bool option = line.startsWith(u' ');
        // Every head repeats the command's name, so each alternative reads as a full call; further
        // lines of a long one go four columns deeper than its start.
        const QString first = option ? QStringLiteral("      ") : QStringLiteral("  ") + command.name + u' ';
        const QStringList parts = wrapped(line.trimmed(), first.size(), Columns);
        for (qsizetype i = 0; i < parts.size(); ++i)
            out << (i == 0 ? first + parts[i].trimmed() : QString(first.size() + 4, u' ') + parts[i].trimmed())
                << '\n';
    }
}

void CliRegistry::printSubcommandHelp(QTextStream& out, const Command& command, const Subcommand& subcommand)
{
    // The head already begins with the subcommand's name, so only the command's name is put before
    // it.
    const auto [head, options] = subcommandLines(subcommand);
    out << "Usage: focarix-cli " << command.name << u' ' << head << (options.isEmpty() ? "" : " ...") << '\n';
    for (const QString& line : wrapped(subcommand.summary, 2, Columns))
        out << line << '\n';
    if (options.isEmpty())
        return;
    out << '\n';
    printOptions(out, options, 2);
}

void CliRegistry::printManPage(QTextStream& out) const
{
    // FOCARIX_VERSION_TEXT must be a string literal, since the compiler joins it with its
    // neighbours. The fixed text here is markup already and must not pass through manText(), which
    // would turn its backslashes into visible ones.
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
        for (const Subcommand& s : c.subcommands) {
            const auto [head, options] = subcommandLines(s);
            // Only the texts from the table are escaped, piece by piece; the font changes, the
            // dash and the line break around them have to stay markup.
            out << ".br\n\\fB" << manText(c.name + u' ' + head) << "\\fR \\(em " << manText(s.summary) << '\n';
            for (const QString& option : options)
                out << ".br\n\\ \\ \\ \\ " << manText(option) << '\n';
        }
        // For a command with subcommands an empty usage is passed, which gives no lines, so the
        // loop above is all that is printed for it.
        for (const QString& line : usageLines(c.subcommands.isEmpty() ? c.usage : QString())) {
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
           ".TP\n.B FOCARIX_NEW_PASSWORD\nThe new password of \\fBremote password\\fR; without it, the next line of\n"
           "standard input.\n"
           ".SH EXIT STATUS\n"
           "0 done, 1 failed (the message on standard error), 2 wrong usage.\n"
           ".SH SEE ALSO\n"
           "\\fBfocarix\\fR(1)\n";
}

void CliRegistry::printBashCompletion(QTextStream& out) const
{
    // Names and options are written into the script without shell quoting, so they must hold no
    // blanks, quotes or dollar signs.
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
        if (c.subcommands.isEmpty()) {
            // For the usage "[--data DIR] TABLE" of repair this writes: repair) words="--data
            // --help" ;;
            out << "        " << c.name << ") words=\"" << (optionsOf(c.usage) << QStringLiteral("--help")).join(u' ')
                << "\" ;;\n";
            continue;
        }
        QStringList subcommands;
        for (const Subcommand& s : c.subcommands)
            subcommands << s.name;
        // The second word is completed from the subcommand names; from the third on, the second
        // word selects whose options are offered.
        out << "        " << c.name << ")\n"
            << "            if [ \"$COMP_CWORD\" -eq 2 ]; then\n"
            << "                words=\"" << subcommands.join(u' ') << " --help\"\n"
            << "            else\n"
            << "                case ${COMP_WORDS[2]} in\n";
        for (const Subcommand& s : c.subcommands)
            out << "                    " << s.name << ") words=\""
                << (optionsOf(s.usage) << QStringLiteral("--help")).join(u' ') << "\" ;;\n";
        out << "                esac\n"
            << "            fi ;;\n";
    }
    // File names are offered from the second word on, unless the word is empty or begins with a
    // minus. This assignment must come before the "+=" below it, or it would throw away the words
    // just added.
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
    // A call without words is a mistake, so the help goes to the error stream and leaves standard
    // output empty; an asked-for help goes to standard output with Done.
    if (args.isEmpty()) {
        printHelp(err);
        return WrongUsage;
    }
    const QString& name = args.first();
    // Tested before the lookup, so a command registered as "help" would not be reached.
    if (name == QLatin1String("--help") || name == QLatin1String("-h") || name == QLatin1String("help")) {
        printHelp(out);
        return Done;
    }
    const Command* command = find(name);
    if (!command) {
        err << "focarix-cli: unknown command '" << name << "'. Try 'focarix-cli --help'.\n";
        return WrongUsage;
    }
    QStringList rest = args.mid(1);
    // The usual case, with the subcommand first. Otherwise the loop below brings it there: from
    // "--email E info" it makes "info --email E", so a handler finds its own name at index 0 in
    // both forms.
    const Subcommand* subcommand = rest.isEmpty() ? nullptr : command->findSubcommand(rest.first());
    // Options written before the subcommand ("remote --email E info", as earlier
    // versions took it): the subcommand is the first word that names one.
    if (!subcommand && !rest.isEmpty() && rest.first().startsWith(QLatin1String("--")))
        for (qsizetype i = 1; i < rest.size() && !subcommand; ++i)
            if ((subcommand = command->findSubcommand(rest[i])))
                rest.move(i, 0);
    // Looked for anywhere after the command and before a handler runs, so adding --help to a
    // complete call shows the text and changes nothing.
    if (rest.contains(QLatin1String("--help"))) {
        if (subcommand)
            printSubcommandHelp(out, *command, *subcommand);
        else
            printCommandHelp(out, *command);
        return Done;
    }
    Io io{out, err};
    if (subcommand)
        return subcommand->run(rest, io);
    // An empty std::function must not be called, it would throw; a command that has only
    // subcommands falls through to the message below.
    if (command->run)
        return command->run(rest, io);
    QStringList names;
    for (const Subcommand& s : command->subcommands)
        names << s.name;
    const QString which = QStringLiteral("one of ") + names.join(QLatin1String(", "));
    // Both values go into one arg() call, which fills the places in a single pass, so a "%2" typed
    // as the subcommand is printed as it is.
    return usage(io, command->name,
                 rest.isEmpty() ? QStringLiteral("which subcommand? ") + which
                                : QStringLiteral("unknown subcommand '%1'; %2").arg(rest.first(), which));
}

// Returns the exit code so that a handler can report and leave in one statement.
int CliRegistry::usage(Io& io, const QString& command, const QString& text)
{
    io.err << "focarix-cli " << command << ": " << text << '\n';
    return WrongUsage;
}

int CliRegistry::failed(Io& io, const QString& message)
{
    QString text = message;
    // Replaced before trimming, so a break at the end goes too: "A\rB\r" prints the two lines A
    // and B and no empty one.
    text.replace(u'\r', u'\n');
    io.err << text.trimmed() << '\n';
    return Failed;
}

QString CliRegistry::unknownArgumentText(const QString& argument)
{
    // A single dash is enough to be called an option: "-x" gives "unknown option '-x'", "x" gives
    // "wrong argument 'x'".
    return argument.startsWith(u'-') ? QStringLiteral("unknown option '%1'").arg(argument)
                                     : QStringLiteral("wrong argument '%1'").arg(argument);
}

int CliRegistry::unknownArgument(Io& io, const QString& command, const QString& argument)
{
    return usage(io, command, unknownArgumentText(argument));
}
