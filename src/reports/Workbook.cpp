/*
 * Loads an .xlsx package into XML trees and worksheets, edits them and writes the package back.
 * Reading follows the relationships from the package root to the workbook and on to its sheets;
 * parts that are not understood stay as raw bytes and are copied out unchanged. Sheets, their
 * relationship ids and their part names are kept in parallel lists in tab order, so one index
 * serves them all. Parsed sheets and shared strings give up their raw bytes, which the save has to
 * produce again. Sheets must be laid out before the shared strings, because their texts are
 * numbered on the way.
 */
#include "reports/Workbook.h"

#include "reports/FormulaReferences.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <future>
#include <optional>

namespace {

// Found by fixed names, since everything else in the package is reached through them.
const QString ContentTypesPart = QStringLiteral("[Content_Types].xml");
const QString RootRelsPart = QStringLiteral("_rels/.rels");

// Compares just the end of a relationship type, because the standard's transitional and strict
// forms begin differently but end alike.
bool typeIs(const QString& type, QStringView suffix)
{
    return type.endsWith(suffix, Qt::CaseInsensitive);
}

// The attribute whose local name is `local` (r:id whatever its prefix).
QString prefixedAttribute(const XmlNode& n, QStringView local)
{
    for (const auto& a : n.attributes) {
        // An attribute without a prefix is passed over, so a plain "id" does not match, and
        // neither does a namespace declaration such as xmlns:id. With no match the result is
        // empty.
        const qsizetype colon = a.first.indexOf(u':');
        if (colon > 0 && QStringView(a.first).mid(colon + 1) == local && !a.first.startsWith(u"xmlns"))
            return a.second;
    }
    return {};
}

// Returns the prefix with its colon, "x:" for "x:workbook", or nothing. New elements get it so
// that they land in the same namespace as their parent.
QString prefixOf(const XmlNode& n)
{
    const qsizetype colon = n.name.indexOf(u':');
    return colon < 0 ? QString() : n.name.left(colon + 1);
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; a name without a folder gives "_rels/" and
// the name.
QString relsPartOf(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

// Looks for d, m or y as live format letters, skipping quoted text, the character after a
// backslash and anything in brackets. So "dd.mm.yyyy" is a date, while "[Red]0.00" is not,
// although its colour name has a d. A time such as "h:mm" passes too, for its m.
bool isDateFormatCode(const QString& code)
{
    bool quoted = false;
    int bracket = 0;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'"') {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == u'\\') {
            ++i;
        } else if (c == u'[') {
            ++bracket;
        } else if (c == u']') {
            bracket = std::max(0, bracket - 1);
        } else if (bracket == 0) {
            const QChar l = c.toLower();
            if (l == u'd' || l == u'm' || l == u'y')
                return true;
        }
    }
    return false;
}

// Built-in formats are used by number with no format code in the style sheet, so they cannot be
// judged by their letters.
bool isBuiltinDate(int id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

} // namespace

// Part names are matched without regard to letter case or a leading slash, the same way the index
// keys are made. Returns -1 for a part the package does not have.
int Workbook::entryIndex(const QString& name) const
{
    QString key = name.toLower();
    if (key.startsWith(u'/'))
        key.remove(0, 1);
    return m_entryIndex.value(key, -1);
}

// Resolves a relationship target against the folder of the part that holds it:
// "worksheets/sheet1.xml" seen from "xl/workbook.xml" is "xl/worksheets/sheet1.xml". A target with
// a leading slash starts at the package root, as does one with an empty base.
QString Workbook::partOf(const QString& base, const QString& target) const
{
    if (target.startsWith(u'/'))
        return QDir::cleanPath(target.mid(1));
    const qsizetype slash = base.lastIndexOf(u'/');
    return QDir::cleanPath(base.left(slash + 1) + target);
}

// Builds the workbook step by step, where a missing or damaged required part ends the reading with
// a message. The shared strings are parsed before the sheets are checked against them, and the
// relationships before the sheets that use them.
Result<Workbook> Workbook::read(const QByteArray& package)
{
    using R = Result<Workbook>;
    Result<QList<ZipPackage::Entry>> entries = ZipPackage::read(package);
    if (!entries)
        return R::failure(entries.error());
    Workbook wb;
    wb.m_entries = std::move(entries.value());
    for (int i = 0; i < wb.m_entries.size(); ++i) {
        QString key = wb.m_entries[i].name.toLower();
        if (key.startsWith(u'/'))
            key.remove(0, 1);
        wb.m_entryIndex.insert(key, i);
    }
    const QString notWorkbook = QStringLiteral("nu este un registru de calcul (.xlsx)");
    auto parsePart = [&](const QString& name) -> Result<XmlNode> {
        const int i = wb.entryIndex(name);
        if (i < 0)
            return Result<XmlNode>::failure(notWorkbook);
        Result<XmlNode> node = XmlNode::parse(wb.m_entries[i].data);
        if (!node)
            return Result<XmlNode>::failure(QStringLiteral("are partea %1 deteriorata (%2)").arg(name, node.error()));
        return node;
    };

    Result<XmlNode> types = parsePart(ContentTypesPart);
    if (!types)
        return R::failure(types.error());
    wb.m_contentTypes = std::move(types.value());
    Result<XmlNode> rootRels = parsePart(RootRelsPart);
    if (!rootRels)
        return R::failure(rootRels.error());
    for (const XmlNode& rel : rootRels.value().children)
        if (rel.kind == XmlNode::Kind::Element && typeIs(rel.attribute(u"Type"), u"/officeDocument"))
            wb.m_workbookPart = wb.partOf(QString(), rel.attribute(u"Target"));
    if (wb.m_workbookPart.isEmpty())
        return R::failure(notWorkbook);
    Result<XmlNode> workbook = parsePart(wb.m_workbookPart);
    if (!workbook)
        return R::failure(workbook.error());
    wb.m_workbook = std::move(workbook.value());
    // Other methods use the sheets element without testing for it, so a workbook lacking it must
    // be refused here.
    if (wb.m_workbook.localName() != u"workbook" || !wb.m_workbook.child(u"sheets"))
        return R::failure(notWorkbook);
    wb.m_workbookRelsPart = relsPartOf(wb.m_workbookPart);
    Result<XmlNode> rels = parsePart(wb.m_workbookRelsPart);
    if (!rels)
        return R::failure(rels.error());
    wb.m_workbookRels = std::move(rels.value());

    QHash<QString, std::pair<QString, QString>> relations; // id → (type, part)
    for (const XmlNode& rel : wb.m_workbookRels.children) {
        if (rel.kind != XmlNode::Kind::Element)
            continue;
        const QString type = rel.attribute(u"Type");
        const QString part = wb.partOf(wb.m_workbookPart, rel.attribute(u"Target"));
        // One identifier naming two parts would leave a sheet unread, yet written back.
        const QString id = rel.attribute(u"Id");
        if (relations.contains(id))
            return R::failure(QStringLiteral("are partea %1 deteriorata (identificatorul %2 se repeta)")
                                  .arg(wb.m_workbookRelsPart, id));
        relations.insert(id, {type, part});
        if (typeIs(type, u"/sharedStrings"))
            wb.m_stringsPart = part;
        else if (typeIs(type, u"/styles"))
            wb.m_stylesPart = part;
    }
    if (!wb.m_stringsPart.isEmpty() && wb.entryIndex(wb.m_stringsPart) >= 0) {
        const int i = wb.entryIndex(wb.m_stringsPart);
        Result<SharedStrings> strings = SharedStrings::parse(wb.m_entries[i].data);
        if (!strings)
            return R::failure(QStringLiteral("are partea %1 deteriorata (%2)").arg(wb.m_stringsPart, strings.error()));
        wb.m_strings = std::move(strings.value());
        wb.m_haveStrings = true;
        // The parsed table replaces the bytes, which would otherwise be held twice in memory.
        wb.m_entries[i].data.clear();
    } else {
        // An empty name tells write() that there is no table and that it has to add the part if
        // the sheets bring any shared text.
        wb.m_stringsPart.clear();
    }

    for (const XmlNode& s : wb.m_workbook.child(u"sheets")->children) {
        if (s.kind != XmlNode::Kind::Element || s.localName() != u"sheet")
            continue;
        const QString id = prefixedAttribute(s, u"id");
        const auto rel = relations.value(id);
        wb.m_sheetRelIds.append(id);
        wb.m_sheetParts.append(rel.second);
        if (!typeIs(rel.first, u"/worksheet")) {
            // A tab that is not a worksheet, such as a chart sheet, gets a null place, so that
            // indexes still match the tabs. Code that walks the sheets must expect null.
            wb.m_sheets.push_back(nullptr);
            continue;
        }
        const int i = wb.entryIndex(rel.second);
        if (i < 0)
            return R::failure(QStringLiteral("nu are foaia %1").arg(s.attribute(u"name")));
        Result<Worksheet> sheet = Worksheet::parse(wb.m_entries[i].data);
        if (!sheet)
            return R::failure(QStringLiteral("are foaia %1 deteriorata (%2)").arg(s.attribute(u"name"), sheet.error()));
        auto ws = std::make_unique<Worksheet>(std::move(sheet.value()));
        ws->name = s.attribute(u"name");
        ws->part = wb.m_entries[i].name;
        // From here on the parsed sheet is the sole holder of this content; write() lays it out
        // again under the same part name.
        wb.m_entries[i].data.clear();
        wb.m_sheets.push_back(std::move(ws));
    }
    if (wb.m_sheets.empty())
        return R::failure(notWorkbook);
    // A cell naming a shared text the table does not hold reads blank, and is kept
    // blank: written with its number it would show whatever text a save adds there.
    for (const auto& ws : wb.m_sheets)
        if (ws)
            for (Worksheet::Row& row : ws->rows)
                for (Worksheet::Cell& c : row.cells)
                    if (c.kind == Worksheet::Cell::Kind::SharedText
                        && (c.shared < 0 || c.shared >= wb.m_strings.count())) {
                        c.kind = Worksheet::Cell::Kind::Blank;
                        c.shared = -1;
                    }
    // The active tab is forced into range. The clamp needs at least one sheet, which the check
    // above has made sure of.
    if (const XmlNode* views = wb.m_workbook.child(u"bookViews"))
        if (const XmlNode* view = views->child(u"workbookView"))
            wb.m_activeSheet = std::clamp(view->attribute(u"activeTab").toInt(), 0, wb.sheetCount() - 1);
    return wb;
}

// Counts the sheet elements the way read() does, so the index agrees with the sheet lists even
// where a tab has no parsed worksheet.
QString Workbook::sheetName(int index) const
{
    int n = 0;
    for (const XmlNode& s : m_workbook.child(u"sheets")->children) {
        if (s.kind != XmlNode::Kind::Element || s.localName() != u"sheet")
            continue;
        if (n++ == index)
            return s.attribute(u"name");
    }
    return {};
}

QString Workbook::cellText(const Worksheet::Cell& cell) const
{
    // A stored result may be out of date after edits, so a formula cell gives no text.
    if (!cell.formula.isEmpty())
        return {};
    switch (cell.kind) {
    case Worksheet::Cell::Kind::Blank:
        return {};
    case Worksheet::Cell::Kind::Number:
        // Whole numbers below 1e15 are printed through an integer, which avoids exponent notation:
        // 1234567 stays "1234567". Others get up to 15 significant digits, so 12.5 gives "12.5".
        if (std::floor(cell.number) == cell.number && std::fabs(cell.number) < 1e15)
            return QString::number(qint64(cell.number));
        return QString::number(cell.number, 'g', 15);
    case Worksheet::Cell::Kind::SharedText:
        return m_strings.text(cell.shared);
    case Worksheet::Cell::Kind::Bool:
        return cell.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case Worksheet::Cell::Kind::Text:
    case Worksheet::Cell::Kind::Error:
    case Worksheet::Cell::Kind::IsoDate:
        return cell.text;
    }
    return {};
}

void Workbook::forEachDefinedName(const std::function<void(XmlNode&)>& f)
{
    XmlNode* names = m_workbook.child(u"definedNames");
    if (!names)
        return;
    for (XmlNode& n : names->children)
        if (n.kind == XmlNode::Kind::Element && n.localName() == u"definedName")
            f(n);
}

// Puts count copies of a row above it, the original moving down. With row 5 and count 3 the copies
// are rows 5, 6 and 7 and the original becomes row 8. References in the whole workbook are
// adjusted first, then the sheet's ranges and rows are shifted, and the copies go into the gap
// last.
void Workbook::insertRowCopies(int index, int row, int count)
{
    Worksheet* target = sheet(index);
    if (!target || count <= 0)
        return;
    // Copied before any reference is changed, because the formulas of the copies start from the
    // row's original position. If the row does not exist, the copies are empty rows.
    Worksheet::Row source;
    if (const Worksheet::Row* r = target->row(row))
        source = *r;
    const QString targetName = target->name;

    // Formulas on other sheets can point into the target sheet, so they are all visited. Each
    // sheet's own name is passed along because a reference without a sheet name means the sheet it
    // stands on.
    for (auto& s : m_sheets) {
        if (!s)
            continue;
        const QString sheetName = s->name;
        s->changeFormulas(
            [&](const QString& f) { return FormulaReferences::insertRows(f, sheetName, targetName, row, count); });
    }
    for (Worksheet::Row& r : target->rows)
        for (Worksheet::Cell& c : r.cells)
            if (!c.formulaRef().isEmpty())
                c.extras().formulaRef = FormulaReferences::insertRowsInRanges(c.formulaRef(), row, count);
    // A defined name stands on no sheet, hence the empty name. Its content is replaced by a single
    // text node holding the adjusted formula.
    forEachDefinedName([&](XmlNode& n) {
        const QString changed = FormulaReferences::insertRows(n.innerText(), QString(), targetName, row, count);
        n.children.clear();
        n.children.push_back(XmlNode::textNode(changed));
    });
    target->insertRowCopiesInRanges(row, count);
    target->shiftRows(row, count);

    // Each formula of the row is read once for all its copies.
    std::vector<std::optional<FormulaReferences::RowCopies>> formulas(source.cells.size());
    for (size_t k = 0; k < source.cells.size(); ++k)
        if (!source.cells[k].formula.isEmpty())
            formulas[k].emplace(source.cells[k].formula);
    std::vector<Worksheet::Row> copies(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        Worksheet::Row& copy = copies[size_t(i)];
        copy = source;
        copy.index = row + i;
        for (size_t k = 0; k < copy.cells.size(); ++k) {
            Worksheet::Cell& c = copy.cells[k];
            // Copy i takes the original formula moved down by i rows: "A5*2" in row 5 becomes
            // "A6*2" in the copy at row 6.
            if (formulas[k])
                c.formula = formulas[k]->down(i);
            if (!c.formulaRef().isEmpty())
                c.extras().formulaRef = FormulaReferences::moveRelative(c.formulaRef(), i, 0);
        }
    }
    // The search relies on the rows being sorted by index. The original has already been shifted,
    // so the place found is just before it and the order holds.
    const auto at = std::lower_bound(target->rows.begin(), target->rows.end(), row,
                                     [](const Worksheet::Row& r, int i) { return r.index < i; });
    target->rows.insert(at, std::make_move_iterator(copies.begin()), std::make_move_iterator(copies.end()));
}

void Workbook::removePart(const QString& name)
{
    const int i = entryIndex(name);
    if (i >= 0) {
        m_entries.removeAt(i);
        m_entryIndex.clear();
        // Removing an entry moves the later ones up by one, so the whole index is rebuilt. Entry
        // numbers taken before a call to this method are no longer good after it.
        for (int k = 0; k < m_entries.size(); ++k) {
            QString key = m_entries[k].name.toLower();
            if (key.startsWith(u'/'))
                key.remove(0, 1);
            m_entryIndex.insert(key, k);
        }
    }
    // Content types write part names with a leading slash. The override is dropped even when the
    // package had no such entry.
    const QString partName = u'/' + name;
    auto& overrides = m_contentTypes.children;
    overrides.erase(std::remove_if(overrides.begin(), overrides.end(),
                                   [&](const XmlNode& n) {
                                       return n.kind == XmlNode::Kind::Element && n.localName() == u"Override"
                                              && n.attribute(u"PartName").compare(partName, Qt::CaseInsensitive) == 0;
                                   }),
                    overrides.end());
}

// Removes a tab with its part, its relationship and the references to it. Refuses an index out of
// range and the last remaining sheet, since a workbook needs at least one.
bool Workbook::deleteSheet(int index)
{
    if (sheetCount() <= 1 || index < 0 || index >= sheetCount())
        return false;
    // Name, id and part are taken now, because the lists and elements they are looked up in lose
    // this sheet below.
    const QString name = sheetName(index);
    const QString relId = m_sheetRelIds[index];
    const QString part = m_sheetParts[index];

    auto& sheets = m_workbook.child(u"sheets")->children;
    int n = 0;
    for (auto it = sheets.begin(); it != sheets.end(); ++it) {
        if (it->kind != XmlNode::Kind::Element || it->localName() != u"sheet")
            continue;
        if (n++ == index) {
            sheets.erase(it);
            break;
        }
    }
    auto& rels = m_workbookRels.children;
    rels.erase(std::remove_if(
                   rels.begin(), rels.end(),
                   [&](const XmlNode& r) { return r.kind == XmlNode::Kind::Element && r.attribute(u"Id") == relId; }),
               rels.end());
    removePart(part);
    removePart(relsPartOf(part));
    m_sheets.erase(m_sheets.begin() + index);
    m_sheetRelIds.removeAt(index);
    m_sheetParts.removeAt(index);

    // Runs after the sheet has left the list, so the formulas of the remaining sheets alone are
    // rewritten.
    for (auto& s : m_sheets)
        if (s)
            s->changeFormulas([&](const QString& f) { return FormulaReferences::dropSheet(f, name); });
    if (XmlNode* names = m_workbook.child(u"definedNames")) {
        std::vector<XmlNode> kept;
        for (XmlNode& d : names->children) {
            if (d.kind == XmlNode::Kind::Element && d.hasAttribute(u"localSheetId")) {
                // Names local to a sheet carry its tab index. With tab 1 deleted, a name local to
                // 1 goes away and one local to 2 becomes local to 1; names for earlier tabs are
                // unchanged.
                const int local = d.attribute(u"localSheetId").toInt();
                if (local == index)
                    continue;
                if (local > index)
                    d.setAttribute(QStringLiteral("localSheetId"), QString::number(local - 1));
            }
            if (d.kind == XmlNode::Kind::Element) {
                const QString changed = FormulaReferences::dropSheet(d.innerText(), name);
                d.children.clear();
                d.children.push_back(XmlNode::textNode(changed));
            }
            kept.push_back(std::move(d));
        }
        names->children = std::move(kept);
    }

    // The document properties list the sheets by name; rather than a list that no
    // longer matches, the file goes without them.
    const int rootRels = entryIndex(RootRelsPart);
    if (rootRels >= 0) {
        Result<XmlNode> root = XmlNode::parse(m_entries[rootRels].data);
        if (root) {
            QString appPart;
            auto& list = root.value().children;
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [&](const XmlNode& r) {
                                          if (r.kind != XmlNode::Kind::Element
                                              || !typeIs(r.attribute(u"Type"), u"/extended-properties"))
                                              return false;
                                          appPart = partOf(QString(), r.attribute(u"Target"));
                                          return true;
                                      }),
                       list.end());
            if (!appPart.isEmpty()) {
                // The new text must be stored before removePart(), which can shift the entry
                // numbers and make this one point elsewhere.
                m_entries[rootRels].data = root.value().toDocument();
                removePart(appPart);
            }
        }
    }
    // Keeps the same tab active when an earlier one goes. If the active tab itself is deleted, the
    // one before it takes over, or the new first tab when there is none before.
    if (m_activeSheet >= index && m_activeSheet > 0)
        --m_activeSheet;
    return true;
}

