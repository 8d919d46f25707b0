/*
 * Settings are tested on three levels: the text of a document in memory, a single file on disk,
 * and the three files with their own folders and sections. The later tests are about not losing
 * data: a rewrite keeps the file's encoding and other lines, a file that cannot be decoded or has
 * an overlong line is refused unchanged, and a failed write leaves the old contents. Several of
 * them compare the raw bytes before and after, since reading back through the same code could hide
 * an error made in both directions.
 */
#include "../support/TestFiles.h"
#include "core/FileFaults.h"
#include "core/IniDocument.h"
#include "core/RuntimeContext.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "core/SettingsKeys.h"
#include "core/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

class TestSettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void namesIgnoreCase();
    void valuesTrimmedAndUnquoted_data();
    void valuesTrimmedAndUnquoted();
    void editKeepsOtherLines();
    void fixedPoint_data();
    void fixedPoint();
    void missingFileReadsEmpty();
    void threeFilesInTheirFolders();
    void writesWindows1250();
    void lockedIncrementsFromTwoProcesses();
    void keepsItsEncoding_data();
    void keepsItsEncoding();
    void undecodableNeverRewritten_data();
    void undecodableNeverRewritten();
    void windows1250NeverReadAsUtf8_data();
    void windows1250NeverReadAsUtf8();
    void longLineIsDamage_data();
    void longLineIsDamage();
    void failedWriteKeepsTheFile_data();
    void failedWriteKeepsTheFile();
};

namespace {

// The encoding tests run every fixture against each of these names, which SettingsPlace turns into
// a folder, a section and a pair of read and write operations.
const char* const SettingsFiles[] = {"Focarix.set", "Local.set", "Sistem.set"};
// The value of WIN in the fixtures; the two must stay equal.
const QString Hash = QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$c2FyZWFzYXJl$aGFzaGhhc2hoYXNoaGFzaA");

// One of the three files through its own settings operations; the section that the
// fixtures give to each: SETARI in Focarix.set, CONST in Local.set, 92 in Sistem.set.
struct SettingsPlace
{
    explicit SettingsPlace(const QString& root)
        : context(QDir(root).filePath(QStringLiteral("prog")), QDir(root).filePath(QStringLiteral("machine"))),
          settings(context)
    {}
    // Names other than Local.set and Sistem.set mean Focarix.set, here and in the three methods
    // below.
    SettingsFile file(const QString& name) const
    {
        if (name == QLatin1String("Local.set"))
            return settings.localFile();
        if (name == QLatin1String("Sistem.set"))
            return settings.machineFile();
        return settings.dataFile();
    }
    QString section(const QString& name) const
    {
        if (name == QLatin1String("Local.set"))
            return SettingsKeys::Const;
        if (name == QLatin1String("Sistem.set"))
            return SettingsKeys::Product;
        return SettingsKeys::Setari;
    }
    QString read(const QString& name, const QString& key) const
    {
        if (name == QLatin1String("Local.set"))
            return settings.readLocalSetting(SettingsKeys::Const, key);
        // Machine settings take no section from the caller; they are kept in the one that
        // section() returns for Sistem.set.
        if (name == QLatin1String("Sistem.set"))
            return settings.readMachineSetting(key);
        return settings.readSetting(SettingsKeys::Setari, key);
    }
    Status write(const QString& name, const QString& key, const QString& value)
    {
        if (name == QLatin1String("Local.set"))
            return settings.writeLocalSetting(SettingsKeys::Const, key, value);
        if (name == QLatin1String("Sistem.set"))
            return settings.writeMachineSetting(key, value);
        return settings.writeSetting(SettingsKeys::Setari, key, value);
    }

