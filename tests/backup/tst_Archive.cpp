/*
 * Checks the FCX backup archive from both ends: what ArchiveWriter makes of a data folder, and
 * what ArchiveReader accepts, unpacks or refuses. The writer's archives are read back by the
 * project's reader and by a small python3 script, while foreign and damaged ones are put together
 * byte by byte by the helpers at the top. Those helpers assume a 32-bit count, then per entry a
 * name length, the name, the unpacked size and a zlib stream. The writer clears byte 28 of a
 * table, whereas hand-made archives keep it as given, and the expected contents follow that
 * difference.
 */
#include "../support/TestFiles.h"
#include "app/demo/DemoDataFolder.h"
#include "backup/ArchiveReader.h"
#include "backup/ArchiveWriter.h"
#include "backup/EntryName.h"
#include "core/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

// Lays the number out least significant byte first. Going through quint32 keeps the shifts well
// defined for negative values: 1000 becomes E8 03 00 00 and -5 becomes FB FF FF FF.
QByteArray le32(qint32 v)
{
    const quint32 u = quint32(v);
    const char b[4] = {char(u & 0xFF), char((u >> 8) & 0xFF), char((u >> 16) & 0xFF), char((u >> 24) & 0xFF)};
    return QByteArray(b, 4);
}

// A zlib stream (RFC 1950) at level 9, as another workstation writes it.
QByteArray zlibStream(const QByteArray& data)
{
    return qCompress(data, 9).mid(4); // qCompress puts the size in front of the stream
}

// One entry for rawArchive. The name is raw bytes, so it can hold folder parts, Windows-1250
// letters or a name the reader must refuse.
struct RawEntry
{
    QByteArray name;
    QByteArray content;
    // Set to make the size field disagree with the content: 65 over 64 bytes claims one byte that
    // the stream does not hold.
    std::optional<qint32> declaredSize = {}; // none: the content's own
};

// Writes what it is given without checking it, so that broken archives can be built too. No packed
// length is stored, so a reader learns where an entry ends by inflating its stream.
QByteArray rawArchive(const QList<RawEntry>& entries, std::optional<qint32> count = {})
{
    QByteArray a = le32(count.value_or(qint32(entries.size())));
    for (const RawEntry& e : entries) {
        a += le32(qint32(e.name.size())) + e.name;
        a += le32(e.declaredSize.value_or(qint32(e.content.size())));
        a += zlibStream(e.content);
    }
    return a;
}

// Reads an archive with stock zlib (python3's) from the offsets the layout gives, with
// no help from our reader: count, then name length, name, size, one stream each, its
// header saying level 9. The files go into `folder`; returns what went wrong, if anything.
QString readByStockZlib(const QString& python, const QString& archive, const QString& folder)
{
    // unused_data is what followed the end of a stream, so its length gives the position of the
    // next entry. A failed assert ends python3 with a non-zero code and the reason on standard
    // error.
    const char* script = R"(
import os, struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
pos = 0
def i32():
    global pos
    v = struct.unpack_from('<i', data, pos)[0]
    pos += 4
    return v
for _ in range(i32()):
    n = i32()
    name = data[pos:pos + n].decode('cp1250'); pos += n
    size = i32()
    assert data[pos] == 0x78 and data[pos + 1] >> 6 == 3, name + ': not a level 9 header'
    d = zlib.decompressobj()
    out = d.decompress(data[pos:])
    assert d.eof and len(out) == size, name
    pos = len(data) - len(d.unused_data)
    open(os.path.join(sys.argv[2], name), 'wb').write(out)
assert pos == len(data)
)";
    if (!QDir().mkpath(folder))
        return QStringLiteral("no folder ") + folder;
    QProcess p;
    p.start(python, {QStringLiteral("-c"), QString::fromLatin1(script), archive, folder});
    // waitForFinished also returns false when the process could not be started, so that case ends
    // here too.
    if (!p.waitForFinished(120000))
        return QStringLiteral("python3 did not finish");
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString::fromLocal8Bit(p.readAllStandardError());
    return {};
}

