/*
 * Runs focarix-cli on damaged DBF tables and checks its exit code, its messages and the bytes left
 * on disk. Each test function and data row starts in a new temporary folder; tests that need a
 * table copy a fixture there under the name the command will see, read its bytes before the run
 * and compare them after it. A repaired table is then read and written through the sql command,
 * while a refusal must leave the table as it was. Exit code 0 means done or nothing to do, 1 a
 * table that cannot be served, 2 wrong arguments.
 */
#include "../support/CliRun.h"
#include "../support/TestFiles.h"
#include "store/dbf/DbfTable.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// focarix-cli repair on tables cut short, and what the other commands say about them.
class TestCliRepair : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void repairs_data();
    void repairs();
    void secondRepairKeepsFirstCopy();
    void soundTableLeftAlone();
    void untrustedTableRefused_data();
    void untrustedTableRefused();
    void writesRefusedUntilRepaired_data();
    void writesRefusedUntilRepaired();
    void wrongUsage_data();
    void wrongUsage();

private:
    using Run = CliRun;
    static Run cli(const QStringList& args) { return runCli(args, QString(), 60000); }
    // Copies a fixture of tests/data/dbf into the test's folder.
    QString place(const QString& fixture, const QString& as);

    // A pointer, because a QTemporaryDir cannot be reset: init() puts a new object here, and
    // destroying the old one deletes its folder.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Returns the full path of the copy, or a null string when copying fails. QFile::copy does not
