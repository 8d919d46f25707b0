/*
 * Feeds the SQL parser damaged and oversized statements and checks how it answers. The real
 * statements of the script files are the seed: they are mutated by a seeded generator, checked by
 * SqlEngine::check, and those that still parse and begin with SELECT are run on a two-row table.
 * Statements refused by the check must carry a position, while errors from running need just a
 * message. The second test builds long operator chains from a template, a term and an operator,
 * and compares either the computed value or the start of the depth error.
 */
#include "SqlScript.h"

#include "store/sql/SqlEngine.h"
#include "store/sql/ValueOps.h"

#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// Thousands of mutated statements (cut, spliced, with tokens dropped or repeated)
// must give either a result or an error that names a position; never a crash.
// Mutated SELECTs also run, read-only, on a small data folder. So must statements
// deeper than any the program writes.
class TestSqlParserFuzz : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void mutatedStatements();
    void operatorChains_data();
    void operatorChains();
};

namespace {

QStringList corpus()
{
    // The folder comes from a macro set by the build. Blocks without SQL are left out, so a
    // statement picked later has at least one character; too few statements are noticed by the
    // caller.
    QStringList statements;
    const QDir dir(QStringLiteral(FOCARIX_SQL_SCRIPTS));
    for (const QString& name : dir.entryList({QStringLiteral("*.test"), QStringLiteral("*.fixture")}, QDir::Files)) {
        QString error;
        for (const SqlScriptBlock& b : SqlScript::load(dir.filePath(name), &error))
            if (!b.sql.isEmpty())
                statements.append(b.sql);
    }
    return statements;
}

// Makes one random edit to a copy of the statement and returns it. The result may be empty or even
// unchanged, for instance after a cut at the very end.
QString mutate(const QString& s, QRandomGenerator& rng, const QStringList& pieces)
{
    static const QStringList tokens = {
        QStringLiteral("("),     QStringLiteral(")"),        QStringLiteral(","),       QStringLiteral("\""),
        QStringLiteral("'"),     QStringLiteral("SELECT"),   QStringLiteral("FROM"),    QStringLiteral("WHERE"),
        QStringLiteral("AND"),   QStringLiteral("NOT"),      QStringLiteral("IN"),      QStringLiteral("?"),
        QStringLiteral("*"),     QStringLiteral("."),        QStringLiteral("JOIN"),    QStringLiteral("ON"),
        QStringLiteral("CAST("), QStringLiteral("TRIM("),    QStringLiteral("NULL"),    QStringLiteral("1e400"),
        QStringLiteral("--"),    QStringLiteral(";"),        QStringLiteral("\t"),      QStringLiteral("\n"),
        QStringLiteral("Ș"),     QStringLiteral("ORDER BY"), QStringLiteral("GROUP BY")};
    QString t = s;
    // Length before the edit. The upper limit of bounded is exclusive, so bounded(n + 1) gives 0
    // to n, the end included, and stays valid for an empty text where n is 0.
    const int n = int(t.size());
    switch (rng.bounded(6)) {
    case 0: // cut at a random point
        t.truncate(rng.bounded(n + 1));
        break;
    case 1: { // drop a run of characters
        const int at = rng.bounded(n + 1);
        // Removes 0 to 11 characters; QString stops at the end of the text when fewer are left.
        t.remove(at, rng.bounded(12));
        break;
    }
    case 2: // insert a token
        // The blanks make the token stand apart from its neighbours, so the parser meets it as a
        // word or sign and not as part of a longer name.
        t.insert(rng.bounded(n + 1), u' ' + tokens[rng.bounded(int(tokens.size()))] + u' ');
        break;
    case 3: { // repeat a slice
        const int at = rng.bounded(n + 1);
        const int len = rng.bounded(20);
        // mid makes its copy before the insertion changes the text, so the slice comes from the
        // old statement. It may be empty or cut short by the end.
        t.insert(rng.bounded(n + 1), t.mid(at, len));
        break;
    }
    case 4: { // splice with another statement
        const QString& other = pieces[rng.bounded(int(pieces.size()))];
        // A random beginning of this statement is joined to a random end of the other, so the join
        // can fall inside a name, a number or a quoted text.
        t = t.left(rng.bounded(n + 1)) + other.mid(rng.bounded(int(other.size()) + 1));
        break;
    }
    // The new character is printable ASCII, 32 to 126. An empty text has no character to replace,
    // hence the test of n.
    default: // replace one character
        if (n > 0)
            t[rng.bounded(n)] = QChar(char16_t(32 + rng.bounded(95)));
        break;
    }
    return t;
}

} // namespace

