/*
 * Fills a command registry in this process and checks the two texts made from it. The completion
 * script is written to a temporary folder once, and a real bash then sources it for each row; the
 * manual page is printed into a string and searched. Both tests depend on initTestCase, which Qt
 * Test runs first, for the filled registry.
 */
#include "app/CliCommands.h"
#include "app/CliRegistry.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The manual page and the bash completion are made from the command table at build
// time: they must know every command and subcommand that --help knows.
class TestCliDocs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void completion_data();
    void completion();
    void manPageNamesEverySubcommand();

private:
    CliRegistry m_registry;
    QTemporaryDir m_dir;
};

void TestCliDocs::initTestCase()
{
    registerCliCommands(m_registry);
    QVERIFY(m_dir.isValid());
    QFile script(m_dir.filePath(QStringLiteral("focarix-cli")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    // Declared after the file, the stream is destroyed before it and so writes out its buffer
    // while the file is still open.
    QTextStream out(&script);
    m_registry.printBashCompletion(out);
}

void TestCliDocs::completion_data()
{
    QTest::addColumn<QStringList>("words"); // after the program's name, the last one being completed
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QStringList>("notOffered");
    QTest::newRow("a command") << QStringList{"rep"} << QStringList{"report", "repair"} << QStringList{"remote"};
    // The empty last word is what bash passes when the cursor stands after a space: nothing typed
    // yet, so all subcommands are offered.
    QTest::newRow("the reports") << QStringList{"report", ""}
                                 << QStringList{"ajpis", "suppliers", "persons", "members", "merge", "--help"}
                                 << QStringList{"--data"};
    // --accounts belongs to the treasury report; offering it here would mean that the options of
    // different reports are mixed.
    QTest::newRow("a report's options") << QStringList{"report", "suppliers", "--data", "D", "--"}
                                        << QStringList{"--layout", "--supplier", "--out"}
                                        << QStringList{"--accounts", "--month"};
    QTest::newRow("an option inside an alternative")
        << QStringList{"number", "referrals", "--s"} << QStringList{"--same-as-application", "--start"}
        << QStringList{};
    QTest::newRow("the remote account's requests")
        << QStringList{"remote", ""} << QStringList{"confirm", "forgot", "password", "download"} << QStringList{};
    QTest::newRow("a command without subcommands")
        << QStringList{"xlsx-fill", "--"} << QStringList{"--sql", "--tag", "--zero"} << QStringList{};
}

void TestCliDocs::completion()
{
    QFETCH(QStringList, words);
    QFETCH(QStringList, offered);
    QFETCH(QStringList, notOffered);
    QStringList quoted{QStringLiteral("focarix-cli")};
    // The quotes keep an empty word as an element of the bash array. Without them {"report", ""}
    // would give two elements, and COMP_CWORD=2 would point past the end.
    for (const QString& w : words)
        quoted << u'\'' + w + u'\'';
    // Does by hand what bash does on Tab: sets the words and the index of the current one, calls
    // the completion function and prints its replies one per line. The program's name is element
    // 0, so the index of the last word equals words.size().
    const QString script = QStringLiteral("source ./focarix-cli; COMP_WORDS=(%1); COMP_CWORD=%2; _focarix_cli; "
                                          "printf '%s\\n' \"${COMPREPLY[@]}\"")
                               .arg(quoted.join(u' '))
                               .arg(words.size());
    QProcess bash;
    bash.setWorkingDirectory(m_dir.path());
    bash.start(QStringLiteral("bash"), {QStringLiteral("-c"), script});
    QVERIFY(bash.waitForFinished(30000));
    QCOMPARE(bash.exitCode(), 0);
    // With no replies, printf still prints one empty line, which must not count as a reply.
    const QStringList replies = QString::fromUtf8(bash.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& w : offered)
        QVERIFY2(replies.contains(w), qPrintable(w + QStringLiteral(" not in ") + replies.join(u' ')));
    for (const QString& w : notOffered)
        QVERIFY2(!replies.contains(w), qPrintable(w));
}

void TestCliDocs::manPageNamesEverySubcommand()
{
    QString page;
    QTextStream out(&page);
    m_registry.printManPage(out);
    out.flush();
    // The page writes each hyphen as "\-", so xlsx-fill is searched as "xlsx\-fill". The text is
    // taken by value because replace changes it in place.
    auto man = [](QString text) { return text.replace(u'-', QLatin1String("\\-")); };
    for (const CliRegistry::Command& c : m_registry.commands()) {
        QVERIFY2(page.contains(QStringLiteral(".B ") + man(c.name) + u'\n'), qPrintable(c.name));
        for (const CliRegistry::Subcommand& s : c.subcommands)
            QVERIFY2(page.contains(QStringLiteral("\\fB") + man(c.name + u' ' + s.name)),
                     qPrintable(c.name + u' ' + s.name));
    }
    // An option tied to one alternative has to stay next to it in the manual page as well.
    QVERIFY(page.contains(QStringLiteral("\\-\\-layout eon|cez \\-\\-supplier NAME")));
    QVERIFY(page.contains(QStringLiteral("FOCARIX_NEW_PASSWORD")));
}

QTEST_GUILESS_MAIN(TestCliDocs)
#include "tst_CliDocs.moc"