    // settings is built from context, and members are initialised in the order of declaration, so
    // context has to stay first.
    RuntimeContext context;
    Settings settings;
};

bool placeFixture(const QString& fixture, const QString& path)
{
    // The folders of a SettingsPlace do not exist yet, and a copy does not create them.
    QDir().mkpath(QFileInfo(path).path());
    if (!QFile::copy(QStringLiteral(FOCARIX_TEST_DATA "/settings/") + fixture, path))
        return false;
    // A copy takes over the permissions of its source. Were the fixture read-only, the tests that
    // write would fail for the wrong reason.
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace

void TestSettings::namesIgnoreCase()
{
    QTemporaryDir dir;
    SettingsFile f(dir.filePath(QStringLiteral("Sistem.set")));
    QVERIFY(f.write(QStringLiteral("92"), QStringLiteral("telefon_fax"), QStringLiteral("0745123456")).ok());
    QCOMPARE(f.read(QStringLiteral("92"), SettingsKeys::TelefonFax), QStringLiteral("0745123456"));
    // The pair is first written in small letters and then through the constants. The second write
    // must find the first line, whatever the case.
    QVERIFY(f.write(QStringLiteral("setari"), QStringLiteral("uat"), QStringLiteral("Comuna")).ok());
    QVERIFY(f.write(SettingsKeys::Setari, SettingsKeys::Uat, QStringLiteral("Orasul")).ok());
    QCOMPARE(f.read(SettingsKeys::Setari, SettingsKeys::Uat), QStringLiteral("Orasul"));
    QFile raw(f.path());
    QVERIFY(raw.open(QIODevice::ReadOnly));
    const QByteArray text = raw.readAll();
    // The line keeps the spelling it was created with.
    QCOMPARE(text.count("uat="), 1); // replaced in place, not added twice
}

void TestSettings::valuesTrimmedAndUnquoted_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("value");
    QTest::newRow("blanks") << QStringLiteral("K =  a b  ") << QStringLiteral("a b");
    // Blanks are trimmed outside the quotes before these are removed, so the ones inside survive.
    QTest::newRow("double quotes") << QStringLiteral("K=\" x \"") << QStringLiteral(" x ");
    QTest::newRow("single quotes") << QStringLiteral("K='y'") << QStringLiteral("y");
    // Quotes are removed only as a pair.
    QTest::newRow("lone quote kept") << QStringLiteral("K=\"z") << QStringLiteral("\"z");
    // The first equals sign ends the key, and later ones belong to the value.
    QTest::newRow("equals inside") << QStringLiteral("K=a=b") << QStringLiteral("a=b");
}

void TestSettings::valuesTrimmedAndUnquoted()
{
    QFETCH(QString, line);
    QFETCH(QString, value);
    const IniDocument doc(QStringLiteral("[S]\r\n") + line + QStringLiteral("\r\n"));
    QCOMPARE(doc.value(QStringLiteral("s"), QStringLiteral("k")), value);
}

void TestSettings::editKeepsOtherLines()
{
    // The text comes in with bare line feeds and goes out with CRLF throughout.
    IniDocument doc(QStringLiteral("; comment\n[A]\nx=1\n\n[B]\ny=2\n"));
    // The new key goes after the last setting of [A] and before the blank line, so the gap between
    // sections stays where it was.
    doc.setValue(QStringLiteral("a"), QStringLiteral("z"), QStringLiteral("3"));
    // A line break inside a value becomes a space. Written as it is, line2 would turn into a line
    // of its own. The missing section is added at the end, after a blank line.
    doc.setValue(QStringLiteral("C"), QStringLiteral("w"), QStringLiteral("line1\nline2"));
    QCOMPARE(doc.toText(),
             QStringLiteral("; comment\r\n[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\n\r\n[C]\r\nw=line1 line2\r\n"));
    QVERIFY(doc.removeSection(QStringLiteral("b")));
    QCOMPARE(doc.sections(), QStringList({QStringLiteral("A"), QStringLiteral("C")}));
}

// Numbers are kept as integers of ten-thousandths: 10098 stands for 1.0098 and 250000 for 25. The
// text has at most four decimals and drops the zeros at its end.
void TestSettings::fixedPoint_data()
{
    QTest::addColumn<qint64>("fixed");
    QTest::addColumn<QString>("text");
    QTest::newRow("25") << qint64(250000) << QStringLiteral("25");
    QTest::newRow("version") << qint64(10098) << QStringLiteral("1.0098");
    QTest::newRow("40000") << qint64(400000000) << QStringLiteral("40000");
    QTest::newRow("half") << qint64(5000) << QStringLiteral("0.5");
    QTest::newRow("negative") << qint64(-12500) << QStringLiteral("-1.25");
    QTest::newRow("zero") << qint64(0) << QStringLiteral("0");
}

void TestSettings::fixedPoint()
{
    QFETCH(qint64, fixed);
    QFETCH(QString, text);
    QCOMPARE(SettingsFile::formatFixed(fixed), text);
    QCOMPARE(SettingsFile::parseFixed(text), fixed);

    QTemporaryDir dir;
    SettingsFile f(dir.filePath(QStringLiteral("Focarix.set")));
    QVERIFY(f.writeValue(SettingsKeys::Setari, SettingsKeys::IndL, fixed).ok());
    QCOMPARE(f.read(SettingsKeys::Setari, SettingsKeys::IndL), text);
    QCOMPARE(f.readValue(SettingsKeys::Setari, SettingsKeys::IndL), fixed);
    QVERIFY(f.write(SettingsKeys::Setari, SettingsKeys::IndG, QStringLiteral("abc")).ok());
    // Text that is no number reads as 0, without an error.
    QCOMPARE(f.readValue(SettingsKeys::Setari, SettingsKeys::IndG), qint64(0));
    // The decimal separator is the point alone; with a comma the whole value is refused and not
    // cut to 1.
    QCOMPARE(SettingsFile::parseFixed(QStringLiteral("1,5")), qint64(0));
}

void TestSettings::missingFileReadsEmpty()
{
    QTemporaryDir dir;
    RuntimeContext ctx(dir.path(), dir.filePath(QStringLiteral("machine")));
    Settings s(ctx);
    QCOMPARE(s.readSetting(SettingsKeys::Variabile, SettingsKeys::LunaLucru), QString());
    QCOMPARE(s.readSettingValue(SettingsKeys::Index, SettingsKeys::NrCrt), qint64(0));
    // Reading must leave no empty file behind.
    QVERIFY(!QFile::exists(s.dataFile().path()));
}

void TestSettings::threeFilesInTheirFolders()
{
    QTemporaryDir dir;
    RuntimeContext ctx(dir.filePath(QStringLiteral("prog")), dir.filePath(QStringLiteral("machine")));
    QVERIFY(ctx.prepareFolders().ok());
    Settings s(ctx);
    QVERIFY(s.writeSetting(SettingsKeys::Variabile, SettingsKeys::LunaLucru, QStringLiteral("01.2024")).ok());
    QVERIFY(s.writeLocalSetting(SettingsKeys::Const, SettingsKeys::Em, QStringLiteral("x")).ok());
    QVERIFY(s.writeMachineSetting(SettingsKeys::Cale, ctx.programFolder()).ok());
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("prog/Data/Focarix.set"))));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("prog/Local.set"))));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("machine/Sistem.set"))));
    // Read straight from the file, to show the section in which the machine setting was put.
    QCOMPARE(s.machineFile().read(QStringLiteral("92"), QStringLiteral("cale")), ctx.programFolder());

    // A data folder that came from Windows may name the file in capitals.
    QVERIFY(QFile::rename(dir.filePath(QStringLiteral("prog/Data/Focarix.set")),
                          dir.filePath(QStringLiteral("prog/Data/FOCARIX.SET"))));
    QCOMPARE(s.readSetting(SettingsKeys::Variabile, SettingsKeys::LunaLucru), QStringLiteral("01.2024"));
    QVERIFY(s.writeSetting(SettingsKeys::Variabile, SettingsKeys::LunaLucru, QStringLiteral("02.2024")).ok());
    // The write has to go to the file in capitals. On a file system that tells case apart, a
    // second Focarix.set beside it would split the settings in two.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("prog/Data/Focarix.set"))));
    QCOMPARE(s.readSetting(SettingsKeys::Variabile, SettingsKeys::LunaLucru), QStringLiteral("02.2024"));
}

