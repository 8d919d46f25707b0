/*
 * Builds the monthly set of annex workbooks from the applications in Cereri.dbf. Run::all reads
 * the months of the period, then goes through a fixed list of steps. A step queries the table,
 * shapes the rows and hands a fill callback to book, which opens the template in the one shared
 * spreadsheet engine, runs the callback, saves and copies the result to the output folder. The
 * first failure ends the run, but workbooks already copied stay there. Two readings are kept
 * between steps: the month's supplements for annexes 14 to 17, and the band tables for annexes 23
 * and 24, which need the months read at the start.
 */
#include "reports/AjpisReport.h"

#include "reports/IncomeBand.h"
#include "reports/ReportData.h"
#include "reports/SafeFileName.h"
#include "reports/SpreadsheetEngine.h"
#include "reports/WorkbookTemplates.h"
#include "store/MonthCode.h"
#include "store/sql/RecordArena.h"
#include "store/sql/SqlEngine.h"
#include "store/sql/TextOrder.h"

#include <QDir>
#include <QMap>

#include <array>
#include <iterator>
#include <map>
#include <optional>

namespace {

// Spliced into longer WHERE clauses, so the parentheses must stay: without them the OR would split
// the AND conditions around it and let in rows of other months.
const QString Active = QStringLiteral("(STATUT=\"APROBAT\" OR STATUT=\"MODIFICAT\")");
// Wider than Active: it admits every status except these two. Annexes 23 to 25 use it, so they can
// count applications that annexes 14 to 17 leave out.
const QString NotClosed = QStringLiteral("STATUT<>\"RESPINS\" AND STATUT<>\"INCETAT\"");

struct Supplement
{
    const char* field;
    const char* suffix;
    const char* type;
};
// The order is a contract: entry k describes m_bands[k], and gatherBands reads the amount of kind
// k from column k + 3 of its query. Reordering these rows means reordering that SELECT as well.
const Supplement Supplements[] = {
    {"SUMAL", "Lemne", "Combustibili solizi/petrolieri"},
    {"SUMAG", "Gaz", "Gaze naturale"},
    {"SUMAE", "Electrica", "Energie electrica"},
    {"SUMAT", "Termica", "Energie termica"},
};

// State of a single report. It keeps references to the request and the progress callback, so both
// must outlive it, and its caches and list of written files are never reset, so one object serves
// one call of all().
class Run
{
public:
    Run(const AjpisReportRequest& r, const AjpisReport::Progress& p)
        : m_r(r), m_progress(p), m_sql(r.dataFolder), m_engine(r.tempFolder)
    {}

    Result<QStringList> all()
    {
        WorkbookTemplates::init();
        // The months of the period that have applications: annexes 23 and 24 have a
        // row for each. A period without any still gives the annexes the agency
        // expects, with a blank row, and those of the month in work.
        if (const Status read = readPeriod(); !read)
            return Result<QStringList>::failure(read.error());
        using Step = Status (Run::*)();
        // The captions go to the progress callback as they stand. The number of entries has to
        // match AjpisReport::Steps, which is reported as the total.
        const std::pair<const char*, Step> steps[] = {
            {"Fac Anexele 13 si 21...", &Run::annexes13And21},
            {"Fac Anexa 13 Cumulata...", &Run::annex13Cumulated},
            {" Generez Anexa 22...", &Run::annex22},
            {" Generez Anexa 14...", &Run::annex14},
            {" Generez Anexa 15...", &Run::annex15},
            {" Generez Anexa 16...", &Run::annex16},
            {" Generez Anexa 17...", &Run::annex17},
            {"Fac Anexa 23...", &Run::annex23},
            {"Fac Anexa 24...", &Run::annex24},
            {"Fac Anexa 25...", &Run::annex25},
        };
        int n = 0;
        for (const auto& [caption, step] : steps) {
            // The counter moves only when there is a callback, which is fine because nothing else
            // reads it.
            if (m_progress)
                m_progress(QString::fromLatin1(caption), ++n, AjpisReport::Steps);
            const Status st = (this->*step)();
            if (!st)
                return Result<QStringList>::failure(st.error());
        }
        return m_written;
    }

private:
    Status readPeriod()
    {
        // Both ends of the period are included, and the ascending order is what m_period promises.
        Result<Dataset> months = m_sql.query(
            QStringLiteral(
                "SELECT DISTINCT LUNACRT FROM \"Cereri.dbf\" WHERE LUNACRT>=? AND LUNACRT<=? ORDER BY LUNACRT"),
            {Value::number(m_r.from), Value::number(m_r.to)});
        if (!months)
            return Status::failure(months.error());
        for (bool more = months.value().first(); more; more = months.value().next())
            m_period.append(int(months.value().value(0).toNumber()));
        return Status::success();
    }

