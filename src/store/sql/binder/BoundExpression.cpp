/*
 * Computes the value or the truth of a bound expression tree for one row, working from the leaves
 * up. A row gives each slot a pointer to its raw record, and a null pointer makes the fields read
 * through it NULL. Value kinds are handled in evaluate() and conditions in test(), and each passes
 * a kind it does not handle to the other. Comparisons of a field with a constant work on the
 * record's bytes, with no Value made. The tree is built with makeConstant() and addChild(), and
 * evaluation leaves it unchanged. Failures that depend on the data leave as an SqlError carrying
 * the node's position in the statement.
 */
#include "store/sql/binder/BoundExpression.h"

#include "store/sql/FieldCodec.h"
#include "store/sql/KeyEncoder.h"
#include "store/sql/SortKeyEncoder.h"
#include "store/sql/SqlError.h"
#include "store/sql/TextOrder.h"
#include "store/sql/ValueOps.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// A date moved by a number of days; NULL beyond any date (QDate's own range is far
// inside what a day count converts from).
Value movedDate(QDate date, double days)
{
    // This has to come before the cast below: converting a NaN, an infinity or a double beyond
    // qint64 is undefined behaviour.
    if (!std::isfinite(days) || std::fabs(days) > 1e12)
        return Value::null();
    // The cast drops the fraction toward zero, so 1.9 moves the date one day forward and -1.9 one
    // day back.
    return Value::date(date.addDays(qint64(days)));
}

// Plain byte order, reduced to -1, 0 or 1. When one run is the beginning of the other, the shorter
// comes first. It suits dates stored as "yyyyMMdd", not texts, whose order goes by TextOrder's
// ranks.
int compareBytes(const char* a, int na, const char* b, int nb)
{
    const int n = qMin(na, nb);
    const int c = n ? std::memcmp(a, b, size_t(n)) : 0;
    if (c != 0)
        return c < 0 ? -1 : 1;
    return na == nb ? 0 : (na < nb ? -1 : 1);
}

// Matches without recursion by remembering only the last '%' (starP) and where its run ends in the
// text (starT). On a mismatch the run grows by one byte and matching resumes after the '%'. For
// "abcb" with "%b", the 'b' at 1 matches first but text is left over, so the run grows until the
// 'b' at 3 ends both.
bool likeBytes(const char* t, int nt, const char* p, int np)
{
    int ti = 0, pi = 0;
    int starP = -1, starT = 0;
    while (ti < nt) {
        if (pi < np && p[pi] == '%') {
            starP = pi++;
            starT = ti;
        } else if (pi < np && (p[pi] == '_' || p[pi] == t[ti])) {
            ++pi;
            ++ti;
        } else if (starP >= 0) {
            pi = starP + 1;
            ti = ++starT;
        } else {
            return false;
        }
    }
    // The text is used up here, so only '%' signs, which also match an empty run, may remain in
    // the pattern.
    while (pi < np && p[pi] == '%')
        ++pi;
    return pi == np;
}

// Turns the result of test() into a Value: -1 becomes NULL, 1 true and 0 false.
Value truth(int t)
{
    return t < 0 ? Value::null() : Value::boolean(t == 1);
}

[[noreturn]] void fail(const QString& message, int offset)
{
    throw SqlError(message, offset);
}

// Takes chars as a set, not as a sequence: "xyabyx" trimmed of "xy" gives "ab". 'L' cuts only the
// start, 'T' only the end, and another letter cuts both. The second loop stops at start, so a text
// made wholly of such characters ends up empty, never with a negative length.
QString trimmed(const QString& text, const QString& chars, char where)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    if (where != 'T')
        while (start < end && chars.contains(text[start]))
            ++start;
    if (where != 'L')
        while (end > start && chars.contains(text[end - 1]))
            --end;
    return text.mid(start, end - start);
}

} // namespace

// Looks only at the sign of c. It has no way to express unknown, so callers must deal with NULL
// before they come here.
bool BoundExpression::compareResult(CompareOp op, int c)
{
    switch (op) {
    case CompareOp::Eq:
        return c == 0;
    case CompareOp::Ne:
        return c != 0;
    case CompareOp::Lt:
        return c < 0;
    case CompareOp::Gt:
        return c > 0;
    case CompareOp::Le:
        return c <= 0;
    case CompareOp::Ge:
        return c >= 0;
    }
    return false;
}