// Finds or makes a cell style that looks like the given one but shows a date. A style that already
// shows dates is returned as it is, and each answer is remembered, so many cells of one style add
// a single new one. Without a usable style sheet, or for a number beyond its styles, the style
// comes back unchanged.
int Workbook::dateStyle(int style)
{
    // A negative style means none was set, and a cell without a style uses style 0.
    const int key = std::max(style, 0);
    if (const auto it = m_dateStyles.constFind(key); it != m_dateStyles.constEnd())
        return it.value();
    if (!m_styles) {
        const int i = m_stylesPart.isEmpty() ? -1 : entryIndex(m_stylesPart);
        if (i < 0)
            return style;
        Result<XmlNode> styles = XmlNode::parse(m_entries[i].data);
        if (!styles)
            return style;
        // Loaded at the first need and kept. Once it is there, write() saves this tree in place of
        // the original bytes.
        m_styles = std::make_unique<XmlNode>(std::move(styles.value()));
    }
    XmlNode* xfs = m_styles->child(u"cellXfs");
    if (!xfs)
        return style;
    std::vector<XmlNode*> list;
    for (XmlNode& x : xfs->children)
        if (x.kind == XmlNode::Kind::Element && x.localName() == u"xf")
            list.push_back(&x);
    if (key >= int(list.size()))
        return style;
    const int numFmt = list[size_t(key)]->attribute(u"numFmtId").toInt();
    XmlNode* numFmts = m_styles->child(u"numFmts");
    // Numbers below 164 are reserved for built-in formats, so the first custom one is 164. If the
    // file already goes up to 170, the new format gets 171.
    int highest = 163;
    bool isDate = isBuiltinDate(numFmt);
    int ours = -1;
    if (numFmts) {
        for (const XmlNode& f : numFmts->children) {
            if (f.kind != XmlNode::Kind::Element)
                continue;
            const int id = f.attribute(u"numFmtId").toInt();
            highest = std::max(highest, id);
            if (id == numFmt && isDateFormatCode(f.attribute(u"formatCode")))
                isDate = true;
            // A format with exactly this code is reused instead of being added a second time.
            if (f.attribute(u"formatCode") == u"dd.mm.yyyy")
                ours = id;
        }
    }
    if (isDate) {
        m_dateStyles.insert(key, style);
        return style;
    }
    const QString prefix = prefixOf(*m_styles);
    if (ours < 0) {
        if (!numFmts) {
            // numFmts comes first among the parts of the style sheet.
            auto it = m_styles->children.begin();
            while (it != m_styles->children.end() && it->kind != XmlNode::Kind::Element)
                ++it;
            it = m_styles->children.insert(it, XmlNode::element(prefix + QStringLiteral("numFmts")));
            numFmts = &*it;
            // The insertion above can move the children in memory, so the pointer to cellXfs has
            // to be fetched again.
            xfs = m_styles->child(u"cellXfs");
        }
        ours = highest + 1;
        XmlNode f = XmlNode::element(prefix + QStringLiteral("numFmt"));
        f.setAttribute(QStringLiteral("numFmtId"), QString::number(ours));
        f.setAttribute(QStringLiteral("formatCode"), QStringLiteral("dd.mm.yyyy"));
        numFmts->children.push_back(std::move(f));
        int count = 0;
        for (const XmlNode& c : numFmts->children)
            count += c.kind == XmlNode::Kind::Element ? 1 : 0;
        numFmts->setAttribute(QStringLiteral("count"), QString::number(count));
    }
    // Style numbers are positions among the xf elements, so after the loop index equals their
    // count and is the number the appended copy will have. The base is found for certain, as the
    // key was checked against the list above.
    int index = 0;
    const XmlNode* base = nullptr;
    for (const XmlNode& x : xfs->children) {
        if (x.kind != XmlNode::Kind::Element || x.localName() != u"xf")
            continue;
        if (index == key)
            base = &x;
        ++index;
    }
    // Copied before the append, which may move the elements and leave base pointing at nothing.
    XmlNode copy = *base;
    copy.setAttribute(QStringLiteral("numFmtId"), QString::number(ours));
    copy.setAttribute(QStringLiteral("applyNumberFormat"), QStringLiteral("1"));
    xfs->children.push_back(std::move(copy));
    xfs->setAttribute(QStringLiteral("count"), QString::number(index + 1));
    m_dateStyles.insert(key, index);
    return index;
}

