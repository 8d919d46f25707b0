/*
 * Turns a bound SELECT into a chain of push operators and runs it. The bind steps fill the members
 * in a fixed order: tables get slots, WHERE falls apart into conjuncts, then the outputs and sort
 * keys are bound against them. run() lets planJoins() hand each condition to a scan, a join or the
 * final filter, builds the operators from the result backwards, and drives them with a table scan.
 * The operators hold raw pointers to expressions that m_owned or m_aggregates keep alive. The
 * members only accumulate, so an executor serves a single execute() or executeScalar() call.
 */
#include "store/sql/execution/SelectExecutor.h"

#include "store/sql/KeyEncoder.h"
#include "store/sql/SqlError.h"
#include "store/sql/ValueOps.h"
#include "store/sql/binder/ExpressionBinder.h"
#include "store/sql/execution/ExecutionContext.h"
#include "store/sql/execution/FilterOperator.h"
#include "store/sql/execution/HashAggregateOperator.h"
#include "store/sql/execution/HashJoinOperator.h"
#include "store/sql/execution/MaterializeOperator.h"
#include "store/sql/execution/NestedLoopJoinOperator.h"
#include "store/sql/execution/TableScan.h"

#include <QFileInfo>

#include <bit>
#include <cmath>

using Kind = BoundExpression::Kind;

namespace {

// Mask of the slots before `slot`: below(3) is 0b111, below(0) is 0. Shifting a 32-bit value by 32
// or more is undefined, hence the separate answer for large slots.
quint32 below(int slot)
{
    return slot >= 32 ? ~0u : ((1u << slot) - 1u);
}

// Wraps an expression so that it is compared as a number. The offset is copied before `e` is moved
// into the child, so errors still point at the original text.
BoundPtr castToNumber(BoundPtr e)
{
    auto c = std::make_unique<BoundExpression>();
    c->kind = Kind::CastNumber;
    c->offset = e->offset;
    c->type = StaticType::Number;
    c->fieldType = 'N';
    c->width = 20;
    c->decimals = 4;
    c->addChild(std::move(e));
    return c;
}

// An equality whose sides read the rows so far and the new table: the hash keys.
bool splitEquality(BoundExpression& c, int slot, BoundPtr& probe, BoundPtr& build)
{
    // An equality that reads the enclosing statement cannot become a key here, because a key has
    // to depend on rows of this statement alone.
    if (c.kind != Kind::Compare || c.compareOp != BoundExpression::CompareOp::Eq || c.readsOuter)
        return false;
    const quint32 me = 1u << slot;
    // One side must read at least one earlier slot and nothing else, the other exactly the new
    // table. For slot 2, masks 0b011 and 0b100 qualify with the first side as probe; 0b101 and
    // 0b100 do not, since the first side also reads the new table. A constant side has mask 0 and
    // is refused too.
    const quint32 a = c.children[0]->slotMask;
    const quint32 b = c.children[1]->slotMask;
    int probeSide = -1;
    if (a && (a & ~below(slot)) == 0 && b == me)
        probeSide = 0;
    else if (b && (b & ~below(slot)) == 0 && a == me)
        probeSide = 1;
    if (probeSide < 0)
        return false;
    // From here on `c` is hollow: both children have moved out, so a caller that gets true must
    // drop it. Up to this point it is untouched, and a caller that gets false may still use it
    // whole.
    probe = std::move(c.children[size_t(probeSide)]);
    build = std::move(c.children[size_t(1 - probeSide)]);
    // Both sides have to be of one type for their keys to meet, so when text faces a number the
    // text side is the one converted.
    if (probe->type == StaticType::Number && build->type == StaticType::Text)
        build = castToNumber(std::move(build));
    else if (probe->type == StaticType::Text && build->type == StaticType::Number)
        probe = castToNumber(std::move(probe));
    return true;
}

// Group keys that travel as the bytes of their fields (HashAggregateOperator::PackedKeys):
// what read their values reads the packed record in `slot` instead.
void readKeysAsFields(BoundExpression& e, const AggregateContext& aggregates, const std::vector<int>& offsets, int slot)
{
    // Offsets run parallel to the group keys, with -1 for a key that was not packed; such a key
    // stays a RowValue and is read as a computed value.
    if (e.kind == Kind::RowValue && e.index >= 0 && size_t(e.index) < offsets.size() && offsets[size_t(e.index)] >= 0) {
        const BoundExpression& key = *aggregates.keys[size_t(e.index)];
        e.kind = Kind::Field;
        e.slot = slot;
        e.slotMask = 1u << slot;
        e.layout = key.layout;
        // The field keeps its type and width from the table's layout and only its position
        // changes: a key at byte 21 of the table's record may stand at byte 6 of the packed one.
        e.layout.offset = offsets[size_t(e.index)];
        e.index = -1;
        return;
    }
    for (const BoundPtr& c : e.children)
        readKeysAsFields(*c, aggregates, offsets, slot);
}

} // namespace

