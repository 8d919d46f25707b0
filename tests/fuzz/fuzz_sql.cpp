// Fuzz target: the SQL parser, binder and execution. The input is a statement
// (UTF-8). It is parsed; one that parses runs on a small folder of two tables with
// as many parameters as it asks for. A failure names its position; a statement
// that fails leaves the tables' records as they were; after any statement every
// table of the folder still opens and reads.

#include "FuzzTarget.h"

#include "store/dbf/DbfTable.h"
#include "store/sql/SqlEngine.h"
#include "store/sql/SqlError.h"
#include "store/sql/execution/ExecutionContext.h"
#include "store/sql/parser/Parser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <map>

namespace {

// The tables a statement names, counted and resolved as the engine resolves them:
// only a statement whose tables are all files of the work folder runs, so no input
// reaches another file.
struct TableNames
{
    // Has to be absolute, as add() compares it with an absolutePath().
    QString folder;
    // Counts references, not distinct tables: e.dbf joined to itself is 2. With the caller's limit
    // of 4, a join of the fixture's tables makes at most 4 * 4 * 4 * 4 = 256 combinations.
    int count = 0;
    bool local = true;

    void add(const TableRef& t)
    {
        ++count;
        static const QList<Value> none;
        const ExecutionContext context(folder, none);
        // One table elsewhere, even in a subfolder of the work folder, makes this false for good.
        local = local && QFileInfo(context.resolvePath(t)).absolutePath() == folder;
    }
    // Accepts null, so callers pass optional clauses (WHERE, HAVING, ON) without testing them. A
    // subquery's tables count too, however deep it is nested.
    void walk(const ParsedExpression* e)
    {
        if (!e)
            return;
        if (e->subquery)
            walk(*e->subquery);
        for (const auto& c : e->children)
            walk(c.get());
    }
    void walk(const SelectStatement& s)
    {
        for (const FromItem& f : s.from) {
            add(f.table);
            walk(f.on.get());
        }
        for (const SelectItem& i : s.items)
            walk(i.expression.get());
        walk(s.where.get());
        for (const auto& g : s.groupBy)
            walk(g.get());
        walk(s.having.get());
        for (const OrderItem& o : s.orderBy)
            walk(o.expression.get());
    }
    void walk(const Statement& statement)
    {
        std::visit(
            [this](const auto& node) {
                using T = std::decay_t<decltype(*node)>;
                if constexpr (std::is_same_v<T, SelectStatement>) {
                    walk(*node);
                } else if constexpr (std::is_same_v<T, InsertStatement>) {
                    add(node->table);
                    for (const auto& row : node->values)
                        for (const auto& e : row)
                            walk(e.get());
                    if (node->select)
                        walk(*node->select);
                } else if constexpr (std::is_same_v<T, UpdateStatement>) {
                    add(node->table);
                    for (const Assignment& a : node->assignments)
                        walk(a.value.get());
                    walk(node->where.get());
                } else if constexpr (std::is_same_v<T, DeleteStatement>) {
                    add(node->table);
                    walk(node->where.get());
                } else {
                    // The other statement kinds give only their table. A new kind that holds
                    // expressions or a SELECT would compile here as long as it has a table member,
                    // and needs its own branch for those to be walked.
                    add(node->table);
                }
            },
            statement.node);
    }
};

// Every record of a table, flag byte first, and its fields; empty when it does not open.
QByteArray contents(const QString& path, QString* error = nullptr)
{
    auto table = DbfTable::open(path, DbfTable::Access::Read);
    if (!table) {
        if (error)
            *error = table.error();
        return {};
    }
    const DbfTable& t = *table.value();
    // The fields come first, as in "ID N5.0;", so a changed structure differs as well as changed
    // data. The newline after them is always added: an empty result therefore means failure, even
    // for a table without records.
    QByteArray out;
    for (const DbfField& f : t.fields())
        out +=
            f.name.toUtf8() + ' ' + f.type + QByteArray::number(f.width) + '.' + QByteArray::number(f.decimals) + ';';
    out += '\n';
    const Status s = t.scan([&](const DbfRecord& r) {
        out.append(r.data(), t.recordLength());
        // The values are dropped; the calls are there to run the field decoding over each stored
        // value.
        for (int i = 0; i < t.fields().size(); ++i)
            (void)r.value(i);
        return true;
    });
    // A scan that breaks off drops the records gathered so far, so a partial read cannot pass for
    // a whole one.
    if (!s) {
        if (error)
            *error = s.error();
        return {};
    }
    return out;
}

struct Fixture
{
    QString master; // the tables as made, copied into the work folder before a statement
    QString work;
    std::map<QString, QByteArray> records; // file name → contents()
};

// Built on the first call and kept for the later inputs. Statements run on copies in the work
// folder, so the master tables and their recorded contents stay as made.
const Fixture& fixture()
{
    static const Fixture f = [] {
        Fixture x;
        x.master = fuzz::freshFolder(QStringLiteral("sql-master"));
        const auto make = [&](const QString& name, const QList<DbfField>& fields, const QList<QList<Value>>& rows) {
            const QString path = QDir(x.master).filePath(name);
            if (const Status s = DbfTable::create(path, fields); !s)
                fuzz::failed(__FILE__, __LINE__, "fixture", s.error());
            auto t = DbfTable::open(path, DbfTable::Access::Write);
            // Marks one record deleted in each table (index 3 of four rows), so that statements
            // meet a deleted record too.
            if (!t || !t.value()->appendMany(rows) || !t.value()->setDeleted(rows.size() - 1))
                fuzz::failed(__FILE__, __LINE__, "fixture", name);
        };
        const Value none;
        const auto n = [](double v) { return Value::number(v); };
        const auto t = [](const char* v) { return Value::text(QString::fromUtf8(v)); };
        const auto d = [](int y, int m, int day) { return Value::date(QDate(y, m, day)); };
        make(QStringLiteral("e.dbf"),
             {{QStringLiteral("ID"), 'N', 5, 0},
              {QStringLiteral("NAME"), 'C', 10, 0},
              {QStringLiteral("D"), 'D', 8, 0},
              {QStringLiteral("OK"), 'L', 1, 0},
              {QStringLiteral("SUMA"), 'N', 10, 2}},
             {{n(1), t("Ana"), d(2024, 2, 1), Value::boolean(true), n(12.5)},
              {n(2), t("Ion"), none, Value::boolean(false), n(-3)},
              {n(3), none, d(2024, 2, 29), none, none},
              {n(4), t("ȘTEFAN"), none, Value::boolean(true), n(0)}});
        // EID points at the ID of e.dbf: 1 matches twice, 2 once and 9 not at all, so joins meet
        // repeated and unmatched rows.
        make(QStringLiteral("m.dbf"),
             {{QStringLiteral("ID"), 'N', 5, 0},
              {QStringLiteral("EID"), 'N', 5, 0},
              {QStringLiteral("NUME"), 'C', 20, 0},
              {QStringLiteral("VENIT"), 'N', 12, 2}},
             {{n(1), n(1), t("Ana"), n(100)},
              {n(2), n(1), t("Maria"), n(250.75)},
              {n(3), n(2), t("Ion"), none},
              {n(4), n(9), t(""), n(1)}});
        for (const QString& name : QDir(x.master).entryList(QDir::Files))
            x.records[name] = contents(QDir(x.master).filePath(name));
        // Only the path is set here; resetWork() makes the folder, and the name must be the same
        // in both places.
        x.work = QDir(fuzz::scratch()).filePath(QStringLiteral("sql-work"));
        return x;
    }();
    return f;
}

void resetWork(const Fixture& f)
{
    // Emptied first because QFile::copy() refuses to overwrite, and so that a table an earlier
    // statement created or changed does not affect this one: a failing input fails on its own.
    fuzz::freshFolder(QStringLiteral("sql-work"));
    for (const auto& [name, records] : f.records)
        if (!QFile::copy(QDir(f.master).filePath(name), QDir(f.work).filePath(name)))
            fuzz::failed(__FILE__, __LINE__, "copy", name);
}

// Goes round the six kinds: a count of 8 gives 1, "Ana", null, the date, -2.5, true, then 1 and
// "Ana" again.
QList<Value> parameters(int count)
{
    const QList<Value> kinds = {Value::number(1),    Value::text(QStringLiteral("Ana")),
                                Value::null(),       Value::date(QDate(2024, 2, 1)),
                                Value::number(-2.5), Value::boolean(true)};
    QList<Value> out;
    for (int i = 0; i < count; ++i)
        out << kinds[i % kinds.size()];
    return out;
}

} // namespace

