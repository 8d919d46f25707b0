/*
 * Binding walks the parse tree from the root: bind settles what belongs to a grouped output and
 * passes the rest to bindPlain, which picks a builder by the node's kind. The builders bind
 * operands through bind again, then give the new node its type, field letter, width and decimals
 * from theirs. Many results pass through foldConstant, so an operator over constants becomes a
 * constant that an enclosing comparison can use for its byte-level form. In grouped mode the
 * binder appends to the shared AggregateContext, whose keys must be complete before the first
 * aggregate is bound, because result indexes are counted from them.
 */
#include "store/sql/binder/ExpressionBinder.h"

#include "core/TextCodec.h"
#include "store/sql/FieldCodec.h"
#include "store/sql/KeyEncoder.h"
#include "store/sql/ResultSet.h"
#include "store/sql/SqlError.h"
#include "store/sql/TextOrder.h"
#include "store/sql/ValueOps.h"
#include "store/sql/binder/BindContext.h"
#include "store/sql/binder/Scope.h"
#include "store/sql/parser/SelectStatement.h"

using Kind = BoundExpression::Kind;
using PKind = ParsedExpression::Kind;

namespace {

// Type, width and decimals stay at their defaults here; the caller has to describe the node before
// a parent reads them.
BoundPtr makeNode(Kind kind, int offset)
{
    auto e = std::make_unique<BoundExpression>();
    e->kind = kind;
    e->offset = offset;
    return e;
}

BoundPtr makePredicate(Kind kind, int offset)
{
    auto e = makeNode(kind, offset);
    e->type = StaticType::Bool;
    e->fieldType = 'L';
    e->width = 1;
    return e;
}

// Width and decimals are clamped separately, to 1..20 and 0..15, so callers may pass plain sums: a
// width of 18 + 4 becomes 20.
void describeNumber(BoundExpression& e, int width, int decimals)
{
    e.type = StaticType::Number;
    e.fieldType = 'N';
    e.width = qBound(1, width, 20);
    e.decimals = qBound(0, decimals, 15);
}

// The operator that keeps a comparison's meaning when its sides are swapped: 5 < a becomes a > 5.
// Eq and Ne are symmetric and stay as they are.
BoundExpression::CompareOp mirror(BoundExpression::CompareOp op)
{
    using Op = BoundExpression::CompareOp;
    switch (op) {
    case Op::Lt:
        return Op::Gt;
    case Op::Gt:
        return Op::Lt;
    case Op::Le:
        return Op::Ge;
    case Op::Ge:
        return Op::Le;
    default:
        return op;
    }
}

// False for the kinds whose value comes from a row or from a correlated sub-query's results. The
// FieldCompare kinds and FieldLikeText also read a record, yet need no case: they are built
// without children, and foldConstant leaves childless nodes alone.
bool isPure(Kind k)
{
    switch (k) {
    case Kind::Field:
    case Kind::OuterField:
    case Kind::RowValue:
    case Kind::Correlated:
        return false;
    default:
        return true;
    }
}

// Narrower than typeOfField's Number, which takes in every letter it does not list: only these two
// hold their number as text, which the byte comparison relies on.
bool isNumberField(char t)
{
    return t == 'N' || t == 'F';
}

// The stored bytes of a LIKE pattern, when they mean what its characters do: no
// character without a byte, none stored as a wildcard it is not.
bool isLiteralPattern(const QString& pattern, QByteArray& bytes)
{
    if (!TextOrder::storedBytes(pattern, bytes))
        return false;
    // Goes by index, one byte to a character. A byte that reads as % or _ must come from that very
    // character, otherwise the pattern would match more than was written.
    for (qsizetype i = 0; i < pattern.size(); ++i)
        if ((bytes[i] == '%' || bytes[i] == '_') && pattern[i] != QLatin1Char(bytes[i]))
            return false;
    return true;
}

} // namespace

ExpressionBinder::ExpressionBinder(BindContext& context, const Scope& scope, AggregateContext* aggregates)
    : m_context(context), m_scope(scope), m_aggregates(aggregates)
{}

// The comparison is case-sensitive, so the name must already be in upper case.
bool ExpressionBinder::isAggregateName(const QString& n)
{
    return n == QLatin1String("COUNT") || n == QLatin1String("SUM") || n == QLatin1String("MIN")
           || n == QLatin1String("MAX") || n == QLatin1String("AVG");
}

