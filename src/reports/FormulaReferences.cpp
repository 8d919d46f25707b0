/*
 * Rewrites the cell references inside formula text without evaluating the formula. A Scanner walks
 * the text once, copies strings, bracketed parts, error values and plain tokens through, and hands
 * a parsed reference to a visitor unless it is foreign; the returned Action decides what goes into
 * the output. insertRows, moveRelative and dropSheet differ only in their visitor. RowCopies
 * splits the work in two: its constructor scans once and records the references that can move, and
 * down() then splices them back, shifted, without scanning again.
 */
#include "reports/FormulaReferences.h"

#include "reports/CellReference.h"

#include <functional>
#include <vector>

namespace {

// One side of a reference. Rows and columns count from 1, and kind tells which of them hold a
// value: a Row end has no column, a Column end no row.
struct End
{
    enum Kind { None, Cell, Row, Column } kind = None;
    int column = 0;
    bool columnAbsolute = false;
    int row = 0;
    bool rowAbsolute = false;
};

// A reference as the visitor sees it and may change it in place; the changed ends reach the output
// only when the visitor answers Rewrite.
struct Reference
{
    bool qualified = false;
    QString sheet; // unquoted, when qualified
    End first;
    End last; // kind None for a single cell
};

// Keep copies the original characters, so spelling and case survive; Rewrite prints the ends anew;
// Invalid writes #REF!; Mark takes the reference out of the text and stores it in the marks list.
enum class Action { Keep, Rewrite, Invalid, Mark };

// A reference left out of the text at `at`, for RowCopies to write moved.
struct Marked
{
    // Offset in the scanner's output, not in the formula: the references marked earlier are
    // already missing from the text it counts.
    qsizetype at = 0;
    QString qualifier;
    Reference r;
};
using Visitor = std::function<Action(Reference&)>;

bool isTokenChar(QChar c)
{
    // "$" belongs to the token so that $A$1 is read in one piece, and "." so that 1.5 is one token
    // that fails to parse instead of two row numbers.
    return c.isLetterOrNumber() || c == u'_' || c == u'.' || c == u'$' || c == u'\\' || c == u'?';
}

// Returns i itself when no token character stands there, which gives callers an empty token.
qsizetype tokenEnd(const QString& f, qsizetype i)
{
    while (i < f.size() && isTokenChar(f[i]))
        ++i;
    return i;
}

// The whole token must fit one of the forms A1, A or 1, each with optional "$"; otherwise kind is
// None. A lone "12" comes back as Row and a short word may come back as Column, so the caller has
// to decide from the context whether it is a reference at all.
End parseEnd(QStringView t)
{
    End e;
    qsizetype i = 0;
    bool dollarFirst = false;
    if (i < t.size() && t[i] == u'$') {
        dollarFirst = true;
        ++i;
    }
    const qsizetype letters = i;
    // Only ASCII letters can name a column, while isTokenChar also lets other alphabets through
    // for sheet and defined names.
    while (i < t.size() && t[i].unicode() < 128 && t[i].isLetter())
        ++i;
    const qsizetype letterCount = i - letters;
    if (letterCount == 0) {
        // A whole row: digits only.
        qint64 r = 0;
        if (i >= t.size())
            return e;
        for (; i < t.size(); ++i) {
            if (t[i].unicode() >= 128 || !t[i].isDigit())
                return e;
            r = r * 10 + t[i].digitValue();
            // Checked at each digit, so a long run of digits stops here before r can overflow.
            if (r > CellReference::MaxRow)
                return e;
        }
        if (r < 1)
            return e;
        e.kind = End::Row;
        e.row = int(r);
        // With no letters in front, the leading "$" belongs to the row: "$5" is absolute row 5.
        e.rowAbsolute = dollarFirst;
        return e;
    }
    const int column = CellReference::columnNumber(t.mid(letters, letterCount));
    if (column == 0)
        return e;
    e.column = column;
    e.columnAbsolute = dollarFirst;
    if (i == t.size()) {
        e.kind = End::Column;
        return e;
    }
    bool rowDollar = false;
    if (t[i] == u'$') {
        rowDollar = true;
        ++i;
    }
    if (i >= t.size())
        return End();
    qint64 r = 0;
    for (; i < t.size(); ++i) {
        if (t[i].unicode() >= 128 || !t[i].isDigit())
            return End();
        r = r * 10 + t[i].digitValue();
        if (r > CellReference::MaxRow)
            return End();
    }
    if (r < 1)
        return End();
    e.kind = End::Cell;
    e.row = int(r);
    e.rowAbsolute = rowDollar;
    return e;
}

QString endText(const End& e)
{
    QString s;
    if (e.kind == End::Cell || e.kind == End::Column) {
        if (e.columnAbsolute)
            s += u'$';
        s += CellReference::columnName(e.column);
    }
    if (e.kind == End::Cell || e.kind == End::Row) {
        if (e.rowAbsolute)
            s += u'$';
        s += QString::number(e.row);
    }
    return s;
}

QString referenceText(const Reference& r)
{
    QString s = endText(r.first);
    if (r.last.kind != End::None)
        s += u':' + endText(r.last);
    return s;
}

// Good for one run only, since the output and m_foreign build up in the object. It keeps a
// reference to the formula, which must outlive it.
class Scanner
{
public:
    Scanner(const QString& formula, Visitor visit, std::vector<Marked>* marks = nullptr)
        : f(formula), m_visit(std::move(visit)), m_marks(marks)
    {}