void TestSqlParserFuzz::mutatedStatements()
{
    const QStringList statements = corpus();
    // Guards against a missing or moved script folder, with which the loop below would have
    // nothing to pick from.
    QVERIFY(statements.size() > 50);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const SqlEngine engine(folder.path());
    QVERIFY(engine.execute(QStringLiteral("CREATE TABLE \"e.dbf\" (ID DECIMAL(5,0), NAME CHAR(10), D DATE)")).ok());
    QVERIFY(engine.execute(QStringLiteral("INSERT INTO \"e.dbf\" VALUES (1, \"a\", \"01.01.2024\"), (2, \"b\", NULL)"))
                .ok());

    // The fixed seed gives the same run of numbers at each start, so a failing statement can be
    // met again with the same build and scripts.
    QRandomGenerator rng(20240117);
    // The pattern is tied to the end of the message: the line and column must be the last thing in
    // it.
    static const QRegularExpression position(QStringLiteral("\\(linia \\d+, coloana \\d+\\)$"));
    static const QRegularExpression select(QStringLiteral("^\\s*SELECT\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tableName(QStringLiteral("\"[^\"]*\\.dbf\""),
                                              QRegularExpression::CaseInsensitiveOption);
    int failures = 0;
    for (int i = 0; i < 6000; ++i) {
        QString s = statements[rng.bounded(int(statements.size()))];
        // One to three edits on top of each other, so later ones also work on text that is already
        // broken.
        const int rounds = 1 + rng.bounded(3);
        for (int r = 0; r < rounds; ++r)
            s = mutate(s, rng, statements);
        // The check parses without running, so mutated INSERT, UPDATE or DELETE statements cannot
        // change the table.
        const Status parsed = SqlEngine::check(s);
        if (!parsed.ok()) {
            ++failures;
            QVERIFY2(position.match(parsed.error()).hasMatch(),
                     qPrintable(s + QStringLiteral("\n→ ") + parsed.error()));
            continue;
        }
        // Reading only, and only the folder's own table.
        if (select.match(s).hasMatch()) {
            // The scripts name tables that do not exist in this folder. Pointing the quoted .dbf
            // names at e.dbf lets more statements get past opening a table.
            s.replace(tableName, QStringLiteral("\"e.dbf\""));
            // Two values are on offer for the ? marks, but a mutated statement may have more of
            // them or name unknown columns, so a failed run is fine as long as it says why.
            const Result<SqlEngine::Outcome> r = engine.run(s, {Value::number(1), Value::text(QStringLiteral("a"))});
            if (!r.ok())
                QVERIFY2(!r.error().isEmpty(), qPrintable(s));
        }
    }
    // More than 1,000 of the 6,000 must be refused; fewer would mean that the edits hardly damage
    // anything and the error path is barely tested.
    QVERIFY(failures > 1000);

    // Nesting deeper than any statement needs is refused before it exhausts the stack.
    for (const QString& piece :
         {QStringLiteral("("), QStringLiteral("NOT "), QStringLiteral("- "), QStringLiteral("(SELECT ")}) {
        const QString deep = QStringLiteral("SELECT ") + piece.repeated(100000) + QStringLiteral("1");
        const Status st = SqlEngine::check(deep);
        QVERIFY(!st.ok());
        // These statements are incomplete anyway, for example with 100,000 parentheses left open,
        // so a refusal alone proves nothing. The text shows that the depth limit stopped the
        // parser and not the missing end.
        QVERIFY2(st.error().contains(QStringLiteral("prea adanc")), qPrintable(st.error()));
    }
}

