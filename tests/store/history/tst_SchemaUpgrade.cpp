/*
 * Runs SchemaUpgrade against tables and template files in a temporary folder, then reads the
 * results back from disk. Template steps are watched through a recording callback, so a test can
 * compare the file name lists of a run, and their order, with lists built from step letters. Table
 * steps are checked by building a Cereri.dbf in an earlier layout, or one that cannot be
 * restructured, and comparing fields and rows after the upgrade. The version kept in the settings
 * file decides which template steps are due, so a test that needs a certain start stores it before
 * upgradeTables().
 */
#include "HistoryTestUtil.h"

#include "core/SettingsFile.h"
#include "core/SettingsKeys.h"
#include "store/Tables.h"
#include "store/history/SchemaUpgrade.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cstring>

class TestSchemaUpgrade : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void templateStepsByStoredVersion_data();
    void templateStepsByStoredVersion();
    void newFolder();
    void oldLayoutUpgraded();
    void widerCodesAreNotCut();
    void statusKeptWhileWidthCannotChange();
    void errorStopsAfterVersionWritten();
    void setFieldWidth();
    void replaceCarriedKeepsOthers();

private:
    // Valid only once init() has made the directory. The table and settings paths are built on it,
    // so they follow each new folder.
    QString folder() const { return m_dir->path(); }
    QString cereri() const { return Tables::tablePath(folder(), Tables::CereriFile); }
    SettingsFile settings() const { return SettingsFile(QDir(folder()).filePath(SettingsKeys::DataSettingsFile)); }
    void storeVersion(const QString& version);
    // Records each template step's file names.
    SchemaUpgrade::TemplateRefresh recorder()
    {
        // Captures this, so the callback must not outlive the test object. It reports success
        // without touching a file, which lets the upgrade go on to its next step.
        return [this](const QStringList& names) {
            m_refreshed.append(names);
            return Status::success();
        };
    }

    // Owns the folder on disk: replacing the pointer deletes the previous test's directory with
    // its contents.
    std::unique_ptr<QTemporaryDir> m_dir;
    // One entry per callback call, in call order. A run without template steps leaves it empty,
    // which equals steps("").
    QList<QStringList> m_refreshed;
};

