/*
 * Runs the agency export on a fixture folder and checks the whole file, the decimal sign of its
 * amounts, and the failures that must leave no new file behind. Each test takes request(), changes
 * the field it is about, and calls AnpisExport::build for the bytes alone or AnpisExport::write
 * for a file. The tables in m_dir are shared and Qt Test runs the slots in the order they are
 * declared, so applicationWithoutMembers, which deletes rows there, has to stay after goldenFile
 * and amountsFollowTheRegionalSettings. controlCharacterNamed changes tables too and therefore
 * makes a folder of its own.
 */
#include "ExportFixture.h"

#include "reports/AnpisExport.h"
#include "store/sql/SqlEngine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The national agency's XML of the January 2026 fixture, against the file typed by
// hand from the agency's layout.
class TestAnpisExport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void goldenFile();
    void amountsFollowTheRegionalSettings_data();
    void amountsFollowTheRegionalSettings();
    void applicationWithoutMembers();
    void failures_data();
    void failures();
    void controlCharacterNamed_data();
    void controlCharacterNamed();

private:
    AnpisRequest request() const;
    QTemporaryDir m_dir;
};

// Qt Test calls init() before every test function and again before every data row. The tables are
// made only when Cereri.dbf is absent, so a change made by an earlier test is still there for the
// later ones.
void TestAnpisExport::init()
{
    QVERIFY(m_dir.isValid());
    if (!QFileInfo::exists(m_dir.filePath(QStringLiteral("Cereri.dbf"))))
        ExportFixture::make(m_dir.path());
}

// Built anew on each call, so a test can alter its copy without affecting the next. The locale is
// set here because the golden file has a decimal comma, which must not depend on the machine's
// settings.
AnpisRequest TestAnpisExport::request() const
{
    AnpisRequest r;
    r.dataFolder = m_dir.path();
    r.admin = ExportFixture::admin();
    r.monthInWork = ExportFixture::Jan2026;
    r.locale = QLocale(QLocale::Romanian, QLocale::Romania);
    return r;
}

void TestAnpisExport::goldenFile()
{
    QTemporaryDir out;
    const QString path = QDir(out.path()).filePath(AnpisExport::fileName(ExportFixture::admin()));
    // The other tests use this same name as a literal, so a change of naming shows up here first.
    QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("Date_3519640v2.xml"));
    const Status st = AnpisExport::write(request(), path);
    QVERIFY2(st.ok(), qPrintable(st.error()));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray written = f.readAll();
    // Decoded to QString because QCOMPARE prints a mismatch between byte arrays in hex.
    QCOMPARE(QString::fromUtf8(written), QString::fromUtf8(ExportFixture::golden(QStringLiteral("anpis_ro.xml"))));
    // The skip comes after the golden comparison, so a machine without xmllint still checks the
    // content and loses only the schema step.
    if (!ExportFixture::hasXmllint())
        QSKIP("xmllint is not installed (scripts/setup installs libxml2-utils)");
    QCOMPARE(ExportFixture::xmllintProblems({path}), QString());
}

void TestAnpisExport::amountsFollowTheRegionalSettings_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QByteArrayList>("attributes");
    // The pairs are searched as plain text, which also fixes the attribute order and the single
    // blank between them. 450.5 gets no padding zero, while 150.17 keeps both decimals.
    QTest::newRow("Romanian") << QLocale(QLocale::Romanian, QLocale::Romania)
                              << QByteArrayList{"vt=\"450,5\" vm=\"150,17\"", "venit=\"300,6\"", "sumav=\"450,5\""};
    QTest::newRow("C") << QLocale::c()
                       << QByteArrayList{"vt=\"450.5\" vm=\"150.17\"", "venit=\"300.6\"", "sumav=\"450.5\""};
}

void TestAnpisExport::amountsFollowTheRegionalSettings()
{
    QFETCH(QLocale, locale);
    QFETCH(QByteArrayList, attributes);
    AnpisRequest r = request();
    r.locale = locale;
    const Result<QByteArray> xml = AnpisExport::build(r);
    QVERIFY2(xml.ok(), qPrintable(xml.error()));
    for (const QByteArray& a : attributes)
        QVERIFY2(xml.value().contains(a), a.constData());
}

