/*
 * Turns the XML of a worksheet into rows of cells plus an element tree, and writes both back as
 * one document. XmlNode::parse builds the tree and hands <sheetData> to a callback here, which
 * fills the rows instead. Rows stay in ascending order of index and cells in ascending order of
 * column; the binary searches, insertions and last-row search depend on it. Inserting rows takes
 * separate calls for the rows, the formulas and the tree's ranges, and none of these calls
 * another. Writing adds cell texts to the shared strings, so that table must be written after the
 * sheet.
 */
#include "reports/Worksheet.h"

#include "reports/CellReference.h"
#include "reports/FormulaReferences.h"
#include "reports/SharedStrings.h"

#include <QHash>
#include <QXmlStreamReader>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

namespace {

// The cell that spells out a shared formula. Its position is kept because the other cells of the
// group get their formula by their distance from it.
struct SharedFormula
{
    QString formula;
    int row = 0;
    int column = 0;
};

// A cell that names a shared formula by `si` without giving its text. It is remembered by
// position, not by pointer, because the vectors of rows and cells still grow while the sheet is
// read.
struct Follower
{
    int row;
    int column;
    QString si;
};

// The leading space lets such pieces be joined directly behind a tag name or each other. The value
// is escaped again because the reader hands it over decoded.
void appendAttribute(QByteArray& out, QStringView name, QStringView value)
{
    out += ' ';
    out += name.toUtf8();
    out += "=\"";
    XmlNode::appendEscaped(out, value, true);
    out += '"';
}

// The text inside <is> (or a <si>): its <t>, or the <t> of each run, without phonetic hints.
QString readInlineText(QXmlStreamReader& r)
{
    QString s;
    // The reader already stands on the opening tag, hence 1; the loop ends once the matching end
    // tag has been read.
    int depth = 1;
    bool inPhonetic = false;
    while (depth > 0 && !r.atEnd()) {
        const auto token = r.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (r.name() == u"rPh")
                inPhonetic = true;
            else if (r.name() == u"t" && !inPhonetic) {
                s += r.readElementText();
                // readElementText has consumed </t> as well, so the level counted for <t> is taken
                // back here; otherwise the loop would run past the closing tag.
                --depth;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
            if (r.name() == u"rPh")
                inPhonetic = false;
        }
    }
    return s;
}

// Reads one <c>, from its start tag to its end tag. False means an address that cannot be parsed,
// a column beyond the limit or an XML error. For a shared formula `sharedIndex` comes back filled,
// and `isSharedMaster` tells whether this cell holds the formula's text or must get it from
// another.
bool readCell(QXmlStreamReader& r, Worksheet::Cell& cell, int& lastColumn, QString& sharedIndex, QString& sharedRef,
              bool& isSharedMaster)
{
    QString type;
    for (const QXmlStreamAttribute& a : r.attributes()) {
        const QStringView n = a.qualifiedName();
        if (n == u"r") {
            int row = 0, column = 0;
            if (!CellReference::parse(a.value(), row, column))
                return false;
            // Only the column is taken from the address; the row is the one of the enclosing
            // <row>.
            cell.column = column;
        } else if (n == u"s") {
            cell.style = a.value().toInt();
        } else if (n == u"t") {
            type = a.value().toString();
        } else {
            appendAttribute(cell.extras().attributes, n, a.value());
        }
    }
    // A cell without an address follows the previous one: after column 3 it becomes column 4, and
    // the first of a row becomes 1. The limit is checked before adding, so that the result still
    // fits the 24-bit field.
    if (cell.column == 0) {
        if (lastColumn >= Worksheet::Cell::ColumnLimit)
            return false;
        cell.column = lastColumn + 1;
    }
    lastColumn = cell.column;

    QString value;
    bool haveValue = false;
    while (!r.atEnd()) {
        const auto token = r.readNext();
        // Each branch below consumes its child up to the child's end tag, so an end tag met here
        // is that of the cell.
        if (token == QXmlStreamReader::EndElement)
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView n = r.name();
        if (n == u"f") {
            QString ftype;
            for (const QXmlStreamAttribute& a : r.attributes()) {
                const QStringView an = a.qualifiedName();
                if (an == u"t")
                    ftype = a.value().toString();
                else if (an == u"ref")
                    sharedRef = a.value().toString();
                else if (an == u"si")
                    sharedIndex = a.value().toString();
                else
                    appendAttribute(cell.extras().formulaAttributes, an, a.value());
            }
            cell.formula = r.readElementText();
            // In a shared group only the master has text, as in <f t="shared" ref="B2:B9"
            // si="0">A2*2</f>; a follower has just the `si`. Type, range and index are not stored
            // on the cell, because parse gives each member its own plain formula.
            if (ftype == u"shared") {
                isSharedMaster = !cell.formula.isEmpty();
            } else {
                sharedIndex.clear();
                if (!ftype.isEmpty()) {
                    appendAttribute(cell.extras().formulaAttributes, u"t", ftype);
                    if (!sharedRef.isEmpty())
                        cell.extras().formulaRef = sharedRef;
                }
                sharedRef.clear();
            }
        } else if (n == u"v") {
            value = r.readElementText();
            haveValue = true;
        } else if (n == u"is") {
            cell.kind = Worksheet::Cell::Kind::Text;
            cell.text = readInlineText(r);
        } else {
            r.skipCurrentElement();
        }
    }
    // Without <v> the kind set so far stands: Text when there was an <is>, otherwise Blank. A
    // formula without a stored result is therefore Blank too, and has to be recognised by its
    // formula.
    if (!haveValue)
        return !r.hasError();
    // A missing type means a number. Text that does not parse as one leaves the cell Blank, with
    // its style and formula kept.
    if (type.isEmpty() || type == u"n") {
        bool ok = false;
        cell.number = value.toDouble(&ok);
        cell.kind = ok ? Worksheet::Cell::Kind::Number : Worksheet::Cell::Kind::Blank;
    } else if (type == u"s") {
        // The index shares its place with `number`, so the kind decides which of the two may be
        // read.
        cell.kind = Worksheet::Cell::Kind::SharedText;
        cell.shared = value.toInt();
    } else if (type == u"str" || type == u"inlineStr") {
        cell.kind = Worksheet::Cell::Kind::Text;
        cell.text = value;
    } else if (type == u"b") {
        cell.kind = Worksheet::Cell::Kind::Bool;
        cell.number = value.trimmed() == u"1" ? 1 : 0;
    } else if (type == u"e") {
        cell.kind = Worksheet::Cell::Kind::Error;
        cell.text = value;
    } else if (type == u"d") {
        cell.kind = Worksheet::Cell::Kind::IsoDate;
        cell.text = value;
    }
    return !r.hasError();
}

// A rectangle of cells, 1-based with both corners included.
struct Area
{
    int top = 0, left = 0, bottom = 0, right = 0;
};

// Accepts "B2" or "B2:D5". The corners are put in order, so "D5:B2" also gives rows 2 to 5 and
// columns 2 to 4, as moveArea expects. Text that cannot be parsed gives nullopt, and the callers
// then keep the original text.
std::optional<Area> parseArea(QStringView text)
{
    Area a;
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0) {
        if (!CellReference::parse(text, a.top, a.left))
            return std::nullopt;
        a.bottom = a.top;
        a.right = a.left;
        return a;
    }
    if (!CellReference::parse(text.left(colon), a.top, a.left)
        || !CellReference::parse(text.mid(colon + 1), a.bottom, a.right))
        return std::nullopt;
    if (a.top > a.bottom)
        std::swap(a.top, a.bottom);
    if (a.left > a.right)
        std::swap(a.left, a.right);
    return a;
}