int fuzzOne(const uint8_t* data, size_t size)
{
    const QString statement = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    // An error has to end with its position, for example "(linia 1, coloana 8)".
    static const QRegularExpression position(QStringLiteral("\\(linia \\d+, coloana \\d+\\)$"));

    const Status checked = SqlEngine::check(statement);
    if (!checked) {
        FUZZ_CHECK(position.match(checked.error()).hasMatch(), checked.error());
        return 0;
    }
    const Fixture& f = fixture();
    int parameterCount = 0;
    TableNames names{QFileInfo(f.work).absoluteFilePath()};
    // check() gives only a status, so the text is parsed again for its parameter count and its
    // tables. Both are needed before anything runs.
    try {
        const Statement parsed = Parser::parse(statement);
        parameterCount = parsed.parameterCount;
        names.walk(parsed);
    } catch (const SqlError& e) {
        FUZZ_CHECK(false, QStringLiteral("check() accepted what parse() refuses: ") + e.format(statement));
    }
    // Four tables of four records keep a join of all of them small.
    if (!names.local || names.count > 4)
        return 0;

    resetWork(f);
    const SqlEngine engine(f.work);
    const Result<SqlEngine::Outcome> r = engine.run(statement, parameters(parameterCount));
    if (!r) {
        FUZZ_CHECK(!r.error().isEmpty(), statement);
        // A failure must undo all of its work: if the second row of an INSERT is refused, the
        // first must not remain. A table that is gone or unreadable reads as empty and so differs
        // as well.
        for (const auto& [name, records] : f.records) {
            QString error;
            FUZZ_CHECK(contents(QDir(f.work).filePath(name), &error) == records,
                       statement + QStringLiteral("\nfailed (") + r.error() + QStringLiteral(") but changed ") + name
                           + QStringLiteral(" ") + error);
        }
    } else if (r.value().rows) {
        // Fetches each cell and drops it, so that reading the result is exercised and not just
        // producing it.
        const ResultSet& rows = *r.value().rows;
        for (qint64 i = 0; i < rows.rowCount(); ++i)
            for (int c = 0; c < rows.columnCount(); ++c)
                (void)rows.value(i, c);
    }
    // Lists the folder again instead of going through the fixture's names, so tables the statement
    // created are read too and dropped ones are not looked for.
    for (const QString& name : QDir(f.work).entryList({QStringLiteral("*.dbf")}, QDir::Files)) {
        QString error;
        contents(QDir(f.work).filePath(name), &error);
        FUZZ_CHECK(error.isEmpty(),
                   statement + QStringLiteral("\nleft ") + name + QStringLiteral(" unreadable: ") + error);
    }
    return 0;
}
