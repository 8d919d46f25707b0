/*
 * Turns a month's approved or modified applications into a payment table, two annexes per chosen
 * account and a text summary. The payments of the chosen accounts are read into one list, and no
 * file is made until that whole list has passed the field checks. Annex 2 is filled by querying
 * the finished table, so the table must be written before it, while annex 3 and the summary add up
 * the list in memory. Annex 3 also needs the payment mode per CNP, which a separate query
 * collects. A failing step ends the run and leaves the files of earlier steps in place.
 */
#include "reports/TreasuryReport.h"

#include "core/ReplacedFile.h"
#include "core/TextCodec.h"
#include "core/TextOps.h"
#include "documents/DocumentTemplates.h"
#include "documents/RtfReplace.h"
#include "reports/SafeFileName.h"
#include "reports/SpreadsheetEngine.h"
#include "reports/WorkbookTemplates.h"
#include "store/sql/SqlEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <cmath>

namespace {

// One payment record as it goes into the table.
struct Payment
{
    // The account code, written to CODAJUT. Payments of different accounts share one list, so
    // annex 3 and the summary pick out their rows by this field.
    QString code;
    QString name;
    // Trimmed on reading. Annex 3 looks up the payment mode by this text, so the map of modes has
    // to be keyed by the same trimmed form.
    QString cnp;
    double members = 0;
    double amount = 0; // rounded to the field's two decimals
    // Serves to name the application in problem messages; it is not written to the payment table.
    double nrCere = 0;
};

// A running count and sum. Annex 3 keeps one for each way of paying, the summary one for each
// account.
struct AccountTotals
{
    qint64 count = 0;
    double sum = 0;
};

// The largest values the payment table's numeric fields hold: N(10,2) and N(2).
constexpr double MaxAmount = 9999999.99;
constexpr double MaxMembers = 99;
// Keeps the message to a readable length: with 35 problems, 30 are listed and the last line counts
// the other 5.
constexpr int MaxProblemsListed = 30;

// Rounds halves away from zero, so 10.125 becomes 10.13.
double round2(double v)
{
    return std::round(v * 100.0) / 100.0;
}

// Formats without group separators: 1234.5 gives "1234,50" where the locale's decimal point is a
// comma. A tiny negative such as -0.001 would print as "-0.00", so that text loses its sign.
QString twoDecimals(double v, const QLocale& locale)
{
    QString text = QString::number(v, 'f', 2);
    if (text == QLatin1String("-0.00"))
        text = QStringLiteral("0.00");
    return text.replace(u'.', locale.decimalPoint());
}

// Pads a one-character county code for the file name, "2" to "02". The CODJUD field of the table
// takes the trimmed code without this padding.
QString countyPrefix(const AdminData& admin)
{
    const QString code = admin.codJud.trimmed();
    return code.size() < 2 ? QStringLiteral("0") + code : code;
}

// The rows of one account, in the order the treasury lists them.
Status readPayments(const TreasuryRequest& r, const SqlEngine& sql, const TreasuryAccount& account, QList<Payment>& out)
{
    // The month comes first because its placeholder is the first in the statement. The selection
    // is handed the same list along with its piece of the WHERE clause, so the list must be
    // complete before the query runs.
    QList<Value> params{Value::number(r.monthInWork)};
    // The loop below reads the columns by position, so their order here matters. The account's
    // amount field stands in twice, as the value read and as the filter that leaves out
    // applications with nothing to pay on this account. The selection's condition is joined on
    // after arg(), so a percent sign in it is not taken for a placeholder.
    const QString statement =
        QStringLiteral("SELECT TITULAR, CNP, NR_MEMBRI, %1 AS CUANTUM, NR_CERE FROM \"Cereri.dbf\" WHERE LUNACRT=? "
                       "AND (STATUT=\"APROBAT\" OR STATUT=\"MODIFICAT\") AND %1>0")
            .arg(account.amountField)
        + r.selection.condition(params) + QStringLiteral(" ORDER BY TITULAR");
    Result<Dataset> q = sql.query(statement, params);
    if (!q)
        return Status::failure(q.error());
    Dataset& d = q.value();
    for (bool more = d.first(); more; more = d.next())
        out.append({account.code, d.value(0).toText().trimmed(), d.value(1).toText().trimmed(), d.value(2).toNumber(),
                    round2(d.value(3).toNumber()), d.value(4).toNumber()});
    return Status::success();
}

// What would not fit the payment file, each application once per reason.
QStringList paymentProblems(const TreasuryRequest& r, const QList<Payment>& payments)
{
    QStringList problems;
    // The limits of 2 and 10 characters are the widths of CODJUD and CODFISC in paymentLayout(); a
    // change to one needs the same change to the other.
    if (r.admin.codJud.trimmed().size() > 2)
        problems << QStringLiteral("Codul judetului %1 are mai mult de 2 caractere.").arg(r.admin.codJud.trimmed());
    if (r.admin.codFiscal.trimmed().size() > 10)
        problems << QStringLiteral("Codul fiscal %1 are mai mult de 10 caractere.").arg(r.admin.codFiscal.trimmed());
    if (!r.transferDate.isValid())
        problems << QStringLiteral("Data virarii nu este o data.");
    static const QRegularExpression thirteenDigits(QStringLiteral("^[0-9]{13}$"));
    for (const Payment& p : payments) {
        // The account is part of the label because one application can stand in the list under
        // both 073 and 074.
        const QString who = QStringLiteral("%1 (cererea %2, cont %3): ")
                                .arg(p.name.isEmpty() ? QStringLiteral("fara nume") : p.name,
                                     QString::number(qint64(p.nrCere)), p.code);
        // The text was trimmed on reading, so blanks around the digits do no harm, but an empty
        // CNP, a letter or a blank inside is reported.
        if (!thirteenDigits.match(p.cnp).hasMatch())
            problems << who + QStringLiteral("CNP-ul \"%1\" nu are 13 cifre.").arg(p.cnp);
        if (p.amount > MaxAmount)
            problems
                << who + QStringLiteral("suma %1 este prea mare pentru fisier.").arg(QString::number(p.amount, 'f', 2));
        // NRPERS has no decimals and two digits: 0 and 99 pass, while -1, 2.5 and 100 are
        // reported.
        if (p.members < 0 || p.members > MaxMembers || p.members != std::trunc(p.members))
            problems << who + QStringLiteral("numarul de membri %1 nu incape in fisier.").arg(p.members);
    }
    return problems;
}

// Joins the problems into one message, with a carriage return before each line, the first
// included.
QString problemMessage(const QStringList& problems)
{
    QString text = QStringLiteral("\rFisierul pentru Trezorerie nu a fost creat:");
    for (int i = 0; i < problems.size() && i < MaxProblemsListed; ++i)
        text += u'\r' + problems[i];
    if (problems.size() > MaxProblemsListed)
        text += QStringLiteral("\r... si inca %1 probleme.").arg(problems.size() - MaxProblemsListed);
    return text + QStringLiteral("\rCorectati cererile si reincercati!");
}

// The payment table is in Windows-1252: a letter it lacks goes in as its plain
// letter (Ł as L, Ş as S), never as "?", so that the treasury reads the name.
QString payableText(const QString& text)
{
    // Goes letter by letter, so letters the code page has stay as they are: in "ŞTEFAN ÎN" the Ş
    // becomes S and the Î is kept.
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() < 0x80 || TextCodec::byteFor(c.unicode(), TextCodec::CodePage::Windows1252))
            out += c;
        else
            out += TextOps::transliterate(QString(c));
    }
    return out;
}

