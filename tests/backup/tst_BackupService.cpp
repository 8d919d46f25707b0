/*
 * Exercises BackupService on real files in a throwaway folder: restoring, choosing a target,
 * opening an archive to work in it, and saving back into it. Qt Test calls init() before each test
 * function and each data row, so every case starts from a fresh program folder filled with
 * recognisable "live" files. makeArchive() packs "old" counterparts, and the differing texts tell
 * which side a file came from. Most cases photograph a folder with snapshot(), run one operation,
 * then compare the whole folder, so missing and surplus files count as well as changed ones.
 */
#include "../support/CraftedJournal.h"
#include "../support/TestFiles.h"
#include "backup/ArchiveReader.h"
#include "backup/ArchiveWriter.h"
#include "backup/BackupService.h"
#include "core/RuntimeContext.h"
#include "store/dbf/DbfTable.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Restoring an archive over the data folder, the backup targets, and working in an archive.
class TestBackupService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void restoreReplacesDataFolder();
    // Qt Test pairs a slot ending in _data with the slot of the same name without it, and runs the
    // latter once per row.
    void failedRestoreKeepsData_data();
    void failedRestoreKeepsData();
    void manualTarget_data();
    void manualTarget();
    void automaticTargetTakesNextNumber();
    void backupAtClosingSavesOpenedArchive();
    void openArchiveLeavesLiveDataAlone();
    void journalAndLocksAreNotRestored();
    void journalAndLocksAreNotPacked();

private:
    // An archive of Cereri.dbf, Oameni.dbf and Focarix.set as they were on another day.
    QString makeArchive();

    // Declared before m_context, so at destruction the context goes first and the folder it works
    // in is deleted afterwards.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RuntimeContext> m_context;
};

void TestBackupService::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_context = std::make_unique<RuntimeContext>(m_dir->filePath("prog"), m_dir->filePath("machine"));
    QVERIFY(m_context->prepareFolders());
    const QString data = m_context->dataFolder();
    writeFile(data + "/Cereri.dbf", "live applications");
    writeFile(data + "/Oameni.dbf", "live members");
    // makeArchive() packs nothing under this name, which lets a restore show that files missing
    // from the archive disappear.
    writeFile(data + "/Log.dbf", "live history");
    writeFile(data + "/Focarix.set", "[INDEX]\r\nCERERI=9\r\n");
}

// Builds the source folder beside the program folder, so the live data is untouched. An empty
// string is returned when the archive cannot be written.
QString TestBackupService::makeArchive()
{
    const QString older = m_dir->filePath("older");
    QDir().mkpath(older);
    writeFile(older + "/Cereri.dbf", "old applications");
    writeFile(older + "/Oameni.dbf", "old members");
    writeFile(older + "/Focarix.set", "[INDEX]\r\nCERERI=3\r\n");
    const QString archive = m_dir->filePath("older.FCX");
    if (!ArchiveWriter::archiveFolder(older, archive))
        return QString();
    return archive;
}

void TestBackupService::restoreReplacesDataFolder()
{
    const QString archive = makeArchive();
    // Taken before the restore, because this exact set of files, Log.dbf included, must turn up in
    // the previous data folder afterwards.
    const QMap<QString, QByteArray> live = snapshot(m_context->dataFolder());
    const Status s = BackupService::restoreArchive(*m_context, archive);
    QVERIFY2(s, qPrintable(s.error()));
    QMap<QString, QByteArray> expected;
    expected.insert("Cereri.dbf", "old applications");
    expected.insert("Oameni.dbf", "old members");
    expected.insert("Focarix.set", "[INDEX]\r\nCERERI=3\r\n");
    QCOMPARE(snapshot(m_context->dataFolder()), expected); // Log.dbf was not in the archive
    QCOMPARE(snapshot(BackupService::previousDataFolder(*m_context)), live);
    // The restore must leave no working folder of its own behind in the temporary folder.
    QVERIFY(QDir(m_context->tempFolder()).entryList({"GMT*"}, QDir::Dirs).isEmpty());
}

