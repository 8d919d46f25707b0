/*
 * Operates the backup form as a user would, by filling in fields and clicking buttons found by
 * object name, against the reference server in the same process. Questions and messages go to
 * m_dialogs, which answers from a script and records what was shown, so no real dialog blocks the
 * run. The results are checked directly after each click, which works because the click returns
 * only when the exchange is over. Tests that look at visibility must show the form first, since a
 * child of a hidden window is never visible.
 */
#include "ReferenceBackupServer.h"

#include "gui/net/RemoteBackupForm.h"
#include "gui/widgets/ScriptedDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

// The remote backup form against the reference server.
class tst_RemoteBackupForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void loginConfirmUploadAndList();
    void wrongPasswordOffersMail();
    void silentServerLeavesFormUsable();

private:
    std::unique_ptr<RemoteBackupForm> form(int waitMs = 5000);
    void login(RemoteBackupForm& f, const QString& password);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ReferenceBackupServer> m_server;
    // One object for the whole run, so init has to clear it. The form is given this object and
    // must not outlive it.
    ScriptedDialogs m_dialogs;
};

void tst_RemoteBackupForm::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_server = std::make_unique<ReferenceBackupServer>();
    // No account is added here: a first login creates a new one, still to be confirmed.
    QVERIFY(m_server->listen());
    m_dialogs.clear();
}

std::unique_ptr<RemoteBackupForm> tst_RemoteBackupForm::form(int waitMs)
{
    RemoteBackupClient::Config config;
    config.host = "127.0.0.1";
    config.port = m_server->port();
    config.tempFolder = m_dir->path();
    config.waitMs = waitMs;
    auto f = std::make_unique<RemoteBackupForm>(config, m_dialogs);
    // Stands in for the real archiving with a fixed text of 11 bytes, so the test needs no data
    // folder and knows exactly what the server should receive.
    f->archiveFolder = [](const QString& target) {
        QFile out(target);
        return out.open(QIODevice::WriteOnly) && out.write("FCX archive") == 11 ? Status::success()
                                                                                : Status::failure("no");
    };
    return f;
}

void tst_RemoteBackupForm::login(RemoteBackupForm& f, const QString& password)
{
    // findChild gives null for an unknown name and the call would crash, so the object names used
    // in these tests must match the form's.
    f.findChild<QLineEdit*>("Email")->setText("ion@example.ro");
    f.findChild<QLineEdit*>("Pass")->setText(password);
    f.findChild<QPushButton*>("LoginB")->click();
}

void tst_RemoteBackupForm::loginConfirmUploadAndList()
{
    auto f = form();
    f->show();
    login(*f, "secret7");
    // A new account waits for its code; the password went in capitals.
    QCOMPARE(f->findChild<QLineEdit*>("Pass")->text(), QString("SECRET7"));
    QVERIFY(f->findChild<QLineEdit*>("CodConf")->isVisible());
    // Saving stays hidden until the code is confirmed.
    QVERIFY(!f->findChild<QPushButton*>("SaveBut")->isVisible());

    f->findChild<QLineEdit*>("CodConf")->setText("1234567");
    f->findChild<QPushButton*>("CheckCodB")->click();
    // The code of seven digits is reported as a problem; the right one below makes the save button
    // appear.
    QCOMPARE(m_dialogs.problems().size(), 1);
    QCOMPARE(m_dialogs.problems()[0].text, QString("Cod incorect!"));

    f->findChild<QLineEdit*>("CodConf")->setText("123456");
    f->findChild<QPushButton*>("CheckCodB")->click();
    QVERIFY(f->findChild<QPushButton*>("SaveBut")->isVisible());

    f->findChild<QLineEdit*>("ObsEdit")->setText("inainte de luna noua");
    f->findChild<QPushButton*>("SaveBut")->click();
    QCOMPARE(m_server->stored.value(1).bytes, QByteArray("FCX archive"));
    // The archive made for the upload must not stay in the temporary folder.
    QVERIFY(!QFile::exists(m_dir->filePath("Srv")));

    f->findChild<QPushButton*>("LoadBut")->click();
    auto* grid = f->findChild<QTableWidget*>("DBGrid1");
    QCOMPARE(grid->rowCount(), 1);
    // Column 2 shows the observations typed before saving.
    QCOMPARE(grid->item(0, 2)->text(), QString("inainte de luna noua"));
    QVERIFY(f->findChild<QPushButton*>("DelSB")->isEnabled());

    // Set before the click, because the question is asked and answered while click() runs.
    m_dialogs.setNextAnswer(Dialogs::AnswerYes);
    f->findChild<QPushButton*>("DelSB")->click();
    // The grid follows the deletion without another click on the load button, and with no row left
    // both row buttons are disabled.
    QCOMPARE(grid->rowCount(), 0);
    QVERIFY(!f->findChild<QPushButton*>("DelSB")->isEnabled());
    QVERIFY(!f->findChild<QPushButton*>("LoadSB")->isEnabled());
}

void tst_RemoteBackupForm::wrongPasswordOffersMail()
{
    // Known and confirmed in advance, so the wrong password is the only thing that can stop this
    // login.
    m_server->accounts.insert("ion@example.ro", {"SECRET7", true, "654321", QDate(2025, 3, 4)});
    auto f = form();
    f->show();
    login(*f, "gresita");
    QVERIFY(f->findChild<QPushButton*>("SendPassB")->isVisible());
    QCOMPARE(m_dialogs.messages().size(), 1);
    QCOMPARE(m_dialogs.messages()[0].heading, QString("Conectare la server"));
    // The leading \r belongs to the text as the form passes it on, so it has to be compared too.
    QCOMPARE(m_dialogs.messages()[0].text, QString("\rParola este incorecta!"));

    f->findChild<QPushButton*>("SendPassB")->click();
    QCOMPARE(m_server->passwordMails, 1);
    QCOMPARE(m_dialogs.messages().last().heading, QString("Mesaj de la Server"));
}

void tst_RemoteBackupForm::silentServerLeavesFormUsable()
{
    m_server->setMode(ReferenceBackupServer::Mode::Silent);
    // 300 ms instead of the default 5000, since this test has to sit out the whole wait.
    auto f = form(300);
    f->show();
    login(*f, "secret7");
    QCOMPARE(m_dialogs.messages().size(), 1);
    QCOMPARE(m_dialogs.messages()[0].heading, QString("Transmitere date"));
    QCOMPARE(m_dialogs.messages()[0].text, QString("\rTimp de asteptare prea mare!"));
    // After a time-out the form must accept input again, or the second try below could not be
    // made.
    QVERIFY(f->isEnabled());

    m_server->setMode(ReferenceBackupServer::Mode::Normal);
    // The fields still hold the first try's login, so a click is enough. The account is new, hence
    // the code field.
    f->findChild<QPushButton*>("LoginB")->click();
    QVERIFY(f->findChild<QLineEdit*>("CodConf")->isVisible());
}

// Widgets need a QApplication, so the main used here is the one with a GUI.
QTEST_MAIN(tst_RemoteBackupForm)
#include "tst_RemoteBackupForm.moc"