namespace {

// The comparisons are exact, so the order of names inside a list matters as much as the order of
// the steps.
const QStringList StepA{"Anexa14.xlsx", "Anexa14.xls",  "Anexa15.xlsx", "Anexa15.xls", "Anexa16.xlsx",
                        "Anexa16.xls",  "Anexa17.xlsx", "Anexa17.xls",  "Stat.xlsx",   "Stat.xls"};
const QStringList StepB{"ModelAncheta2.rtf"};
const QStringList StepC{"Anexa15.xlsx", "Anexa15.xls", "Anexa16.xlsx", "Anexa16.xls"};
const QStringList StepD{"ModCerere.rtf", "ModCerereS.rtf"};
const QStringList StepE{"FisaV.rtf"};
const QStringList StepH{"Referat.rtf"};
// Not bound to the stored version: no row of the version table expects it. It is expected where
// the upgrade widens STATUT and rewrites statuses, as in oldLayoutUpgraded().
const QStringList StepI{"ModCerere.rtf", "ModCerereS.rtf", "ModelAncheta2.rtf"};

// Turns step letters into the lists the recorder should hold: "de" gives StepD, then StepE. A
// letter without a case adds nothing, so a mistyped one shortens the expectation silently.
QList<QStringList> steps(const QString& letters)
{
    QList<QStringList> out;
    for (const QChar c : letters) {
        switch (c.toLatin1()) {
        case 'a':
            out << StepA;
            break;
        case 'b':
            out << StepB;
            break;
        case 'c':
            out << StepC;
            break;
        case 'd':
            out << StepD;
            break;
        case 'e':
            out << StepE;
            break;
        case 'h':
            out << StepH;
            break;
        case 'i':
            out << StepI;
            break;
        }
    }
    return out;
}

// Cereri.dbf as versions before the supplement holders and referral numbers
// wrote it: no TITG … CNPT, no NR_REF, STATUT 8 wide, codes 20 wide.
QList<DbfField> oldCereriLayout()
{
    // Left out of the old table so that the upgrade has to add them. A field named here must not
    // be set by oldRow(), whose keys are compared one by one after the upgrade.
    const QStringList added{"TITG", "CNPG", "TITE", "CNPE", "TITT", "CNPT", "NR_REF"};
    const QStringList codes{"CODCLG", "PODG", "CODCLE", "PODE", "CODCLT"};
    QList<DbfField> out;
    // Each field is copied, so narrowing it here leaves the current layout alone. Fields not named
    // above follow Tables::cereriLayout() when that changes.
    for (DbfField f : Tables::cereriLayout()) {
        if (added.contains(f.name))
            continue;
        if (f.name == QLatin1String("STATUT"))
            f.width = 8;
        if (codes.contains(f.name))
            f.width = 20;
        out << f;
    }
    return out;
}

// Builds a record from fields common to the old and the current layout. The three sums decide
// which supplement holders the upgrade fills in, and statut with cumodif decides whether the
// status is rewritten. nrcrt is also used as a day of January, so it must lie between 1 and 31.
Row oldRow(int nrcrt, const char* titular, const char* cnp, double sumag, double sumae, double sumat,
           const char* statut, const char* cumodif)
{
    Row r;
    r["NRCRT"] = Value::number(nrcrt);
    r["LUNADEC"] = Value::number(24288);
    r["LUNACRT"] = Value::number(24289);
    r["TITULAR"] = Value::text(titular);
    r["CNP"] = Value::text(cnp);
    r["LOCALIT"] = Value::text("Brad");
    r["ADRESA"] = Value::text(QStringLiteral("Str. Lunga nr. %1").arg(nrcrt));
    r["NR_MEMBRI"] = Value::number(3);
    r["TVENIT"] = Value::number(1234.56);
    r["VENITM"] = Value::number(411.52);
    r["CUAJUT"] = Value::text("X");
    // Zero whenever SUMAT is paid: a sumat of 120 gives 0, a sumat of 0 gives 20.
    r["SUMAL"] = Value::number(sumat > 0 ? 0 : 20);
    r["FURNG"] = Value::text("E-ON");
    r["CODCLG"] = Value::text("GAZ-0123456789ABCDEF"); // 20 characters: the whole width
    r["PODG"] = Value::text("POD-G");
    r["SUMAG"] = Value::number(sumag);
    r["FURNE"] = Value::text("CEZ");
    r["CODCLE"] = Value::text(QStringLiteral("ELE-%1").arg(nrcrt));
    // Also 20 characters, so a loss at the end of the old width would show.
    r["PODE"] = Value::text("POD-E-0123456789ABCD");
    r["SUMAE"] = Value::number(sumae);
    r["FURNT"] = Value::text("TERMO");
    r["CODCLT"] = Value::text("TERMO-1");
    r["SUMAT"] = Value::number(sumat);
    r["CUANTUM"] = Value::number(180);
    r["NR_LUNI"] = Value::number(5);
    r["TOTAL"] = Value::number(900);
    r["NR_DISP"] = Value::text(QStringLiteral("D%1").arg(nrcrt));
    r["NR_CERE"] = Value::number(100 + nrcrt);
    r["DATACERE"] = Value::date(QDate(2024, 1, nrcrt));
    r["STATUT"] = Value::text(statut);
    r["CUMODIF"] = Value::text(cumodif);
    r["MOTIVR"] = Value::text("");
    r["STCIV"] = Value::text("C");
    r["SITSCOL"] = Value::text("M");
    r["NRCAM"] = Value::number(2);
    r["SITPROF"] = Value::text("pensionar");
    r["MODPLATA"] = Value::text("CEC");
    return r;
}

QStringList names(const QList<DbfField>& fields)
{
    QStringList out;
    for (const DbfField& f : fields)
        out << f.name;
    return out;
}

// Values are put in the order of the table's own fields, so the same Row fits either layout. A
// field the Row lacks gets a default Value. The table handle ends with the function, before the
// upgrade needs the table for itself.
void writeRows(const QString& path, const QList<Row>& rows)
{
    auto t = openTable(path, DbfTable::Access::Write);
    QVERIFY(t);
    for (const Row& row : rows) {
        QList<Value> values;
        for (const DbfField& f : t->fields())
            values << row.value(f.name);
        QVERIFY(t->append(values).ok());
    }
}

// A dBase 7 table: readable, but the file layer cannot restructure it.
void writeLevel7(const QString& path, const QList<DbfField>& fields, const QList<QByteArray>& records)
{
    QByteArray descs;
    // Starts at 1 for the deletion flag in front of each record. A single field of width 5 gives a
    // record length of 6.
    int rl = 1;
    for (const DbfField& f : fields) {
        // The name sits at the start of a zero-filled 48-byte descriptor and must end before byte
        // 32, where the type follows.
        QByteArray d(48, '\0');
        std::memcpy(d.data(), f.name.toLatin1().constData(), size_t(f.name.size()));
        d[32] = f.type;
        d[33] = char(f.width);
        d[34] = char(f.decimals);
        descs += d;
        rl += f.width;
    }
    // Fixed header, descriptors and the closing carriage return: one field gives 68 + 48 + 1 =
    // 117, six fields give 357.
    const int hl = 68 + int(descs.size()) + 1;
    QByteArray head(68, '\0');
    head[0] = 0x04;
    head[1] = 124;
    head[2] = 1;
    head[3] = 31;
    qToLittleEndian<quint32>(quint32(records.size()), head.data() + 4);
    qToLittleEndian<quint16>(quint16(hl), head.data() + 8);
    qToLittleEndian<quint16>(quint16(rl), head.data() + 10);
    head[29] = char(0xC8);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Records are joined without separators, so each must be exactly rl bytes long, flag included.
    // QFile closes on return, which puts the bytes on disk before the table is opened.
    f.write(head + descs + '\r' + records.join() + '\x1a');
}

} // namespace