std::unique_ptr<BoundExpression> BoundExpression::makeConstant(Value v, int offset)
{
    auto e = std::make_unique<BoundExpression>();
    e->kind = Kind::Constant;
    e->offset = offset;
    switch (v.type()) {
    case Value::Type::Number: {
        e->type = StaticType::Number;
        e->fieldType = 'N';
        // Width and decimals are read off the written number: 12.5 gives "12.5", 4 characters with
        // the point at 2, so width 4 and 4 - 2 - 1 = 1 decimal.
        const QString t = ValueOps::formatNumber(v.toNumber());
        const qsizetype point = t.indexOf(u'.');
        e->decimals = point < 0 ? 0 : int(t.size() - point - 1);
        e->width = qMax<int>(int(t.size()), 1);
        break;
    }
    case Value::Type::Text:
        e->type = StaticType::Text;
        e->fieldType = 'C';
        // An empty text still declares one character, so that a column made of it has a width.
        e->width = qMax<int>(int(v.toText().size()), 1);
        break;
    case Value::Type::Date:
        e->type = StaticType::Date;
        e->fieldType = 'D';
        e->width = 8;
        break;
    case Value::Type::Bool:
        e->type = StaticType::Bool;
        e->fieldType = 'L';
        e->width = 1;
        break;
    case Value::Type::Null:
        e->type = StaticType::Unknown;
        e->fieldType = 'C';
        e->width = 1;
        break;
    }
    // Moved only now, because the switch above still reads v.
    e->constant = std::move(v);
    return e;
}

// Children should be added through here, and only once they are complete: their slotMask and
// readsOuter are merged at this moment, and slots a child gains later would not reach its parent.
void BoundExpression::addChild(std::unique_ptr<BoundExpression> child)
{
    slotMask |= child->slotMask;
    readsOuter = readsOuter || child->readsOuter;
    children.push_back(std::move(child));
}

Value BoundExpression::arithmetic(const Value& a, const Value& b) const
{
    // Tested before the numeric cases because one text is enough to turn '+' into joining: 'a' + 5
    // gives "a5". A NULL on either side still makes the whole NULL.
    if (op == '+' && (a.isText() || b.isText())) {
        if (a.isNull() || b.isNull())
            return Value::null();
        return Value::text(ValueOps::toText(a) + ValueOps::toText(b));
    }
    if (a.isNull() || b.isNull())
        return Value::null();
    if (a.isNumber() && b.isNumber()) {
        const double x = a.toNumber();
        const double y = b.toNumber();
        switch (op) {
        case '+':
            return Value::number(x + y);
        case '-':
            return Value::number(x - y);
        case '*':
            return Value::number(x * y);
        case '/':
            // Stops the statement with an error; a floating-point division would otherwise carry
            // on with an infinity or a NaN.
            if (y == 0)
                fail(QStringLiteral("Impartire la zero"), offset);
            return Value::number(x / y);
        }
    }
    if (a.isDate() && b.isNumber() && (op == '+' || op == '-'))
        return movedDate(a.toDate(), op == '+' ? b.toNumber() : -b.toNumber());
    // Only '+' may have the number first. A number minus a date falls through to the error below,
    // as do two dates added together.
    if (a.isNumber() && b.isDate() && op == '+')
        return movedDate(b.toDate(), a.toNumber());
    // Days from b to a, positive when a is the later one: 10.03 minus 01.03 of the same year gives
    // 9.
    if (a.isDate() && b.isDate() && op == '-')
        return Value::number(double(b.toDate().daysTo(a.toDate())));
    fail(QStringLiteral("Operatia %1 nu se poate face intre aceste valori").arg(QChar::fromLatin1(op)), offset);
}