// Only children are searched. A sub-query hangs on its own member, so an aggregate inside it does
// not make the outer expression an aggregate one.
bool ExpressionBinder::containsAggregate(const ParsedExpression& e)
{
    if (e.kind == PKind::Function && isAggregateName(e.op))
        return true;
    for (const auto& c : e.children)
        if (containsAggregate(*c))
            return true;
    return false;
}

StaticType ExpressionBinder::typeOfField(char t)
{
    switch (t) {
    case 'C':
    case 'M':
        return StaticType::Text;
    case 'D':
    case 'T':
        return StaticType::Date;
    case 'L':
        return StaticType::Bool;
    // Any letter not listed above counts as a number.
    default:
        return StaticType::Number;
    }
}

// Parts come out from left to right: a AND (b AND c) gives a, b, c, while a OR b stays one part.
// The pointers lead into the tree of e, which must outlive them; a null e adds nothing.
void ExpressionBinder::splitConjuncts(const ParsedExpression* e, std::vector<const ParsedExpression*>& out)
{
    if (!e)
        return;
    if (e->kind == PKind::Binary && e->op == QLatin1String("AND")) {
        for (const auto& c : e->children)
            splitConjuncts(c.get(), out);
        return;
    }
    out.push_back(e);
}

// Takes the tree apart: the parts move to out and the emptied AND nodes are destroyed. A BETWEEN
// that is not negated is bound as an AND, so it too yields two separate conditions.
void ExpressionBinder::splitConjuncts(BoundPtr e, std::vector<BoundPtr>& out)
{
    if (!e)
        return;
    if (e->kind == Kind::And) {
        for (BoundPtr& c : e->children)
            splitConjuncts(std::move(c), out);
        return;
    }
    out.push_back(std::move(e));
}

// In grouped mode an expression is tried as a whole against the group keys first, and only then by
// its parts. With GROUP BY a, the expression a + SUM(b) contains an aggregate, so it goes to
// bindPlain, whose operands come back here and become row values 0 and 1.
BoundPtr ExpressionBinder::bind(const ParsedExpression& e)
{
    if (!m_aggregates)
        return bindPlain(e);
    if (e.kind == PKind::Function && isAggregateName(e.op))
        return bindAggregate(e);
    if (!containsAggregate(e) && e.kind != PKind::Constant && e.kind != PKind::Parameter) {
        // A binder without aggregates binds the expression as GROUP BY would see it, over source
        // records, so that signatures can be compared. This lets UPPER(a) match a key UPPER(a) as
        // a whole, not just the column a.
        ExpressionBinder plain(m_context, m_scope);
        BoundPtr b = plain.bind(e);
        const QString sig = b->signature();
        for (size_t i = 0; i < m_aggregates->keys.size(); ++i) {
            if (m_aggregates->keySignatures[i] == sig) {
                auto r = makeNode(Kind::RowValue, e.offset);
                // The reference takes over the key's description, so a result column has the same
                // type and width as the key itself.
                const BoundExpression& k = *m_aggregates->keys[i];
                r->index = int(i);
                r->type = k.type;
                r->fieldType = k.fieldType;
                r->width = k.width;
                r->decimals = k.decimals;
                return r;
            }
        }
        // Nothing here depends on a record of this statement or an outer one, so the value is the
        // same for every group and the plain binding can be used as it is.
        if (b->slotMask == 0 && !b->readsOuter && e.kind != PKind::Column)
            return b;
        // Only a bare column fails at once. A larger expression is retried by its parts below, and
        // this error then points at the exact column that is no key.
        if (e.kind == PKind::Column)
            throw SqlError(
                QStringLiteral("Campul %1 trebuie sa apara in GROUP BY sau intr-o functie de agregare").arg(e.name),
                e.offset);
    }
    return bindPlain(e);
}