void TestBackupService::failedRestoreKeepsData_data()
{
    // Three values select a branch by exact match: "damaged", "immutable" and "data/Oameni.dbf".
    // Any other value is a path under the test folder where a plain file is written. The message
    // column holds a fragment the error text must contain.
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QString>("message");

    // A folder where the archive's last file must go stops the restore after the
    // others have been placed: everything is undone.
    QTest::newRow("file of the archive cannot be placed") << "data/Oameni.dbf"
                                                          << "Nu pot scrie Oameni.dbf";
    // A file that cannot be moved (immutable: "read-only" even for root) stops the
    // restore while the data folder's files step aside: those moved come back.
    QTest::newRow("file of the data folder cannot be moved") << "immutable"
                                                             << "Nu pot muta Oameni.dbf";
    // Takes the general branch: a file sits at prog/DataBAK, where the folder for the replaced
    // data should go.
    QTest::newRow("previous data cannot be kept") << "prog/DataBAK"
                                                  << "DataBAK";
    QTest::newRow("damaged archive") << "damaged"
                                     << "older.FCX";
}

void TestBackupService::failedRestoreKeepsData()
{
    QFETCH(QString, obstacle);
    QFETCH(QString, message);
    const QString archive = makeArchive();
    const QString data = m_context->dataFolder();
    if (obstacle == "damaged") {
        QFile f(archive);
        QVERIFY(f.resize(f.size() - 3));
    } else if (obstacle == "immutable") {
        // A non-zero result also covers a chattr that could not be started, so the row is skipped
        // there instead of failing.
        if (QProcess::execute("chattr", {"+i", data + "/Oameni.dbf"}) != 0)
            QSKIP("this file system cannot make a file immutable");
    } else if (obstacle == "data/Oameni.dbf") {
        // The file has to go first, since mkpath cannot make a folder where a file of that name
        // stands.
        QFile::remove(data + "/Oameni.dbf");
        QVERIFY(QDir().mkpath(data + "/Oameni.dbf/inside")); // not empty: nothing replaces it
    } else {
        writeFile(m_dir->filePath(obstacle), "a file where the folder should be");
    }
    // Taken after the obstacle is in place, because some obstacles change the data folder
    // themselves; only what the restore does may show up as a difference.
    const QMap<QString, QByteArray> before = snapshot(data);

    const Status s = BackupService::restoreArchive(*m_context, archive);
    // Must come before the first check: a failing QVERIFY returns from the function at once, and
    // the file would stay immutable.
    if (obstacle == "immutable")
        QProcess::execute("chattr", {"-i", data + "/Oameni.dbf"}); // or the test folder stays behind
    QVERIFY(!s);
    QVERIFY2(s.error().startsWith("Restaurare esuata!"), qPrintable(s.error()));
    QVERIFY2(s.error().contains(message), qPrintable(s.error()));
    QCOMPARE(snapshot(data), before);
}

void TestBackupService::manualTarget_data()
{
    QTest::addColumn<bool>("network");
    QTest::addColumn<QString>("target"); // under the test folder
    QTest::addColumn<bool>("allowed");

    QTest::newRow("data folder") << false << "prog/Data/s.FCX" << false;
    // Resolves to prog/Data, so comparing the path as written would not recognise it.
    QTest::newRow("data folder by a detour") << false << "prog/Temp/../Data/s.FCX" << false;
    // Switching to the network folder does not free the local one: both are refused, as this row
    // and the next show.
    QTest::newRow("local data folder in network mode") << true << "prog/Data/s.FCX" << false;
    QTest::newRow("network data folder") << true << "server/s.FCX" << false;
    // Only the data folder itself is barred here; its parent is an acceptable place.
    QTest::newRow("program folder") << false << "prog/s.FCX" << true;
    QTest::newRow("elsewhere") << false << "stick/s.FCX" << true;
}

void TestBackupService::manualTarget()
{
    QFETCH(bool, network);
    QFETCH(QString, target);
    QFETCH(bool, allowed);
    QDir().mkpath(m_dir->filePath("server"));
    QDir().mkpath(m_dir->filePath("stick"));
    if (network)
        m_context->useNetworkFolder(m_dir->filePath("server"));
    const Status s = BackupService::checkManualTarget(*m_context, m_dir->filePath(target));
    QCOMPARE(bool(s), allowed);
    if (!allowed)
        QCOMPARE(s.error(), QStringLiteral("\rNu puteti salva aici!"));
}