// Looks in /usr/bin alone, not along PATH, and gives an empty string when python3 is not there;
// the callers then skip the rest of their test.
QString stockPython()
{
    return QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
}

// A table of fixed-width records, alike enough that matches reach back across any
// boundary inside the file; its index flag is set.
QByteArray tableOfSize(qint64 size)
{
    // The header is 32 bytes, of which the tests care about byte 28 alone. The size asked for must
    // be above 28, or the cut at the end would remove that byte.
    QByteArray t(32, ' ');
    t[28] = 1;
    // A record is 8 + 24 + 6 + 14 + 4 = 56 bytes, so the loop overshoots the size by at most 55
    // bytes, which the extra 64 cover.
    t.reserve(size + 64);
    quint32 x = 2024;
    static const char* const names[] = {"POPESCU ION", "IONESCU MARIA", "GEORGESCU ANA", "DUMITRU VASILE"};
    while (t.size() < size) {
        // The generator counts on unsigned arithmetic wrapping modulo 2^32. With its fixed seed it
        // gives the same table on every run, so a failure can be repeated.
        x = x * 1103515245u + 12345u;
        t += QByteArray::number(x % 1000000).rightJustified(8, ' ');
        t += QByteArray(names[(x >> 20) % 4]).leftJustified(24, ' ');
        t += QByteArray::number((x >> 8) % 5000).rightJustified(6, '0');
        t += "STR. MORII NR.";
        t += QByteArray::number((x >> 12) % 120).rightJustified(4, ' ');
    }
    // Cuts the last record wherever the size falls. At 1 MiB the header and 18724 records fit
    // exactly; one byte more adds a record of which a single byte stays.
    t.truncate(size);
    return t;
}

// Byte 28 is set so that a test can tell whether it was cleared on the way. The length of 64 is
// the base for the rows that declare 63 or 65.
const QByteArray TableBytes = [] {
    QByteArray t(64, 'T');
    t[28] = 1;
    return t;
}();

} // namespace

// QTest runs the private slots; one whose name ends in _data fills the rows for the slot named
// before the suffix.
class TestArchive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void entryNames_data();
    void entryNames();
    void roundTripOfDataFolder();
    void largeFileIsOneStream_data();
    void largeFileIsOneStream();
    void archiveFromAnotherWorkstation();
    void badArchiveIsRefused_data();
    void badArchiveIsRefused();
    void failedWriteKeepsEarlierArchive();
    void emptyFolderGivesNoArchive();
};

// A stored name may carry folders, but the accepted result is its last part alone. Names that
// climb, start at a root or name a drive or device are refused, in both slash styles.
void TestArchive::entryNames_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("expected"); // empty: refused

    QTest::newRow("bare name") << QByteArray("Cereri.dbf") << QStringLiteral("Cereri.dbf");
    QTest::newRow("windows folder parts") << QByteArray("Data\\Sub\\Oameni.dbf") << QStringLiteral("Oameni.dbf");
    QTest::newRow("unix folder parts") << QByteArray("Data/Log.dbf") << QStringLiteral("Log.dbf");
    // In Windows-1250 the byte BA is ş and FE is ţ; read as Latin-1 they would come out as º and
    // þ.
    QTest::newRow("windows-1250 letters") << QByteArray("Decizie\xBA\xFE.rtf") << QStringLiteral("Decizieşţ.rtf");
    QTest::newRow("climbs") << QByteArray("../x") << QString();
    QTest::newRow("climbs windows") << QByteArray("Data\\..\\..\\x") << QString();
    QTest::newRow("root") << QByteArray("/etc/x") << QString();
    QTest::newRow("windows root") << QByteArray("\\Windows\\x") << QString();
    QTest::newRow("drive") << QByteArray("C:x") << QString();
    QTest::newRow("unc") << QByteArray("\\\\server\\share\\x") << QString();
    QTest::newRow("device") << QByteArray("NUL") << QString();
    // Windows reserves device names whatever their case and extension, so com1.dbf counts as COM1.
    QTest::newRow("device with extension") << QByteArray("com1.dbf") << QString();
    QTest::newRow("dot") << QByteArray("Data/.") << QString();
    QTest::newRow("ends in separator") << QByteArray("Data/") << QString();
    QTest::newRow("control character") << QByteArray("a\nb") << QString();
    QTest::newRow("empty") << QByteArray() << QString();
    // Shows that 256 bytes are too many, without fixing where the limit lies.
    QTest::newRow("too long") << QByteArray(256, 'a') << QString();
}