// Registers the aggregate and returns a reference to its place in the group row. Equal aggregates
// are not merged: SUM(x) written twice gets two entries.
BoundPtr ExpressionBinder::bindAggregate(const ParsedExpression& e)
{
    AggregateSpec aggSpec;
    if (e.countStar) {
        aggSpec.function = AggregateSpec::Function::CountStar;
    } else {
        if (e.children.size() != 1)
            throw SqlError(QStringLiteral("Functia %1 cere un singur argument").arg(e.op), e.offset);
        // Checked before the argument is bound, so that nesting gets its own message at the inner
        // expression instead of the general one from bindPlain.
        if (containsAggregate(*e.children[0]))
            throw SqlError(QStringLiteral("Functii de agregare una in alta"), e.children[0]->offset);
        // The argument is computed over source records, before groups exist, so it must not be
        // turned into references to group keys.
        ExpressionBinder plain(m_context, m_scope);
        aggSpec.argument = plain.bind(*e.children[0]);
        aggSpec.distinct = e.distinct;
        if (e.op == QLatin1String("COUNT"))
            aggSpec.function = AggregateSpec::Function::Count;
        else if (e.op == QLatin1String("SUM"))
            aggSpec.function = AggregateSpec::Function::Sum;
        else if (e.op == QLatin1String("MIN"))
            aggSpec.function = AggregateSpec::Function::Min;
        else if (e.op == QLatin1String("MAX"))
            aggSpec.function = AggregateSpec::Function::Max;
        else
            aggSpec.function = AggregateSpec::Function::Avg;
    }
    auto r = makeNode(Kind::RowValue, e.offset);
    // The group row holds the keys first and then the aggregates in order of registration: with 2
    // keys and 1 aggregate already there, this one gets index 3. It has to be read before the
    // push_back below.
    r->index = int(m_aggregates->keys.size() + m_aggregates->aggregates.size());
    switch (aggSpec.function) {
    case AggregateSpec::Function::CountStar:
    case AggregateSpec::Function::Count:
        describeNumber(*r, 10, 0);
        break;
    case AggregateSpec::Function::Sum:
        // Four more digits leave room for the total: an argument of width 8 with 2 decimals gives
        // 12 and 2.
        describeNumber(*r, aggSpec.argument->width + 4, aggSpec.argument->decimals);
        break;
    case AggregateSpec::Function::Avg:
        describeNumber(*r, 20, 4);
        break;
    case AggregateSpec::Function::Min:
    case AggregateSpec::Function::Max:
        r->type = aggSpec.argument->type;
        r->fieldType = aggSpec.argument->fieldType;
        r->width = aggSpec.argument->width;
        r->decimals = aggSpec.argument->decimals;
        break;
    }
    // Moves the argument away, so the description above must be finished by now.
    m_aggregates->aggregates.push_back(std::move(aggSpec));
    return r;
}

// Operands are bound with bind, not with this method, so grouped mode stays in force at every
// depth.
BoundPtr ExpressionBinder::bindPlain(const ParsedExpression& e)
{
    switch (e.kind) {
    case PKind::Constant:
        return BoundExpression::makeConstant(e.constant, e.offset);
    case PKind::Parameter:
        // A parameter's value is built into the tree as a constant, so it can fold and reach the
        // byte comparisons; the bound tree holds for these parameter values only.
        return BoundExpression::makeConstant(m_context.parameter(e.parameterIndex, e.offset), e.offset);
    case PKind::Column:
        return bindColumn(e);
    case PKind::Unary: {
        BoundPtr operand = bind(*e.children[0]);
        if (e.op == QLatin1String("NOT")) {
            auto n = makePredicate(Kind::Not, e.offset);
            n->addChild(std::move(operand));
            return foldConstant(std::move(n));
        }
        // Every unary operator other than NOT is taken as a minus; one more position is kept for
        // the sign.
        auto n = makeNode(Kind::Negate, e.offset);
        describeNumber(*n, operand->width + 1, operand->decimals);
        n->addChild(std::move(operand));
        return foldConstant(std::move(n));
    }
    case PKind::Binary:
        return bindBinary(e);
    case PKind::Function:
        // bind catches aggregates when there is a context for them, so one that arrives here
        // stands where no groups exist, as in the WHERE of a DELETE.
        if (isAggregateName(e.op))
            throw SqlError(QStringLiteral("Functia %1 nu este permisa aici").arg(e.op), e.offset);
        return bindFunction(e);
    case PKind::Cast:
        return bindCast(e);
    case PKind::Extract: {
        auto n = makeNode(Kind::Extract, e.offset);
        n->op = e.op == QLatin1String("YEAR") ? 'Y' : (e.op == QLatin1String("MONTH") ? 'M' : 'D');
        describeNumber(*n, n->op == 'Y' ? 4 : 2, 0);
        n->addChild(bind(*e.children[0]));
        return foldConstant(std::move(n));
    }
    case PKind::Trim: {
        auto n = makeNode(Kind::Trim, e.offset);
        n->op = e.op == QLatin1String("LEADING") ? 'L' : (e.op == QLatin1String("TRAILING") ? 'T' : 'B');
        for (const auto& c : e.children)
            n->addChild(bind(*c));
        n->type = StaticType::Text;
        n->fieldType = 'C';
        // Read from the bound child, so the children must be added first.
        n->width = n->children[0]->width;
        return foldConstant(std::move(n));
    }
    case PKind::Like:
        return bindLike(e);
    case PKind::IsNull: {
        auto n = makePredicate(Kind::IsNull, e.offset);
        n->negated = e.negated;
        n->addChild(bind(*e.children[0]));
        return foldConstant(std::move(n));
    }
    case PKind::InList:
        return bindInList(e);
    case PKind::InSubquery:
        return bindInSubquery(e);
    case PKind::ScalarSubquery:
        return bindScalarSubquery(e);
    case PKind::Between:
        return bindBetween(e);
    }
    throw SqlError(QStringLiteral("Expresie necunoscuta"), e.offset);
}