    QString run()
    {
        out.reserve(f.size() + 8);
        qsizetype i = 0;
        while (i < f.size()) {
            const QChar c = f[i];
            if (c == u'"') {
                // A doubled quote is an escaped one and does not end the string. An unclosed
                // string takes the rest of the text, the bound on j keeping it inside.
                qsizetype j = i + 1;
                while (j < f.size()) {
                    if (f[j] == u'"') {
                        if (j + 1 < f.size() && f[j + 1] == u'"') {
                            j += 2;
                            continue;
                        }
                        break;
                    }
                    ++j;
                }
                j = std::min(j + 1, f.size());
                out += QStringView(f).mid(i, j - i);
                i = j;
            } else if (c == u'[') {
                // An external workbook's index or a table's column: copied, and
                // a reference right after it belongs to another workbook.
                int depth = 0;
                // Brackets nest, so the depth is counted and the part ends where it returns to 0.
                qsizetype j = i;
                for (; j < f.size(); ++j) {
                    if (f[j] == u'[')
                        ++depth;
                    else if (f[j] == u']' && --depth == 0)
                        break;
                }
                j = std::min(j + 1, f.size());
                out += QStringView(f).mid(i, j - i);
                i = j;
                m_foreign = true;
                // Skips the reset at the end of the loop, so that the mark lasts for exactly the
                // next piece of text: in [1]Data!A1 it covers Data!A1.
                continue;
            } else if (c == u'\'') {
                // Collects the name with doubled apostrophes made single, for comparing with sheet
                // names; the output gets the qualifier as written.
                QString name;
                qsizetype j = i + 1;
                while (j < f.size()) {
                    if (f[j] == u'\'') {
                        if (j + 1 < f.size() && f[j + 1] == u'\'') {
                            name += u'\'';
                            j += 2;
                            continue;
                        }
                        break;
                    }
                    name += f[j];
                    ++j;
                }
                if (j + 1 < f.size() && f[j] == u'\'' && f[j + 1] == u'!') {
                    // The workbook may also stand inside the quotes, as in '[1]Data'!A1, and a
                    // colon there means a path or several sheets; neither goes to the visitor.
                    const bool foreign = m_foreign || name.startsWith(u'[') || name.contains(u':');
                    i = reference(j + 2, QStringView(f).mid(i, j + 2 - i), name, foreign);
                } else {
                    j = std::min(j + 1, f.size());
                    out += QStringView(f).mid(i, j - i);
                    i = j;
                }
            } else if (isTokenChar(c)) {
                const qsizetype j = tokenEnd(f, i);
                // Without this case the "!" of #REF! would make REF look like a sheet name.
                if (i > 0 && f[i - 1] == u'#') {
                    // An error value such as #REF! or #NAME?.
                    qsizetype k = j;
                    if (k < f.size() && (f[k] == u'!' || f[k] == u'?'))
                        ++k;
                    out += QStringView(f).mid(i, k - i);
                    i = k;
                } else if (j < f.size() && f[j] == u'!') {
                    i = reference(j + 1, QStringView(f).mid(i, j + 1 - i), f.mid(i, j - i), m_foreign);
                } else if (j < f.size() && f[j] == u':' && tokenEnd(f, j + 1) < f.size()
                           && f[tokenEnd(f, j + 1)] == u'!') {
                    // Several sheets at once (Sheet1:Sheet3!A1): left as written.
                    const qsizetype k = tokenEnd(f, j + 1);
                    i = reference(k + 1, QStringView(f).mid(i, k + 1 - i), QString(), true);
                } else {
                    i = reference(i, QStringView(), QString(), m_foreign);
                }
            } else {
                out += c;
                ++i;
            }
            m_foreign = false;
        }
        return out;
    }

private:
    // A reference (or a plain token) at i, after its sheet qualifier (if any);
    // returns where the text goes on.
    qsizetype reference(qsizetype i, QStringView qualifier, const QString& sheet, bool foreign)
    {
        const qsizetype j = tokenEnd(f, i);
        const End first = parseEnd(QStringView(f).mid(i, j - i));
        Reference r;
        r.qualified = !qualifier.isEmpty();
        r.sheet = sheet;
        r.first = first;
        qsizetype end = -1;
        if (first.kind != End::None && j < f.size() && f[j] == u':') {
            const qsizetype k = tokenEnd(f, j + 1);
            const End last = parseEnd(QStringView(f).mid(j + 1, k - j - 1));
            // Both ends must be of one kind. When "(" follows, the right side is a function: in
            // A1:LOG10(5) only A1 is taken as a reference.
            if (last.kind == first.kind && (k >= f.size() || f[k] != u'(')) {
                r.last = last;
                end = k;
            }
        }
        // Only a full cell counts without a colon: in A1*12 the 12 parses as a row but is a
        // number, and LOG10( is a function, not cell LOG10.
        if (end < 0 && first.kind == End::Cell && (j >= f.size() || f[j] != u'('))
            end = j;
        if (end < 0) {
            out += qualifier;
            out += QStringView(f).mid(i, j - i);
            return j;
        }
        const Action a = foreign ? Action::Keep : m_visit(r);
        if (a == Action::Mark && m_marks) {
            // Neither the qualifier nor the reference is written; both travel in the mark, so that
            // down() can put them back or drop them together.
            m_marks->push_back({out.size(), qualifier.toString(), r});
            return end;
        }
        // The sheet name goes with the lost reference: Data!A5 becomes plain #REF!.
        if (a != Action::Invalid)
            out += qualifier;
        if (a == Action::Keep)
            out += QStringView(f).mid(i, end - i);
        else if (a == Action::Rewrite)
            out += referenceText(r);
        else
            out += QStringLiteral("#REF!");
        return end;
    }

