/*
 * Checks how AdminSettings moves the town hall's data between an AdminData value, the settings of
 * the data folder and those of the machine. A test either stores raw keys through m_settings,
 * loads them and compares fields, or saves an AdminData and reads the keys back.
 * setBackupFolderCandidates() comes before the first load, because loading may pick a backup
 * folder from that list and create it. An empty list leaves that path at "-".
 */
#include "admin/AdminSettings.h"
#include "admin/Counties.h"
#include "core/RuntimeContext.h"
#include "core/Settings.h"
#include "core/SettingsKeys.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace SK = SettingsKeys;

class TestAdminSettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls init() before and cleanup() after each test function and each data row, so a
    // value stored by one row is never seen by the next.
    void init();
    void cleanup();
    void counties();
    void freshFolderHasDefaultsAndStoresThem();
    void roundTrip();
    void loadReadsStoredForms_data();
    void loadReadsStoredForms();
    void absentAidValuesKeepWhatIsHeld();
    void backupFolderChosenOnce();
    void saveStopsAtFailedWrite();

private:
    // These three are made in init() in this order and deleted in reverse, because the settings
    // are built on the context and the context on paths inside the directory.
    QTemporaryDir* m_dir = nullptr;
    RuntimeContext* m_context = nullptr;
    Settings* m_settings = nullptr;
};

void TestAdminSettings::init()
{
    m_dir = new QTemporaryDir;
    m_context = new RuntimeContext(m_dir->filePath("home"), m_dir->filePath("machine"));
    QVERIFY(m_context->prepareFolders());
    m_settings = new Settings(*m_context);
}

void TestAdminSettings::cleanup()
{
    delete m_settings;
    delete m_context;
    delete m_dir;
}

// The index counts from 0: BUCURESTI is 41, and the sectors follow it from 42 to 47. Lookup by
// name ignores case, so "bistrita-nasaud" gives 5.
void TestAdminSettings::counties()
{
    QCOMPARE(Counties::name(0), QStringLiteral("ALBA"));
    QCOMPARE(Counties::name(3), QStringLiteral("BACAU"));
    QCOMPARE(Counties::abbreviation(3), QStringLiteral("BC"));
    QCOMPARE(Counties::indexOf("bistrita-nasaud"), 5);
    QCOMPARE(Counties::indexOf("SATU-MARE"), 31);
    QCOMPARE(Counties::indexOf("BUCURESTI"), 41);
    QCOMPARE(Counties::indexOf("SECTOR 1"), 42);
    QCOMPARE(Counties::name(47), QStringLiteral("SECTOR 6"));
    QCOMPARE(Counties::abbreviation(47), QStringLiteral("B"));
    QCOMPARE(Counties::abbreviation(39), QStringLiteral("VL"));
    // 48 is the first index past the end and gives an empty string; a name that is not listed
    // gives -1, the same value AdminData uses for no county.
    QCOMPARE(Counties::name(48), QString());
    QCOMPARE(Counties::indexOf("ATLANTIDA"), -1);
    // The default code is the index plus one, written with two digits: 0 gives "01", 41 gives
    // "42".
    QCOMPARE(Counties::defaultCode(0), QStringLiteral("01"));
    QCOMPARE(Counties::defaultCode(41), QStringLiteral("42"));
    QCOMPARE(Counties::defaultCode(42), QStringLiteral("43"));
}

void TestAdminSettings::freshFolderHasDefaultsAndStoresThem()
{
    AdminSettings admin(*m_settings);
    admin.setBackupFolderCandidates({});
    QSignalSpy changed(&admin, &AdminSettings::changed);
    admin.loadAdminSettings();
    // The whole load sends one signal, not one for each field it fills.
    QCOMPARE(changed.size(), 1);
    const AdminData d = admin.data();
    QCOMPARE(d.uat, QStringLiteral("U.A.T."));
    QCOMPARE(d.judet, -1);
    QCOMPARE(d.lim, AdminData::DefaultLim);
    QCOMPARE(d.cu, AdminData::DefaultCu);
    QCOMPARE(d.indE2, 70);
    QCOMPARE(d.caleSalvari, QStringLiteral("-"));
    QCOMPARE(d.caleServer, QStringLiteral("-"));

    QVERIFY(admin.saveAdminSettings());
    // Numbered keys count from 1 while the arrays count from 0, so "Lim11" holds lim[10] and "Cu8"
    // holds cu[7].
    QCOMPARE(m_settings->readSetting(SK::Setari, "Lim11"), QStringLiteral("2053"));
    QCOMPARE(m_settings->readSetting(SK::Setari, "Cu8"), QStringLiteral("96"));
    QCOMPARE(m_settings->readSetting(SK::Setari, SK::IndL), QStringLiteral("20"));
    QCOMPARE(m_settings->readSetting(SK::Setari, SK::Uat), QStringLiteral("U.A.T."));
    QCOMPARE(m_settings->readSetting(SK::Setari, SK::TipLoc), QStringLiteral("0"));
    QCOMPARE(m_settings->readSetting(SK::Setari, SK::CuOle), QStringLiteral("NU"));
}