    QString judet() const { return m_r.admin.judetName(); }
    QString judetWithCode() const { return m_r.admin.codJud + QStringLiteral("   ") + m_r.admin.judetName(); }
    // A month index is year * 12 + month - 1, so March 2024 is 24290: 24290 % 12 + 1 gives 3,
    // padded to "03", and 24290 / 12 gives the year 2024.
    QString monthNumber() const { return QStringLiteral("%1").arg(m_r.monthInWork % 12 + 1, 2, 10, QChar(u'0')); }
    QString year() const { return QString::number(m_r.monthInWork / 12); }

    // Opens a template, lets `fill` write into it, and copies the result to the
    // output folder under `fileName`.
    Status book(const QString& resource, const QString& fileName, const std::function<Status()>& fill)
    {
        // Looked up before anything is opened, because the error message further down needs the
        // template's file name.
        const WorkbookTemplates::Template* t = WorkbookTemplates::find(resource);
        if (!t)
            return Status::failure(QStringLiteral("\rModelul %1 lipseste!").arg(resource));
        const Status opened = m_engine.openTemplate(WorkbookTemplates::reportTemplate(resource, m_r.dataFolder));
        if (!opened)
            return Status::failure(
                QStringLiteral("\rModelul %1 nu poate fi folosit:\r%2").arg(t->fileName, opened.error()));
        m_engine.setZeroValue(Value::number(0));
        Status st = fill();
        // Saving is tried only after a successful fill, so st carries whichever of the two failed
        // first and one branch reports both.
        if (st)
            st = m_engine.saveWorkbook();
        // The engine is shared by every workbook, so a half-filled one is closed here. Nothing has
        // reached the output folder at this point.
        if (!st) {
            m_engine.close();
            return Status::failure(QStringLiteral("\r%1 nu a putut fi facut:\r%2").arg(fileName, st.error()));
        }
        const QString target = QDir(m_r.outputFolder).filePath(fileName);
        // The engine works on a file in the temporary folder, and only a finished workbook is
        // copied out. The path joins m_written after the copy succeeds, so the returned list names
        // only files that were delivered.
        const Status copied = m_engine.copyWorkFileTo(target);
        if (!copied)
            return copied;
        m_written.append(target);
        return Status::success();
    }

    void tag(const QString& name, const QString& value) { m_engine.replaceTag(name, Value::text(value)); }

    // The supplement lists (annexes 14 to 17) of the month in work, from one query
    // holding the fields of all of them; each list takes its own rows and columns.
    Result<Dataset> monthList(const QString& fields, const QString& amountField)
    {
        // The first annex that asks runs the query and the following ones reuse its rows. A failed
        // query is not stored.
        if (!m_monthSupplements) {
            Result<Dataset> q = ReportData::withDisposition(m_sql.query(
                QStringLiteral("SELECT TITULAR, CNP, LOCALIT+\" \"+ADRESA AS ADRESA, NR_DISP, DATADISP, NR_MEMBRI, "
                               "VENITM, CODCLT, FURNG, CODCLG, PODG, FURNE, CODCLE, PODE, SUMAT, SUMAG, SUMAE, SUMAL "
                               "FROM \"Cereri.dbf\" WHERE LUNACRT=? AND %1 AND (SUMAT>0 OR SUMAG>0 OR SUMAE>0 OR "
                               "SUMAL>0) ORDER BY TITULAR")
                    .arg(Active),
                {Value::number(m_r.monthInWork)}));
            if (!q)
                return q;
            m_monthSupplements = std::move(q.value());
        }
        QStringList columns;
        // The separator is a comma and exactly one space, so the field lists of the callers must
        // be written that way.
        for (const QString& f : fields.split(QStringLiteral(", ")))
            if (f != u"DATADISP")
                columns << f;
        // The stored rows have at least one of the four supplements, not necessarily the wanted
        // one, so amountField has to go along to pick the rows of this list.
        return ReportData::project(*m_monthSupplements, columns, amountField);
    }

