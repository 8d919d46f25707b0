/*
 * Turns statement text into a parsed tree and hands it to the executor for its kind, with every
 * failure that arises as an SqlError brought back as a Result. The public calls lead into the
 * private run(), which checks the statement's kind and parameter count before a table is touched.
 * It then begins a transaction if one is needed, opens the tables, executes, lets the tables go
 * and commits, and that order matters. The engine keeps only its base folder between calls, so
 * each statement builds its own context.
 */
#include "store/sql/SqlEngine.h"

#include "store/Transaction.h"
#include "store/sql/SqlError.h"
#include "store/sql/ValueOps.h"
#include "store/sql/execution/AlterTableExecutor.h"
#include "store/sql/execution/CreateTableExecutor.h"
#include "store/sql/execution/DeleteExecutor.h"
#include "store/sql/execution/ExecutionContext.h"
#include "store/sql/execution/InsertExecutor.h"
#include "store/sql/execution/SelectExecutor.h"
#include "store/sql/execution/UpdateExecutor.h"
#include "store/sql/parser/Parser.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <optional>

namespace {

// The table of a statement that may change several records with several writes:
// such a statement is one transaction. An INSERT is not: its records go after the
// table's end and count only once the header's count is written, in one write. An
// ALTER TABLE that adds fields, or drops one, replaces the file in one step.
const TableRef* changedInSteps(const Statement& statement)
{
    // The node holds one owning pointer per statement kind, so get_if gives null for every kind
    // but the one parsed. The table reference returned lives inside the statement and is valid
    // only as long as it is.
    if (const auto* u = std::get_if<std::unique_ptr<UpdateStatement>>(&statement.node))
        return &(*u)->table;
    if (const auto* d = std::get_if<std::unique_ptr<DeleteStatement>>(&statement.node))
        return &(*d)->table;
    if (const auto* a = std::get_if<std::unique_ptr<AlterTableStatement>>(&statement.node)) {
        // One DROP alone gives null, and so do several ADDs; an ADD together with a DROP, or two
        // DROPs, gives the table, because such a list takes more than one step.
        bool drops = false;
        for (const AlterAction& action : (*a)->actions)
            drops = drops || !action.add;
        if (drops && (*a)->actions.size() > 1)
            return &(*a)->table;
    }
    return nullptr;
}

} // namespace

// The current folder is read once, here: a later change of it does not move an engine already
// built.
SqlEngine::SqlEngine(QString baseFolder) : m_baseFolder(baseFolder.isEmpty() ? QDir::currentPath() : baseFolder) {}

// No context is built, so tables that do not exist and parameters without values go unnoticed
// here.
Status SqlEngine::check(const QString& statement)
{
    try {
        Parser::parse(statement);
        return Status::success();
    } catch (const SqlError& e) {
        return Status::failure(e.format(statement));
    }
}

Result<SqlEngine::Outcome> SqlEngine::run(const QString& statement, const QList<Value>& parameters) const
{
    return run(statement, parameters, Expected::Any);
}

