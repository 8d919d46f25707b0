#pragma once

#include "store/Value.h"

#include <QList>
#include <QString>
#include <QStringList>

// One engine test script: blocks separated by blank lines.
//
//   # a comment
//   tables                      the data folder's three tables, empty
//   statement ok                then the statement on the next lines
//   statement count 3           it must change 3 rows
//   statement error TEXT        it must fail with a message containing TEXT
//   query                       a SELECT; after "----" the expected CSV (header and rows)
//   ? text:abc                  (after a header line) a bound parameter: text:, number:, date:, null
//   include FILE                the blocks of another script of the folder
struct SqlScriptBlock
{
    enum class Kind { Tables, Statement, Query };
    Kind kind = Kind::Statement;
    int line = 0;
    qint64 count = -1; // expected changed rows; -1 when not checked
    QString error;     // expected error text; empty when success is expected
    bool expectError = false;
    QList<Value> parameters;
    QString sql;
    QStringList expected; // CSV lines of a query
};

class SqlScript
{
public:
    // Throws nothing; a malformed script yields an error message.
    static QList<SqlScriptBlock> load(const QString& path, QString* error);
};