void TestAdminSettings::roundTrip()
{
    AdminSettings admin(*m_settings);
    admin.setBackupFolderCandidates({});
    AdminData d;
    // uat, judet, tipLoc, indE and cuOle differ from what a fresh folder gives, so a field lost by
    // the save or by the load would come back as its default and break the comparison of the whole
    // AdminData.
    d.uat = QStringLiteral("Comuna");
    d.primaria = QStringLiteral("SANDULENI");
    d.codFiscal = QStringLiteral("RO 4278337");
    d.judet = 3;
    d.codJud = QStringLiteral("04");
    d.primar = QStringLiteral("Ion Popescu");
    d.secretar = QStringLiteral("Ana Ionescu");
    d.intocmit = QStringLiteral("Maria Pop");
    d.contabil = QStringLiteral("Dan Radu");
    d.director = QStringLiteral("Vasile Stan");
    d.tipLoc = 2;
    d.lim[2] = 450;
    d.cu[10] = 40;
    d.indE = 35;
    d.cuOle = true;
    admin.setData(d);
    QVERIFY(admin.saveAdminSettings());
    // The field secretar is stored under the key Viceprimar, so the key's name alone does not tell
    // which field it feeds.
    QCOMPARE(m_settings->readSetting(SK::Setari, SK::Viceprimar), QStringLiteral("Ana Ionescu"));
    // The county is stored by name, not by index; the load has to turn BACAU back into 3.
    QCOMPARE(m_settings->readSetting(SK::Setari, SK::Judet), QStringLiteral("BACAU"));

    // A second object makes the comparison cover what was read from storage, not what the first
    // one still holds in memory.
    AdminSettings again(*m_settings);
    again.setBackupFolderCandidates({});
    again.loadAdminSettings();
    QCOMPARE(again.data(), d);
    QVERIFY(again.data().isBacau());
    QCOMPARE(again.data().judAbr(), QStringLiteral("BC"));
}

// Each row stores one raw value under one key and names the field to look at. Expected values are
// texts, so one table can serve texts, numbers and the yes/no field.
void TestAdminSettings::loadReadsStoredForms_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");
    // The match ignores case and the field takes the spelling of the list, so "comuna" becomes
    // "Comuna". A word outside the list gives an empty text.
    QTest::newRow("UAT in any case") << "UAT"
                                     << "comuna"
                                     << "uat"
                                     << "Comuna";
    QTest::newRow("UAT not in the list") << "UAT"
                                         << "Sat"
                                         << "uat"
                                         << "";
    QTest::newRow("county in small letters") << "JUDET"
                                             << "bacau"
                                             << "judet"
                                             << "3";
    QTest::newRow("county not in the list") << "JUDET"
                                            << "ATLANTIDA"
                                            << "judet"
                                            << "-1";
    QTest::newRow("locality kind") << "TIPLOC"
                                   << "1"
                                   << "tipLoc"
                                   << "1";
    QTest::newRow("locality kind not a number") << "TIPLOC"
                                                << "x"
                                                << "tipLoc"
                                                << "0";
    // Limits and supplements treat bad text differently: "abc" turns lim[2] into 0, but leaves
    // indE at the value it held.
    QTest::newRow("limit not a number counts 0") << "Lim3"
                                                 << "abc"
                                                 << "lim3"
                                                 << "0";
    // Decimals are cut, not rounded: 450.9 gives 450, where rounding would give 451.
    QTest::newRow("limit with decimals cut") << "Lim3"
                                             << "450.9"
                                             << "lim3"
                                             << "450";
    QTest::newRow("supplement cut to whole") << "IndE"
                                             << "35.7"
                                             << "indE"
                                             << "35";
    // 30 is what indE holds before the load, since the test sets no data of its own.
    QTest::newRow("supplement not a number kept") << "IndE"
                                                  << "abc"
                                                  << "indE"
                                                  << "30";
    // Only the exact capitals "DA" count as yes; "da" reads as no.
    QTest::newRow("office only on DA") << "CuOLE"
                                       << "da"
                                       << "cuOle"
                                       << "0";
    QTest::newRow("office DA") << "CuOLE"
                               << "DA"
                               << "cuOle"
                               << "1";
}

