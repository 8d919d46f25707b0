/*
 * The tests cover how the program finds its folders: from the home given by argument or
 * environment, in network and backup mode, and from the layout of an installation. They also cover
 * the label made from computer and user name. Most checks compare paths derived from one another,
 * so the order of calls on a context matters, as switching its mode changes what the same getters
 * return.
 */
#include "core/RuntimeContext.h"

#include "core/InstallLayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
    void installLayout_data();
    void installLayout();
};

void TestRuntimeContext::foldersFollowTheHome()
{
    QTemporaryDir dir;
    // The slash at the end is deliberate: the program folder must come out without it.
    RuntimeContext ctx(dir.path() + QStringLiteral("/prog/"), dir.filePath(QStringLiteral("m")));
    QCOMPARE(ctx.programFolder(), dir.filePath(QStringLiteral("prog")));
    QCOMPARE(ctx.dataFolder(), dir.filePath(QStringLiteral("prog/Data")));
    // Outside network mode the local data folder and the data folder are the same.
    QCOMPARE(ctx.localDataFolder(), ctx.dataFolder());
    QCOMPARE(ctx.tempFolder(), dir.filePath(QStringLiteral("prog/Temp")));
    QVERIFY(!ctx.isNetworkMode());
    QVERIFY(!ctx.isBackupMode());
    QVERIFY(!ctx.adminGranted());
    QVERIFY(ctx.prepareFolders().ok());
    QVERIFY(QFileInfo(ctx.tempFolder()).isDir());
    QVERIFY(QFileInfo(ctx.dataFolder()).isDir());

    ctx.useNetworkFolder(dir.filePath(QStringLiteral("server")));
    QVERIFY(ctx.isNetworkMode());
}

void TestRuntimeContext::homeFromArgumentsOrEnvironment()
{
    QTemporaryDir dir;
    // Both variables belong to the whole process, which is why they are unset at the end of the
    // test.
    qputenv("FOCARIX_MACHINE_DIR", dir.filePath(QStringLiteral("machine")).toLocal8Bit());
    qputenv("FOCARIX_HOME", dir.filePath(QStringLiteral("env")).toLocal8Bit());
    QStringList args{QStringLiteral("focarix"), QStringLiteral("--home"), dir.filePath(QStringLiteral("arg")),
                     QStringLiteral("x.fcx")};
    // The argument wins over FOCARIX_HOME. The option and its value are also taken out of args, so
    // that the rest can be read as file names.
    RuntimeContext a = RuntimeContext::detect(args);
    QCOMPARE(a.programFolder(), dir.filePath(QStringLiteral("arg")));
    QCOMPARE(a.machineFolder(), dir.filePath(QStringLiteral("machine")));
    QCOMPARE(args, QStringList({QStringLiteral("focarix"), QStringLiteral("x.fcx")}));

    // The list no longer has --home, so this second call falls back to the environment.
    RuntimeContext b = RuntimeContext::detect(args);
    QCOMPARE(b.programFolder(), dir.filePath(QStringLiteral("env")));
    qunsetenv("FOCARIX_HOME");
    qunsetenv("FOCARIX_MACHINE_DIR");
}

void TestRuntimeContext::operatorLabel_data()
{
    QTest::addColumn<QString>("computer");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("label");
    QTest::newRow("plain") << QStringLiteral("BIROU1") << QStringLiteral("maria") << QStringLiteral("BIROU1 - maria");
    // The computer name is cut to 15 characters, the user name is not.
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
    // The real names differ from one machine to the next, so just the separator can be checked.
    QVERIFY(RuntimeContext::computeOperatorLabel().contains(QStringLiteral(" - ")));
}

void TestRuntimeContext::backupModeKeepsTempFolder()
{
    QTemporaryDir dir;
    RuntimeContext ctx(dir.filePath(QStringLiteral("prog")), dir.filePath(QStringLiteral("m")));
    // Taken before the backup is opened, because the program folder moves afterwards.
    const QString temp = ctx.tempFolder();
    ctx.openBackup(QStringLiteral("/x/Salvare.FCX"), temp + QStringLiteral("/SAV0"));
    QVERIFY(ctx.isBackupMode());
    QCOMPARE(ctx.programFolder(), temp + QStringLiteral("/SAV0"));
    QCOMPARE(ctx.dataFolder(), temp + QStringLiteral("/SAV0/Data"));
    // The opened backup lies inside the temporary folder, which must not move along to SAV0/Temp.
    QCOMPARE(ctx.tempFolder(), temp);
    QVERIFY(!ctx.isNetworkMode());
}

void TestRuntimeContext::installLayout_data()
{
    QTest::addColumn<QStringList>("files"); // under the prefix; "*" marks an executable
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("updaterFolder"); // relative to the prefix

    QTest::newRow("build tree: updater beside the program")
        << QStringList{"bin/focarix*", "bin/upgrade*"} << false << "bin";
    QTest::newRow("package: entry and updater in the prefix")
        << QStringList{"bin/focarix*", "libexec/focarix/upgrade*", "share/applications/focarix.desktop"} << true
        << "libexec/focarix";
    // The asterisk is missing from the updater here, so the file exists without the right to run.
    QTest::newRow("an updater that cannot run is not taken")
        << QStringList{"bin/focarix*", "libexec/focarix/upgrade"} << false << "bin";
    QTest::newRow("no updater anywhere: the program's own folder")
        << QStringList{"bin/focarix*"} << false << "bin";
}

void TestRuntimeContext::installLayout()
{
    QFETCH(QStringList, files);
    QFETCH(bool, installed);
    QFETCH(QString, updaterFolder);
    QTemporaryDir prefix;
    QVERIFY(prefix.isValid());
    // Taken by value, since the marker is cut off the name before it is used.
    for (QString file : files) {
        const bool executable = file.endsWith(u'*');
        if (executable)
            file.chop(1);
        const QString path = prefix.filePath(file);
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // The right is added to those the new file already has, so it stays readable and writable.
        if (executable)
            QVERIFY(f.setPermissions(f.permissions() | QFileDevice::ExeOwner));
    }
    const QString bin = prefix.filePath(QStringLiteral("bin"));
    QCOMPARE(InstallLayout::isInstalled(bin), installed);
    // The expected path is cleaned because the comparison is between texts, not between folders.
    QCOMPARE(InstallLayout::updaterFolder(bin, QStringLiteral("upgrade")), QDir::cleanPath(prefix.filePath(updaterFolder)));
}

QTEST_GUILESS_MAIN(TestRuntimeContext)
#include "tst_RuntimeContext.moc"
