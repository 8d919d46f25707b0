/*
 * Runs the built focarix-cli as a child process and checks its exit codes, both output streams and
 * its help texts. The help tests go through helpOf, which turns a failed run into an empty string,
 * so that the comparison after it fails. One test discovers the commands from the general help and
 * follows them down to their subcommands; the others take their arguments from rows.
 */
#include <QProcess>
#include <QTest>

// focarix-cli as a user runs it: output, and exit codes 0 done, 1 failed, 2 wrong usage.
class TestCli : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void exitCodes_data();
    void exitCodes();
    void helpFitsEightyColumns();
    void subcommandHelp_data();
    void subcommandHelp();
    void unknownArgumentNamed_data();
    void unknownArgumentNamed();
};

void TestCli::exitCodes_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("stdoutContains");
    QTest::addColumn<QString>("stderrContains");
    QTest::newRow("help") << QStringList{QStringLiteral("--help")} << 0 << QStringLiteral("version") << QString();
    // The line break closes the number, so a longer one such as 1.00981 would not match. The row
    // has to change together with the program's version.
    QTest::newRow("version") << QStringList{QStringLiteral("version")} << 0 << QStringLiteral("Focarix 1.0098\n")
                             << QString();
    QTest::newRow("no command") << QStringList{} << 2 << QString() << QStringLiteral("Usage");
    QTest::newRow("unknown command") << QStringList{QStringLiteral("frobnicate")} << 2 << QString()
                                     << QStringLiteral("unknown command");
    QTest::newRow("version with extra") << QStringList{QStringLiteral("version"), QStringLiteral("x")} << 2 << QString()
                                        << QStringLiteral("no arguments");
}

void TestCli::exitCodes()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, stdoutContains);
    QFETCH(QString, stderrContains);
    QProcess p;
    p.start(QStringLiteral(FOCARIX_BIN_DIR "/focarix-cli"), args);
    // Also false when the program could not be started, so a missing binary fails here and not at
    // the exit code.
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), code);
    // Every string contains the empty one, so a row without an expected text leaves that stream
    // unchecked.
    QVERIFY2(QString::fromUtf8(p.readAllStandardOutput()).contains(stdoutContains), "stdout");
    QVERIFY2(QString::fromUtf8(p.readAllStandardError()).contains(stderrContains), "stderr");
}

namespace {

// Returns the standard output of a run that ended in time with code 0, otherwise an empty string.
// Callers need no check of their own, since they look for text that an empty string cannot hold.
QString helpOf(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(FOCARIX_BIN_DIR "/focarix-cli"), args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// The help is read in a terminal: every line within 80 columns, a line per command,
// and each command's own help names all its subcommands.
void TestCli::helpFitsEightyColumns()
{
    const QString help = helpOf({QStringLiteral("--help")});
    QStringList commands;
    bool inCommands = false;
    for (const QString& line : help.split(u'\n')) {
        if (line == QLatin1String("Commands:")) {
            inCommands = true;
            continue;
        }
        // The first empty line after the heading ends the list; what follows may be indented too
        // but names no commands.
        if (inCommands && line.isEmpty())
            break;
        // A command's line is indented by exactly two spaces; a deeper one continues the entry
        // above it. The first word after the indent is the name.
        if (inCommands && line.startsWith(QLatin1String("  ")) && !line.startsWith(QLatin1String("   ")))
            commands << line.trimmed().section(u' ', 0, 0);
    }
    // Two known names guard the parsing: if the layout changed and no command were found, the loop
    // below would check nothing and still pass.
    QVERIFY(commands.contains(QStringLiteral("report")));
    QVERIFY(commands.contains(QStringLiteral("xlsx-fill")));
    QStringList texts{help};
    for (const QString& command : commands) {
        const QString text = helpOf({command, QStringLiteral("--help")});
        QVERIFY2(text.startsWith(QStringLiteral("Usage: focarix-cli ") + command), qPrintable(command));
        texts << text;
        // Each subcommand's own help too ("  report ajpis  summary" names one).
        const QString prefix = QStringLiteral("  ") + command + u' ';
        // Only a command whose usage says SUBCOMMAND is followed further. Another one lists itself
        // with the same indent, as in "  xlsx-fill TEMPLATE", and TEMPLATE would then be run as a
        // subcommand.
        const bool subcommands = text.startsWith(QStringLiteral("Usage: focarix-cli %1 SUBCOMMAND").arg(command));
        for (const QString& line : text.section(QStringLiteral("\n\n"), 1).split(u'\n'))
            if (subcommands && line.startsWith(prefix)) {
                // With the prefix "  report " of 9 characters, the line "  report ajpis  summary"
                // leaves "ajpis  summary", whose first word is ajpis.
                const QString subcommand = line.mid(prefix.size()).section(u' ', 0, 0);
                const QString own = helpOf({command, subcommand, QStringLiteral("--help")});
                QVERIFY2(own.startsWith(QStringLiteral("Usage: focarix-cli %1 %2").arg(command, subcommand)),
                         qPrintable(command + u' ' + subcommand));
                texts << own;
            }
    }
    // The general help, each command's help and each subcommand's help were gathered in texts, so
    // one loop measures them all. A line that is too long is printed as the failure message.
    for (const QString& text : texts)
        for (const QString& line : text.split(u'\n'))
            QVERIFY2(line.size() <= 80, qPrintable(line));
    const QString report = helpOf({QStringLiteral("report"), QStringLiteral("--help")});
    // The leading line break and the space or line break after the name make it match as a whole:
    // "ajpis" is not satisfied by a line for "ajpis-reduced".
    for (const char* name : {"ajpis", "ajpis-reduced", "suppliers", "anpis", "f2201", "treasury", "payroll",
                             "disposition-single", "persons", "members", "control", "merge"})
        QVERIFY2(report.contains(QStringLiteral("\n  report ") + QLatin1String(name) + u' ')
                     || report.contains(QStringLiteral("\n  report ") + QLatin1String(name) + u'\n'),
                 name);
}

void TestCli::subcommandHelp_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("lines"); // in this order, each a whole line
    QTest::newRow("a report's options one a line")
        << QStringList{"report", "treasury", "--help"}
        << QStringList{"Usage: focarix-cli report treasury ...", "  --data DIR", "  --out DIR",
                       "  [--accounts 073,074]", "  [--date dd.MM.yyyy]"};
    // The supplier belongs to the eon|cez alternative only, so the whole parenthesis has to stay
    // on one line instead of being split at --supplier.
    QTest::newRow("the supplier required with the E-ON and CEZ layouts")
        << QStringList{"report", "suppliers", "--help"}
        << QStringList{"  --out DIR", "  (--layout ajpis | --layout eon|cez --supplier NAME)"};
    QTest::newRow("words after the options")
        << QStringList{"report", "merge", "--help"}
        << QStringList{"Usage: focarix-cli report merge FILE FILE... ...", "  --out DIR", "  [--check-cnp]"};
    // The quoted value holds a space, so breaking the usage at each space would tear it apart.
    QTest::newRow("a quoted value stays whole")
        << QStringList{"xlsx-fill", "--help"}
        << QStringList{"  xlsx-fill TEMPLATE", "      --data DIR", "      --sql 'SELECT ...'", "      --out FILE"};
    QTest::newRow("options only") << QStringList{"check", "--help"}
                                  << QStringList{"  check", "      --data DIR", "      [--month MM.YYYY]"};
    QTest::newRow("the remote account's requests")
        << QStringList{"remote", "--help"}
        << QStringList{"  remote confirm CODE  confirm a new account with the code received by e-mail",
                       "      --email E"};
    QTest::newRow("an archive's subcommands")
        << QStringList{"archive", "--help"}
        << QStringList{"  archive pack DATA_DIR FILE.FCX  write the backup archive of a data folder",
                       "  archive list FILE.FCX  list an archive's files and sizes"};
}

// A subcommand's help is its own usage, each option on its line.
void TestCli::subcommandHelp()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, lines);
    const QStringList help = helpOf(args).split(u'\n');
    qsizetype at = 0;
    for (const QString& line : lines) {
        // On a list, indexOf compares whole elements, so a line with extra text does not match.
        // Starting from the previous hit enforces the order while allowing other lines between. A
        // miss gives -1 and ends the test before it could serve as a start, where it would mean
        // the last line.
        at = help.indexOf(line, at);
        QVERIFY2(at >= 0, qPrintable(line + QStringLiteral("\n---\n") + help.join(u'\n')));
    }
}