// Conditions reach the default branch, which asks test(), whose own default comes back here. A new
// kind must therefore get a case in one of the two, or they would call each other without end.
Value BoundExpression::evaluate(const Row& row) const
{
    switch (kind) {
    case Kind::Constant:
        return constant;
    case Kind::Field: {
        // The null check must stay ahead of decode: a slot without a record reads as NULL.
        const char* r = row.record[slot];
        return r ? FieldCodec::decode(r, layout) : Value::null();
    }
    case Kind::OuterField: {
        const char* r = row.outer ? row.outer->record[slot] : nullptr;
        return r ? FieldCodec::decode(r, layout) : Value::null();
    }
    case Kind::RowValue:
        return row.values[index];
    case Kind::Negate: {
        const Value v = children[0]->evaluate(row);
        if (v.isNull())
            return v;
        if (!v.isNumber())
            fail(QStringLiteral("Semnul minus cere un numar"), offset);
        return Value::number(-v.toNumber());
    }
    case Kind::Arithmetic: {
        // Numeric fields (amounts added up) are read as numbers, with no value made
        // for each term; the result is the same.
        bool numbers = op == '+' || op == '-' || op == '*';
        // Division is left out because it needs the zero check in arithmetic(). A single child
        // that is not a numeric field sends the whole chain down the general path.
        for (size_t i = 0; numbers && i < children.size(); ++i)
            numbers = children[i]->kind == Kind::Field
                      && (children[i]->layout.type == 'N' || children[i]->layout.type == 'F');
        if (numbers) {
            double sum = 0;
            bool null = false;
            for (size_t i = 0; i < children.size(); ++i) {
                const BoundExpression& c = *children[i];
                const char* r = row.record[c.slot];
                double v = 0;
                // One missing or unreadable term makes the total NULL, whatever the others hold.
                if (!r || !FieldCodec::readNumber(r + c.layout.offset, c.layout.width, v))
                    null = true;
                else if (i == 0)
                    sum = v;
                else
                    sum = op == '+' ? sum + v : op == '-' ? sum - v : sum * v;
            }
            return null ? Value::null() : Value::number(sum);
        }
        // Two terms, or a chain of + computed from the left.
        Value result = children[0]->evaluate(row);
        // The order matters, since '+' changes meaning at the first text: 1 + 2 + 'a' is 3 and
        // then "3a", not "12a".
        for (size_t i = 1; i < children.size(); ++i)
            result = arithmetic(result, children[i]->evaluate(row));
        return result;
    }
    case Kind::Concat: {
        // Every term is computed, as an error in any of them must show, even after a NULL.
        QString text;
        bool null = false;
        for (const auto& c : children) {
            const Value v = c->evaluate(row);
            if (v.isNull())
                null = true;
            else if (!null)
                text += ValueOps::toText(v);
        }
        return null ? Value::null() : Value::text(text);
    }
    // Joins the outer key expressions into one key and looks it up among results computed
    // beforehand. The children's order and encoding must be those the map was built with. A NULL
    // key equals nothing, so it gets the result over no rows.
    case Kind::Correlated: {
        std::string key;
        bool hasNull = false;
        for (const auto& c : children)
            if (!c->appendKey(row, key))
                hasNull = true;
        if (hasNull)
            return correlated->missing;
        // A key with several rows fails only when an outer row asks for it; repeated keys that no
        // row looks up do no harm.
        if (correlated->repeated.count(key))
            fail(QStringLiteral("Subinterogarea a dat mai mult de o valoare"), offset);
        const auto it = correlated->values.find(key);
        return it == correlated->values.end() ? correlated->missing : it->second;
    }
    case Kind::CastNumber:
    case Kind::CastInteger: {
        const Value v = children[0]->evaluate(row);
        double n = 0;
        if (v.isNumber()) {
            n = v.toNumber();
        } else if (v.isText()) {
            // Text that is not a number gives NULL instead of an error, and so does a date further
            // down.
            const auto parsed = ValueOps::parseNumber(v.toText());
            if (!parsed)
                return Value::null();
            n = *parsed;
        } else if (v.isBool()) {
            n = v.toBool() ? 1 : 0;
        } else {
            return Value::null();
        }
        // Cuts toward zero without rounding: 2.7 gives 2 and -2.7 gives -2.
        return Value::number(kind == Kind::CastInteger ? std::trunc(n) : n);
    }
    case Kind::CastText: {
        const Value v = children[0]->evaluate(row);
        if (v.isNull())
            return v;
        QString t = ValueOps::toText(v);
        if (width > 0 && t.size() > width)
            t.truncate(width);
        return Value::text(t);
    }
    case Kind::CastDate: {
        const Value v = children[0]->evaluate(row);
        if (v.isDate() || v.isNull())
            return v;
        if (v.isText())
            return Value::date(ValueOps::parseDate(v.toText()));
        return Value::null();
    }
    case Kind::Extract: {
        // A text is first read as a date, so the parts of "05.03.2024" can be taken without a
        // cast.
        Value v = children[0]->evaluate(row);
        if (v.isText())
            v = Value::date(ValueOps::parseDate(v.toText()));
        if (!v.isDate())
            return Value::null();
        const QDate d = v.toDate();
        return Value::number(op == 'Y' ? d.year() : (op == 'M' ? d.month() : d.day()));
    }
    case Kind::Trim: {
        const Value v = children[0]->evaluate(row);
        if (v.isNull())
            return v;
        QString chars = QStringLiteral(" ");
        if (children.size() > 1) {
            // NULL as the characters to cut makes the result NULL; it does not fall back to
            // blanks.
            const Value c = children[1]->evaluate(row);
            if (c.isNull())
                return c;
            chars = ValueOps::toText(c);
        }
        return Value::text(trimmed(ValueOps::toText(v), chars, op));
    }
    case Kind::Upper:
    case Kind::Lower: {
        const Value v = children[0]->evaluate(row);
        if (v.isNull())
            return v;
        const QString t = ValueOps::toText(v);
        return Value::text(kind == Kind::Upper ? t.toUpper() : t.toLower());
    }
    default:
        return truth(test(row));
    }
}