// The name is day, month and year, then a counter from 0: 7 March 2025 gives 07032025_0.FCX, and
// once that file exists, 07032025_1.FCX.
void TestBackupService::automaticTargetTakesNextNumber()
{
    const QString folder = m_dir->filePath("Salvari_Date");
    QDir().mkpath(folder);
    const QDate day(2025, 3, 7);
    QCOMPARE(BackupService::automaticTarget(folder, day), folder + "/07032025_0.FCX");
    writeFile(folder + "/07032025_0.FCX", "first");
    QCOMPARE(BackupService::automaticTarget(folder, day), folder + "/07032025_1.FCX");
}

void TestBackupService::backupAtClosingSavesOpenedArchive()
{
    const QString archive = makeArchive();
    QVERIFY(BackupService::openArchive(*m_context, archive));
    // After openArchive() the context's data folder is the unpacked copy, so this edits the
    // archive's content and not the live table.
    writeFile(m_context->dataFolder() + "/Cereri.dbf", "changed in the backup");
    const Result<QString> saved =
        BackupService::backupAtClosing(*m_context, m_dir->filePath("unused"), QDate(2025, 3, 7));
    QVERIFY2(saved, qPrintable(saved.error()));
    QCOMPARE(saved.value(), archive);
    // With an archive open, the folder passed for automatic backups is not even created.
    QVERIFY(!QFileInfo::exists(m_dir->filePath("unused")));

    // A second context with its own program folder unpacks the archive anew, so the changed text
    // can only have come from the saved file.
    RuntimeContext reopened(m_dir->filePath("prog2"), m_dir->filePath("machine"));
    QVERIFY(reopened.prepareFolders());
    QVERIFY(BackupService::openArchive(reopened, archive));
    QCOMPARE(readAll(reopened.dataFolder() + "/Cereri.dbf"), QByteArray("changed in the backup"));
}

void TestBackupService::openArchiveLeavesLiveDataAlone()
{
    const QString archive = makeArchive();
    // Kept now, because dataFolder() answers with another path once the archive is open.
    const QString live = m_context->dataFolder();
    const QMap<QString, QByteArray> before = snapshot(live);
    QVERIFY(BackupService::openArchive(*m_context, archive));
    QVERIFY(m_context->isBackupMode());
    QCOMPARE(m_context->openedBackup(), archive);
    QVERIFY(m_context->dataFolder().startsWith(m_context->tempFolder() + "/SAV"));
    QCOMPARE(readAll(m_context->dataFolder() + "/Cereri.dbf"), QByteArray("old applications"));
    QCOMPARE(snapshot(live), before);

    // A damaged archive leaves the context as it was.
    RuntimeContext other(m_dir->filePath("prog"), m_dir->filePath("machine"));
    QFile f(archive);
    QVERIFY(f.resize(f.size() - 1));
    const Status s = BackupService::openArchive(other, archive);
    QVERIFY(!s);
    QVERIFY(!other.isBackupMode());
    QCOMPARE(other.dataFolder(), live);
}

