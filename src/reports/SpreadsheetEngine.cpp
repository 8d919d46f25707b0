/*
 * Fills a spreadsheet template in memory and writes the result to disk. openTemplate loads the
 * file and picks a work file name; the methods that read or change cells then act on the active
 * sheet chosen with selectSheet. Values reach cells through store(), which replaces the content
 * but keeps the cell's formatting. Saving writes the workbook and closes it, so another report
 * needs openTemplate again, while the work file's name survives for copyWorkFileTo. Sheets, rows
 * and columns are numbered from 1 for callers, and the active sheet is held from 0.
 */
#include "reports/SpreadsheetEngine.h"

#include "core/FileOps.h"
#include "core/ReplacedFile.h"
#include "reports/CellReference.h"
#include "reports/Workbook.h"
#include "reports/WorkbookTemplates.h"
#include "store/sql/Dataset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace {

// Templates are small; a file beyond this is not one.
constexpr qint64 MaxTemplateBytes = 64ll << 20;

// A date cell holds the days since this day: 01.01.2024 is stored as 45292. The numbers agree with
// the spreadsheet's own from 1 March 1900, day 61, onwards.
const QDate DayZero(1899, 12, 30);

using Cell = Worksheet::Cell;

// A path that begins with ":" names a Qt resource and is shown with its forward slashes.
QString native(const QString& path)
{
    return path.startsWith(u':') ? path : QDir::toNativeSeparators(path);
}

// The form a value takes inside a longer text; a cell that holds the value alone keeps the type
// instead.
QString textOf(const Value& v)
{
    switch (v.type()) {
    case Value::Type::Null:
        return {};
    case Value::Type::Text:
        return v.toText();
    case Value::Type::Number: {
        const double n = v.toNumber();
        // The size limit keeps the conversion to qint64 in range.
        if (std::floor(n) == n && std::fabs(n) < 1e15)
            return QString::number(qint64(n));
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 is written 0.3.
        return QString::number(n, 'g', 15);
    }
    case Value::Type::Date:
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case Value::Type::Bool:
        return v.toBool() ? QStringLiteral("DA") : QStringLiteral("NU");
    }
    return {};
}

// Empties the content, including a formula and its attributes, but leaves the style, so the next
// value stored appears in the template's formatting.
void blank(Cell& c)
{
    c.kind = Cell::Kind::Blank;
    c.formula.clear();
    if (c.extra && !(c.formulaRef().isEmpty() && c.formulaAttributes().isEmpty())) {
        c.extra->formulaRef.clear();
        c.extra->formulaAttributes.clear();
    }
    c.text.clear();
    c.number = 0; // the shared text's index too
}

} // namespace

SpreadsheetEngine::SpreadsheetEngine(QString tempFolder) : m_tempFolder(std::move(tempFolder))
{
    WorkbookTemplates::init();
}

SpreadsheetEngine::~SpreadsheetEngine() = default;

// Leaves m_workFile set: copyWorkFileTo needs it after saving, which closes the workbook.
void SpreadsheetEngine::close()
{
    m_book.reset();
    m_active = 0;
}