    void supplementTags()
    {
        tag(QStringLiteral("[JUDET]"), judetWithCode());
        tag(QStringLiteral("[LOCALIT]"), m_r.admin.primaria);
        tag(QStringLiteral("[PRIMAR]"), m_r.admin.primar);
        tag(QStringLiteral("[LUNA]"), monthNumber());
        tag(QStringLiteral("[ANUL]"), year());
    }

    Status annexes13And21()
    {
        // Sorting by NR_LUNI and then TITULAR leaves the rows in name order within each number of
        // months, which is how the sheets below take them.
        Result<Dataset> q = ReportData::withDisposition(m_sql.query(
            QStringLiteral("SELECT TITULAR, CNP, LOCALIT+\" \"+ADRESA AS ADRESA, NR_DISP, DATADISP, NR_MEMBRI, "
                           "VENITM, NR_LUNI, CUANTUM FROM \"Cereri.dbf\" WHERE %1 AND TOTAL>0 AND LUNACRT>=? AND "
                           "LUNACRT<=? ORDER BY NR_LUNI, TITULAR")
                .arg(Active),
            {Value::number(m_r.from), Value::number(m_r.to)}));
        if (!q)
            return Status::failure(q.error());
        // A reference into q, which the callback below also uses and finally empties. The callback
        // runs inside book, before this method returns, so q is still alive.
        Dataset& data = q.value();
        // The query's own records were copied with the dispositions; the
        // season's cells take their place.
        RecordArena::releasePool();
        return book(QStringLiteral("AJPIS"), QStringLiteral("Anexa13_21.xlsx"), [&]() -> Status {
            m_engine.selectSheet(1);
            tag(QStringLiteral("[JUDET]"), judet());
            tag(QStringLiteral("[UAT]"), m_r.admin.primaria);
            tag(QStringLiteral("[CIF]"), m_r.admin.codFiscal);
            tag(QStringLiteral("[PRIMAR]"), m_r.admin.primar);
            for (int s = 1; s <= 5; ++s) {
                m_engine.selectSheet(s);
                // Sheets run from the longest grant to the shortest: sheet 1 takes NR_LUNI 5,
                // sheet 2 takes 4, and sheet 5 takes 1.
                data.setFilter(RowFilter::equals(QStringLiteral("NR_LUNI"), Value::number(6 - s)));
                const Status st = m_engine.fillFromDataset(data);
                if (!st)
                    return st;
            }
            // The last filter still shows only the rows with NR_LUNI 1, and the counting below has
            // to see all of them.
            data.clearFilter();
            m_engine.selectSheet(6);
            tag(QStringLiteral("[INTOCMIT]"), m_r.admin.intocmit);
            // counts[months][band][class]; class 1-5 families of 2 … more than 5, 6 single persons
            int counts[6][IncomeBand::Count + 1][7] = {};
            const int months = data.fieldIndex(QStringLiteral("NR_LUNI"));
            const int members = data.fieldIndex(QStringLiteral("NR_MEMBRI"));
            const int income = data.fieldIndex(QStringLiteral("VENITM"));
            for (bool more = data.first(); more; more = data.next()) {
                const int m = int(data.value(months).toNumber());
                const int n = int(data.value(members).toNumber());
                const int b = IncomeBand::of(data.value(income).toNumber(), n, m_r.admin.lim);
                // Keeps the array indexes in range: rows with a number of months outside 1 to 5,
                // no income band (0) or no members are not counted, though the sheets above may
                // still list them.
                if (m < 1 || m > 5 || b == 0 || n < 1)
                    continue;
                // One member gives class 6, two give 1, four give 3, and six or more all give 5.
                const int c = n == 1 ? 6 : std::min(n, 6) - 1;
                ++counts[m][b][c];
            }
            for (int m = 5; m >= 1; --m)
                for (int b = 1; b <= IncomeBand::Count; ++b)
                    for (int c = 1; c <= 6; ++c) {
                        // Combinations that a band does not count are skipped rather than written
                        // as zero, so the template's own content stays in those cells.
                        if ((c == 6 && !IncomeBand::countsSingles(b)) || (c < 6 && !IncomeBand::countsFamilies(b)))
                            continue;
                        // Each band takes five rows, longest grant first: band 1 with 5 months is
                        // row 7, band 1 with 1 month is row 11, and band 2 starts at row 12.
                        // Classes 1 to 6 go to columns 5 to 10.
                        m_engine.setCell(5 * b - m + 7, c + 4, Value::number(counts[m][b][c]));
                    }
            // The season's rows are all in the sheets now; let them go before the
            // workbook is written, the largest of the report.
            data = Dataset();
            RecordArena::releasePool();
            // Leaves the first sheet selected when book saves the workbook.
            m_engine.selectSheet(1);
            return Status::success();
        });
    }