BoundPtr ExpressionBinder::bindColumn(const ParsedExpression& e)
{
    const Scope::Column c = m_scope.resolve(e.qualifier, e.name, e.offset);
    auto n = makeNode(c.outer ? Kind::OuterField : Kind::Field, e.offset);
    n->slot = c.slot;
    n->layout = c.layout;
    n->type = typeOfField(c.layout.type);
    n->fieldType = c.definition->type;
    n->width = c.definition->width;
    n->decimals = c.definition->decimals;
    // A field of the enclosing statement leaves slotMask at 0 and is marked by readsOuter instead;
    // a field of this one sets the bit of its slot, which must therefore be below 32.
    if (c.outer)
        n->readsOuter = true;
    else
        n->slotMask = 1u << c.slot;
    return n;
}

// Anything but a text constant is left alone, and so is a text when the wanted type is neither
// number nor date. The replacement keeps the offset, so later errors still point at the source
// text.
void ExpressionBinder::coerceConstant(BoundPtr& c, StaticType wanted)
{
    if (c->kind != Kind::Constant || !c->constant.isText())
        return;
    const QString text = c->constant.toText();
    if (wanted == StaticType::Number) {
        const auto n = ValueOps::parseNumber(text);
        if (!n)
            throw SqlError(QStringLiteral("Valoarea \"%1\" nu este un numar").arg(text), c->offset);
        c = BoundExpression::makeConstant(Value::number(*n), c->offset);
    } else if (wanted == StaticType::Date) {
        // A blank text meeting a date means no date: it becomes NULL instead of failing to parse.
        if (ValueOps::trimRight(text).isEmpty()) {
            c = BoundExpression::makeConstant(Value::null(), c->offset);
            return;
        }
        const QDate d = ValueOps::parseDate(text);
        if (!d.isValid())
            throw SqlError(QStringLiteral("Data \"%1\" nu este scrisa zz.ll.aaaa").arg(text), c->offset);
        c = BoundExpression::makeConstant(Value::date(d), c->offset);
    }
}

// Replaces a node by its value when all its children are constants. One child that is not constant
// keeps the node whole: 1 = 1 AND a = 2 stays an AND, with its first part folded.
BoundPtr ExpressionBinder::foldConstant(BoundPtr e)
{
    if (!isPure(e->kind) || e->children.empty())
        return e;
    for (const auto& c : e->children)
        if (c->kind != Kind::Constant)
            return e;
    // With constant children and a pure kind, evaluation reads nothing from the row, so an empty
    // one will do.
    const Row empty;
    BoundPtr folded = BoundExpression::makeConstant(e->evaluate(empty), e->offset);
    // Keep what a result column of it declares.
    folded->fieldType = e->fieldType;
    folded->width = e->width;
    folded->decimals = e->decimals;
    // A type of Unknown says nothing, so the constant then keeps the type makeConstant gave it.
    if (e->type != StaticType::Unknown)
        folded->type = e->type;
    return folded;
}

