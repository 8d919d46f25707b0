/*
 * Starts the built focarix-cli as a separate process for each row and checks its exit code and
 * both output streams.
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
};

void TestCli::exitCodes_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    // Both text columns are looked up with contains(), and an empty text is found in any output.
    // An empty cell therefore means not checked, not that the stream is silent.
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
    // This is also false when the program could not be started. It has to come before exitCode(),
    // which has a meaning only once the process has ended.
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), code);
    QVERIFY2(QString::fromUtf8(p.readAllStandardOutput()).contains(stdoutContains), "stdout");
    QVERIFY2(QString::fromUtf8(p.readAllStandardError()).contains(stderrContains), "stderr");
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_Cli.moc"