    Status annex13Cumulated()
    {
        // Unlike the season's query, this one has no TOTAL>0 condition: the rows that pay nothing
        // this month must come through so that their amounts can be filled in below.
        Result<Dataset> q = ReportData::withDisposition(m_sql.query(
            QStringLiteral("SELECT TITULAR, CNP, LOCALIT+\" \"+ADRESA AS ADRESA, NR_DISP, DATADISP, NR_MEMBRI, "
                           "VENITM, CUANTUM, TOTAL FROM \"Cereri.dbf\" WHERE LUNACRT=? AND %1 ORDER BY TITULAR")
                .arg(Active),
            {Value::number(m_r.monthInWork)}));
        if (!q)
            return Status::failure(q.error());
        // The month in work is excluded by the strict upper bound. Ordering by LUNACRT makes the
        // first row met for a CNP the earliest one, and the loop below relies on that.
        Result<Dataset> earlier = m_sql.query(
            QStringLiteral("SELECT LUNACRT, CNP, NR_LUNI, CUANTUM, TOTAL FROM \"Cereri.dbf\" WHERE %1 AND TOTAL>0 AND "
                           "LUNACRT>=? AND LUNACRT<? ORDER BY LUNACRT, CNP")
                .arg(Active),
            {Value::number(m_r.from), Value::number(m_r.monthInWork)});
        if (!earlier)
            return Status::failure(earlier.error());
        // The first payment of each person within the period, for the rows of the
        // month in work that pay nothing themselves (aid granted in an earlier month).
        QHash<QString, std::pair<Value, Value>> first;
        Dataset& e = earlier.value();
        for (bool more = e.first(); more; more = e.next()) {
            const QString cnp = e.value(QStringLiteral("CNP")).toText();
            // Later payments of the same person are ignored, so the earliest CUANTUM and TOTAL
            // stay.
            if (!first.contains(cnp))
                first.insert(cnp, {e.value(QStringLiteral("CUANTUM")), e.value(QStringLiteral("TOTAL"))});
        }
        // For example, a row with TOTAL 0 whose person first received CUANTUM 200 and TOTAL 1000
        // in an earlier month is listed with 200 and 1000. The other columns keep the values of
        // the month in work.
        Dataset data = ReportData::replaced(q.value(), [&](QList<Value>& row, const Dataset& d) {
            const int total = d.fieldIndex(QStringLiteral("TOTAL"));
            // A total of 1 or more counts as a payment of this month and is left alone.
            if (row[total].toNumber() >= 1)
                return;
            const auto it = first.constFind(row[d.fieldIndex(QStringLiteral("CNP"))].toText());
            // Without an earlier payment in the period the row is still listed, with its own
            // amounts.
            if (it == first.constEnd())
                return;
            row[d.fieldIndex(QStringLiteral("CUANTUM"))] = it->first;
            row[total] = it->second;
        });
        return book(QStringLiteral("Anexa13"), QStringLiteral("Anexa13_Cumulat.xlsx"), [&]() -> Status {
            tag(QStringLiteral("[JUDET]"), judet());
            tag(QStringLiteral("[UAT]"), m_r.admin.primaria);
            tag(QStringLiteral("[CIF]"), m_r.admin.codFiscal);
            tag(QStringLiteral("[PRIMAR]"), m_r.admin.primar);
            tag(QStringLiteral("[LUNA]"), monthNumber());
            tag(QStringLiteral("[ANUL]"), year());
            return m_engine.fillFromDataset(data);
        });
    }