void TestCli::unknownArgumentNamed_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("named");
    const QString bogus = QStringLiteral("--bogus");
    QTest::newRow("version") << QStringList{"version", bogus} << bogus;
    QTest::newRow("sql") << QStringList{"sql", bogus, "SELECT 1"} << bogus;
    QTest::newRow("demo") << QStringList{"demo", "/nonexistent/d", bogus} << bogus;
    QTest::newRow("repair") << QStringList{"repair", bogus} << bogus;
    QTest::newRow("archive pack") << QStringList{"archive", "pack", "a", "b", bogus} << bogus;
    // The quotes are part of the expected text, because a bare b would also be found inside words
    // such as "subcommand".
    QTest::newRow("archive list, a word too many") << QStringList{"archive", "list", "a", "b"} << "'b'";
    QTest::newRow("archive, unknown subcommand") << QStringList{"archive", "zip"} << "'zip'";
    QTest::newRow("import") << QStringList{"import", "vmg", bogus, "--data", ".", "--month", "11.2024", "f"} << bogus;
    QTest::newRow("remote") << QStringList{"remote", "info", bogus, "--email", "a@b.ro"} << bogus;
    QTest::newRow("document") << QStringList{"document", "form", bogus} << bogus;
    QTest::newRow("number") << QStringList{"number", "referrals", bogus} << bogus;
    QTest::newRow("report") << QStringList{"report", "anpis", bogus} << bogus;
    QTest::newRow("report, unknown report") << QStringList{"report", "annual"} << "'annual'";
    QTest::newRow("check") << QStringList{"check", bogus, "x"} << bogus;
    QTest::newRow("xlsx-fill") << QStringList{"xlsx-fill", "Anexa17", bogus} << bogus;
}

// A mistyped option is named in the message, whichever command's parser meets it.
void TestCli::unknownArgumentNamed()
{
    QFETCH(QStringList, args);
    QFETCH(QString, named);
    QProcess p;
    p.start(QStringLiteral(FOCARIX_BIN_DIR "/focarix-cli"), args);
    // A command that reads standard input gets its end at once instead of waiting for input until
    // the time limit.
    p.closeWriteChannel();
    QVERIFY(p.waitForFinished(30000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QCOMPARE(p.exitCode(), 2);
    // Only the first word is required after the program's name, so a message may go on with the
    // subcommand, as for archive pack.
    QVERIFY2(err.startsWith(QStringLiteral("focarix-cli %1").arg(args.first())), qPrintable(err));
    QVERIFY2(err.contains(named), qPrintable(err));
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_Cli.moc"
