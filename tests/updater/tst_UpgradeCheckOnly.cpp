/*
 * Runs the real upgrade program as a child process and checks its whole outward result: exit code,
 * standard output, standard error, the request it sent and the files it left. The list address
 * reaches it through a machine setting written beforehand, and its home is a temporary folder.
 */
#include "ReferenceHttpServer.h"

#include "core/RuntimeContext.h"
#include "core/Settings.h"

#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// `upgrade --check-only` against the loopback server running in this process.
class tst_UpgradeCheckOnly : public QObject
{
    Q_OBJECT

private slots:
    void check_data();
    void check();
};

void tst_UpgradeCheckOnly::check_data()
{
    QTest::addColumn<QByteArray>("list"); // null: not on the server
    QTest::addColumn<bool>("serverUp");
    // Scripts can tell the cases apart by this: 0 for an offer, 1 for no newer version, 2 for a
    // failed check. Only the failure writes to standard error.
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    QTest::newRow("newer version offered")
        << QByteArray("[92]\r\nVER=1.0100\r\nFILE=http://x/UpFocarix.exe\r\n//Rapoarte noi\r\nVER=1.0099\r\n"
                      "//Calcul corectat\r\nVER=1.0098\r\n//Vechi\r\n")
        << true << 0 << "1.0100\nRapoarte noi\nCalcul corectat\n"
        << "";
    QTest::newRow("already the newest") << QByteArray("[92]\nVER=1.0098\nFILE=http://x/UpFocarix.exe\n") << true << 1
                                        << "Aveti deja ultima versiune a programului.\n"
                                        << "";
    QTest::newRow("no list on the server") << QByteArray() << true << 2 << ""
                                           << "Eroare de conectare.\n";
    QTest::newRow("server not running") << QByteArray() << false << 2 << ""
                                        << "Eroare de conectare.\n";
}

void tst_UpgradeCheckOnly::check()
{
    QFETCH(QByteArray, list);
    QFETCH(bool, serverUp);
    QFETCH(int, code);
    QFETCH(QString, out);
    QFETCH(QString, err);

    QTemporaryDir home;
    ReferenceHttpServer http;
    QVERIFY(http.listen());
    // Taken while the server still listens, so the row with the server down gets a well-formed
    // address at which this server no longer answers.
    const QString address = http.baseUrl() + "/demo/UpList.php";
    if (!list.isNull())
        http.bodies.insert("/demo/UpList.php", list);
    if (!serverUp)
        http.close();
    RuntimeContext context(home.path(), home.filePath("machine"));
    QVERIFY(QDir().mkpath(context.machineFolder()));
    QVERIFY(Settings(context).writeMachineSetting("LISTAACTUALIZARI", address).ok());

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("FOCARIX_HOME", home.path());
    p.setProcessEnvironment(env);
    p.start(FOCARIX_BIN_DIR "/upgrade",
            {"--check-only", "--machine", context.machineFolder(), "92", "1.0098", "3", "SAT MARE"});
    // The server answers from this process's event loop while the check runs.
    QSignalSpy finished(&p, &QProcess::finished);
    // Waiting through the spy keeps the event loop turning; a blocking waitForFinished would stop
    // the server from answering the child. It fails after 30 s if the program never ends.
    QVERIFY(finished.wait(30000));
    QCOMPARE(QString::fromUtf8(p.readAllStandardError()), err);
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), out);
    QCOMPARE(p.exitCode(), code);
    // With the server closed no request can arrive, so the targets are checked only when it is up.
    if (serverUp)
        QCOMPARE(http.targets, QStringList({"/demo/UpList.php?pr=92&nj=3&lc=SAT%20MARE&ver=1.0098"}));
    QCOMPARE(QDir(home.path()).entryList(QDir::Files), QStringList()); // the list file is gone
}

QTEST_GUILESS_MAIN(tst_UpgradeCheckOnly)
#include "tst_UpgradeCheckOnly.moc"