// Replaces a table of the same name, then creates it empty and appends all rows in one call. When
// the old file cannot be removed, the function stops before touching anything else.
Status writePaymentTable(const TreasuryRequest& r, const QString& path, const QList<Payment>& payments)
{
    if (QFileInfo::exists(path) && !QFile::remove(path))
        return Status::failure(
            QStringLiteral("\rFisierul %1 nu poate fi inlocuit!").arg(QDir::toNativeSeparators(path)));
    if (const Status made = DbfTable::create(path, TreasuryReport::paymentLayout(), TreasuryReport::paymentOptions());
        !made)
        return made;
    Status st;
    {
        // The table lives in this inner block so that it is closed before the removal below;
        // Windows does not delete a file that is still open.
        Result<std::unique_ptr<DbfTable>> t = DbfTable::open(path, DbfTable::Access::Write);
        if (!t) {
            st = Status::failure(t.error());
        } else {
            const Value day = Value::date(r.transferDate);
            // The values follow the field order of paymentLayout(), with the transfer date filling
            // both date fields at the end. Adding or moving a field there means changing this list
            // too.
            QList<QList<Value>> rows;
            rows.reserve(payments.size());
            for (const Payment& p : payments)
                rows.append({Value::text(r.admin.codJud.trimmed()), Value::text(r.admin.codFiscal.trimmed()),
                             Value::text(p.cnp), Value::text(p.code), Value::text(payableText(p.name)),
                             Value::number(p.members), Value::number(p.amount), day, day});
            // With no payments the table stays as created, with its fields and no rows, and that
            // counts as success.
            if (!rows.isEmpty())
                st = t.value()->appendMany(rows);
        }
    }
    // A payment file is whole or not there: the treasury must never get part of one.
    if (!st)
        QFile::remove(path);
    return st;
}

