/*
 * Checks the web side of the remote features against a small HTTP server on this machine: reading
 * the backup server's address from a text, fetching bodies into memory or into a file, and sending
 * a suggestion. The address tests feed ServerAddress first with plain texts and then with a body
 * fetched by HttpDownloader, which is the path a real address takes. The suggestion tests cover
 * the checks on its fields and then the exact bytes of the request. The last test covers the
 * defaults and the joining of addresses in RemoteSettings. Tests that need a server make their
 * own, so they share no state.
 */
#include "ReferenceHttpServer.h"
#include "ScriptQuery.h"

#include "core/RuntimeContext.h"
#include "core/Settings.h"
#include "net/HttpDownloader.h"
#include "net/RemoteSettings.h"
#include "net/ServerAddress.h"
#include "net/Suggestion.h"

#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

// The server address file, the suggestion request and the HTTP downloads, against a
// tiny HTTP server on the loopback address.
class tst_RemoteHttp : public QObject
{
    Q_OBJECT

private slots:
    void serverAddress_data();
    void serverAddress();
    void downloadsAddressFile();
    void silentServerTimesOut();
    void downloadUrl_data();
    void downloadUrl();
    void suggestionChecks_data();
    void suggestionChecks();
    void suggestionArrivesIntact();
    void settingsDefaults();
};

void tst_RemoteHttp::serverAddress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("address"); // empty: refused

    QTest::newRow("dotted address") << "192.168.10.1\r\n"
                                    << "192.168.10.1";
    // Blanks around are removed before the length is counted: the text has 22 characters with its
    // line end, above the limit of 18, but the name itself has 17.
    QTest::newRow("host name with blanks around") << "  backup.example.ro \r\n"
                                                  << "backup.example.ro";
    QTest::newRow("five characters is the shortest") << "a.b.c"
                                                     << "a.b.c";
    // Together with the row above this fixes the lower limit: 5 characters pass, 4 do not.
    QTest::newRow("four characters too short") << "ab.c"
                                               << "";
    QTest::newRow("eighteen characters is the longest") << "srv.abcdefghijk.ro"
                                                        << "srv.abcdefghijk.ro";
    QTest::newRow("nineteen characters too long") << "srv.abcdefghijkl.ro"
                                                  << "";
    // Only the first line is returned. The whole text has 8 + 2 + 4 = 14 characters, which is
    // within the limit as well.
    QTest::newRow("second line counts in the length") << "10.0.0.1\r\nxyzw"
                                                      << "10.0.0.1";
    // From here to the bad dotted address the texts have between 9 and 16 characters, so it is
    // their content and not their length that gets them refused.
    QTest::newRow("port is not an address") << "10.0.0.1:80"
                                            << "";
    QTest::newRow("option for a command") << "-oProxy=x"
                                          << "";
    QTest::newRow("path") << "a.ro/../x"
                          << "";
    QTest::newRow("blank inside") << "a.ro evil"
                                  << "";
    // What a web server may send in place of a missing file; at 16 characters it would pass a
    // check of the length alone.
    QTest::newRow("HTML error page") << "<html>404</html>"
                                     << "";
    // Made of digits and dots, it has to be a valid IPv4 address, and 300 is above the 255 that
    // one part can hold.
    QTest::newRow("bad dotted address") << "300.1.1.1"
                                        << "";
    QTest::newRow("empty") << ""
                           << "";
}

void tst_RemoteHttp::serverAddress()
{
    QFETCH(QString, text);
    QFETCH(QString, address);
    const Result<QString> r = ServerAddress::fromText(text);
    // An empty expected address means refusal, so one comparison covers both outcomes.
    QCOMPARE(r.ok(), !address.isEmpty());
    if (r)
        QCOMPARE(r.value(), address);
    else
        QCOMPARE(r.error(), QString("Nu aveti internet!"));
}

void tst_RemoteHttp::downloadsAddressFile()
{
    ReferenceHttpServer http;
    QVERIFY(http.listen());
    http.bodies.insert(ServerAddress::filePath(), "127.0.0.1\r\n");
    RemoteSettings settings;
    // The base ends in a slash and the file path begins with one; the target checked below shows
    // that they are joined with a single slash.
    settings.webServer = QUrl(http.baseUrl() + "/");
    const Result<QByteArray> body = HttpDownloader::get(settings.at(ServerAddress::filePath()), 5000);
    QVERIFY2(body.ok(), qPrintable(body.error()));
    QCOMPARE(ServerAddress::fromText(QString::fromLatin1(body.value())).value(), QString("127.0.0.1"));
    QCOMPARE(http.targets, QStringList("/demo/BackUpS/adr.txt"));

    // A body comes whatever the status; an address file it is not.
    const Result<QByteArray> missing = HttpDownloader::get(QUrl(http.baseUrl() + "/none.txt"), 5000);
    // The reference server answers an unknown path with the words "not found". Those 9 characters
    // have an allowed length, so it is the blank between them that makes fromText() refuse them.
    QVERIFY(missing.ok());
    QVERIFY(!ServerAddress::fromText(QString::fromLatin1(missing.value())).ok());
}

