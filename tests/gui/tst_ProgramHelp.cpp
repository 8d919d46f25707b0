#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// `--help` of the two window programs on a machine without a display: the usage
// on stdout, exit 0, and no folder made anywhere the programs would keep data.
class tst_ProgramHelp : public QObject
{
    Q_OBJECT

private slots:
    void usageWithoutDisplay_data();
    void usageWithoutDisplay();
};

void tst_ProgramHelp::usageWithoutDisplay_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("focarix --help") << "focarix" << QStringList{"--help"};
    QTest::newRow("focarix -h") << "focarix" << QStringList{"-h"};
    QTest::newRow("focarix --demo --help") << "focarix" << QStringList{"--demo", "--help"};
    QTest::newRow("upgrade --help") << "upgrade" << QStringList{"--help"};
    QTest::newRow("upgrade with its arguments and --help")
        << "upgrade" << QStringList{"92", "1.0098", "0", "ALBA", "--help"};
    QTest::newRow("upgrade --check-only --help") << "upgrade" << QStringList{"--check-only", "--help"};
}

void tst_ProgramHelp::usageWithoutDisplay()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "FOCARIX_HOME"})
        env.remove(name);
    // The platform a desktop would use: a QApplication made without a display aborts.
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("HOME", root.filePath("user"));
    env.insert("XDG_DATA_HOME", root.filePath("user/data"));
    env.insert("XDG_CONFIG_HOME", root.filePath("user/config"));
    env.insert("FOCARIX_MACHINE_DIR", root.filePath("machine"));
    // The program folder chosen the way an installation chooses it: a copy of the
    // program in a folder it can write.
    const QString programFolder = root.filePath("program");
    QVERIFY(QDir().mkpath(programFolder));
    const QString copy = QDir(programFolder).filePath(program);
    QVERIFY(QFile::copy(FOCARIX_BIN_DIR "/" + program, copy));

    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(root.path());
    p.start(copy, arguments);
    QVERIFY(p.waitForStarted());
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        QFAIL("the program did not end");
    }
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(QString::fromUtf8(p.readAllStandardError()), QString());
    QCOMPARE(p.exitCode(), 0);
    QVERIFY2(out.startsWith("Usage: " + program + " "), qPrintable(out));
    QVERIFY(out.contains("--help"));

    QStringList made;
    QDirIterator it(root.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        made << QDir(root.path()).relativeFilePath(it.next());
    made.sort();
    QCOMPARE(made, QStringList({"program", "program/" + program}));
}

QTEST_GUILESS_MAIN(tst_ProgramHelp)
#include "tst_ProgramHelp.moc"