// Qt Test calls this before each test function and each data row, so no row sees the folder or the
// recorded steps of another.
void TestSchemaUpgrade::init()
{
    // Kept short because some tests hold the table open on purpose, and the upgrade should give up
    // on it quickly.
    DbfTable::lockTimeoutMs = 300;
    m_dir = std::make_unique<QTemporaryDir>();
    m_refreshed.clear();
}

void TestSchemaUpgrade::storeVersion(const QString& version)
{
    QVERIFY(settings().write(SettingsKeys::Server, SettingsKeys::Versiune, version).ok());
}

void TestSchemaUpgrade::templateStepsByStoredVersion_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");
    // A null string means that no version is written at all. Both this and an unreadable version
    // count as older than the steps' limits.
    QTest::newRow("none stored") << QString() << "abcdeh";
    QTest::newRow("not a number") << "x"
                                  << "abcdeh";
    // The rows sit at the limits of the steps: 1.0020 still gets h and 1.0021 does not; 1.0031
    // still gets a and 1.0032 does not. The later rows drop b, c, d and e in turn.
    QTest::newRow("1.0020") << "1.0020"
                            << "abcdeh";
    QTest::newRow("1.0021") << "1.0021"
                            << "abcde";
    QTest::newRow("1.0031") << "1.0031"
                            << "abcde";
    QTest::newRow("1.0032") << "1.0032"
                            << "bcde";
    QTest::newRow("1.0062") << "1.0062"
                            << "cde";
    QTest::newRow("1.0067") << "1.0067"
                            << "de";
    QTest::newRow("1.0068") << "1.0068"
                            << "e";
    QTest::newRow("1.0098") << "1.0098"
                            << "";
    QTest::newRow("a newer version") << "1.0105"
                                     << "";
}

void TestSchemaUpgrade::templateStepsByStoredVersion()
{
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    QVERIFY(Tables::createTables(folder()).ok());
    // Tests for null, not for empty, so that the first row leaves the settings without a version.
    if (!stored.isNull())
        storeVersion(stored);
    QVERIFY(SchemaUpgrade(folder(), recorder()).upgradeTables().ok());
    QCOMPARE(m_refreshed, steps(expected));
    // Holds for every row, including 1.0105: a newer stored version is also replaced by 1.0098.
    QCOMPARE(settings().read(SettingsKeys::Server, SettingsKeys::Versiune), QStringLiteral("1.0098"));
}

void TestSchemaUpgrade::newFolder()
{
    QVERIFY(Tables::createTables(folder()).ok());
    const QByteArray before = fileBytes(cereri());
    const QStringList carried{"ModCerere.rtf", "FisaV.rtf", "Referat.rtf", "Stat.xls"};
    int writeOuts = 0;
    // Writes only what is absent, so the first call creates the four files and later ones replace
    // just what was removed before them.
    const auto writeOut = [&]() -> Status {
        ++writeOuts;
        for (const QString& name : carried) {
            QFile f(QDir(folder()).filePath(name));
            if (!f.exists() && (!f.open(QIODevice::WriteOnly) || f.write("carried") < 0))
                return Status::failure("write");
        }
        return Status::success();
    };
    QVERIFY(SchemaUpgrade(folder(), SchemaUpgrade::replaceCarried(folder(), carried, writeOut)).upgradeTables().ok());
    // The write-out runs once per template step, even for step b, whose ModelAncheta2.rtf is not
    // among the carried names.
    QCOMPARE(writeOuts, 6); // steps a b c d e h
    for (const QString& name : carried)
        QCOMPARE(fileBytes(QDir(folder()).filePath(name)), QByteArray("carried"));
    // The table steps find nothing to do on a table of the current layout.
    QCOMPARE(fileBytes(cereri()), before);
}