    Status annex22()
    {
        // The loop below reads these columns by position (0 CUANTUM, 1 NR_LUNI, 2 NR_MEMBRI, 4
        // TOTAL), so their order must not change.
        Result<Dataset> q = m_sql.query(
            QStringLiteral("SELECT CUANTUM, NR_LUNI, NR_MEMBRI, VENITM, TOTAL FROM \"Cereri.dbf\" WHERE %1 AND "
                           "TOTAL>0 AND LUNACRT>=? AND LUNACRT<=?")
                .arg(Active),
            {Value::number(m_r.from), Value::number(m_r.to)});
        if (!q)
            return Status::failure(q.error());
        // Bands by amount here: the aid granted for m months is paid from the month
        // after it was granted, so it shows in the column of that month.
        double sums[IncomeBand::Count + 1][6][2] = {};
        Dataset& d = q.value();
        for (bool more = d.first(); more; more = d.next()) {
            const double amount = d.value(0).toNumber();
            const int m = int(d.value(1).toNumber());
            const int n = int(d.value(2).toNumber());
            // Guards the month index of sums. No band is checked here because the band comes from
            // the loop below.
            if (m < 1 || m > 5 || n < 1)
                continue;
            const bool single = n == 1;
            for (int b = 1; b <= IncomeBand::Count; ++b) {
                if (single ? !IncomeBand::countsSingles(b) : !IncomeBand::countsFamilies(b))
                    continue;
                // The band is found by comparing the granted amount exactly with the band's entry
                // in cu, whose index starts at 0. What is added is TOTAL, not the monthly amount.
                // An amount equal to no entry adds nothing.
                if (amount == double(m_r.admin.cu[size_t(b - 1)]))
                    sums[b][m][single ? 1 : 0] += d.value(4).toNumber();
            }
        }
        return book(QStringLiteral("Anexa22"), QStringLiteral("Anexa22.xlsx"), [&]() -> Status {
            tag(QStringLiteral("[INTOCMIT]"), m_r.admin.intocmit);
            tag(QStringLiteral("[UAT]"), m_r.admin.uat + u' ' + m_r.admin.primaria);
            for (int b = 1; b <= IncomeBand::Count; ++b)
                for (int m = 5; m >= 1; --m) {
                    // Row and column move together, so each band fills a diagonal. For band 1, 5
                    // months go to row 8, columns 5 (families) and 6 (single persons); 4 months go
                    // to row 9, columns 7 and 8; 1 month goes to row 12, columns 13 and 14.
                    const int k = 5 - m;
                    if (IncomeBand::countsFamilies(b))
                        m_engine.setCell(5 * b - m + 8, 2 * k + 5, Value::number(sums[b][m][0]));
                    if (IncomeBand::countsSingles(b))
                        m_engine.setCell(5 * b - m + 8, 2 * k + 6, Value::number(sums[b][m][1]));
                }
            return Status::success();
        });
    }

