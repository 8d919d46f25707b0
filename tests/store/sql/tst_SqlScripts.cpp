/*
 * Turns each *.test script into one data row of a Qt test and runs its blocks in file order on one
 * temporary folder, so the blocks of a script share the data on disk and their order matters.
 * Failed comparisons are gathered in a list and reported together at the end, while a script that
 * does not load or a failed table creation ends that row at once.
 */
#include "SqlScript.h"

#include "store/Tables.h"
#include "store/sql/CsvWriter.h"
#include "store/sql/SqlEngine.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// Runs every engine script of scripts/: statements against a fresh data folder,
// with the rows or the error each one must give.
class TestSqlScripts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void scripts_data();
    void scripts();
};

void TestSqlScripts::scripts_data()
{
    QTest::addColumn<QString>("path");
    const QDir dir(QStringLiteral(FOCARIX_SQL_SCRIPTS));
    const QStringList names = dir.entryList({QStringLiteral("*.test")}, QDir::Files, QDir::Name);
    // Without names there would be no data row and no script would run, so an empty or wrong
    // folder has to count as a failure.
    QVERIFY(!names.isEmpty());
    for (const QString& n : names)
        QTest::newRow(qPrintable(n)) << dir.filePath(n);
}

void TestSqlScripts::scripts()
{
    QFETCH(QString, path);
    QString error;
    const QList<SqlScriptBlock> blocks = SqlScript::load(path, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const SqlEngine engine(folder.path());
    QStringList failures;
    // Notes the failure and hands ok back, so the caller can skip checks that need a valid result.
    // QVERIFY here would leave at the first mismatch and hide the later ones.
    auto check = [&failures](bool ok, const QString& what) {
        if (!ok)
            failures.append(what);
        return ok;
    };
    for (const SqlScriptBlock& b : blocks) {
        const QString where = QStringLiteral("line %1: %2").arg(b.line).arg(b.sql);
        if (b.kind == SqlScriptBlock::Kind::Tables) {
            const Status st = Tables::createTables(folder.path());
            QVERIFY2(st.ok(), qPrintable(st.error()));
            continue;
        }
        const Result<SqlEngine::Outcome> r = engine.run(b.sql, b.parameters);
        if (b.expectError) {
            // The expected text needs to be only a part of the message, and it is looked for only
            // when the statement did fail.
            if (check(!r.ok(), where + QStringLiteral("\n  succeeded, an error was expected")))
                check(r.error().contains(b.error),
                      where + QStringLiteral("\n  error: ") + r.error() + QStringLiteral("\n  expected: ") + b.error);
            continue;
        }
        if (!check(r.ok(), where + QStringLiteral("\n  error: ") + r.error()))
            continue;
        if (b.kind == SqlScriptBlock::Kind::Statement) {
            // A negative count skips the comparison, while 0 is compared and so requires that
            // nothing changed.
            if (b.count >= 0)
                check(r.value().changed == b.count,
                      where + QStringLiteral("\n  changed %1 rows, expected %2").arg(r.value().changed).arg(b.count));
            continue;
        }
        if (!check(bool(r.value().rows), where + QStringLiteral("\n  not a query")))
            continue;
        QString csv;
        QTextStream out(&csv);
        CsvWriter::write(*r.value().rows, out);
        out.flush();
        QStringList got = csv.split(QStringLiteral("\r\n"));
        // Splitting "a\r\nb\r\n" gives a, b and an empty piece. Only that last piece goes; an
        // empty line before it still counts as a row.
        if (!got.isEmpty() && got.last().isEmpty())
            got.removeLast();
        check(got == b.expected, where + QStringLiteral("\n  got:\n    ") + got.join(QStringLiteral("\n    "))
                                     + QStringLiteral("\n  expected:\n    ")
                                     + b.expected.join(QStringLiteral("\n    ")));
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("\n\n"))));
}

QTEST_GUILESS_MAIN(TestSqlScripts)
#include "tst_SqlScripts.moc"
