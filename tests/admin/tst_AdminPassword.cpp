#include "admin/AdminPassword.h"
#include "core/RuntimeContext.h"
#include "core/Settings.h"
#include "core/SettingsKeys.h"

#include <QTemporaryDir>
#include <QTest>

class TestAdminPassword : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void storedAsSaltedHash();
    void verification_data();
    void verification();
    void emptyPasswordRemovesIt();
};

void TestAdminPassword::storedAsSaltedHash()
{
    QTemporaryDir dir;
    RuntimeContext context(dir.filePath("home"), dir.filePath("machine"));
    QVERIFY(context.prepareFolders());
    Settings settings(context);
    AdminPassword password(settings);
    QVERIFY(!password.isSet());
    QVERIFY(password.change(QStringLiteral("Primarie2024")));
    const QString stored = settings.readSetting(SettingsKeys::Init, SettingsKeys::Win);
    QVERIFY(stored.startsWith(QStringLiteral("$argon2id$")));
    QVERIFY(!stored.contains(QStringLiteral("Primarie2024")));
    QVERIFY(password.isSet());
    QVERIFY(password.verify(QStringLiteral("Primarie2024")));

    // The same password stored again gives another text, and it still verifies.
    QVERIFY(password.change(QStringLiteral("Primarie2024")));
    QVERIFY(settings.readSetting(SettingsKeys::Init, SettingsKeys::Win) != stored);
    QVERIFY(password.verify(QStringLiteral("Primarie2024")));
    QVERIFY(AdminPassword::verifyHash(QStringLiteral("Primarie2024"), stored));
}

void TestAdminPassword::verification_data()
{
    QTest::addColumn<QString>("stored");   // the password hashed, or a raw value when it starts with "raw:"
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("verifies");
    QTest::newRow("same") << "Secret" << "Secret" << true;
    QTest::newRow("case differs") << "Secret" << "secret" << false;
    QTest::newRow("capitals differ") << "Secret" << "SECRET" << false;
    QTest::newRow("empty answer") << "Secret" << "" << false;
    QTest::newRow("trailing blank") << "Secret" << "Secret " << false;
    QTest::newRow("letters with diacritics") << "Parolă" << "Parolă" << true;
    QTest::newRow("a value that is no hash") << "raw:Kx9#Secret" << "Secret" << false;
    QTest::newRow("nothing stored") << "raw:" << "Secret" << false;
}

void TestAdminPassword::verification()
{
    QFETCH(QString, stored);
    QFETCH(QString, answer);
    QFETCH(bool, verifies);
    const QString hash = stored.startsWith("raw:") ? stored.mid(4) : AdminPassword::hash(stored);
    QCOMPARE(AdminPassword::verifyHash(answer, hash), verifies);
}

void TestAdminPassword::emptyPasswordRemovesIt()
{
    QTemporaryDir dir;
    RuntimeContext context(dir.filePath("home"), dir.filePath("machine"));
    QVERIFY(context.prepareFolders());
    Settings settings(context);
    AdminPassword password(settings);
    QVERIFY(password.change(QStringLiteral("abc")));
    QVERIFY(password.change(QString()));
    QVERIFY(!password.isSet());
    QVERIFY(!password.verify(QString()));
    QCOMPARE(settings.readSetting(SettingsKeys::Init, SettingsKeys::Win), QString());
}

QTEST_GUILESS_MAIN(TestAdminPassword)
#include "tst_AdminPassword.moc"
