/*
 * Runs the months service against real tables and a real list file, in a temporary folder that
 * each test gets anew. The caller owns the list of months and passes it in; the service works on
 * that list, the Luni.lst file, the month in work and the rows of two tables, which the tests then
 * inspect directly. SQL helpers fill and count the rows from outside the service. The last tests
 * need none of this state: they call static rules for years, month codes and pickers.
 */
#include "core/RuntimeContext.h"
#include "core/Settings.h"
#include "core/SettingsKeys.h"
#include "months/MonthInWork.h"
#include "months/MonthList.h"
#include "months/MonthsService.h"
#include "store/Tables.h"
#include "store/sql/SqlEngine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The months list file, adding and deleting months with their applications, the
// month in work, and the rules of the pickers.
class TestMonthsService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void listFileRoundTrip();
    void addMonth();
    void deleteMonthTakesItsApplicationsAndMembers();
    void deleteMonthInWorkAndTheLastMonth();
    void deleteALineThatIsNoMonth();
    void saveAndChooseWithoutSelection();
    void years_data();
    void years();
    void code_data();
    void code();
    void pickers();

private:
    QString dataFolder() const { return m_context->dataFolder(); }
    void exec(const QString& sql);
    qint64 count(const QString& sql);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RuntimeContext> m_context;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<MonthInWork> m_monthInWork;
    std::unique_ptr<MonthsService> m_service;
};

void TestMonthsService::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_context = std::make_unique<RuntimeContext>(m_dir->filePath("home"), m_dir->filePath("machine"));
    QVERIFY(m_context->prepareFolders());
    // The tests insert rows into tables that have to exist already, so they are created here,
    // after the folders.
    QVERIFY(Tables::createTables(*m_context));
    m_settings = std::make_unique<Settings>(*m_context);
    m_monthInWork = std::make_unique<MonthInWork>(*m_settings);
    m_service = std::make_unique<MonthsService>(*m_context, *m_monthInWork);
}

void TestMonthsService::cleanup()
{
    m_service.reset();
    m_monthInWork.reset();
    m_settings.reset();
    m_context.reset();
    m_dir.reset();
}

void TestMonthsService::exec(const QString& sql)
{
    const auto r = SqlEngine(dataFolder()).execute(sql);
    // A failure here is recorded against the running test but returns only from this helper.
    QVERIFY2(r.ok(), qPrintable(r.error()));
}

// Counts the rows a query returns, so callers select the rows themselves; a COUNT(*) would give
// one row whatever its value. A failed query gives -1, which no expected count equals.
qint64 TestMonthsService::count(const QString& sql)
{
    auto r = SqlEngine(dataFolder()).query(sql);
    if (!r.ok())
        qWarning("%s", qPrintable(r.error()));
    return r.ok() ? r.value().recordCount() : -1;
}