void tst_RemoteHttp::silentServerTimesOut()
{
    ReferenceHttpServer http;
    QVERIFY(http.listen());
    // The server takes the connection but sends no answer, so only the time limit of 300 ms can
    // end the call.
    http.silent = true;
    QElapsedTimer clock;
    clock.start();
    const Result<QByteArray> body = HttpDownloader::get(QUrl(http.baseUrl() + "/x"), 300);
    QVERIFY(!body.ok());
    QCOMPARE(body.error(), QString("Nu aveti internet!"));
    // Far above the 300 ms so that a busy machine does not fail the test, yet low enough to show
    // that the given limit was used.
    QVERIFY(clock.elapsed() < 10000);
}

void tst_RemoteHttp::downloadUrl_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("target"); // "FOLDER" stands for a folder of the test
    QTest::addColumn<int>("server");     // 0 answering, 1 silent, 2 none listening
    // As the rows show: 0 is a saved body, 1 a target that cannot be written and 2 no answer from
    // the server.
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("saved"); // the file left behind; empty: none

    // 16 x 40000 = 640000 bytes, large enough that a body arriving in many pieces must be put
    // together in full. The test serves the same bytes.
    const QByteArray big = QByteArray("0123456789abcdef").repeated(40000);
    QTest::newRow("body saved") << "/UpList.txt"
                                << "FOLDER/list.txt" << 0 << 0 << big;
    // The HTTP status does not decide the result, so whoever uses the saved file has to check its
    // content.
    QTest::newRow("an error page is a body too") << "/missing.txt"
                                                 << "FOLDER/list.txt" << 0 << 0 << QByteArray("not found");
    // The folder is not created on the way; the download fails and leaves nothing behind.
    QTest::newRow("file in a missing folder") << "/UpList.txt"
                                              << "FOLDER/none/list.txt" << 0 << 1 << QByteArray();
    QTest::newRow("silent server") << "/UpList.txt"
                                   << "FOLDER/list.txt" << 1 << 2 << QByteArray();
    QTest::newRow("nobody listening") << "/UpList.txt"
                                      << "FOLDER/list.txt" << 2 << 2 << QByteArray();
}

// The downloader of the suggestions and of the updater: a body into a file.
void tst_RemoteHttp::downloadUrl()
{
    QFETCH(QString, path);
    QFETCH(QString, target);
    QFETCH(int, server);
    QFETCH(int, result);
    QFETCH(QByteArray, saved);
    QTemporaryDir dir;
    // The folder exists only now, which is why the data rows carry a placeholder for it.
    target.replace("FOLDER", dir.path());
    ReferenceHttpServer http;
    QVERIFY(http.listen());
    http.bodies.insert("/UpList.txt", QByteArray("0123456789abcdef").repeated(40000));
    http.silent = server == 1;
    QString base = http.baseUrl();
    // Listening for a moment yields a port that was free. The block ends before the download,
    // which destroys the listener, so nobody answers there.
    if (server == 2) {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        base = QString("http://127.0.0.1:%1").arg(closed.serverPort());
    }
    QCOMPARE(int(HttpDownloader::downloadUrl(QUrl(base + path), target, 300)), result);
    QFile f(target);
    // Checked for failures too: an empty or partial file must not remain after them.
    QCOMPARE(f.exists(), !saved.isEmpty());
    if (!saved.isEmpty()) {
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), saved);
    }
}

void tst_RemoteHttp::suggestionChecks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("text");
    // The names are those of the request's parameters, as suggestionArrivesIntact() shows.
    QTest::addColumn<QString>("field"); // empty: no problem
    QTest::addColumn<QString>("message");

    QTest::newRow("accepted") << "Ion"
                              << "0722123456"
                              << "ion@example.ro"
                              << "abcde\r\nfghij"
                              << ""
                              << "";
    // Four characters as typed but two without the blanks around them, so the length is taken
    // after trimming.
    QTest::newRow("name of two characters") << " Io "
                                            << "0722123456"
                                            << "ion@example.ro"
                                            << "abcdefghijk"
                                            << "nume"
                                            << "Nume incorect!";
    // Has as many digits as the accepted number; only the second one differs.
    QTest::newRow("phone with a wrong prefix") << "Ion"
                                               << "0822123456"
                                               << "ion@example.ro"
                                               << "abcdefghijk"
                                               << "telefon_fax"
                                               << "Telefon incorect!";
    QTest::newRow("e-mail without @") << "Ion"
                                      << "0722123456"
                                      << "ion.example.ro"
                                      << "abcdefghijk"
                                      << "mail"
                                      << "Email incorect!";
    // Counts 8 characters without the line break and 10 with it, against 10 and 12 in the accepted
    // row, so the break does not make up for a short text.
    QTest::newRow("two lines of four characters") << "Ion"
                                                  << "0722123456"
                                                  << "ion@example.ro"
                                                  << "abcd\r\nefgh"
                                                  << "produs"
                                                  << "Sugestia dvs e prea scurta!";
}