    // Shared by annexes 14 to 17. The resource name also becomes the file name, so "Anexa14" gives
    // Anexa14.xlsx. With everySheet the same rows and tags go into each sheet of the template,
    // otherwise into the first one only.
    Status supplementList(const QString& resource, const QString& fields, const QString& amount, bool everySheet)
    {
        Result<Dataset> q = monthList(fields, amount);
        if (!q)
            return Status::failure(q.error());
        Dataset& data = q.value();
        return book(resource, resource + QStringLiteral(".xlsx"), [&]() -> Status {
            // Asked inside the callback because the template is open only by then.
            const int sheets = everySheet ? m_engine.sheetCount() : 1;
            for (int s = 1; s <= sheets; ++s) {
                m_engine.selectSheet(s);
                supplementTags();
                const Status st = m_engine.fillFromDataset(data);
                if (!st)
                    return st;
            }
            m_engine.selectSheet(1);
            return Status::success();
        });
    }

    Status annex14()
    {
        return supplementList(QStringLiteral("Anexa14"),
                              QStringLiteral("TITULAR, CNP, ADRESA, NR_DISP, VENITM, CODCLT, SUMAT"),
                              QStringLiteral("SUMAT"), false);
    }
    Status annex15()
    {
        return supplementList(
            QStringLiteral("Anexa15"),
            QStringLiteral("TITULAR, CNP, ADRESA, NR_DISP, NR_MEMBRI, VENITM, FURNG, CODCLG, PODG, SUMAG"),
            QStringLiteral("SUMAG"), true);
    }
    Status annex16()
    {
        return supplementList(
            QStringLiteral("Anexa16"),
            QStringLiteral("TITULAR, CNP, ADRESA, NR_DISP, NR_MEMBRI, VENITM, FURNE, CODCLE, PODE, SUMAE"),
            QStringLiteral("SUMAE"), true);
    }
    Status annex17()
    {
        return supplementList(QStringLiteral("Anexa17"),
                              QStringLiteral("TITULAR, CNP, ADRESA, NR_DISP, NR_MEMBRI, VENITM, SUMAL"),
                              QStringLiteral("SUMAL"), false);
    }

    // [month index][band][0 families, 1 single persons]
    using MonthBands = std::map<int, std::array<std::array<double, 2>, IncomeBand::Count + 1>>;
    // Band tables of one kind of supplement. Both maps start from the same set of months, so a
    // month found in counts is also present in sums.
    struct KindBands
    {
        bool any = false; // applications with this supplement, in any month
        MonthBands counts, sums;
    };

    // Annexes 23 and 24 of every kind, gathered in one reading of the applications
    // with any supplement.
    Status gatherBands()
    {
        // Annex 23 does the reading, and annex 24 finds the tables ready.
        if (m_bandsGathered)
            return Status::success();
        // Its keys are the months of the period, which makes the map the month filter too: an
        // application whose month is not a key is not counted. It also gives months without this
        // supplement a row of zeros.
        MonthBands empty;
        for (const int x : m_period)
            empty[x] = {};
        // No limits on LUNACRT, on purpose: KindBands::any has to see every month. The four
        // amounts must stay in the order of Supplements, starting at column 3.
        Result<Dataset> q = m_sql.query(
            QStringLiteral("SELECT LUNACRT, NR_MEMBRI, VENITM, SUMAL, SUMAG, SUMAE, SUMAT FROM \"Cereri.dbf\" WHERE %1 "
                           "AND (SUMAL>0 OR SUMAG>0 OR SUMAE>0 OR SUMAT>0)")
                .arg(NotClosed));
        if (!q)
            return Status::failure(q.error());
        for (KindBands& k : m_bands)
            k.counts = k.sums = empty;
        Dataset& d = q.value();
        for (bool more = d.first(); more; more = d.next()) {
            const int x = int(d.value(0).toNumber());
            const int n = int(d.value(1).toNumber());
            const int b = IncomeBand::of(d.value(2).toNumber(), n, m_r.admin.lim);
            // One application can hold several supplements and is then counted once under each
            // kind.
            for (size_t k = 0; k < m_bands.size(); ++k) {
                const double amount = d.value(int(k) + 3).toNumber();
                if (!(amount > 0))
                    continue;
                KindBands& kind = m_bands[k];
                // Set before the month and band are tested, so a kind whose applications all lie
                // outside the period still gets its workbook, filled with zeros.
                kind.any = true;
                const auto counted = kind.counts.find(x);
                // Leaves out months outside the period, incomes in no band and rows without
                // members, before b is used as an index.
                if (counted == kind.counts.end() || b == 0 || n < 1)
                    continue;
                counted->second[size_t(b)][n == 1 ? 1 : 0] += 1.0;
                kind.sums[x][size_t(b)][n == 1 ? 1 : 0] += amount;
            }
        }
        // Set only after a complete reading, so a failed query does not pass for empty tables.
        m_bandsGathered = true;
        return Status::success();
    }

