/*
 * Checks how list text from the server becomes an offer, how a download address is cut down to a
 * bare file name, and how version numbers are printed. The checks come in pairs: a slot ending in
 * _data fills a table, and Qt Test runs the slot of the matching name once for each row, fetching
 * the columns by name. Everything works on strings in memory, so no server or file is needed and
 * the rows do not depend on each other.
 */
#include "updater/UpdateList.h"
#include "updater/UpdateService.h"

#include <QtTest>

// The update list as the maker's server writes it, and the installer's file name
// taken from its address.
class tst_UpdateList : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void installerName_data();
    void installerName();
    void versionText_data();
    void versionText();
};

void tst_UpdateList::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("running");
    QTest::addColumn<bool>("newer");
    QTest::addColumn<QString>("offered"); // empty: no version line read
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("size");

    // Section 91 carries a higher version and a file, yet none of it may show up: without a [92]
    // line the result stays at its empty values.
    QTest::newRow("no section of the product") << "[91]\nVER=2.0000\n//altul\nFILE=http://x/Up.exe\n"
                                               << "1.0098" << false << "" << QStringList() << "" << 0;
    // The offer must be 1.0100 and not 9.0000, so lines read before our section leave no trace in
    // the result.
    QTest::newRow("other product first")
        << "[91]\nVER=9.0000\n//altul\nFILE=http://x/Alt.exe\n[92]\nVER=1.0100\n//nou\nFILE=http://x/UpFocarix.exe\n"
        << "1.0098" << true << "1.0100" << QStringList{"nou"} << "http://x/UpFocarix.exe" << 0;
    // "[920]" starts with "92", so the section number has to match as a whole and not as a prefix.
    QTest::newRow("section number only begins like ours") << "[920]\nVER=2.0000\n"
                                                          << "1.0098" << false << "" << QStringList() << "" << 0;
    // Change lines are gathered over every version above the running one: "prima" from 1.0101 and
    // "a doua" from 1.0100. VER=1.0098 ends the reading, which leaves "a treia" out. The offer is
    // the first version, 1.0101.
    QTest::newRow("several versions, stop at the running one")
        << "[92]\nVER=1.0101\nFILE=http://x/UpFocarix.exe\n//prima\nVER=1.0100\n//a doua\nVER=1.0098\n//a treia\n"
        << "1.0098" << true << "1.0101" << QStringList{"prima", "a doua"} << "http://x/UpFocarix.exe" << 0;
    // The offered version is filled in even when it is not newer. The change and FILE lines below
    // it are not taken, because reading has already stopped at the running version.
    QTest::newRow("only the running version") << "[92]\nVER=1.0098\n//veche\nFILE=http://x/UpFocarix.exe\n"
                                              << "1.0098" << false << "1.0098" << QStringList() << "" << 0;
    QTest::newRow("older than the running one") << "[92]\nVER=1.0050\nFILE=http://x/UpFocarix.exe\n"
                                                << "1.0098" << false << "1.0050" << QStringList() << "" << 0;
    QTest::newRow("lower-case version key") << "[92]\nver=1.0100\n//nou\n"
                                            << "1.0098" << true << "1.0100" << QStringList{"nou"} << "" << 0;
    QTest::newRow("size in units of 1024 bytes") << "[92]\nVER=1.0100\nSIZE=350\n"
                                                 << "1.0098" << true << "1.0100" << QStringList() << "" << 350;
    // A SIZE line that cannot be read as a whole number gives 10000, while a list with no SIZE
    // line at all gives 0.
    QTest::newRow("size not a number") << "[92]\nVER=1.0100\nSIZE=3,5 MB\n"
                                       << "1.0098" << true << "1.0100" << QStringList() << "" << 10000;
    QTest::newRow("CRLF, blanks and empty lines")
        << "\r\n  [92]  \r\n\r\n   VER=1.0100  \r\n  //   schimbare   \r\n\r\n  FILE=http://x/UpFocarix.exe  \r\n"
        << "1.0098" << true << "1.0100" << QStringList{"schimbare"} << "http://x/UpFocarix.exe" << 0;
    QTest::newRow("the next section ends ours") << "[92]\nVER=1.0100\n//nou\n[93]\n//strain\nFILE=http://x/Strain.exe\n"
                                                << "1.0098" << true << "1.0100" << QStringList{"nou"} << "" << 0;
    // "versiune" parses to 0, so even 0.0001 counts as newer.
    QTest::newRow("running version not a number counts as 0")
        << "[92]\nVER=0.0001\n"
        << "versiune" << true << "0.0001" << QStringList() << "" << 0;
}