Result<SqlEngine::Outcome> SqlEngine::run(const QString& statement, const QList<Value>& parameters,
                                          Expected expected) const
{
    try {
        const Statement parsed = Parser::parse(statement);
        // A caller that means to read (or to change) is refused before anything runs:
        // a DELETE handed to query() must not delete first and complain after.
        const bool select = std::holds_alternative<std::unique_ptr<SelectStatement>>(parsed.node);
        if (expected == Expected::Select && !select)
            return Result<Outcome>::failure(QStringLiteral("Comanda nu este un SELECT"));
        if (expected == Expected::Change && select)
            return Result<Outcome>::failure(QStringLiteral("Comanda este un SELECT"));
        // With three ? and one value, parameterOffsets[1] is the position of the second ?, the
        // first left without a value. With two ? and three values the error points to the
        // statement's end.
        if (parsed.parameterCount != parameters.size()) {
            // At the first ? without a value, or at the end when values are left over.
            const int at = parameters.size() < parsed.parameterCount
                               ? parsed.parameterOffsets[size_t(parameters.size())]
                               : parsed.length;
            throw SqlError(QStringLiteral("Comanda are %1 parametri, s-au dat %2")
                               .arg(parsed.parameterCount)
                               .arg(parameters.size()),
                           at);
        }
        // Declared first, ended last: the statement's tables are let go (kept by the
        // transaction) before it commits, or rolls back when an error ends the statement.
        std::optional<Transaction> transaction;
        // Held by pointer so that it can be destroyed before the commit below, while the
        // transaction is still in scope.
        auto owned = std::make_unique<ExecutionContext>(m_baseFolder, parameters);
        ExecutionContext& context = *owned;
        if (const TableRef* target = changedInSteps(parsed)) {
            const QString path = context.resolvePath(*target);
            if (QFileInfo::exists(path)) { // else opening it says what is wrong
                // Begun before openTables(), so that the table is opened with the transaction
                // already in place. It covers the folder the table lies in, which need not be the
                // base folder.
                auto begun = Transaction::begin(QFileInfo(path).absolutePath());
                if (!begun)
                    throw SqlError(begun.error(), target->offset);
                transaction.emplace(std::move(begun.value()));
                // The context keeps a bare pointer into the optional, which holds because the
                // context is destroyed first on every way out.
                context.setTransaction(&*transaction);
            }
        }
        // CREATE TABLE is the one kind whose table is not opened beforehand; its executor gets the
        // context as it is.
        if (!std::holds_alternative<std::unique_ptr<CreateTableStatement>>(parsed.node))
            context.openTables(parsed);
        Outcome out;
        // The type behind the pointer picks the executor at compile time, and ALTER TABLE takes
        // the last branch. CREATE and ALTER leave `changed` at 0, and only SELECT sets `rows`.
        std::visit(
            [&](const auto& node) {
                using T = std::decay_t<decltype(*node)>;
                if constexpr (std::is_same_v<T, SelectStatement>)
                    out.rows = SelectExecutor(context, *node).execute();
                else if constexpr (std::is_same_v<T, InsertStatement>)
                    out.changed = InsertExecutor::run(context, *node);
                else if constexpr (std::is_same_v<T, UpdateStatement>)
                    out.changed = UpdateExecutor::run(context, *node);
                else if constexpr (std::is_same_v<T, DeleteStatement>)
                    out.changed = DeleteExecutor::run(context, *node);
                else if constexpr (std::is_same_v<T, CreateTableStatement>)
                    CreateTableExecutor::run(context, *node);
                else
                    AlterTableExecutor::run(context, *node);
            },
            parsed.node);
        owned.reset();
        // The executor's count is given out only once the commit has succeeded; a failed commit
        // turns the whole statement into a failure, without a position in the text.
        if (transaction)
            if (const Status committed = transaction->commit(); !committed)
                return Result<Outcome>::failure(committed.error());
        return out;
    } catch (const SqlError& e) {
        // By now unwinding has destroyed the context and then the transaction, if one was begun,
        // without a commit.
        return Result<Outcome>::failure(e.format(statement));
    } catch (const std::bad_alloc&) {
        return Result<Outcome>::failure(QStringLiteral("Memorie insuficienta pentru aceasta comanda"));
    }
}

Result<Dataset> SqlEngine::query(const QString& statement, const QList<Value>& parameters) const
{
    Result<Outcome> r = run(statement, parameters, Expected::Select);
    if (!r)
        return Result<Dataset>::failure(r.error());
    if (!r.value().rows)
        return Result<Dataset>::failure(QStringLiteral("Comanda nu este un SELECT"));
    return Dataset(r.value().rows);
}

// The path a"b becomes "a""b", quotes included. Inner quotes are doubled before the outer ones are
// added, or those would be doubled too.
QString SqlEngine::quoted(const QString& tablePath)
{
    QString q = tablePath;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

Result<QStringList> SqlEngine::distinctValues(const QString& tablePath, const QString& field, const QString& condition,
                                              const QList<Value>& parameters) const
{
    // The name goes into the text twice, unquoted, and a ? cannot stand for a field, so its form
    // is checked first: a letter or underscore, then letters, digits or underscores.
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!name.match(field).hasMatch())
        return Result<QStringList>::failure(QStringLiteral("Camp incorect: %1").arg(field));
    QString sql = QStringLiteral("SELECT DISTINCT %1 FROM %2").arg(field, quoted(tablePath));
    // A condition of blanks alone counts as none, since a WHERE with nothing after it would not
    // parse. Any other is put in as written, its ? taking the parameters in order.
    if (!condition.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE ") + condition;
    sql += QStringLiteral(" ORDER BY ") + field;
    const Result<Outcome> r = run(sql, parameters, Expected::Select);
    if (!r)
        return Result<QStringList>::failure(r.error());
    QStringList values;
    // Safe to dereference: Expected::Select has refused every other kind, and a SELECT that
    // succeeds sets `rows`.
    const ResultSet& rows = *r.value().rows;
    for (qint64 i = 0; i < rows.rowCount(); ++i) {
        const Value v = rows.value(i, 0);
        if (!ValueOps::isBlank(v))
            values.append(ValueOps::toText(v));
    }
    return values;
}

// A CREATE or ALTER that succeeds gives 0, so 0 does not mean that nothing was done.
Result<qint64> SqlEngine::execute(const QString& statement, const QList<Value>& parameters) const
{
    Result<Outcome> r = run(statement, parameters, Expected::Change);
    if (!r)
        return Result<qint64>::failure(r.error());
    if (r.value().rows)
        return Result<qint64>::failure(QStringLiteral("Comanda este un SELECT"));
    return r.value().changed;
}
