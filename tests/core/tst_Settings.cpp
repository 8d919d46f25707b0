#include "core/IniDocument.h"
#include "core/RuntimeContext.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "core/SettingsKeys.h"

#include <QDir>
#include <QFile>
#include <QProcess>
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
};

void TestSettings::namesIgnoreCase()
{
    QTemporaryDir dir;
    SettingsFile f(dir.filePath(QStringLiteral("Sistem.set")));
    QVERIFY(f.write(QStringLiteral("92"), QStringLiteral("telefon_fax"), QStringLiteral("0745123456")).ok());
    QCOMPARE(f.read(QStringLiteral("92"), SettingsKeys::TelefonFax), QStringLiteral("0745123456"));
    QVERIFY(f.write(QStringLiteral("setari"), QStringLiteral("uat"), QStringLiteral("Comuna")).ok());
    QVERIFY(f.write(SettingsKeys::Setari, SettingsKeys::Uat, QStringLiteral("Orasul")).ok());
    QCOMPARE(f.read(SettingsKeys::Setari, SettingsKeys::Uat), QStringLiteral("Orasul"));
    QFile raw(f.path());
    QVERIFY(raw.open(QIODevice::ReadOnly));
    const QByteArray text = raw.readAll();
    QCOMPARE(text.count("uat="), 1); // replaced in place, not added twice
}

void TestSettings::valuesTrimmedAndUnquoted_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("value");
    QTest::newRow("blanks") << QStringLiteral("K =  a b  ") << QStringLiteral("a b");
    QTest::newRow("double quotes") << QStringLiteral("K=\" x \"") << QStringLiteral(" x ");
    QTest::newRow("single quotes") << QStringLiteral("K='y'") << QStringLiteral("y");
    QTest::newRow("lone quote kept") << QStringLiteral("K=\"z") << QStringLiteral("\"z");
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
    IniDocument doc(QStringLiteral("; comment\n[A]\nx=1\n\n[B]\ny=2\n"));
    doc.setValue(QStringLiteral("a"), QStringLiteral("z"), QStringLiteral("3"));
    doc.setValue(QStringLiteral("C"), QStringLiteral("w"), QStringLiteral("line1\nline2"));
    QCOMPARE(doc.toText(), QStringLiteral("; comment\r\n[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\n\r\n[C]\r\nw=line1 line2\r\n"));
    QVERIFY(doc.removeSection(QStringLiteral("b")));
    QCOMPARE(doc.sections(), QStringList({QStringLiteral("A"), QStringLiteral("C")}));
}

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
    QCOMPARE(f.readValue(SettingsKeys::Setari, SettingsKeys::IndG), qint64(0));
    QCOMPARE(SettingsFile::parseFixed(QStringLiteral("1,5")), qint64(0));
}

void TestSettings::missingFileReadsEmpty()
{
    QTemporaryDir dir;
    RuntimeContext ctx(dir.path(), dir.filePath(QStringLiteral("machine")));
    Settings s(ctx);
    QCOMPARE(s.readSetting(SettingsKeys::Variabile, SettingsKeys::LunaLucru), QString());
    QCOMPARE(s.readSettingValue(SettingsKeys::Index, SettingsKeys::NrCrt), qint64(0));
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
    QCOMPARE(s.machineFile().read(QStringLiteral("92"), QStringLiteral("cale")), ctx.programFolder());

    // A data folder that came from Windows may name the file in capitals.
    QVERIFY(QFile::rename(dir.filePath(QStringLiteral("prog/Data/Focarix.set")), dir.filePath(QStringLiteral("prog/Data/FOCARIX.SET"))));
    QCOMPARE(s.readSetting(SettingsKeys::Variabile, SettingsKeys::LunaLucru), QStringLiteral("01.2024"));
    QVERIFY(s.writeSetting(SettingsKeys::Variabile, SettingsKeys::LunaLucru, QStringLiteral("02.2024")).ok());
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("prog/Data/Focarix.set"))));
    QCOMPARE(s.readSetting(SettingsKeys::Variabile, SettingsKeys::LunaLucru), QStringLiteral("02.2024"));
}

void TestSettings::writesWindows1250()
{
    QTemporaryDir dir;
    SettingsFile f(dir.filePath(QStringLiteral("Focarix.set")));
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
    a.start(helper, {path, QStringLiteral("500")});
    b.start(helper, {path, QStringLiteral("500")});
    QVERIFY(a.waitForFinished(120000));
    QVERIFY(b.waitForFinished(120000));
    QCOMPARE(a.exitCode(), 0);
    QCOMPARE(b.exitCode(), 0);
    QCOMPARE(SettingsFile(path).readValue(SettingsKeys::Index, SettingsKeys::NrCrt), qint64(1000) * 10000);
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_Settings.moc"
