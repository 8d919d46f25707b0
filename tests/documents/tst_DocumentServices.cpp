/*
 * Runs the document and numbering services against real tables in a temporary folder and checks
 * the files written and the rows changed. Before each test and each table row, init builds a new
 * folder, creates the tables and inserts six applications, so changes made by one run do not reach
 * the next. Tests adjust the data through exec, put short templates in place through
 * customTemplate, call the service and read back the RTF bytes or a query result through rows.
 * Dates come from a fixed clock or are passed in, so the results do not depend on the day of the
 * run.
 */
#include "admin/TemplateCatalog.h"
#include "core/FixedClock.h"
#include "core/RuntimeContext.h"
#include "documents/ApplicationDocuments.h"
#include "documents/DispositionDocuments.h"
#include "documents/DocumentTemplates.h"
#include "documents/Numbering.h"
#include "store/Tables.h"
#include "store/sql/CsvWriter.h"
#include "store/sql/SqlEngine.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The documents and the numbering over a small data folder: which template is
// taken, kept documents, the selection and order of dispositions and referrals,
// and which rows numbering writes.
class TestDocumentServices : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test recognises this name and calls it before each test function, and again for each row
    // of a data table.
    void init();
    void formTakesTenChildrenTemplateAboveFour_data();
    void formTakesTenChildrenTemplateAboveFour();
    void keptDocumentIsNotFilledAgain();
    void unknownApplicationOrMonth();
    void dispositionsSelection_data();
    void dispositionsSelection();
    void dispositionWithoutNumberPrintsDots();
    void referralsOnlyApproved();
    void numberDispositions_data();
    void numberDispositions();
    void numberingValidation_data();
    void numberingValidation();
    void numberReferrals_data();
    void numberReferrals();
    void templatesWrittenOutOnlyWhenMissing();
    void blankFormHasDotsForEveryPlaceholder();

private:
    // Months are numbered as year * 12 + month - 1, so March 2025 is 24300 + 2 = 24302 and
    // February is 24301. The SQL texts repeat these numbers literally and must change together
    // with this constant.
    static constexpr int Mar = 2025 * 12 + 2;
    QString data() const { return m_context->dataFolder(); }
    void exec(const QString& sql);
    QString rows(const QString& sql);
    void customTemplate(const QString& file, const QByteArray& text);

    // Owns the folder and deletes it when destroyed. It is declared before m_context, whose paths
    // lie inside it, so the context is destroyed first.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RuntimeContext> m_context;
    FixedClock m_clock{QDateTime(QDate(2025, 3, 10), QTime(9, 0))};
};

// A failed check returns from this helper only; the test is marked as failed, but the calling
// method goes on with its next line.
void TestDocumentServices::exec(const QString& sql)
{
    const Result<qint64> r = SqlEngine(data()).execute(sql);
    QVERIFY2(r.ok(), qPrintable(r.error()));
}

// Gives a query result as one line of text, with the header first and | between the rows, for
// instance "NR_DISP|9". On failure it returns the error text, which then shows up in the
// comparison that fails.
QString TestDocumentServices::rows(const QString& sql)
{
    const Result<SqlEngine::Outcome> r = SqlEngine(data()).run(sql);
    if (!r)
        return r.error();
    QString text;
    QTextStream out(&text);
    // The engine was a temporary and is already gone here, so the outcome must hold its rows by
    // itself. The pointer is used unchecked: the statement has to be one that returns rows.
    CsvWriter::write(*r.value().rows, out);
    out.flush();
    // Trimming removes the last line end, which would otherwise leave a | at the end. Pairs of
    // \r\n are replaced before single \n, or a \r would remain before each |.
    return text.trimmed().replace(QStringLiteral("\r\n"), QStringLiteral("|")).replace(u'\n', u'|');
}

