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
};

void TestCli::exitCodes_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("stdoutContains");
    QTest::addColumn<QString>("stderrContains");
    QTest::newRow("help") << QStringList{QStringLiteral("--help")} << 0 << QStringLiteral("version") << QString();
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
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), code);
    QVERIFY2(QString::fromUtf8(p.readAllStandardOutput()).contains(stdoutContains), "stdout");
    QVERIFY2(QString::fromUtf8(p.readAllStandardError()).contains(stderrContains), "stderr");
}

namespace {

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
        if (inCommands && line.isEmpty())
            break;
        if (inCommands && line.startsWith(QLatin1String("  ")) && !line.startsWith(QLatin1String("   ")))
            commands << line.trimmed().section(u' ', 0, 0);
    }
    QVERIFY(commands.contains(QStringLiteral("report")));
    QVERIFY(commands.contains(QStringLiteral("xlsx-fill")));
    QStringList texts{help};
    for (const QString& command : commands) {
        const QString text = helpOf({command, QStringLiteral("--help")});
        QVERIFY2(text.startsWith(QStringLiteral("Usage: focarix-cli ") + command), qPrintable(command));
        texts << text;
    }
    for (const QString& text : texts)
        for (const QString& line : text.split(u'\n'))
            QVERIFY2(line.size() <= 80, qPrintable(line));
    const QString report = helpOf({QStringLiteral("report"), QStringLiteral("--help")});
    for (const char* name : {"ajpis", "ajpis-reduced", "suppliers", "anpis", "f2201", "treasury", "payroll",
                             "disposition-single", "control", "merge"})
        QVERIFY2(report.contains(QStringLiteral("\n  report ") + QLatin1String(name) + u' ')
                     || report.contains(QStringLiteral("\n  report ") + QLatin1String(name) + u'\n'),
                 name);
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_Cli.moc"