// Fills the workbook template for one account from the payment table on disk, not from the list in
// memory, so the annex shows the names and amounts as the treasury's file holds them. The path is
// added to the written files once the copy has succeeded.
Status writeAnnex2(const TreasuryRequest& r, const TreasuryAccount& account, const QString& tableName,
                   SpreadsheetEngine& engine, QStringList& written)
{
    const QString path = WorkbookTemplates::reportTemplate(QStringLiteral("TrezAnx2"), r.dataFolder);
    if (path.isEmpty())
        return Status::failure(QStringLiteral("\rModelul TrezAnx2 lipseste!"));
    const SqlEngine sql(r.outputFolder);
    // The table name holds a dot and hyphens from the date, so it has to be quoted to be read as
    // one name.
    Result<Dataset> q =
        sql.query(QStringLiteral("SELECT NUMEPREN, NRPERS, CNP, SUMA FROM %1 WHERE CODAJUT=? ORDER BY NUMEPREN")
                      .arg(SqlEngine::quoted(tableName)),
                  {Value::text(account.code)});
    if (!q)
        return Status::failure(q.error());
    if (const Status opened = engine.openTemplate(path); !opened)
        return Status::failure(QStringLiteral("\rModelul TrezAnx2 nu poate fi folosit:\r%1").arg(opened.error()));
    const AdminData& a = r.admin;
    const QDate day = r.transferDate;
    engine.replaceTag(QStringLiteral("#JUDETUL"), Value::text(QStringLiteral("JUDETUL: ") + a.codJud
                                                              + QStringLiteral("  JUDETUL ") + a.judetName()));
    engine.replaceTag(QStringLiteral("#UAT"), Value::text(a.codFiscal + QStringLiteral("  ") + a.uat
                                                          + QStringLiteral("  ") + a.primaria.toUpper()));
    engine.replaceTag(QStringLiteral("[SITUATIA]"),
                      Value::text(QStringLiteral("SITUATIA ") + account.caption + u' ' + account.legalBasis));
    engine.replaceTag(QStringLiteral("[PRIMAR]"), Value::text(a.primar));
    // This tag takes the number of payments to the account, unlike the NRPERS column of the table,
    // which is the size of one household.
    engine.replaceTag(QStringLiteral("[NRPERS]"), Value::number(double(q.value().recordCount())));
    engine.replaceTag(QStringLiteral("[DATA]"),
                      Value::text(QStringLiteral("in ziua ") + day.toString(u"dd") + QStringLiteral(" luna ")
                                  + day.toString(u"MM") + QStringLiteral(" anul ") + day.toString(u"yyyy")));
    // Tags are replaced before the rows go in. After a failed fill the workbook is closed unsaved,
    // because the same engine goes on to serve other accounts; after a good one it is saved first
    // and then copied to its final name.
    Status st = engine.fillFromDataset(q.value());
    if (st)
        st = engine.saveWorkbook();
    else
        engine.close();
    const QString target = QDir(r.outputFolder).filePath(account.annex2File);
    if (st)
        st = engine.copyWorkFileTo(target);
    if (st)
        written << target;
    return st;
}

