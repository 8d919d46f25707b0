/*
 * Checks the folders a RuntimeContext derives from its program home and machine folder, how
 * detect() finds that home, how the operator label is composed, and what opening a backup changes.
 * The folder tests build their contexts over a temporary directory of their own, so nothing on
 * disk is shared between them. Environment variables belong to the whole process, so the test that
 * sets them also unsets them at its end.
 */
#include "shell/RuntimeContext.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class TestRuntimeContext : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void foldersFollowTheHome();
    void homeFromArgumentsOrEnvironment();
    void operatorLabel_data();
    void operatorLabel();
    void backupModeKeepsTempFolder();
};

void TestRuntimeContext::foldersFollowTheHome()
{
    QTemporaryDir dir;
    // The home is passed with a trailing slash, and the expected ProgramFolder() has none, so the
    // constructor has to normalise the path.
    RuntimeContext ctx(dir.path() + QStringLiteral("/prog/"), dir.filePath(QStringLiteral("m")));
    QCOMPARE(ctx.ProgramFolder(), dir.filePath(QStringLiteral("prog")));
    QCOMPARE(ctx.DataFolder(), dir.filePath(QStringLiteral("prog/Data")));
    QCOMPARE(ctx.LocalDataFolder(), ctx.DataFolder());
    QCOMPARE(ctx.TempFolder(), dir.filePath(QStringLiteral("prog/Temp")));
    QVERIFY(!ctx.isNetworkMode());
    QVERIFY(!ctx.isBackupMode());
    QVERIFY(!ctx.AdminGranted());
    // The temporary directory starts empty, so prepareFolders() has to run before the folders can
    // be looked for on disk.
    QVERIFY(ctx.prepareFolders().ok());
    QVERIFY(QFileInfo(ctx.TempFolder()).isDir());
    QVERIFY(QFileInfo(ctx.DataFolder()).isDir());

    ctx.useNetworkFolder(dir.filePath(QStringLiteral("server")));
    QVERIFY(ctx.isNetworkMode());
}

void TestRuntimeContext::homeFromArgumentsOrEnvironment()
{
    QTemporaryDir dir;
    qputenv("FOCARIX_MACHINE_DIR", dir.filePath(QStringLiteral("machine")).toLocal8Bit());
    qputenv("FOCARIX_HOME", dir.filePath(QStringLiteral("env")).toLocal8Bit());
    QStringList args{QStringLiteral("focarix"), QStringLiteral("--home"), dir.filePath(QStringLiteral("arg")), QStringLiteral("x.fcx")};
    RuntimeContext a = RuntimeContext::detect(args);
    QCOMPARE(a.ProgramFolder(), dir.filePath(QStringLiteral("arg")));
    QCOMPARE(a.MachineFolder(), dir.filePath(QStringLiteral("machine")));
    // detect() takes "--home" and its value out of the caller's list and leaves the document name
    // in place.
    QCOMPARE(args, QStringList({QStringLiteral("focarix"), QStringLiteral("x.fcx")}));

    // The same list no longer holds "--home", so this second call falls back to FOCARIX_HOME.
    RuntimeContext b = RuntimeContext::detect(args);
    QCOMPARE(b.ProgramFolder(), dir.filePath(QStringLiteral("env")));
    qunsetenv("FOCARIX_HOME");
    qunsetenv("FOCARIX_MACHINE_DIR");
}

void TestRuntimeContext::operatorLabel_data()
{
    QTest::addColumn<QString>("computer");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("label");
    QTest::newRow("plain") << QStringLiteral("BIROU1") << QStringLiteral("maria") << QStringLiteral("BIROU1 - maria");
    // The computer name is cut to 15 characters, which ends it after "SOCIA"; the user name
    // follows whole.
    QTest::newRow("long computer name") << QStringLiteral("ASISTENTA-SOCIALA-2") << QStringLiteral("ion")
                                        << QStringLiteral("ASISTENTA-SOCIA - ion");
    QTest::newRow("no user") << QStringLiteral("PC") << QString() << QStringLiteral("PC - Necunoscut");
}

void TestRuntimeContext::operatorLabel()
{
    QFETCH(QString, computer);
    QFETCH(QString, user);
    QFETCH(QString, label);
    QCOMPARE(RuntimeContext::operatorLabelFor(computer, user), label);
    // This label comes from the real machine and user, so just the separator can be predicted.
    QVERIFY(RuntimeContext::computeOperatorLabel().contains(QStringLiteral(" - ")));
}

void TestRuntimeContext::backupModeKeepsTempFolder()
{
    QTemporaryDir dir;
    RuntimeContext ctx(dir.filePath(QStringLiteral("prog")), dir.filePath(QStringLiteral("m")));
    // Read before openBackup(), because the program folder then moves below this folder while the
    // temp folder must stay where it was.
    const QString temp = ctx.TempFolder();
    ctx.openBackup(QStringLiteral("/x/Salvare.FCX"), temp + QStringLiteral("/SAV0"));
    QVERIFY(ctx.isBackupMode());
    QCOMPARE(ctx.ProgramFolder(), temp + QStringLiteral("/SAV0"));
    QCOMPARE(ctx.DataFolder(), temp + QStringLiteral("/SAV0/Data"));
    QCOMPARE(ctx.TempFolder(), temp);
    QVERIFY(!ctx.isNetworkMode());
}

QTEST_GUILESS_MAIN(TestRuntimeContext)
#include "tst_RuntimeContext.moc"