BoundPtr ExpressionBinder::bindBinary(const ParsedExpression& e)
{
    using Op = BoundExpression::CompareOp;
    const QString& op = e.op;
    if (op == QLatin1String("AND") || op == QLatin1String("OR")) {
        auto n = makePredicate(op == QLatin1String("AND") ? Kind::And : Kind::Or, e.offset);
        for (const auto& c : e.children)
            n->addChild(bind(*c));
        return foldConstant(std::move(n));
    }
    static const std::pair<const char*, Op> comparisons[] = {{"=", Op::Eq}, {"<>", Op::Ne}, {"<", Op::Lt},
                                                             {">", Op::Gt}, {"<=", Op::Le}, {">=", Op::Ge}};
    for (const auto& [name, cop] : comparisons)
        if (op == QLatin1String(name))
            return bindComparison(cop, bind(*e.children[0]), bind(*e.children[1]), e.offset);

    // Two terms, or a chain of + or ||: one node over all its terms, described step by
    // step as the terms meet from the left.
    std::vector<BoundPtr> terms;
    terms.push_back(bind(*e.children[0]));
    // Serves only as a running description of the terms joined so far; it never enters the tree.
    BoundExpression sofar;
    sofar.type = terms[0]->type;
    sofar.fieldType = terms[0]->fieldType;
    sofar.width = terms[0]->width;
    sofar.decimals = terms[0]->decimals;
    bool joinsTexts = true;
    for (size_t i = 1; i < e.children.size(); ++i) {
        terms.push_back(bind(*e.children[i]));
        // describeStep stands before the && so that it runs for every term. For 1 + 2 + 'a' the
        // first step is numeric and the second joins texts: the result is described as text, but
        // joinsTexts is false and the node is Arithmetic with +.
        joinsTexts = describeStep(sofar, op, *terms.back()) && joinsTexts;
    }
    auto n = makeNode(joinsTexts ? Kind::Concat : Kind::Arithmetic, e.offset);
    // A chain of + that meets a text part way computes as +, which joins texts itself.
    n->op = joinsTexts ? 0 : op.at(0).toLatin1();
    n->type = sofar.type;
    n->fieldType = sofar.fieldType;
    n->width = sofar.width;
    n->decimals = sofar.decimals;
    for (BoundPtr& t : terms)
        n->addChild(std::move(t));
    return foldConstant(std::move(n));
}

bool ExpressionBinder::describeStep(BoundExpression& left, const QString& op, const BoundExpression& right)
{
    const bool text = left.type == StaticType::Text || right.type == StaticType::Text;
    if (op == QLatin1String("||") || (op == QLatin1String("+") && text)) {
        // A date counts as the 10 characters of its written form, not as the 8 it is stored in.
        auto textWidth = [](const BoundExpression& x) { return x.fieldType == 'D' ? 10 : x.width; };
        left.width = qMin(254, textWidth(left) + textWidth(right));
        left.type = StaticType::Text;
        left.fieldType = 'C';
        return true;
    }
    const char c = op.at(0).toLatin1();
    const bool dates = left.type == StaticType::Date || right.type == StaticType::Date;
    // Only date minus date gives a number, a count of days; other operations with a date on either
    // side are described as a date.
    if (dates && (c != '-' || left.type != StaticType::Date || right.type != StaticType::Date)) {
        left.type = StaticType::Date;
        left.fieldType = 'D';
        left.width = 8;
    } else if (dates) {
        describeNumber(left, 10, 0);
    } else {
        const bool unknown = left.type == StaticType::Unknown || right.type == StaticType::Unknown;
        int decimals = qMax(left.decimals, right.decimals);
        // One more digit for a carry. With widths 5 and 7 and decimals 2 and 0, a sum gets 8 and
        // 2, a product 12 and 2, a quotient 20 and 4.
        int width = qMax(left.width, right.width) + 1;
        if (c == '*') {
            decimals = left.decimals + right.decimals;
            width = left.width + right.width;
        } else if (c == '/') {
            decimals = qMax(decimals, 4);
            width = 20;
        }
        describeNumber(left, width, decimals);
        // describeNumber has just set Number, so Unknown is put back; the numeric field letter,
        // width and decimals remain.
        if (unknown)
            left.type = StaticType::Unknown;
    }
    return false;
}