void TestArchive::entryNames()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, expected);
    const Result<QString> name = EntryName::fileNameOf(stored);
    if (expected.isEmpty()) {
        QVERIFY2(!name, qPrintable(name.valueOr(QString())));
    } else {
        QVERIFY2(name, qPrintable(name.error()));
        QCOMPARE(name.value(), expected);
    }
}

// Archives a generated data folder with a few awkward files added, then compares three views of
// the result: the project's reader, stock zlib, and the raw streams at the offsets the reader
// reports.
void TestArchive::roundTripOfDataFolder()
{
    QTemporaryDir temp;
    const QString data = temp.filePath(QStringLiteral("Data"));
    DemoDataFolder::Options options;
    options.months = 2;
    options.perMonth = 40;
    QVERIFY(DemoDataFolder::generate(data, options));
    // What stays out: an empty file, the index files; a name in the data's own code page goes in.
    writeFile(data + QStringLiteral("/Gol.txt"), QByteArray());
    writeFile(data + QStringLiteral("/Cereri.mdx"), QByteArray(100, 'i'));
    writeFile(data + QStringLiteral("/Dispoziţie.rtf"), QByteArray("{\\rtf1 x}"));
    // A table whose index flag is set, in capitals.
    writeFile(data + QStringLiteral("/ARHIVA.DBF"), TableBytes);
    // Taken once the extra files are in place, since it serves twice: to show that archiving
    // changed nothing, and as the base for the expected contents.
    const QMap<QString, QByteArray> before = snapshot(data);

    const QString archive = temp.filePath(QStringLiteral("a.FCX"));
    QVERIFY(ArchiveWriter::archiveFolder(data, archive));
    QCOMPARE(snapshot(data), before); // the live folder is not touched

    const QString out = temp.filePath(QStringLiteral("out"));
    const Result<QList<ArchiveReader::Entry>> unpacked = ArchiveReader::extract(archive, out);
    QVERIFY2(unpacked, qPrintable(unpacked.error()));
    const QMap<QString, QByteArray> after = snapshot(out);

    QMap<QString, QByteArray> expected = before;
    expected.removeIf([](auto it) { return it.value().isEmpty(); }); // Gol.txt, the settings lock
    expected.remove(QStringLiteral("Cereri.mdx"));
    // Tables come out with byte 28 cleared, and the match ignores case so that ARHIVA.DBF counts.
    // Empty files had to go first, because the byte is written without looking at the length.
    for (auto it = expected.begin(); it != expected.end(); ++it)
        if (it.key().endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive))
            it.value()[28] = 0;
    // Without these two checks the comparison below could pass on a demo folder that lacks the
    // table or the settings file.
    QVERIFY(expected.contains(QStringLiteral("Cereri.dbf")));
    QVERIFY(expected.contains(QStringLiteral("Focarix.set")));
    QCOMPARE(after.keys().join(u' '), expected.keys().join(u' '));
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key()));

    // The same archive read by stock zlib, with no help from our reader.
    const QString python = stockPython();
    // QSKIP leaves the test at once, so without python3 the offset check at the end does not run
    // either.
    if (python.isEmpty())
        QSKIP("python3 is needed for the independent reader");
    const QString byPython = temp.filePath(QStringLiteral("py"));
    const QString failure = readByStockZlib(python, archive, byPython);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(snapshot(byPython), after);

    // The offsets our reader gives hold each file's whole stream.
    const QByteArray bytes = readAll(archive);
    for (const ArchiveReader::Entry& e : unpacked.value()) {
        const quint32 n = quint32(e.size); // qUncompress wants the size in front, big-endian
        // A size of 300, or 0x12C, becomes 00 00 01 2C, the reverse of the byte order inside the
        // archive.
        const char sizeFirst[4] = {char(n >> 24), char((n >> 16) & 0xFF), char((n >> 8) & 0xFF), char(n & 0xFF)};
        // A range that stops short of the stream's end makes qUncompress return an empty array,
        // which no file here equals, as empty ones were left out.
        QCOMPARE(qUncompress(QByteArray(sizeFirst, 4) + bytes.mid(e.dataOffset, e.dataLength)), after.value(e.name));
    }
}