void TestSchemaUpgrade::oldLayoutUpgraded()
{
    QVERIFY(DbfTable::create(cereri(), oldCereriLayout()).ok());
    // The rows cover each supplement alone, all three together and none. Rows 1 and 5 are approved
    // and marked X, so they become MODIFICAT; row 3 is marked X but RESPINS, so it keeps its
    // status.
    const QList<Row> before{
        oldRow(1, "POPESCU ION", "1800101123456", 0, 30, 0, "APROBAT", "X"),
        oldRow(2, "IONESCU ANA", "2900303123456", 45.5, 0, 0, "APROBAT", " "),
        oldRow(3, "VASILE DAN", "1750505123456", 0, 0, 120, "RESPINS", "X"),
        oldRow(4, "MARIN ELENA", "2850707123456", 10, 20, 30, "INCETAT", " "),
        oldRow(5, "DUMITRU IOAN", "1650909123456", 0, 0, 0, "APROBAT", "X"),
    };
    writeRows(cereri(), before);
    // Lies past the limit of step a but before that of step b.
    storeVersion("1.0050");

    QVERIFY(SchemaUpgrade(folder(), recorder()).upgradeTables().ok());

    const QList<DbfField> fields = fieldsOf(cereri());
    for (const char* name : {"TITG", "TITE", "TITT"}) {
        QVERIFY2(findField(fields, name), name);
        QCOMPARE(findField(fields, name)->width, 32);
    }
    for (const char* name : {"CNPG", "CNPE", "CNPT"}) {
        QVERIFY2(findField(fields, name), name);
        QCOMPARE(findField(fields, name)->width, 13);
    }
    QVERIFY(findField(fields, "NR_REF"));
    QCOMPARE(findField(fields, "NR_REF")->type, 'N');
    QCOMPARE(findField(fields, "NR_REF")->width, 10);
    // MODIFICAT has 9 characters, so the old width of 8 could not hold it. The field must be
    // widened before the status is rewritten.
    QCOMPARE(findField(fields, "STATUT")->width, 10);
    for (const char* name : {"CODCLG", "PODG", "CODCLE", "PODE", "CODCLT"})
        QCOMPARE(findField(fields, name)->width, 40);

    const QList<Row> after = liveRows(cereri());
    QCOMPARE(after.size(), before.size());
    for (int i = 0; i < before.size(); ++i) {
        const Row& old = before[i];
        const Row& now = after[i];
        for (auto it = old.cbegin(); it != old.cend(); ++it) {
            if (it.key() == QLatin1String("STATUT"))
                continue;
            // Character fields are padded with spaces in the file and read back trimmed, so a
            // CUMODIF written as " " is expected as empty text.
            const Value expected = it.value().isText() ? Value::text(it.value().toText().trimmed()) : it.value();
            QVERIFY2(now.value(it.key()) == expected, qPrintable(it.key()));
        }
        // A supplement above zero takes its holder from the applicant: row 2, with SUMAG 45.5,
        // gets IONESCU ANA in TITG and her CNP in CNPG, while TITE and TITT stay empty.
        const auto holder = [&](const char* supplement, const char* titField, const char* cnpField) {
            const bool paid = old[supplement].toNumber() > 0;
            QCOMPARE(now[titField].toText(), paid ? old["TITULAR"].toText() : QString());
            QCOMPARE(now[cnpField].toText(), paid ? old["CNP"].toText() : QString());
        };
        holder("SUMAG", "TITG", "CNPG");
        holder("SUMAE", "TITE", "CNPE");
        holder("SUMAT", "TITT", "CNPT");
        QCOMPARE(now["NR_REF"], Value::number(0));
        const bool modified =
            old["STATUT"].toText() == QLatin1String("APROBAT") && old["CUMODIF"].toText() == QLatin1String("X");
        QCOMPARE(now["STATUT"].toText(), modified ? QStringLiteral("MODIFICAT") : old["STATUT"].toText());
    }
    // From 1.0050: steps b c d e; then the new templates of the status change.
    QCOMPARE(m_refreshed, steps("bcdei"));

    // Nothing left to do: a second start leaves the table as it is.
    const QByteArray upgraded = fileBytes(cereri());
    // The first run's steps must go, or the check for an empty list below would fail on them.
    m_refreshed.clear();
    QVERIFY(SchemaUpgrade(folder(), recorder()).upgradeTables().ok());
    QCOMPARE(fileBytes(cereri()), upgraded);
    QVERIFY(m_refreshed.isEmpty());
}