// Context and statement are kept by reference and must outlive the executor. `outer` becomes the
// parent of this statement's scope, which is how names of an enclosing statement get resolved.
SelectExecutor::SelectExecutor(ExecutionContext& context, const SelectStatement& statement, const Scope* outer)
    : m_context(context), m_statement(statement), m_scope(outer)
{}

SelectExecutor::~SelectExecutor() = default;

// Takes ownership and gives back a plain pointer for plans and operators. The pointer stays valid
// while m_owned grows, because the vector moves the owning pointers and not the expressions. run()
// also walks m_owned to rewrite group keys, so an expression that reads them has to be registered
// here.
const BoundExpression* SelectExecutor::own(BoundPtr e)
{
    m_owned.push_back(std::move(e));
    return m_owned.back().get();
}

void SelectExecutor::bindFrom()
{
    const auto& from = m_statement.from;
    // Row has a fixed array of MaxSlots records, so a ninth table would have no place; the error
    // points at that first table too many.
    if (int(from.size()) > Row::MaxSlots)
        throw SqlError(QStringLiteral("Prea multe tabele intr-o comanda"), from[size_t(Row::MaxSlots)].table.offset);
    for (size_t i = 0; i < from.size(); ++i) {
        const TableRef& ref = from[i].table;
        TableBinding b;
        // The slot is the position in FROM. Other methods index m_scope.tables(),
        // m_statement.from, m_joins and m_scanFilters with the same number, so tables must be
        // added in this order and none skipped.
        b.slot = int(i);
        b.alias = ref.alias;
        // Backslashes are turned first so that QFileInfo sees the folders on every platform; only
        // the last suffix is dropped, making data\items.old.dbf into items.old.
        b.baseName = QFileInfo(QString(ref.name).replace(u'\\', u'/')).completeBaseName();
        b.table = &m_context.table(ref);
        if (!b.alias.isEmpty()) {
            for (const TableBinding& other : m_scope.tables())
                if (other.alias.compare(b.alias, Qt::CaseInsensitive) == 0)
                    throw SqlError(QStringLiteral("Aliasul %1 apare de doua ori").arg(b.alias), ref.offset);
        }
        m_scope.add(b);
    }
    m_tableCount = int(from.size());
}

// Sorts the WHERE conjuncts into those this statement can judge alone (m_where) and, for a
// sub-query, equalities with the enclosing statement. The latter are not filters: their inner side
// becomes a leading output column, so the sub-query can run once for all outer rows.
void SelectExecutor::bindWhere(bool allowCorrelation)
{
    std::vector<const ParsedExpression*> parts;
    // Splitting on AND before binding lets each part be judged on its own: one correlated equality
    // does not drag the other parts along with it.
    ExpressionBinder::splitConjuncts(m_statement.where.get(), parts);
    ExpressionBinder binder(m_context, m_scope);
    for (const ParsedExpression* p : parts) {
        BoundPtr c = binder.bind(*p);
        if (!c->readsOuter) {
            ExpressionBinder::splitConjuncts(std::move(c), m_where);
            continue;
        }
        if (!allowCorrelation)
            throw SqlError(QStringLiteral("Subinterogarea nu poate folosi aici campuri din comanda exterioara"),
                           p->offset);
        bool ok = false;
        // The sides are bound again separately, because the whole condition only tells that
        // something in it reads the outer statement, not which side does.
        if (p->kind == ParsedExpression::Kind::Binary && p->op == QLatin1String("=")) {
            BoundPtr l = binder.bind(*p->children[0]);
            BoundPtr r = binder.bind(*p->children[1]);
            const ParsedExpression* outerSide = nullptr;
            BoundPtr outerBound;
            BoundPtr inner;
            // The outer side may read no table of this statement, and the inner side nothing of
            // the outer one. In a sub-query on orders o, `o.customer = c.id` passes, while
            // `o.customer = c.id + o.shift` fails, as its right side mixes both.
            if (l->readsOuter && l->slotMask == 0 && !r->readsOuter) {
                outerSide = p->children[0].get();
                outerBound = std::move(l);
                inner = std::move(r);
            } else if (r->readsOuter && r->slotMask == 0 && !l->readsOuter) {
                outerSide = p->children[1].get();
                outerBound = std::move(r);
                inner = std::move(l);
            }
            if (outerSide) {
                // The inner side can be converted here, since it is evaluated here. The outer side
                // is evaluated by whoever uses the result, so its conversion is only noted as a
                // flag.
                bool outerToNumber = false;
                if (inner->type == StaticType::Text && outerBound->type == StaticType::Number)
                    inner = castToNumber(std::move(inner));
                else if (inner->type == StaticType::Number && outerBound->type == StaticType::Text)
                    outerToNumber = true;
                // These three lists run in parallel: entry k of each describes the same equality,
                // and the caller builds its lookup key in that order.
                m_correlationInner.push_back(std::move(inner));
                m_outerKeys.push_back(outerSide);
                m_outerKeyToNumber.push_back(outerToNumber);
                ok = true;
            }
        }
        if (!ok)
            throw SqlError(QStringLiteral("Subinterogarea se poate lega de comanda exterioara doar prin egalitati"),
                           p->offset);
    }
}