void TestMonthsService::listFileRoundTrip()
{
    QVERIFY(MonthList::load(dataFolder()).isEmpty());
    QVERIFY(MonthList::save(dataFolder(), {"12.2024", "11.2024"}));
    QFile file(QDir(dataFolder()).filePath("Luni.lst"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("12.2024\r\n11.2024\r\n"));
    file.close();
    QCOMPARE(MonthList::load(dataFolder()), QStringList({"12.2024", "11.2024"}));

    // A file written elsewhere, with a name in other capitals, blank lines and Unix line ends.
    QVERIFY(QFile::remove(file.fileName()));
    QFile other(QDir(dataFolder()).filePath("LUNI.LST"));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write("01.2025\n\n 02.2025 \r\n");
    other.close();
    // The blank line is skipped and the blanks around 02.2025 are cut, leaving two months.
    QCOMPARE(MonthList::load(dataFolder()), QStringList({"01.2025", "02.2025"}));

    // Saving no months removes the file, found here under its other spelling, instead of leaving
    // an empty one.
    QVERIFY(MonthList::save(dataFolder(), {}));
    QVERIFY(!other.exists());
}

void TestMonthsService::addMonth()
{
    QStringList months{"10.2024"};
    auto added = m_service->addMonth(months, "11.2024");
    QVERIFY(added.ok());
    // ok() tells whether the call worked, value() whether the month was new to the list.
    QVERIFY(added.value());
    QCOMPARE(months, QStringList({"11.2024", "10.2024"}));
    QCOMPARE(m_monthInWork->text(), QStringLiteral("11.2024"));
    // The list file is written only by saving or deleting.
    QVERIFY(MonthList::load(dataFolder()).isEmpty());

    QVERIFY(m_monthInWork->set("10.2024"));
    added = m_service->addMonth(months, "10.2024");
    QVERIFY(added.ok());
    // A month already listed is not an error: value() is false and the list gains no second copy.
    QVERIFY(!added.value());
    QCOMPARE(months, QStringList({"11.2024", "10.2024"}));
    QCOMPARE(m_monthInWork->text(), QStringLiteral("10.2024"));
}

void TestMonthsService::deleteMonthTakesItsApplicationsAndMembers()
{
    // 24298 is 11.2024, 24299 is 12.2024.
    exec("INSERT INTO \"Cereri.dbf\" (NRCRT, LUNACRT, TITULAR) VALUES (1, 24298, \"A\"), (2, 24298, \"B\"), "
         "(3, 24299, \"A\")");
    // Members 1 to 3 belong to applications 1 and 2 of November, member 4 to application 3 of
    // December. The name A appears in both months, so rows deleted by name instead of by NRCRT
    // would show up in the counts below.
    exec("INSERT INTO \"Oameni.dbf\" (NROM, NRCRT, TITULAR) VALUES (1, 1, \"A\"), (2, 1, \"A2\"), (3, 2, \"B\"), "
         "(4, 3, \"A\")");
    QStringList months{"12.2024", "11.2024"};
    QVERIFY(m_service->saveAndChoose(months, "12.2024"));

    const auto inWork = m_service->deleteMonth(months, "11.2024");
    QVERIFY2(inWork.ok(), qPrintable(inWork.error()));
    // The value is the month in work after the deletion, unchanged here because another month was
    // deleted.
    QCOMPARE(inWork.value(), QStringLiteral("12.2024"));
    QCOMPARE(months, QStringList({"12.2024"}));
    QCOMPARE(MonthList::load(dataFolder()), QStringList({"12.2024"}));
    QCOMPARE(count("SELECT * FROM \"Cereri.dbf\""), 1);
    // Both counts are needed: this one shows that member 4 stayed, the next that no other member
    // did.
    QCOMPARE(count("SELECT * FROM \"Oameni.dbf\" WHERE NRCRT=3"), 1);
    QCOMPARE(count("SELECT * FROM \"Oameni.dbf\""), 1);
}

void TestMonthsService::deleteMonthInWorkAndTheLastMonth()
{
    QStringList months{"01.2025", "12.2024", "11.2024"};
    QVERIFY(m_service->saveAndChoose(months, "12.2024"));
    auto inWork = m_service->deleteMonth(months, "12.2024");
    QVERIFY(inWork.ok());
    // The month in work was itself deleted, so 01.2025, at the head of the remaining list, takes
    // its place.
    QCOMPARE(inWork.value(), QStringLiteral("01.2025"));
    QCOMPARE(m_monthInWork->text(), QStringLiteral("01.2025"));

    months = {"01.2025"};
    inWork = m_service->deleteMonth(months, "01.2025");
    QVERIFY(inWork.ok());
    QVERIFY(inWork.value().isEmpty());
    QVERIFY(months.isEmpty());
    QVERIFY(m_monthInWork->text().isEmpty());
    QVERIFY(!QFile::exists(QDir(dataFolder()).filePath("Luni.lst")));
    QCOMPARE(MonthsService::code(m_monthInWork->text()), 0);
}

void TestMonthsService::deleteALineThatIsNoMonth()
{
    // A hand-edited list: "13.2024" read as a month would be January 2025 (24300).
    exec("INSERT INTO \"Cereri.dbf\" (NRCRT, LUNACRT, TITULAR) VALUES (1, 24300, \"A\")");
    exec("INSERT INTO \"Oameni.dbf\" (NROM, NRCRT, TITULAR) VALUES (1, 1, \"A\")");
    QStringList months{"13.2024", "01.2025"};
    QVERIFY(m_service->saveAndChoose(months, "01.2025"));
    const auto inWork = m_service->deleteMonth(months, "13.2024");
    QVERIFY2(inWork.ok(), qPrintable(inWork.error()));
    // Only the line leaves the list; the January application and its member must still be there.
    QCOMPARE(months, QStringList({"01.2025"}));
    QCOMPARE(count("SELECT * FROM \"Cereri.dbf\" WHERE LUNACRT=24300"), 1);
    QCOMPARE(count("SELECT * FROM \"Oameni.dbf\""), 1);
}

void TestMonthsService::saveAndChooseWithoutSelection()
{
    QVERIFY(m_monthInWork->set("03.2025"));
    QVERIFY(m_service->saveAndChoose({"11.2024"}, QString()));
    // An empty choice clears the earlier 03.2025 instead of keeping it, while the list is still
    // saved.
    QVERIFY(m_monthInWork->text().isEmpty());
    QCOMPARE(MonthList::load(dataFolder()), QStringList({"11.2024"}));
}

void TestMonthsService::years_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<bool>("newMonth");
    QTest::addColumn<bool>("payment");
    // The tests pass 2025 as the current year, so the result does not depend on the clock. New
    // months are accepted from 2006 to 2026, payments from 2010 to 2025, and the rows stand on
    // both sides of those limits.
    QTest::newRow("2005") << 2005 << false << false;
    QTest::newRow("2006") << 2006 << true << false;
    QTest::newRow("2009") << 2009 << true << false;
    QTest::newRow("2010") << 2010 << true << true;
    QTest::newRow("current") << 2025 << true << true;
    QTest::newRow("next") << 2026 << true << false;
    QTest::newRow("next+1") << 2027 << false << false;
}

