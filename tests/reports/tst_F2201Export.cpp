/*
 * Follows the tax form from the fixture tables to the finished files: F2201Export::people gathers
 * the persons and F2201Export::write puts the adults among them into numbered files. Most tests
 * skip the first step and pass a list typed by hand, so each rule can be tried on its own. The
 * date and time come from a FixedClock set to Now, since both the request numbers and the age
 * limit depend on it. The warning about personal numbers is a separate call that takes the same
 * list and a date.
 */
#include "../support/TestFiles.h"
#include "ExportFixture.h"

#include "core/FixedClock.h"
#include "reports/F2201Export.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

// The tax authority's form F2201 of the January 2026 fixture: who is written, the
// file split and the request numbers.
class TestF2201Export : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void goldenFile();
    void requestBase_data();
    void requestBase();
    void fileSplit_data();
    void fileSplit();
    void adultsOnly_data();
    void adultsOnly();
    void schemaLocationIsAFileUri();
    void cnpWarning_data();
    void cnpWarning();
};

namespace {

// The expected request numbers and the birth dates in adultsOnly_data are worked out from this
// moment, so changing it means working them out again.
const QDateTime Now(QDate(2026, 1, 20), QTime(10, 30));

// The request carries no data folder: write() gets the people as a list, and only the output
// folder differs between tests.
F2201Request request(const QString& out)
{
    F2201Request r;
    r.outputFolder = out;
    r.admin = ExportFixture::admin();
    r.monthInWork = ExportFixture::Jan2026;
    return r;
}

} // namespace

void TestF2201Export::goldenFile()
{
    QTemporaryDir data, out;
    ExportFixture::make(data.path());
    // One element per name and CNP of the active applications, with the highest
    // application number; the child and the ceased application are left out.
    const Result<QList<F2201Person>> people = F2201Export::people(data.path(), ExportFixture::Jan2026);
    QVERIFY2(people.ok(), qPrintable(people.error()));
    const FixedClock clock(Now);
    const Result<QStringList> written = F2201Export::write(request(out.path()), people.value(), clock);
    QVERIFY2(written.ok(), qPrintable(written.error()));
    const QString path = QDir(out.path()).filePath(QStringLiteral("F2201_1.xml"));
    QCOMPARE(written.value(), QStringList{path});
    QByteArray xml = readAll(path);
    xml.replace("file://" + out.path().toUtf8() + "/", "file:///OUT/");
    QCOMPARE(QString::fromUtf8(xml), QString::fromUtf8(ExportFixture::golden(QStringLiteral("F2201_1.xml"))));
    if (!ExportFixture::hasXmllint())
        QSKIP("xmllint is not installed (scripts/setup installs libxml2-utils)");
    QCOMPARE(ExportFixture::xmllintProblems({path}), QString());
}

void TestF2201Export::requestBase_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<qint64>("base");
    // A day counts 10,000,000, so one step is 8.64 ms. Half past ten is 0.4375 of a day, or
    // 4,375,000, which added to 440250000000 gives 440254375000; 18:00 is 0.75 of a day and gives
    // 440257500000.
    QTest::newRow("midnight") << QDateTime(QDate(2020, 3, 1), QTime(0, 0)) << qint64(418740000000);
    QTest::newRow("half past ten") << Now << qint64(440254375000);
    QTest::newRow("evening") << QDateTime(QDate(2026, 1, 20), QTime(18, 0)) << qint64(440257500000);
}

void TestF2201Export::requestBase()
{
    QFETCH(QDateTime, now);
    QFETCH(qint64, base);
    QCOMPARE(F2201Export::requestBase(now), base);
}

void TestF2201Export::fileSplit_data()
{
    QTest::addColumn<int>("people");
    QTest::addColumn<QList<int>>("perFile");
    QTest::newRow("500 people") << 500 << QList<int>{500};
    QTest::newRow("501 people") << 501 << QList<int>{500, 1};
    // The first file takes 500 people and the next one 501, so 1002 is split as 500 + 501 + 1. A
    // list with equal parts of 500 would fail here.
    QTest::newRow("1002 people") << 1002 << QList<int>{500, 501, 1};
}

void TestF2201Export::fileSplit()
{
    QFETCH(int, people);
    QFETCH(QList<int>, perFile);
    QList<F2201Person> list;
    // The CNP is an adult's, so nobody is dropped and the counts come out whole. It is the same
    // for all, which also shows that write() does not merge people; that is done earlier, in
    // people().
    for (int i = 0; i < people; ++i)
        list.append({QStringLiteral("PERSOANA %1").arg(i), QStringLiteral("1800101020011"), i + 1, QDate(2026, 1, 8)});
    QTemporaryDir out;
    const FixedClock clock(Now);
    const Result<QStringList> written = F2201Export::write(request(out.path()), list, clock);
    QVERIFY2(written.ok(), qPrintable(written.error()));
    QCOMPARE(written.value().size(), perFile.size());
    static const QRegularExpression requestId(QStringLiteral("Req_id=\"([0-9]+)\""));
    for (int n = 0; n < perFile.size(); ++n) {
        const QString path = QDir(out.path()).filePath(QStringLiteral("F2201_%1.xml").arg(n + 1));
        QCOMPARE(written.value()[n], path);
        const QByteArray xml = readAll(path);
        // The blank after the name limits the count to opening tags that have attributes.
        QCOMPARE(int(xml.count("<persoane ")), perFile[n]);
        // Each file's request is one more than the one before.
        QCOMPARE(requestId.match(QString::fromUtf8(xml)).captured(1).toLongLong(), 440254375000 + n + 1);
    }
    // No QSKIP here: the split and the numbers are already checked, and the row still counts as
    // passed without xmllint.
    if (ExportFixture::hasXmllint())
        QCOMPARE(ExportFixture::xmllintProblems(written.value()), QString());
}