// HAVING alone is enough to make a query grouped, and so is an aggregate that appears only in
// ORDER BY. A star item carries no expression, hence the null test.
bool SelectExecutor::isAggregateQuery() const
{
    if (!m_statement.groupBy.empty() || m_statement.having)
        return true;
    for (const SelectItem& i : m_statement.items)
        if (i.expression && ExpressionBinder::containsAggregate(*i.expression))
            return true;
    for (const OrderItem& o : m_statement.orderBy)
        if (ExpressionBinder::containsAggregate(*o.expression))
            return true;
    return false;
}

void SelectExecutor::bindOutputs()
{
    m_aggregate = isAggregateQuery();
    ExpressionBinder plain(m_context, m_scope);

    // The correlation keys lead the output of a correlated sub-query.
    for (BoundPtr& k : m_correlationInner) {
        Output o;
        o.column.name = QStringLiteral("_KEY%1").arg(m_outputs.size());
        // Type, signature and index are taken before `k` is moved away in either branch.
        o.column.type = k->fieldType;
        if (m_aggregate) {
            auto ref = std::make_unique<BoundExpression>();
            ref->kind = Kind::RowValue;
            // The index is the key's place in m_aggregates.keys, taken before the push: the first
            // correlation key gets 0. The output reads the finished group's value there instead of
            // the table's field.
            ref->index = int(m_aggregates.keys.size());
            ref->type = k->type;
            m_aggregates.keySignatures.push_back(k->signature());
            m_aggregates.keys.push_back(std::move(k));
            o.expression = own(std::move(ref));
        } else {
            o.expression = own(std::move(k));
        }
        m_outputs.push_back(o);
    }
    m_correlationInner.clear();
    // Marks where the SELECT list begins; ORDER BY numbers and names are looked up from here, so
    // the added key columns stay out of sight.
    m_leadingOutputs = m_outputs.size();

    if (m_aggregate) {
        for (const auto& g : m_statement.groupBy) {
            if (ExpressionBinder::containsAggregate(*g))
                throw SqlError(QStringLiteral("GROUP BY nu poate contine functii de agregare"), g->offset);
            // GROUP BY keys follow the correlation keys in the same list. Signatures must be
            // pushed in step with the keys, as both are addressed by one index.
            BoundPtr k = plain.bind(*g);
            m_aggregates.keySignatures.push_back(k->signature());
            m_aggregates.keys.push_back(std::move(k));
        }
    }
    ExpressionBinder grouped(m_context, m_scope, &m_aggregates);
    ExpressionBinder& binder = m_aggregate ? grouped : plain;

    for (const SelectItem& item : m_statement.items) {
        if (item.star) {
            if (m_aggregate)
                throw SqlError(QStringLiteral("* nu se poate folosi cu GROUP BY"), item.offset);
            bool any = false;
            for (const TableBinding& t : m_scope.tables()) {
                // The qualifier is resolved to a table and compared by address, so `a.*` works
                // through whatever findTable accepts and takes in that single table.
                if (!item.starQualifier.isEmpty() && m_scope.findTable(item.starQualifier) != &t)
                    continue;
                any = true;
                const QList<DbfField>& fields = t.table->table->fields();
                for (int f = 0; f < fields.size(); ++f) {
                    auto e = std::make_unique<BoundExpression>();
                    e->kind = Kind::Field;
                    e->offset = item.offset;
                    e->slot = t.slot;
                    e->slotMask = 1u << t.slot;
                    // Layouts run parallel to the table's fields, so f serves for both.
                    e->layout = t.table->layouts[size_t(f)];
                    e->type = ExpressionBinder::typeOfField(fields[f].type);
                    Output o;
                    o.column.name = fields[f].name;
                    o.column.type = fields[f].type;
                    o.column.width = fields[f].width;
                    o.column.decimals = fields[f].decimals;
                    o.expression = own(std::move(e));
                    m_outputs.push_back(o);
                }
            }
            // Reached by an unknown qualifier and also by a bare * in a statement without FROM.
            if (!any)
                throw SqlError(QStringLiteral("Tabela sau aliasul %1 nu apare in FROM").arg(item.starQualifier),
                               item.offset);
            continue;
        }
        BoundPtr e = binder.bind(*item.expression);
        if (e->readsOuter)
            throw SqlError(QStringLiteral("Subinterogarea nu poate afisa campuri din comanda exterioara"), item.offset);
        Output o;
        if (!item.alias.isEmpty())
            o.column.name = item.alias;
        else if (item.expression->kind == ParsedExpression::Kind::Column)
            o.column.name = item.expression->name.toUpper();
        else if (item.expression->kind == ParsedExpression::Kind::Constant && item.expression->constant.isText())
            o.column.name = item.expression->constant.toText();
        else
            o.column.name = item.text;
        // The column's description is read while `e` is still held; own() takes it below.
        o.column.type = e->fieldType;
        o.column.width = e->width;
        o.column.decimals = e->decimals;
        // A column that is still a plain field takes its name as the table spells it, found by the
        // field's offset in the record. An alias wins over this, and a column bound to something
        // other than a field keeps the upper-case name from above.
        if (item.expression->kind == ParsedExpression::Kind::Column && e->kind == Kind::Field) {
            const TableBinding& t = m_scope.tables()[size_t(e->slot)];
            for (const DbfField& f : t.table->table->fields())
                if (f.offset == e->layout.offset && item.alias.isEmpty())
                    o.column.name = f.name;
        }
        o.expression = own(std::move(e));
        m_outputs.push_back(o);
    }
    // A HAVING clause makes isAggregateQuery() true, so run() is sure to reach the grouped branch
    // that applies this filter.
    if (m_statement.having)
        m_having = own(grouped.bind(*m_statement.having));
}