void TestSettings::writesWindows1250()
{
    QTemporaryDir dir;
    SettingsFile f(dir.filePath(QStringLiteral("Focarix.set")));
    // Windows-1250 has no Ș and Ț with a comma below, so they are stored as Ş (AA) and Ţ (DE) with
    // a cedilla; E3 is ă. The value therefore reads back with the cedilla letters, not quite as it
    // was written.
    QVERIFY(f.write(SettingsKeys::Setari, SettingsKeys::Primar, QStringLiteral("Ștefan Țăran")).ok());
    QFile raw(f.path());
    QVERIFY(raw.open(QIODevice::ReadOnly));
    QVERIFY(raw.readAll().contains("PRIMAR=\xAAtefan \xDE\xE3ran"));
    QCOMPARE(f.read(SettingsKeys::Setari, SettingsKeys::Primar), QStringLiteral("Ştefan Ţăran"));
}

void TestSettings::lockedIncrementsFromTwoProcesses()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Focarix.set"));
    const QString helper = QStringLiteral(FOCARIX_BIN_DIR "/settings_increment_helper");
    QProcess a, b;
    // Both helpers are started before either is waited for, so that their updates overlap.
    a.start(helper, {path, QStringLiteral("500")});
    b.start(helper, {path, QStringLiteral("500")});
    QVERIFY(a.waitForFinished(120000));
    QVERIFY(b.waitForFinished(120000));
    QCOMPARE(a.exitCode(), 0);
    QCOMPARE(b.exitCode(), 0);
    // Each helper adds 1 (10000 in fixed point) 500 times. If one read the counter between the
    // other's read and write, an increment would be lost and the sum would stay below 1000. The
    // file does not exist at first, so creating it is part of the contest.
    QCOMPARE(SettingsFile(path).readValue(SettingsKeys::Index, SettingsKeys::NrCrt), qint64(1000) * 10000);
}