// Kinds not listed here are evaluated and their value is judged as a condition by the default
// branch.
int BoundExpression::test(const Row& row) const
{
    switch (kind) {
    case Kind::Not: {
        const int t = children[0]->test(row);
        // Unknown stays unknown; 1 - t swaps only true and false.
        return t < 0 ? -1 : 1 - t;
    }
    // An unknown term does not end the loop, because a later false still decides the result. The
    // first false does end it, so the terms after it are not computed and their errors do not
    // show.
    case Kind::And: {
        int result = 1;
        for (const auto& c : children) {
            const int t = c->test(row);
            if (t == 0)
                return 0;
            if (t < 0)
                result = -1;
        }
        return result;
    }
    // The mirror of And: the first true decides, and an unknown counts only when no term is true.
    case Kind::Or: {
        int result = 0;
        for (const auto& c : children) {
            const int t = c->test(row);
            if (t == 1)
                return 1;
            if (t < 0)
                result = -1;
        }
        return result;
    }
    case Kind::Compare: {
        const auto c = ValueOps::compare(children[0]->evaluate(row), children[1]->evaluate(row));
        if (!c)
            return -1;
        return compareResult(compareOp, *c) ? 1 : 0;
    }
    case Kind::FieldCompareNumber: {
        const char* r = row.record[slot];
        // When the field holds exactly the prepared bytes, the number need not be parsed. The
        // bytes must span the whole field, as "12" would also match the start of "123". A mismatch
        // proves nothing, since one number can be written in several ways, so the parsed
        // comparison follows.
        if (r && !bytes.isEmpty() && std::memcmp(r + layout.offset, bytes.constData(), size_t(bytes.size())) == 0)
            return compareResult(compareOp, 0) ? 1 : 0;
        double v = 0;
        if (!r || !FieldCodec::readNumber(r + layout.offset, layout.width, v))
            return -1;
        const int c = v < number ? -1 : (v > number ? 1 : 0);
        return compareResult(compareOp, c) ? 1 : 0;
    }
    case Kind::FieldCompareText: {
        const char* r = row.record[slot];
        if (!r)
            return -1;
        // Past this point the answer is always true or false: a blank field compares as an empty
        // text, not as unknown.
        const char* p = r + layout.offset;
        // Equality is exact on the bytes; an order compares their ranks.
        if (compareOp == CompareOp::Eq || compareOp == CompareOp::Ne) {
            const int n = int(bytes.size());
            bool equal = false;
            // The quick way needs a constant that fits the field and does not end in padding. For
            // "ab" in a field of 5, the first two bytes must match and the other three must hold
            // no text. The width check also keeps memcmp inside the field.
            if (n > 0 && n <= layout.width && bytes[n - 1] != ' ' && bytes[n - 1] != '\0') {
                // Most records differ in the first byte (a CNP, a name looked for).
                equal = p[0] == bytes[0] && std::memcmp(p, bytes.constData(), size_t(n)) == 0
                        && FieldCodec::textLength(p + n, layout.width - n) == 0;
            } else {
                const int length = FieldCodec::textLength(p, layout.width);
                // Lengths are compared first, so memcmp never reads past the end of a shorter
                // constant.
                equal = length == n && std::memcmp(p, bytes.constData(), size_t(length)) == 0;
            }
            return equal == (compareOp == CompareOp::Eq) ? 1 : 0;
        }
        const int length = FieldCodec::textLength(p, layout.width);
        const int c = TextOrder::compareBytes(p, length, bytes.constData(), int(bytes.size()));
        return compareResult(compareOp, c) ? 1 : 0;
    }
    case Kind::FieldCompareDate: {
        const char* r = row.record[slot];
        if (!r || !FieldCodec::isDateSet(r + layout.offset))
            return -1;
        // With the year first, byte order is date order: "20240131" comes before "20240201". The
        // constant must hold all 8 bytes.
        const int c = compareBytes(r + layout.offset, 8, bytes.constData(), 8);
        return compareResult(compareOp, c) ? 1 : 0;
    }
    case Kind::FieldLikeText: {
        const char* r = row.record[slot];
        if (!r)
            return -1;
        const char* p = r + layout.offset;
        const bool m = likeBytes(p, FieldCodec::textLength(p, layout.width), bytes.constData(), int(bytes.size()));
        return m != negated ? 1 : 0;
    }
    case Kind::IsNull: {
        const BoundExpression& c = *children[0];
        bool blank;
        if (c.kind == Kind::Field)
            blank = FieldCodec::isBlank(row.record[c.slot], c.layout);
        else
            blank = ValueOps::isBlank(c.evaluate(row));
        // Always true or false, never unknown.
        return blank != negated ? 1 : 0;
    }
    case Kind::Like: {
        const Value v = children[0]->evaluate(row);
        const Value p = children[1]->evaluate(row);
        if (v.isNull() || p.isNull())
            return -1;
        return ValueOps::like(ValueOps::toText(v), ValueOps::toText(p)) != negated ? 1 : 0;
    }
    // A match wins over an unknown: 3 IN (1, NULL, 3) is true. Without a match, one NULL or
    // incomparable item leaves the answer open, so both 3 IN (1, NULL) and 3 NOT IN (1, NULL) are
    // unknown.
    case Kind::InList: {
        const Value v = children[0]->evaluate(row);
        if (v.isNull())
            return -1;
        bool unknown = false;
        for (size_t i = 1; i < children.size(); ++i) {
            const auto c = ValueOps::compare(v, children[i]->evaluate(row));
            if (!c)
                unknown = true;
            else if (*c == 0)
                return negated ? 0 : 1;
        }
        if (unknown)
            return -1;
        return negated ? 1 : 0;
    }
    case Kind::InSet: {
        // Comes before the tested value is looked at: over an empty set even NULL IN is false and
        // NULL NOT IN is true. rejectsNullsOf() depends on this.
        if (keySet->keys.empty() && !keySet->hasNull)
            return negated ? 1 : 0;
        std::string key;
        if (!children[0]->appendKey(row, key))
            return -1;
        if (keySet->keys.count(key))
            return negated ? 0 : 1;
        // The value may equal the NULL in the set, so a miss is unknown here for IN and NOT IN
        // alike.
        if (keySet->hasNull)
            return -1;
        return negated ? 1 : 0;
    }
    default: {
        const Value v = evaluate(row);
        switch (v.type()) {
        case Value::Type::Bool:
            return v.toBool() ? 1 : 0;
        case Value::Type::Number:
            return v.toNumber() != 0 ? 1 : 0;
        case Value::Type::Null:
            return -1;
        default:
            fail(QStringLiteral("Se astepta o conditie"), offset);
        }
    }
    }
}