void TestArchive::largeFileIsOneStream_data()
{
    // A large file is deflated in parts side by side; the parts must join into the
    // file's single stream, in order, each primed with the bytes just before it.
    QTest::addColumn<qint64>("size");
    constexpr qint64 MiB = 1024 * 1024;
    QTest::newRow("a byte under 1 MiB") << MiB - 1;
    QTest::newRow("1 MiB") << MiB;
    QTest::newRow("a byte over 1 MiB") << MiB + 1;
    QTest::newRow("3 MiB") << 3 * MiB;
    // That is 11538657 bytes, which leaves a remainder of 4321 after the last whole MiB.
    QTest::newRow("more parts than processors work on at once") << 11 * MiB + 4321;
}

// Packs a table of the given size with a small file after it, and expects both readers to give the
// table back with byte 28 cleared.
void TestArchive::largeFileIsOneStream()
{
    QFETCH(qint64, size);
    QTemporaryDir temp;
    const QString data = temp.filePath(QStringLiteral("Data"));
    QVERIFY(QDir().mkpath(data));
    const QByteArray table = tableOfSize(size);
    writeFile(data + QStringLiteral("/Cereri.dbf"), table);
    writeFile(data + QStringLiteral("/Focarix.set"), "[Setari]\r\n"); // the entry after must be found too
    const QString archive = temp.filePath(QStringLiteral("m.FCX"));
    QVERIFY(ArchiveWriter::archiveFolder(data, archive));
    QByteArray stored = table;
    stored[28] = 0;

    const QString out = temp.filePath(QStringLiteral("out"));
    const Result<QList<ArchiveReader::Entry>> unpacked = ArchiveReader::extract(archive, out);
    QVERIFY2(unpacked, qPrintable(unpacked.error()));
    QVERIFY(readAll(out + QStringLiteral("/Cereri.dbf")) == stored);
    QCOMPARE(readAll(out + QStringLiteral("/Focarix.set")), QByteArray("[Setari]\r\n"));
    // The records are deflated, not merely stored.
    QVERIFY2(QFileInfo(archive).size() < size / 2, qPrintable(QString::number(QFileInfo(archive).size())));

    const QString python = stockPython();
    if (python.isEmpty())
        QSKIP("python3 is needed for the independent reader");
    const QString byPython = temp.filePath(QStringLiteral("py"));
    const QString failure = readByStockZlib(python, archive, byPython);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY(readAll(byPython + QStringLiteral("/Cereri.dbf")) == stored);
}