// overwrite, so a name already in the folder is a failure and must be removed first.
QString TestCliRepair::place(const QString& fixture, const QString& as)
{
    const QString path = m_dir->filePath(as);
    if (!QFile::copy(QStringLiteral(FOCARIX_TEST_DATA "/dbf/") + fixture, path))
        return QString();
    // QFile::copy carries the permissions over. From a read-only source tree the copy would be
    // read-only too, and neither repair nor INSERT could write to it.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

// Qt Test calls this before each test function, and again for each data row, so the rows of one
// test never see each other's files.
void TestCliRepair::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestCliRepair::repairs_data()
{
    // `report` is the whole expected output. Its %1 is the folder, filled in by repairs() because
    // the folder differs at each run.
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("tableArg");
    QTest::addColumn<QString>("report");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("copy stopped inside a record")
        << QStringLiteral("cut_by_copy.dbf") << QStringLiteral("Cereri.dbf")
        << QStringLiteral("Copia tabelului deteriorat: %1/Cereri.dbf.deteriorat\n"
                          "Tabelul Cereri.dbf pastreaza 3 inregistrari intregi din cele 5 anuntate in antet.\n"
                          "Ultima inregistrare, incompleta (5 octeti), a fost inlaturata.\n")
        << QStringList{QStringLiteral("Ana"), QStringLiteral("Ion"), QStringLiteral("Maria")};
    // The argument has neither capital nor extension, yet the messages must show the name as it is
    // on disk. This report has no line about an incomplete record, unlike the one above with its 5
    // loose bytes.
    QTest::newRow("count beyond the file, name without extension or case")
        << QStringLiteral("count_beyond_file.dbf") << QStringLiteral("cereri")
        << QStringLiteral("Copia tabelului deteriorat: %1/Cereri.dbf.deteriorat\n"
                          "Tabelul Cereri.dbf pastreaza 3 inregistrari intregi din cele 10 anuntate in antet.\n")
        << QStringList{QStringLiteral("Ana"), QStringLiteral("Ion"), QStringLiteral("Maria")};
}

void TestCliRepair::repairs()
{
    QFETCH(QString, fixture);
    QFETCH(QString, tableArg);
    QFETCH(QString, report);
    QFETCH(QStringList, names);
    const QString path = place(fixture, QStringLiteral("Cereri.dbf"));
    QVERIFY(!path.isEmpty());
    // Read before the run, since repair changes the table under the same path and the copy must
    // hold the damaged bytes.
    const QByteArray before = readAll(path);

    const Run r = cli({QStringLiteral("repair"), QStringLiteral("--data"), m_dir->path(), tableArg});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, report.arg(QDir::toNativeSeparators(m_dir->path())));
    QCOMPARE(readAll(m_dir->filePath(QStringLiteral("Cereri.dbf.deteriorat"))), before);

    // The table opens again with its whole records, and takes new ones.
    const Run read = cli({QStringLiteral("sql"), QStringLiteral("--data"), m_dir->path(),
                          QStringLiteral("SELECT NAME FROM \"Cereri.dbf\"")});
    QCOMPARE(read.code, 0);
    // sql prints a heading line and one line per record, each ended by CRLF. join() puts breaks
    // only between the names, hence the last one added by hand.
    QCOMPARE(read.out, QStringLiteral("NAME\r\n") + names.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    const Run insert = cli({QStringLiteral("sql"), QStringLiteral("--data"), m_dir->path(),
                            QStringLiteral("INSERT INTO \"Cereri.dbf\" (NAME, AGE) VALUES (\"Nou\", 1)")});
    QCOMPARE(insert.code, 0);
    // The size shows that nothing of the cut record stayed in the file: 97 bytes of header, 14 per
    // record and one closing byte. With 3 names kept and one inserted that is 97 + 14 * 4 + 1 =
    // 154.
    QCOMPARE(readAll(path).size(), 97 + 14 * (names.size() + 1) + 1);
}

// The first copy may be the only trace of the earlier data, so a later repair has to take a free
// name, ending in -2, and leave that copy alone.
void TestCliRepair::secondRepairKeepsFirstCopy()
{
    const QString path = place(QStringLiteral("cut_by_copy.dbf"), QStringLiteral("Oameni.dbf"));
    const QByteArray first = readAll(path);
    QCOMPARE(
        cli({QStringLiteral("repair"), QStringLiteral("--data"), m_dir->path(), QStringLiteral("Oameni.dbf")}).code, 0);
    // Cut again by a later failed copy.
    QVERIFY(QFile::remove(path));
    // Works only because the table was removed just before: place() fails on a name that exists.
    QVERIFY(!place(QStringLiteral("partial_last_record.dbf"), QStringLiteral("Oameni.dbf")).isEmpty());
    const QByteArray second = readAll(path);
    // Here the folder is given as --data=folder, the other form of the option.
    const Run r =
        cli({QStringLiteral("repair"), QStringLiteral("--data=") + m_dir->path(), QStringLiteral("Oameni.dbf")});
    QCOMPARE(r.code, 0);
    // Only the first line is compared, as it carries the name chosen for the copy.
    QVERIFY2(r.out.startsWith(QStringLiteral("Copia tabelului deteriorat: %1/Oameni.dbf.deteriorat-2\n")
                                  .arg(QDir::toNativeSeparators(m_dir->path()))),
             qPrintable(r.out));
    QCOMPARE(readAll(m_dir->filePath(QStringLiteral("Oameni.dbf.deteriorat"))), first);
    QCOMPARE(readAll(m_dir->filePath(QStringLiteral("Oameni.dbf.deteriorat-2"))), second);
}

void TestCliRepair::soundTableLeftAlone()
{
    // A crash tail (records beyond the count) is no damage: nothing is copied or changed.
    const QString path = place(QStringLiteral("uncounted_partial.dbf"), QStringLiteral("Log.dbf"));
    const QByteArray before = readAll(path);
    // The table is given without its extension; the message still has to say Log.dbf.
    const Run r = cli({QStringLiteral("repair"), QStringLiteral("--data"), m_dir->path(), QStringLiteral("Log")});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QStringLiteral("Tabelul Log.dbf nu este deteriorat (2 inregistrari); nu am schimbat nimic.\n"));
    QCOMPARE(readAll(path), before);
    // The list of files shows that no .deteriorat copy was made, which the unchanged bytes alone
    // would not.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("Log.dbf")});
}

// Damage that repair cannot undo without guessing rows: a failure, and the table as it was.
void TestCliRepair::untrustedTableRefused_data()
{
    // `why` is the reason between the brackets of the message. A fixture refused for some other
    // reason fails the test.
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("why");
    QTest::newRow("a field of width 0") << QStringLiteral("zero_width_field.dbf")
                                        << QStringLiteral("campul SUMA are latimea 0");
    QTest::newRow("header length past the descriptors")
        << QStringLiteral("header_past_descriptors.dbf")
        << QStringLiteral("lungimea antetului nu se potriveste cu campurile");
    QTest::newRow("cut short, records not where the header says")
        << QStringLiteral("cut_and_misplaced.dbf") << QStringLiteral("inregistrarea 1 nu incepe unde arata antetul");
}