// The reverse of parseArea; an area of one cell is written without a colon.
QString areaText(const Area& a)
{
    const QString first = CellReference::address(a.top, a.left);
    if (a.top == a.bottom && a.left == a.right)
        return first;
    return first + u':' + CellReference::address(a.bottom, a.right);
}

// Moves one area for `count` rows inserted at `row`; false when it falls off the sheet.
bool moveArea(Area& a, int row, int count)
{
    // With 3 rows inserted at 5, rows 7 to 9 become 10 to 12, rows 3 to 6 grow to 3 to 9, and rows
    // 2 to 4 stay. An area that starts exactly at `row` moves as a whole.
    if (a.top >= row) {
        a.top += count;
        a.bottom += count;
    } else if (a.bottom >= row) {
        a.bottom += count;
    }
    return a.bottom <= CellReference::MaxRow;
}

// Moves each area of a space-separated list and drops those that fall off the sheet. With
// `stretch`, an area that started at `row` keeps its top and so covers the inserted rows: for 2
// rows at 5, "B5:B8" becomes "B5:B10", and without it "B7:B10".
QString moveAreas(const QString& list, int row, int count, bool stretch)
{
    QStringList out;
    for (const QString& item : list.split(u' ', Qt::SkipEmptyParts)) {
        std::optional<Area> a = parseArea(item);
        if (!a) {
            out.append(item);
            continue;
        }
        // Must be noted before moveArea, which changes the top.
        const bool started = a->top == row;
        if (!moveArea(*a, row, count))
            continue;
        if (stretch && started)
            a->top = row;
        out.append(areaText(*a));
    }
    return out.join(u' ');
}

} // namespace