void TestArchive::archiveFromAnotherWorkstation()
{
    // Written as the other program writes it: names with their folder, in
    // Windows-1250, each file one stream at level 9.
    QTemporaryDir temp;
    const QString archive = temp.filePath(QStringLiteral("b.FCX"));
    const QByteArray big = QByteArray(300000, 'x') + QByteArray(300000, 'y');
    // The folder part of the first name is dropped: the table must land in out itself, over the
    // old file, and not in out/Data.
    writeFile(archive, rawArchive({{QByteArray("Data\\Cereri.dbf"), TableBytes},
                                   {QByteArray("Anexa\xBA.xls"), QByteArray("abc")},
                                   {QByteArray("Mare.bin"), big}}));
    const QString out = temp.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(out));
    writeFile(out + QStringLiteral("/Cereri.dbf"), "old"); // replaced
    writeFile(out + QStringLiteral("/Alt.txt"), "kept");
    const Result<QList<ArchiveReader::Entry>> r = ArchiveReader::extract(archive, out);
    QVERIFY2(r, qPrintable(r.error()));
    QMap<QString, QByteArray> expected;
    expected.insert(QStringLiteral("Cereri.dbf"), TableBytes); // unpacked as stored
    expected.insert(QStringLiteral("Anexaş.xls"), "abc");
    expected.insert(QStringLiteral("Mare.bin"), big);
    expected.insert(QStringLiteral("Alt.txt"), "kept");
    QCOMPARE(snapshot(out), expected);
}

// Rows cut or alter a good archive of two entries, or build one that is wrong from the start. In
// the good one the count takes bytes 0 to 3, the first name length 4 to 7, the name 8 to 17, the
// size 18 to 21, and the stream starts at 22.
void TestArchive::badArchiveIsRefused_data()
{
    QTest::addColumn<QByteArray>("archive");

    const QList<RawEntry> good = {{"Cereri.dbf", TableBytes}, {"Focarix.set", QByteArray(5000, 's')}};
    const QByteArray whole = rawArchive(good);
    // Where the second entry starts: after the count and the first entry.
    const int second = 4 + 4 + 10 + 4 + int(zlibStream(TableBytes).size());
    // The number is how many bytes are kept. Keeping 23 leaves one of the two zlib header bytes,
    // and second - 2 leaves half of the four checksum bytes. Keeping exactly second ends on an
    // entry boundary, where the count of 2 gives the loss away.
    const struct
    {
        const char* name;
        int at;
    } cuts[] = {
        {"truncated in the count", 2},         {"truncated after the count", 4},
        {"truncated in a name length", 6},     {"truncated in a name", 12},
        {"truncated in a size", 20},           {"truncated after a size", 22},
        {"truncated in a stream header", 23},  {"truncated in a stream's checksum", second - 2},
        {"truncated between entries", second}, {"truncated one byte short", int(whole.size()) - 1},
    };
    for (const auto& c : cuts)
        QTest::newRow(c.name) << whole.left(c.at);

    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("name ../x") << rawArchive({{"../x", "data"}});
    QTest::newRow("name /etc/x") << rawArchive({{"/etc/x", "data"}});
    QTest::newRow("name of a device") << rawArchive({{"CON", "data"}});
    // The first entry is good, so a reader that wrote files as it went would already have replaced
    // the live table.
    QTest::newRow("later name climbs") << rawArchive({{"Cereri.dbf", TableBytes}, {"..\\..\\x", "data"}});
    QTest::newRow("name length beyond the file") << le32(1) + le32(1000) + QByteArray("abc");
    // Forty bytes follow, so the refusal is due to the negative length and not to a file that ends
    // too soon.
    QTest::newRow("negative name length") << le32(1) + le32(-5) + QByteArray(40, 'a');
    QTest::newRow("size of 2 GB") << rawArchive({{"Cereri.dbf", TableBytes, 0x7FFFFFFF}});
    QTest::newRow("negative size") << rawArchive({{"Cereri.dbf", TableBytes, -2}});
    QTest::newRow("count of a million") << rawArchive(good, 1000000);
    // Gives -2147483648, the lowest qint32. It is spelled as a subtraction because 2147483648 does
    // not fit an int before the minus sign applies.
    QTest::newRow("negative count") << rawArchive(good, -1 - 0x7FFFFFFF);
    QTest::newRow("count above the entries") << rawArchive(good, 3);
    QTest::newRow("stream ends before the size") << rawArchive({{"Cereri.dbf", TableBytes, 65}});
    QTest::newRow("stream longer than the size") << rawArchive({{"Cereri.dbf", TableBytes, 63}});
    QByteArray flipped = whole;
    // The checksum takes the last four bytes of the stream, second - 4 to second - 1. An exclusive
    // or with a non-zero value is sure to change the byte.
    flipped[second - 3] = char(flipped[second - 3] ^ 0x55); // the first stream's checksum
    QTest::newRow("checksum wrong") << flipped;
    QByteArray garbled = whole;
    // The second stream starts after 4 + 11 + 4 bytes, at second + 19, and its header ends at
    // second + 20. The eight bytes overwritten therefore lie past the header.
    for (int i = second + 22; i < second + 30; ++i)
        garbled[i] = char(0xFF);
    QTest::newRow("stream garbled") << garbled;
    // The letter z is 0x7A, whose low four bits are not 8, the value that marks deflate in a zlib
    // header.
    QTest::newRow("not zlib") << le32(1) + le32(1) + QByteArray("a") + le32(4) + QByteArray(12, 'z');
    QTest::newRow("trailing garbage") << whole + QByteArray("GARBAGE");
}

