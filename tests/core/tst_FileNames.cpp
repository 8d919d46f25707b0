/*
 * Two rules about names in a data folder are checked here: which names may be turned into a path
 * inside it, and which ones belong to the folder's own state, such as journals and locks. Each
 * rule has a table of rows and a test that runs once per row. The names are judged by Windows
 * rules on every platform, so device names and backslashes are refused on Linux too.
 */
#include "core/FileNames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Names read from files become paths of one folder only as bare file names.
class TestFileNames : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void bareNameIn_data();
    void bareNameIn();
    void folderState_data();
    void folderState();
};

void TestFileNames::bareNameIn_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected"); // the file name of the path; empty: refused

    QTest::newRow("bare name") << QStringLiteral("Oameni.dbf") << QStringLiteral("Oameni.dbf");
    // bareNameIn() creates Cereri.dbf beforehand, and the spelling found on disk wins over the one
    // asked for.
    QTest::newRow("existing one in another case") << QStringLiteral("CERERI.DBF") << QStringLiteral("Cereri.dbf");
    QTest::newRow("windows-1250 letters") << QStringLiteral("Decizieşţ.rtf") << QStringLiteral("Decizieşţ.rtf");
    QTest::newRow("dots inside") << QStringLiteral("a..b.txt") << QStringLiteral("a..b.txt");
    // The refused port names below carry the digits 1 and 9, while 0 makes an ordinary name.
    QTest::newRow("not a device") << QStringLiteral("COM0.dbf") << QStringLiteral("COM0.dbf");
    QTest::newRow("device word inside") << QStringLiteral("CONTRACT.rtf") << QStringLiteral("CONTRACT.rtf");
    QTest::newRow("climbs") << QStringLiteral("../x") << QString();
    QTest::newRow("parent") << QStringLiteral("..") << QString();
    QTest::newRow("dot") << QStringLiteral(".") << QString();
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("absolute path") << QStringLiteral("/abs/path") << QString();
    QTest::newRow("windows drive") << QStringLiteral("C:\\x") << QString();
    QTest::newRow("drive without separator") << QStringLiteral("C:x") << QString();
    // On Windows a colon after a file name addresses an alternate stream of that file.
    QTest::newRow("stream") << QStringLiteral("Cereri.dbf:ascuns") << QString();
    QTest::newRow("subfolder") << QStringLiteral("sub/x") << QString();
    QTest::newRow("windows subfolder") << QStringLiteral("sub\\x") << QString();
    QTest::newRow("unc") << QStringLiteral("\\\\server\\share\\x") << QString();
    QTest::newRow("device") << QStringLiteral("CON") << QString();
    QTest::newRow("device in lower case with extension") << QStringLiteral("nul.txt") << QString();
    QTest::newRow("numbered device") << QStringLiteral("COM1") << QString();
    QTest::newRow("printer port with extension") << QStringLiteral("lpt9.dbf") << QString();
    // Windows drops blanks at the end of the device word, so this still means AUX.
    QTest::newRow("device with a blank") << QStringLiteral("AUX .rtf") << QString();
    QTest::newRow("control character") << QStringLiteral("a\nb") << QString();
    // The length of 12 counts the ten characters of the name, the nul and the x. Without it the
    // conversion would stop at the nul and yield an acceptable name.
    QTest::newRow("nul character") << QString::fromUtf16(u"Cereri.dbf\0x", 12) << QString();
    QTest::newRow("delete character") << QStringLiteral("a\x7F") << QString();
}

void TestFileNames::bareNameIn()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QFile existing(dir.filePath(QStringLiteral("Cereri.dbf")));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();

    // The leading :: is needed, as the test method of the same name hides the function inside the
    // class.
    const Result<QString> path = ::bareNameIn(QDir(dir.path()), name);
    if (expected.isEmpty()) {
        QVERIFY2(!path, qPrintable(path.valueOr(QString())));
        // The message has to quote the refused name, of which the first 60 characters are enough.
        QVERIFY2(path.error().contains(name.left(60)), qPrintable(path.error()));
        return;
    }
    QVERIFY2(path, qPrintable(path.error()));
    QCOMPARE(path.value(), QDir(dir.path()).filePath(expected));
}

void TestFileNames::folderState_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("state");

    QTest::newRow("journal") << QStringLiteral("Focarix.jrn") << true;
    QTest::newRow("journal in capitals") << QStringLiteral("FOCARIX.JRN") << true;
    QTest::newRow("tables' lock file") << QStringLiteral("Focarix.lck") << true;
    QTest::newRow("settings lock file") << QStringLiteral("Focarix.set.lck") << true;
    QTest::newRow("office suite's lock file") << QStringLiteral(".~lock.Stat.xlsx#") << true;
    QTest::newRow("table") << QStringLiteral("Cereri.dbf") << false;
    QTest::newRow("settings") << QStringLiteral("Focarix.set") << false;
    QTest::newRow("template") << QStringLiteral("ModCerere.rtf") << false;
    // The whole name decides, so a known name with something added after it is an ordinary file.
    QTest::newRow("another journal name") << QStringLiteral("Focarix.jrn.txt") << false;
}

void TestFileNames::folderState()
{
    QFETCH(QString, name);
    QFETCH(bool, state);
    QCOMPARE(FileNames::isFolderState(name), state);
}

QTEST_GUILESS_MAIN(TestFileNames)
#include "tst_FileNames.moc"
