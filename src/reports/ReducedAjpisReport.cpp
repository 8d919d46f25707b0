/*
 * Produces annexes 13 to 17, each as a filled workbook and a CSV file with the same records. run()
 * walks the Annexes table: annex 13 has its own query, while the other four are cut from one
 * shared result by their amount field. The one engine is reused, so each annex must be opened,
 * filled, saved and copied out before the next. Records come from the month in work, whereas the
 * file names use the chosen month and year.
 */
#include "reports/ReducedAjpisReport.h"

#include "core/DecimalText.h"
#include "core/ReplacedFile.h"
#include "core/TextOps.h"
#include "reports/ReportData.h"
#include "reports/SafeFileName.h"
#include "reports/SpreadsheetEngine.h"
#include "reports/WorkbookTemplates.h"
#include "store/sql/SqlEngine.h"

#include <QDir>
#include <QFile>

#include <cmath>
#include <optional>

namespace {

const QString Active = QStringLiteral("(STATUT=\"APROBAT\" OR STATUT=\"MODIFICAT\")");
// The alias matters: annexes 14 to 17 later pick this joined column by the name ADRESA.
const QString Address = QStringLiteral("LOCALIT+\" \"+ADRESA AS ADRESA");

// One row drives both outputs of an annex. In `fields`, %1 stands for the address, and NR_DISP
// with DATADISP yields a single column. With the record number in front, the result must match
// `header`: annex 14 has eight fields, one of which disappears, plus the number, giving eight
// columns.
struct Annex
{
    const char* number;
    const char* caption;
    const char* resource;
    const char* amount; // the condition's field; null for annex 13
    const char* fields; // of the query, in the order of the CSV
    const char* header;
};

// Every field list is in the order of the CSV header: the agency reads by position.
const Annex Annexes[] = {
    {"13", "Fac Anexa 13...", "Anexa13BC", nullptr, "TITULAR, CNP, %1, NR_DISP, DATADISP, NR_MEMBRI, VENITM, CUANTUM",
     "Nr,Titular,CNP,Adresa,Dispozitie,Nr_membrii,Venit_lunar_membru,Nivel _compensare,Cuantum_luna"},
    {"14", " Generez Anexa 14...", "Anexa14", "SUMAT", "TITULAR, CNP, %1, CODCLT, VENITM, SUMAT, NR_DISP, DATADISP",
     "Nr,Titular,CNP,Adresa,Cod_furnizor_client,Venit_lunar_membru,Cuantum_max_luna,DISPOZITIE"},
    {"15", " Generez Anexa 15...", "Anexa15", "SUMAG",
     "TITULAR, CNP, %1, CODCLG, PODG, NR_MEMBRI, VENITM, NR_DISP, DATADISP, SUMAG",
     "Nr,Titular,CNP,Adresa,Cod_furnizor_client,CLC,Nr_membrii,Venit_lunar_membru,DISPOZITIE,Cuantum_max_luna"},
    {"16", " Generez Anexa 16...", "Anexa16", "SUMAE",
     "TITULAR, CNP, %1, CODCLE, PODE, NR_MEMBRI, VENITM, NR_DISP, DATADISP, SUMAE",
     "Nr,Titular,CNP,Adresa,Cod_furnizor_client,POD,Nr_membrii,Venit_lunar_membru,Dispozitie,Cuantum_max_luna"},
    {"17", " Generez Anexa 17...", "Anexa17", "SUMAL", "TITULAR, CNP, %1, NR_DISP, DATADISP, NR_MEMBRI, VENITM, SUMAL",
     "Nr,Titular,CNP,Adresa,Dispozitie,Nr_membrii,Venit_lunar_membru,Cuantum_luna"},
};

QString monthUpper(int month)
{
    return TextOps::monthName(month).toUpper();
}

// Numbers and dates are formatted by their type; csvField() would turn a minus sign into a blank.
QString csvValue(const Value& v)
{
    if (v.isNumber())
        return DecimalText::of(v.toNumber());
    if (v.isDate())
        return ReportData::dateText(v.toDate());
    return ReducedAjpisReport::csvField(v.toText());
}

// The CSV of a dataset: header, column numbers, one line per record.
Status writeCsv(const QString& path, const QString& header, Dataset& data, bool compensation)
{
    QByteArray text;
    // The header's commas give the column count: annex 13 has eight commas, so the second line
    // runs from 1 to 9.
    const int columns = int(header.count(u',')) + 1;
    text += header.toLatin1() + "\r\n";
    QStringList numbers;
    for (int i = 1; i <= columns; ++i)
        numbers << QString::number(i);
    text += numbers.join(u',').toLatin1() + "\r\n";
    const int income = data.fieldIndex(QStringLiteral("VENITM"));
    const int amount = data.fieldIndex(QStringLiteral("CUANTUM"));
    qint64 n = 0;
    for (bool more = data.first(); more; more = data.next()) {
        // The record number is not in the dataset; it starts again at 1 in each file.
        QStringList fields{QString::number(++n)};
        for (int f = 0; f < data.fields().size(); ++f) {
            // The income is tested by its index before the general conversion, because it must
            // come out as a whole number.
            if (f == income)
                fields << ReducedAjpisReport::csvIncome(data.value(f).toNumber());
            else
                fields << csvValue(data.value(f));
            // The amount has just been appended, so inserting at size - 1 puts the level directly
            // before it, as annex 13's header has Nivel before Cuantum. The level exists in no
            // record; it is worked out from the amount.
            if (compensation && f == amount)
                fields.insert(fields.size() - 1, ReducedAjpisReport::csvCompensation(data.value(f).toNumber()));
        }
        text += fields.join(u',').toLatin1() + "\r\n";
    }
    // The whole text is ready before the file is opened, so the records are not read while it is
    // being written.
    ReplacedFile file(path);
    if (!file.open() || !file.write(text) || !file.commit())
        return Status::failure(
            QStringLiteral("\rFisierul %1 nu poate fi scris (%2)!").arg(QDir::toNativeSeparators(path), file.reason()));
    return Status::success();
}

} // namespace