// Tries list and extract on the bad archive, the latter over a folder with live files, and expects
// both to refuse and the files on disk to stay as they were.
void TestArchive::badArchiveIsRefused()
{
    QFETCH(QByteArray, archive);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("rau.FCX"));
    writeFile(path, archive);
    const QString folder = temp.filePath(QStringLiteral("Data"));
    QVERIFY(QDir().mkpath(folder));
    writeFile(folder + QStringLiteral("/Cereri.dbf"), "the live table");
    writeFile(folder + QStringLiteral("/Log.dbf"), "the live log");
    const QMap<QString, QByteArray> before = snapshot(folder);
    // Taken for the names beside the data folder, which is where an entry called ../x would land.
    const QMap<QString, QByteArray> outside = snapshot(temp.path());

    const Result<QList<ArchiveReader::Entry>> listed = ArchiveReader::list(path);
    QVERIFY(!listed);
    const Result<QList<ArchiveReader::Entry>> r = ArchiveReader::extract(path, folder);
    QVERIFY(!r);
    QVERIFY2(r.error().contains(QStringLiteral("rau.FCX")), qPrintable(r.error()));
    QCOMPARE(snapshot(folder), before);
    QCOMPARE(snapshot(temp.path()).keys(), outside.keys());
}

void TestArchive::failedWriteKeepsEarlierArchive()
{
    QTemporaryDir temp;
    const QString data = temp.filePath(QStringLiteral("Data"));
    QVERIFY(QDir().mkpath(data));
    writeFile(data + QStringLiteral("/Cereri.dbf"), TableBytes);
    const QString archive = temp.filePath(QStringLiteral("s.FCX"));
    writeFile(archive, "an earlier backup");
    // A source that vanished half way stops the writing.
    QList<ArchiveWriter::Source> sources = ArchiveWriter::dataFolderSources(data);
    // Lipsa.dbf was not created. It is appended last, so a source that can be read stands before
    // it in the list.
    sources.append({data + QStringLiteral("/Lipsa.dbf"), QStringLiteral("Lipsa.dbf"), true});
    QVERIFY(!ArchiveWriter::write(sources, archive));
    QCOMPARE(readAll(archive), QByteArray("an earlier backup"));
    // Hidden files are listed as well, so a temporary file left by the failed write would be
    // found.
    QCOMPARE(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("s.FCX")});
}

// Empty files are left out of an archive, so this folder offers nothing to pack; the call must
// fail without creating the target.
void TestArchive::emptyFolderGivesNoArchive()
{
    QTemporaryDir temp;
    const QString data = temp.filePath(QStringLiteral("Data"));
    QVERIFY(QDir().mkpath(data));
    writeFile(data + QStringLiteral("/Gol.dbf"), QByteArray());
    const QString archive = temp.filePath(QStringLiteral("s.FCX"));
    QVERIFY(!ArchiveWriter::archiveFolder(data, archive));
    QVERIFY(!QFile::exists(archive));
}

// No window is needed, so a core application object is enough. The moc file is included below
// because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestArchive)
#include "tst_Archive.moc"