// Works in two passes: the rows are read first, and shared formulas are resolved afterwards, so a
// follower may come before its master in the document.
Result<Worksheet> Worksheet::parse(const QByteArray& xml)
{
    Worksheet sheet;
    QString failure;
    QHash<QString, SharedFormula> masters;
    std::vector<Follower> followers;

    auto readRows = [&](QXmlStreamReader& r, XmlNode& node) {
        if (node.localName() != u"sheetData")
            return false;
        // Stops the whole part where it went wrong: the rest of <sheetData> is not read.
        const auto refuse = [&](const QString& why) {
            failure = why;
            // The raised error also ends the loop in XmlNode::parse, which then reports this same
            // text.
            r.raiseError(why);
            return true;
        };
        int lastRow = 0;
        while (!r.atEnd()) {
            const auto token = r.readNext();
            if (token == QXmlStreamReader::EndElement)
                break; // </sheetData>
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (r.name() != u"row") {
                r.skipCurrentElement();
                continue;
            }
            Row row;
            for (const QXmlStreamAttribute& a : r.attributes()) {
                const QStringView n = a.qualifiedName();
                if (n == u"r")
                    row.index = a.value().toInt();
                else if (n != u"spans")
                    appendAttribute(row.attributes, n, a.value());
            }
            // A row without a number follows the previous one: after row 7 it becomes 8. An
            // explicit number that repeats or goes back is left as it is and refused below.
            if (row.index <= lastRow)
                row.index = row.index == 0 ? lastRow + 1 : row.index;
            if (row.index <= lastRow || row.index > CellReference::MaxRow)
                return refuse(QStringLiteral("randurile nu sunt in ordine"));
            lastRow = row.index;
            int lastColumn = 0;
            while (!r.atEnd()) {
                const auto t = r.readNext();
                if (t == QXmlStreamReader::EndElement)
                    break; // </row>
                if (t != QXmlStreamReader::StartElement)
                    continue;
                if (r.name() != u"c") {
                    r.skipCurrentElement();
                    continue;
                }
                Cell cell;
                QString si, ref;
                bool master = false;
                if (!readCell(r, cell, lastColumn, si, ref, master))
                    return refuse(QStringLiteral("o celula nu poate fi citita"));
                // A later master with the same index replaces the earlier one, and the followers
                // get the one that remains at the end.
                if (!si.isEmpty()) {
                    if (master)
                        masters.insert(si, {cell.formula, row.index, cell.column});
                    else
                        followers.push_back({row.index, cell.column, si});
                }
                // Equal columns are refused too: the binary searches need strictly ascending
                // columns.
                if (!row.cells.empty() && row.cells.back().column >= cell.column)
                    return refuse(QStringLiteral("celulele nu sunt in ordine"));
                row.cells.push_back(std::move(cell));
            }
            sheet.rows.push_back(std::move(row));
        }
        return true;
    };

    Result<XmlNode> tree = XmlNode::parse(xml, readRows);
    if (!tree)
        return Result<Worksheet>::failure(tree.error());
    if (!failure.isEmpty())
        return Result<Worksheet>::failure(failure);
    sheet.tree = std::move(tree.value());
    if (!sheet.tree.child(u"sheetData"))
        return Result<Worksheet>::failure(QStringLiteral("foaia nu are date"));

    // Shared formulas are written out in every cell, so that rows can move freely.
    for (const Follower& f : followers) {
        const auto it = masters.constFind(f.si);
        // The cell was stored while reading, so this finds it and adds nothing.
        Cell& c = sheet.ensureCell(f.row, f.column);
        // With no master the cell keeps just the value stored with it.
        if (it == masters.constEnd()) {
            c.formula.clear();
            continue;
        }
        // A master in row 2 and a follower in row 5 of the same column give the distance 3 rows, 0
        // columns.
        c.formula = FormulaReferences::moveRelative(it->formula, f.row - it->row, f.column - it->column);
    }
    return sheet;
}