// Resolves each ORDER BY item in turn as an output number, an output name, or an expression of its
// own. It needs m_outputs complete, so it comes after bindOutputs().
void SelectExecutor::bindOrderBy()
{
    ExpressionBinder plain(m_context, m_scope);
    ExpressionBinder grouped(m_context, m_scope, &m_aggregates);
    ExpressionBinder& binder = m_aggregate ? grouped : plain;
    const size_t first = m_leadingOutputs;
    for (const OrderItem& item : m_statement.orderBy) {
        const ParsedExpression& e = *item.expression;
        const BoundExpression* key = nullptr;
        if (e.kind == ParsedExpression::Kind::Constant && e.constant.isNumber()) {
            const double n = e.constant.toNumber();
            // Numbers count from 1 over the SELECT list and must be whole. With one leading
            // correlation key, ORDER BY 2 reads m_outputs[1 + 2 - 1], the second listed column; 0,
            // 1.5 or a number past the list is refused.
            if (n < 1 || n > double(m_outputs.size() - first) || n != std::floor(n))
                throw SqlError(QStringLiteral("ORDER BY %1: nu exista coloana cu acest numar").arg(n), e.offset);
            key = m_outputs[first + size_t(n) - 1].expression;
        } else if (e.kind == ParsedExpression::Kind::Column && e.qualifier.isEmpty()) {
            // Output names come before table columns: with `price * 2 AS price`, ORDER BY price
            // sorts by the doubled value. When names repeat, the first output is taken. A
            // qualified name skips this search and is bound as a table column.
            for (size_t i = first; i < m_outputs.size(); ++i)
                if (m_outputs[i].column.name.compare(e.name, Qt::CaseInsensitive) == 0) {
                    key = m_outputs[i].expression;
                    break;
                }
        }
        if (!key)
            key = own(binder.bind(e));
        m_orderKeys.emplace_back(key, item.descending);
    }
}

