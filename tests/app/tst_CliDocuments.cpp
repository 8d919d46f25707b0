/*
 * Runs the document and number commands against one data folder with two approved applications,
 * then checks exit codes, messages, written files and, through SqlEngine, the stored numbers. The
 * folder is made once in initTestCase and shared, so numbers and log entries stay from one test to
 * the next. Qt Test runs the slots in the order of their declaration, and
 * numberingThenDispositions relies on it: it expects a log that holds its own two entries only.
 */
#include "core/RuntimeContext.h"
#include "store/Tables.h"
#include "store/sql/SqlEngine.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// focarix-cli document and number on a small data folder: what is written, and
// exit codes 0 done, 1 failed (unknown application, empty interval), 2 wrong usage.
class TestCliDocuments : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void commands_data();
    void commands();
    void keptFormIsCopied();
    void numberingThenDispositions();
    void approvedShareOneNumber_data();
    void approvedShareOneNumber();

private:
    int run(const QStringList& args, QString* err = nullptr);
    // Usable only after initTestCase has made the context. The rows of commands_data call it too,
    // which works because Qt Test builds them later.
    QString data() const { return m_context->dataFolder(); }
    // Declared before the context, so the folder is removed only after the context is gone.
    QTemporaryDir m_dir;
    std::unique_ptr<RuntimeContext> m_context;
};

void TestCliDocuments::approvedShareOneNumber_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("numbers"); // POP ANA's, ION DAN's
    // "Aprobate" ticks the same number, as the dialog does; any other choice leaves it off.
    QTest::newRow("aprobate") << QStringList{"--only", "aprobate"} << QStringList{"40", "40"};
    // The interval 1 to 10 covers both applications. From 40 on, one by one gives POP ANA 40 and
    // ION DAN 41; with a shared number both get 40.
    QTest::newRow("aprobate, one by one") << QStringList{"--only", "aprobate", "--no-same"} << QStringList{"40", "41"};
    QTest::newRow("toate") << QStringList{"--only", "toate"} << QStringList{"40", "41"};
    QTest::newRow("toate, the same") << QStringList{"--only", "toate", "--same"} << QStringList{"40", "40"};
}

void TestCliDocuments::approvedShareOneNumber()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, numbers);
    QString err;
    // The applications are the same in each row and keep what an earlier row stored, so every run
    // passes --clear and is expected to begin at 40 again.
    QCOMPARE(run(QStringList{"number", "dispositions", "--data", data(), "--month", "03.2025", "--from", "1", "--to",
                             "10", "--start", "40", "--date", "01.04.2025", "--clear"}
                     + options,
                 &err),
             0);
    // 24302 is how the table stores the month that the commands call 03.2025. Sorting by NRCRT
    // puts POP ANA first, in the order the rows list the numbers.
    Result<Dataset> q =
        SqlEngine(data()).query("SELECT NR_DISP FROM \"Cereri.dbf\" WHERE LUNACRT=24302 ORDER BY NRCRT");
    QVERIFY(q.ok());
    QStringList got;
    for (q.value().first(); !q.value().eof(); q.value().next())
        got << q.value().value(0).toText().trimmed();
    QCOMPARE(got, numbers);
}

// Returns the exit code, or -1 when the program did not start or did not end within a minute; no
// row expects -1, so that fails the comparison. In that case err stays as it was.
int TestCliDocuments::run(const QStringList& args, QString* err)
{
    QProcess p;
    p.start(QStringLiteral(FOCARIX_BIN_DIR "/focarix-cli"), args);
    if (!p.waitForFinished(60000))
        return -1;
    if (err)
        *err = QString::fromUtf8(p.readAllStandardError());
    return p.exitCode();
}

void TestCliDocuments::initTestCase()
{
    m_context = std::make_unique<RuntimeContext>(m_dir.filePath("home"), m_dir.filePath("machine"));
    QVERIFY(m_context->prepareFolders());
    QVERIFY(Tables::createTables(*m_context));
    // The application numbers 5 and 6 differ from the positions 1 and 2, so a mix-up of the two
    // shows. Both are APROBAT, so "aprobate" and "toate" select the same records and the rows
    // differ only in how they number.
    const Result<qint64> r = SqlEngine(data()).execute(
        "INSERT INTO \"Cereri.dbf\" (NRCRT, LUNACRT, NR_CERE, DATACERE, TITULAR, CNP, STATUT) VALUES "
        "(1, 24302, 5, \"05.03.2025\", \"POP ANA\", \"2\", \"APROBAT\"), "
        "(2, 24302, 6, \"05.03.2025\", \"ION DAN\", \"1\", \"APROBAT\")");
    QVERIFY2(r.ok(), qPrintable(r.error()));
}