void TestSchemaUpgrade::widerCodesAreNotCut()
{
    // A folder that lost its Focarix.set: no stored version, a table of today.
    QVERIFY(Tables::createTables(folder()).ok());
    const QString code = QStringLiteral("5940000000012345678901234567890"); // 31 characters
    Row row = oldRow(1, "POPESCU ION", "1800101123456", 10, 0, 0, "APROBAT", " ");
    for (const char* name : {"CODCLG", "PODG", "CODCLE", "PODE", "CODCLT"})
        row[name] = Value::text(code);
    writeRows(cereri(), {row});
    // With no version stored, the version-bound steps run too, here without a template callback. A
    // step that set these fields back to 20 would cut the 31-character codes.
    QVERIFY(SchemaUpgrade(folder()).upgradeTables().ok());
    const QList<DbfField> fields = fieldsOf(cereri());
    const Row now = liveRows(cereri()).value(0);
    for (const char* name : {"CODCLG", "PODG", "CODCLE", "PODE", "CODCLT"}) {
        QCOMPARE(findField(fields, name)->width, 40);
        QCOMPARE(now[name].toText(), code);
    }
}

void TestSchemaUpgrade::statusKeptWhileWidthCannotChange()
{
    // Every other step has nothing to do; STATUT is 8 wide in a table that cannot be restructured.
    const QList<DbfField> fields{field("TITULAR", 'C', 10), field("TITG", 'C', 10),   field("STATUT", 'C', 8),
                                 field("CUMODIF", 'C', 1),  field("CODCLE", 'C', 40), field("NR_REF", 'N', 10)};
    // One flag byte plus widths 10, 10, 8, 1, 40 and 10 make 80 bytes, the record length
    // writeLevel7() computes.
    const QByteArray record =
        QByteArray(" ") + "POPESCU   " + "          " + "APROBAT " + "X" + QByteArray(40, ' ') + "         0";
    writeLevel7(cereri(), fields, {record});
    // Makes sure the table can be read; otherwise the unchanged status below would prove nothing.
    QCOMPARE(fieldsOf(cereri()).size(), fields.size());
    storeVersion("1.0098");

    // A table that cannot be restructured is passed over, not reported as an error.
    QVERIFY(SchemaUpgrade(folder(), recorder()).upgradeTables().ok());
    QCOMPARE(findField(fieldsOf(cereri()), "STATUT")->width, 8);
    // APROBAT with X would normally become MODIFICAT, which does not fit in 8 characters. The
    // rewrite, and the templates that go with it, therefore depend on the widening having been
    // done.
    QCOMPARE(liveRows(cereri()).value(0)["STATUT"].toText(), QStringLiteral("APROBAT"));
    QVERIFY(m_refreshed.isEmpty());
}

void TestSchemaUpgrade::errorStopsAfterVersionWritten()
{
    QVERIFY(DbfTable::create(cereri(), oldCereriLayout()).ok());
    writeRows(cereri(), {oldRow(1, "POPESCU ION", "1800101123456", 10, 0, 0, "APROBAT", "X")});
    Status st;
    {
        // Another workstation holds the table: the first step that needs it alone fails.
        auto holder = openTable(cereri(), DbfTable::Access::Read);
        QVERIFY(holder);
        st = SchemaUpgrade(folder(), recorder()).upgradeTables();
    }
    QVERIFY(!st.ok());
    QVERIFY(!st.error().isEmpty());
    // The version is written before the table steps, so it stands even though the run failed.
    QCOMPARE(settings().read(SettingsKeys::Server, SettingsKeys::Versiune), QStringLiteral("1.0098"));
    QCOMPARE(m_refreshed, steps("abcde")); // stopped in step f, before h
    QCOMPARE(names(fieldsOf(cereri())), names(oldCereriLayout()));
    QCOMPARE(findField(fieldsOf(cereri()), "STATUT")->width, 8);
}