// Builds the comparison in three steps: coerce constants, bring a field to the left, then look for
// a form that works on the record's bytes. Where none fits, a general Compare node over both
// operands is made.
BoundPtr ExpressionBinder::bindComparison(BoundExpression::CompareOp op, BoundPtr left, BoundPtr right, int offset)
{
    if (left->type == StaticType::Number || left->type == StaticType::Date)
        coerceConstant(right, left->type);
    // Coercion runs in both directions, because the text constant may stand on either side.
    if (right->type == StaticType::Number || right->type == StaticType::Date)
        coerceConstant(left, right->type);

    if (right->kind == Kind::Field && left->kind == Kind::Constant) {
        std::swap(left, right);
        op = mirror(op);
    }
    // A NULL constant has no stored form to compare with, so it is left to the general node.
    if (left->kind == Kind::Field && right->kind == Kind::Constant && !right->constant.isNull()) {
        const FieldLayout& l = left->layout;
        const Value& c = right->constant;
        Kind fast = Kind::Compare;
        auto n = makePredicate(Kind::Compare, offset);
        if (isNumberField(l.type) && c.isNumber()) {
            fast = Kind::FieldCompareNumber;
            n->number = c.toNumber();
            // The constant as the writers store it, right-aligned: a field with these
            // bytes holds it, with no need to read the number (any other is read).
            QByteArray stored = QByteArray::number(n->number, 'f', qBound(0, l.decimals, 15));
            double back = 0;
            // For a field of width 8 with 2 decimals, 12.5 is written as 12.50 and gets 3 blanks
            // in front. A constant too long for the field gets no bytes.
            if (stored.size() <= l.width && l.width > 0) {
                stored.prepend(QByteArray(l.width - stored.size(), ' '));
                // Reading the text back catches rounding: 12.346 with 2 decimals is written as
                // 12.35, which is another number, so bytes stays empty and only number is used.
                if (FieldCodec::readNumber(stored.constData(), l.width, back) && back == n->number)
                    n->bytes = stored;
            }
        } else if (l.type == 'C' && l.codePage == TextCodec::CodePage::Windows1250 && c.isText()
                   && TextOrder::storedBytes(ValueOps::trimRight(c.toText()), n->bytes)) {
            fast = Kind::FieldCompareText;
        } else if (l.type == 'D' && l.width == 8 && c.isDate()) {
            // Year, month and day in fixed width sort as bytes just as the dates do: 5 March 2024
            // is 20240305. A year that does not fit four digits changes the length and falls back
            // to Compare.
            fast = Kind::FieldCompareDate;
            n->bytes = c.toDate().toString(QStringLiteral("yyyyMMdd")).toLatin1();
            if (n->bytes.size() != 8)
                fast = Kind::Compare;
        }
        // Up to here left and right have only been read, so when no fast form was found this node
        // is dropped and the general one below can still take them over.
        if (fast != Kind::Compare) {
            n->kind = fast;
            n->slot = left->slot;
            n->layout = l;
            n->compareOp = op;
            // The fast node has no children, so the slot it reads must be noted by hand.
            n->slotMask = left->slotMask;
            return n;
        }
    }
    auto n = makePredicate(Kind::Compare, offset);
    n->compareOp = op;
    n->addChild(std::move(left));
    n->addChild(std::move(right));
    return foldConstant(std::move(n));
}

BoundPtr ExpressionBinder::bindFunction(const ParsedExpression& e)
{
    if (e.op == QLatin1String("UPPER") || e.op == QLatin1String("LOWER")) {
        if (e.children.size() != 1)
            throw SqlError(QStringLiteral("Functia %1 cere un singur argument").arg(e.op), e.offset);
        auto n = makeNode(e.op == QLatin1String("UPPER") ? Kind::Upper : Kind::Lower, e.offset);
        n->addChild(bind(*e.children[0]));
        n->type = StaticType::Text;
        n->fieldType = 'C';
        n->width = n->children[0]->width;
        return foldConstant(std::move(n));
    }
    throw SqlError(QStringLiteral("Functie necunoscuta: %1").arg(e.op), e.offset);
}