void TestSettings::keepsItsEncoding_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bom");
    QTest::addColumn<QString>("codec");   // how the test itself decodes the file
    QTest::addColumn<bool>("commaBelow"); // the encoding has Ș and Ț, not only Ş and Ţ
    struct Encoding
    {
        const char* name;
        const char* fixture;
        QByteArray bom;
        const char* codec;
        bool commaBelow;
    };
    // The mark is listed apart from the codec, because UTF-8 occurs both with and without one.
    // Five encodings and three files make 15 rows.
    const Encoding encodings[] = {
        {"UTF-16 LE", "utf16le.set", QByteArray("\xFF\xFE"), "UTF-16LE", true},
        {"UTF-16 BE", "utf16be.set", QByteArray("\xFE\xFF"), "UTF-16BE", true},
        {"UTF-8", "utf8.set", QByteArray(), "UTF-8", true},
        {"UTF-8 with BOM", "utf8_bom.set", QByteArray("\xEF\xBB\xBF"), "UTF-8", true},
        {"Windows-1250", "cp1250.set", QByteArray(), "Windows-1250", false},
    };
    for (const Encoding& e : encodings)
        for (const char* file : SettingsFiles)
            QTest::addRow("%s, %s", e.name, file) << QString::fromLatin1(e.fixture) << QString::fromLatin1(file)
                                                  << e.bom << QString::fromLatin1(e.codec) << e.commaBelow;
}