// The file is opened without the Text flag, so \r\n is written as given and the tests can compare
// exact bytes. It is closed on return, before a service reads it.
void TestDocumentServices::customTemplate(const QString& file, const QByteArray& text)
{
    QFile f(data() + u'/' + file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

void TestDocumentServices::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_context = std::make_unique<RuntimeContext>(m_dir->filePath("home"), m_dir->filePath("machine"));
    // The folders must exist before the tables are created in them. If a check in init fails, Qt
    // Test does not run the test function.
    QVERIFY(m_context->prepareFolders());
    QVERIFY(Tables::createTables(*m_context));
    // March: applications 9, 10 and 11 approved with dispositions "9", "10" and none,
    // 12 approved with modification, 13 rejected; one approved in February.
    exec("INSERT INTO \"Cereri.dbf\" (NRCRT, LUNACRT, NR_CERE, DATACERE, TITULAR, CNP, STATUT, CUMODIF, NR_DISP, "
         "NR_REF, CUANTUM) VALUES "
         "(1, 24302, 9, \"05.03.2025\", \"POP ANA\", \"2\", \"APROBAT\", \"\", \"9\", 0, 320),"
         "(2, 24302, 10, \"05.03.2025\", \"ION DAN\", \"1\", \"APROBAT\", \"\", \"10\", 0, 288),"
         "(3, 24302, 11, \"06.03.2025\", \"ENE EVA\", \"2\", \"APROBAT\", \"\", \"\", 0, 256),"
         "(4, 24302, 12, \"06.03.2025\", \"RUS ION\", \"1\", \"APROBAT\", \"X\", \"4\", 0, 224),"
         "(5, 24302, 13, \"07.03.2025\", \"DOBRE DAN\", \"1\", \"RESPINS\", \"\", \"5\", 0, 0),"
         "(6, 24301, 14, \"07.02.2025\", \"VASILE MIA\", \"2\", \"APROBAT\", \"\", \"9\", 0, 320)");
}

void TestDocumentServices::formTakesTenChildrenTemplateAboveFour_data()
{
    QTest::addColumn<int>("children");
    QTest::addColumn<QByteArray>("form");
    QTest::newRow("four children: the usual form") << 4 << QByteArray("USUAL");
    QTest::newRow("five children: the ten-children form") << 5 << QByteArray("TEN");
}

// Adds the children to application 1 and gives both templates the same placeholder, so the word
// USUAL or TEN in the result shows which one was filled. The first child, "POP C1", puts its
// surname POP in place of [NUMEC1].
void TestDocumentServices::formTakesTenChildrenTemplateAboveFour()
{
    QFETCH(int, children);
    QFETCH(QByteArray, form);
    for (int i = 0; i < children; ++i)
        exec(QStringLiteral("INSERT INTO \"Oameni.dbf\" (NROM, NRCRT, TITULAR, CNP, CALITATE) VALUES "
                            "(%1, 1, \"POP C%1\", \"5\", \"copil\")")
                 .arg(i + 1));
    // Customised copies in the data folder are the ones used.
    customTemplate("ModCerere.rtf", "{\\rtf1\r\n\\pard USUAL [NUMEC1]\\par\r\n}\r\n");
    customTemplate("ModCerere10c.rtf", "{\\rtf1\r\n\\pard TEN [NUMEC1]\\par\r\n}\r\n");
    const ApplicationDocuments docs(data(), m_context->tempFolder(), AdminData(), m_clock);
    const auto made = docs.produce(ApplicationDocuments::Kind::Form, 1, Mar);
    QVERIFY2(made.ok(), qPrintable(made.error()));
    // The document of application 1 is written to the data folder under a name ending in its
    // NRCRT.
    QCOMPARE(made.value().path, data() + QStringLiteral("/C1.rtf"));
    QFile f(made.value().path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("{\\rtf1\r\n\\pard ") + form + QByteArray(" POP\\par\r\n}\r\n"));
}

void TestDocumentServices::keptDocumentIsNotFilledAgain()
{
    customTemplate("ModelAncheta2.rtf", "{\\rtf1\r\n\\pard [NUME]\\par\r\n}\r\n");
    const ApplicationDocuments docs(data(), m_context->tempFolder(), AdminData(), m_clock);
    const auto first = docs.produce(ApplicationDocuments::Kind::Investigation, 1, Mar);
    QVERIFY2(first.ok(), qPrintable(first.error()));
    QVERIFY(!first.value().kept);
    // Changing the name between the two calls makes reuse visible: a document filled again would
    // hold ALTUL instead of POP.
    exec("UPDATE \"Cereri.dbf\" SET TITULAR=\"ALTUL NUME\" WHERE NRCRT=1");
    const auto second = docs.produce(ApplicationDocuments::Kind::Investigation, 1, Mar);
    QVERIFY(second.ok());
    QVERIFY(second.value().kept);
    QFile f(second.value().path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().contains("POP\\par"));
}

// The application has to exist in the month asked for. Number 99 is in no month, and number 6
// belongs to February, so it fails for March and succeeds for Mar - 1.
void TestDocumentServices::unknownApplicationOrMonth()
{
    const ApplicationDocuments docs(data(), m_context->tempFolder(), AdminData(), m_clock);
    QVERIFY(!docs.produce(ApplicationDocuments::Kind::Sheet, 99, Mar).ok());
    QVERIFY(!docs.produce(ApplicationDocuments::Kind::Sheet, 6, Mar).ok()); // February's
    QVERIFY(docs.produce(ApplicationDocuments::Kind::Sheet, 6, Mar - 1).ok());
}

// The kind is stored as int and cast back in the test, so the table needs no column of the enum
// type.
void TestDocumentServices::dispositionsSelection_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<QStringList>("holders");
    using K = DispositionDocuments::Kind;
    // The interval is numeric but the order is textual: 9 and 10 both fall within 9 to 10, yet
    // "10" sorts before "9" because 1 comes before 9. ION DAN therefore precedes POP ANA.
    QTest::newRow("9 to 10 in the text order of the numbers")
        << int(K::Stabilire) << 9 << 10 << QStringList{"ION DAN", "POP ANA"};
    // An empty NR_DISP counts as number 0, so the interval 0 to 0 picks the dispositions still to
    // be numbered.
    QTest::newRow("0 to 0: those without a number") << int(K::Stabilire) << 0 << 0 << QStringList{"ENE EVA"};
    // Numbers 4, 9 and 10 also lie in the interval but belong to approved applications; only the
    // rejected one, with number 5, is taken.
    QTest::newRow("status of the kind only") << int(K::Respingere) << 1 << 10 << QStringList{"DOBRE DAN"};
    // RUS ION has CUMODIF "X" and number 4, inside 1 to 100, and is still not chosen for this
    // kind.
    QTest::newRow("empty interval") << int(K::Modificare) << 1 << 100 << QStringList{};
}

