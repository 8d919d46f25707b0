/*
 * Writes the monthly supplier workbooks from the active applications in Cereri.dbf, in one of
 * three layouts. run() picks the layout and hands it one SQL engine, one spreadsheet engine and
 * the list of written files. A layout queries its rows, opens a carried template, fills it and
 * passes it to saveTo(), which saves, copies to the target and records the path. The spreadsheet
 * engine holds one workbook at a time, so each file is finished before the next template is
 * opened. The first failure ends the run and its message goes to the caller.
 */
#include "reports/SupplierReport.h"

#include "core/DecimalText.h"
#include "reports/ReportData.h"
#include "reports/SafeFileName.h"
#include "reports/SpreadsheetEngine.h"
#include "reports/WorkbookTemplates.h"
#include "store/MonthCode.h"
#include "store/sql/SqlEngine.h"

#include <QDir>
#include <QMap>

#include <iterator>
#include <vector>

namespace {

const QString Active = QStringLiteral("(STATUT=\"APROBAT\" OR STATUT=\"MODIFICAT\")");

Status openCarried(SpreadsheetEngine& engine, const QString& resource)
{
    const WorkbookTemplates::Template* t = WorkbookTemplates::find(resource);
    if (!t)
        return Status::failure(QStringLiteral("\rModelul %1 lipseste!").arg(resource));
    return engine.openTemplate(WorkbookTemplates::resourcePath(*t));
}

// Saving closes the workbook, so the next template can be opened straight after. The target is
// listed only once the copy has succeeded.
Status saveTo(SpreadsheetEngine& engine, const QString& target, QStringList& written)
{
    Status st = engine.saveWorkbook();
    if (st)
        st = engine.copyWorkFileTo(target);
    if (st)
        written << target;
    return st;
}

// Format AJPIS: for each kind, every supplier's rows in the annex's first sheet.
Status ajpisLayout(const SupplierReportRequest& r, const SqlEngine& sql, SpreadsheetEngine& engine,
                   QStringList& written)
{
    struct Kind
    {
        const char* supplier;
        const char* fields;
        const char* amount;
        const char* resource;
    };
    // The kinds share one query text: the supplier field is put in as its first column and first
    // sort key, and the amount field limits the rows to those above 0.
    const Kind kinds[] = {
        {"FURNE", "NR_MEMBRI, VENITM, CODCLE, PODE, SUMAE", "SUMAE", "Anexa16"},
        {"FURNG", "NR_MEMBRI, VENITM, CODCLG, PODG, SUMAG", "SUMAG", "Anexa15"},
    };
    // One folder per supplier name as written; names that become one folder name
    // are kept apart.
    QHash<QString, QString> folders;
    QStringList taken;
    for (const Kind& k : kinds) {
        const QString supplier = QString::fromLatin1(k.supplier);
        Result<Dataset> q = ReportData::withDisposition(sql.query(
            QStringLiteral("SELECT %1, TITULAR, CNP, LOCALIT+\" \"+ADRESA AS ADRESA, NR_DISP, DATADISP, %2 FROM "
                           "\"Cereri.dbf\" WHERE LUNACRT=? AND %3 AND %4>0 ORDER BY %1, TITULAR")
                .arg(supplier, QString::fromLatin1(k.fields), Active, QString::fromLatin1(k.amount)),
            {Value::number(r.monthInWork)}));
        if (!q)
            return Status::failure(q.error());
        Dataset& data = q.value();
        QStringList names;
        for (bool more = data.first(); more; more = data.next()) {
            // Column 0 is the supplier field, the first one in the SELECT.
            const QString n = data.value(0).toText().trimmed();
            // Relies on the ORDER BY: rows of one supplier follow each other, so comparing with
            // the last name collected is enough. The isEmpty() test keeps last() off an empty
            // list.
            if (names.isEmpty() || names.last() != n)
                names << n;
        }
        for (const QString& name : names) {
            // The map outlives the loop over the kinds, so a supplier of both electricity and gas
            // gets Anexa16 and Anexa15 in the same folder.
            if (!folders.contains(name))
                folders.insert(name,
                               SafeFileName::unique(SafeFileName::of(name, QStringLiteral("Furnizor")), {}, taken));
            const QString folder = QDir(r.outputFolder).filePath(folders.value(name));
            if (!QDir().mkpath(folder))
                return Status::failure(
                    QStringLiteral("\rDirectorul %1 nu poate fi creat!").arg(QDir::toNativeSeparators(folder)));
            if (const Status opened = openCarried(engine, QString::fromLatin1(k.resource)); !opened)
                return opened;
            // Must follow the open, which sets ZeroValue back to blank; with 0 here a zero field
            // shows as 0 in the annex.
            engine.setZeroValue(Value::number(0));
            // Sheets go from the last one down, so sheet 1, active since the open, is the one that
            // stays.
            while (engine.sheetCount() > 1)
                (void)engine.deleteSheet(engine.sheetCount());
            // Tags are replaced before the records are written, so a record whose text happens to
            // contain "[LUNA]" keeps it as typed.
            engine.replaceTag(QStringLiteral("[JUDET]"),
                              Value::text(r.admin.codJud + QStringLiteral("   ") + r.admin.judetName()));
            engine.replaceTag(QStringLiteral("[LOCALIT]"), Value::text(r.admin.primaria));
            engine.replaceTag(QStringLiteral("[PRIMAR]"), Value::text(r.admin.primar));
            // A month is one number, year * 12 + month counted from 0. For 24305 the remainder 5
            // gives "06" here and the division gives the year 2025 below.
            engine.replaceTag(QStringLiteral("[LUNA]"),
                              Value::text(QStringLiteral("%1").arg(r.monthInWork % 12 + 1, 2, 10, QChar(u'0'))));
            engine.replaceTag(QStringLiteral("[ANUL]"), Value::text(QString::number(r.monthInWork / 12)));
            // The query runs once for each kind; the filter narrows its result to the supplier
            // whose workbook is open.
            data.setFilter(RowFilter::equals(supplier, Value::text(name)));
            Status st = engine.fillFromDataset(data);
            if (st)
                st = saveTo(engine, QDir(folder).filePath(QString::fromLatin1(k.resource) + QStringLiteral(".xlsx")),
                            written);
            // A failed fill leaves the template open, unlike a completed save, so the engine is
            // closed here before returning.
            if (!st) {
                engine.close();
                return st;
            }
        }
    }
    // Also reached when no supplier has rows: nothing is written and the result is still a
    // success, whereas the other layouts fail through noBeneficiaries().
    return Status::success();
}

// The supplier chosen is matched without regard to letter case, and ş with ș as
// the tables store them: the dialogs offer the names in capitals, the clerks type
// them as they please.
Result<Dataset> supplierRows(const SupplierReportRequest& r, const SqlEngine& sql, const char* amount,
                             const char* supplierField)
{
    // Only field names fixed in this file are put into the text. The month and the supplier go as
    // parameters, so a quotation mark in a name cannot break the statement.
    return sql.query(
        QStringLiteral("SELECT * FROM \"Cereri.dbf\" WHERE LUNACRT=? AND %1 AND %2>0 AND UPPER(%3)=? ORDER BY TITULAR")
            .arg(Active, QString::fromLatin1(amount), QString::fromLatin1(supplierField)),
        {Value::number(r.monthInWork), Value::text(r.supplier.trimmed().toUpper())});
}

Status noBeneficiaries(const SupplierReportRequest& r)
{
    return Status::failure(QStringLiteral("\rFurnizorul %1 nu are beneficiari in luna %2!")
                               .arg(r.supplier.trimmed(), MonthCode::monthText(r.monthInWork)));
}

Status eonLayout(const SupplierReportRequest& r, const SqlEngine& sql, SpreadsheetEngine& engine, QStringList& written)
{
    struct Kind
    {
        const char* supplier;
        const char* amount;
        const char* code;
        const char* point;
        const char* holder;
        int clientType;
        const char* file;
    };
    const Kind kinds[] = {
        {"FURNE", "SUMAE", "CODCLE", "PODE", "TITE", 8010, "Suplimente_Electrica.xlsx"},
        {"FURNG", "SUMAG", "CODCLG", "PODG", "TITG", 1010, "Suplimente_Gaz.xlsx"},
    };
    // Year and two-digit month without a separator: 24305 gives "202506".
    const QString month =
        QStringLiteral("%1%2").arg(r.monthInWork / 12).arg(r.monthInWork % 12 + 1, 2, 10, QChar(u'0'));
    // Both lists are read and every locality of both checked before anything is
    // written: the supplier gets both lists or none.
    std::vector<Dataset> lists;
    bool anyone = false;
    for (const Kind& k : kinds) {
        Result<Dataset> q = supplierRows(r, sql, k.amount, k.supplier);
        if (!q)
            return Status::failure(q.error());
        Dataset& d = q.value();
        for (bool more = d.first(); more; more = d.next()) {
            anyone = true;
            const QString place = d.value(QStringLiteral("LOCALIT")).toText().trimmed();
            // value() returns an empty text for a locality that is not in the map, so a missing
            // code and a blank one both stop the report here.
            if (r.postalCodes.value(place).trimmed().isEmpty())
                return Status::failure(QStringLiteral("\rNu ati scris Codul postal pentru localitatea %1!").arg(place));
        }
        // Every kind is pushed, even one without rows, so that lists[n] belongs to kinds[n] in the
        // writing loop.
        lists.push_back(std::move(d));
    }
    // One kind with rows is enough to go on; the other file is then saved from the template with
    // no records added.
    if (!anyone)
        return noBeneficiaries(r);
    for (size_t n = 0; n < std::size(kinds); ++n) {
        const Kind& k = kinds[n];
        Dataset& d = lists[n];
        if (const Status opened = openCarried(engine, QStringLiteral("EONGaz")); !opened)
            return opened;
        // Row 1 of the template is left as it is. Cells are set directly, without a marker row, so
        // the row is counted here.
        int row = 2;
        for (bool more = d.first(); more; more = d.next(), ++row) {
            // Captures row and d by reference, so each call reads the current record and writes to
            // the current row. The value goes in as text, so a code such as "0012" keeps its
            // leading zeros.
            const auto text = [&](int column, const char* field) {
                engine.setCell(row, column, Value::text(d.value(QString::fromLatin1(field)).toText().trimmed()));
            };
            const double amount = d.value(QString::fromLatin1(k.amount)).toNumber();
            // Columns 1, 17, 19 to 22 and 24 are not set in this loop and keep what the template
            // holds there.
            engine.setCell(row, 2, Value::text(r.admin.primaria));
            text(3, "NR_DISP");
            engine.setCell(row, 4, Value::number(amount));
            engine.setCell(row, 5, Value::number(amount));
            engine.setCell(row, 6, Value::number(0));
            text(7, k.code);
            // The holder comes from the field of this kind, TITE or TITG, and is written apart
            // from the applicant in TITULAR, who fills columns 11 and 12.
            const auto holder = SupplierReport::splitName(d.value(QString::fromLatin1(k.holder)).toText().trimmed());
            engine.setCell(row, 8, Value::text(holder.first));
            engine.setCell(row, 9, Value::text(holder.second));
            engine.setCell(row, 10, Value::number(k.clientType));
            const auto person = SupplierReport::splitName(d.value(QStringLiteral("TITULAR")).toText().trimmed());
            engine.setCell(row, 11, Value::text(person.first));
            engine.setCell(row, 12, Value::text(person.second));
            text(13, "CNP");
            engine.setCell(row, 14, Value::text(r.admin.judetName()));
            const QString place = d.value(QStringLiteral("LOCALIT")).toText().trimmed();
            engine.setCell(row, 15, Value::text(r.postalCodes.value(place).trimmed()));
            engine.setCell(row, 16, Value::text(place));
            text(18, "ADRESA");
            text(23, k.point);
            engine.setCell(row, 25, Value::number(d.value(QStringLiteral("NR_MEMBRI")).toNumber()));
            // Written as text. An income that is not a number gives an empty text, which blanks
            // the cell instead of showing an amount.
            engine.setCell(row, 26,
                           Value::text(d.value(QStringLiteral("VENITM")).isNumber()
                                           ? DecimalText::of(d.value(QStringLiteral("VENITM")).toNumber())
                                           : QString()));
            engine.setCell(row, 27, Value::text(month));
        }
        if (const Status st = saveTo(engine, QDir(r.outputFolder).filePath(QString::fromLatin1(k.file)), written); !st)
            return st;
    }
    return Status::success();
}

Status cezLayout(const SupplierReportRequest& r, const SqlEngine& sql, SpreadsheetEngine& engine, QStringList& written)
{
    // The same limit as in SupplierChoice::checkCez(), applied again before any query, because the
    // code becomes part of the file name.
    if (r.siruta.trimmed().size() <= 3)
        return Status::failure(QStringLiteral("\rNu ati scris SIRUTA!"));
    Result<Dataset> q = supplierRows(r, sql, "SUMAE", "FURNE");
    if (!q)
        return Status::failure(q.error());
    Dataset& d = q.value();
    // Tested before the template is opened, so this return leaves no workbook open and no file
    // written.
    if (d.isEmpty())
        return noBeneficiaries(r);
    if (const Status opened = openCarried(engine, QStringLiteral("CEZ")); !opened)
        return opened;
    int row = 2;
    for (bool more = d.first(); more; more = d.next(), ++row) {
        const auto text = [&](int column, const char* field) {
            engine.setCell(row, column, Value::text(d.value(QString::fromLatin1(field)).toText().trimmed()));
        };
        // Running number of the record: row 2 gives 1, row 3 gives 2.
        engine.setCell(row, 1, Value::number(row - 1));
        text(2, "TITULAR");
        text(3, "CNP");
        text(4, "LOCALIT");
        text(5, "ADRESA");
        text(10, "CODCLE");
        text(11, "PODE");
        engine.setCell(row, 12, Value::number(d.value(QStringLiteral("NR_MEMBRI")).toNumber()));
        engine.setCell(row, 13, Value::number(d.value(QStringLiteral("TVENIT")).toNumber()));
        text(14, "NR_DISP");
        engine.setCell(row, 15, Value::number(d.value(QStringLiteral("SUMAE")).toNumber()));
        engine.setCell(row, 16, Value::number(0));
        engine.setCell(row, 17, Value::text(r.admin.codFiscal));
    }
    // The first arg() fills %1 and %2 together, the next two the month and the year. County code
    // "DJ", SIRUTA "12345" and month 24305 give "S_EE_DJ_12345_06_2025.xlsx".
    const QString name = SafeFileName::of(QStringLiteral("S_EE_%1_%2_%3_%4.xlsx")
                                              .arg(r.admin.codJud, r.siruta.trimmed())
                                              .arg(r.monthInWork % 12 + 1, 2, 10, QChar(u'0'))
                                              .arg(r.monthInWork / 12),
                                          QStringLiteral("S_EE.xlsx"));
    return saveTo(engine, QDir(r.outputFolder).filePath(name), written);
}

} // namespace

