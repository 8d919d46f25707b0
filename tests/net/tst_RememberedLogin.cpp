/*
 * Checks that a remembered e-mail and password survive a round trip through the settings without
 * being readable on disk. A fresh temporary directory and runtime context are built for each run,
 * and each test makes its own settings object and login store on top of them. The key lives in a
 * separate config folder, so a store opened on another folder cannot read the same settings. The
 * remaining tests cover the older digit form, damaged values, and the choice between keeping and
 * clearing the data at login.
 */
#include "core/RuntimeContext.h"
#include "core/Settings.h"
#include "net/RememberedLogin.h"

#include <QTemporaryDir>
#include <QtTest>

// The remembered remote login: encrypted with a key of the user's own, never in
// readable form, and the older form still read once.
class tst_RememberedLogin : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void savedEncryptedAndReadBack();
    void olderFormRewritten();
    void unreadableValues_data();
    void unreadableValues();
    void rememberedOnlyWhenAsked_data();
    void rememberedOnlyWhenAsked();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RuntimeContext> m_context;
};

// Qt Test calls this before each test function and each data row, so no key or setting carries
// over from one row to the next.
void tst_RememberedLogin::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_context = std::make_unique<RuntimeContext>(m_dir->filePath("prog"), m_dir->filePath("machine"));
    QVERIFY(m_context->prepareFolders());
}

void tst_RememberedLogin::savedEncryptedAndReadBack()
{
    Settings settings(*m_context);
    const RememberedLogin remembered(m_dir->filePath("config"));
    QVERIFY(remembered.save(settings, {"ion@example.ro", "PAROLA SECRETA"}));

    QFile local(m_context->programFolder() + "/Local.set");
    QVERIFY(local.open(QIODevice::ReadOnly));
    const QByteArray stored = local.readAll();
    // Searches the raw file for only part of each value, so a partly readable copy fails too.
    QVERIFY(!stored.contains("PAROLA"));
    QVERIFY(!stored.contains("ion@example"));
    // Mode 0600: nothing for the group or the others.
    QCOMPARE(QFile(m_dir->filePath("config/remote.key")).permissions(),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);

    const auto back = remembered.load(settings);
    QVERIFY(back.ok());
    QCOMPARE(back.value().email, QString("ion@example.ro"));
    QCOMPARE(back.value().password, QString("PAROLA SECRETA"));
    // Another user's key opens nothing.
    QVERIFY(!RememberedLogin(m_dir->filePath("other")).load(settings).ok());
}

void tst_RememberedLogin::olderFormRewritten()
{
    Settings settings(*m_context);
    QVERIFY(settings.writeLocalSetting("CONST", "EM", "097064098046114111"));
    QVERIFY(settings.writeLocalSetting("CONST", "PS", "080065082170"));
    const RememberedLogin remembered(m_dir->filePath("config"));
    const auto login = remembered.load(settings);
    QVERIFY(login.ok());
    QCOMPARE(login.value().email, QString("a@b.ro"));
    QCOMPARE(login.value().password, QString("PARŞ")); // 170 is Ş in Windows-1250
    QVERIFY(settings.readLocalSetting("CONST", "PS").startsWith("S1:"));
    QVERIFY(settings.readLocalSetting("CONST", "EM").startsWith("S1:"));
    // The first load replaced the digits with the S1: form, so this one has to go through
    // decryption.
    QCOMPARE(remembered.load(settings).value().password, QString("PARŞ"));
}

void tst_RememberedLogin::unreadableValues_data()
{
    QTest::addColumn<QString>("stored");
    // Five digits leave an incomplete last group: 065 and then 06.
    QTest::newRow("digits not in threes") << "06506";
    QTest::newRow("code above 255") << "300";
    QTest::newRow("plain text") << "PAROLA";
    QTest::newRow("encrypted but cut") << "S1:AAAA";
    // Sixty x bytes give well-formed Base64, so the text decodes and the refusal has to come from
    // what it holds.
    QTest::newRow("encrypted and changed") << "S1:" + QString(QByteArray(60, 'x').toBase64());
}

void tst_RememberedLogin::unreadableValues()
{
    QFETCH(QString, stored);
    const auto opened = RememberedLogin(m_dir->filePath("config")).unprotect(stored);
    QVERIFY(!opened.ok());
    QCOMPARE(opened.error(), QString("Datele memorate ale contului nu pot fi citite."));
}

void tst_RememberedLogin::rememberedOnlyWhenAsked_data()
{
    QTest::addColumn<bool>("first");
    QTest::addColumn<bool>("second");
    QTest::addColumn<QString>("email"); // what the next opening shows
    QTest::addColumn<QString>("memo");
    QTest::newRow("asked") << true << true << "vasile@example.ro"
                           << "DA";
    QTest::newRow("never asked") << false << false << ""
                                 << "NU";
    // The second login must erase what the first one stored, not merely skip saving.
    QTest::newRow("asked, then not: boxes start empty") << true << false << ""
                                                        << "NU";
    QTest::newRow("not, then asked") << false << true << "vasile@example.ro"
                                     << "DA";
}

// "Memoreaza-mi datele" at the last login decides what the next opening shows.
void tst_RememberedLogin::rememberedOnlyWhenAsked()
{
    QFETCH(bool, first);
    QFETCH(bool, second);
    QFETCH(QString, email);
    QFETCH(QString, memo);
    Settings settings(*m_context);
    const RememberedLogin remembered(m_dir->filePath("config"));
    QVERIFY(remembered.atOpening(settings).ok());
    // Before the first login, an opening succeeds with empty boxes; having nothing remembered is
    // not an error.
    QCOMPARE(remembered.atOpening(settings).value().email, QString());
    // The two logins use different accounts, so the final check shows whose data was kept.
    QVERIFY(remembered.atLogin(settings, first, {"ion@example.ro", "UNU"}));
    QVERIFY(remembered.atLogin(settings, second, {"vasile@example.ro", "DOI"}));
    const auto opening = remembered.atOpening(settings);
    QVERIFY(opening.ok());
    QCOMPARE(opening.value().email, email);
    QCOMPARE(opening.value().password, email.isEmpty() ? QString() : QString("DOI"));
    QCOMPARE(settings.readSetting("CONST", "MEMOPASS"), memo);
}

QTEST_GUILESS_MAIN(tst_RememberedLogin)
#include "tst_RememberedLogin.moc"
