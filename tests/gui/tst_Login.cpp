/*
 * Drives the administrator login and the prompt for a new password through their real dialogs,
 * with simulated keys and clicks. Where a test expects a modal dialog, it first hands a script to
 * whenModal(), because the call that opens the dialog does not return until it closes; results are
 * compared afterwards. init() builds the settings in a fresh temporary folder, so a test starts
 * without a password and stores one through AdminPassword if it needs it. Message boxes go to the
 * ScriptedDialogs object, which records them for comparison and supplies prepared answers.
 */
#include "ModalDialogs.h"

#include "admin/AdminPassword.h"
#include "admin/AdminSettings.h"
#include "core/RuntimeContext.h"
#include "core/Settings.h"
#include "gui/admin/AdminForm.h"
#include "gui/admin/AdminLogin.h"
#include "gui/admin/LoginForm.h"
#include "gui/admin/NewPasswordDialog.h"
#include "gui/widgets/ScriptedDialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

class TestLogin : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void withoutPassword();
    void withPassword_data();
    void withPassword();
    void promptStartsEmpty();
    void removedPasswordWarnsAgain();
    void newPasswordPrompt_data();
    void newPasswordPrompt();

private:
    // Declared before the context and settings because both work on paths below this folder, which
    // is deleted together with the QTemporaryDir object.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RuntimeContext> m_context;
    std::unique_ptr<Settings> m_settings;
    // Lives as long as the test object, unlike the pointers above, so init() has to clear it; a
    // message left from an earlier test would upset the size checks.
    ScriptedDialogs m_dialogs;
};

void TestLogin::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_context = std::make_unique<RuntimeContext>(m_dir->filePath("home"), m_dir->filePath("machine"));
    QVERIFY(m_context->prepareFolders());
    m_settings = std::make_unique<Settings>(*m_context);
    m_dialogs.clear();
}

// Runs against the order of init(): settings and context go before the folder they use is removed.
void TestLogin::cleanup()
{
    m_settings.reset();
    m_context.reset();
    m_dir.reset();
}

void TestLogin::withoutPassword()
{
    LoginForm prompt;
    bool prompted = false;
    // Without a password no window is expected. Should the prompt open after all, prompted records
    // it and the test fails on the check below instead of waiting inside run().
    closeUnexpectedModal(&prompt, prompted);
    QVERIFY(AdminLogin(*m_settings, m_dialogs, prompt).run());
    QVERIFY(!prompted);
    QCOMPARE(m_dialogs.messages().size(), 1);
    QCOMPARE(m_dialogs.messages()[0].heading, QStringLiteral("Administrare"));
    QCOMPARE(m_dialogs.messages()[0].text, QStringLiteral("\rATENTIE!\rNu aveti nicio parola!"));
    QCOMPARE(m_dialogs.messages()[0].buttons, 4);
    QCOMPARE(m_dialogs.messages()[0].kind, 0);
}

void TestLogin::withPassword_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("close"); // Enter, Verifica, Inchide, Escape, closebox
    QTest::addColumn<bool>("granted");
    QTest::addColumn<bool>("wrongMessage");
    QTest::newRow("right, Enter") << "Primarie#1"
                                  << "Enter" << true << false;
    QTest::newRow("right, Verifica") << "Primarie#1"
                                     << "Verifica" << true << false;
    // Differs from the stored password in the case of one letter, so the comparison must be
    // case-sensitive.
    QTest::newRow("other case") << "primarie#1"
                                << "Enter" << false << true;
    QTest::newRow("wrong") << "Primarie"
                           << "Verifica" << false << true;
    // With a password stored, an empty answer counts as a wrong one, not as cancelling.
    QTest::newRow("empty answer") << ""
                                  << "Verifica" << false << true;
    // In this row and the two after it the right password is typed, yet leaving without confirming
    // grants nothing and brings no message.
    QTest::newRow("Escape") << "Primarie#1"
                            << "Escape" << false << false;
    QTest::newRow("Inchide") << "Primarie#1"
                             << "Inchide" << false << false;
    QTest::newRow("close box") << "Primarie#1"
                               << "closebox" << false << false;
}

void TestLogin::withPassword()
{
    QFETCH(QString, typed);
    QFETCH(QString, close);
    QFETCH(bool, granted);
    QFETCH(bool, wrongMessage);
    QVERIFY(AdminPassword(*m_settings).change(QStringLiteral("Primarie#1")));
    LoginForm prompt;
    // The script has to be in place before run() is called, since run() blocks while the prompt is
    // open.
    whenModal([&](QDialog* w) {
        QCOMPARE(w->windowTitle(), QStringLiteral("Autentificare"));
        auto* edit = w->findChild<QLineEdit*>(QStringLiteral("Edit1"));
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        QTest::keyClicks(edit, typed);
        if (close == "Enter")
            QTest::keyClick(edit, Qt::Key_Return);
        else if (close == "Verifica")
            w->findChild<QPushButton*>(QStringLiteral("CheckBut"))->click();
        else if (close == "Inchide")
            w->findChild<QPushButton*>(QStringLiteral("CloseBut"))->click();
        else if (close == "Escape")
            QTest::keyClick(edit, Qt::Key_Escape);
        else
            w->close();
    });
    QCOMPARE(AdminLogin(*m_settings, m_dialogs, prompt).run(), granted);
    if (wrongMessage) {
        QCOMPARE(m_dialogs.messages().size(), 1);
        QCOMPARE(m_dialogs.messages()[0].heading, QStringLiteral("Greseala!"));
        QCOMPARE(m_dialogs.messages()[0].text, QStringLiteral("PAROLA INCORECTA !"));
        QCOMPARE(m_dialogs.messages()[0].kind, 1);
    } else {
        // Reached by a granted login and by a cancelled one: neither reports anything.
        QVERIFY(m_dialogs.messages().isEmpty());
    }
}