// Splits the payments of one account by CEC and bank transfer, then writes counts and sums into
// the RTF template. An account without payments still gets its document, with zeros.
Status writeAnnex3(const TreasuryRequest& r, const TreasuryAccount& account, const QList<Payment>& payments,
                   const QHash<QString, QString>& modes, QStringList& written)
{
    AccountTotals cec, op;
    for (const Payment& p : payments) {
        if (p.code != account.code)
            continue;
        // Bank transfer only when the application says so; anything else, an
        // application not found included, is paid by CEC.
        AccountTotals& group = modes.value(p.cnp) == u"OP" ? op : cec;
        ++group.count;
        // The cents of each payment are dropped before adding: 100.75 and 50.50 count as 150, not
        // 151.
        group.sum += std::trunc(p.amount);
    }
    DocumentTemplates::initResources();
    const std::optional<DocumentTemplate> t = DocumentTemplates::byResource(QStringLiteral("TrezAnx3"));
    if (!t)
        return Status::failure(QStringLiteral("\rModelul TrezAnx3 lipseste!"));
    const QString target = QDir(r.outputFolder).filePath(account.annex3File);
    const AdminData& a = r.admin;
    RtfReplace rtf;
    rtf.setSource(DocumentTemplates::resourcePath(*t));
    rtf.setDest(target);
    Status st = rtf.writeHeader();
    if (!st)
        return st;
    const auto whole = [](double v) { return QString::number(qint64(v)); };
    rtf.addField(QStringLiteral("[CODJUD]"), a.codJud);
    rtf.addField(QStringLiteral("[DENUMJUD]"), a.judetName());
    rtf.addField(QStringLiteral("[CODUNIT]"), a.codFiscal);
    rtf.addField(QStringLiteral("[DENUMUNIT]"), a.uat + u' ' + a.primaria);
    rtf.addField(QStringLiteral("[CODAJUTOR]"), account.code);
    // Skips the six characters of the code and dash, so "073 - Ajutorul" gives "Ajutorul"; the
    // code has its own field. Captions in accounts() must keep that prefix length.
    rtf.addField(QStringLiteral("[DENUMIREAJUTOR]"), account.caption.mid(6) + u' ' + account.legalBasis);
    rtf.addField(QStringLiteral("[Primar]"), a.primar);
    rtf.addField(QStringLiteral("[NR1]"), QString::number(cec.count));
    rtf.addField(QStringLiteral("[SUMA1]"), whole(cec.sum));
    rtf.addField(QStringLiteral("[NR2]"), QString::number(op.count));
    rtf.addField(QStringLiteral("[SUMA2]"), whole(op.sum));
    rtf.addField(QStringLiteral("[NR]"), QString::number(cec.count + op.count));
    rtf.addField(QStringLiteral("[SUMA]"), whole(cec.sum + op.sum));
    rtf.addField(QStringLiteral("[DATA]"), r.transferDate.toString(u"dd.MM.yyyy"));
    // The field values must be registered by now, since the body is where they are put in. The
    // document counts as written after closeDoc() has succeeded as well.
    st = rtf.writeBody();
    if (st)
        st = rtf.closeDoc();
    if (st)
        written << target;
    return st;
}