// Drops the previous workbook and work file name first, so a failed opening cannot leave the
// engine on the old report. The new workbook is installed last, once the template has been read
// and a work file name obtained.
Status SpreadsheetEngine::openTemplate(const QString& path)
{
    close();
    m_workFile.clear();
    m_templatePath = path;
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return Status::failure(QStringLiteral("Nu exista modelul %1!").arg(native(path)));
    if (info.size() > MaxTemplateBytes)
        return Status::failure(QStringLiteral("Modelul %1 este prea mare pentru un model!").arg(native(path)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Status::failure(QStringLiteral("Modelul %1 nu poate fi citit!").arg(native(path)));
    // Read what the file holds, one byte more to see that it did not grow past
    // the limit; asking for the limit itself would reserve it every time.
    const QByteArray bytes = file.read(std::min(info.size(), MaxTemplateBytes) + 1);
    if (bytes.size() > MaxTemplateBytes)
        return Status::failure(QStringLiteral("Modelul %1 este prea mare pentru un model!").arg(native(path)));
    Result<Workbook> book = Workbook::read(bytes);
    // The reader's message is worded to follow the template's name in the sentence.
    if (!book)
        return Status::failure(QStringLiteral("Modelul %1 %2!").arg(native(path), book.error()));
    const QString temp = m_tempFolder.isEmpty() ? QDir::tempPath() : m_tempFolder;
    m_workFile = FileOps::tempFileName(temp, QStringLiteral("XLSTmp"), QStringLiteral(".xlsx"));
    if (m_workFile.isEmpty())
        return Status::failure(QStringLiteral("Nu pot crea un fisier temporar in %1!").arg(native(temp)));
    m_book = std::make_unique<Workbook>(std::move(book.value()));
    m_active = 0;
    // What a numeric 0 in a list is written as; store() turns empty text into a blank cell, so
    // zeros do not show.
    m_zeroValue = Value::text(QString());
    return Status::success();
}

int SpreadsheetEngine::sheetCount() const
{
    return m_book ? m_book->sheetCount() : 0;
}

QString SpreadsheetEngine::sheetName(int sheet) const
{
    return m_book && sheet >= 1 && sheet <= sheetCount() ? m_book->sheetName(sheet - 1) : QString();
}

void SpreadsheetEngine::selectSheet(int n)
{
    // A number out of range changes nothing: the sheet selected before stays active.
    if (m_book && n >= 1 && n <= sheetCount())
        m_active = n - 1;
}

bool SpreadsheetEngine::deleteSheet(int n)
{
    if (!m_book || !m_book->deleteSheet(n - 1))
        return false;
    // Keeps the index on the same sheet when one before it goes: with index 2 active, deleting
    // sheet 2 (index 1) makes it 1. If the active sheet itself is deleted, the one before it takes
    // over, or the new first sheet when there was none before.
    if (m_active >= n - 1 && m_active > 0)
        --m_active;
    return true;
}

int SpreadsheetEngine::lastUsedRow() const
{
    const Worksheet* s = m_book ? m_book->sheet(m_active) : nullptr;
    return s ? s->lastRow() : 0;
}

int SpreadsheetEngine::lastUsedColumn() const
{
    const Worksheet* s = m_book ? m_book->sheet(m_active) : nullptr;
    return s ? s->lastColumn() : 0;
}

namespace {

// Clears the cell before writing, so no old formula or text remains beside the new value. Null and
// empty text both leave it blank.
void store(Workbook& book, Cell& c, const Value& v)
{
    blank(c);
    switch (v.type()) {
    case Value::Type::Null:
        return;
    case Value::Type::Text:
        if (!v.toText().isEmpty()) {
            c.kind = Cell::Kind::Text;
            c.text = v.toText();
        }
        return;
    case Value::Type::Number:
        c.kind = Cell::Kind::Number;
        c.number = v.toNumber();
        return;
    case Value::Type::Date:
        c.kind = Cell::Kind::Number;
        c.number = double(DayZero.daysTo(v.toDate()));
        // The number alone would show as a day count; the date style is derived from the cell's
        // present one, which blank() has kept.
        c.style = book.dateStyle(c.style);
        return;
    case Value::Type::Bool:
        c.kind = Cell::Kind::Bool;
        c.number = v.toBool() ? 1 : 0;
        return;
    }
}

} // namespace

// Replaces a tag throughout the active sheet, whatever its case. A cell that is exactly the tag
// takes the value with its type; elsewhere the tag is replaced inside the text. With 12 for [NR0],
// the cell "[NR0]" becomes the number 12 and "nr. [nr0]" the text "nr. 12".
void SpreadsheetEngine::replaceTag(const QString& tag, const Value& value)
{
    Worksheet* s = m_book ? m_book->sheet(m_active) : nullptr;
    if (!s || tag.isEmpty())
        return;
    const QString upperTag = tag.toUpper();
    const QString replacement = textOf(value);
    for (Worksheet::Row& r : s->rows) {
        for (Cell& c : r.cells) {
            // Formula cells are left alone; storing into one would erase the formula.
            if (!c.formula.isEmpty() || c.kind == Cell::Kind::Blank)
                continue;
            const QString text = m_book->cellText(c);
            const QString upper = text.toUpper();
            if (upper == upperTag) {
                store(*m_book, c, value);
            } else if (upper.contains(upperTag)) {
                QString changed = text;
                changed.replace(tag, replacement, Qt::CaseInsensitive);
                // The whole cell is stored again as one plain text.
                store(*m_book, c, Value::text(changed));
            }
        }
    }
}

void SpreadsheetEngine::setCell(int row, int column, const Value& value)
{
    Worksheet* s = m_book ? m_book->sheet(m_active) : nullptr;
    // Checked before ensureCell, which would otherwise be asked for a cell outside the sheet's
    // limits.
    if (!s || row < 1 || row > CellReference::MaxRow || column < 1 || column > CellReference::MaxColumn)
        return;
    store(*m_book, s->ensureCell(row, column), value);
}

Value SpreadsheetEngine::cell(int row, int column) const
{
    const Worksheet* s = m_book ? m_book->sheet(m_active) : nullptr;
    const Cell* c = s ? s->cell(row, column) : nullptr;
    // A formula's cell reads as null, the same as a missing one; cellFormula tells them apart.
    if (!c || !c->formula.isEmpty())
        return Value::null();
    switch (c->kind) {
    case Cell::Kind::Blank:
        return Value::null();
    case Cell::Kind::Number:
        return Value::number(c->number);
    case Cell::Kind::Bool:
        return Value::boolean(c->number != 0);
    default:
        return Value::text(m_book->cellText(*c));
    }
}

QString SpreadsheetEngine::cellFormula(int row, int column) const
{
    const Worksheet* s = m_book ? m_book->sheet(m_active) : nullptr;
    const Cell* c = s ? s->cell(row, column) : nullptr;
    return c ? c->formula : QString();
}

int SpreadsheetEngine::cellStyle(int row, int column) const
{
    const Worksheet* s = m_book ? m_book->sheet(m_active) : nullptr;
    const Cell* c = s ? s->cell(row, column) : nullptr;
    // -1 means that the cell does not exist, as distinct from a cell with style 0.
    return c ? c->style : -1;
}

void SpreadsheetEngine::setCellStyle(int row, int column, int style)
{
    Worksheet* s = m_book ? m_book->sheet(m_active) : nullptr;
    if (!s || row < 1 || row > CellReference::MaxRow || column < 1 || column > CellReference::MaxColumn)
        return;
    s->ensureCell(row, column).style = style;
}

// Gives one column its own <col> element, since an element may cover a run of columns. Setting
// column 4 in a run from 2 to 6 yields 2 to 3, 4, and 5 to 6, the outer parts keeping their width.
// The new element lands in the right place as long as the runs are in ascending order.
void SpreadsheetEngine::setColumnWidth(int column, double width)
{
    Worksheet* s = m_book ? m_book->sheet(m_active) : nullptr;
    if (!s || column < 1 || column > CellReference::MaxColumn)
        return;
    XmlNode& root = s->tree;
    const QString prefix = root.name.contains(u':') ? root.name.left(root.name.indexOf(u':') + 1) : QString();
    XmlNode* cols = root.child(u"cols");
    // The file format wants <cols> ahead of <sheetData>, so a missing one is inserted just before
    // it.
    if (!cols) {
        auto at = root.children.begin();
        for (auto it = root.children.begin(); it != root.children.end(); ++it)
            if (it->kind == XmlNode::Kind::Element && it->localName() == u"sheetData") {
                at = it;
                break;
            }
        cols = &*root.children.insert(at, XmlNode::element(prefix + QStringLiteral("cols")));
    }
    const QString w = QString::number(width, 'g', 6);
    // Collected in a new list because splitting a run adds elements while the old ones are being
    // walked.
    std::vector<XmlNode> out;
    bool done = false;
    for (XmlNode& c : cols->children) {
        if (c.kind != XmlNode::Kind::Element) {
            out.push_back(std::move(c));
            continue;
        }
        const int min = c.attribute(u"min").toInt();
        const int max = c.attribute(u"max").toInt();
        // The first run beyond the column shows that no earlier run covered it, so its element
        // goes in front. The run itself is then copied unchanged by the next test.
        if (!done && min > column) {
            XmlNode n = XmlNode::element(prefix + QStringLiteral("col"));
            n.setAttribute(QStringLiteral("min"), QString::number(column));
            n.setAttribute(QStringLiteral("max"), QString::number(column));
            n.setAttribute(QStringLiteral("width"), w);
            n.setAttribute(QStringLiteral("customWidth"), QStringLiteral("1"));
            out.push_back(std::move(n));
            done = true;
        }
        if (column < min || column > max) {
            out.push_back(std::move(c));
            continue;
        }
        // The column's own element, split out of a run of columns that share one.
        if (min < column) {
            // Each part is copied from the untouched original, so it inherits the run's style and
            // other attributes.
            XmlNode before = c;
            before.setAttribute(QStringLiteral("max"), QString::number(column - 1));
            out.push_back(std::move(before));
        }
        XmlNode own = c;
        own.setAttribute(QStringLiteral("min"), QString::number(column));
        own.setAttribute(QStringLiteral("max"), QString::number(column));
        own.setAttribute(QStringLiteral("width"), w);
        own.setAttribute(QStringLiteral("customWidth"), QStringLiteral("1"));
        out.push_back(std::move(own));
        if (max > column) {
            XmlNode after = c;
            after.setAttribute(QStringLiteral("min"), QString::number(column + 1));
            out.push_back(std::move(after));
        }
        done = true;
    }
    // Reached when the column lies after the last run, or when there are no runs.
    if (!done) {
        XmlNode n = XmlNode::element(prefix + QStringLiteral("col"));
        n.setAttribute(QStringLiteral("min"), QString::number(column));
        n.setAttribute(QStringLiteral("max"), QString::number(column));
        n.setAttribute(QStringLiteral("width"), w);
        n.setAttribute(QStringLiteral("customWidth"), QStringLiteral("1"));
        out.push_back(std::move(n));
    }
    cols->children = std::move(out);
}

Status SpreadsheetEngine::insertRowCopies(int row, int count)
{
    Worksheet* s = m_book ? m_book->sheet(m_active) : nullptr;
    if (!s)
        return Status::failure(QStringLiteral("Nu este deschis niciun registru de calcul!"));
    if (count <= 0)
        return Status::success();
    // Counts from the last row in use, as the rows below are pushed down: a sheet ending at row 40
    // needs row 50 for 10 copies. The sum is done in 64 bits so that a large count cannot
    // overflow.
    const qint64 last = std::max(s->rows.empty() ? 0 : s->rows.back().index, row);
    if (row < 1 || last + qint64(count) > CellReference::MaxRow)
        return Status::failure(QStringLiteral("Foaia %1 nu poate primi %2 randuri (cel mult %3 randuri pe foaie)!")
                                   .arg(s->name)
                                   .arg(count)
                                   .arg(CellReference::MaxRow));
    m_book->insertRowCopies(m_active, row, count);
    return Status::success();
}

// Expands the row marked #DBF into one row per record. The marker row's cells are matched to
// fields first, then the row is copied as often as needed, and the records are written into the
// row and its copies. A sheet without the marker is left unchanged and counts as success.
Status SpreadsheetEngine::fillFromDataset(Dataset& data)
{
    Worksheet* s = m_book ? m_book->sheet(m_active) : nullptr;
    if (!s)
        return Status::failure(QStringLiteral("Nu este deschis niciun registru de calcul!"));

    int markerRow = 0;
    for (Worksheet::Row& r : s->rows) {
        for (Cell& c : r.cells) {
            if (c.formula.isEmpty() && c.kind != Cell::Kind::Blank
                && m_book->cellText(c).trimmed().toUpper() == u"#DBF") {
                markerRow = r.index;
                // Removed before the row is copied, or the marker would appear in each copy.
                blank(c);
                break;
            }
        }
        if (markerRow)
            break;
    }
    if (!markerRow)
        return Status::success();

    // What each cell of the marker row receives; the copies are the same row.
    enum : int { NrCrt = -1, Nothing = -2 };
    std::vector<std::pair<int, int>> columns; // column → field index or NrCrt
    const QList<ResultSet::Column>& fields = data.fields();
    if (const Worksheet::Row* marker = s->row(markerRow)) {
        for (const Cell& c : marker->cells) {
            if (!c.formula.isEmpty() || c.kind == Cell::Kind::Blank)
                continue;
            // The marker #TITULAR, in any case, takes the field TITULAR, and %NRCRT the running
            // number. A marker that matches no field is not recorded and its text stays in the
            // rows.
            const QString text = m_book->cellText(c).trimmed().toUpper();
            int what = Nothing;
            if (text == u"%NRCRT") {
                what = NrCrt;
            } else if (text.startsWith(u'#')) {
                for (int f = 0; f < fields.size(); ++f)
                    if (text == u'#' + fields[f].name.trimmed().toUpper()) {
                        what = f;
                        break;
                    }
            }
            if (what != Nothing)
                columns.emplace_back(c.column, what);
        }
    }

    const qint64 records = data.recordCount();
    // The marker row holds the first record itself, so five records need four copies.
    if (records > 1) {
        // The cap makes the conversion to int fit; a count that reaches it is refused by
        // insertRowCopies, as it cannot fit below an existing row.
        const Status inserted = insertRowCopies(markerRow, int(std::min<qint64>(records - 1, CellReference::MaxRow)));
        if (!inserted)
            return inserted;
    }
    // With nothing to list, the whole marker row is blanked, fixed texts and formulas included,
    // but the row and its styles remain.
    if (records == 0) {
        const int lastColumn = s->lastColumn();
        if (Worksheet::Row* marker = const_cast<Worksheet::Row*>(s->row(markerRow)))
            for (Cell& c : marker->cells)
                if (c.column <= lastColumn)
                    blank(c);
        return Status::success();
    }

    // The caller's place in the dataset is remembered here and restored after the loop.
    const qint64 position = data.position();
    // Looked up after the copies were inserted, since inserting can invalidate iterators into the
    // rows. The rows are sorted by index, and the copies follow the marker row directly.
    auto it = std::lower_bound(s->rows.begin(), s->rows.end(), markerRow,
                               [](const Worksheet::Row& r, int i) { return r.index < i; });
    qint64 n = 0;
    for (bool more = data.first(); more && it != s->rows.end(); more = data.next(), ++it) {
        ++n;
        Worksheet::Row& row = *it;
        for (const auto& [column, what] : columns) {
            Cell& c = Worksheet::ensureCell(row, column);
            if (what == NrCrt) {
                store(*m_book, c, Value::number(double(n)));
                continue;
            }
            const Value v = data.value(what);
            // A character field is stored as text even when it looks like a number, so a code such
            // as 007 keeps its zeros.
            if (v.isText() || fields[what].type == 'C') {
                store(*m_book, c, Value::text(v.toText()));
            } else if (v.isDate()) {
                store(*m_book, c, v);
            } else if (v.isNull() && fields[what].type == 'D') {
                store(*m_book, c, Value::null()); // no date: nothing to show
            } else {
                // Logical values become 1 or 0 here, so false is written like any other zero, as
                // m_zeroValue.
                const double number = v.isBool() ? (v.toBool() ? 1 : 0) : v.toNumber();
                store(*m_book, c, number == 0 ? m_zeroValue : Value::number(number));
            }
        }
    }
    // A negative position means there was no current row to return to.
    if (position >= 0)
        data.moveTo(position);
    return Status::success();
}

// Works once per opened template: saving closes the workbook, and a second call fails in saveAs
// although the name is still set.
Status SpreadsheetEngine::saveWorkbook()
{
    if (m_workFile.isEmpty())
        return Status::failure(QStringLiteral("Nu este deschis niciun registru de calcul!"));
    return saveAs(m_workFile);
}

Status SpreadsheetEngine::saveAs(const QString& path)
{
    if (!m_book)
        return Status::failure(QStringLiteral("Nu este deschis niciun registru de calcul!"));
    m_book->setActiveSheet(m_active);
    const Status written = m_book->write(path, true); // closed below
    // Done before the result is examined, so a failed write leaves the engine closed too and the
    // filled workbook cannot be saved again elsewhere.
    close();
    if (!written)
        return Status::failure(QStringLiteral("Registrul de calcul nu poate fi scris in %1 (%2)!")
                                   .arg(QDir::toNativeSeparators(path), written.error()));
    return Status::success();
}

// Copies the file already saved, not the workbook in memory, so saveWorkbook has to come first.
Status SpreadsheetEngine::copyWorkFileTo(const QString& destination) const
{
    const QString target = QDir::toNativeSeparators(destination);
    if (m_workFile.isEmpty() || !QFileInfo::exists(m_workFile))
        return Status::failure(QStringLiteral("Registrul de calcul pentru %1 nu a fost salvat!").arg(target));
    if (QFileInfo(destination).isDir())
        return Status::failure(
            QStringLiteral("Fisierul %1 nu poate fi inlocuit! Inchideti-l in programul care il foloseste.")
                .arg(target));
    QFile work(m_workFile);
    if (!work.open(QIODevice::ReadOnly))
        return Status::failure(QStringLiteral("Registrul de calcul pentru %1 nu poate fi citit!").arg(target));
    const QByteArray bytes = work.readAll();
    // readAll returns what it could read without reporting a failure, so the error state is asked
    // separately; otherwise a cut-off report could be copied.
    if (work.error() != QFileDevice::NoError)
        return Status::failure(QStringLiteral("Registrul de calcul pentru %1 nu poate fi citit!").arg(target));
    // A report of an earlier run stays whole until the new one is complete.
    ReplacedFile out(destination);
    // The steps stop at the first failure, so commit() is reached after a complete write.
    if (!out.open() || !out.write(bytes) || !out.commit())
        return Status::failure(QStringLiteral("Fisierul %1 nu poate fi scris (%2)!").arg(target, out.reason()));
    return Status::success();
}