// Binary search by index; null when the sheet has no such row. The pointer holds only until a row
// is added.
const Worksheet::Row* Worksheet::row(int index) const
{
    const auto it = std::lower_bound(rows.begin(), rows.end(), index, [](const Row& r, int i) { return r.index < i; });
    return it != rows.end() && it->index == index ? &*it : nullptr;
}

Worksheet::Row& Worksheet::ensureRow(int index)
{
    // Filling a sheet from top to bottom ends here, without a search and without moving other
    // rows.
    if (rows.empty() || rows.back().index < index) {
        rows.push_back(Row{index, {}, {}});
        return rows.back();
    }
    const auto it = std::lower_bound(rows.begin(), rows.end(), index, [](const Row& r, int i) { return r.index < i; });
    if (it != rows.end() && it->index == index)
        return *it;
    // Inserted at its sorted place. This moves the rows behind it, so references to rows and cells
    // taken earlier may no longer be valid.
    return *rows.insert(it, Row{index, {}, {}});
}

// Null when either the row or the cell is missing. A cell that has only a style is still returned,
// with kind Blank.
const Worksheet::Cell* Worksheet::cell(int rowIndex, int column) const
{
    const Row* r = row(rowIndex);
    if (!r)
        return nullptr;
    const auto it = std::lower_bound(r->cells.begin(), r->cells.end(), column,
                                     [](const Cell& c, int col) { return c.column < col; });
    return it != r->cells.end() && it->column == column ? &*it : nullptr;
}

Worksheet::Cell& Worksheet::ensureCell(int rowIndex, int column)
{
    return ensureCell(ensureRow(rowIndex), column);
}

// Keeps the cells sorted, appending when the column lies beyond the last one. The reference is
// valid until the next cell is added to this row. The column must be from 1 to Cell::ColumnLimit.
Worksheet::Cell& Worksheet::ensureCell(Row& r, int column)
{
    if (r.cells.empty() || r.cells.back().column < column) {
        r.cells.push_back(Cell());
        r.cells.back().column = column;
        return r.cells.back();
    }
    const auto it =
        std::lower_bound(r.cells.begin(), r.cells.end(), column, [](const Cell& c, int col) { return c.column < col; });
    if (it != r.cells.end() && it->column == column)
        return *it;
    Cell c;
    c.column = column;
    return *r.cells.insert(it, std::move(c));
}

namespace {

// A style alone does not count as content, while a formula does even without a stored result.
bool used(const Worksheet::Cell& c)
{
    return c.kind != Worksheet::Cell::Kind::Blank || !c.formula.isEmpty();
}

} // namespace