// A field is encoded straight from its record, other kinds from their value. InSet and Correlated
// look these keys up in ready-made tables, so both routes must encode equal values alike. Callers
// have to go by the returned flag, since the encoder is called for a NULL too.
bool BoundExpression::appendKey(const Row& row, std::string& key) const
{
    if (kind == Kind::Field)
        return KeyEncoder::appendField(key, row.record[slot], layout);
    const Value v = evaluate(row);
    KeyEncoder::append(key, v);
    return !v.isNull();
}

void BoundExpression::appendSortKey(const Row& row, std::string& key, bool descending) const
{
    if (kind == Kind::Field) {
        SortKeyEncoder::appendField(key, row.record[slot], layout, descending);
        return;
    }
    SortKeyEncoder::append(key, evaluate(row), descending);
}

QString BoundExpression::signature() const
{
    QString s = QString::number(int(kind)) + u'(';
    switch (kind) {
    case Kind::Constant:
        // The type goes in front so that the number 1 and the text "1" get different signatures.
        s += QString::number(int(constant.type())) + u':' + ValueOps::toText(constant);
        break;
    case Kind::Field:
    case Kind::OuterField:
    case Kind::FieldCompareNumber:
    case Kind::FieldCompareText:
    case Kind::FieldCompareDate:
    case Kind::FieldLikeText:
        // A field is known by its slot and its place in the record, not by the name it was written
        // with.
        s += QStringLiteral("%1.%2").arg(slot).arg(layout.offset);
        break;
    case Kind::RowValue:
        s += QString::number(index);
        break;
    default:
        break;
    }
    s += QStringLiteral("|%1|%2|%3|%4|%5|").arg(int(op)).arg(int(compareOp)).arg(negated).arg(number).arg(width);
    // Hex keeps arbitrary bytes from being mistaken for the separators.
    s += QString::fromLatin1(bytes.toHex());
    // Children are written in their own order, so a + b and b + a get different signatures.
    for (const auto& c : children)
        s += c->signature() + u',';
    s += u')';
    return s;
}

