/*
 * Checks how the administrator password is stored, verified, removed and converted from its
 * scrambled form. Tests that need storage build a RuntimeContext over temporary folders, then
 * Settings, then AdminPassword, and read the raw setting back to see what was really written. The
 * others call the static functions of AdminPassword with rows from their data slots. No state
 * passes from one test to another, so they can run alone or in any order.
 */
#include "admin/AdminPassword.h"
#include "core/RuntimeContext.h"
#include "core/Settings.h"
#include "core/SettingsKeys.h"

#include <QTemporaryDir>
#include <QTest>

// Qt Test runs each private slot as a test, except those ending in _data, which supply the rows
// for the slot of the same name. Renaming one of a pair means renaming the other.
class TestAdminPassword : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void storedAsSaltedHash();
    void verification_data();
    void verification();
    void emptyPasswordRemovesIt();
    void scramblePassword_data();
    void scramblePassword();
    void olderScrambledForm_data();
    void olderScrambledForm();
};

void TestAdminPassword::storedAsSaltedHash()
{
    QTemporaryDir dir;
    // A new temporary folder starts without a stored password, which the isSet check below depends
    // on.
    RuntimeContext context(dir.filePath("home"), dir.filePath("machine"));
    QVERIFY(context.prepareFolders());
    Settings settings(context);
    AdminPassword password(settings);
    QVERIFY(!password.isSet());
    QVERIFY(password.change(QStringLiteral("Primarie2024")));
    const QString stored = settings.readSetting(SettingsKeys::Init, SettingsKeys::Win);
    // This prefix names the Argon2id algorithm in the standard encoded hash, which also carries
    // the salt and cost settings.
    QVERIFY(stored.startsWith(QStringLiteral("$argon2id$")));
    QVERIFY(!stored.contains(QStringLiteral("Primarie2024")));
    QVERIFY(password.isSet());
    QVERIFY(password.verify(QStringLiteral("Primarie2024")));

    // The same password stored again gives another text, and it still verifies.
    QVERIFY(password.change(QStringLiteral("Primarie2024")));
    // A different text for the same password shows that a new salt is drawn for each change.
    QVERIFY(settings.readSetting(SettingsKeys::Init, SettingsKeys::Win) != stored);
    QVERIFY(password.verify(QStringLiteral("Primarie2024")));
    // The first hash still verifies after being replaced, because verifyHash needs only the text
    // it is given, not the current setting.
    QVERIFY(AdminPassword::verifyHash(QStringLiteral("Primarie2024"), stored));
}

void TestAdminPassword::verification_data()
{
    QTest::addColumn<QString>("stored"); // the password hashed, or a raw value when it starts with "raw:"
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("verifies");
    QTest::newRow("same") << "Secret"
                          << "Secret" << true;
    QTest::newRow("case differs") << "Secret"
                                  << "secret" << false;
    QTest::newRow("capitals differ") << "Secret"
                                     << "SECRET" << false;
    QTest::newRow("empty answer") << "Secret"
                                  << "" << false;
    QTest::newRow("trailing blank") << "Secret"
                                    << "Secret " << false;
    QTest::newRow("letters with diacritics") << "Parolă"
                                             << "Parolă" << true;
    // A stored value that is not a hash must give false, even when the answer occurs inside it.
    QTest::newRow("a value that is no hash") << "raw:Kx9#Secret"
                                             << "Secret" << false;
    // With the marker cut off, an empty string is left, so this row covers an empty stored value.
    QTest::newRow("nothing stored") << "raw:"
                                    << "Secret" << false;
}

void TestAdminPassword::verification()
{
    QFETCH(QString, stored);
    QFETCH(QString, answer);
    QFETCH(bool, verifies);
    // The four characters of the marker are removed and the rest is used as stored; other rows are
    // hashed anew on each run.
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
    // Changing to an empty password removes the stored one, rather than storing a hash of empty
    // text.
    QVERIFY(password.change(QString()));
    QVERIFY(!password.isSet());
    // With no password set, even an empty answer is refused, so callers have to ask isSet to learn
    // that there is none.
    QVERIFY(!password.verify(QString()));
    // QString treats null and empty as equal here, so this holds whether the setting is blank or
    // absent.
    QCOMPARE(settings.readSetting(SettingsKeys::Init, SettingsKeys::Win), QString());
}

// The older program's stored form, worked out by hand from its generator and
// bounds: a data folder it wrote holds exactly these texts.
void TestAdminPassword::scramblePassword_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("scrambled");
    QTest::newRow("letters, sign and digit") << "Primarie#1"
                                             << "#9#>debDPSrayiir,m1";
    QTest::newRow("short") << "Secret"
                           << "USer2c#e8)U}t";
    QTest::newRow("with a diacritic") << "Parolă"
                                      << "VV.PrlgUoaaă";
    // An empty password scrambles to empty text, with no filler characters.
    QTest::newRow("empty") << ""
                           << "";
}

void TestAdminPassword::scramblePassword()
{
    QFETCH(QString, password);
    QFETCH(QString, scrambled);
    QCOMPARE(AdminPassword::scramblePassword(password), scrambled);
}

void TestAdminPassword::olderScrambledForm_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("verifies");
    // "#9#>debDPSrayiir,m1" is "Primarie#1" as the older program stored it.
    QTest::newRow("the password") << "Primarie#1" << true;
    QTest::newRow("other case") << "primarie#1" << false;
    QTest::newRow("wrong") << "Primarie#2" << false;
    QTest::newRow("empty answer") << "" << false;
    // Typing the stored text must not open anything; only the password behind it counts.
    QTest::newRow("the stored text itself") << "#9#>debDPSrayiir,m1" << false;
}

void TestAdminPassword::olderScrambledForm()
{
    QFETCH(QString, answer);
    QFETCH(bool, verifies);
    QTemporaryDir dir;
    RuntimeContext context(dir.filePath("home"), dir.filePath("machine"));
    QVERIFY(context.prepareFolders());
    Settings settings(context);
    // The same pair as the first row of scramblePassword_data; change the two together.
    const QString scrambled = QStringLiteral("#9#>debDPSrayiir,m1");
    // Written straight to the setting, because change would store a hash instead.
    QVERIFY(settings.writeSetting(SettingsKeys::Init, SettingsKeys::Win, scrambled));
    AdminPassword password(settings);
    QVERIFY(password.isSet());
    // verify can rewrite the setting, so it has to run before the value is read back below.
    QCOMPARE(password.verify(answer), verifies);
    const QString after = settings.readSetting(SettingsKeys::Init, SettingsKeys::Win);
    // A wrong answer must leave the scrambled text in place, or the right password could no longer
    // be checked against it.
    if (!verifies) {
        QCOMPARE(after, scrambled); // untouched
        return;
    }
    // Replaced at once: the hash of the same password, which keeps opening.
    QVERIFY(after.startsWith(QStringLiteral("$argon2id$")));
    QVERIFY(AdminPassword::verifyHash(answer, after));
    // This second call goes through the new hash, and the next line shows that case still matters
    // after the conversion.
    QVERIFY(password.verify(answer));
    QVERIFY(!password.verify(QStringLiteral("primarie#1")));
}

// Supplies a main with a QCoreApplication, so the tests need no display. The moc file is included
// below because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestAdminPassword)
#include "tst_AdminPassword.moc"