void tst_UpdateList::parse()
{
    QFETCH(QString, text);
    QFETCH(QString, running);
    QFETCH(bool, newer);
    QFETCH(QString, offered);
    QFETCH(QStringList, changes);
    QFETCH(QString, file);
    QFETCH(int, size);

    // 92 is the section asked for; the running version goes in as the number parseVersion makes of
    // it, not as text.
    const UpdateList list = UpdateList::parse(text, 92, UpdateList::parseVersion(running));
    QCOMPARE(list.newer, newer);
    // A version of 0 prints as "0.0000", so an expected empty text cannot be compared with
    // versionText directly. It is handled apart, and the next check asks for the raw 0 instead.
    QCOMPARE(offered.isEmpty() ? QString() : UpdateList::versionText(list.offered), offered);
    if (offered.isEmpty())
        QCOMPARE(list.offered, qint64(0));
    QCOMPARE(list.changes, changes);
    QCOMPARE(list.fileAddress, file);
    QCOMPARE(list.sizeKb, size);
}

void tst_UpdateList::installerName_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("name"); // empty: not usable

    QTest::newRow("plain") << "http://www.focarix.ro/kit/UpFocarix.exe"
                           << "UpFocarix.exe";
    // The query holds a slash of its own: taking the text after the last slash without cutting the
    // query first would give "3".
    QTest::newRow("query is not part of the name") << "http://x/kit/UpFocarix.exe?v=2/3"
                                                   << "UpFocarix.exe";
    QTest::newRow("climbing out of the folder") << "http://x/../../etc/cron.d/job"
                                                << "job";
    // %2F has to be decoded before the last part is taken, otherwise the whole
    // "..%2F..%2Fbin%2Ffocarix" would count as one name.
    QTest::newRow("encoded slashes") << "http://x/kit/..%2F..%2Fbin%2Ffocarix"
                                     << "focarix";
    QTest::newRow("backslashes") << "http://x/kit\\..\\..\\Up.exe"
                                 << "Up.exe";
    // The blank, "$" and both brackets go, but the "x" between the brackets stays, hence the
    // double x in the result.
    QTest::newRow("blanks and symbols dropped") << "http://x/kit/Up Focarix$(x).exe"
                                                << "UpFocarixx.exe";
    QTest::newRow("hidden file") << "http://x/kit/.bashrc"
                                 << "bashrc";
    QTest::newRow("address ends in a slash") << "http://x/kit/"
                                             << "";
    // Leading dots are dropped, as in ".bashrc", so ".." leaves nothing and counts as not usable.
    QTest::newRow("only dots") << "http://x/kit/.."
                               << "";
    QTest::newRow("empty") << ""
                           << "";
}

void tst_UpdateList::installerName()
{
    QFETCH(QString, address);
    QFETCH(QString, name);
    QCOMPARE(UpdateService::installerName(address), name);
}

void tst_UpdateList::versionText_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("shown");

    QTest::newRow("four decimals") << "1.0098"
                                   << "1.0098";
    // Versions are decimal numbers, not parts split at the dot: 1.01 is the same as 1.0100 and so
    // is above 1.0098.
    QTest::newRow("two decimals") << "1.01"
                                  << "1.0100";
    QTest::newRow("whole") << "2"
                           << "2.0000";
    QTest::newRow("not a number") << "abc"
                                  << "0.0000";
}

void tst_UpdateList::versionText()
{
    QFETCH(QString, given);
    QFETCH(QString, shown);
    QCOMPARE(UpdateList::versionText(UpdateList::parseVersion(given)), shown);
}

QTEST_GUILESS_MAIN(tst_UpdateList)
#include "tst_UpdateList.moc"
