#include "admin/AdminPassword.h"
#include "core/RuntimeContext.h"
#include "core/Settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The password in a Focarix.set that an editor saved in another encoding, or that
// cannot be read at all: the login never opens without asking.
class TestAdminPasswordFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void whateverTheEncoding_data();
    void whateverTheEncoding();
};

void TestAdminPasswordFile::whateverTheEncoding_data()
{
    QTest::addColumn<QString>("fixture"); // empty: no settings file
    QTest::addColumn<bool>("readable");
    QTest::newRow("no settings file") << QString() << true;
    QTest::newRow("UTF-16 LE") << QStringLiteral("utf16le.set") << true;
    QTest::newRow("UTF-16 BE") << QStringLiteral("utf16be.set") << true;
    QTest::newRow("UTF-8 with BOM") << QStringLiteral("utf8_bom.set") << true;
    QTest::newRow("UTF-16 cut to an odd length") << QStringLiteral("utf16le_odd_length.set") << false;
    QTest::newRow("UTF-16 without BOM") << QStringLiteral("utf16le_without_bom.set") << false;
}

void TestAdminPasswordFile::whateverTheEncoding()
{
    QFETCH(QString, fixture);
    QFETCH(bool, readable);
    QTemporaryDir dir;
    RuntimeContext context(dir.filePath("home"), dir.filePath("machine"));
    QVERIFY(context.prepareFolders());
    Settings settings(context);
    const QString path = settings.dataFile().path();
    if (!fixture.isEmpty()) {
        QVERIFY(QFile::copy(QStringLiteral(FOCARIX_TEST_DATA "/settings/") + fixture, path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }
    AdminPassword password(settings);
    // Every fixture holds a password hash, so only the missing file has none.
    QCOMPARE(password.isSet(), !fixture.isEmpty());

    const Status changed = password.change(QStringLiteral("Primarie2024"));
    QCOMPARE(changed.ok(), readable);
    QCOMPARE(password.verify(QStringLiteral("Primarie2024")), readable);
    QVERIFY(password.isSet());
}

QTEST_GUILESS_MAIN(TestAdminPasswordFile)
#include "tst_AdminPasswordFile.moc"
