/*
 * Fills document templates from small databases in temporary folders, has LibreOffice convert the
 * results, and checks the text or pages that come back. The first test builds one application and
 * records each produced file with its template and its expected fields; the tests on pages, number
 * words and signatures share ThreeApplications, whose prepare() must succeed before anything is
 * produced from it. Files go to OfficeSuite::convert in one batch and are found again by base
 * name, so base names must differ within a batch. The last test converts nothing and only starts
 * the word processor with the command the suite gives. Tests skip when a program they need is not
 * installed.
 */
#include "admin/Counties.h"
#include "admin/TemplateCatalog.h"
#include "core/FixedClock.h"
#include "core/RuntimeContext.h"
#include "documents/ApplicationDocuments.h"
#include "documents/DispositionDocuments.h"
#include "documents/DocumentFields.h"
#include "documents/DocumentTemplates.h"
#include "documents/OfficeSuite.h"
#include "documents/RtfReplace.h"
#include "store/Tables.h"
#include "store/sql/SqlEngine.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

// Every carried template, filled for an application with Romanian letters in every
// text field, read back by LibreOffice: the values are there with their letters,
// and no placeholder that was given a value is left.
class TestDocumentsInOffice : public QObject
{
    Q_OBJECT
private slots:
    // QtTest finds private slots through the meta-object and runs them in the order declared here.
    // Each one builds its own temporary folder, so none depends on what another left behind.
    void everyTemplateReadsBackInTheWordProcessor();
    void everyRecordStartsAPage();
    void numbersAgreeWithTheirWords();
    void signatureBlockStaysTogether();
    void writerCommandIsAccepted();
};