void tst_RemoteHttp::suggestionChecks()
{
    QFETCH(QString, name);
    QFETCH(QString, phone);
    QFETCH(QString, email);
    QFETCH(QString, text);
    QFETCH(QString, field);
    QFETCH(QString, message);
    const QList<Problem> problems = Suggestion{name, "Dorna", phone, email, text}.validate();
    if (field.isEmpty()) {
        QCOMPARE(problems, QList<Problem>());
    } else {
        // Each faulty row has a single fault, so exactly one problem is expected. A failed
        // comparison leaves the function, which keeps the indexing below from reaching into an
        // empty list.
        QCOMPARE(problems.size(), 1);
        QCOMPARE(problems[0].field, field);
        QCOMPARE(problems[0].text, message);
    }
}

void tst_RemoteHttp::suggestionArrivesIntact()
{
    ReferenceHttpServer http;
    QVERIFY(http.listen());
    // The word of success stands on a line of its own inside markup, so the answer has to be
    // searched and not compared as a whole.
    http.bodies.insert("/sugestii.php", "<p>\r\nSUCCES\r\n</p>");
    // Holds the characters that have a meaning in a query (&, =, +, %, #, ? and /) and letters
    // outside ASCII, so a single missed encoding changes what the script receives.
    const Suggestion s{"Ana & Co=1", "Ştefăneşti / Argeş", "0722 123 456", "ana+x@example.ro",
                       "Ce înseamnă 50% & x=y?\r\nRândul #2 / \"citat\" {a}"};
    const Result<bool> taken = s.send(QUrl(http.baseUrl()), 5000);
    QVERIFY2(taken.ok(), qPrintable(taken.error()));
    QVERIFY(taken.value());
    QCOMPARE(http.targets.size(), 1);
    const QString target = http.targets[0];
    QVERIFY(target.startsWith("/sugestii.php?nume="));
    // Blanks as "+", letters as their Windows-1250 bytes, every reserved character
    // percent-encoded, a "+" of the text included.
    QVERIFY2(target.contains("&comuna=%AAtef%E3ne%BAti+%2F+Arge%BA&"), qPrintable(target));
    QVERIFY2(target.contains("&telefon_fax=0722+123+456&mail=ana%2Bx%40example.ro&"), qPrintable(target));
    // The program's name and a colon are put before the sender's name, and the & and = of the name
    // are encoded.
    QVERIFY2(target.contains("nume=Focarix+%3A+Ana+%26+Co%3D1&"), qPrintable(target));
    // An & left as it is in the name or in the text would split a value and raise this count.
    QCOMPARE(scriptQueryItems(target).size(), 5);
    QCOMPARE(scriptQueryValue(target, "nume"), QString("Focarix : Ana & Co=1"));
    QCOMPARE(scriptQueryValue(target, "comuna"), QString("Ştefăneşti / Argeş"));
    QCOMPARE(scriptQueryValue(target, "telefon_fax"), QString("0722 123 456"));
    QCOMPARE(scriptQueryValue(target, "mail"), QString("ana+x@example.ro"));
    // CleanText turns the double quote into a blank, as for every text of the program.
    QCOMPARE(scriptQueryValue(target, "produs"), QString("Ce înseamnă 50% & x=y?\r\nRândul #2 / citat {a}"));

    http.bodies.insert("/sugestii.php", "EROARE");
    // The exchange itself works but the answer lacks the word of success. So ok() tells whether an
    // answer came, and value() whether the suggestion was taken.
    QVERIFY(!s.send(QUrl(http.baseUrl()), 5000).value());
}

void tst_RemoteHttp::settingsDefaults()
{
    QTemporaryDir dir;
    RuntimeContext context(dir.filePath("prog"), dir.filePath("machine"));
    QVERIFY(context.prepareFolders());
    Settings settings(context);
    // Nothing has been written to these new folders, so both values are the built-in defaults.
    RemoteSettings r = RemoteSettings::read(settings);
    QCOMPARE(r.backupPort, quint16(1235));
    QCOMPARE(r.webServer, QUrl("http://www.focarix.ro"));
    QVERIFY(settings.writeMachineSetting("SERVERWEB", "http://127.0.0.1:8080/base/"));
    QVERIFY(settings.writeMachineSetting("PORTSALVARI", "4000"));
    // The object keeps the values it read, so changed settings show only after another read().
    r = RemoteSettings::read(settings);
    QCOMPARE(r.backupPort, quint16(4000));
    // The file path is added after the base's own path. Resolving it as an absolute path would
    // have dropped the /base part.
    QCOMPARE(r.at(ServerAddress::filePath()), QUrl("http://127.0.0.1:8080/base/demo/BackUpS/adr.txt"));
}

// The downloads need an event loop but no display, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(tst_RemoteHttp)
#include "tst_RemoteHttp.moc"
