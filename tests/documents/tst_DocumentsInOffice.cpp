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
    void everyTemplateReadsBackInTheWordProcessor();
    void writerCommandIsAccepted();
};

namespace {

struct Made
{
    QString document;
    QString templatePath;
    DocumentFields::FieldList fields;
};

// The template's text before the marker: the placeholders it asks for.
QString placeholdersPart(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    const QString text = QString::fromLatin1(f.readAll());
    return text.left(text.indexOf(QStringLiteral("terminoiu")));
}

} // namespace

void TestDocumentsInOffice::everyTemplateReadsBackInTheWordProcessor()
{
    if (OfficeSuite::sofficePath().isEmpty())
        QSKIP("LibreOffice is not installed (scripts/setup installs it)");

    QTemporaryDir dir;
    RuntimeContext context(dir.filePath("home"), dir.filePath("machine"));
    QVERIFY(context.prepareFolders());
    QVERIFY(Tables::createTables(context));
    const QString data = context.dataFolder();
    const SqlEngine engine(data);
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
    const Result<qint64> added = engine.execute(
        "INSERT INTO \"Cereri.dbf\" (NRCRT, LUNACRT, NR_CERE, DATACERE, CNP, STATUT, CUAJUT, NR_MEMBRI, COPII14, "
        "TVENIT, VENITM, CUANTUM, NR_LUNI, TOTAL, SUMAL, SUMAG, SUMAE, SUMAT, NR_DISP, DATADISP, NR_REF, STCIV, "
        "SITSCOL, SITPROF, MODPLATA, TITULAR, LOCALIT, ADRESA, FURNG, CODCLG, PODG, FURNE, CODCLE, PODE, FURNT, "
        "CODCLT, MOTIVR) VALUES (1, 24302, 17, \"06.03.2025\", \"1800101223344\", \"APROBAT\", \"X\", 4, 2, 1234.5, "
        "308.63, 288, 5, 1440, 20, 10, 30, 10, \"7\", \"10.03.2025\", 17, \"C\", \"M\", \"salariat\", \"CEC\", "
        "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        row);
    QVERIFY2(added.ok(), qPrintable(added.error()));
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
    admin.judet = Counties::indexOf(QStringLiteral("NEAMT"));
    admin.primar = QStringLiteral("Ion Mărăşescu");
    admin.secretar = QStringLiteral("Ana Ţuţuianu");
    admin.intocmit = QStringLiteral("Dobre Ştefania Ioana");
    admin.director = QStringLiteral("Mihai Bâcu");
    admin.contabil = QStringLiteral("Ilie Căpraru");
    const FixedClock clock(QDateTime(QDate(2025, 3, 12), QTime(10, 0)));
    DocumentTemplates::initResources();
    QVERIFY(TemplateCatalog::writeOutMissing(data));

    const QString out = dir.filePath("out");
    QVERIFY(QDir().mkpath(out));
    QList<Made> made;
    const ApplicationDocuments docs(data, context.tempFolder(), admin, clock);
    Result<DocumentFields::Household> household = docs.household(1);
    QVERIFY(household.ok());
    Result<Dataset> one = engine.query("SELECT * FROM \"Cereri.dbf\" WHERE NRCRT=1");
    QVERIFY(one.ok());
    one.value().first();
    const DocumentFields::Row r = ApplicationDocuments::rowOf(one.value());
    const auto formFields = DocumentFields::applicationForm(r, household.value(), admin, clock.today());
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
    const QString annex = dir.filePath("TrezAnx3.rtf");
    QFile::copy(QStringLiteral(":/Model/TrezAnx3"), annex);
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
        Result<Dataset> chosen = lists.selectDispositions(k, 24302, 7, 7);
        QVERIFY(chosen.ok());
        QCOMPARE(chosen.value().recordCount(), 1);
        chosen.value().first();
        const auto fields = DocumentFields::disposition(ApplicationDocuments::rowOf(chosen.value()), admin, start);
        const QString dest = QDir(out).filePath(DispositionDocuments::templateResource(k) + QStringLiteral(".rtf"));
        QVERIFY(lists.writeDispositions(k, chosen.value(), start, dest).ok());
        made.append({dest, data + u'/' + DocumentTemplates::byResource(DispositionDocuments::templateResource(k))->file,
                     fields});
    }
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
        QFile f(QDir(text).filePath(QFileInfo(m.document).completeBaseName() + QStringLiteral(".txt")));
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
        const QString read = QString::fromUtf8(f.readAll());
        const QString asked = placeholdersPart(m.templatePath);
        for (const auto& [key, value] : m.fields) {
            if (!asked.contains(key, Qt::CaseInsensitive))
                continue;
            QVERIFY2(!read.contains(key, Qt::CaseInsensitive),
                     qPrintable(QStringLiteral("%1 left in %2").arg(key, m.document)));
            const QString shown = value.trimmed().isEmpty() ? QString() : value.trimmed();
            QVERIFY2(shown.isEmpty() || read.contains(shown) || read.contains(shown.toUpper()),
                     qPrintable(QStringLiteral("%1 = '%2' not in %3").arg(key, value, m.document)));
        }
    }
}

// The word processor's command line as the suite reads it: started without a
// window on a profile of its own, it takes the arguments and ends after starting.
void TestDocumentsInOffice::writerCommandIsAccepted()
{
    if (OfficeSuite::sofficePath().isEmpty())
        QSKIP("LibreOffice is not installed (scripts/setup installs it)");
    QTemporaryDir dir;
    const QString document = dir.filePath(QStringLiteral("Cerere 1.rtf"));
    QFile f(document);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("{\\rtf1 Cerere}");
    f.close();
    const QStringList command = OfficeSuite::writerCommand(document);
    QVERIFY(command.contains(document));
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(command.first(),
              QStringList{QStringLiteral("-env:UserInstallation=")
                              + QUrl::fromLocalFile(dir.filePath(QStringLiteral("profile"))).toString(),
                          QStringLiteral("--headless"), QStringLiteral("--terminate_after_init")}
                  + command.mid(1));
    QVERIFY(run.waitForFinished(120000));
    const QString said = QString::fromLocal8Bit(run.readAll());
    QVERIFY2(!said.contains(QStringLiteral("Error in option")), qPrintable(said));
    QCOMPARE(run.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestDocumentsInOffice)
#include "tst_DocumentsInOffice.moc"
