/*
 * Checks the object that holds the month in work against a real settings file, in a temporary
 * folder made new for each test and each data row. A test writes the setting through Settings,
 * builds a MonthInWork on it, then compares the text it holds, the number worked out from that
 * text and how often changed was sent. The settings are built on the context and the month on the
 * settings, so the order of creation matters.
 */
#include "core/RuntimeContext.h"
#include "core/Settings.h"
#include "core/SettingsKeys.h"
#include "months/MonthInWork.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace SK = SettingsKeys;

// The month in work: what it reads from LUNA_LUCRU, what setting it stores and
// tells, and that it stays this workstation's own until it is read again.
class TestMonthInWork : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void readsTheStoredMonth_data();
    void readsTheStoredMonth();
    void setStoresAndTells();
    void failedStoreChangesNothing();
    void keptUntilReadAgain();

private:
    // Reads the settings directly and not through the MonthInWork under test, so a month changed
    // only in memory cannot pass for a stored one.
    QString stored() const { return m_settings->readSetting(SK::Variabile, SK::LunaLucru); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RuntimeContext> m_context;
    std::unique_ptr<Settings> m_settings;
};

void TestMonthInWork::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_context = std::make_unique<RuntimeContext>(m_dir->filePath("home"), m_dir->filePath("machine"));
    QVERIFY(m_context->prepareFolders());
    m_settings = std::make_unique<Settings>(*m_context);
}

void TestMonthInWork::cleanup()
{
    // Reverse of the order in init(): what was built on the context goes before it, and the folder
    // goes last.
    m_settings.reset();
    m_context.reset();
    m_dir.reset();
}

void TestMonthInWork::readsTheStoredMonth_data()
{
    QTest::addColumn<bool>("write");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    // The index is year * 12 + month - 1: 2024 * 12 + 10 = 24298 for November 2024, and 2025 * 12
    // + 0 = 24300 for January 2025.
    QTest::newRow("November 2024") << true << "11.2024"
                                   << "11.2024" << 24298;
    QTest::newRow("January 2025") << true << "01.2025"
                                  << "01.2025" << 24300;
    // The blanks are cut from the text itself, not just ignored while the index is worked out.
    QTest::newRow("blanks around") << true << " 03.2025 "
                                   << "03.2025" << 24302;
    QTest::newRow("no settings file") << false << ""
                                      << "" << 0;
    QTest::newRow("empty") << true << ""
                           << "" << 0;
    // In this row and those below, the text is kept as it was read while the index is 0, so a text
    // that is not empty does not prove a valid month.
    QTest::newRow("month without its zero") << true << "1.2024"
                                            << "1.2024" << 0;
    QTest::newRow("month 13") << true << "13.2024"
                              << "13.2024" << 0;
    QTest::newRow("month 00") << true << "00.2025"
                              << "00.2025" << 0;
    QTest::newRow("no month") << true << "ab.cdef"
                              << "ab.cdef" << 0;
}

void TestMonthInWork::readsTheStoredMonth()
{
    QFETCH(bool, write);
    QFETCH(QString, value);
    QFETCH(QString, text);
    QFETCH(int, index);
    if (write)
        QVERIFY(m_settings->writeSetting(SK::Variabile, SK::LunaLucru, value));
    const MonthInWork month(*m_settings);
    QCOMPARE(month.text(), text);
    QCOMPARE(month.index(), index);
}

void TestMonthInWork::setStoresAndTells()
{
    QVERIFY(m_settings->writeSetting(SK::Variabile, SK::LunaLucru, QStringLiteral("11.2024")));
    MonthInWork month(*m_settings);
    QSignalSpy changed(&month, &MonthInWork::changed);

    QVERIFY(month.set(QStringLiteral("12.2024")));
    QCOMPARE(month.text(), QStringLiteral("12.2024"));
    QCOMPARE(month.index(), 24299);
    QCOMPARE(stored(), QStringLiteral("12.2024"));
    QCOMPARE(changed.size(), 1);

    // The same month again: stored, nothing to tell.
    QVERIFY(month.set(QStringLiteral("12.2024")));
    QCOMPARE(changed.size(), 1);

    // None: the commands ask for a month.
    QVERIFY(month.set(QString()));
    QCOMPARE(month.text(), QString());
    QCOMPARE(month.index(), 0);
    QCOMPARE(stored(), QString());
    QCOMPARE(changed.size(), 2);
}

void TestMonthInWork::failedStoreChangesNothing()
{
    QVERIFY(m_settings->writeSetting(SK::Variabile, SK::LunaLucru, QStringLiteral("11.2024")));
    MonthInWork month(*m_settings);
    QSignalSpy changed(&month, &MonthInWork::changed);
    // A folder where the settings file should be: it cannot be written.
    const QDir data(m_context->dataFolder());
    // The write above made this file. It has to go first, as a folder cannot take a name already
    // in use.
    QVERIFY(QFile::remove(data.filePath(QString(SK::DataSettingsFile))));
    QVERIFY(data.mkdir(QString(SK::DataSettingsFile)));

    const Status s = month.set(QStringLiteral("12.2024"));
    QVERIFY(!s.ok());
    QVERIFY(!s.error().isEmpty());
    // The month in memory and the signal follow only a store that succeeded.
    QCOMPARE(month.text(), QStringLiteral("11.2024"));
    QCOMPARE(month.index(), 24298);
    QCOMPARE(changed.size(), 0);
}

void TestMonthInWork::keptUntilReadAgain()
{
    QVERIFY(m_settings->writeSetting(SK::Variabile, SK::LunaLucru, QStringLiteral("11.2024")));
    MonthInWork month(*m_settings);
    QSignalSpy changed(&month, &MonthInWork::changed);

    // Another workstation on the same data folder chooses December.
    QVERIFY(m_settings->writeSetting(SK::Variabile, SK::LunaLucru, QStringLiteral("12.2024")));
    QCOMPARE(month.text(), QStringLiteral("11.2024"));
    QCOMPARE(changed.size(), 0);

    month.reload();
    QCOMPARE(month.text(), QStringLiteral("12.2024"));
    QCOMPARE(changed.size(), 1);
    // The second read finds the same month, so the count stays at 1: the signal marks a change,
    // not a read.
    month.reload();
    QCOMPARE(changed.size(), 1);

    // Another data folder (a network server) holds its own month.
    const QString server = m_dir->filePath("server");
    QVERIFY(QDir().mkpath(server));
    // The settings were built on this same context, so the next read goes to the new folder, where
    // no month is stored. Going from 12.2024 to none counts as a change.
    m_context->useNetworkFolder(server);
    month.reload();
    QCOMPARE(month.text(), QString());
    QCOMPARE(changed.size(), 2);
}

QTEST_GUILESS_MAIN(TestMonthInWork)
#include "tst_MonthInWork.moc"