void TestMonthsService::years()
{
    QFETCH(int, year);
    QFETCH(bool, newMonth);
    QFETCH(bool, payment);
    QCOMPARE(MonthsService::yearAccepted(year, 2025), newMonth);
    QCOMPARE(MonthsService::paymentYearAccepted(year, 2025), payment);
}

void TestMonthsService::code_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");
    // The code is year * 12 + month - 1, here 2024 * 12 + 10 = 24298. Since 0 is the answer for a
    // text that is no month, callers can test for it.
    QTest::newRow("month") << "11.2024" << 24298;
    QTest::newRow("january") << "01.2025" << 24300;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("short") << "1.2024" << 0;
    QTest::newRow("no month") << "ab.cdef" << 0;
    QTest::newRow("month 13") << "13.2024" << 0;
}

void TestMonthsService::code()
{
    QFETCH(QString, text);
    QFETCH(int, code);
    QCOMPARE(MonthsService::code(text), code);
}

void TestMonthsService::pickers()
{
    QCOMPARE(MonthsService::monthText(1, 2025), QStringLiteral("01.2025"));
    QCOMPARE(MonthsService::monthText(12, 2024), QStringLiteral("12.2024"));
    QCOMPARE(MonthsService::otherMonths({"12.2024", "11.2024", "10.2024"}, "11.2024"),
             QStringList({"12.2024", "10.2024"}));
    QCOMPARE(MonthsService::seasonMonths().size(), 5);
    // The season runs across the new year, so position 2 of the five is already 01. Position 5 is
    // one past the end and gives an empty text.
    QCOMPARE(MonthsService::seasonCode(0), QStringLiteral("11"));
    QCOMPARE(MonthsService::seasonCode(2), QStringLiteral("01"));
    QCOMPARE(MonthsService::seasonCode(4), QStringLiteral("03"));
    QVERIFY(MonthsService::seasonCode(5).isEmpty());
    QCOMPARE(MonthsService::twelveMonths().first(), QStringLiteral("Ianuarie"));
    QCOMPARE(MonthsService::twelveMonths().last(), QStringLiteral("Decembrie"));
}

QTEST_GUILESS_MAIN(TestMonthsService)
#include "tst_MonthsService.moc"