void TestF2201Export::adultsOnly_data()
{
    QTest::addColumn<QString>("cnp");
    QTest::addColumn<bool>("written");
    // The first digit of a CNP gives the sex and century and the next six the birth date: 5 08 01
    // 21 is 21 January 2008. Against Now, 20 January 2026, the limit is strict, so a person is
    // still left out on the 18th birthday and written from the day after.
    QTest::newRow("18 years old tomorrow") << QStringLiteral("5080121020011") << false;
    QTest::newRow("18 years old today") << QStringLiteral("5080120020011") << false;
    QTest::newRow("18 years and a day") << QStringLiteral("5080119020011") << true;
    QTest::newRow("born in the 1900s") << QStringLiteral("2820202020044") << true;
}

void TestF2201Export::adultsOnly()
{
    QFETCH(QString, cnp);
    QFETCH(bool, written);
    QTemporaryDir out;
    const FixedClock clock(Now);
    const Result<QStringList> files =
        F2201Export::write(request(out.path()), {{QStringLiteral("POP ANA"), cnp, 4, QDate(2026, 1, 8)}}, clock);
    QVERIFY2(files.ok(), qPrintable(files.error()));
    // A file is expected even when its only person is left out, so first() is valid in every row
    // and the search simply finds nothing.
    QCOMPARE(readAll(files.value().first()).contains(("cif=\"" + cnp + "\"").toUtf8()), written);
}

// The schema beside the files, as a URI a validator can open: no host taken from
// the path's first folder, blanks escaped.
void TestF2201Export::schemaLocationIsAFileUri()
{
    QTemporaryDir root;
    // The blank in the folder name is there to make escaping necessary.
    const QString out = root.filePath(QStringLiteral("Rapoarte ANAF"));
    QVERIFY(QDir().mkpath(out));
    const FixedClock clock(Now);
    const Result<QStringList> files = F2201Export::write(
        request(out), {{QStringLiteral("POP ANA"), QStringLiteral("2820202020044"), 4, QDate(2026, 1, 8)}}, clock);
    QVERIFY2(files.ok(), qPrintable(files.error()));
    // The captured part ends at a blank, so an unescaped path would be cut short at "Rapoarte" and
    // fail the comparison below.
    static const QRegularExpression location(QStringLiteral("xsi:schemaLocation=\"mfp:anaf:dgti:primarii:formulare:v1 "
                                                            "([^\" ]+)\""));
    const QRegularExpressionMatch m = location.match(QString::fromUtf8(readAll(files.value().first())));
    QVERIFY(m.hasMatch());
    const QUrl uri(m.captured(1), QUrl::StrictMode);
    // With one slash too few, the first folder of the path would be read as a host name; the empty
    // host rules that out.
    QVERIFY2(uri.isValid() && uri.isLocalFile() && uri.host().isEmpty(), qPrintable(m.captured(1)));
    QCOMPARE(uri.toLocalFile(), QDir(out).filePath(QStringLiteral("F2201_1.xsd")));
}

void TestF2201Export::cnpWarning_data()
{
    QTest::addColumn<QString>("cnp");
    QTest::addColumn<QString>("line");
    // The first twelve digits times the weights 2 7 9 1 4 6 3 5 8 2 7 9 add up to 144, which
    // leaves 1 when divided by 11. The last digit must therefore be 1, and the 2 in the row below
    // is wrong.
    QTest::newRow("correct") << QStringLiteral("2820202020041") << QString();
    QTest::newRow("empty") << QString() << QStringLiteral("POP ANA (cererea 4): fara CNP");
    QTest::newRow("check digit off by one")
        << QStringLiteral("2820202020042")
        << QStringLiteral("POP ANA (cererea 4): CNP-ul \"2820202020042\" nu este corect");
    // A child is not written, so not listed either.
    QTest::newRow("a child's") << QStringLiteral("6150606020050") << QString();
    QTest::newRow("twelve digits") << QStringLiteral("282020202004")
                                   << QStringLiteral("POP ANA (cererea 4): CNP-ul \"282020202004\" nu este corect");
}

// The people whose CNP the authority will refuse are named before the files are
// written with them.
void TestF2201Export::cnpWarning()
{
    QFETCH(QString, cnp);
    QFETCH(QString, line);
    // ION DAN has a correct CNP and is in every row, so the count of 1 in the heading shows that
    // only the faulty person is counted.
    const QList<F2201Person> people{{QStringLiteral("ION DAN"), QStringLiteral("1800101020012"), 3, QDate(2026, 1, 8)},
                                    {QStringLiteral("POP ANA"), cnp, 4, QDate(2026, 1, 8)}};
    const QString text = F2201Export::cnpWarning(people, Now.date());
    // With nobody to name the whole text is empty, heading included, so a caller can test it for
    // emptiness.
    if (line.isEmpty()) {
        QCOMPARE(text, QString());
        return;
    }
    QCOMPARE(text, QStringLiteral("\r1 persoane au CNP-ul gol sau incorect si vor fi scrise asa:\r") + line);
}

QTEST_GUILESS_MAIN(TestF2201Export)
#include "tst_F2201Export.moc"
