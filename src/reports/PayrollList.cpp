/*
 * Fills the three-sheet payroll workbook for a month from a template. PayrollList::listeazaStat
 * checks the selection, runs the query built by statement once, and opens the template. For each
 * sheet it then replaces the head and signature tags and writes the rows that pass that sheet's
 * filter. Failures come back as a text in the Result; on success it holds the path of the saved
 * workbook.
 */
#include "reports/PayrollList.h"

#include "reports/SpreadsheetEngine.h"
#include "reports/WorkbookTemplates.h"
#include "store/MonthCode.h"
#include "store/sql/Dataset.h"
#include "store/sql/RowFilter.h"
#include "store/sql/SqlEngine.h"

#include <utility>

namespace {

// The tags of every sheet's head and signatures with their values, in the order they
// are replaced ("#PRIMARIA" before "#PRIMAR", which it contains).
QList<std::pair<QString, QString>> tags(const AdminData& admin, const QString& periodText)
{
    const QString accountant = admin.contabil.trimmed();
    const QString director = admin.director.trimmed();
    const QString preparer = admin.intocmit.trimmed();
    // Stands in for the title and the name of a signer who is not set, so that no tag is left
    // visible on the sheet.
    const QString blank = QStringLiteral(" ");
    QList<std::pair<QString, QString>> t{
        {QStringLiteral("#JUDET"),
         QStringLiteral("Judet   ") + admin.codJud + QStringLiteral(" - ") + admin.judetName()},
        {QStringLiteral("#PRIMARIA"),
         QStringLiteral("Primaria   ") + admin.codFiscal + QStringLiteral(" - ") + admin.primaria},
        {QStringLiteral("#LUNA"), periodText},
        {QStringLiteral("#C1"), accountant.isEmpty() ? blank : QStringLiteral("Contabil,")},
        {QStringLiteral("#C2"), accountant.isEmpty() ? blank : accountant},
    };
    // The director, when the town hall has one, signs in the mayor's place.
    if (!director.isEmpty())
        t << std::pair{QStringLiteral("#P1"), QStringLiteral("DIRECTOR,")}
          << std::pair{QStringLiteral("#PRIMAR"), director};
    else
        t << std::pair{QStringLiteral("#P1"), QStringLiteral("PRIMAR,")}
          << std::pair{QStringLiteral("#PRIMAR"), admin.primar.trimmed()};
    // The title and the name depend on the same test, so a title does not appear without a name
    // under it.
    t << std::pair{QStringLiteral("#I1"), preparer.isEmpty() ? blank : QStringLiteral("Intocmit,")}
      << std::pair{QStringLiteral("#I2"), preparer.isEmpty() ? blank : preparer};
    return t;
}

} // namespace

QString PayrollList::statement(const PayrollRequest& r, QList<Value>& params)
{
    // The values are bound by position: month and the two statuses first, then whatever the
    // selection's condition adds for its own placeholders. The list is appended to and not
    // cleared, so it must arrive empty.
    params << Value::number(r.month) << Value::text(QStringLiteral("APROBAT"))
           << Value::text(QStringLiteral("MODIFICAT"));
    return QStringLiteral("SELECT NR_CERE, TITULAR, CNP, NR_DISP+\"/\" AS NRDISP, DATADISP, "
                          "TRIM(BOTH \" \" FROM (LOCALIT+\" \"+ADRESA)) AS ADRESA, LOCALIT, CUANTUM, NR_LUNI, TOTAL, "
                          "SUMAL, SUMAG, SUMAT, SUMAE FROM \"Cereri.dbf\" WHERE LUNACRT=? AND (STATUT=? OR STATUT=?)")
           + r.selection.condition(params) + QStringLiteral(" ORDER BY TITULAR");
}

QString PayrollList::fileName(int month)
{
    // Dots in the month text become underscores, which leaves the one before the extension as the
    // only dot in the name.
    return QStringLiteral("Stat_de_plata_%1.xlsx").arg(MonthCode::monthText(month).replace(u'.', u'_'));
}

Result<QString> PayrollList::listeazaStat(const PayrollRequest& r, const QString& destination)
{
    // check gives an empty text when the selection is usable. It is asked first, so a wrong
    // selection costs neither a query nor a template.
    if (const QString wrong = r.selection.check(); !wrong.isEmpty())
        return Result<QString>::failure(u'\r' + wrong);
    // One reading of the month serves the three sheets: the second and third show
    // the rows of the first that have an aid total or a solid-fuel supplement.
    QList<Value> params;
    const QString sql = statement(r, params);
    Result<Dataset> q = SqlEngine(r.dataFolder).query(sql, params);
    if (!q)
        return Result<QString>::failure(q.error());
    Dataset& rows = q.value();

    SpreadsheetEngine engine(r.tempFolder);
    if (const Status opened =
            engine.openTemplate(WorkbookTemplates::reportTemplate(QStringLiteral("Stat"), r.dataFolder));
        !opened)
        return Result<QString>::failure(opened.error());
    // The loop below selects sheets 1 to Sheets, so a template with fewer is turned down before
    // anything is written.
    if (engine.sheetCount() < Sheets) {
        engine.close();
        return Result<QString>::failure(
            QStringLiteral("\rModelul Stat de plata are mai putin de %1 foi!\rRefaceti modelul initial!").arg(Sheets));
    }
    const QList<std::pair<QString, QString>> values = tags(r.admin, r.selection.periodText);
    // Matched to the sheets by position: the first takes all the rows, the second those with TOTAL
    // above 0, the third those with SUMAL above 0. Sheets count from 1, hence the sheet - 1 below.
    const RowFilter sheetRows[Sheets] = {RowFilter(), RowFilter::greaterThan(QStringLiteral("TOTAL"), Value::number(0)),
                                         RowFilter::greaterThan(QStringLiteral("SUMAL"), Value::number(0))};
    for (int sheet = 1; sheet <= Sheets; ++sheet) {
        engine.selectSheet(sheet);
        // The tags are replaced before the rows go in, so a name or address that happens to
        // contain a tag's text is not altered.
        for (const auto& [tag, value] : values)
            engine.replaceTag(tag, Value::text(value));
        rows.setFilter(sheetRows[sheet - 1]);
        if (const Status filled = engine.fillFromDataset(rows); !filled) {
            engine.close();
            return Result<QString>::failure(filled.error());
        }
    }
    // The loop ends on the last sheet; this makes the first one current again before saving.
    engine.selectSheet(1);
    // Without a destination the workbook is saved as the engine's own work file, and the caller
    // learns that path from the result.
    const QString path = destination.isEmpty() ? engine.workFile() : destination;
    if (const Status saved = engine.saveAs(path); !saved)
        return Result<QString>::failure(saved.error());
    return path;
}
