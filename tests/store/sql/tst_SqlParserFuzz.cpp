#include "SqlScript.h"

#include "store/sql/SqlEngine.h"

#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// Thousands of mutated statements (cut, spliced, with tokens dropped or repeated)
// must give either a result or an error that names a position; never a crash.
// Mutated SELECTs also run, read-only, on a small data folder.
class TestSqlParserFuzz : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void mutatedStatements();
};

namespace {

QStringList corpus()
{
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

QString mutate(const QString& s, QRandomGenerator& rng, const QStringList& pieces)
{
    static const QStringList tokens = {QStringLiteral("("), QStringLiteral(")"), QStringLiteral(","),
                                       QStringLiteral("\""), QStringLiteral("'"), QStringLiteral("SELECT"),
                                       QStringLiteral("FROM"), QStringLiteral("WHERE"), QStringLiteral("AND"),
                                       QStringLiteral("NOT"), QStringLiteral("IN"), QStringLiteral("?"),
                                       QStringLiteral("*"), QStringLiteral("."), QStringLiteral("JOIN"),
                                       QStringLiteral("ON"), QStringLiteral("CAST("), QStringLiteral("TRIM("),
                                       QStringLiteral("NULL"), QStringLiteral("1e400"), QStringLiteral("--"),
                                       QStringLiteral(";"), QStringLiteral("\t"), QStringLiteral("\n"),
                                       QStringLiteral("Ș"), QStringLiteral("ORDER BY"), QStringLiteral("GROUP BY")};
    QString t = s;
    const int n = int(t.size());
    switch (rng.bounded(6)) {
    case 0: // cut at a random point
        t.truncate(rng.bounded(n + 1));
        break;
    case 1: { // drop a run of characters
        const int at = rng.bounded(n + 1);
        t.remove(at, rng.bounded(12));
        break;
    }
    case 2: // insert a token
        t.insert(rng.bounded(n + 1), u' ' + tokens[rng.bounded(int(tokens.size()))] + u' ');
        break;
    case 3: { // repeat a slice
        const int at = rng.bounded(n + 1);
        const int len = rng.bounded(20);
        t.insert(rng.bounded(n + 1), t.mid(at, len));
        break;
    }
    case 4: { // splice with another statement
        const QString& other = pieces[rng.bounded(int(pieces.size()))];
        t = t.left(rng.bounded(n + 1)) + other.mid(rng.bounded(int(other.size()) + 1));
        break;
    }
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
    QVERIFY(statements.size() > 50);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const SqlEngine engine(folder.path());
    QVERIFY(engine.execute(QStringLiteral("CREATE TABLE \"e.dbf\" (ID DECIMAL(5,0), NAME CHAR(10), D DATE)")).ok());
    QVERIFY(engine.execute(QStringLiteral("INSERT INTO \"e.dbf\" VALUES (1, \"a\", \"01.01.2024\"), (2, \"b\", NULL)")).ok());

    QRandomGenerator rng(20240117);
    static const QRegularExpression position(QStringLiteral("\\(linia \\d+, coloana \\d+\\)$"));
    static const QRegularExpression select(QStringLiteral("^\\s*SELECT\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tableName(QStringLiteral("\"[^\"]*\\.dbf\""), QRegularExpression::CaseInsensitiveOption);
    int failures = 0;
    for (int i = 0; i < 6000; ++i) {
        QString s = statements[rng.bounded(int(statements.size()))];
        const int rounds = 1 + rng.bounded(3);
        for (int r = 0; r < rounds; ++r)
            s = mutate(s, rng, statements);
        const Status parsed = SqlEngine::check(s);
        if (!parsed.ok()) {
            ++failures;
            QVERIFY2(position.match(parsed.error()).hasMatch(), qPrintable(s + QStringLiteral("\n→ ") + parsed.error()));
            continue;
        }
        // Reading only, and only the folder's own table.
        if (select.match(s).hasMatch()) {
            s.replace(tableName, QStringLiteral("\"e.dbf\""));
            const Result<SqlEngine::Outcome> r = engine.run(s, {Value::number(1), Value::text(QStringLiteral("a"))});
            if (!r.ok())
                QVERIFY2(!r.error().isEmpty(), qPrintable(s));
        }
    }
    QVERIFY(failures > 1000);

    // Nesting deeper than any statement needs is refused before it exhausts the stack.
    for (const QString& piece : {QStringLiteral("("), QStringLiteral("NOT "), QStringLiteral("- "),
                                 QStringLiteral("(SELECT ")}) {
        const QString deep = QStringLiteral("SELECT ") + piece.repeated(100000) + QStringLiteral("1");
        const Status st = SqlEngine::check(deep);
        QVERIFY(!st.ok());
        QVERIFY2(st.error().contains(QStringLiteral("prea adanc")), qPrintable(st.error()));
    }
}

QTEST_GUILESS_MAIN(TestSqlParserFuzz)
#include "tst_SqlParserFuzz.moc"