// Brings the workbook's trees up to date, lays out and packs the sheets, and writes the parts in
// their original order after the content types. With releaseCells the rows are freed along the
// way, so the workbook's cells can no longer be used afterwards.
Status Workbook::write(const QString& path, bool releaseCells)
{
    // The totals are computed by the program that opens the file.
    const QString prefix = prefixOf(m_workbook);
    XmlNode* calc = m_workbook.child(u"calcPr");
    if (!calc) {
        auto& children = m_workbook.children;
        // The schema fixes the order of the workbook's children, so calcPr goes right after the
        // last of the elements that must stand before it.
        auto at = children.end();
        for (auto it = children.begin(); it != children.end(); ++it) {
            if (it->kind != XmlNode::Kind::Element)
                continue;
            const QStringView n = it->localName();
            if (n == u"fileVersion" || n == u"fileSharing" || n == u"workbookPr" || n == u"workbookProtection"
                || n == u"bookViews" || n == u"sheets" || n == u"functionGroups" || n == u"externalReferences"
                || n == u"definedNames")
                at = it + 1;
        }
        at = children.insert(at, XmlNode::element(prefix + QStringLiteral("calcPr")));
        calc = &*at;
    }
    calc->setAttribute(QStringLiteral("fullCalcOnLoad"), QStringLiteral("1"));
    m_activeSheet = std::clamp(m_activeSheet, 0, sheetCount() - 1);
    if (XmlNode* views = m_workbook.child(u"bookViews")) {
        for (XmlNode& v : views->children) {
            if (v.kind != XmlNode::Kind::Element)
                continue;
            v.setAttribute(QStringLiteral("activeTab"), QString::number(m_activeSheet));
            // After a deletion the first visible tab may lie beyond the last one; without the
            // attribute the view starts at the first tab.
            if (v.attribute(u"firstSheet").toInt() >= sheetCount())
                v.removeAttribute(u"firstSheet");
        }
    }
    for (int i = 0; i < sheetCount(); ++i) {
        Worksheet* s = sheet(i);
        if (!s)
            continue;
        if (XmlNode* views = s->tree.child(u"sheetViews"))
            for (XmlNode& v : views->children)
                if (v.kind == XmlNode::Kind::Element && v.localName() == u"sheetView") {
                    // Just the active tab stays selected. Several selected tabs open as a group in
                    // Excel, where typing into one changes them all.
                    if (i == m_activeSheet)
                        v.setAttribute(QStringLiteral("tabSelected"), QStringLiteral("1"));
                    else
                        v.removeAttribute(u"tabSelected");
                }
    }

    // The calculation chain lists formula cells by position; rows have moved.
    auto& rels = m_workbookRels.children;
    for (auto it = rels.begin(); it != rels.end();) {
        if (it->kind == XmlNode::Kind::Element && typeIs(it->attribute(u"Type"), u"/calcChain")) {
            removePart(partOf(m_workbookPart, it->attribute(u"Target")));
            it = rels.erase(it);
        } else {
            ++it;
        }
    }

    // The sheets are laid out one after the other (their texts take the shared
    // strings' numbers in that order) and each one is deflated beside the laying
    // out of the next; a large report's sheets are thus never all held as text.
    QHash<QString, ZipPackage::Entry> packed;
    std::optional<std::pair<QString, std::future<ZipPackage::Entry>>> packing;
    // Waits for the packing under way and stores its result; does nothing when there is none.
    const auto collect = [&]() {
        if (packing) {
            packed.insert(packing->first, packing->second.get());
            packing.reset();
        }
    };
    const auto pack = [&](const QString& part, auto xml) {
        // Waiting here keeps at most one part being packed in the background, which bounds the
        // memory in use.
        collect();
        packing.emplace(part, std::async(std::launch::async | std::launch::deferred, [xml = std::move(xml)]() mutable {
                            ZipPackage::Entry e =
                                ZipPackage::deflated(QString(), QByteArrayView(xml.data(), qsizetype(xml.size())));
                            // The entry has no name yet; it gets the original one when the output
                            // list is put together.
                            xml = decltype(xml)(); // the text goes as soon as it is packed
                            return e;
                        }));
    };
    for (int i = 0; i < sheetCount(); ++i) {
        Worksheet* s = sheet(i);
        if (!s)
            continue;
        pack(s->part.toLower(), s->toDocument(m_strings));
        // Swapping with an empty vector gives the memory back, which clear() would not do.
        if (releaseCells)
            std::vector<Worksheet::Row>().swap(s->rows);
    }
    QHash<QString, QByteArray> written;
    // Stands after the sheets because laying them out can add texts to the table. A package that
    // had no table needs the relationship, the content type and the entry for it.
    if (m_strings.count() > 0) {
        if (m_stringsPart.isEmpty()) {
            m_stringsPart = partOf(m_workbookPart, QStringLiteral("sharedStrings.xml"));
            XmlNode rel = XmlNode::element(prefixOf(m_workbookRels) + QStringLiteral("Relationship"));
            // The id must differ from the others in this part, as read() refuses a file where one
            // repeats.
            rel.setAttribute(QStringLiteral("Id"), QStringLiteral("rIdFocarixStrings"));
            rel.setAttribute(
                QStringLiteral("Type"),
                QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings"));
            rel.setAttribute(QStringLiteral("Target"), QStringLiteral("sharedStrings.xml"));
            m_workbookRels.children.push_back(std::move(rel));
            XmlNode type = XmlNode::element(prefixOf(m_contentTypes) + QStringLiteral("Override"));
            type.setAttribute(QStringLiteral("PartName"), u'/' + m_stringsPart);
            type.setAttribute(
                QStringLiteral("ContentType"),
                QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"));
            m_contentTypes.children.push_back(std::move(type));
            // The entry is empty on purpose: the output loop walks the entries and takes the
            // content from the packed parts.
            m_entries.append({m_stringsPart, {}});
            m_entryIndex.insert(m_stringsPart.toLower(), int(m_entries.size()) - 1);
        }
        pack(m_stringsPart.toLower(), m_strings.toDocument());
    }
    // These trees are turned into text last, since dropping the calculation chain and adding the
    // shared strings both change them.
    written.insert(m_workbookPart.toLower(), m_workbook.toDocument());
    written.insert(m_workbookRelsPart.toLower(), m_workbookRels.toDocument());
    written.insert(ContentTypesPart.toLower(), m_contentTypes.toDocument());
    if (m_styles)
        written.insert(m_stylesPart.toLower(), m_styles->toDocument());
    // The last part may still be in work, and the loop below needs all of them.
    collect();

    QList<ZipPackage::Entry> out;
    out.reserve(m_entries.size());
    // The content types first, as the programs that write these files put them.
    out.append({ContentTypesPart, written.value(ContentTypesPart.toLower())});
    for (const ZipPackage::Entry& e : m_entries) {
        QString key = e.name.toLower();
        if (key.startsWith(u'/'))
            key.remove(0, 1);
        if (key == ContentTypesPart.toLower())
            continue;
        // A packed part goes out already deflated, a rebuilt tree comes as new text, and the rest
        // keep the bytes they were read with.
        if (const auto p = packed.constFind(key); p != packed.constEnd()) {
            ZipPackage::Entry part = *p; // a part listed twice is written twice, as read
            part.name = e.name;
            out.append(std::move(part));
            continue;
        }
        const auto it = written.constFind(key);
        out.append({e.name, it != written.constEnd() ? it.value() : e.data});
    }
    return ZipPackage::write(path, out);
}