void TestAdminSettings::loadReadsStoredForms()
{
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    QVERIFY(m_settings->writeSetting(SK::Setari, key, stored));
    AdminSettings admin(*m_settings);
    admin.setBackupFolderCandidates({});
    admin.loadAdminSettings();
    const AdminData& d = admin.data();
    // The last branch takes any name not listed above it as cuOle, so a row for another field
    // needs a branch of its own here. "lim3" is lim[2].
    const QString got = field == "uat"      ? d.uat
                        : field == "judet"  ? QString::number(d.judet)
                        : field == "tipLoc" ? QString::number(d.tipLoc)
                        : field == "lim3"   ? QString::number(d.lim[2])
                        : field == "indE"   ? QString::number(d.indE)
                                            : QString::number(int(d.cuOle));
    QCOMPARE(got, expected);
}

// Loading works on top of the data already held: a number whose key is absent keeps its value,
// while an absent text becomes empty.
void TestAdminSettings::absentAidValuesKeepWhatIsHeld()
{
    // "Cu2" feeds cu[1], which is also given 222 below; the stored 300 must win over it.
    QVERIFY(m_settings->writeSetting(SK::Setari, "Cu2", "300"));
    AdminSettings admin(*m_settings);
    admin.setBackupFolderCandidates({});
    AdminData d;
    d.lim[0] = 111;
    d.cu[1] = 222;
    d.indG = 15;
    d.primaria = QStringLiteral("VECHI");
    admin.setData(d);
    admin.loadAdminSettings();
    QCOMPARE(admin.data().lim[0], 111); // absent: kept
    QCOMPARE(admin.data().cu[1], 300);  // stored: read
    QCOMPARE(admin.data().indG, 15);
    QCOMPARE(admin.data().primaria, QString()); // texts always come from the file
}

// The candidates are tried in order, and the first folder that can be made is created and stored
// as a machine setting. Once something is stored there, later loads take it and do not choose
// again.
void TestAdminSettings::backupFolderChosenOnce()
{
    QTemporaryDir place;
    QFile blocker(place.filePath("file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString impossible = place.filePath("file/Salvari_Date"); // under a file: cannot be made
    const QString possible = place.filePath("docs/Salvari_Date");

    AdminSettings admin(*m_settings);
    // The impossible folder comes first to show that a failed candidate is passed over and does
    // not end the search.
    admin.setBackupFolderCandidates({impossible, possible});
    admin.loadAdminSettings();
    QCOMPARE(admin.data().caleSalvari, possible);
    QVERIFY(QFileInfo(possible).isDir());
    QCOMPARE(m_settings->readMachineSetting(SK::CaleSalvari), possible);

    // None can be made: "-" shown, nothing stored, so the next start tries again.
    QVERIFY(m_settings->writeMachineSetting(SK::CaleSalvari, QString()));
    admin.setBackupFolderCandidates({impossible});
    admin.loadAdminSettings();
    QCOMPARE(admin.data().caleSalvari, QStringLiteral("-"));
    QCOMPARE(m_settings->readMachineSetting(SK::CaleSalvari), QString());

    // Turned off stays off.
    QVERIFY(m_settings->writeMachineSetting(SK::CaleSalvari, "-"));
    // An empty setting means not chosen yet, while "-" means turned off. A folder that can be made
    // is offered here, so only the stored "-" can explain the result.
    admin.setBackupFolderCandidates({possible});
    admin.loadAdminSettings();
    QCOMPARE(admin.data().caleSalvari, QStringLiteral("-"));

    QVERIFY(m_settings->writeMachineSetting(SK::Server, "/srv/date"));
    admin.loadAdminSettings();
    QCOMPARE(admin.data().caleServer, QStringLiteral("/srv/date"));
}

void TestAdminSettings::saveStopsAtFailedWrite()
{
    // A folder where the settings file should be: every write fails.
    QVERIFY(QDir().mkpath(QDir(m_context->dataFolder()).filePath(SK::DataSettingsFile)));
    AdminSettings admin(*m_settings);
    admin.setBackupFolderCandidates({});
    // The failure must come back as a Status with a text, so that the caller has something to
    // show.
    const Status s = admin.saveAdminSettings();
    QVERIFY(!s);
    QVERIFY(!s.error().isEmpty());
}

QTEST_GUILESS_MAIN(TestAdminSettings)
#include "tst_AdminSettings.moc"
