#pragma once

#include "core/Result.h"
#include "store/Value.h"
#include "store/sql/Dataset.h"
#include "store/sql/ResultSet.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// The local SQL engine over the dBase tables of a folder. Every value from outside
// reaches a statement as a bound parameter (?): statement text is written by the
// program, never built from what a user typed or a file held.
//
// A statement runs alone: it opens each table it names once, with the strongest
// access it needs, and closes them when it ends. Errors name the position in the
// statement ("… (linia L, coloana C)").
class SqlEngine
{
public:
    // Relative table paths are taken from baseFolder (the current folder when empty).
    explicit SqlEngine(QString baseFolder = QString());

    const QString& baseFolder() const { return m_baseFolder; }

    struct Outcome
    {
        std::shared_ptr<const ResultSet> rows; // set for SELECT
        qint64 changed = 0;                    // rows added, changed or deleted
    };

    // Any statement.
    Result<Outcome> run(const QString& statement, const QList<Value>& parameters = {}) const;
    // A SELECT, as a dataset to walk; any other statement is refused unrun.
    Result<Dataset> query(const QString& statement, const QList<Value>& parameters = {}) const;
    // Anything but SELECT (refused unrun): the number of rows it added, changed or deleted.
    Result<qint64> execute(const QString& statement, const QList<Value>& parameters = {}) const;

    // Only parses: whether the text is a statement of the dialect.
    static Status check(const QString& statement);

    // A table path written into a statement: in double quotes, a quote inside doubled,
    // so that no folder name can change the statement. Tables of the engine's own
    // folder are better named by their file name alone ("Cereri.dbf").
    static QString quoted(const QString& tablePath);

    // The non-blank values of SELECT DISTINCT field FROM table [WHERE condition]
    // ORDER BY field, as texts (the items of a combo box). `field` must be a field
    // name; the condition's values come as parameters.
    Result<QStringList> distinctValues(const QString& tablePath, const QString& field, const QString& condition = {},
                                       const QList<Value>& parameters = {}) const;

private:
    enum class Expected { Any, Select, Change };
    Result<Outcome> run(const QString& statement, const QList<Value>& parameters, Expected expected) const;

    QString m_baseFolder;
};