    // Annexes 23 (counts, in the row of the month) and 24 (sums, in the row of the
    // month after: what is granted in a month is paid in the next).
    Status bandsByMonth(const QString& resource, bool sums)
    {
        if (const Status gathered = gatherBands(); !gathered)
            return gathered;
        for (size_t k = 0; k < m_bands.size(); ++k) {
            const Supplement& kind = Supplements[k];
            // A kind that no application has gets no workbook, so the number of files varies with
            // the data.
            if (!m_bands[k].any)
                continue;
            const MonthBands& cells = sums ? m_bands[k].sums : m_bands[k].counts;
            const QString name = resource + u'_' + QString::fromLatin1(kind.suffix) + QStringLiteral(".xlsx");
            const Status st = book(resource, name, [&]() -> Status {
                tag(QStringLiteral("[UAT]"), m_r.admin.primaria);
                tag(QStringLiteral("[INTOCMIT]"), m_r.admin.intocmit);
                tag(QStringLiteral("[TIPS]"), QString::fromLatin1(kind.type));
                for (const auto& [x, bands] : cells) {
                    // December 2023 is index 24287: its counts go to p = 12, while its sums go to
                    // (24288 % 12) + 1 = 1, the January row. The year is dropped, so two months of
                    // the period twelve apart would land on the same row.
                    const int p = sums ? (x + 1) % 12 + 1 : x % 12 + 1;
                    for (int b = 1; b <= IncomeBand::Count; ++b) {
                        // Each month takes two rows, families above single persons: January is
                        // rows 9 and 10, December 31 and 32. Band 1 is column 4. Months that are
                        // not in the map keep the template's content.
                        if (IncomeBand::countsFamilies(b))
                            m_engine.setCell(2 * p + 7, b + 3, Value::number(bands[size_t(b)][0]));
                        if (IncomeBand::countsSingles(b))
                            m_engine.setCell(2 * p + 8, b + 3, Value::number(bands[size_t(b)][1]));
                    }
                }
                return Status::success();
            });
            if (!st)
                return st;
        }
        return Status::success();
    }
    Status annex23() { return bandsByMonth(QStringLiteral("Anexa23"), false); }
    Status annex24() { return bandsByMonth(QStringLiteral("Anexa24"), true); }