int Worksheet::lastRow() const
{
    // Rows are ascending, so the first row from the end with a used cell is the answer.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        for (const Cell& c : it->cells)
            if (used(c))
                return it->index;
    return 0;
}

int Worksheet::lastColumn() const
{
    int last = 0;
    // Unlike lastRow this has to look at every row, as any of them may be the widest; within a row
    // the first used cell from the right is enough.
    for (const Row& r : rows)
        for (auto it = r.cells.rbegin(); it != r.cells.rend(); ++it)
            if (used(*it)) {
                last = std::max(last, it->column);
                break;
            }
    return last;
}

// Goes from the end and stops at the first row above `atRow`. With 2 rows at 5, rows 4, 5, 9
// become 4, 7, 11: the order holds, and rows 5 and 6 are free for ensureRow.
void Worksheet::shiftRows(int atRow, int count)
{
    for (auto it = rows.rbegin(); it != rows.rend() && it->index >= atRow; ++it)
        it->index += count;
}

// Looks at the descendants of `node`, not at the node itself. <sheetData> is passed over because
// changeFormulas handles the cells' formulas in `rows`.
void Worksheet::changeTreeFormulas(XmlNode& node, const std::function<QString(const QString&)>& change)
{
    for (XmlNode& c : node.children) {
        if (c.kind != XmlNode::Kind::Element)
            continue;
        const QStringView n = c.localName();
        if (n == u"formula" || n == u"formula1" || n == u"formula2") {
            // The text may be split over several nodes, so it is joined, changed as one formula
            // and put back as a single node.
            const QString changed = change(c.innerText());
            c.children.clear();
            c.children.push_back(XmlNode::textNode(changed));
        } else if (n != u"sheetData") {
            changeTreeFormulas(c, change);
        }
    }
}

void Worksheet::insertRowCopiesInRanges(int row, int count)
{
    std::function<void(XmlNode&)> visit = [&](XmlNode& node) {
        for (XmlNode& c : node.children) {
            if (c.kind != XmlNode::Kind::Element)
                continue;
            const QStringView n = c.localName();
            if (n == u"mergeCells") {
                // A new list is built because copies are added during the walk; adding to
                // `children` itself would invalidate the loop.
                std::vector<XmlNode> merged;
                for (XmlNode& m : c.children) {
                    if (m.kind != XmlNode::Kind::Element || m.localName() != u"mergeCell") {
                        merged.push_back(std::move(m));
                        continue;
                    }
                    std::optional<Area> a = parseArea(m.attribute(u"ref"));
                    if (!a) {
                        merged.push_back(std::move(m));
                        continue;
                    }
                    // Only a merge lying wholly on the copied row is repeated, and this must be
                    // known before the area moves.
                    const bool onRow = a->top == row && a->bottom == row;
                    if (!moveArea(*a, row, count))
                        continue;
                    m.setAttribute(QStringLiteral("ref"), areaText(*a));
                    if (onRow) {
                        // For 2 copies of row 5, "A5:C5" has already moved to "A7:C7"; the copies
                        // become "A5:C5" and "A6:C6".
                        for (int i = 0; i < count; ++i) {
                            XmlNode copy = m;
                            copy.setAttribute(QStringLiteral("ref"), areaText({row + i, a->left, row + i, a->right}));
                            merged.push_back(std::move(copy));
                        }
                    }
                    merged.push_back(std::move(m));
                }
                c.children = std::move(merged);
                // Only elements count here, as the list may also hold the whitespace between them.
                int n = 0;
                for (const XmlNode& m : c.children)
                    n += m.kind == XmlNode::Kind::Element ? 1 : 0;
                if (c.hasAttribute(u"count"))
                    c.setAttribute(QStringLiteral("count"), QString::number(n));
            } else if (n == u"conditionalFormatting" || n == u"dataValidation" || n == u"ignoredError"
                       || n == u"protectedRange") {
                if (c.hasAttribute(u"sqref"))
                    c.setAttribute(QStringLiteral("sqref"), moveAreas(c.attribute(u"sqref"), row, count, true));
                visit(c);
            } else if (n == u"hyperlink" || n == u"autoFilter") {
                // Not stretched: a link or filter on the copied row moves down with the original.
                if (c.hasAttribute(u"ref"))
                    c.setAttribute(QStringLiteral("ref"), moveAreas(c.attribute(u"ref"), row, count, false));
            } else if (n == u"rowBreaks") {
                for (XmlNode& b : c.children) {
                    if (b.kind == XmlNode::Kind::Element && b.localName() == u"brk") {
                        const int id = b.attribute(u"id").toInt();
                        if (id >= row)
                            b.setAttribute(QStringLiteral("id"), QString::number(id + count));
                    }
                }
            } else if (n != u"sheetData") {
                visit(c);
            }
        }
    };
    visit(tree);
}

