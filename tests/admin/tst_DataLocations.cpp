/*
 * Tries the folder checks of DataLocations on real folders in a temporary directory, because the
 * answers depend on what is on disk and on the folders RuntimeContext holds. checkServerFolder()
 * and checkBackupFolder() return a list of problems that is empty when the folder is accepted.
 * chosen() only tidies the picked path, with no folder behind it.
 */
#include "admin/DataLocations.h"
#include "core/RuntimeContext.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Which folders may hold this computer's network data and its automatic backups.
class TestDataLocations : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void serverFolder_data();
    void serverFolder();
    void backupFolder_data();
    void backupFolder();
    void chosenFolder_data();
    void chosenFolder();
};

namespace {
// The file holds a single byte. The "complete" row is accepted with such files, so the server
// check does not need real tables inside them.
void touch(const QString& path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
}
} // namespace

void TestDataLocations::serverFolder_data()
{
    QTest::addColumn<QString>("folder");  // under the test folder
    QTest::addColumn<QString>("heading"); // empty: accepted
    QTest::addColumn<QString>("text");
    // The test puts all three tables into this folder too, so the refusal comes from the place
    // itself and not from a missing table.
    QTest::newRow("the local data folder") << "prog/Data"
                                           << "Selectare Cale salvari"
                                           << "Nu puteti salva aici!";
    // Same folder, written differently: comparing the texts of the paths would miss it, so they
    // have to be resolved first.
    QTest::newRow("the local data folder by a detour") << "prog/Temp/../Data"
                                                       << "Selectare Cale salvari"
                                                       << "Nu puteti salva aici!";
    // "@" stands for the temporary directory, whose path is known only at run time; serverFolder()
    // puts it in before comparing. The parts of the message are parted by "\r".
    QTest::newRow("without Log.dbf") << "nolog"
                                     << "Conectare server"
                                     << "Baza de date @/nolog\rNU este corecta!\rVerificati ce-ati ales!";
    // Table names must be found without regard to case, also on a file system that tells
    // CERERI.DBF from Cereri.dbf.
    QTest::newRow("tables in capitals") << "capitals"
                                        << ""
                                        << "";
    QTest::newRow("complete") << "server"
                              << ""
                              << "";
}

void TestDataLocations::serverFolder()
{
    QFETCH(QString, folder);
    QFETCH(QString, heading);
    QFETCH(QString, text);
    QTemporaryDir dir;
    RuntimeContext context(dir.filePath("prog"), dir.filePath("machine"));
    QVERIFY(context.prepareFolders());
    for (const char* t : {"Cereri.dbf", "Oameni.dbf", "Log.dbf"})
        touch(context.dataFolder() + "/" + t);
    // The folders come before the files, because QFile does not create missing parent folders.
    for (const char* d : {"nolog", "capitals", "server"})
        QDir().mkpath(dir.filePath(d));
    touch(dir.filePath("nolog/Cereri.dbf"));
    touch(dir.filePath("nolog/Oameni.dbf"));
    for (const char* t : {"CERERI.DBF", "OAMENI.DBF", "LOG.DBF"})
        touch(dir.filePath("capitals/") + t);
    for (const char* t : {"Cereri.dbf", "Oameni.dbf", "Log.dbf"})
        touch(dir.filePath("server/") + t);

    const QList<Problem> problems = DataLocations::checkServerFolder(context, dir.filePath(folder));
    if (heading.isEmpty()) {
        QVERIFY(problems.isEmpty());
        return;
    }
    QCOMPARE(problems.size(), 1);
    QCOMPARE(problems[0].heading, heading);
    QCOMPARE(problems[0].text, QString(text).replace("@", dir.path()));
}

void TestDataLocations::backupFolder_data()
{
    QTest::addColumn<bool>("network");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("heading");
    QTest::newRow("writable") << false << "saves"
                              << "";
    QTest::newRow("missing") << false << "missing"
                             << "Stabilire cale salvari";
    // Uses the same writable folder as the first row, so only network mode can be the cause of the
    // refusal.
    QTest::newRow("a workstation in network mode") << true << "saves"
                                                   << "Salvare Automata";
}

void TestDataLocations::backupFolder()
{
    QFETCH(bool, network);
    QFETCH(QString, folder);
    QFETCH(QString, heading);
    QTemporaryDir dir;
    RuntimeContext context(dir.filePath("prog"), dir.filePath("machine"));
    QDir().mkpath(dir.filePath("saves"));
    // The server folder is never created in this test; naming it is enough to switch the context
    // to network mode.
    if (network)
        context.useNetworkFolder(dir.filePath("server"));
    const QList<Problem> problems = DataLocations::checkBackupFolder(context, dir.filePath(folder));
    if (heading.isEmpty()) {
        QVERIFY(problems.isEmpty());
        QVERIFY(QDir(dir.filePath("saves")).isEmpty()); // the probe is gone
        return;
    }
    QCOMPARE(problems.size(), 1);
    QCOMPARE(problems[0].heading, heading);
}

void TestDataLocations::chosenFolder_data()
{
    QTest::addColumn<QString>("picked");
    QTest::addColumn<QString>("stored");
    QTest::newRow("plain") << "/srv/date"
                           << "/srv/date";
    QTest::newRow("trailing slash") << "/srv/date/"
                                    << "/srv/date";
    // The trailing backslash is removed on every platform, while the one inside the path stays.
    QTest::newRow("trailing backslash") << "Z:\\Date\\"
                                        << "Z:\\Date";
    // Without its slash the root would become an empty path, so this one is kept.
    QTest::newRow("root stays") << "/"
                                << "/";
}

void TestDataLocations::chosenFolder()
{
    QFETCH(QString, picked);
    QFETCH(QString, stored);
    QCOMPARE(DataLocations::chosen(picked), stored);
}

QTEST_GUILESS_MAIN(TestDataLocations)
#include "tst_DataLocations.moc"
