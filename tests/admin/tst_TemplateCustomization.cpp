/*
 * Checks restoring a template and choosing the file to edit, on real files in a temporary folder
 * made anew for each row. A row describes the folder before the call and the result after it; the
 * test method prepares the one and compares the other, down to the bytes left on disk.
 */
#include "../support/TestFiles.h"
#include "admin/TemplateCatalog.h"
#include "admin/TemplateCustomization.h"
#include "core/FileOps.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Editing and restoring the templates of the data folder. The test carries two
// templates of its own: "Stat" (Stat.xlsx) and "Referat" (Referat.rtf).
class TestTemplateCustomization : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void restore_data();
    void restore();
    void fileToEdit_data();
    void fileToEdit();
};

namespace {

// Must equal, byte for byte, the content this test carries as Stat.xlsx, because the restored file
// is compared whole.
const QByteArray Carried = "{\\rtf1 Stat de plata [TITULAR]}";
const QByteArray Customised = "the town hall's own wording";

} // namespace

void TestTemplateCustomization::restore_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("error"); // empty: restored
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("customised") << "Stat.xlsx"
                                << "customised"
                                << "" << Carried;
    QTest::newRow("deleted by hand") << "Stat.xlsx"
                                     << "missing"
                                     << "" << Carried;
    // A refusal must leave the town hall's text alone, so both failing rows expect Customised
    // afterwards.
    QTest::newRow("open in an office program")
        << "Stat.xlsx"
        << "open"
        << "\rModelul de Stat de plata este deschis!\rInchideti-l si mai incercati odata!" << Customised;
    QTest::newRow("not carried by this version")
        << "Anexa14.xlsx"
        << "customised"
        << "\rModelul initial de AJPIS - Anexa 14 nu se afla in aceasta versiune a programului!" << Customised;
}

void TestTemplateCustomization::restore()
{
    QFETCH(QString, file);
    QFETCH(QString, situation);
    QFETCH(QString, error);
    QFETCH(QByteArray, after);
    QTemporaryDir data;
    const QString path = data.filePath(file);
    if (situation != "missing")
        writeFile(path, Customised);
    // The lock file alone makes the template count as open; no office program runs here.
    if (situation == "open")
        writeFile(FileOps::officeLockFile(path), "user,host");
    // Anexa14.xlsx has a catalogue entry too, though its content is not carried, so the refusal in
    // that row comes from restore and not from the lookup.
    const CarriedTemplate* entry = TemplateCatalog::find(file.toUpper()); // names without regard to case
    QVERIFY(entry);
    const Status s = TemplateCustomization::restore(data.path(), *entry);
    QCOMPARE(s.error(), error);
    QCOMPARE(bool(s), error.isEmpty());
    QCOMPARE(readAll(path), after);
}

void TestTemplateCustomization::fileToEdit_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QByteArray>("content"); // empty: refused
    QTest::newRow("customised stays") << "Referat.rtf" << true << Customised;
    QTest::newRow("missing is written out") << "Referat.rtf" << false << QByteArray("{\\rtf1 Referat [NR]}");
    QTest::newRow("missing and not carried") << "FisaV.rtf" << false << QByteArray();
}

void TestTemplateCustomization::fileToEdit()
{
    QFETCH(QString, file);
    QFETCH(bool, present);
    QFETCH(QByteArray, content);
    QTemporaryDir data;
    if (present)
        writeFile(data.filePath(file), Customised);
    // The entry is dereferenced directly, so each file named in the rows must be one the catalogue
    // knows, as FisaV.rtf is even without carried content.
    const Result<QString> r = TemplateCustomization::fileToEdit(data.path(), *TemplateCatalog::find(file));
    QCOMPARE(bool(r), !content.isEmpty());
    // The value is the path of the file to open. Reading through it shows that a present file was
    // kept and a missing one really written.
    if (r)
        QCOMPARE(readAll(r.value()), content);
}

QTEST_GUILESS_MAIN(TestTemplateCustomization)
#include "tst_TemplateCustomization.moc"