void TestSchemaUpgrade::setFieldWidth()
{
    QVERIFY(Tables::createTables(folder()).ok());
    Row row = oldRow(1, "POPESCU ION", "1800101123456", 10, 0, 0, "APROBAT", " ");
    // 80 characters, long enough to show that the widened field keeps its whole content.
    row["MOTIVR"] = Value::text(QString(80, QLatin1Char('M')));
    writeRows(cereri(), {row});

    // By name in the data folder, whatever the case of the name.
    auto r = SchemaUpgrade::setFieldWidth(folder(), QStringLiteral("CERERI.DBF"), QStringLiteral("MOTIVR"), 100);
    QVERIFY(r.ok());
    QCOMPARE(r.value(), SchemaUpgrade::WidthChange::Done);
    QCOMPARE(findField(fieldsOf(cereri()), "MOTIVR")->width, 100);
    Row now = liveRows(cereri()).value(0);
    QCOMPARE(now["MOTIVR"].toText(), row["MOTIVR"].toText());
    // Fields that were not resized must survive the rewrite of the table too.
    QCOMPARE(now["TITULAR"].toText(), QStringLiteral("POPESCU ION"));
    QCOMPARE(now["DATACERE"], row["DATACERE"]);

    // By path; a field the table lacks and a table held elsewhere are errors.
    r = SchemaUpgrade::setFieldWidth(cereri(), QStringLiteral("SITPROF"), 30);
    QVERIFY(r.ok());
    QCOMPARE(findField(fieldsOf(cereri()), "SITPROF")->width, 30);
    QCOMPARE(liveRows(cereri()).value(0)["SITPROF"].toText(), QStringLiteral("pensionar"));
    QVERIFY(!SchemaUpgrade::setFieldWidth(cereri(), QStringLiteral("NOSUCH"), 30).ok());
    {
        auto holder = openTable(cereri(), DbfTable::Access::Read);
        QVERIFY(holder);
        QVERIFY(!SchemaUpgrade::setFieldWidth(cereri(), QStringLiteral("SITPROF"), 40).ok());
    }

    // A table that opens but cannot be restructured: skipped, left as it was.
    const QString level7 = QDir(folder()).filePath(QStringLiteral("Vechi.dbf"));
    // Six bytes: the blank deletion flag and the five characters of NUME.
    writeLevel7(level7, {field("NUME", 'C', 5)}, {QByteArray(" Vasi ")});
    r = SchemaUpgrade::setFieldWidth(level7, QStringLiteral("NUME"), 10);
    // Skipped is a successful result, so a caller has to look at the value to learn whether the
    // width changed.
    QVERIFY(r.ok());
    QCOMPARE(r.value(), SchemaUpgrade::WidthChange::Skipped);
    QCOMPARE(fieldsOf(level7).value(0).width, 5);
}

void TestSchemaUpgrade::replaceCarriedKeepsOthers()
{
    const auto write = [&](const QString& name, const QByteArray& content) {
        QFile f(QDir(folder()).filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    };
    write("modcerere.RTF", "customised"); // carried, another case
    write("Stat.xls", "customised");      // not carried: nothing could write it back
    write("Anexa15.xls", "customised");   // an older version's copy of a workbook carried as .xlsx
    int writeOuts = 0;
    // The write-out restores one file only, so whatever else is missing afterwards was removed by
    // the refresh itself.
    const auto refresh =
        SchemaUpgrade::replaceCarried(folder(), {"ModCerere.rtf", "FisaV.rtf", "Anexa15.xlsx"}, [&]() -> Status {
            ++writeOuts;
            write("ModCerere.rtf", "carried");
            return Status::success();
        });
    QVERIFY(refresh({"ModCerere.rtf", "Stat.xls", "Anexa15.xls"}).ok());
    // Three names were asked for, but the write-out is called once for the whole request.
    QCOMPARE(writeOuts, 1);
    // On a case-sensitive file system the two spellings are separate files, so this shows that the
    // old one was removed and not left beside the new one.
    QVERIFY(!QFile::exists(QDir(folder()).filePath("modcerere.RTF")));
    QCOMPARE(fileBytes(QDir(folder()).filePath("ModCerere.rtf")), QByteArray("carried"));
    QCOMPARE(fileBytes(QDir(folder()).filePath("Stat.xls")), QByteArray("customised"));
    // Removed although only Anexa15.xlsx is carried: the .xls of a carried workbook counts as
    // replaced. Stat.xls has no carried counterpart and so stays.
    QVERIFY(!QFile::exists(QDir(folder()).filePath("Anexa15.xls")));
}

QTEST_GUILESS_MAIN(TestSchemaUpgrade)
#include "tst_SchemaUpgrade.moc"