// A chain of one operator (AND, OR, + or ||) is one node of the tree, whatever its
// length; one of -, * or / is one more level for every operator, and a chain too long
// is refused with a position, one within the limit computes.
void TestSqlParserFuzz::operatorChains_data()
{
    QTest::addColumn<QString>("statement"); // %1: the chain
    QTest::addColumn<QString>("term");
    QTest::addColumn<QString>("op");
    QTest::addColumn<int>("terms");
    QTest::addColumn<QString>("expected"); // the value of X, or the error's start

    // The filter leaves the row with ID 1 and NAME "a", so a chain of n terms has a value known
    // beforehand: n for a sum of ID, n letters a for joined names.
    const QString value = QStringLiteral("SELECT %1 AS X FROM \"e.dbf\" WHERE ID = 1");
    // Here the chain is the condition and the result is the ID it lets through. The conditions
    // below hold for the second row alone, so X is 2.
    const QString where = QStringLiteral("SELECT ID AS X FROM \"e.dbf\" WHERE %1");
    // Ends before the column number, as the column depends on where in the chain the limit is
    // reached.
    const QString tooDeep = QStringLiteral("Expresie prea adanc imbricata (linia 1, coloana ");
    QTest::newRow("+ of 20000") << value << "ID"
                                << " + " << 20000 << "20000";
    QTest::newRow("- of 20000") << value << "ID"
                                << " - " << 20000 << tooDeep;
    QTest::newRow("* of 20000") << value << "ID"
                                << " * " << 20000 << tooDeep;
    QTest::newRow("/ of 20000") << value << "ID"
                                << " / " << 20000 << tooDeep;
    QTest::newRow("|| of 20000") << value << "NAME"
                                 << " || " << 20000 << QString(20000, u'a');
    QTest::newRow("text + of 20000") << value << "NAME"
                                     << " + " << 20000 << QString(20000, u'a');
    QTest::newRow("AND of 300") << where << "ID > 1"
                                << " AND " << 300 << "2";
    QTest::newRow("AND of 20000") << where << "ID > 1"
                                  << " AND " << 20000 << "2";
    QTest::newRow("OR of 20000") << where << "ID = 2"
                                 << " OR " << 20000 << "2";
    // Each term is itself an OR in parentheses. Their depth must not add up along the AND chain:
    // the terms lie side by side, not one inside another.
    QTest::newRow("AND of nested ORs") << where << "(ID = 2 OR ID = 3)"
                                       << " AND " << 20000 << "2";
    QTest::newRow("- in a sub-query") << QStringLiteral("SELECT (SELECT %1 FROM \"e.dbf\" WHERE ID = 2) AS X") << "ID"
                                      << " - " << 20000 << tooDeep;
    // The chain has just three terms; it is the 200 parentheses around it that use up the depth.
    QTest::newRow("+ in 200 parentheses") << QStringLiteral("SELECT ") + QString(200, u'(') + QStringLiteral("%1")
                                                 + QString(200, u')') + QStringLiteral(" AS X FROM \"e.dbf\"")
                                          << "ID"
                                          << " + " << 3 << tooDeep;
    QTest::newRow("+ of 150") << value << "ID"
                              << " + " << 150 << "150";
    QTest::newRow("|| of 150") << value << "NAME"
                               << " || " << 150 << QString(150, u'a');
    QTest::newRow("OR of 150") << where << "ID = 2"
                               << " OR " << 150 << "2";
}

void TestSqlParserFuzz::operatorChains()
{
    QFETCH(QString, statement);
    QFETCH(QString, term);
    QFETCH(QString, op);
    QFETCH(int, terms);
    QFETCH(QString, expected);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const SqlEngine engine(folder.path());
    QVERIFY(engine.execute(QStringLiteral("CREATE TABLE \"e.dbf\" (ID DECIMAL(5,0), NAME CHAR(10))")).ok());
    QVERIFY(engine.execute(QStringLiteral("INSERT INTO \"e.dbf\" VALUES (1, \"a\"), (2, \"b\")")).ok());

    // Makes a list of that many copies of the term; join puts the operator between them, so 3
    // terms of ID give "ID + ID + ID".
    QStringList chain(terms, term);
    const Result<Dataset> r = engine.query(statement.arg(chain.join(op)));
    // The expected text itself tells the two kinds of rows apart: no computed value in the table
    // starts with this word.
    if (expected.startsWith(QLatin1String("Expresie"))) {
        QVERIFY(!r.ok());
        QVERIFY2(r.error().startsWith(expected), qPrintable(r.error()));
        return;
    }
    QVERIFY2(r.ok(), qPrintable(r.error()));
    QCOMPARE(ValueOps::toText(r.value().value(QStringLiteral("X"))), expected);
}

QTEST_GUILESS_MAIN(TestSqlParserFuzz)
#include "tst_SqlParserFuzz.moc"
