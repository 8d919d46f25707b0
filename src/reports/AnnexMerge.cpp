#include "reports/AnnexMerge.h"

#include "applications/CnpCode.h"
#include "core/FileOps.h"
#include "documents/OfficeSuite.h"
#include "reports/SpreadsheetEngine.h"
#include "reports/WorkbookCells.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <cmath>
#include <optional>

namespace {

// Annexes 23 and 24: the twelve months, families and single persons, by the
// eleven income bands.
constexpr int FirstBandRow = 9, LastBandRow = 32;
constexpr int FirstBandColumn = 4, LastBandColumn = 14; // D … N
// Annexes 15 and 16: the columns a beneficiary's row brings along (B … O).
constexpr int LastListColumn = 15;
constexpr int CnpColumn = 3;

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString samePath(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

bool isGrid(int annex)
{
    return annex == 23 || annex == 24;
}

// The number at the end of a heading ("ANEXA Nr.23"); 0 when there is none.
int numberAtEnd(const QString& text)
{
    bool ok = false;
    const int n = text.right(2).trimmed().toInt(&ok);
    return ok ? n : 0;
}

// A number as the annexes hold it: a number cell, or a text that reads as one.
std::optional<double> numberOf(const Value& v)
{
    double n = 0;
    if (v.isNumber()) {
        n = v.toNumber();
    } else if (v.isText()) {
        QString t = v.toText().trimmed();
        t.replace(u',', u'.');
        bool ok = false;
        n = t.toDouble(&ok);
        if (!ok)
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (!std::isfinite(n) || std::fabs(n) > 1e12)
        return std::nullopt;
    return n;
}

// A count of annex 23 (0 unless a whole number) or an amount of annex 24.
double cellAmount(const Value& v, bool decimals)
{
    const std::optional<double> n = numberOf(v);
    if (!n)
        return 0;
    if (decimals)
        return *n;
    return std::floor(*n) == *n ? *n : 0;
}

// A running number of a list: a whole number of at least 1; 0 otherwise.
qint64 runningNumber(const Value& v)
{
    const std::optional<double> n = numberOf(v);
    if (!n || std::floor(*n) != *n || *n < 1)
        return 0;
    return qint64(*n);
}

QString cnpText(const Value& v)
{
    if (v.isNumber()) {
        const double n = v.toNumber();
        return std::floor(n) == n && std::fabs(n) < 1e15 ? QString::number(qint64(n)) : QString();
    }
    return v.isText() ? v.toText().trimmed() : QString();
}

class Merge
{
public:
    explicit Merge(const AnnexMergeRequest& r) : m_r(r), m_engine(r.tempFolder) {}

    Result<AnnexMergeResult> run()
    {
        if (!AnnexMerge::isMergeable(m_r.annex))
            return Result<AnnexMergeResult>::failure(QStringLiteral("\rAnexa %1 nu se poate aduna!").arg(m_r.annex));
        // Every file is read first: one that cannot be read, is no annex of this
        // kind or comes again is left out, and the rest are merged.
        QSet<QString> seen;
        for (const QString& f : m_r.files) {
            if (seen.contains(samePath(f))) {
                m_result.skipped << QStringLiteral("%1: aceasta Anexa este de doua ori in lista.").arg(native(f));
                continue;
            }
            Result<WorkbookCells> cells = WorkbookCells::read(f, m_r.tempFolder);
            if (!cells) {
                m_result.skipped << cells.error();
                continue;
            }
            const int number = numberAtEnd(cells.value().text(1, 1, isGrid(m_r.annex) ? 15 : 10));
            if (number != m_r.annex) {
                m_result.skipped << QStringLiteral("%1: NU este o Anexa %2.").arg(native(f), QString::number(m_r.annex));
                continue;
            }
            seen.insert(samePath(f));
            m_files << f;
            m_cells.push_back(std::move(cells.value()));
        }
        if (m_files.isEmpty())
            return Result<AnnexMergeResult>::failure(QStringLiteral("\rNu este nicio Anexa %1 de adunat!\r%2")
                                                         .arg(m_r.annex)
                                                         .arg(m_result.skipped.join(u'\r')));
        if (const Status opened = openBase(); !opened)
            return Result<AnnexMergeResult>::failure(opened.error());
        const Status merged = isGrid(m_r.annex) ? addCells() : appendRows();
        if (!merged) {
            m_engine.close();
            return Result<AnnexMergeResult>::failure(merged.error());
        }
        m_engine.selectSheet(1);
        const QString path = m_r.outputFile.isEmpty() ? FileOps::tempFileName(
                                 m_r.tempFolder, QStringLiteral("Anexa%1_").arg(m_r.annex), QStringLiteral(".xlsx"))
                                                      : m_r.outputFile;
        if (path.isEmpty()) {
            m_engine.close();
            return Result<AnnexMergeResult>::failure(
                QStringLiteral("Nu pot crea un fisier temporar in %1!").arg(native(m_r.tempFolder)));
        }
        if (const Status saved = m_engine.saveAs(path); !saved)
            return Result<AnnexMergeResult>::failure(saved.error());
        m_result.file = path;
        return m_result;
    }

private:
    // The first file, opened as the result. A binary .xls is first turned into
    // .xlsx by the office suite, in a folder of its own that goes once it is read.
    Status openBase()
    {
        const QString base = m_files.first();
        if (WorkbookCells::formatOf(base) != WorkbookCells::Format::Xls)
            return m_engine.openTemplate(base);
        const QString folder = FileOps::tempSubfolder(m_r.tempFolder, QStringLiteral("Anexa"));
        if (folder.isEmpty())
            return Status::failure(
                QStringLiteral("Nu pot crea un director temporar in %1!").arg(native(m_r.tempFolder)));
        Status st = OfficeSuite::convert({base}, QStringLiteral("xlsx:Calc MS Excel 2007 XML"), folder);
        if (st)
            st = m_engine.openTemplate(
                QDir(folder).filePath(QFileInfo(base).completeBaseName() + QStringLiteral(".xlsx")));
        FileOps::deleteFolder(folder);
        if (!st)
            return Status::failure(
                QStringLiteral("\rAnexa %1 nu poate fi deschisa:\r%2").arg(native(base), st.error()));
        return Status::success();
    }

    // Annexes 23 and 24: every cell of the table holds the sum of the files; a cell
    // left blank in the first file stays blank.
    Status addCells()
    {
        const bool decimals = m_r.annex == 24;
        double totals[LastBandRow + 1][LastBandColumn + 1] = {};
        for (size_t f = 1; f < m_cells.size(); ++f)
            for (int r = FirstBandRow; r <= LastBandRow; ++r)
                for (int c = FirstBandColumn; c <= LastBandColumn; ++c)
                    totals[r][c] += cellAmount(m_cells[f].cell(1, r, c), decimals);
        m_engine.selectSheet(1);
        for (int r = FirstBandRow; r <= LastBandRow; ++r)
            for (int c = FirstBandColumn; c <= LastBandColumn; ++c) {
                const Value own = m_engine.cell(r, c);
                if (own.isNull() || (own.isText() && own.toText().trimmed().isEmpty()))
                    continue;
                const double total = totals[r][c] + cellAmount(own, decimals);
                m_engine.setCell(r, c, Value::number(decimals ? std::round(total * 100) / 100 : total));
            }
        return Status::success();
    }

    // Annexes 15 and 16: the rows of the other files after the last row of the
    // first, numbered on; sheet 2 (with the supplier) too when the files have one.
    Status appendRows()
    {
        const int sheets = std::min(m_engine.sheetCount(), 2);
        for (int s = 1; s <= sheets; ++s) {
            if (const Status st = appendSheet(s); !st)
                return st;
        }
        if (m_r.checkDuplicates && m_r.checkDuplicates())
            markDuplicates();
        return Status::success();
    }

    Status appendSheet(int sheet)
    {
        m_engine.selectSheet(sheet);
        const int lastColumn = std::min(m_engine.lastUsedColumn(), LastListColumn);
        // The first file's last numbered row, found from the bottom up.
        int lastRow = 0;
        qint64 number = 0;
        for (int r = m_engine.lastUsedRow(); r >= 1 && number == 0; --r)
            if ((number = runningNumber(m_engine.cell(r, 1))) > 0)
                lastRow = r;

        QList<QList<Value>> rows;
        for (size_t f = 1; f < m_cells.size(); ++f) {
            const WorkbookCells& source = m_cells[f];
            if (sheet > 1 && source.sheetCount() < sheet)
                continue;
            const int end = source.lastRow(sheet);
            int r = 1;
            while (r <= end && runningNumber(source.cell(sheet, r, 1)) == 0)
                ++r;
            for (; r <= end && runningNumber(source.cell(sheet, r, 1)) > 0; ++r) {
                QList<Value> row;
                for (int c = 2; c <= lastColumn; ++c)
                    row << source.cell(sheet, r, c);
                rows << row;
            }
        }
        if (rows.isEmpty())
            return Status::success();

        int first = lastRow + 1;
        if (lastRow > 0) {
            if (const Status st = m_engine.insertRowCopies(lastRow, int(rows.size())); !st)
                return st;
        } else {
            // A first file without beneficiaries: its list is the blank row under
            // the column headings ("Nr. crt.").
            const int blank = emptyListRow(lastColumn);
            if (blank == 0) {
                m_result.skipped << QStringLiteral("%1, foaia %2: nu are unde primi randurile celorlalte Anexe.")
                                        .arg(native(m_files.first()))
                                        .arg(sheet);
                return Status::success();
            }
            first = blank;
            if (rows.size() > 1) {
                if (const Status st = m_engine.insertRowCopies(blank, int(rows.size()) - 1); !st)
                    return st;
            }
        }
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const int r = first + int(i);
            m_engine.setCell(r, 1, Value::number(double(++number)));
            for (int c = 2; c <= lastColumn; ++c)
                m_engine.setCell(r, c, rows[i].value(c - 2));
        }
        return Status::success();
    }

    // The row under the headings when it is blank; 0 when there is none.
    int emptyListRow(int lastColumn) const
    {
        const int rows = m_engine.lastUsedRow();
        for (int r = 1; r < rows; ++r) {
            const Value v = m_engine.cell(r, 1);
            if (!v.isText() || !v.toText().trimmed().startsWith(QStringLiteral("Nr"), Qt::CaseInsensitive))
                continue;
            for (int c = 1; c <= lastColumn; ++c)
                if (!m_engine.cell(r + 1, c).isNull() || !m_engine.cellFormula(r + 1, c).isEmpty())
                    return 0;
            return r + 1;
        }
        return 0;
    }

    // A valid CNP met before on the same sheet marks its row, in the column after
    // the sheet's last one, so that no value of the row is lost.
    void markDuplicates()
    {
        for (int s = 1; s <= m_engine.sheetCount(); ++s) {
            m_engine.selectSheet(s);
            const int rows = m_engine.lastUsedRow();
            const int mark = m_engine.lastUsedColumn() + 1;
            QSet<QString> met;
            for (int r = 1; r <= rows; ++r) {
                const QString cnp = cnpText(m_engine.cell(r, CnpColumn));
                if (!CnpCode::getCorect(cnp))
                    continue;
                if (met.contains(cnp))
                    m_engine.setCell(r, mark, Value::text(AnnexMerge::duplicateMark()));
                else
                    met.insert(cnp);
            }
        }
    }

    const AnnexMergeRequest& m_r;
    SpreadsheetEngine m_engine;
    QStringList m_files;
    std::vector<WorkbookCells> m_cells;
    AnnexMergeResult m_result;
};

} // namespace

int AnnexMerge::annexNumber(const QString& path, int annex, const QString& tempFolder)
{
    const Result<WorkbookCells> cells = WorkbookCells::read(path, tempFolder);
    if (!cells)
        return 0;
    return numberAtEnd(cells.value().text(1, 1, isGrid(annex) ? 15 : 10));
}

int AnnexMerge::annexOf(const QString& path, const QString& tempFolder)
{
    const Result<WorkbookCells> cells = WorkbookCells::read(path, tempFolder);
    if (!cells)
        return 0;
    if (const int n = numberAtEnd(cells.value().text(1, 1, 15)); isGrid(n))
        return n;
    if (const int n = numberAtEnd(cells.value().text(1, 1, 10)); n == 15 || n == 16)
        return n;
    return 0;
}

QString AnnexMerge::caption(int annex)
{
    return QStringLiteral("ANEXA ") + QString::number(annex);
}

Status AnnexMerge::checkAddition(const QStringList& list, const QString& path, int annex, const QString& tempFolder)
{
    if (annexNumber(path, annex, tempFolder) != annex)
        return Status::failure(QStringLiteral("\rAnexa aleasa NU este o Anexa ") + QString::number(annex) + u'!');
    const QString same = samePath(path);
    for (const QString& f : list)
        if (samePath(f) == same)
            return Status::failure(QStringLiteral("\rAti mai adaugat odata aceasta Anexa!"));
    return Status::success();
}

Result<AnnexMergeResult> AnnexMerge::merge(const AnnexMergeRequest& request)
{
    Merge m(request);
    return m.run();
}