namespace {

// Ties a produced file to what it should contain, so that one loop can check documents written by
// ApplicationDocuments, DispositionDocuments and RtfReplace alike.
struct Made
{
    QString document;
    QString templatePath;
    // Pairs of placeholder and value. The list may hold placeholders that the template does not
    // use; the check leaves those out.
    DocumentFields::FieldList fields;
};

// The template's text before the marker: the placeholders it asks for.
QString placeholdersPart(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    // Latin-1 maps every byte to one character, so decoding cannot fail on any byte of the file,
    // and the placeholders are plain ASCII.
    const QString text = QString::fromLatin1(f.readAll());
    // Without the marker indexOf() gives -1, and left(-1) returns the whole text, so all of the
    // template then counts as asked for.
    return text.left(text.indexOf(QStringLiteral("terminoiu")));
}

// The text of each page of a PDF (pdftotext ends every page with a form feed).
QStringList pdfPages(const QString& pdf)
{
    QProcess run;
    // The "-" makes pdftotext write to standard output, so no text file has to be named or
    // removed.
    run.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")), {pdf, QStringLiteral("-")});
    // A program that could not be started also ends here, since waitForFinished() then returns
    // false. The empty list never equals an expected page count.
    if (!run.waitForFinished(60000) || run.exitCode() != 0)
        return {};
    // The form feed after the last page leaves an empty piece: "a\fb\f" splits into "a", "b" and
    // "", and dropping the last gives 2 pages. Only one piece is dropped, so a blank page at the
    // end of the document still counts.
    QStringList pages = QString::fromUtf8(run.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// The page breaks of a .docx, written as breaks or as paragraphs that start a page.
int docxPageBreaks(const QString& docx)
{
    QProcess run;
    // A .docx is a zip archive; -p sends the one entry to standard output without unpacking to
    // disk.
    run.start(QStandardPaths::findExecutable(QStringLiteral("unzip")),
              {QStringLiteral("-p"), docx, QStringLiteral("word/document.xml")});
    // -1 cannot be a count, so a failed unzip is not taken for a document without breaks.
    if (!run.waitForFinished(60000) || run.exitCode() != 0)
        return -1;
    const QByteArray xml = run.readAllStandardOutput();
    return int(xml.count("w:type=\"page\"") + xml.count("<w:pageBreakBefore"));
}

} // namespace

// Works in three stages: store one application and its household, fill the templates while noting
// each result in made, then convert everything at once and compare. The word processor is slow to
// start, so a single conversion serves all documents.
void TestDocumentsInOffice::everyTemplateReadsBackInTheWordProcessor()
{
    if (OfficeSuite::sofficePath().isEmpty())
        QSKIP("LibreOffice is not installed (scripts/setup installs it)");

    // Holds the database, the templates and all output. It is declared before context and so
    // outlives it; its destructor removes the whole tree.
    QTemporaryDir dir;
    RuntimeContext context(dir.filePath("home"), dir.filePath("machine"));
    QVERIFY(context.prepareFolders());
    QVERIFY(Tables::createTables(context));
    const QString data = context.dataFolder();
    const SqlEngine engine(data);
    // The twelve values bind to the question marks in order, from TITULAR to MOTIVR. A column
    // added among those in the statement needs its value at the same place here.
    const QList<Value> row{Value::text("ŞERBĂNESCU ÎONUŢ-ĂLIN"),
                           Value::text("Târgu Frumos"),
                           Value::text("Str. Ştefan cel Mare nr. 4, bl. Ţ2"),
                           Value::text("Distrigaz Reţele Sud"),
                           Value::text("CLŢ-123"),
                           Value::text("PODĂ1"),
                           Value::text("Electrica Furnizare ŞA"),
                           Value::text("ÎE-55"),
                           Value::text("PODÎ9"),
                           Value::text("Termoficare Brăila"),
                           Value::text("TĂ-7"),
                           Value::text("Venit peste limită şi bunuri")};
    // The figures agree with each other: 288 for 5 months makes 1440, and 1234.5 over 4 members is
    // 308.625, stored as 308.63. NR_DISP 7, NR_REF 17 and LUNACRT 24302 are what the selections
    // further down ask for, so they must change together.
    const Result<qint64> added = engine.execute(
        "INSERT INTO \"Cereri.dbf\" (NRCRT, LUNACRT, NR_CERE, DATACERE, CNP, STATUT, CUAJUT, NR_MEMBRI, COPII14, "
        "TVENIT, VENITM, CUANTUM, NR_LUNI, TOTAL, SUMAL, SUMAG, SUMAE, SUMAT, NR_DISP, DATADISP, NR_REF, STCIV, "
        "SITSCOL, SITPROF, MODPLATA, TITULAR, LOCALIT, ADRESA, FURNG, CODCLG, PODG, FURNE, CODCLE, PODE, FURNT, "
        "CODCLT, MOTIVR) VALUES (1, 24302, 17, \"06.03.2025\", \"1800101223344\", \"APROBAT\", \"X\", 4, 2, 1234.5, "
        "308.63, 288, 5, 1440, 20, 10, 30, 10, \"7\", \"10.03.2025\", 17, \"C\", \"M\", \"salariat\", \"CEC\", "
        "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        row);
    QVERIFY2(added.ok(), qPrintable(added.error()));
    // All five rows carry NRCRT 1, which ties them to the application above. The two incomes,
    // 800.5 and 434, add up to its TVENIT of 1234.5.
    const Result<qint64> members = engine.execute(
        "INSERT INTO \"Oameni.dbf\" (NROM, NRCRT, TITULAR, CNP, VENIT, CALITATE) VALUES "
        "(1, 1, ?, \"1800101223344\", 800.5, \"beneficiar\"), (2, 1, ?, \"2820202223344\", 434, \"partener\"), "
        "(3, 1, ?, \"5100303223344\", 0, \"copil\"), (4, 1, ?, \"6120404223344\", 0, \"copil\"), "
        "(5, 1, ?, \"1500505223344\", 0, \"adult\")",
        {Value::text("ŞERBĂNESCU ÎONUŢ-ĂLIN"), Value::text("ŞERBĂNESCU ŢUŢA ÂNCA"), Value::text("ŞERBĂNESCU ŞTEFAN"),
         Value::text("ŞERBĂNESCU ÎRINA"), Value::text("ŞERBĂNESCU TĂNASE")});
    QVERIFY2(members.ok(), qPrintable(members.error()));

    AdminData admin;
    admin.primaria = QStringLiteral("Bălţăteşti");
    // The county is kept as an index into Counties, looked up by its name in capitals without
    // diacritics.
    admin.judet = Counties::indexOf(QStringLiteral("NEAMT"));
    admin.primar = QStringLiteral("Ion Mărăşescu");
    admin.secretar = QStringLiteral("Ana Ţuţuianu");
    admin.intocmit = QStringLiteral("Dobre Ştefania Ioana");
    admin.director = QStringLiteral("Mihai Bâcu");
    admin.contabil = QStringLiteral("Ilie Căpraru");
    // Both the produced documents and the expected fields take today's date from this clock, so
    // they cannot differ when a run passes midnight.
    const FixedClock clock(QDateTime(QDate(2025, 3, 12), QTime(10, 0)));
    DocumentTemplates::initResources();
    // Must come before any document is made: the fills below and placeholdersPart() read the
    // templates from the data folder.
    QVERIFY(TemplateCatalog::writeOutMissing(data));

    const QString out = dir.filePath("out");
    QVERIFY(QDir().mkpath(out));
    QList<Made> made;
    const ApplicationDocuments docs(data, context.tempFolder(), admin, clock);
    Result<DocumentFields::Household> household = docs.household(1);
    QVERIFY(household.ok());
    Result<Dataset> one = engine.query("SELECT * FROM \"Cereri.dbf\" WHERE NRCRT=1");
    QVERIFY(one.ok());
    // The dataset must stand on its record before rowOf() reads it.
    one.value().first();
    const DocumentFields::Row r = ApplicationDocuments::rowOf(one.value());
    // The expected values come from DocumentFields itself, so the test proves that values reach
    // the paper with their letters, not that the values are correct.
    const auto formFields = DocumentFields::applicationForm(r, household.value(), admin, clock.today());
    // The kind decides what produce() writes; the file name only tells the comparison which
    // template's placeholders to look for. A wrong pairing would check the document against
    // another template.
    const std::pair<ApplicationDocuments::Kind, QString> forms[] = {
        {ApplicationDocuments::Kind::Form, "ModCerere.rtf"},
        {ApplicationDocuments::Kind::FormShort, "ModCerereS.rtf"},
        {ApplicationDocuments::Kind::Investigation, "ModelAncheta2.rtf"}};
    for (const auto& [kind, file] : forms) {
        const auto doc = docs.produce(kind, 1);
        QVERIFY2(doc.ok(), qPrintable(doc.error()));
        made.append({doc.value().path, data + u'/' + file, formFields});
    }
    // The ten-children form and the carried treasury annex, filled directly.
    const auto fillOne = [&](const QString& templatePath, const QString& name,
                             const DocumentFields::FieldList& fields) {
        // The order matters: source and destination, header, fields, then the body up to the
        // marker, which can only be filled with fields already added. QVERIFY returns from the
        // lambda alone, so a failed step marks the test as failed and leaves the file out of made.
        RtfReplace rtf;
        rtf.setSource(templatePath);
        rtf.setDest(QDir(out).filePath(name));
        QVERIFY(rtf.writeHeader().ok());
        for (const auto& [k, v] : fields)
            rtf.addField(k, v);
        QVERIFY(rtf.writeBodyUntil(QStringLiteral("terminoiu")).ok());
        QVERIFY(rtf.closeDoc().ok());
        made.append({rtf.dest(), templatePath, fields});
    };
    fillOne(data + QStringLiteral("/ModCerere10c.rtf"), QStringLiteral("C10.rtf"), formFields);
    // The annex is copied out of the resources to a real file, which then serves both as the
    // source of the fill and as the template for the comparison.
    const QString annex = dir.filePath("TrezAnx3.rtf");
    QFile::copy(QStringLiteral(":/Model/TrezAnx3"), annex);
    // The totals follow from the parts: 3 and 4 make 7, 960 and 1280 make 2240. The closing
    // bracket keeps "[NR]" from matching inside "[NR1]" or "[NR2]".
    fillOne(annex, QStringLiteral("Anexa3.rtf"),
            {{"[CODJUD]", "27"},
             {"[DENUMJUD]", "Neamţ"},
             {"[CODUNIT]", "1234"},
             {"[DENUMUNIT]", "Bălţăteşti"},
             {"[DenumireAjutor]", "Ajutor pentru încălzirea locuinţei"},
             {"[CODAJUTOR]", "073"},
             {"[DATA]", "12.03.2025"},
             {"[NR1]", "3"},
             {"[NR2]", "4"},
             {"[Suma1]", "960"},
             {"[Suma2]", "1280"},
             {"[NR]", "7"},
             {"[SUMA]", "2240"},
             {"[Primar]", "Ion Mărăşescu"}});

    // The sheet has a field list of its own, built from the same row r and the same date as the
    // form.
    const auto sheet = docs.produce(ApplicationDocuments::Kind::Sheet, 1);
    QVERIFY(sheet.ok());
    made.append({sheet.value().path, data + QStringLiteral("/FisaV.rtf"),
                 DocumentFields::verificationSheet(r, admin, clock.today())});

    const DispositionDocuments lists(data, admin);
    const QDate start(2025, 4, 1);
    for (DispositionDocuments::Kind k :
         {DispositionDocuments::Kind::Stabilire, DispositionDocuments::Kind::Modificare,
          DispositionDocuments::Kind::Incetare, DispositionDocuments::Kind::Respingere}) {
        // One application serves every kind: its status is set to the kind's.
        QVERIFY(engine.execute("UPDATE \"Cereri.dbf\" SET STATUT=?", {Value::text(DispositionDocuments::statut(k))}));
        // The range 7 to 7 covers just the NR_DISP stored above, so one record must come back for
        // each kind.
        Result<Dataset> chosen = lists.selectDispositions(k, 24302, 7, 7);
        QVERIFY(chosen.ok());
        QCOMPARE(chosen.value().recordCount(), 1);
        chosen.value().first();
        const auto fields = DocumentFields::disposition(ApplicationDocuments::rowOf(chosen.value()), admin, start);
        // The resource name differs from kind to kind, which keeps the files apart in the shared
        // folder; byResource() leads from the same name to the template file.
        const QString dest = QDir(out).filePath(DispositionDocuments::templateResource(k) + QStringLiteral(".rtf"));
        QVERIFY(lists.writeDispositions(k, chosen.value(), start, dest).ok());
        made.append({dest, data + u'/' + DocumentTemplates::byResource(DispositionDocuments::templateResource(k))->file,
                     fields});
    }
    // The loop leaves the status of its last kind in the row, so the one it was inserted with is
    // put back before the referral is selected.
    QVERIFY(engine.execute("UPDATE \"Cereri.dbf\" SET STATUT=?", {Value::text("APROBAT")}));
    Result<Dataset> referrals = lists.selectReferrals(24302, 17, 17);
    QVERIFY(referrals.ok());
    referrals.value().first();
    const auto referralFields = DocumentFields::referral(ApplicationDocuments::rowOf(referrals.value()), admin, start);
    const QString referral = QDir(out).filePath("Referat.rtf");
    QVERIFY(lists.writeReferrals(referrals.value(), start, referral).ok());
    made.append({referral, data + QStringLiteral("/Referat.rtf"), referralFields});

    // Documents of equal names would overwrite each other's text.
    QStringList documents, names;
    for (const Made& m : made) {
        documents << m.document;
        names << QFileInfo(m.document).completeBaseName();
    }
    names.removeDuplicates();
    QCOMPARE(names.size(), documents.size());
    const QString text = dir.filePath("text");
    const Status converted = OfficeSuite::convert(documents, QStringLiteral("txt:Text (encoded):UTF8"), text, 300000);
    QVERIFY2(converted.ok(), qPrintable(converted.error()));

    for (const Made& m : made) {
        // The converter keeps the base name and changes the extension, so "C10.rtf" is read back
        // from "C10.txt".
        QFile f(QDir(text).filePath(QFileInfo(m.document).completeBaseName() + QStringLiteral(".txt")));
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
        const QString read = QString::fromUtf8(f.readAll());
        const QString asked = placeholdersPart(m.templatePath);
        for (const auto& [key, value] : m.fields) {
            // A value whose placeholder the template does not contain need not appear in the
            // document.
            if (!asked.contains(key, Qt::CaseInsensitive))
                continue;
            QVERIFY2(!read.contains(key, Qt::CaseInsensitive),
                     qPrintable(QStringLiteral("%1 left in %2").arg(key, m.document)));
            // An empty or blank value has nothing to look for; for it the check is only that the
            // placeholder is gone.
            const QString shown = value.trimmed().isEmpty() ? QString() : value.trimmed();
            // A value may be printed in capitals, so "Ion Mărăşescu" is also accepted as "ION
            // MĂRĂŞESCU".
            QVERIFY2(shown.isEmpty() || read.contains(shown) || read.contains(shown.toUpper()),
                     qPrintable(QStringLiteral("%1 = '%2' not in %3").arg(key, value, m.document)));
        }
    }
}

namespace {

// Three approved applications of March 2025 under dispositions and referrals 1 to 3:
// one adult and one child granted 1 month, a household of 2 adults and 5 children
// (the ten-children form) granted 2 months, a household of 3 adults granted 5.
struct ThreeApplications
{
    // Must stay the first member: members are initialised in the order declared, and both context
    // and out are built from its path.
    QTemporaryDir dir;
    RuntimeContext context{dir.filePath("home"), dir.filePath("machine")};
    // Empty until prepare() has created the folders and tables.
    QString data;
    QString out = dir.filePath("out");
    AdminData admin;
    // The holder at index i belongs to the application with NRCRT i + 1. The page and signature
    // checks rely on this order.
    const QStringList holders{"ALBU ANA", "BRAD ION", "CRISAN DAN"};

    // Stops with false at the first step that fails, so callers must check the result before they
    // use data or admin.
    bool prepare()
    {
        if (!context.prepareFolders() || !Tables::createTables(context) || !QDir().mkpath(out))
            return false;
        data = context.dataFolder();
        const SqlEngine engine(data);
        // The three arrays are read by the same index. For i = 1 that gives application 2, number
        // 12, with 7 members of whom 5 are children, granted 2 months; the adults are the
        // difference, 7 - 5 = 2.
        const int months[] = {1, 2, 5}, members[] = {2, 7, 3}, children[] = {1, 5, 0};
        for (int i = 0; i < 3; ++i)
            if (!engine.execute("INSERT INTO \"Cereri.dbf\" (NRCRT, LUNACRT, NR_CERE, DATACERE, CNP, STATUT, CUAJUT, "
                                "NR_MEMBRI, COPII14, CUANTUM, NR_LUNI, TOTAL, SUMAG, NR_DISP, DATADISP, NR_REF, "
                                "TITULAR, LOCALIT, ADRESA) VALUES (?, 24302, ?, \"06.03.2025\", \"2800101223344\", "
                                "\"APROBAT\", \"X\", ?, ?, 288, ?, 1440, 10, ?, \"10.03.2025\", ?, ?, \"Cicir\", "
                                "\"Str. Mare 1\")",
                                {Value::number(i + 1), Value::number(i + 11), Value::number(members[i]),
                                 Value::number(children[i]), Value::number(months[i]),
                                 Value::text(QString::number(i + 1)), Value::number(i + 1), Value::text(holders[i])}))
                return false;
        // Runs on across all calls of member(), so NROM stays unique over the households.
        int key = 0;
        const auto member = [&](int nrcrt, const QString& name, const char* role) {
            return bool(engine.execute(
                "INSERT INTO \"Oameni.dbf\" (NROM, NRCRT, TITULAR, CNP, VENIT, CALITATE) "
                "VALUES (?, ?, ?, \"2800101223344\", 0, ?)",
                {Value::number(++key), Value::number(nrcrt), Value::text(name), Value::text(QLatin1String(role))}));
        };
        // Application 3 gets no member rows: the tests ask for forms and investigations of
        // applications 1 and 2 only.
        bool ok = member(1, holders[0], "beneficiar") && member(1, "ALBU IOANA", "copil")
                  && member(2, holders[1], "beneficiar") && member(2, "BRAD ELENA", "partener");
        // With the holder and the partner these five make the 7 members stored for application 2.
        for (const char* child : {"BRAD A", "BRAD B", "BRAD C", "BRAD D", "BRAD E"})
            ok = ok && member(2, QLatin1String(child), "copil");
        admin.primaria = QStringLiteral("Vladimirescu");
        admin.judet = Counties::indexOf(QStringLiteral("ARAD"));
        admin.primar = QStringLiteral("Ion Popa");
        admin.secretar = QStringLiteral("Maria Pop");
        DocumentTemplates::initResources();
        return ok && TemplateCatalog::writeOutMissing(data);
    }

    // The separate dispositions of every kind, the referrals, and one made from a
    // template a town hall ended with its signature table and a theme.
    QStringList multiRecordDocuments()
    {
        const SqlEngine engine(data);
        const DispositionDocuments lists(data, admin);
        const QDate start(2025, 4, 1);
        // Callers use positions in this list: Stabilire, Modificare, Incetare, Respingere, the
        // referrals, then the edited template. Any failure returns an empty list, which their
        // check for 6 documents catches.
        QStringList documents;
        // Notes the path before writing, so that documents.last() is the destination. Reports
        // success only if all three applications were selected and written.
        const auto dispositions = [&](DispositionDocuments::Kind k, const QString& name) {
            Result<Dataset> chosen = lists.selectDispositions(k, 24302, 1, 3);
            documents << QDir(out).filePath(name + QStringLiteral(".rtf"));
            return chosen.ok() && chosen.value().recordCount() == 3
                   && lists.writeDispositions(k, chosen.value(), start, documents.last()).ok();
        };
        // The update has no WHERE, so all three applications take the status of the kind and the
        // range 1 to 3 finds each of them.
        for (DispositionDocuments::Kind k :
             {DispositionDocuments::Kind::Stabilire, DispositionDocuments::Kind::Modificare,
              DispositionDocuments::Kind::Incetare, DispositionDocuments::Kind::Respingere})
            if (!engine.execute("UPDATE \"Cereri.dbf\" SET STATUT=?", {Value::text(DispositionDocuments::statut(k))})
                || !dispositions(k, DispositionDocuments::templateResource(k)))
                return {};
        // This status serves the referrals, the second Stabilire run below and whatever a test
        // produces after this call.
        if (!engine.execute("UPDATE \"Cereri.dbf\" SET STATUT=?", {Value::text("APROBAT")}))
            return {};
        Result<Dataset> referrals = lists.selectReferrals(24302, 1, 3);
        documents << QDir(out).filePath("Referat.rtf");
        if (!referrals.ok() || !lists.writeReferrals(referrals.value(), start, documents.last()).ok())
            return {};
        // The edited template takes the place of the carried one, so this has to follow the loop
        // that uses the carried one. QFile::copy() does not overwrite, hence the removal first.
        // The result has a name of its own, "Editata", because "Stabilire" may already be taken in
        // the output folder.
        const QString edited = QDir(data).filePath("Stabilire.rtf");
        if (!QFile::remove(edited)
            || !QFile::copy(QStringLiteral(FOCARIX_TEST_DATA "/documents/edited_ends_in_table.rtf"), edited)
            || !dispositions(DispositionDocuments::Kind::Stabilire, QStringLiteral("Editata")))
            return {};
        return documents;
    }
};

// Covers the programs started by pdfPages() and docxPageBreaks(), so that a machine without them
// skips the tests instead of failing them.
bool canReadPages()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
           && !QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty();
}

} // namespace

// Every document of several records, printed and turned into .docx: each record on
// a page of its own, also from a template that a town hall ended with a table.
void TestDocumentsInOffice::everyRecordStartsAPage()
{
    if (OfficeSuite::sofficePath().isEmpty())
        QSKIP("LibreOffice is not installed (scripts/setup installs it)");
    if (!canReadPages())
        QSKIP("pdftotext (poppler-utils) and unzip are needed to read the pages back");
    ThreeApplications f;
    QVERIFY(f.prepare());
    const QStringList documents = f.multiRecordDocuments();
    // Four kinds of disposition, the referrals and the edited template; an empty list means that a
    // step of the fixture failed.
    QCOMPARE(documents.size(), 6);

    // Separate folders for the two formats; within each, files are told apart by base name.
    const QString pdf = f.dir.filePath("pdf"), docx = f.dir.filePath("docx");
    QVERIFY(OfficeSuite::convert(documents, QStringLiteral("pdf"), pdf, 300000));
    QVERIFY(OfficeSuite::convert(documents, QStringLiteral("docx:MS Word 2007 XML"), docx, 300000));
    for (const QString& document : documents) {
        const QString name = QFileInfo(document).completeBaseName();
        const QStringList pages = pdfPages(QDir(pdf).filePath(name + QStringLiteral(".pdf")));
        // Three records must give exactly three pages; a blank page between them or a record
        // running over makes the count differ.
        QVERIFY2(pages.size() == f.holders.size(),
                 qPrintable(QStringLiteral("%1: %2 pages for 3 records").arg(name).arg(pages.size())));
        // Checks each page against every holder: page 2 must name "BRAD ION" and neither "ALBU
        // ANA" nor "CRISAN DAN". This catches both a missing record and one that shares a page.
        for (int i = 0; i < f.holders.size(); ++i)
            for (int j = 0; j < f.holders.size(); ++j)
                QVERIFY2(pages[i].contains(f.holders[j]) == (i == j),
                         qPrintable(QStringLiteral("%1, page %2: %3").arg(name).arg(i + 1).arg(f.holders[j])));
        // Three records need 2 breaks, one between each pair; a third would mean a break before
        // the first record or after the last.
        QCOMPARE(docxPageBreaks(QDir(docx).filePath(name + QStringLiteral(".docx"))), 2);
    }
}

// "1 lună", "2 luni", "1 adult și 1 copil" on paper, in the dispositions, the forms
// and the investigation.
void TestDocumentsInOffice::numbersAgreeWithTheirWords()
{
    if (OfficeSuite::sofficePath().isEmpty())
        QSKIP("LibreOffice is not installed (scripts/setup installs it)");
    ThreeApplications f;
    QVERIFY(f.prepare());
    // Called for all six documents, though only the first two, Stabilire and Modificare, are read
    // below.
    const QStringList dispositions = f.multiRecordDocuments();
    QCOMPARE(dispositions.size(), 6);
    const FixedClock clock(QDateTime(QDate(2025, 3, 12), QTime(10, 0)));
    const ApplicationDocuments docs(f.data, f.context.tempFolder(), f.admin, clock);
    // The dispositions take positions 0 and 1, so the four documents added by the loop stand at 2
    // to 5, where the last check expects them.
    QStringList documents{dispositions[0], dispositions[1]};
    for (const auto& [kind, nrcrt] :
         {std::pair{ApplicationDocuments::Kind::Form, 1}, std::pair{ApplicationDocuments::Kind::Form, 2},
          std::pair{ApplicationDocuments::Kind::Investigation, 1},
          std::pair{ApplicationDocuments::Kind::Investigation, 2}}) {
        const auto doc = docs.produce(kind, nrcrt);
        QVERIFY2(doc.ok(), qPrintable(doc.error()));
        documents << doc.value().path;
    }
    const QString text = f.dir.filePath("text");
    QVERIFY(OfficeSuite::convert(documents, QStringLiteral("txt:Text (encoded):UTF8"), text, 300000));
    // simplified() turns line breaks and runs of spaces into single spaces, so a phrase is found
    // even where the line wraps. A file that cannot be opened gives an empty text, in which no
    // phrase is found.
    const auto read = [&](const QString& document) {
        QFile file(QDir(text).filePath(QFileInfo(document).completeBaseName() + QStringLiteral(".txt")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).simplified() : QString();
    };
    for (const QString& disposition : {dispositions[0], dispositions[1]}) {
        const QString t = read(disposition);
        // One file holds all three records, so the periods of 1, 2 and 5 months must all appear in
        // it.
        for (const char* period : {"o perioadă de 1 lună.", "o perioadă de 2 luni.", "o perioadă de 5 luni."})
            QVERIFY2(t.contains(QString::fromUtf8(period)),
                     qPrintable(disposition + QStringLiteral(": ") + QString::fromUtf8(period)));
    }
    // In the order the documents were added: the form for applications 1 and 2, then the
    // investigation for 1 and 2. Application 1 has 2 members with 1 child, which leaves "1 adult
    // și 1 copil".
    const char* const households[] = {"1 adult și 1 copil", "2 adulți și 5 copii", "1 adult și 1 copil",
                                      "2 adulți și 5 copii"};
    for (int i = 0; i < 4; ++i)
        QVERIFY2(read(documents[2 + i]).contains(QString::fromUtf8(households[i])),
                 qPrintable(documents[2 + i] + QStringLiteral(": ") + QString::fromUtf8(households[i])));
}

// The application form's declaration, date and signatures are printed on one page,
// in both layouts of "Anexa 26", wherever the page ends: each form is printed again
// on paper one line longer, until the whole block has moved up onto the first page.
void TestDocumentsInOffice::signatureBlockStaysTogether()
{
    if (OfficeSuite::sofficePath().isEmpty())
        QSKIP("LibreOffice is not installed (scripts/setup installs it)");
    if (!canReadPages())
        QSKIP("pdftotext (poppler-utils) is needed to read the pages back");
    ThreeApplications f;
    QVERIFY(f.prepare());
    const FixedClock clock(QDateTime(QDate(2025, 3, 12), QTime(10, 0)));
    const ApplicationDocuments docs(f.data, f.context.tempFolder(), f.admin, clock);
    QStringList documents;
    // One household with a single child and one with five, which brings out the two layouts.
    for (int nrcrt : {1, 2}) {
        const auto doc = docs.produce(ApplicationDocuments::Kind::Form, nrcrt);
        QVERIFY2(doc.ok(), qPrintable(doc.error()));
        QFile filled(doc.value().path);
        QVERIFY(filled.open(QIODevice::ReadOnly));
        const QByteArray rtf = filled.readAll();
        // The height of A4 in twips, twentieths of a point. It has to be in the file, or the
        // replacement below would change nothing and every copy would have the same paper.
        const QByteArray a4 = QByteArrayLiteral("\\paperh16838");
        QVERIFY(rtf.contains(a4));
        // Seventeen heights for each form, from 16838 to 16838 + 16 * 240 = 20678 twips. A step of
        // 240 twips is 12 points, about one line of text.
        for (int longer = 0; longer <= 16; ++longer) {
            // The name carries the application number and the step; the number is read back from
            // it after the conversion.
            documents << QDir(f.out).filePath(QStringLiteral("Anexa26_%1_%2.rtf").arg(nrcrt).arg(longer));
            QFile paper(documents.last());
            QVERIFY(paper.open(QIODevice::WriteOnly));
            const QByteArray height = "\\paperh" + QByteArray::number(16838 + 240 * longer);
            // replace() changes the array it is called on, so it works on a copy and every step
            // starts from the original height. The file is closed at the end of each pass, before
            // the converter opens it.
            QVERIFY(paper.write(QByteArray(rtf).replace(a4, height)) > 0);
        }
    }
    const QString pdf = f.dir.filePath("pdf");
    QVERIFY(OfficeSuite::convert(documents, QStringLiteral("pdf"), pdf, 300000));
    const QString dots = QStringLiteral("..................................");
    for (const QString& document : documents) {
        const QString name = QFileInfo(document).completeBaseName();
        // For "Anexa26_2_5" the section between the underscores is "2", which gives index 1, "BRAD
        // ION".
        const QString holder = f.holders[name.section(u'_', 1, 1).toInt() - 1];
        const QStringList pages = pdfPages(QDir(pdf).filePath(name + QStringLiteral(".pdf")));
        // Finds the page with the signature label; which page that is depends on the paper height,
        // so no number is expected.
        const auto signed_ = std::find_if(pages.cbegin(), pages.cend(), [](const QString& page) {
            return page.contains(QStringLiteral("Semnătura solicitantului"));
        });
        QVERIFY2(signed_ != pages.cend(), qPrintable(name));
        const QString page = *signed_;
        // The holder is also named in the declaration above, so the name under the signature is
        // looked for only in the text from the label on.
        const QString after = page.mid(page.indexOf(QStringLiteral("Semnătura solicitantului")));
        // The whole block has to be on this one page: the heading, the declaration with the
        // holder's name, "Data" alone on its line, the name after the label and the dotted lines.
        // count() includes overlapping matches, so a single run one dot longer than the pattern
        // would already count as 2.
        QVERIFY2(
            page.contains(QStringLiteral("V. Declarație")) && page.contains(QStringLiteral("Subsemnatul(a) ") + holder)
                && page.contains(QStringLiteral("\nData\n")) && after.contains(holder) && page.count(dots) == 2,
            qPrintable(
                QStringLiteral("%1, page %2:\n%3").arg(name).arg(signed_ - pages.cbegin() + 1).arg(page.right(700))));
    }
}

// The word processor's command line as the suite reads it: started without a
// window on a profile of its own, it takes the arguments and ends after starting.
void TestDocumentsInOffice::writerCommandIsAccepted()
{
    if (OfficeSuite::sofficePath().isEmpty())
        QSKIP("LibreOffice is not installed (scripts/setup installs it)");
    QTemporaryDir dir;
    // The space in the name shows that the path travels as one argument; the check on the command
    // below looks for it as a whole element.
    const QString document = dir.filePath(QStringLiteral("Cerere 1.rtf"));
    QFile f(document);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("{\\rtf1 Cerere}");
    // Written out and closed before another process opens it.
    f.close();
    const QStringList command = OfficeSuite::writerCommand(document);
    QVERIFY(command.contains(document));
    QProcess run;
    // Messages about options may come on either channel; merged, a single read gets them all.
    run.setProcessChannelMode(QProcess::MergedChannels);
    // The first element of the command is the program and the rest its arguments, which follow the
    // ones added here. A profile inside the temporary folder keeps the run apart from the user's
    // settings and from an instance already open.
    run.start(command.first(),
              QStringList{QStringLiteral("-env:UserInstallation=")
                              + QUrl::fromLocalFile(dir.filePath(QStringLiteral("profile"))).toString(),
                          QStringLiteral("--headless"), QStringLiteral("--terminate_after_init")}
                  + command.mid(1));
    QVERIFY(run.waitForFinished(120000));
    const QString said = QString::fromLocal8Bit(run.readAll());
    // Checked before the exit code, so that a refused option is reported with the program's own
    // words.
    QVERIFY2(!said.contains(QStringLiteral("Error in option")), qPrintable(said));
    QCOMPARE(run.exitCode(), 0);
}

// Supplies a main() with a QCoreApplication, so the tests run without a display. The .moc file is
// included because the class with Q_OBJECT is declared in a source file, not in a header.
QTEST_GUILESS_MAIN(TestDocumentsInOffice)
#include "tst_DocumentsInOffice.moc"