// Decides where each condition is judged. The order matters: join types are settled first, from
// them follows which slots may be null, and only then can conditions be moved without changing the
// result.
void SelectExecutor::planJoins()
{
    const int n = m_tableCount;
    // At least one entry is made even without tables. Entry 0 of m_joins stays unused, since join
    // i brings in table i and the first table is just scanned.
    m_scanFilters.assign(size_t(qMax(n, 1)), {});
    m_joins.assign(size_t(qMax(n, 1)), {});

    // The ON conditions, bound over the tables up to their own.
    std::vector<std::vector<BoundPtr>> on(size_t(qMax(n, 1)));
    ExpressionBinder binder(m_context, m_scope);
    for (int i = 1; i < n; ++i) {
        const FromItem& f = m_statement.from[size_t(i)];
        switch (f.join) {
        case FromItem::Join::Left:
            m_joins[size_t(i)].type = JoinType::Left;
            break;
        case FromItem::Join::Right:
            m_joins[size_t(i)].type = JoinType::Right;
            break;
        case FromItem::Join::Full:
            m_joins[size_t(i)].type = JoinType::Full;
            break;
        default:
            m_joins[size_t(i)].type = JoinType::Inner;
            break;
        }
        if (f.on) {
            BoundPtr c = binder.bind(*f.on);
            if (c->readsOuter)
                throw SqlError(QStringLiteral("ON nu poate folosi campuri din comanda exterioara"), f.on->offset);
            // The ON of table i may read slots 0 to i: for i = 1 the permitted mask is 0b11, so a
            // bit for slot 2 is an error.
            if (c->slotMask & ~below(i + 1))
                throw SqlError(QStringLiteral("Conditia ON foloseste o tabela de dupa JOIN"), f.on->offset);
            ExpressionBinder::splitConjuncts(std::move(c), on[size_t(i)]);
        }
    }

    // Outer joins whose missing side WHERE throws away anyway are inner joins.
    for (int i = 1; i < n; ++i) {
        JoinType& t = m_joins[size_t(i)].type;
        // A LEFT JOIN b with WHERE b.x = 5 drops the rows in which b is missing, so they need not
        // be made at all. A FULL join loses only that half and goes on as RIGHT.
        if (keepsUnmatchedProbe(t)) {
            for (const auto& c : m_where)
                if (c->rejectsNullsOf(i)) {
                    t = (t == JoinType::Full) ? JoinType::Right : JoinType::Inner;
                    break;
                }
        }
        // `t` is a reference and may just have changed: a FULL join whose two sides are both
        // rejected becomes RIGHT above and INNER here.
        if (keepsUnmatchedBuild(t)) {
            bool rejected = false;
            for (const auto& c : m_where)
                for (int s = 0; s < i && !rejected; ++s)
                    rejected = c->rejectsNullsOf(s);
            if (rejected)
                t = (t == JoinType::Full) ? JoinType::Left : JoinType::Inner;
        }
    }
    // Collects the slots that can be null in a finished row: a join keeping unmatched probe rows
    // may empty its own table, one keeping unmatched build rows may empty all the tables before
    // it.
    quint32 nullable = 0;
    for (int i = 1; i < n; ++i) {
        const JoinType t = m_joins[size_t(i)].type;
        if (keepsUnmatchedProbe(t))
            nullable |= 1u << i;
        if (keepsUnmatchedBuild(t))
            nullable |= below(i);
    }

    for (int i = 1; i < n; ++i) {
        JoinPlan& j = m_joins[size_t(i)];
        for (BoundPtr& c : on[size_t(i)]) {
            BoundPtr probe, build;
            // Filtering the new table early is allowed only if its unmatched rows are dropped
            // anyway. In a RIGHT or FULL join a record that fails ON must still come out, with
            // nulls for the other side, so the condition stays with the join.
            if (c->slotMask == (1u << i) && !keepsUnmatchedBuild(j.type)) {
                m_scanFilters[size_t(i)].push_back(own(std::move(c)));
            } else if (splitEquality(*c, i, probe, build)) {
                j.probeKeys.push_back(own(std::move(probe)));
                j.buildKeys.push_back(own(std::move(build)));
            } else {
                j.conditions.push_back(own(std::move(c)));
            }
        }
    }

    for (BoundPtr& c : m_where) {
        const quint32 mask = c->slotMask;
        // Conditions on no table, or on one an outer join may leave empty, judge whole rows.
        if (n == 0 || mask == 0 || (mask & nullable)) {
            // Judged earlier, such a condition would alter the matching itself. With a LEFT JOIN b
            // and WHERE b.x IS NULL, filtering b's scan would remove matching records and make
            // matched rows look unmatched.
            m_finalFilters.push_back(own(std::move(c)));
            continue;
        }
        if (std::popcount(mask) == 1) {
            const int s = std::countr_zero(mask);
            m_scanFilters[size_t(s)].push_back(own(std::move(c)));
            continue;
        }
        // The first join at which all the needed tables are present: mask 0b0110 has 29 leading
        // zeros, so the highest slot is 31 - 29 = 2.
        const int highest = 31 - std::countl_zero(mask);
        JoinPlan& j = m_joins[size_t(highest)];
        BoundPtr probe, build;
        // In an inner join it makes no difference whether an equality stood in ON or WHERE, so it
        // can serve as a hash key; `FROM a, b WHERE a.id = b.id` gets its hash join this way.
        if (j.type == JoinType::Inner && splitEquality(*c, highest, probe, build)) {
            j.probeKeys.push_back(own(std::move(probe)));
            j.buildKeys.push_back(own(std::move(build)));
        } else {
            j.after.push_back(own(std::move(c)));
        }
    }
    m_where.clear();
}