Result<QStringList> SupplierReport::run(const SupplierReportRequest& r)
{
    WorkbookTemplates::init();
    const SqlEngine sql(r.dataFolder);
    SpreadsheetEngine engine(r.tempFolder);
    QStringList written;
    Status st;
    switch (r.layout) {
    case SupplierReportRequest::Layout::Ajpis:
        st = ajpisLayout(r, sql, engine, written);
        break;
    case SupplierReportRequest::Layout::Eon:
        st = eonLayout(r, sql, engine, written);
        break;
    case SupplierReportRequest::Layout::Cez:
        st = cezLayout(r, sql, engine, written);
        break;
    }
    // The list of written files is dropped on failure, but files already copied to the output
    // folder stay there.
    if (!st)
        return Result<QStringList>::failure(st.error());
    return written;
}

// Takes the localities of all active applications of the month, with no condition on amount or
// supplier, so it can name places that eonLayout() never asks a postal code for.
Result<QStringList> SupplierReport::localities(const QString& dataFolder, int monthInWork)
{
    const SqlEngine sql(dataFolder);
    return sql.distinctValues(QStringLiteral("Cereri.dbf"), QStringLiteral("LOCALIT"),
                              QStringLiteral("LUNACRT=? AND ") + Active, {Value::number(monthInWork)});
}

// Splits at the first blank only: "A B C" gives "A" and "B C". A name without a blank is returned
// as both parts, so neither column stays empty for a one-word name. Callers trim first, since a
// leading blank would make the first part empty.
std::pair<QString, QString> SupplierReport::splitName(const QString& name)
{
    const qsizetype blank = name.indexOf(u' ');
    if (blank < 0)
        return {name, name};
    return {name.left(blank), name.mid(blank + 1)};
}