void TestCliDocuments::commands_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("stderrContains");
    const QString out = m_dir.filePath("out.rtf");
    const QStringList month{"--data", data(), "--month", "03.2025"};
    QTest::newRow("sheet") << (QStringList{"document", "sheet"} + month + QStringList{"--app", "1", "--out", out}) << 0
                           << QString();
    QTest::newRow("unknown application") << (QStringList{"document", "form"} + month
                                             + QStringList{"--app", "9", "--out", out})
                                         << 1 << QStringLiteral("nu exista");
    // Application 1 exists, but in 03.2025: its position alone must not find it.
    QTest::newRow("application of another month")
        << (QStringList{"document", "form", "--data", data(), "--month", "02.2025", "--app", "1", "--out", out}) << 1
        << QStringLiteral("nu exista");
    // The tests number from 30 and from 40 for two applications, so 50 to 60 stays empty whatever
    // ran before.
    QTest::newRow("empty interval of dispositions")
        << (QStringList{"document", "dispositions"} + month
            + QStringList{"--kind", "stabilire", "--from", "50", "--to", "60", "--date", "01.04.2025", "--out", out})
        << 1 << QStringLiteral("Nu exista nici un numar de dipozitie in intervalul 50 - 60 !");
    QTest::newRow("empty interval of referrals")
        << (QStringList{"document", "referrals"} + month
            + QStringList{"--from", "50", "--to", "60", "--date", "01.04.2025", "--out", out})
        << 1 << QStringLiteral("Nu exista niciun Referat in intervalul 50 - 60 !");
    QTest::newRow("unknown kind") << (QStringList{"document", "dispositions"} + month
                                      + QStringList{"--kind", "x", "--from", "1", "--to", "2", "--date", "01.04.2025",
                                                    "--out", out})
                                  << 2 << QStringLiteral("--kind");
    QTest::newRow("missing output") << (QStringList{"document", "form"} + month + QStringList{"--app", "1"}) << 2
                                    << QStringLiteral("--out");
    QTest::newRow("wrong month") << (QStringList{"document", "form", "--data", data(), "--month", "2025", "--app", "1",
                                                 "--out", out})
                                 << 2 << QStringLiteral("MM.YYYY");
    // Both numbers are readable but in the wrong order: this counts as a failed run with code 1,
    // not as wrong usage with code 2.
    QTest::newRow("numbering interval 5 to 3")
        << (QStringList{"number", "dispositions"} + month
            + QStringList{"--from", "5", "--to", "3", "--start", "1", "--date", "01.04.2025"})
        << 1 << QStringLiteral("Intervalul ales este incorect!");
    QTest::newRow("same and not same") << (QStringList{"number", "dispositions"} + month
                                           + QStringList{"--from", "1", "--to", "3", "--start", "1", "--date",
                                                         "01.04.2025", "--same", "--no-same"})
                                       << 2 << QStringLiteral("--no-same");
    QTest::newRow("referral numbering from 0")
        << (QStringList{"number", "referrals"} + month + QStringList{"--from", "1", "--to", "3", "--start", "0"}) << 1
        << QStringLiteral("Primul numar incorect!");
}

void TestCliDocuments::commands()
{
    QFETCH(QStringList, args);
    QString err;
    // QTEST fetches the column "code" itself and compares the result with it. The run also fills
    // err for the check below.
    QTEST(run(args, &err), "code");
    QFETCH(QString, stderrContains);
    QVERIFY2(err.contains(stderrContains), qPrintable(err));
}

void TestCliDocuments::keptFormIsCopied()
{
    // The name carries the 2 of the application asked for below. Finding this text unchanged in
    // the output proves that the kept file was copied and no new form was made.
    QFile kept(data() + QStringLiteral("/CS2.rtf"));
    QVERIFY(kept.open(QIODevice::WriteOnly));
    kept.write("{\\rtf1\r\n\\pard corrected by hand\\par\r\n}\r\n");
    // Closing writes the buffered text to disk, where the child process has to find it.
    kept.close();
    const QString out = m_dir.filePath("cs.rtf");
    QCOMPARE(run({"document", "form-short", "--data", data(), "--month", "03.2025", "--app", "2", "--out", out}), 0);
    QFile copy(out);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), QByteArray("{\\rtf1\r\n\\pard corrected by hand\\par\r\n}\r\n"));
}

void TestCliDocuments::numberingThenDispositions()
{
    // --no-same is needed because "aprobate" alone gives one shared number. Here POP ANA gets 30
    // and ION DAN 31, the interval printed below.
    QCOMPARE(run({"number", "dispositions", "--data", data(), "--month", "03.2025", "--from", "1", "--to", "10",
                  "--start", "30", "--date", "01.04.2025", "--only", "aprobate", "--no-same"}),
             0);
    // Referrals take over the application numbers 5 and 6, which is why the referral printed
    // further down is number 6.
    QCOMPARE(run({"number", "referrals", "--data", data(), "--month", "03.2025", "--same-as-application"}), 0);
    const QString out = m_dir.filePath("disp.rtf");
    QCOMPARE(run({"document", "dispositions", "--data", data(), "--month", "03.2025", "--kind", "stabilire", "--from",
                  "30", "--to", "31", "--date", "01.04.2025", "--out", out}),
             0);
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray doc = f.readAll();
    QVERIFY(doc.contains("POP ANA"));
    QVERIFY(doc.contains("ION DAN"));
    QVERIFY(doc.indexOf("POP ANA") < doc.indexOf("ION DAN")); // 30 before 31
    // Two dispositions need one page break between them and none after the last.
    QCOMPARE(doc.count("\\page"), 1);
    const QString refs = m_dir.filePath("ref.rtf");
    // Both ends of the interval count, so 6 to 6 selects exactly one referral.
    QCOMPARE(run({"document", "referrals", "--data", data(), "--month", "03.2025", "--from", "6", "--to", "6", "--date",
                  "02.04.2025", "--out", refs}),
             0);
    Result<Dataset> log = SqlEngine(data()).query("SELECT ACTIUNE FROM \"Log.dbf\" ORDER BY IDLOG");
    QVERIFY(log.ok());
    QStringList lines;
    for (log.value().first(); !log.value().eof(); log.value().next())
        lines << log.value().value(0).toText().trimmed();
    // Each numbering run leaves one entry; printing documents and the refused runs of commands
    // leave none. The approvedShareOneNumber rows number again, so they have to come after this
    // test.
    QCOMPARE(lines, (QStringList{"Numerotare Dispozitii.", "Numerotare Referate."}));
}

QTEST_GUILESS_MAIN(TestCliDocuments)
#include "tst_CliDocuments.moc"