std::unique_ptr<ResultSet> SelectExecutor::run()
{
    planJoins();

    // Grouped queries leave the table slots at 0, because what reaches the result is groups and
    // not records of the tables.
    std::vector<int> recordSizes(size_t(m_tableCount), 0);
    if (!m_aggregate)
        for (const TableBinding& t : m_scope.tables())
            recordSizes[size_t(t.slot)] = t.table->recordSize;

    // Grouping one table, the keys that are its fields go on as their bytes, in a record
    // of their own after the table's slot: the result keeps them as it keeps fields, and
    // no value is made of them until they are read.
    HashAggregateOperator::PackedKeys packed;
    if (m_aggregate && m_tableCount == 1) {
        // Offsets add up over the keys that are plain fields. Keys of a 6-byte field, a computed
        // value and a 10-byte field give offsets 0, -1, 6 and a size of 16.
        packed.offsets.assign(m_aggregates.keys.size(), -1);
        for (size_t k = 0; k < m_aggregates.keys.size(); ++k) {
            const BoundExpression& key = *m_aggregates.keys[k];
            if (key.kind == Kind::Field && key.slot == 0 && key.layout.width > 0) {
                packed.offsets[k] = packed.size;
                packed.size += key.layout.width;
            }
        }
        if (packed.size > 0) {
            packed.slot = m_tableCount;
            // Outputs, sort keys and HAVING all live in m_owned and are rewritten together. The
            // keys themselves are in m_aggregates, so they go on reading the table's record. This
            // must come before the materializer is built, which receives these expressions along
            // with the size of the packed record.
            for (const BoundPtr& e : m_owned)
                readKeysAsFields(*e, m_aggregates, packed.offsets, packed.slot);
            recordSizes.resize(size_t(packed.slot) + 1, 0);
            recordSizes[size_t(packed.slot)] = packed.size;
        }
    }

    std::vector<MaterializeOperator::Output> outputs;
    for (const Output& o : m_outputs)
        outputs.push_back({o.column, o.expression});
    std::vector<MaterializeOperator::SortKey> keys;
    for (const auto& [e, desc] : m_orderKeys)
        keys.push_back({e, desc});
    auto materialize =
        std::make_unique<MaterializeOperator>(std::move(outputs), std::move(keys), m_statement.distinct, recordSizes);

    std::vector<std::unique_ptr<RowSink>> operators;
    // Each operator needs a reference to the next one, so the chain is built from its end, and
    // `head` is where rows currently enter. HAVING therefore sits behind the grouping and the
    // final WHERE filter in front of it.
    RowSink* head = materialize.get();
    if (m_aggregate) {
        if (m_having) {
            operators.push_back(std::make_unique<FilterOperator>(std::vector<const BoundExpression*>{m_having}, *head));
            head = operators.back().get();
        }
        operators.push_back(
            std::make_unique<HashAggregateOperator>(m_aggregates, !m_aggregates.keys.empty(), *head, packed));
        head = operators.back().get();
    }
    if (!m_finalFilters.empty()) {
        operators.push_back(std::make_unique<FilterOperator>(m_finalFilters, *head));
        head = operators.back().get();
    }

    if (m_tableCount == 0) {
        // Without FROM, one row with no records goes through the chain, so that SELECT 1 + 1
        // yields a row; a false WHERE can still drop it.
        const Row empty;
        head->push(empty);
        head->finish();
        return materialize->takeResult();
    }

    // Two tables joined on keys: the side expected to keep fewer rows is the one held
    // in memory, whichever FROM names first.
    if (m_tableCount == 2 && !m_joins[1].probeKeys.empty() && estimate(1) > 2 * estimate(0)) {
        // By default table 1 is held and table 0 scanned. With 1000 rows expected from table 0 and
        // 50000 from table 1 the roles turn round; at 1000 against 1800 they stay, as the factor
        // of 2 is not passed.
        JoinPlan& j = m_joins[1];
        if (!j.after.empty()) {
            operators.push_back(std::make_unique<FilterOperator>(j.after, *head));
            head = operators.back().get();
        }
        JoinSpec joinSpec;
        joinSpec.slot = 0;
        joinSpec.recordSize = m_scope.tables()[0].table->recordSize;
        // Swapping the sides swaps the meaning of LEFT and RIGHT and of probe and build keys. The
        // slots do not change, so the bound expressions still find their records.
        joinSpec.type = mirrored(j.type);
        joinSpec.probeKeys = j.buildKeys;
        joinSpec.buildKeys = j.probeKeys;
        joinSpec.conditions = j.conditions;
        auto join = std::make_unique<HashJoinOperator>(std::move(joinSpec), *head);
        HashJoinOperator* op = join.get();
        operators.push_back(std::move(join));
        // The held side has to be complete before the other table's first row is pushed, or that
        // row would miss its matches.
        op->build(TableScan(*m_scope.tables()[0].table, 0, m_scanFilters[0], m_statement.from[0].table.offset));
        const TableScan probe(*m_scope.tables()[1].table, 1, m_scanFilters[1], m_statement.from[1].table.offset);
        probe.run(*op);
        op->finish();
        return materialize->takeResult();
    }

    struct Build
    {
        JoinOperator* join = nullptr;
        int slot = 0;
    };
    std::vector<Build> builds;
    // Runs from the last join to the first, for the same reason as above: join i pushes into what
    // follows it. The `after` filter is made before its join so that it receives the join's
    // output.
    for (int i = m_tableCount - 1; i >= 1; --i) {
        JoinPlan& j = m_joins[size_t(i)];
        if (!j.after.empty()) {
            operators.push_back(std::make_unique<FilterOperator>(j.after, *head));
            head = operators.back().get();
        }
        JoinSpec joinSpec;
        joinSpec.slot = i;
        joinSpec.recordSize = m_scope.tables()[size_t(i)].table->recordSize;
        joinSpec.type = j.type;
        joinSpec.probeKeys = j.probeKeys;
        joinSpec.buildKeys = j.buildKeys;
        joinSpec.conditions = j.conditions;
        std::unique_ptr<JoinOperator> op;
        // Without a key pair there is nothing to hash by, so the nested loop tries all pairs.
        if (!joinSpec.probeKeys.empty())
            op = std::make_unique<HashJoinOperator>(std::move(joinSpec), *head);
        else
            op = std::make_unique<NestedLoopJoinOperator>(std::move(joinSpec), *head);
        builds.push_back({op.get(), i});
        head = op.get();
        operators.push_back(std::move(op));
    }

    // `builds` was filled from the last table down, so walking it backwards reads the tables in
    // FROM order. All of them are loaded before the scan of table 0 starts pushing rows.
    for (auto it = builds.rbegin(); it != builds.rend(); ++it) {
        const TableBinding& t = m_scope.tables()[size_t(it->slot)];
        const TableScan scan(*t.table, it->slot, m_scanFilters[size_t(it->slot)],
                             m_statement.from[size_t(it->slot)].table.offset);
        it->join->build(scan);
    }
    const TableScan scan(*m_scope.tables()[0].table, 0, m_scanFilters[0], m_statement.from[0].table.offset);
    scan.run(*head);
    // finish() follows the last row down the chain. The materializer sorts only then, so the
    // result may not be taken earlier.
    head->finish();
    return materialize->takeResult();
}