    const QString& f;
    Visitor m_visit;
    std::vector<Marked>* m_marks;
    QString out;
    bool m_foreign = false;
};

bool movesDown(const End& e)
{
    return (e.kind == End::Cell || e.kind == End::Row) && !e.rowAbsolute;
}

// A reference without a sheet name belongs to the formula's own sheet. If that is empty too, as
// for a defined name, it matches no sheet.
bool onSheet(const Reference& r, const QString& formulaSheet, const QString& targetSheet)
{
    const QString& sheet = r.qualified ? r.sheet : formulaSheet;
    return !sheet.isEmpty() && sheet.compare(targetSheet, Qt::CaseInsensitive) == 0;
}

} // namespace

QString FormulaReferences::insertRows(const QString& formula, const QString& formulaSheet, const QString& targetSheet,
                                      int atRow, int count)
{
    if (count <= 0)
        return formula;
    // Only a reference naming a sheet ("Foaie!A1") can reach another sheet: a
    // formula without one is left as it is unless it is on the sheet that grows.
    // A large report asks this of every formula of its sheets at every insertion.
    if (!formula.contains(u'!')
        && (formulaSheet.isEmpty() || formulaSheet.compare(targetSheet, Qt::CaseInsensitive) != 0))
        return formula;
    return Scanner(formula,
                   [&](Reference& r) {
                       // A whole column has no row to shift and already covers the inserted rows.
                       if (!onSheet(r, formulaSheet, targetSheet) || r.first.kind == End::Column)
                           return Action::Keep;
                       bool changed = false;
                       if (r.last.kind == End::None) {
                           if (r.first.row >= atRow) {
                               r.first.row += count;
                               changed = true;
                           }
                       } else {
                           // A range may be written upside down, so the ends are ordered by row
                           // first; they are references into r, which keeps the written order.
                           // Inserting 2 rows before row 7 turns A5:A10 into A5:A12 and A10:A5
                           // into A12:A5.
                           End& top = r.first.row <= r.last.row ? r.first : r.last;
                           End& bottom = r.first.row <= r.last.row ? r.last : r.first;
                           if (top.row >= atRow) {
                               top.row += count;
                               bottom.row += count;
                               changed = true;
                           } else if (bottom.row >= atRow) {
                               bottom.row += count;
                               changed = true;
                           }
                       }
                       if (!changed)
                           return Action::Keep;
                       // One end past the last row loses the whole range. A single cell has
                       // last.row 0, which passes.
                       if (r.first.row > CellReference::MaxRow || r.last.row > CellReference::MaxRow)
                           return Action::Invalid;
                       return Action::Rewrite;
                   })
        .run();
}