// NRCRT 3 loses its rows in Oameni.dbf but stays in Cereri.dbf. It must still be written, with
// zero members and zero income, instead of being dropped or stopping the export.
void TestAnpisExport::applicationWithoutMembers()
{
    QVERIFY(SqlEngine(m_dir.path()).execute(QStringLiteral("DELETE FROM \"Oameni.dbf\" WHERE NRCRT=3")).ok());
    const Result<QByteArray> xml = AnpisExport::build(request());
    QVERIFY2(xml.ok(), qPrintable(xml.error()));
    QVERIFY(xml.value().contains("    <persoane nrpersoane=\"0\" venitpers=\"0\"/>\n"
                                 "    <venituri lunav=\"12\" vt=\"0\">"));
}

void TestAnpisExport::failures_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<qint64>("cu1");
    QTest::addColumn<QString>("message");
    QTest::newRow("no application with a total")
        << 2026 * 12 + 1 << qint64(320) << QStringLiteral("\rNu aveti nicio cerere aprobata!");
    // The month is the fixture's own here, so the zero amount is the only reason left to fail.
    QTest::newRow("highest amount 0") << ExportFixture::Jan2026 << qint64(0)
                                      << QStringLiteral("\rCuantumul pentru primul prag din tabelul ajutoarelor este "
                                                        "0!\rCompletati-l in Administrare.");
}

void TestAnpisExport::failures()
{
    QFETCH(int, month);
    QFETCH(qint64, cu1);
    QFETCH(QString, message);
    AnpisRequest r = request();
    r.monthInWork = month;
    r.admin.cu[0] = cu1;
    QTemporaryDir out;
    const QString path = QDir(out.path()).filePath(QStringLiteral("Date_3519640v2.xml"));
    // A file already stands at the target. A write that opened it before checking the request
    // would cut it to nothing, which the last comparison would show.
    QFile earlier(path);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();
    const Status st = AnpisExport::write(r, path);
    QCOMPARE(st.error(), message);
    // The file of an earlier export stays as it was.
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), QByteArray("earlier"));
}

void TestAnpisExport::controlCharacterNamed_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("named");
    // The row is found by its key, NRCRT=2, but the message gives the application number, 3. The
    // bell character \a comes back as ? so that the message itself can be displayed.
    QTest::newRow("holder's name") << QStringLiteral("UPDATE \"Cereri.dbf\" SET TITULAR=? WHERE NRCRT=2")
                                   << QStringLiteral("ALBU\aVASILE")
                                   << QStringLiteral("\rCererea nr. 3 (ALBU?VASILE): campul TITULAR are");
    QTest::newRow("address") << QStringLiteral("UPDATE \"Cereri.dbf\" SET ADRESA=? WHERE NRCRT=2")
                             << QStringLiteral("Str. Mare\x01")
                             << QStringLiteral("\rCererea nr. 3 (ALBU VASILE): campul ADRESA are");
    // The literal is split after \x1b because a hex escape takes every hex digit that follows, and
    // the A of ANA is one.
    QTest::newRow("member's name") << QStringLiteral("UPDATE \"Oameni.dbf\" SET TITULAR=? WHERE NROM=3")
                                   << QStringLiteral("POPESCU\x1b"
                                                     "ANA")
                                   << QStringLiteral("\rCererea nr. 5 (POPESCU ION): numele membrului POPESCU?ANA are");
}

// A text the file cannot carry stops the export with the application and the field
// to correct, and no file is left.
void TestAnpisExport::controlCharacterNamed()
{
    QFETCH(QString, statement);
    QFETCH(QString, value);
    QFETCH(QString, named);
    QTemporaryDir data;
    ExportFixture::make(data.path());
    const Result<qint64> changed = SqlEngine(data.path()).execute(statement, {Value::text(value)});
    // An UPDATE that matches no row also succeeds. The count makes sure the bad character is
    // really in the table before the export is blamed.
    QVERIFY2(changed && changed.value() == 1, changed ? "no row" : qPrintable(changed.error()));
    AnpisRequest r = request();
    r.dataFolder = data.path();
    const Status st = AnpisExport::write(r, data.filePath(QStringLiteral("Date_3519640v2.xml")));
    QVERIFY(!st.ok());
    // Only the start is compared: the heading, the application and the field. The wording after
    // that may change freely.
    QVERIFY2(st.error().startsWith(QStringLiteral("\rXML-ul nu a putut fi scris!") + named), qPrintable(st.error()));
    QVERIFY(!QFileInfo::exists(data.filePath(QStringLiteral("Date_3519640v2.xml"))));
}

// Runs under QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestAnpisExport)
#include "tst_AnpisExport.moc"
