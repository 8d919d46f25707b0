/*
 * Checks that stored counters hold the next key to hand out, so taking a key returns the stored
 * value and writes back one more. Each test works in its own temporary directory, so no counter
 * state carries over between tests or data rows. The data-driven test also reads the settings file
 * directly, which proves the new value reached disk and not just the counter object.
 */
#include "core/SettingsFile.h"
#include "core/SettingsKeys.h"
#include "store/KeyCounters.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class TestKeyCounters : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void nextKey_data();
    void nextKey();
    void peekStoresNothing();
    void setAndText();
    void raiseNeverLowers();
};

void TestKeyCounters::nextKey_data()
{
    QTest::addColumn<QString>("stored"); // "-" for a missing counter
    QTest::addColumn<qint64>("key");
    QTest::addColumn<QString>("after");
    QTest::newRow("missing") << QStringLiteral("-") << qint64(1) << QStringLiteral("2");
    QTest::newRow("zero") << QStringLiteral("0") << qint64(1) << QStringLiteral("2");
    QTest::newRow("value") << QStringLiteral("41") << qint64(41) << QStringLiteral("42");
    QTest::newRow("not a number") << QStringLiteral("abc") << qint64(1) << QStringLiteral("2");
    QTest::newRow("negative") << QStringLiteral("-5") << qint64(1) << QStringLiteral("2");
    // Exceeds the 32-bit range, so a counter narrowed to int anywhere on the way would fail this
    // row.
    QTest::newRow("large") << QStringLiteral("99999999999") << qint64(99999999999) << QStringLiteral("100000000000");
}

void TestKeyCounters::nextKey()
{
    QFETCH(QString, stored);
    QFETCH(qint64, key);
    QFETCH(QString, after);
    QTemporaryDir dir;
    SettingsFile file(dir.filePath(SettingsKeys::DataSettingsFile));
    // A second counter in the same group, there to show that advancing one leaves its neighbour at
    // 7.
    QVERIFY(file.write(SettingsKeys::Index, SettingsKeys::NrCere, QStringLiteral("7")).ok());
    if (stored != QLatin1String("-"))
        QVERIFY(file.write(SettingsKeys::Index, SettingsKeys::NrCrt, stored).ok());
    KeyCounters counters(dir.path());
    // Peeking first must not use up the key: with 41 stored, both this call and nextKey give 41,
    // and only then does the file hold 42.
    QCOMPARE(counters.peekKey(SettingsKeys::NrCrt), key);
    const Result<qint64> next = counters.nextKey(SettingsKeys::NrCrt);
    QVERIFY(next.ok());
    QCOMPARE(next.value(), key);
    QCOMPARE(file.read(SettingsKeys::Index, SettingsKeys::NrCrt), after);
    QCOMPARE(file.read(SettingsKeys::Index, SettingsKeys::NrCere), QStringLiteral("7")); // others untouched
}

void TestKeyCounters::peekStoresNothing()
{
    QTemporaryDir dir;
    KeyCounters counters(dir.path());
    QCOMPARE(counters.peekKey(SettingsKeys::IdLog), qint64(1));
    QCOMPARE(counters.peekKeyText(SettingsKeys::IdLog), QStringLiteral("1"));
    // The directory starts empty, so even creating the file with a default value would fail here.
    QVERIFY(!QFileInfo::exists(dir.filePath(SettingsKeys::DataSettingsFile)));
}

void TestKeyCounters::setAndText()
{
    QTemporaryDir dir;
    KeyCounters counters(dir.path());
    QVERIFY(counters.setKey(SettingsKeys::NrCere, 120).ok());
    const Result<QString> text = counters.nextKeyText(SettingsKeys::NrCere);
    QVERIFY(text.ok());
    QCOMPARE(text.value(), QStringLiteral("120"));
    QCOMPARE(counters.peekKeyText(SettingsKeys::NrCere), QStringLiteral("121"));
    // counter names are matched without regard to case, as in the settings file
    QCOMPARE(counters.peekKey(QStringLiteral("nr_cere")), qint64(121));
}

void TestKeyCounters::raiseNeverLowers()
{
    QTemporaryDir dir;
    KeyCounters counters(dir.path());
    QVERIFY(counters.raiseKey(SettingsKeys::NrOm, 10).ok());
    QCOMPARE(counters.peekKey(SettingsKeys::NrOm), qint64(10));
    // A lower target still reports success; the counter just stays at 10.
    QVERIFY(counters.raiseKey(SettingsKeys::NrOm, 4).ok());
    QCOMPARE(counters.peekKey(SettingsKeys::NrOm), qint64(10));
}

QTEST_GUILESS_MAIN(TestKeyCounters)
#include "tst_KeyCounters.moc"