QString FormulaReferences::moveRelative(const QString& formula, int rows, int columns)
{
    if (rows == 0 && columns == 0)
        return formula;
    return Scanner(formula,
                   [&](Reference& r) {
                       bool changed = false;
                       bool invalid = false;
                       auto move = [&](End& e) {
                           if (e.kind == End::None)
                               return;
                           if ((e.kind == End::Cell || e.kind == End::Row) && !e.rowAbsolute && rows != 0) {
                               e.row += rows;
                               changed = true;
                               // Gathered over both ends and both directions, so a good second end
                               // cannot hide a bad first one.
                               invalid |= e.row < 1 || e.row > CellReference::MaxRow;
                           }
                           if ((e.kind == End::Cell || e.kind == End::Column) && !e.columnAbsolute && columns != 0) {
                               e.column += columns;
                               changed = true;
                               invalid |= e.column < 1 || e.column > CellReference::MaxColumn;
                           }
                       };
                       move(r.first);
                       move(r.last);
                       if (invalid)
                           return Action::Invalid;
                       return changed ? Action::Rewrite : Action::Keep;
                   })
        .run();
}

// Filled by the constructor and const afterwards, so copies of a RowCopies share it.
struct FormulaReferences::RowCopies::Pattern
{
    // The formula's text without its references that move down, and those.
    QString text;
    std::vector<Marked> marks;
};

FormulaReferences::RowCopies::RowCopies(const QString& formula) : m_formula(formula)
{
    auto p = std::make_shared<Pattern>();
    p->text =
        Scanner(
            formula, [](Reference& r) { return movesDown(r.first) || movesDown(r.last) ? Action::Mark : Action::Keep; },
            &p->marks)
            .run();
    m_pattern = std::move(p);
}

// Alternates stretches of the stored text with shifted references. A5+$B$1*C5 is kept as "+$B$1*"
// with marks at 0 and 6; down(2) gives A7+$B$1*C7.
QString FormulaReferences::RowCopies::down(int rows) const
{
    if (rows == 0 || m_pattern->marks.empty())
        return m_formula;
    QString out;
    out.reserve(m_pattern->text.size() + qsizetype(m_pattern->marks.size()) * 12);
    qsizetype from = 0;
    for (const Marked& m : m_pattern->marks) {
        out += QStringView(m_pattern->text).mid(from, m.at - from);
        from = m.at;
        // Works on a copy, as the pattern has to serve the next call unchanged, each shift
        // counting from the original formula.
        Reference r = m.r;
        bool invalid = false;
        for (End* e : {&r.first, &r.last})
            if (movesDown(*e)) {
                e->row += rows;
                invalid |= e->row < 1 || e->row > CellReference::MaxRow;
            }
        if (invalid) {
            out += QStringLiteral("#REF!");
            continue;
        }
        out += m.qualifier;
        out += referenceText(r);
    }
    out += QStringView(m_pattern->text).mid(from);
    return out;
}

// Only references that name the sheet are hit; one without a name belongs to the sheet the formula
// stands on and stays.
QString FormulaReferences::dropSheet(const QString& formula, const QString& sheet)
{
    return Scanner(formula,
                   [&](Reference& r) {
                       return r.qualified && r.sheet.compare(sheet, Qt::CaseInsensitive) == 0 ? Action::Invalid
                                                                                              : Action::Keep;
                   })
        .run();
}

QString FormulaReferences::insertRowsInRanges(const QString& ranges, int atRow, int count)
{
    // A made-up name given as both formula and target sheet, so that references without a sheet
    // name match. It must not be empty, because onSheet rejects an empty name.
    static const QString Self = QStringLiteral("\x01");
    return insertRows(ranges, Self, Self, atRow, count);
}