    Status annex25()
    {
        // supplier → (titular, cnp) → sum, in the order of the names as written;
        // one reading of the month, each kind added in turn as separate queries would.
        Result<Dataset> q = m_sql.query(
            QStringLiteral("SELECT FURNE, FURNG, FURNT, TITULAR, CNP, SUMAE, SUMAG, SUMAT, SUMAL FROM \"Cereri.dbf\" "
                           "WHERE LUNACRT=? AND %1 AND (SUMAE>0 OR SUMAG>0 OR SUMAT>0 OR SUMAL>0)")
                .arg(NotClosed),
            {Value::number(m_r.monthInWork)});
        if (!q)
            return Status::failure(q.error());
        Dataset& d = q.value();
        // In the order of the tables' texts (BALAN, BĂLAN, BOGDAN), as annexes 13 to 17.
        const auto textLess = [](const QString& a, const QString& b) { return TextOrder::compare(a, b) < 0; };
        // The CNP settles equal names, so two people with the same name keep separate rows.
        const auto personLess = [](const std::pair<QString, QString>& a, const std::pair<QString, QString>& b) {
            const int byName = TextOrder::compare(a.first, b.first);
            return byName != 0 ? byName < 0 : TextOrder::compare(a.second, b.second) < 0;
        };
        using People = std::map<std::pair<QString, QString>, double, decltype(personLess)>;
        // The comparator also decides which names are the same: suppliers that TextOrder finds
        // equal share one entry, under the spelling inserted first.
        std::map<QString, People, decltype(textLess)> bySupplier(textLess);
        // The rows are read again for each kind. Column k names the supplier and column 5 + k
        // holds its amount, so the two groups in the SELECT must stay in step.
        for (int k = 0; k < 4; ++k) // electricity, gas, thermal energy, solid fuels
            for (bool more = d.first(); more; more = d.next()) {
                const double amount = d.value(5 + k).toNumber();
                if (!(amount > 0))
                    continue;
                // Solid fuel has no supplier column (column 3 is TITULAR), so all of it is
                // gathered under one fixed name.
                const QString supplier = k < 3 ? d.value(k).toText().trimmed() : QStringLiteral("Suplimente Lemne");
                auto at = bySupplier.try_emplace(supplier, People(personLess)).first;
                // Amounts of one person from the same supplier add up: 100 for electricity and 50
                // for gas become a single row of 150.
                at->second[{d.value(3).toText(), d.value(4).toText()}] += amount;
            }
        // Lives outside the loop so that the naming of each file can take the earlier suppliers'
        // names into account.
        QStringList taken;
        for (const auto& [supplier, people] : bySupplier) {
            QList<QList<Value>> rows;
            for (const auto& [who, sum] : people)
                rows.append({Value::text(who.first), Value::text(who.second), Value::number(sum)});
            // SUMAT here is the column of the person's whole sum from this supplier, over all
            // kinds, and not just the field of the same name in Cereri.dbf.
            Dataset data =
                ReportData::table({QStringLiteral("SUBSEMN"), QStringLiteral("CNP"), QStringLiteral("SUMAT")}, rows);
            // The name as written heads the list; the file takes a name every file system accepts.
            const QString file = SafeFileName::unique(QStringLiteral("Anexa25_")
                                                          + SafeFileName::of(supplier, QStringLiteral("Furnizor")),
                                                      QStringLiteral(".xlsx"), taken);
            // Captured by name: clang before 16 cannot capture a structured binding.
            const Status st = book(QStringLiteral("Anexa25"), file, [&, &supplier = supplier]() -> Status {
                tag(QStringLiteral("[JUDET]"), judetWithCode());
                tag(QStringLiteral("[LOCALIT]"), m_r.admin.primaria);
                tag(QStringLiteral("[LUNA]"), MonthCode::monthText(m_r.monthInWork));
                tag(QStringLiteral("[FURNIZOR]"), supplier);
                return m_engine.fillFromDataset(data);
            });
            // Workbooks of the suppliers before the failing one remain in the output folder.
            if (!st)
                return st;
        }
        return Status::success();
    }

    const AjpisReportRequest& m_r;
    const AjpisReport::Progress& m_progress;
    SqlEngine m_sql;
    // One engine for the whole run, so only one workbook is in work at a time and book calls must
    // not be nested.
    SpreadsheetEngine m_engine;
    QStringList m_written;
    QList<int> m_period; // the months with applications, in order
    // Empty until the first of annexes 14 to 17 asks for its list.
    std::optional<Dataset> m_monthSupplements;
    // Sized from Supplements, so adding a kind there also needs its amount column in the query of
    // gatherBands.
    std::array<KindBands, std::size(Supplements)> m_bands;
    bool m_bandsGathered = false;
};

} // namespace

Result<QStringList> AjpisReport::run(const AjpisReportRequest& request, const Progress& progress)
{
    // A fresh Run for each call, so nothing gathered for one report can reach the next.
    Run r(request, progress);
    return r.all();
}

QString AjpisReport::bacauQuestion()
{
    // Only the text of the question: run does not look at the county itself, so asking and acting
    // on the answer is up to the caller.
    return QStringLiteral("\rPentru judetul Bacau, folositi Raportul AJPIS - BACAU!\rDoriti sa continuati totusi?");
}
