#include "../support/CliRun.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// focarix-cli archive: pack, list and unpack, and what it says about a bad archive.
class TestArchiveCli : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void packListUnpack();
    void damagedArchiveFails();
    void unpackLeavesJournalAndLocksOut();
    void wrongUsage_data();
    void wrongUsage();

private:
    using Run = CliRun;
    static Run cli(const QStringList& args) { return runCli(args, QString(), 60000); }
};

namespace {
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

void TestArchiveCli::packListUnpack()
{
    QTemporaryDir temp;
    const QString data = temp.filePath(QStringLiteral("Data"));
    QVERIFY(QDir().mkpath(data));
    writeFile(data + QStringLiteral("/Focarix.set"), "[INDEX]\r\nCERERI=5\r\n");
    writeFile(data + QStringLiteral("/Luni.lst"), "03.2025\r\n");
    const QString archive = temp.filePath(QStringLiteral("s.FCX"));
    Run r = cli({QStringLiteral("archive"), QStringLiteral("pack"), data, archive});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(r.out, QStringLiteral("Arhiva scrisa: %1 (%2 octeti)\n").arg(archive).arg(QFileInfo(archive).size()));

    r = cli({QStringLiteral("archive"), QStringLiteral("list"), archive});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(r.out, QStringLiteral("Focarix.set\t19\nLuni.lst\t9\n"));

    const QString out = temp.filePath(QStringLiteral("out"));
    r = cli({QStringLiteral("archive"), QStringLiteral("unpack"), archive, out});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QFile set(out + QStringLiteral("/Focarix.set"));
    QVERIFY(set.open(QIODevice::ReadOnly));
    QCOMPARE(set.readAll(), QByteArray("[INDEX]\r\nCERERI=5\r\n"));
}

void TestArchiveCli::damagedArchiveFails()
{
    QTemporaryDir temp;
    const QString archive = temp.filePath(QStringLiteral("rupt.FCX"));
    writeFile(archive, QByteArray("\x01\x00\x00\x00\x05\x00\x00", 7));
    const QString out = temp.filePath(QStringLiteral("out"));
    for (const QString& action : {QStringLiteral("list"), QStringLiteral("unpack")}) {
        QStringList args = {QStringLiteral("archive"), action, archive};
        if (action == QLatin1String("unpack"))
            args.append(out);
        const Run r = cli(args);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("rupt.FCX")), qPrintable(r.err));
    }
    QVERIFY(QDir(out).entryList(QDir::Files).isEmpty());
}

// An archive as another program may write it, holding a journal and a lock file.
void TestArchiveCli::unpackLeavesJournalAndLocksOut()
{
    const auto le32 = [](qint32 v) {
        const quint32 u = quint32(v);
        const char b[4] = {char(u & 0xFF), char((u >> 8) & 0xFF), char((u >> 16) & 0xFF), char((u >> 24) & 0xFF)};
        return QByteArray(b, 4);
    };
    const QList<QPair<QByteArray, QByteArray>> files = {
        {"Focarix.set", "[INDEX]\r\nCERERI=5\r\n"},
        {"Focarix.jrn", QByteArray("FCXJRNL1") + QByteArray(8, '\0') + "any journal"},
        {"Focarix.lck", "held"}};
    QByteArray bytes = le32(qint32(files.size()));
    for (const auto& [name, content] : files)
        bytes += le32(qint32(name.size())) + name + le32(qint32(content.size())) + qCompress(content, 9).mid(4);
    QTemporaryDir temp;
    const QString archive = temp.filePath(QStringLiteral("altul.FCX"));
    writeFile(archive, bytes);

    const QString out = temp.filePath(QStringLiteral("out"));
    const Run r = cli({QStringLiteral("archive"), QStringLiteral("unpack"), archive, out});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Focarix.set")});
    QVERIFY2(r.out.contains(QStringLiteral("Focarix.jrn, Focarix.lck")), qPrintable(r.out));
}

void TestArchiveCli::wrongUsage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("nothing") << QStringList{QStringLiteral("archive")};
    QTest::newRow("unknown action") << QStringList{QStringLiteral("archive"), QStringLiteral("zip"),
                                                   QStringLiteral("a"), QStringLiteral("b")};
    QTest::newRow("pack without target") << QStringList{QStringLiteral("archive"), QStringLiteral("pack"),
                                                        QStringLiteral("a")};
    QTest::newRow("list with extra") << QStringList{QStringLiteral("archive"), QStringLiteral("list"),
                                                    QStringLiteral("a"), QStringLiteral("b")};
}

void TestArchiveCli::wrongUsage()
{
    QFETCH(QStringList, args);
    QCOMPARE(cli(args).code, 2);
}

QTEST_GUILESS_MAIN(TestArchiveCli)
#include "tst_ArchiveCli.moc"