// Opens one LoginForm twice to show that nothing carries over. The "abc" typed before cancelling
// is gone the second time, and the caller's "before" is not offered as a default. Cancelling
// leaves the caller's text alone; accepting replaces it with "xyz".
void TestLogin::promptStartsEmpty()
{
    LoginForm prompt;
    QString text = QStringLiteral("before");
    whenModal([](QDialog* w) {
        QTest::keyClicks(w->findChild<QLineEdit*>(QStringLiteral("Edit1")), QStringLiteral("abc"));
        w->reject();
    });
    QVERIFY(!prompt.inputQuery2(text));
    QCOMPARE(text, QStringLiteral("before"));
    whenModal([](QDialog* w) {
        auto* edit = w->findChild<QLineEdit*>(QStringLiteral("Edit1"));
        QCOMPARE(edit->text(), QString());
        QTest::keyClicks(edit, QStringLiteral("xyz"));
        // Key_Enter is the keypad key; withPassword() confirms with Key_Return.
        QTest::keyClick(edit, Qt::Key_Enter);
    });
    QVERIFY(prompt.inputQuery2(text));
    QCOMPARE(text, QStringLiteral("xyz"));
}

void TestLogin::removedPasswordWarnsAgain()
{
    QVERIFY(AdminPassword(*m_settings).change(QStringLiteral("abc")));
    AdminSettings admin(*m_settings);
    admin.setBackupFolderCandidates({});
    AdminForm form(admin, *m_settings, m_dialogs);
    // Set in advance, because changePass() needs the answer while it is running.
    m_dialogs.setNextAnswer(Dialogs::AnswerYes);
    form.changePass(); // both boxes empty
    // Drops what changePass() reported, so that the size check below counts the login's message
    // alone.
    m_dialogs.clear();
    LoginForm prompt;
    QVERIFY(AdminLogin(*m_settings, m_dialogs, prompt).run());
    QCOMPARE(m_dialogs.messages().size(), 1);
    QCOMPARE(m_dialogs.messages()[0].text, QStringLiteral("\rATENTIE!\rNu aveti nicio parola!"));
}

void TestLogin::newPasswordPrompt_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("escape");
    QTest::addColumn<bool>("given");
    QTest::addColumn<QString>("password");
    // Quotes act as spaces, runs of spaces shrink to one and the ends are trimmed: noua, two
    // spaces, "parola"x turns into noua parola x, and then into capitals. The x shows that a
    // removed quote still separates words.
    QTest::newRow("cleaned, in capitals") << "  noua  \"parola\"x " << false << true << "NOUA PAROLA X";
    QTest::newRow("blank is refused") << "   " << false << false << "";
    QTest::newRow("Escape") << "abc" << true << false << "";
}

void TestLogin::newPasswordPrompt()
{
    QFETCH(QString, typed);
    QFETCH(bool, escape);
    QFETCH(bool, given);
    QFETCH(QString, password);
    NewPasswordDialog form(m_dialogs);
    whenModal([&](QDialog* w) {
        QCOMPARE(w->windowTitle(), QStringLiteral("Schimbare parola"));
        auto* edit = w->findChild<QLineEdit*>(QStringLiteral("PassN"));
        QCOMPARE(edit->maxLength(), 40);
        QTest::keyClicks(edit, typed);
        if (escape) {
            QTest::keyClick(edit, Qt::Key_Escape);
            return;
        }
        QTest::keyClick(edit, Qt::Key_Return); // moves on to "&Memoreaza"
        QCOMPARE(QApplication::focusWidget(), w->findChild<QPushButton*>(QStringLiteral("SaveBut")));
        w->findChild<QPushButton*>(QStringLiteral("SaveBut"))->click();
        // A refused password leaves askNewPassword() waiting, so after checking the balloon the
        // script has to reject the dialog itself, or the call would not return.
        if (!given) {
            QVERIFY(w->isVisible()); // stays open with the balloon
            QCOMPARE(m_dialogs.problems().size(), 1);
            QCOMPARE(m_dialogs.problems()[0].text, QStringLiteral("Nu ati scris nicio parola!"));
            QCOMPARE(m_dialogs.problems()[0].controlName, QStringLiteral("PassN"));
            w->reject();
        }
    });
    QCOMPARE(form.askNewPassword(), given);
    // The password column matters for accepted input alone; the other rows leave it empty.
    if (given)
        QCOMPARE(form.password(), password);
}

// Supplies main() with the QApplication that widgets need. The moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestLogin)
#include "tst_Login.moc"