std::string Worksheet::toDocument(SharedStrings& strings) const
{
    // Only an estimate, to avoid repeated growth: 100,000 cells reserve about 4 MB.
    qsizetype cells = 0;
    for (const Row& r : rows)
        cells += qsizetype(r.cells.size());
    // The rows go straight into the document; the rest is written into `out` first.
    std::string doc;
    doc.reserve(size_t(cells) * 40 + 4096);
    QByteArray out;
    // Two buffers feed one document, so `out` must be emptied into `doc` before anything is
    // appended to `doc` directly, or the order would break.
    const auto flush = [&]() {
        doc.append(out.constData(), size_t(out.size()));
        out.clear();
    };
    out.reserve(4096);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
    tree.writeStart(out);
    const int lastR = lastRow();
    const int lastC = lastColumn();
    // Computed anew, as rows and cells may have changed since reading: with the last used row 12
    // and column 4 it is "A1:D12". It is written only if the tree has a <dimension>.
    const QString dimension = lastR == 0 ? QStringLiteral("A1") : areaText({1, 1, lastR, std::max(1, lastC)});

    std::vector<QByteArray> columnNames;
    // Each column's letters are worked out once and reused on later rows; an empty entry means not
    // yet done. The reference holds until the next call, which may resize the vector.
    auto columnName = [&](int column) -> const QByteArray& {
        if (size_t(column) >= columnNames.size())
            columnNames.resize(size_t(column) + 1);
        QByteArray& n = columnNames[size_t(column)];
        if (n.isEmpty())
            n = CellReference::columnName(column).toLatin1();
        return n;
    };

    for (const XmlNode& child : tree.children) {
        if (child.kind == XmlNode::Kind::Element && child.localName() == u"dimension") {
            XmlNode d = child;
            d.setAttribute(QStringLiteral("ref"), dimension);
            d.write(out);
            continue;
        }
        if (child.kind != XmlNode::Kind::Element || child.localName() != u"sheetData") {
            child.write(out);
            continue;
        }
        // Rows and cells are not in the tree, so they take their prefix from this element:
        // "x:sheetData" gives "x:row" and "x:c".
        const QByteArray prefix =
            child.name.contains(u':') ? child.name.left(child.name.indexOf(u':') + 1).toUtf8() : QByteArray();
        child.writeStart(out);
        if (out.endsWith("/>")) {
            out.chop(2);
            out += '>';
        }
        // Appended piece by piece into a plain buffer: a sheet of a large report
        // holds hundreds of thousands of cells, and temporaries or checked appends
        // per cell cost more than the writing.
        flush();
        std::string& w = doc;
        auto add = [&w](const QByteArray& b) { w.append(b.constData(), size_t(b.size())); };
        auto addNumber = [&w](int n) {
            char buffer[16];
            const auto r = std::to_chars(buffer, buffer + sizeof buffer, n);
            w.append(buffer, size_t(r.ptr - buffer));
        };
        auto open = [&](const char* tag) {
            w += '<';
            add(prefix);
            w += tag;
        };
        auto close = [&](const char* tag) {
            w += "</";
            add(prefix);
            w += tag;
            w += '>';
        };
        for (const Row& r : rows) {
            if (r.cells.empty() && r.attributes.isEmpty())
                continue;
            // Converted once per row, then used for the row itself and behind the column letters
            // of each cell's address.
            char rowBuffer[16];
            const auto rowEnd = std::to_chars(rowBuffer, rowBuffer + sizeof rowBuffer, r.index).ptr;
            const std::string_view rowNumber(rowBuffer, size_t(rowEnd - rowBuffer));
            open("row r=\"");
            w += rowNumber;
            w += '"';
            add(r.attributes);
            // Kept for its attributes, such as a height.
            if (r.cells.empty()) {
                w += "/>";
                continue;
            }
            w += '>';
            for (const Cell& c : r.cells) {
                const bool hasFormula = !c.formula.isEmpty();
                // A cell that was created but never given content or format is left out.
                if (!hasFormula && c.kind == Cell::Kind::Blank && c.style < 0 && c.attributes().isEmpty())
                    continue;
                open("c r=\"");
                add(columnName(c.column));
                w += rowNumber;
                w += '"';
                if (c.style >= 0) {
                    w += " s=\"";
                    addNumber(c.style);
                    w += '"';
                }
                const char* type = nullptr;
                // No type beside a formula, because no value is written for it. Text shares the
                // type "s" with SharedText, as its text goes into the shared strings below; a
                // number needs no type.
                if (!hasFormula) {
                    switch (c.kind) {
                    case Cell::Kind::SharedText:
                    case Cell::Kind::Text:
                        type = " t=\"s\"";
                        break;
                    case Cell::Kind::Bool:
                        type = " t=\"b\"";
                        break;
                    case Cell::Kind::Error:
                        type = " t=\"e\"";
                        break;
                    case Cell::Kind::IsoDate:
                        type = " t=\"d\"";
                        break;
                    default:
                        break;
                    }
                }
                if (type)
                    w += type;
                add(c.attributes());
                if (!hasFormula && c.kind == Cell::Kind::Blank) {
                    w += "/>";
                    continue;
                }
                w += '>';
                if (hasFormula) {
                    // No stored result: the program that opens the file computes it.
                    open("f");
                    add(c.formulaAttributes());
                    if (!c.formulaRef().isEmpty()) {
                        QByteArray ref;
                        appendAttribute(ref, u"ref", c.formulaRef());
                        add(ref);
                    }
                    w += '>';
                    XmlNode::appendEscaped(w, c.formula, false);
                    close("f");
                } else {
                    // The bracket is part of the tag here, as <v> takes no attributes.
                    open("v>");
                    switch (c.kind) {
                    case Cell::Kind::Number: {
                        // Infinity and NaN have no form as a cell number, so 0 is written.
                        // to_chars gives the shortest text that reads back as the same double,
                        // whatever the locale.
                        const double v = std::isfinite(c.number) ? c.number : 0;
                        char buffer[32];
                        const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
                        w.append(buffer, size_t(r.ptr - buffer));
                        break;
                    }
                    case Cell::Kind::SharedText:
                        // Written unchanged, so `strings` must still hold the texts at the indexes
                        // the sheet was read with.
                        addNumber(c.shared);
                        break;
                    case Cell::Kind::Text:
                        addNumber(strings.add(c.text));
                        break;
                    case Cell::Kind::Bool:
                        w += c.number != 0 ? '1' : '0';
                        break;
                    default:
                        // Error and IsoDate are left for this branch; a Blank cell without a
                        // formula was closed above.
                        XmlNode::appendEscaped(w, c.text, false);
                        break;
                    }
                    close("v");
                }
                close("c");
            }
            close("row");
        }
        out += "</" + child.name.toUtf8() + '>';
    }
    out += "</" + tree.name.toUtf8() + '>';
    flush();
    return doc;
}
