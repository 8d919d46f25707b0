/*
 * These tests exercise the file helpers on real files: numbered temporary names, folders emptied
 * or deleted, a move done by copying, and a resource saved over a file. Besides the returned value
 * they look at what is left on disk, above all that a failed operation keeps the file it could
 * have destroyed. Every test has its own temporary folder, so numbering starts from 0 in each.
 */
#include "core/FileOps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class TestFileOps : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void tempFileNameSkipsWhatCannotBeDeleted();
    void tempFileNameTakesDeletableFile();
    void tempFileNameSkipsWhatTheOfficeSuiteHasOpen();
    void tempSubfolder();
    void deleteFolder();
    void moveByCopy();
    void moveByCopyKeepsSourceOnFailure();
    void saveResource();
};

namespace {
// The missing parents are created as well, so blocking a name also makes the folder that holds it.
void blockName(const QString& path)
{
    // A non-empty folder of that name cannot be deleted as a file, even by root.
    QDir().mkpath(path + QStringLiteral("/inside"));
}
} // namespace

void TestFileOps::tempFileNameSkipsWhatCannotBeDeleted()
{
    QTemporaryDir temp;
    const QString folder = temp.filePath(QStringLiteral("TmpFocarix"));
    blockName(folder + QStringLiteral("/Lista0.xls"));
    blockName(folder + QStringLiteral("/Lista1.xls"));
    // Numbers 0 and 1 are taken by names that cannot be freed, so the search ends at 2.
    QCOMPARE(FileOps::tempFileName(temp.path(), QStringLiteral("Lista"), QStringLiteral(".xls")),
             folder + QStringLiteral("/Lista2.xls"));
}

void TestFileOps::tempFileNameTakesDeletableFile()
{
    QTemporaryDir temp;
    const QString first = FileOps::tempFileName(temp.path(), QStringLiteral("A"), QStringLiteral(".rtf"));
    QVERIFY(first.endsWith(QStringLiteral("/TmpFocarix/A0.rtf")));
    QFile f(first);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    // A leftover that can be deleted does not use up its number: the file is removed and the same
    // name given again.
    QCOMPARE(FileOps::tempFileName(temp.path(), QStringLiteral("A"), QStringLiteral(".rtf")), first);
    QVERIFY(!QFile::exists(first));
}

void TestFileOps::tempFileNameSkipsWhatTheOfficeSuiteHasOpen()
{
    QTemporaryDir temp;
    const QString first = FileOps::tempFileName(temp.path(), QStringLiteral("Referat"), QStringLiteral(".rtf"));
    // Referat0.rtf could be deleted by itself. The lock file beside it, named .~lock.<name>#, is
    // what makes the search pass on to Referat1.rtf.
    for (const QString& path : {first, QFileInfo(first).dir().filePath(QStringLiteral(".~lock.Referat0.rtf#"))}) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    QCOMPARE(
        QFileInfo(FileOps::tempFileName(temp.path(), QStringLiteral("Referat"), QStringLiteral(".rtf"))).fileName(),
        QStringLiteral("Referat1.rtf"));
    // The document that is open must survive the search for a free name.
    QVERIFY(QFile::exists(first));
}

void TestFileOps::tempSubfolder()
{
    QTemporaryDir temp;
    const QString a = FileOps::tempSubfolder(temp.path(), QStringLiteral("SAV"));
    // The subfolder lies directly in the folder given, not under TmpFocarix like the temporary
    // files.
    QCOMPARE(a, temp.filePath(QStringLiteral("SAV0")));
    QVERIFY(QFileInfo(a).isDir());
    QFile f(a + QStringLiteral("/old.txt"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    // An old folder is emptied and taken again.
    QCOMPARE(FileOps::tempSubfolder(temp.path(), QStringLiteral("SAV")), a);
    QVERIFY(QDir(a).isEmpty());
}

void TestFileOps::deleteFolder()
{
    QTemporaryDir temp;
    const QString f = temp.filePath(QStringLiteral("x/y/z"));
    QVERIFY(QDir().mkpath(f));
    QVERIFY(FileOps::deleteFolder(temp.filePath(QStringLiteral("x"))));
    QVERIFY(!QFileInfo::exists(temp.filePath(QStringLiteral("x"))));
    // A folder that does not exist counts as deleted, so callers need not check first.
    QVERIFY(FileOps::deleteFolder(temp.filePath(QStringLiteral("never-was"))));
}

void TestFileOps::moveByCopy()
{
    QTemporaryDir temp;
    const QString src = temp.filePath(QStringLiteral("a.bin"));
    const QString dst = temp.filePath(QStringLiteral("b.bin"));
    QByteArray data;
    // The pattern repeats every 251 bytes, a prime, so blocks of a usual size such as 1024 that
    // were lost, repeated or swapped would change the contents. It also includes zero bytes.
    for (int i = 0; i < 2500; ++i)
        data.append(char(i % 251));
    QFile f(src);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
    f.close();
    QVERIFY(FileOps::moveByCopy(src, dst));
    QVERIFY(!QFile::exists(src));
    QFile g(dst);
    QVERIFY(g.open(QIODevice::ReadOnly));
    QCOMPARE(g.readAll(), data);
    QVERIFY(!FileOps::moveByCopy(temp.filePath(QStringLiteral("missing")), dst));
}

void TestFileOps::moveByCopyKeepsSourceOnFailure()
{
    QTemporaryDir temp;
    const QString src = temp.filePath(QStringLiteral("a.bin"));
    QFile f(src);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("data");
    f.close();
    // A target that cannot be created: its folder is missing.
    QVERIFY(!FileOps::moveByCopy(src, temp.filePath(QStringLiteral("no/such/folder/b.bin"))));
    QVERIFY(QFile::exists(src));
    // A target on a full device: the copy is incomplete and the source stays.
    if (QFile::exists(QStringLiteral("/dev/full"))) {
        // On Linux this device can be opened, but every write to it fails for lack of space. The
        // source may therefore be removed only after the copy is complete.
        QVERIFY(!FileOps::moveByCopy(src, QStringLiteral("/dev/full")));
        QVERIFY(QFile::exists(src));
    }
}

void TestFileOps::saveResource()
{
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("out.txt"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old contents");
    old.close();
    QVERIFY(FileOps::saveResource(QStringLiteral("sample.txt"), QStringLiteral("TestType"), path));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("resource text\n"));
    QVERIFY(!FileOps::saveResource(QStringLiteral("missing"), QStringLiteral("TestType"), path));
    QFile kept(path);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("resource text\n")); // a failed write keeps the file it would replace
    // A folder that is not empty stands where the file should go, so it cannot be replaced.
    blockName(temp.filePath(QStringLiteral("blocked")));
    QVERIFY(!FileOps::saveResource(QStringLiteral("sample.txt"), QStringLiteral("TestType"),
                                   temp.filePath(QStringLiteral("blocked"))));
}

QTEST_GUILESS_MAIN(TestFileOps)
#include "tst_FileOps.moc"