BoundPtr ExpressionBinder::bindCast(const ParsedExpression& e)
{
    BoundPtr operand = bind(*e.children[0]);
    BoundPtr n;
    switch (e.castType) {
    case 'C':
        n = makeNode(Kind::CastText, e.offset);
        n->type = StaticType::Text;
        n->fieldType = 'C';
        n->width = e.castWidth > 0 ? qMin(e.castWidth, 254) : qMax(operand->width, 10);
        // Without a length the width stays 0 while foldConstant runs. If the cast remains a node,
        // it gets its declared width afterwards: the operand's, but at least 10.
        if (e.castWidth <= 0)
            n->width = 0;
        break;
    case 'D':
        n = makeNode(Kind::CastDate, e.offset);
        n->type = StaticType::Date;
        n->fieldType = 'D';
        n->width = 8;
        break;
    case 'I':
        n = makeNode(Kind::CastInteger, e.offset);
        describeNumber(*n, e.castWidth > 0 ? e.castWidth : 11, 0);
        break;
    default:
        n = makeNode(Kind::CastNumber, e.offset);
        // Without a size the result is described with width 20 and 4 decimals; castDecimals counts
        // only together with a width.
        describeNumber(*n, e.castWidth > 0 ? e.castWidth : 20, e.castWidth > 0 ? e.castDecimals : 4);
        break;
    }
    n->addChild(std::move(operand));
    BoundPtr folded = foldConstant(std::move(n));
    // The operand has been moved into the node, so its width is read from there.
    if (folded->kind == Kind::CastText && folded->width == 0)
        folded->width = qMax(folded->children[0]->width, 10);
    return folded;
}

BoundPtr ExpressionBinder::bindLike(const ParsedExpression& e)
{
    BoundPtr value = bind(*e.children[0]);
    BoundPtr pattern = bind(*e.children[1]);
    QByteArray patternBytes;
    // The byte form needs a character field in Windows-1250 and a constant text pattern that
    // survives the conversion to bytes; everything else is matched by the general Like node.
    if (value->kind == Kind::Field && value->layout.type == 'C'
        && value->layout.codePage == TextCodec::CodePage::Windows1250 && pattern->kind == Kind::Constant
        && pattern->constant.isText() && isLiteralPattern(pattern->constant.toText(), patternBytes)) {
        auto n = makePredicate(Kind::FieldLikeText, e.offset);
        n->slot = value->slot;
        n->layout = value->layout;
        n->slotMask = value->slotMask;
        n->negated = e.negated;
        n->bytes = std::move(patternBytes);
        return n;
    }
    auto n = makePredicate(Kind::Like, e.offset);
    n->negated = e.negated;
    n->addChild(std::move(value));
    n->addChild(std::move(pattern));
    return foldConstant(std::move(n));
}

BoundPtr ExpressionBinder::bindInList(const ParsedExpression& e)
{
    BoundPtr value = bind(*e.children[0]);
    std::vector<BoundPtr> items;
    for (size_t i = 1; i < e.children.size(); ++i) {
        BoundPtr item = bind(*e.children[i]);
        // Done before the types are compared below, so a quoted number in a list for a numeric
        // field still allows the key set.
        if (value->type == StaticType::Number || value->type == StaticType::Date)
            coerceConstant(item, value->type);
        items.push_back(std::move(item));
    }
    // A list of constants of the value's own type is looked up by key.
    bool sameTypes = value->type != StaticType::Unknown;
    for (const auto& item : items)
        sameTypes = sameTypes && item->kind == Kind::Constant
                    && (item->constant.isNull() || ExpressionBinder::typeOfField(item->fieldType) == value->type);
    // A constant value takes the general node instead, which foldConstant can reduce when the
    // items are constants too.
    if (sameTypes && value->kind != Kind::Constant) {
        auto set = std::make_shared<KeySet>();
        for (const auto& item : items) {
            if (item->constant.isNull()) {
                // NULL has no key but must be remembered: in SQL, x IN (1, NULL) is unknown, not
                // false, when x is not 1.
                set->hasNull = true;
                continue;
            }
            std::string k;
            KeyEncoder::append(k, item->constant);
            set->keys.insert(k);
        }
        auto n = makePredicate(Kind::InSet, e.offset);
        n->negated = e.negated;
        n->keySet = std::move(set);
        n->addChild(std::move(value));
        return n;
    }
    auto n = makePredicate(Kind::InList, e.offset);
    n->negated = e.negated;
    n->addChild(std::move(value));
    for (auto& item : items)
        n->addChild(std::move(item));
    return foldConstant(std::move(n));
}