// Builds the summary as fixed-width text with a line per chosen account, including one that has no
// payments.
QString summaryText(const TreasuryRequest& r, const QList<const TreasuryAccount*>& chosen,
                    const QList<Payment>& payments)
{
    const AdminData& a = r.admin;
    const QStringList kinds = AdminData::localityKinds();
    // A locality type outside the known list leaves the word out instead of reading past the end.
    const QString kind = a.tipLoc >= 0 && a.tipLoc < kinds.size() ? kinds[a.tipLoc] : QString();
    const QString rule(70, u'_');
    QStringList lines;
    lines << u' ' + a.codJud + u' ' + a.codFiscal + QStringLiteral("    ") + kind + u' ' + a.primaria.toUpper();
    lines << QStringLiteral(" Data Trezor:  ") + r.transferDate.toString(u"dd-MM-yyyy");
    lines << QStringLiteral(" ") << QStringLiteral(" ");
    lines << QStringLiteral("   Cod      Nr      Suma totala");
    lines << QStringLiteral(" Ajutor  titulari    / ajutor          Denumire ajutor");
    lines << rule;
    qint64 totalCount = 0;
    double totalSum = 0;
    for (const TreasuryAccount* account : chosen) {
        AccountTotals t;
        for (const Payment& p : payments)
            if (p.code == account->code) {
                ++t.count;
                t.sum += p.amount;
            }
        // Adding many decimals can leave a sum such as 299.99999999; rounding first makes it
        // 300.00, so the truncation below does not lose a whole unit.
        t.sum = round2(t.sum);
        totalCount += t.count;
        totalSum += std::trunc(t.sum);
        lines << u' ' + account->code + QStringLiteral("%1").arg(t.count, 12)
                     + QStringLiteral("%1").arg(twoDecimals(t.sum, r.locale), 15) + QStringLiteral("   -")
                     + account->caption + u' ' + account->legalBasis;
    }
    lines << rule;
    // The widths line the total up with the rows above: a blank, a 3-character code and 12 places
    // make 16, as do the 7 characters of " Total:" and 9 places.
    lines << QStringLiteral(" Total:") + QStringLiteral("%1").arg(totalCount, 9)
                 + QStringLiteral("%1").arg(twoDecimals(totalSum, r.locale), 15);
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// Opening, writing and committing stop at the first failure, and the reason shown comes from the
// same file object.
Status writeSummary(const QString& path, const QString& text)
{
    ReplacedFile file(path);
    if (!file.open() || !file.write(TextCodec::encode(text)) || !file.commit())
        return Status::failure(
            QStringLiteral("\rFisierul %1 nu poate fi scris (%2)!").arg(QDir::toNativeSeparators(path), file.reason()));
    return Status::success();
}

} // namespace

// The static list lives as long as the program, so the pointers into it taken by account() and
// run() stay valid. Its order sets the order of payments, annexes and summary lines.
const QList<TreasuryAccount>& TreasuryReport::accounts()
{
    static const QList<TreasuryAccount> list{
        {QStringLiteral("073"),
         QStringLiteral("073 - Ajutorul pentru incalzirea locuintei combustibili solizi/petrolieri"),
         QStringLiteral("- Legea nr.226/2021, art. 6 alin.(2) lit.d) "), QStringLiteral("TOTAL"),
         QStringLiteral("Anexa2_Ajutor_Lemne.xlsx"), QStringLiteral("Anexa3_Ajutor_Lemne.rtf")},
        {QStringLiteral("074"), QStringLiteral("074 - Supliment combustibili solizi/petrolieri"),
         QStringLiteral("- Legea nr.226/2021, art. 25 alin.(1) lit.d) "), QStringLiteral("SUMAL"),
         QStringLiteral("Anexa2_Supliment_Lemne.xlsx"), QStringLiteral("Anexa3_Supliment_Lemne.rtf")},
    };
    return list;
}

// Returns null for a code that is not in the list.
const TreasuryAccount* TreasuryReport::account(const QString& code)
{
    for (const TreasuryAccount& a : accounts())
        if (a.code == code)
            return &a;
    return nullptr;
}

QList<DbfField> TreasuryReport::paymentLayout()
{
    const auto f = [](const char* name, char type, int width, int decimals = 0) {
        return DbfField{QString::fromLatin1(name), type, width, decimals, 0};
    };
    return {f("CODJUD", 'C', 2),   f("CODFISC", 'C', 10),  f("CNP", 'C', 13),
            f("CODAJUT", 'C', 3),  f("NUMEPREN", 'C', 60), f("NRPERS", 'N', 2),
            f("SUMA", 'N', 10, 2), f("DTPLATCRT", 'D', 8), f("DATA_PREL", 'D', 8)};
}

DbfCreateOptions TreasuryReport::paymentOptions()
{
    DbfCreateOptions options;
    options.version = 0x30;
    options.codePageMark = 0x03;
    // The standard part takes 32 bytes, 32 for each of the 9 fields and 1 terminator, 321 in all;
    // 263 more make 584. Adding a field changes the total.
    options.headerPadding = 263; // the header is 584 bytes, as the treasury's own tables
    return options;
}