// A journal or a lock file belongs to the folder it was made in: an archive from
// elsewhere (or a crafted one) never brings one into the data folder.
void TestBackupService::journalAndLocksAreNotRestored()
{
    const QString older = m_dir->filePath("crafted");
    QDir().mkpath(older);
    writeFile(older + "/Cereri.dbf", "old applications");
    // The journal names an absolute path outside the data folder, the kind of entry that must
    // never be carried in by an archive.
    writeFile(older + "/Focarix.jrn", CraftedJournal::bytes({{0, 0, "/etc/passwd"}}, {}));
    writeFile(older + "/Focarix.lck", "held");
    writeFile(older + "/Focarix.set.lck", "held");
    const QString archive = m_dir->filePath("crafted.FCX");
    // The sources are listed by hand because archiveFolder() leaves journals and locks out, as
    // journalAndLocksAreNotPacked() checks.
    QList<ArchiveWriter::Source> sources;
    for (const char* name : {"Cereri.dbf", "Focarix.jrn", "Focarix.lck", "Focarix.set.lck"})
        sources.append({older + "/" + name, QString::fromLatin1(name), false});
    QVERIFY(ArchiveWriter::write(sources, archive));

    QStringList leftOut;
    const Status s = BackupService::restoreArchive(*m_context, archive, {}, &leftOut);
    QVERIFY2(s, qPrintable(s.error()));
    QCOMPARE(leftOut, QStringList({"Focarix.jrn", "Focarix.lck", "Focarix.set.lck"}));
    // The live files from init() are gone too, since the archive holds just this one acceptable
    // file.
    QCOMPARE(snapshot(m_context->dataFolder()).keys(), QStringList({"Cereri.dbf"}));
    const QString note = ArchiveReader::leftOutNote(leftOut);
    QVERIFY2(note.contains("Focarix.jrn, Focarix.lck, Focarix.set.lck"), qPrintable(note));

    // Working in the archive leaves them out as well.
    RuntimeContext other(m_dir->filePath("prog2"), m_dir->filePath("machine2"));
    QVERIFY(other.prepareFolders());
    QVERIFY(BackupService::openArchive(other, archive));
    QCOMPARE(snapshot(other.dataFolder()).keys(), QStringList({"Cereri.dbf"}));
}

void TestBackupService::journalAndLocksAreNotPacked()
{
    const QString folder = m_dir->filePath("live");
    QDir().mkpath(folder);
    const QString table = folder + "/Cereri.dbf";
    QVERIFY(DbfTable::create(table, {DbfField{"TITULAR", 'C', 10, 0, 0}}));
    {
        // The inner block ends the table's life before its bytes are read back below.
        auto t = DbfTable::open(table, DbfTable::Access::Write);
        QVERIFY(t);
        QVERIFY(t.value()->appendMany({{Value::text("HALF DONE")}}));
    }
    const QByteArray written = readAll(table);
    // Offset of the first record's text. A DBF header stores its own length in bytes 8 and 9, low
    // byte first, and each record opens with a one-byte deletion flag. Bytes 0x41 0x00, for
    // instance, give 65, so the text starts at 66. The quint8 casts keep bytes above 127 from
    // turning negative.
    const qint64 record = qint64(quint8(written.at(8)) | quint8(written.at(9)) << 8) + 1;
    // A process died half way: its journal holds the record as it was.
    writeFile(folder + "/Focarix.jrn",
              CraftedJournal::bytes({{0, written.size(), "Cereri.dbf"}}, {{0, record, "ORIGINAL "}}));
    writeFile(folder + "/Focarix.lck", "held");
    writeFile(folder + "/Focarix.set.lck", "held");
    // The kind of lock an office program leaves beside a document it has open. The document
    // itself, written next, must still be packed.
    writeFile(folder + "/.~lock.ModCerere.rtf#", "clerk,calculator");
    writeFile(folder + "/ModCerere.rtf", "{\\rtf1}");

    const QString archive = m_dir->filePath("live.FCX");
    const Status packed = ArchiveWriter::archiveFolder(folder, archive);
    QVERIFY2(packed, qPrintable(packed.error()));
    const auto entries = ArchiveReader::list(archive);
    QVERIFY2(entries, qPrintable(entries.error()));
    QStringList names;
    for (const ArchiveReader::Entry& e : entries.value())
        names << e.name;
    QCOMPARE(names, QStringList({"Cereri.dbf", "ModCerere.rtf"}));
    // The table went in as it was before the interrupted operation.
    const QString unpacked = m_dir->filePath("unpacked");
    QVERIFY(ArchiveReader::extract(archive, unpacked));
    // Nine bytes are compared because "HALF DONE" and "ORIGINAL " are both nine long, so the
    // journal's bytes cover the half-done text exactly.
    QCOMPARE(readAll(unpacked + "/Cereri.dbf").mid(record, 9), QByteArray("ORIGINAL "));
}

// Supplies a main() without a GUI, so the tests run with no display. The .moc include below is
// needed because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestBackupService)
#include "tst_BackupService.moc"