void TestSettings::keepsItsEncoding()
{
    QFETCH(QString, fixture);
    QFETCH(QString, file);
    QFETCH(QByteArray, bom);
    QFETCH(QString, codec);
    QFETCH(bool, commaBelow);
    QTemporaryDir dir;
    SettingsPlace place(dir.path());
    const QString path = place.file(file).path();
    QVERIFY(placeFixture(fixture, path));

    // The fixture's name as it must be read: Windows-1250 can only hold the cedilla letters, the
    // Unicode encodings keep the comma ones.
    const QString oldName = commaBelow ? QStringLiteral("Ștefan Țăranu") : QStringLiteral("Ştefan Ţăranu");
    const QString newName = commaBelow ? QStringLiteral("Țiței Șerban") : QStringLiteral("Ţiţei Şerban");
    QCOMPARE(place.read(file, QStringLiteral("NUME")), oldName);
    // A password stored in a file saved as "Unicode" is still a password.
    QCOMPARE(place.file(file).read(SettingsKeys::Init, SettingsKeys::Win), Hash);

    // The same comma-below text is written in every row. What comes back depends on what the
    // file's encoding can hold.
    QVERIFY(place.write(file, QStringLiteral("NUME"), QStringLiteral("Țiței Șerban")).ok());
    QCOMPARE(place.read(file, QStringLiteral("NUME")), newName);

    // Written back in its own encoding, every other line as it was.
    const QByteArray bytes = readAll(path);
    QVERIFY(bytes.startsWith(bom));
    // A file without a mark must not gain one through the rewrite.
    if (bom.isEmpty())
        QVERIFY(!bytes.startsWith("\xEF\xBB\xBF") && !bytes.startsWith("\xFF\xFE") && !bytes.startsWith("\xFE\xFF"));
    QString text;
    // The Unicode files are decoded with Qt's own decoder, so an error in the code under test
    // cannot cancel itself out.
    if (codec == QLatin1String("Windows-1250")) {
        text = TextCodec::decode(bytes);
    } else {
        QStringDecoder decoder(codec.toLatin1().constData());
        QVERIFY(decoder.isValid());
        // The mark is cut off first, so that the decoded text starts with the comment line.
        text = decoder.decode(bytes.mid(bom.size()));
        QVERIFY(!decoder.hasError());
    }
    QString expected;
    for (const char* section : {"SETARI", "CONST", "92"}) {
        // All three sections are in every fixture with the same NUME. Only the one belonging to
        // the file under test was edited, so the other two must still have the old name.
        const bool changed = place.section(file) == QLatin1String(section);
        expected += QStringLiteral("[%1]\r\nNUME=%2\r\n").arg(QLatin1String(section), changed ? newName : oldName);
    }
    // The whole text is compared, which also covers the comment, the order of the sections and the
    // line ends.
    QCOMPARE(text, QStringLiteral("; Focarix\r\n[INIT]\r\nWIN=") + Hash + QStringLiteral("\r\n") + expected);
}

void TestSettings::undecodableNeverRewritten_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("why");
    struct Broken
    {
        const char* name;
        const char* fixture;
        const char* why;
    };
    // The reasons must match the program's messages word for word, as the test builds the full
    // error from them.
    const Broken broken[] = {
        {"UTF-16 of odd length", "utf16le_odd_length.set", "UTF-16 cu un numar impar de octeti"},
        {"UTF-16 with a lone surrogate", "utf16be_lone_surrogate.set", "secventa UTF-16 nevalida"},
        {"UTF-8 BOM, invalid sequence", "utf8_bom_invalid.set", "secventa UTF-8 nevalida"},
        {"UTF-16 without BOM", "utf16le_without_bom.set", "contine octeti nuli"},
    };
    for (const Broken& b : broken)
        for (const char* file : SettingsFiles)
            QTest::addRow("%s, %s", b.name, file)
                << QString::fromLatin1(b.fixture) << QString::fromLatin1(file) << QString::fromLatin1(b.why);
}

void TestSettings::undecodableNeverRewritten()
{
    QFETCH(QString, fixture);
    QFETCH(QString, file);
    QFETCH(QString, why);
    QTemporaryDir dir;
    SettingsPlace place(dir.path());
    const QString path = place.file(file).path();
    QVERIFY(placeFixture(fixture, path));
    const QByteArray before = readAll(path);
    // One message is expected from reading and from every way of writing.
    const QString message =
        QStringLiteral("Fisierul %1 nu poate fi citit (%2).").arg(QDir::toNativeSeparators(path), why);

    // readChecked() tells damage apart from a missing value, while the plain read below gives an
    // empty text for both.
    const Result<QString> read = place.file(file).readChecked(SettingsKeys::Init, SettingsKeys::Win);
    QVERIFY(!read.ok());
    QCOMPARE(read.error(), message);
    QCOMPARE(place.read(file, QStringLiteral("NUME")), QString());

    const Status written = place.write(file, QStringLiteral("NUME"), QStringLiteral("x"));
    QVERIFY(!written.ok());
    QCOMPARE(written.error(), message);
    SettingsFile settingsFile = place.file(file);
    // Every write starts by reading the whole file, so each kind of change has to be refused: a
    // value, a number and the removal of a section. Going on with an empty document would wipe out
    // the other settings.
    QCOMPARE(settingsFile.writeValue(SettingsKeys::Index, SettingsKeys::NrCrt, 10000).error(), message);
    QCOMPARE(settingsFile.removeSection(QStringLiteral("SETARI")).error(), message);
    // Not one byte may change, so the file can still be repaired by hand.
    QCOMPARE(readAll(path), before);
}