// True is a proof and false only means not proven, so a kind left to the default costs precision,
// not correctness.
bool BoundExpression::isStrictIn(int s) const
{
    switch (kind) {
    case Kind::Field:
    case Kind::FieldCompareNumber:
    case Kind::FieldCompareText:
    case Kind::FieldCompareDate:
    case Kind::FieldLikeText:
        return slot == s;
    case Kind::Negate:
    case Kind::Arithmetic:
    case Kind::Concat:
    case Kind::Compare:
    case Kind::Like:
    case Kind::CastNumber:
    case Kind::CastInteger:
    case Kind::CastText:
    case Kind::CastDate:
    case Kind::Extract:
    case Kind::Upper:
    case Kind::Lower:
        // One strict child is enough, because these kinds give NULL as soon as any operand is
        // NULL.
        for (const auto& c : children)
            if (c->isStrictIn(s))
                return true;
        return false;
    case Kind::Trim:
        // Only the trimmed text is asked; the characters to cut are left out, which can only turn
        // the answer to false.
        return children[0]->isStrictIn(s);
    default:
        return false;
    }
}

// Works on truth where isStrictIn() works on NULL: a condition that is false or unknown rejects
// the row just as well.
bool BoundExpression::rejectsNullsOf(int s) const
{
    switch (kind) {
    case Kind::And:
        // One term that cannot be true keeps the whole And from being true, whereas an Or needs
        // this of every term.
        return std::any_of(children.cbegin(), children.cend(), [s](const auto& c) { return c->rejectsNullsOf(s); });
    case Kind::Or:
        return std::all_of(children.cbegin(), children.cend(), [s](const auto& c) { return c->rejectsNullsOf(s); });
    case Kind::Not:
        // The operand must become NULL, not merely untrue, since NOT turns a false into a true.
        return children[0]->isStrictIn(s);
    case Kind::InList:
        return children[0]->isStrictIn(s);
    case Kind::InSet:
        // NOT IN over an empty set is true even for a NULL, so it proves nothing. InList needs no
        // such exception, as a NULL tested value makes it unknown either way.
        return !negated && children[0]->isStrictIn(s);
    case Kind::IsNull:
        // IS NOT NULL over a NULL operand is false, but IS NULL is true and would keep the row.
        return negated && children[0]->isStrictIn(s);
    default:
        return isStrictIn(s);
    }
}