// The sub-query runs once, now, and its rows are reduced to a set of keys; evaluating the bound
// node does not need the result set again.
BoundPtr ExpressionBinder::bindInSubquery(const ParsedExpression& e)
{
    BoundPtr value = bind(*e.children[0]);
    const std::unique_ptr<ResultSet> rows = m_context.runSubquery(*e.subquery, m_scope);
    if (rows->columnCount() != 1)
        throw SqlError(QStringLiteral("Subinterogarea din IN trebuie sa dea o singura coloana"), e.subquery->offset);
    const StaticType subType = typeOfField(rows->columns()[0].type);
    const bool toNumber = value->type == StaticType::Number && subType == StaticType::Text;
    // Keys are compared as numbers when one side is text and the other numeric. Here the tested
    // value is text, so it is wrapped in a cast; in the opposite case the sub-query's texts are
    // converted in the loop.
    if (value->type == StaticType::Text && subType == StaticType::Number) {
        auto cast = makeNode(Kind::CastNumber, value->offset);
        describeNumber(*cast, 20, 4);
        cast->addChild(std::move(value));
        value = std::move(cast);
    }
    auto set = std::make_shared<KeySet>();
    for (qint64 r = 0; r < rows->rowCount(); ++r) {
        Value v = rows->value(r, 0);
        if (toNumber && v.isText()) {
            const auto n = ValueOps::parseNumber(v.toText());
            // A text that is no number becomes NULL and so sets hasNull: the rows '12' and 'abc'
            // give the key of 12 and the NULL mark.
            v = n ? Value::number(*n) : Value::null();
        }
        if (v.isNull()) {
            set->hasNull = true;
            continue;
        }
        std::string k;
        KeyEncoder::append(k, v);
        set->keys.insert(std::move(k));
    }
    auto n = makePredicate(Kind::InSet, e.offset);
    n->negated = e.negated;
    n->keySet = std::move(set);
    n->addChild(std::move(value));
    return n;
}

BoundPtr ExpressionBinder::bindScalarSubquery(const ParsedExpression& e)
{
    BindContext::ScalarResult r = m_context.runScalarSubquery(*e.subquery, m_scope, e.offset);
    BoundPtr n;
    // No table of values means that one value serves for all rows, so it becomes a constant.
    if (!r.values) {
        n = BoundExpression::makeConstant(r.value, e.offset);
    } else {
        n = makeNode(Kind::Correlated, e.offset);
        n->correlated = r.values;
        for (size_t i = 0; i < r.outerKeys.size(); ++i) {
            // The children follow the order of outerKeys, which is the order of the lookup key.
            // Going through bind turns a column into its group key reference in a grouped SELECT.
            BoundPtr key = bind(*r.outerKeys[i]);
            if (r.outerKeyToNumber[i]) {
                auto cast = makeNode(Kind::CastNumber, key->offset);
                describeNumber(*cast, 20, 4);
                cast->addChild(std::move(key));
                key = std::move(cast);
            }
            n->addChild(std::move(key));
        }
    }
    // The description comes from the sub-query's column in both cases, so a NULL result still has
    // the declared type.
    n->type = typeOfField(r.column.type);
    n->fieldType = r.column.type;
    n->width = r.column.width;
    n->decimals = r.column.decimals;
    return n;
}

BoundPtr ExpressionBinder::bindBetween(const ParsedExpression& e)
{
    using Op = BoundExpression::CompareOp;
    // The tested value is bound twice because each comparison owns its operands, and each half can
    // get a byte-level form of its own. The bounds are not reordered, so BETWEEN 5 AND 1 matches
    // nothing.
    auto low = bindComparison(Op::Ge, bind(*e.children[0]), bind(*e.children[1]), e.offset);
    auto high = bindComparison(Op::Le, bind(*e.children[0]), bind(*e.children[2]), e.offset);
    auto n = makePredicate(Kind::And, e.offset);
    n->addChild(std::move(low));
    n->addChild(std::move(high));
    if (!e.negated)
        return foldConstant(std::move(n));
    // NOT wraps the whole AND, which also keeps splitConjuncts from taking its halves for separate
    // conditions.
    auto notNode = makePredicate(Kind::Not, e.offset);
    notNode->addChild(std::move(n));
    return foldConstant(std::move(notNode));
}