QString TreasuryReport::paymentTableName(const AdminData& admin, QDate transferDate)
{
    // For county "2", fiscal code "1234567" and 15 January 2025 the name is
    // "021234567_15-01-2025.dbf".
    return SafeFileName::of(countyPrefix(admin) + admin.codFiscal.trimmed() + u'_'
                                + transferDate.toString(u"dd-MM-yyyy") + QStringLiteral(".dbf"),
                            QStringLiteral("Trezorerie.dbf"));
}

QString TreasuryReport::summaryName(const QString& paymentTable)
{
    QString name = paymentTable;
    // Cuts the three letters and keeps the dot, so "a.dbf" becomes "StatTo_a.txt".
    if (name.endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive))
        name.chop(3);
    return QStringLiteral("StatTo_") + name + QStringLiteral("txt");
}

Result<QStringList> TreasuryReport::run(const TreasuryRequest& r, const Progress& progress)
{
    // Walks the fixed list rather than the request, so the accounts keep their order, and codes
    // that are repeated or unknown in the request have no effect.
    QList<const TreasuryAccount*> chosen;
    for (const TreasuryAccount& a : accounts())
        if (r.accounts.contains(a.code))
            chosen << &a;
    if (chosen.isEmpty())
        return Result<QStringList>::failure(QStringLiteral("Nu ati ales niciun cont!"));
    if (const QString wrong = r.selection.check(); !wrong.isEmpty())
        return Result<QStringList>::failure(wrong);
    // One step for the table, one for the summary and two annexes per account: 6 steps for two
    // accounts.
    const int steps = 2 + 2 * int(chosen.size());
    int step = 0;
    const auto report = [&](const QString& caption) {
        if (progress)
            progress(caption, ++step, steps);
    };

    report(QStringLiteral("Creez DBF-ul..."));
    const SqlEngine sql(r.dataFolder);
    QList<Payment> payments;
    for (const TreasuryAccount* a : chosen)
        if (const Status read = readPayments(r, sql, *a, payments); !read)
            return Result<QStringList>::failure(read.error());
    if (const QStringList problems = paymentProblems(r, payments); !problems.isEmpty())
        return Result<QStringList>::failure(problemMessage(problems));

    QStringList written;
    const QString tableName = paymentTableName(r.admin, r.transferDate);
    const QString tablePath = QDir(r.outputFolder).filePath(tableName);
    if (const Status st = writePaymentTable(r, tablePath, payments); !st)
        return Result<QStringList>::failure(st.error());
    written << tablePath;

    WorkbookTemplates::init();
    SpreadsheetEngine engine(r.tempFolder);
    for (const TreasuryAccount* a : chosen) {
        report(QStringLiteral("Anexa 2 - ") + a->code);
        if (const Status st = writeAnnex2(r, *a, tableName, engine, written); !st)
            return Result<QStringList>::failure(st.error());
    }

    // Covers the month's applications whatever their status or the selection, so the mode found
    // for a CNP may come from one that is not being paid.
    QHash<QString, QString> modes;
    {
        Result<Dataset> q =
            sql.query(QStringLiteral("SELECT CNP, MODPLATA FROM \"Cereri.dbf\" WHERE LUNACRT=? ORDER BY CNP"),
                      {Value::number(r.monthInWork)});
        if (!q)
            return Result<QStringList>::failure(q.error());
        Dataset& d = q.value();
        // The first application of a CNP decides, as a lookup in CNP order finds it.
        for (bool more = d.first(); more; more = d.next()) {
            const QString cnp = d.value(0).toText().trimmed();
            if (!modes.contains(cnp))
                modes.insert(cnp, d.value(1).toText().trimmed());
        }
    }
    for (const TreasuryAccount* a : chosen) {
        report(QStringLiteral("Anexa 3 - ") + a->code);
        if (const Status st = writeAnnex3(r, *a, payments, modes, written); !st)
            return Result<QStringList>::failure(st.error());
    }

    report(QStringLiteral("Sumar"));
    const QString summary = QDir(r.outputFolder).filePath(summaryName(tableName));
    if (const Status st = writeSummary(summary, summaryText(r, chosen, payments)); !st)
        return Result<QStringList>::failure(st.error());
    written << summary;
    return written;
}