void TestCliRepair::untrustedTableRefused()
{
    QFETCH(QString, fixture);
    QFETCH(QString, why);
    const QString path = place(fixture, QStringLiteral("Cereri.dbf"));
    QVERIFY(!path.isEmpty());
    const QByteArray before = readAll(path);
    const Run r = cli({QStringLiteral("repair"), QStringLiteral("--data"), m_dir->path(), QStringLiteral("Cereri")});
    QCOMPARE(r.code, 1);
    QCOMPARE(r.out, QString());
    // The comparison is exact: a carriage return parts the two sentences and a line feed comes
    // only at the end.
    QCOMPARE(r.err, QStringLiteral("Tabelul Cereri.dbf este deteriorat (%1).\rTabelul nu poate fi reparat si nu a fost "
                                   "schimbat.\n")
                        .arg(why));
    QCOMPARE(readAll(path), before);
    // A refused repair may not leave a copy behind either.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("Cereri.dbf")});
}

// SELECT is in the list too: a cut table is refused for reading as well as for writing.
void TestCliRepair::writesRefusedUntilRepaired_data()
{
    QTest::addColumn<QString>("statement");
    QTest::newRow("select") << QStringLiteral("SELECT COUNT(*) AS N FROM \"Cereri.dbf\"");
    QTest::newRow("insert") << QStringLiteral("INSERT INTO \"Cereri.dbf\" (NAME, AGE) VALUES (\"Nou\", 1)");
    QTest::newRow("update") << QStringLiteral("UPDATE \"Cereri.dbf\" SET AGE=AGE+1");
    QTest::newRow("delete") << QStringLiteral("DELETE FROM \"Cereri.dbf\" WHERE AGE > 40");
    QTest::newRow("add a field") << QStringLiteral("ALTER TABLE \"Cereri.dbf\" ADD NOTE CHAR(5)");
    QTest::newRow("drop a field") << QStringLiteral("ALTER TABLE \"Cereri.dbf\" DROP AGE");
}

void TestCliRepair::writesRefusedUntilRepaired()
{
    QFETCH(QString, statement);
    const QString path = place(QStringLiteral("cut_by_copy.dbf"), QStringLiteral("Cereri.dbf"));
    const QByteArray before = readAll(path);
    const Run r = cli({QStringLiteral("sql"), QStringLiteral("--data"), m_dir->path(), statement});
    QCOMPARE(r.code, 1);
    const QString message = QStringLiteral("Tabelul Cereri.dbf este deteriorat (antetul anunta 5 inregistrari, dar "
                                           "fisierul are doar 3 intregi).\rSe poate repara cu: focarix-cli repair "
                                           "--data %1 Cereri.dbf")
                                .arg(QDir::toNativeSeparators(m_dir->path()));
    // The text around the message is left open, but the message itself must give the whole repair
    // command, with the folder in native form and the table's name.
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QCOMPARE(readAll(path), before);
}

// Code 2 is for arguments refused by their form, 1 for a proper name with no table behind it.
// Paths and the device name NUL are expected to fail on every platform, so --data alone decides
// the folder.
void TestCliRepair::wrongUsage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("err");
    QTest::newRow("no table") << QStringList{} << 2 << QStringLiteral("no table given");
    QTest::newRow("a path above the folder")
        << QStringList{QStringLiteral("../Cereri.dbf")} << 2 << QStringLiteral("not a path");
    QTest::newRow("a path below the folder")
        << QStringList{QStringLiteral("sub/Cereri.dbf")} << 2 << QStringLiteral("not a path");
    QTest::newRow("a Windows path") << QStringList{QStringLiteral("C:\\Date\\Cereri.dbf")} << 2
                                    << QStringLiteral("not a path");
    QTest::newRow("a device") << QStringList{QStringLiteral("NUL")} << 2 << QStringLiteral("not a path");
    QTest::newRow("two tables") << QStringList{QStringLiteral("Cereri"), QStringLiteral("Oameni")} << 2
                                << QStringLiteral("wrong argument 'Oameni'");
    QTest::newRow("missing table") << QStringList{QStringLiteral("Lipsa")} << 1
                                   << QStringLiteral("Tabelul Lipsa.dbf nu exista.");
}

void TestCliRepair::wrongUsage()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, err);
    // With empty `args` the command ends after the folder, which is the case without a table.
    const Run r = cli(QStringList{QStringLiteral("repair"), QStringLiteral("--data"), m_dir->path()} + args);
    QCOMPARE(r.code, code);
    QVERIFY2(r.err.contains(err), qPrintable(r.err));
    // The folder starts empty here, so an entry of any kind, a table or a folder, would show that
    // a refused command left something behind.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// No GUI application is created, so the tests need no display. The moc file is included below
// because the class with Q_OBJECT is declared in this source file.
QTEST_GUILESS_MAIN(TestCliRepair)
#include "tst_CliRepair.moc"