void TestDocumentServices::dispositionsSelection()
{
    QFETCH(int, kind);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QStringList, holders);
    const DispositionDocuments docs(data(), AdminData());
    Result<Dataset> chosen = docs.selectDispositions(DispositionDocuments::Kind(kind), Mar, first, last);
    QVERIFY2(chosen.ok(), qPrintable(chosen.error()));
    QStringList got;
    // The holders are collected in the order of the dataset and not sorted, so the comparison
    // checks the order as well.
    for (chosen.value().first(); !chosen.value().eof(); chosen.value().next())
        got << chosen.value().value(QStringLiteral("TITULAR")).toText();
    QCOMPARE(got, holders);
}

// The interval 0 to 0 selects ENE EVA, whose missing number must print as ten dots. In this
// document [NUME] is the full name, whereas the investigation fills it with the surname alone.
void TestDocumentServices::dispositionWithoutNumberPrintsDots()
{
    customTemplate("Stabilire.rtf", "{\\rtf1\r\n\\pard Nr. [NR] [NUME]\\par\r\n}\r\n");
    const DispositionDocuments docs(data(), AdminData());
    Result<Dataset> chosen = docs.selectDispositions(DispositionDocuments::Kind::Stabilire, Mar, 0, 0);
    QVERIFY(chosen.ok());
    const QString out = m_dir->filePath("d.rtf");
    QVERIFY(docs.writeDispositions(DispositionDocuments::Kind::Stabilire, chosen.value(), QDate(2025, 4, 1), out).ok());
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("{\\rtf1\r\n\\pard Nr. .......... ENE EVA\\par\r\n}\r\n"));
}