// A Windows-1250 file is told apart from UTF-8 by the bytes that are not UTF-8. When
// an edit takes the last of them away, the other values must still read as they were.
void TestSettings::windows1250NeverReadAsUtf8_data()
{
    QTest::addColumn<bool>("removeSection");
    QTest::newRow("the value changed") << false;
    QTest::newRow("its section removed") << true;
}

void TestSettings::windows1250NeverReadAsUtf8()
{
    QFETCH(bool, removeSection);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Focarix.set"));
    {
        // "PĂŞUNE" is C3 AA in Windows-1250, a valid UTF-8 pair ("ê"); only "Ţ" (DE) is not UTF-8.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // ADRESA alone would pass for valid UTF-8 and read as \"PêUNE\"; the lone DE in the other
        // section is what gives the encoding away.
        f.write("[SETARI]\r\nADRESA=P\xC3\xAAUNE\r\n[CONST]\r\nPRIMAR=\xDE\r\n");
    }
    SettingsFile file(path);
    const QString address = QStringLiteral("PĂŞUNE");
    QCOMPARE(file.read(QStringLiteral("SETARI"), QStringLiteral("ADRESA")), address);

    // Both branches remove the DE, one by overwriting the value and the other by dropping its
    // section. Afterwards nothing in the two original values rules out UTF-8 any more.
    if (removeSection)
        QVERIFY(file.removeSection(QStringLiteral("CONST")).ok());
    else
        QVERIFY(file.write(QStringLiteral("CONST"), QStringLiteral("PRIMAR"), QStringLiteral("Ion")).ok());
    QCOMPARE(file.read(QStringLiteral("CONST"), QStringLiteral("PRIMAR")),
             removeSection ? QString() : QStringLiteral("Ion"));
    QCOMPARE(file.read(QStringLiteral("SETARI"), QStringLiteral("ADRESA")), address);
    // A further write reads and rewrites the file after the telling byte is gone, so a wrong guess
    // at this point would make the damage permanent.
    QVERIFY(file.write(QStringLiteral("SETARI"), QStringLiteral("LOCALITATE"), QStringLiteral("Arad")).ok());
    QCOMPARE(file.read(QStringLiteral("SETARI"), QStringLiteral("ADRESA")), address);
}

// A line of megabytes is no setting: every write would rewrite and sync all of it.
void TestSettings::longLineIsDamage_data()
{
    // The length is that of the whole line, key and equals sign included, without the line end.
    QTest::addColumn<qsizetype>("length");
    QTest::addColumn<bool>("refused");
    QTest::newRow("64 KB line") << qsizetype(64 * 1024) << false;
    // The limit itself is allowed: 65536 characters pass and 65537 do not.
    QTest::newRow("one character more") << qsizetype(64 * 1024 + 1) << true;
    QTest::newRow("30 MB line") << qsizetype(30 * 1024 * 1024) << true;
}

