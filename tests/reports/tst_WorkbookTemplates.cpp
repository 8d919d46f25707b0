#include "reports/ReportFolder.h"
#include "reports/SpreadsheetEngine.h"
#include "reports/WorkbookTemplates.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The editable copies in the data folder, and the report's output folder.
class TestWorkbookTemplates : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void editableCopies_data();
    void editableCopies();
    void customisedCopyStays();
    void restore();
    void reportFolder_data();
    void reportFolder();
    void replaceReportFolder();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestWorkbookTemplates::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestWorkbookTemplates::editableCopies_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("sheets");
    QTest::addColumn<QString>("firstSheet");
    QTest::newRow("Anexa14") << "Anexa14.xlsx" << 1 << "Anexa 14";
    QTest::newRow("Anexa15") << "Anexa15.xlsx" << 2 << "Anexa 15";
    QTest::newRow("Anexa16") << "Anexa16.xlsx" << 2 << "Anexa 16";
    QTest::newRow("Anexa17") << "Anexa17.xlsx" << 1 << "Anexa 17";
    QTest::newRow("Stat") << "Stat.xlsx" << 3 << "Cumulat";
    QTest::newRow("StabilireU") << "StabilireU.xlsx" << 3 << "Dispozitie";
}

void TestWorkbookTemplates::editableCopies()
{
    QFETCH(QString, file);
    QFETCH(int, sheets);
    QFETCH(QString, firstSheet);
    QVERIFY(WorkbookTemplates::writeMissingCopies(m_dir->path()));
    const QString path = m_dir->filePath(file);
    QVERIFY(QFile::exists(path));
    // A report takes the data folder's copy.
    const WorkbookTemplates::Template* t = WorkbookTemplates::find(file.section(u'.', 0, 0).toUpper());
    QVERIFY(t && t->editable);
    QCOMPARE(QFileInfo(WorkbookTemplates::templatePath(*t, m_dir->path())), QFileInfo(path));
    SpreadsheetEngine engine(m_dir->path());
    QVERIFY(engine.openTemplate(path));
    QCOMPARE(engine.sheetCount(), sheets);
    QCOMPARE(engine.sheetName(1), firstSheet);
}

void TestWorkbookTemplates::customisedCopyStays()
{
    const QString stat = m_dir->filePath(QStringLiteral("Stat.xlsx"));
    QFile custom(stat);
    QVERIFY(custom.open(QIODevice::WriteOnly));
    custom.write("modificat de primarie");
    custom.close();
    QVERIFY(WorkbookTemplates::writeMissingCopies(m_dir->path()));
    QFile again(stat);
    QVERIFY(again.open(QIODevice::ReadOnly));
    QCOMPARE(again.readAll(), QByteArray("modificat de primarie"));
    // Only the editable ones are written; the others are taken from the program.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).size(), 6);
    QCOMPARE(WorkbookTemplates::templatePath(*WorkbookTemplates::find(QStringLiteral("cez")), m_dir->path()),
             QStringLiteral(":/Model/CEZ"));
}

void TestWorkbookTemplates::restore()
{
    const WorkbookTemplates::Template& stat = *WorkbookTemplates::find(QStringLiteral("Stat"));
    const QString path = m_dir->filePath(QStringLiteral("Stat.xlsx"));
    QFile custom(path);
    QVERIFY(custom.open(QIODevice::WriteOnly));
    custom.write("modificat");
    custom.close();
    QVERIFY(WorkbookTemplates::restoreCopy(stat, m_dir->path()));
    QFile restored(path);
    QVERIFY(restored.open(QIODevice::ReadOnly));
    QFile carried(WorkbookTemplates::resourcePath(stat));
    QVERIFY(carried.open(QIODevice::ReadOnly));
    QCOMPARE(restored.readAll(), carried.readAll());

    // Deleted by hand: written again.
    QVERIFY(QFile::remove(path));
    QVERIFY(WorkbookTemplates::restoreCopy(stat, m_dir->path()));
    QVERIFY(QFile::exists(path));

    // Something that cannot be deleted stands in its place.
    QVERIFY(QFile::remove(path));
    QVERIFY(QDir().mkpath(path + QStringLiteral("/deschis")));
    const Status blocked = WorkbookTemplates::restoreCopy(stat, m_dir->path());
    QVERIFY(!blocked);
    QCOMPARE(blocked.error(),
             QStringLiteral("\rModelul de Stat de plata este deschis!\rInchideti-l si mai incercati odata!"));
}

void TestWorkbookTemplates::reportFolder_data()
{
    QTest::addColumn<QString>("picked");
    QTest::addColumn<QString>("subfolder");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Windows-style subfolder") << "/rapoarte"
                                             << "\\LEMNE_AJPIS"
                                             << "/rapoarte/LEMNE_AJPIS";
    QTest::newRow("plain subfolder") << "/rapoarte/"
                                     << "EON"
                                     << "/rapoarte/EON";
    QTest::newRow("nested") << "/r"
                            << "\\TREZ\\2025"
                            << "/r/TREZ/2025";
}

void TestWorkbookTemplates::reportFolder()
{
    QFETCH(QString, picked);
    QFETCH(QString, subfolder);
    QFETCH(QString, expected);
    QCOMPARE(ReportFolder::target(picked, subfolder), expected);
}

void TestWorkbookTemplates::replaceReportFolder()
{
    const QString folder = ReportFolder::target(m_dir->path(), QStringLiteral("\\LEMNE_AJPIS"));
    QCOMPARE(ReportFolder::existsQuestion(folder), QStringLiteral("\rDirectorul ") + QDir::toNativeSeparators(folder)
                                                       + QStringLiteral(" exista deja!\rIl inlocuim?"));
    QVERIFY(ReportFolder::create(folder + QStringLiteral("/vechi")));
    QFile old(folder + QStringLiteral("/Anexa14.xlsx"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.close();
    QVERIFY(ReportFolder::replace(folder));
    QVERIFY(QFileInfo(folder).isDir());
    QVERIFY(QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

QTEST_GUILESS_MAIN(TestWorkbookTemplates)
#include "tst_WorkbookTemplates.moc"