// The update gives a referral number to the rejected application and to February's too, so having
// a number is not what keeps them out. From 10 to 13 the approved 10, 11 and 12 remain, the one
// with modification included.
void TestDocumentServices::referralsOnlyApproved()
{
    exec("UPDATE \"Cereri.dbf\" SET NR_REF=NR_CERE");
    const DispositionDocuments docs(data(), AdminData());
    Result<Dataset> chosen = docs.selectReferrals(Mar, 10, 13);
    QVERIFY(chosen.ok());
    QStringList got;
    for (chosen.value().first(); !chosen.value().eof(); chosen.value().next())
        got << chosen.value().value(QStringLiteral("TITULAR")).toText();
    QCOMPARE(got, (QStringList{"ION DAN", "ENE EVA", "RUS ION"}));
}

// The request covers applications 10 to 12 and starts at number 20. Applications 9 and 13 lie
// outside, so their "9" and "5" show whether anything beyond the interval is touched. A date
// appears just where a number was given.
void TestDocumentServices::numberDispositions_data()
{
    QTest::addColumn<int>("only");
    QTest::addColumn<bool>("same");
    QTest::addColumn<bool>("clear");
    QTest::addColumn<QString>("expected"); // NRCRT,NR_DISP,DATADISP of March by NRCRT
    using O = Numbering::Only;
    QTest::newRow("all in the interval, consecutive by application number")
        << int(O::Toate) << false << false
        << "NRCRT,NR_DISP,DATADISP|1,9,|2,20,01.04.2025|3,21,01.04.2025|4,22,01.04.2025|5,5,";
    // Application 12 is approved with modification and keeps its 4, while 10 and 11 share number
    // 20.
    QTest::newRow("approved without modification, one number")
        << int(O::Aprobate) << true << false << "NRCRT,NR_DISP,DATADISP|1,9,|2,20,01.04.2025|3,20,01.04.2025|4,4,|5,5,";
    // Clearing has to come before numbering, or the new 20 would be erased too. Applications 9 and
    // 13 lose their numbers although they are outside the interval.
    QTest::newRow("clearing first takes the whole month, outside the interval too")
        << int(O::AprobateCuModificare) << false << true << "NRCRT,NR_DISP,DATADISP|1,,|2,,|3,,|4,20,01.04.2025|5,,";
}

void TestDocumentServices::numberDispositions()
{
    QFETCH(int, only);
    QFETCH(bool, same);
    QFETCH(bool, clear);
    Numbering::DispositionRequest r;
    r.firstApplication = 10;
    r.lastApplication = 12;
    r.firstNumber = 20;
    r.date = QDate(2025, 4, 1);
    r.only = Numbering::Only(only);
    r.sameNumber = same;
    r.clearOthers = clear;
    const Result<qint64> done = Numbering(data()).numberDispositions(Mar, r);
    QVERIFY2(done.ok(), qPrintable(done.error()));
    QTEST(rows("SELECT NRCRT, NR_DISP, DATADISP FROM \"Cereri.dbf\" WHERE LUNACRT=24302 ORDER BY NRCRT"), "expected");
    // February's disposition keeps its 9 in each case, even when the numbers of March are cleared.
    QCOMPARE(rows("SELECT NR_DISP FROM \"Cereri.dbf\" WHERE NRCRT=6"), QStringLiteral("NR_DISP|9"));
}

void TestDocumentServices::numberingValidation_data()
{
    QTest::addColumn<double>("first");
    QTest::addColumn<double>("last");
    QTest::addColumn<double>("number");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::newRow("first application 0") << 0.0 << 3.0 << 1.0 << "NumericEdit1"
                                         << "Numar incorect!";
    // The interval 1 to 0 is also reversed, but the wrong number is reported first, on the field
    // of the last application.
    QTest::newRow("last application 0") << 1.0 << 0.0 << 1.0 << "NumericEdit2"
                                        << "Numar incorect!";
    // The number is a double, and 0.4 is refused like a zero.
    QTest::newRow("first number 0") << 1.0 << 3.0 << 0.4 << "NumericEdit3"
                                    << "Numar incorect!";
    // A reversed interval is reported on the field of its first number.
    QTest::newRow("5 to 3") << 5.0 << 3.0 << 1.0 << "NumericEdit1"
                            << "Intervalul ales este incorect!";
    QTest::newRow("fine") << 3.0 << 5.0 << 1.0 << ""
                          << "";
}