double SelectExecutor::estimate(int slot) const
{
    double rows = double(m_scope.tables()[size_t(slot)].table->table->recordCount());
    for (const BoundExpression* f : m_scanFilters[size_t(slot)]) {
        using K = BoundExpression::Kind;
        const bool equal = f->compareOp == BoundExpression::CompareOp::Eq;
        if (f->kind == K::FieldCompareText && equal && f->layout.width >= 8)
            rows *= 0.001; // a code or a name
        else if ((f->kind == K::FieldCompareNumber || f->kind == K::FieldCompareText || f->kind == K::FieldCompareDate)
                 && equal)
            rows *= 0.05;
        else if (f->kind == K::InSet)
            rows *= 0.1;
        else
            rows *= 0.5;
    }
    // Kept at 1 or more, so an empty table counts like a table of one row.
    return qMax(rows, 1.0);
}

// The order is fixed: WHERE needs the scope, outputs start with what WHERE found, and ORDER BY
// refers to the outputs. Passing false refuses conditions on an enclosing statement, as the result
// here has no place for correlation keys.
std::unique_ptr<ResultSet> SelectExecutor::execute()
{
    bindFrom();
    bindWhere(false);
    bindOutputs();
    bindOrderBy();
    return run();
}

BindContext::ScalarResult SelectExecutor::executeScalar(int offset)
{
    bindFrom();
    bindWhere(true);
    // Counted now because bindOutputs() moves the correlation keys away and clears the list.
    const size_t keyCount = m_correlationInner.size();
    m_outerKeys.shrink_to_fit();
    bindOutputs();
    // Checked after binding, when a star has been expanded: with two correlation keys there must
    // be exactly three outputs.
    if (m_outputs.size() != keyCount + 1)
        throw SqlError(QStringLiteral("Subinterogarea trebuie sa dea o singura coloana"), offset);
    // The correlation keys are already the grouping; further keys could give several values for
    // one outer row.
    if (keyCount > 0 && m_aggregate && !m_statement.groupBy.empty())
        throw SqlError(QStringLiteral("Subinterogarea legata de comanda exterioara nu poate avea GROUP BY"), offset);
    std::unique_ptr<ResultSet> rows = run();

    BindContext::ScalarResult r;
    r.column = rows->columns()[int(keyCount)];
    // Without correlation the sub-query is a single value: no row gives NULL, one row its value,
    // and more are an error.
    if (keyCount == 0) {
        if (rows->rowCount() > 1)
            throw SqlError(QStringLiteral("Subinterogarea a dat mai mult de o valoare"), offset);
        r.value = rows->rowCount() ? rows->value(0, 0) : Value::null();
        return r;
    }
    // With correlation the query has run once for all keys, and its rows become a lookup table
    // from the encoded key to the value.
    auto values = std::make_shared<CorrelatedValues>();
    for (qint64 row = 0; row < rows->rowCount(); ++row) {
        std::string key;
        for (size_t k = 0; k < keyCount; ++k)
            KeyEncoder::append(key, rows->value(row, int(k)));
        // On a repeated key emplace keeps the first value, and the key is noted in `repeated`. No
        // error is raised here, since the key may belong to no outer row.
        const auto [it, inserted] = values->values.emplace(key, rows->value(row, int(keyCount)));
        if (!inserted)
            values->repeated.insert(key);
    }
    // Over no rows COUNT gives 0 and every other aggregate NULL.
    const ParsedExpression* item = m_statement.items.empty() ? nullptr : m_statement.items[0].expression.get();
    // Grouping by the correlation keys produces no row for a key without inner rows, so `missing`
    // stands in for it: a customer without orders gets a count of 0.
    if (m_aggregate && item && item->kind == ParsedExpression::Kind::Function && item->op == QLatin1String("COUNT"))
        values->missing = Value::number(0);
    r.values = std::move(values);
    // These point into the parsed statement, which must therefore outlive the returned result.
    r.outerKeys = m_outerKeys;
    r.outerKeyToNumber = m_outerKeyToNumber;
    return r;
}