void TestSettings::longLineIsDamage()
{
    QFETCH(qsizetype, length);
    QFETCH(bool, refused);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Focarix.set"));
    // \"X=\" takes two of the characters, so the value gets length - 2.
    const QByteArray line = "X=" + QByteArray(length - 2, 'a');
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The setting asked for lies in another section than the long line, which shows that the
        // file is refused as a whole.
        f.write("[INDEX]\r\nNROM=2\r\n[SETARI]\r\n" + line + "\r\n");
    }
    const QByteArray before = readAll(path);
    SettingsFile file(path);
    const Result<QString> read = file.readChecked(QStringLiteral("INDEX"), QStringLiteral("NROM"));
    const Status written = file.write(QStringLiteral("INDEX"), QStringLiteral("NROM"), QStringLiteral("3"));
    if (!refused) {
        QCOMPARE(read.valueOr(QString()), QStringLiteral("2"));
        QVERIFY(written.ok());
        // Nor is such a line written: the next read would refuse the whole file.
        const QByteArray kept = readAll(path);
        // The value alone has 65536 characters, and with \"X=\" the line comes to 65538, just over
        // the limit. The write is refused and the file stays as the previous write left it.
        const Status tooLong = file.write(QStringLiteral("SETARI"), QStringLiteral("X"), QString(length, u'b'));
        QCOMPARE(tooLong.error(),
                 QStringLiteral("Valoarea este prea lunga pentru fisierul Focarix.set (peste 64 KB pe rand)."));
        QCOMPARE(readAll(path), kept);
        return;
    }
    const QString message = QStringLiteral("Fisierul %1 este deteriorat: are un rand mai lung de 64 KB.")
                                .arg(QDir::toNativeSeparators(path));
    QVERIFY(!read.ok());
    QCOMPARE(read.error(), message);
    // The write fails with the message of the read, before anything is put on disk.
    QCOMPARE(written.error(), message);
    QCOMPARE(readAll(path), before);
}

namespace {

// The hook receives nothing but the call, so the test passes the chosen operation and fault to it
// through these two variables.
FileFaults::Op faultedOp;
FileFaults::Fault faultGiven;

// Gives the chosen fault on every call of the chosen operation and lets the others through. A
// failing sync is limited to calls with a file handle, so it strikes before the rename, while the
// old file is still in place.
FileFaults::Fault faultOnOp(const FileFaults::Call& call)
{
    // Only the file itself: the folder's sync after the rename has no file handle.
    if (call.op == faultedOp && (call.op != FileFaults::Op::Sync || call.fd >= 0))
        return faultGiven;
    return FileFaults::Fault::None;
}

} // namespace

// A write that fails anywhere leaves the file as it was, no copy beside it, and says why.
void TestSettings::failedWriteKeepsTheFile_data()
{
    QTest::addColumn<FileFaults::Op>("op");
    QTest::addColumn<FileFaults::Fault>("fault");
    QTest::addColumn<QString>("reason");
    QTest::newRow("write fails") << FileFaults::Op::Write << FileFaults::Fault::Fail << "No space left on device";
    // A write that stores only part of the data must end like one that fails outright, with the
    // same reason.
    QTest::newRow("write cut short") << FileFaults::Op::Write << FileFaults::Fault::Short << "No space left on device";
    QTest::newRow("sync fails") << FileFaults::Op::Sync << FileFaults::Fault::Fail << "Input/output error";
    QTest::newRow("rename fails") << FileFaults::Op::Rename << FileFaults::Fault::Fail << "Input/output error";
}

void TestSettings::failedWriteKeepsTheFile()
{
    QFETCH(FileFaults::Op, op);
    QFETCH(FileFaults::Fault, fault);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Focarix.set"));
    SettingsFile file(path);
    // These writes run without the hook and create the contents that must survive.
    QVERIFY(file.write(QStringLiteral("SETARI"), QStringLiteral("PRIMARIA"), QStringLiteral("Vladimirescu")).ok());
    QVERIFY(file.write(QStringLiteral("INDEX"), QStringLiteral("NROM"), QStringLiteral("2")).ok());
    const QByteArray before = readAll(path);
    // Hidden files are listed too, otherwise a leftover copy with a name starting with a dot would
    // go unnoticed.
    const QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);

    // Both variables are set before the hook is installed, as it reads them from the first call
    // on.
    faultedOp = op;
    faultGiven = fault;
    FileFaults::faultHook = faultOnOp;
    const Status written = file.write(QStringLiteral("SETARI"), QStringLiteral("PRIMAR"), QStringLiteral("Ionescu"));
    // Removed before the checks: a failed check returns from the test at once, and the hook would
    // go on breaking writes in whatever runs next.
    FileFaults::faultHook = nullptr;

    QVERIFY(!written.ok());
    QCOMPARE(written.error(), QStringLiteral("Nu pot scrie fisierul Focarix.set (%1).").arg(reason));
    QCOMPARE(readAll(path), before);
    // The same list of names as before means that no temporary copy was left beside the file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), files);
}

// The tests need no window system, so a core application is enough. The moc output is included
// after this because the class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_Settings.moc"