void TestDocumentServices::numberingValidation()
{
    QFETCH(double, first);
    QFETCH(double, last);
    QFETCH(double, number);
    Numbering::DispositionRequest r;
    r.firstApplication = first;
    r.lastApplication = last;
    r.firstNumber = number;
    const QList<Problem> problems = Numbering::validateDispositions(r);
    // The first problem decides which field and message are compared. The check for an empty list
    // must come first, because first() may not be called on an empty list.
    QTEST(problems.isEmpty() ? QString() : problems.first().field, "field");
    QTEST(problems.isEmpty() ? QString() : problems.first().text, "text");
}

// The request asks for 11 to 13 from number 100. With sameAsApplication the approved 9 and 10 are
// numbered although they are outside. Otherwise 11 and 12 get 100 and 101, and the rejected 13
// uses up no number. February stays at 0 both times.
void TestDocumentServices::numberReferrals_data()
{
    QTest::addColumn<bool>("sameAsApplication");
    QTest::addColumn<QString>("expected"); // NRCRT,NR_REF by NRCRT, all months
    QTest::newRow("same as the application: every approved of the month, interval ignored")
        << true << "NRCRT,NR_REF|1,9|2,10|3,11|4,12|5,0|6,0";
    QTest::newRow("consecutive from the first number, approved in the interval")
        << false << "NRCRT,NR_REF|1,0|2,0|3,100|4,101|5,0|6,0";
}

void TestDocumentServices::numberReferrals()
{
    QFETCH(bool, sameAsApplication);
    Numbering::ReferralRequest r;
    r.firstApplication = 11;
    r.lastApplication = 13;
    r.firstNumber = 100;
    r.sameAsApplication = sameAsApplication;
    QVERIFY(Numbering::validateReferrals(r).isEmpty());
    const Result<qint64> done = Numbering(data()).numberReferrals(Mar, r);
    QVERIFY2(done.ok(), qPrintable(done.error()));
    QTEST(rows("SELECT NRCRT, NR_REF FROM \"Cereri.dbf\" ORDER BY NRCRT"), "expected");
}

// A template already in the data folder must survive with its content, while the missing ones are
// written beside it.
void TestDocumentServices::templatesWrittenOutOnlyWhenMissing()
{
    customTemplate("Referat.rtf", "customised");
    DocumentTemplates::initResources();
    QVERIFY(TemplateCatalog::writeOutMissing(data()));
    QFile custom(data() + QStringLiteral("/Referat.rtf"));
    QVERIFY(custom.open(QIODevice::ReadOnly));
    QCOMPARE(custom.readAll(), QByteArray("customised"));
    // Catalogue entries without a file name have nothing to write out and are passed over.
    for (const DocumentTemplate& t : DocumentTemplates::all()) {
        if (t.file.isEmpty())
            continue;
        QFile written(data() + u'/' + t.file);
        QVERIFY2(written.open(QIODevice::ReadOnly), qPrintable(t.file));
        // The written files must begin with the RTF signature; Referat.rtf is exempt because it
        // still holds the plain word put there above.
        QVERIFY(written.read(6) == "{\\rtf1" || t.file == QLatin1String("Referat.rtf"));
    }
}

// Known placeholders become ten dots, mixed case included. In [[C1]] the inner pair is replaced
// and the outer brackets stay as printed text, and the unknown [X] is left untouched.
void TestDocumentServices::blankFormHasDotsForEveryPlaceholder()
{
    customTemplate("ModCerere.rtf", "{\\rtf1\r\n\\pard [NUME] [Prenume] [[C1]] [NUMEC4] [X]\\par\r\n}\r\n");
    // The result is the path of the written file, which is still there after the temporary
    // ApplicationDocuments is gone.
    const Result<QString> blank =
        ApplicationDocuments(data(), m_context->tempFolder(), AdminData(), m_clock).blankForm();
    QVERIFY2(blank.ok(), qPrintable(blank.error()));
    QFile f(blank.value());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(),
             QByteArray("{\\rtf1\r\n\\pard .......... .......... [..........] .......... [X]\\par\r\n}\r\n"));
}

// Creates a main without a GUI application, so the tests run without a display. The generated moc
// file is included after it because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestDocumentServices)
#include "tst_DocumentServices.moc"