// The locality as one unbroken part of a file name: blanks, hyphens and other signs are dropped
// rather than replaced. A name with none of the accepted characters gives an empty part.
QString ReducedAjpisReport::uatPart(const QString& localit)
{
    QString out;
    // Letters with marks are kept as their plain letter ("Târgu Mureş" → TARGUMURES).
    for (const QChar c : TextOps::transliterate(localit).toUpper())
        if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_')
            out.append(c);
    return out;
}

QString ReducedAjpisReport::fileBase(const QString& annex, const QString& localit, int month, const QString& year)
{
    // The four values are put in by a single arg() call, so a "%1" typed in the year would not be
    // filled in again.
    return SafeFileName::of(QStringLiteral("ANEXA_%1_%2_%3_%4").arg(annex, uatPart(localit), monthUpper(month), year),
                            QStringLiteral("ANEXA_") + annex);
}

QString ReducedAjpisReport::csvFolderName(const QString& localit, int month, const QString& year)
{
    return SafeFileName::of(localit + QStringLiteral(" AJUTOARE INCALZIRE ") + monthUpper(month) + u' ' + year,
                            QStringLiteral("AJUTOARE INCALZIRE"));
}

QString ReducedAjpisReport::csvField(const QString& text)
{
    // "ŞTEFAN" is written STEFAN, not " TEFAN": the agency matches the names.
    QString s = TextOps::transliterate(text).toUpper();
    // A comma also becomes a blank, so the fields need no quoting and the positions can't shift:
    // "Pop-Ion, A." ends as "POP ION A.".
    for (QChar& c : s)
        if (!(c == u'.' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z')))
            c = u' ';
    return TextOps::cleanText(s);
}

QString ReducedAjpisReport::csvIncome(double venitm)
{
    // In whole hundredths, so that 200.01 stays 200 whatever its binary form.
    const qint64 cents = qint64(std::llround(venitm * 100));
    // Integer division gives the whole part, and a remainder of at least two hundredths adds one:
    // 200.02 is 20002 hundredths and becomes 201, while 20001 stays 200.
    return QString::number(cents / 100 + (cents % 100 > 1 ? 1 : 0));
}

QString ReducedAjpisReport::csvCompensation(double cuantum)
{
    // The cast cuts off the decimals before the division: 160.75 counts as 160, and 160 / 320 ×
    // 100 is written 50.00.
    return QString::number(double(qint64(cuantum)) / 320 * 100, 'f', 2);
}

Result<QStringList> ReducedAjpisReport::run(const ReducedAjpisRequest& r, const Progress& progress)
{
    WorkbookTemplates::init();
    const SqlEngine sql(r.dataFolder);
    SpreadsheetEngine engine(r.tempFolder);
    // The CSV files go into a folder of their own, made before the loop; the workbooks go directly
    // into outputFolder.
    const QString csvFolder = QDir(r.outputFolder).filePath(csvFolderName(r.admin.primaria, r.month, r.year));
    if (!QDir().mkpath(csvFolder))
        return Result<QStringList>::failure(
            QStringLiteral("\rDirectorul %1 nu poate fi creat!").arg(QDir::toNativeSeparators(csvFolder)));
    // The month in work is year * 12 + month - 1: 24302 leaves remainder 2, so "03", and the
    // quotient below gives 2025.
    const QString monthNumber = QStringLiteral("%1").arg(r.monthInWork % 12 + 1, 2, 10, QChar(u'0'));
    const QString year = QString::number(r.monthInWork / 12);
    QStringList written;
    // Stays empty until the first of annexes 14 to 17 needs it, then serves all four.
    std::optional<Dataset> supplements;
    int step = 0;
    for (const Annex& a : Annexes) {
        if (progress)
            progress(QString::fromLatin1(a.caption), ++step, Steps);
        // A null amount field is what marks annex 13.
        const bool is13 = !a.amount;
        Result<Dataset> q = Dataset();
        if (is13) {
            // The inner arg() puts the address into the field list, the outer one puts that list
            // and the status condition into the query. A failed query passes through
            // withDisposition() and is caught by the common test below.
            q = ReportData::withDisposition(sql.query(
                QStringLiteral("SELECT %1 FROM \"Cereri.dbf\" WHERE LUNACRT=? AND %2 AND TOTAL>0 ORDER BY TITULAR")
                    .arg(QString::fromLatin1(a.fields).arg(Address), Active),
                {Value::number(r.monthInWork)}));
        } else {
            // Annexes 14 to 17 take their rows and columns from one query of the month.
            if (!supplements) {
                // Selects the union of what the four annexes need, already sorted by holder;
                // project() keeps that order. A column added to one of their field lists must be
                // added here too, or project() leaves it out.
                Result<Dataset> all = ReportData::withDisposition(sql.query(
                    QStringLiteral(
                        "SELECT TITULAR, CNP, %1, NR_DISP, DATADISP, NR_MEMBRI, VENITM, CODCLT, CODCLG, PODG, "
                        "CODCLE, PODE, SUMAT, SUMAG, SUMAE, SUMAL FROM \"Cereri.dbf\" WHERE LUNACRT=? AND "
                        "%2 AND (SUMAT>0 OR SUMAG>0 OR SUMAE>0 OR SUMAL>0) ORDER BY TITULAR")
                        .arg(Address, Active),
                    {Value::number(r.monthInWork)}));
                if (!all)
                    return Result<QStringList>::failure(all.error());
                supplements = std::move(all.value());
            }
            QStringList columns;
            // DATADISP is skipped because withDisposition() has already merged it into NR_DISP,
            // and %1 is replaced by the alias under which the address was selected.
            for (const QString& f : QString::fromLatin1(a.fields).split(QStringLiteral(", ")))
                if (f != u"DATADISP")
                    columns << (f == u"%1" ? QStringLiteral("ADRESA") : f);
            // Keeps the records with a positive amount for this annex, so an application with both
            // SUMAT and SUMAE appears in annexes 14 and 16.
            q = ReportData::project(*supplements, columns, QString::fromLatin1(a.amount));
        }
        if (!q)
            return Result<QStringList>::failure(q.error());
        Dataset& data = q.value();
        // An empty supplement annex gives no files, but annex 13 is written even without records.
        if (!is13 && data.isEmpty())
            continue;
        const WorkbookTemplates::Template* t = WorkbookTemplates::find(QString::fromLatin1(a.resource));
        if (!t)
            return Result<QStringList>::failure(
                QStringLiteral("\rModelul %1 lipseste!").arg(QLatin1String(a.resource)));
        const Status opened = engine.openTemplate(WorkbookTemplates::reportTemplate(t->resource, r.dataFolder));
        if (!opened)
            return Result<QStringList>::failure(
                QStringLiteral("\rModelul %1 nu poate fi folosit:\r%2").arg(t->fileName, opened.error()));
        engine.setZeroValue(Value::number(0));
        // Sheets are removed from the end until one is left, so the number of that first sheet
        // does not change.
        if (!is13)
            while (engine.sheetCount() > 1)
                (void)engine.deleteSheet(engine.sheetCount());
        auto tag = [&](const char* name, const QString& value) {
            engine.replaceTag(QString::fromLatin1(name), Value::text(value));
        };
        // Annex 13's heading shows the chosen month, as a name, and the chosen year; the others
        // show the month in work, as two digits, with its own year.
        if (is13) {
            tag("[JUDET]", r.admin.judetName());
            tag("[UAT]", r.admin.primaria);
            tag("[CIF]", r.admin.codFiscal);
            tag("[PRIMAR]", r.admin.primar);
            tag("[LUNA]", monthUpper(r.month));
            tag("[ANUL]", r.year);
        } else {
            tag("[JUDET]", r.admin.codJud + QStringLiteral("   ") + r.admin.judetName());
            tag("[LOCALIT]", r.admin.primaria);
            tag("[PRIMAR]", r.admin.primar);
            tag("[LUNA]", monthNumber);
            tag("[ANUL]", year);
        }
        // Saving is tried only after a successful fill, and both share one failure path, which
        // closes the engine before returning.
        Status st = engine.fillFromDataset(data);
        if (st)
            st = engine.saveWorkbook();
        if (!st) {
            engine.close();
            return Result<QStringList>::failure(st.error());
        }
        const QString base = fileBase(QString::fromLatin1(a.number), r.admin.primaria, r.month, r.year);
        const QString book = QDir(r.outputFolder).filePath(base + QStringLiteral(".xlsx"));
        // The workbook is copied out of the engine's work file before the next pass opens another
        // template. Its path is listed only after the copy succeeds.
        if (const Status copied = engine.copyWorkFileTo(book); !copied)
            return Result<QStringList>::failure(copied.error());
        written << book;
        const QString csv = QDir(csvFolder).filePath(base + QStringLiteral(".csv"));
        // Writes the same dataset that filled the workbook. The fill may leave the cursor
        // anywhere, since writeCsv() starts again with first().
        if (const Status done = writeCsv(csv, QString::fromLatin1(a.header), data, is13); !done)
            return Result<QStringList>::failure(done.error());
        written << csv;
    }
    return written;
}
