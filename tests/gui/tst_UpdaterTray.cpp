/*
 * Runs an UpdaterTray from start to finish and checks how each run ends: which requests reach the
 * server, which messages are raised, what stays in the download folder and when finished() comes.
 * publish() puts an update on the server, tray() builds the program against it, and a spy on
 * finished() is attached before start(). The offer is answered by a callback, or in one case by
 * pressing a button in the real window. The last case leaves the tray aside and drives the message
 * window alone.
 */
#include "ReferenceHttpServer.h"

#include "gui/updater/UpdateProgressWindow.h"
#include "gui/updater/UpdaterDialogs.h"
#include "gui/updater/UpdaterTray.h"
#include "gui/widgets/ScriptedDialogs.h"
#include "updater/InstallerSignature.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// The updater program's course from its start to its end, with the waits made
// short, against the loopback server.
class tst_UpdaterTray : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void withoutArgumentsEndsUnasked();
    void stoppedBeforeTheCheck();
    void nothingToOffer_data();
    void nothingToOffer();
    void offerAcceptedDownloadsInstaller();
    void offerShowsVersionsAndChanges();
    void unsignedInstallerKeepsTheTrayUntilClosed();
    void messageAnswers_data();
    void messageAnswers();

private:
    // Passing false stands for a start without arguments, which has to end by itself.
    std::unique_ptr<UpdaterTray> tray(bool complete = true);
    void publish(bool withSignature);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ReferenceHttpServer> m_http;
    // Shared by all cases, unlike the folder and the server, so init() has to empty it.
    ScriptedDialogs m_dialogs;
    QByteArray m_public, m_secret;
};

// Runs before each case and each data row. Replacing the two pointers removes the former folder
// with its files and drops the former server with its bodies and its silent flag, so nothing
// carries over.
void tst_UpdaterTray::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_http = std::make_unique<ReferenceHttpServer>();
    // tray() and publish() build their addresses from this server, so it must be listening first.
    // If this fails, Qt Test does not run the case.
    QVERIFY(m_http->listen());
    m_dialogs.clear();
    // The tray gets the public half and publish() signs with the secret half, so a signature from
    // another case would not fit.
    std::tie(m_public, m_secret) = InstallerSignature::generateKeyPair();
}

std::unique_ptr<UpdaterTray> tst_UpdaterTray::tray(bool complete)
{
    UpdateService::Config c;
    c.listAddress = QUrl(m_http->baseUrl() + "/demo/UpList.php");
    c.publicKey = m_public;
    c.folder = m_dir->path();
    // The installed version: a list with 1.0098 has nothing newer, one with 1.0100 leads to an
    // offer.
    c.version = "1.0098";
    c.county = "0";
    c.uat = "ALBA IULIA";
    // Kept short so that the run against the silent server ends well within its ten-second wait.
    c.timeoutMs = 500;
    auto t = std::make_unique<UpdaterTray>(c, complete, m_dialogs);
    t->setDelays(0, 0, 0);
    return t;
}

void tst_UpdaterTray::publish(bool withSignature)
{
    const QByteArray installer = "MZ installer of 1.0100";
    // The lines begun with // are the list of changes; the offer is expected to show them without
    // the slashes.
    m_http->bodies.insert("/demo/UpList.php", ("[92]\nVER=1.0100\nFILE=" + m_http->baseUrl()
                                               + "/kit/UpFocarix.exe\nSIZE=1\n//Rapoarte noi\n//Calcul corectat\n")
                                                  .toUtf8());
    m_http->bodies.insert("/kit/UpFocarix.exe", installer);
    // The signature is looked for beside the installer, under the same address with .sig added. It
    // covers exactly the bytes served above.
    if (withSignature)
        m_http->bodies.insert("/kit/UpFocarix.exe.sig", InstallerSignature::sign(installer, m_secret));
}

void tst_UpdaterTray::withoutArgumentsEndsUnasked()
{
    auto t = tray(false);
    QSignalSpy finished(t.get(), &UpdaterTray::finished);
    t->start();
    // wait() counts only signals that arrive while it runs, so finished() has to come from the
    // event loop and not from inside start().
    QVERIFY(finished.wait(5000));
    QCOMPARE(m_http->targets, QStringList());
    QVERIFY(!t->progressWindow().isVisible());
}

// A stop during the first delay must end the run at once and send no request afterwards.
void tst_UpdaterTray::stoppedBeforeTheCheck()
{
    auto t = tray();
    t->setDelays(50, 5000, 0);
    QSignalSpy finished(t.get(), &UpdaterTray::finished);
    t->start();
    t->stopUpdate();
    QCOMPARE(finished.count(), 1);
    // The 200 ms outlast the 50 ms delay set above, though not the 5000 ms one, so whatever the
    // stop left pending on the shorter delay would get its turn here.
    QTest::qWait(200);
    QCOMPARE(m_http->targets, QStringList());
}

void tst_UpdaterTray::nothingToOffer_data()
{
    QTest::addColumn<QByteArray>("list"); // null: the server does not answer
    QTest::addColumn<QString>("description");

    QTest::newRow("newest already") << QByteArray("[92]\nVER=1.0098\n") << "Aveti deja ultima versiune a programului.";
    QTest::newRow("server does not answer") << QByteArray() << "Eroare de conectare.";
}

void tst_UpdaterTray::nothingToOffer()
{
    QFETCH(QByteArray, list);
    QFETCH(QString, description);
    // Null and empty differ here: only the null array of the second row silences the server.
    if (list.isNull())
        m_http->silent = true;
    else
        m_http->bodies.insert("/demo/UpList.php", list);
    auto t = tray();
    bool offered = false;
    // The assignment is meant: it notes the call and returns true, which accepts the offer.
    t->setOfferer([&](const UpdateList&, qint64) { return offered = true; });
    QSignalSpy finished(t.get(), &UpdaterTray::finished);
    t->start();
    QVERIFY(finished.wait(10000));
    // Both outcomes are told in the progress window alone; no message may be raised for them.
    QCOMPARE(t->progressWindow().description(), description);
    QVERIFY(!offered);
    QCOMPARE(m_dialogs.messages().size(), 0);
}

void tst_UpdaterTray::offerAcceptedDownloadsInstaller()
{
    publish(true);
    auto t = tray();
    QString offeredVersion;
    t->setOfferer([&](const UpdateList& list, qint64) {
        offeredVersion = UpdateList::versionText(list.offered);
        return true;
    });
    QSignalSpy finished(t.get(), &UpdaterTray::finished);
    t->start();
    QVERIFY(finished.wait(10000));
    QCOMPARE(offeredVersion, QString("1.0100"));
    QCOMPARE(m_dialogs.messages().size(), 1);
    QCOMPARE(m_dialogs.messages().at(0).heading, QString("Actualizare program"));
    QCOMPARE(m_dialogs.messages().at(0).text, QString("Redeschideti programul pentru a fi actualizat!"));
    QCOMPARE(m_dialogs.messages().at(0).kind, int(Dialogs::Warning));
    // Both files stay in the folder, for the program to be updated when it is opened again.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList({"UpFocarix.exe", "UpFocarix.exe.sig"}));
    QVERIFY(!t->progressWindow().isVisible());
}

// No callback is set, so the tray opens its own offer window, which the case finds among the
// top-level widgets.
void tst_UpdaterTray::offerShowsVersionsAndChanges()
{
    publish(true);
    auto t = tray();
    QString newVersion, oldVersion, changes;
    QTimer::singleShot(0, [&] {
        // The offer is modal: looked at and declined from inside its own loop.
        std::function<void()> look = [&] {
            QWidget* offer = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == "TDownload" && w->isVisible())
                    offer = w;
            if (!offer) {
                QTimer::singleShot(20, look);
                return;
            }
            newVersion = offer->findChild<QLabel*>("VerNou")->text();
            oldVersion = offer->findChild<QLabel*>("VerOld")->text();
            changes = offer->findChild<QPlainTextEdit*>("ModiList")->toPlainText();
            // Pressed last, after the texts are read, because the click ends the offer. Declining
            // must leave no message and no file.
            offer->findChild<QPushButton*>("NuMaIntereseaza")->click();
        };
        look();
    });
    QSignalSpy finished(t.get(), &UpdaterTray::finished);
    t->start();
    QVERIFY(finished.wait(10000));
    QCOMPARE(newVersion, QString("1.0100"));
    QCOMPARE(oldVersion, QString("1.0098"));
    QCOMPARE(changes, QString("Rapoarte noi\nCalcul corectat"));
    QCOMPARE(m_dialogs.messages().size(), 0);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList());
}

// A bad installer is deleted and reported, but the program does not end by itself: finished()
// comes only with stopUpdate().
void tst_UpdaterTray::unsignedInstallerKeepsTheTrayUntilClosed()
{
    publish(false);
    auto t = tray();
    t->setOfferer([](const UpdateList&, qint64) { return true; });
    QSignalSpy finished(t.get(), &UpdaterTray::finished);
    t->start();
    // There is no finished() to wait for here, so the recorded message is polled instead.
    QTRY_COMPARE_WITH_TIMEOUT(m_dialogs.messages().size(), 1, 10000);
    QCOMPARE(m_dialogs.messages().at(0).text,
             QString("Programul de instalare descarcat nu poarta semnatura producatorului si a fost sters!"));
    QCOMPARE(m_dialogs.messages().at(0).kind, int(Dialogs::Error));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList());
    // Leaves time for a finished() that should not come; without it the count below would be read
    // too early to show one.
    QTest::qWait(100);
    QCOMPARE(finished.count(), 0);
    QVERIFY(!t->progressWindow().isVisible());
    t->stopUpdate();
    QCOMPARE(finished.count(), 1);
}

void tst_UpdaterTray::messageAnswers_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QString>("press"); // objectName of the button, "Escape", or empty: nothing shown
    QTest::addColumn<int>("answer");

    QTest::newRow("OK") << int(Dialogs::OK) << "OKBut" << int(Dialogs::AnswerOk);
    QTest::newRow("Da") << int(Dialogs::DaNu) << "DaBut" << int(Dialogs::AnswerYes);
    QTest::newRow("Nu") << int(Dialogs::DaNu) << "NuBut" << int(Dialogs::AnswerNo);
    // Escape is told apart from the button: even a message that has only OK answers with cancel.
    QTest::newRow("Escape") << int(Dialogs::OK) << "Escape" << int(Dialogs::AnswerCancel);
    QTest::newRow("no buttons") << 0 << "" << int(Dialogs::AnswerCancel);
}

// The updater's messages wait for their answer without being modal.
void tst_UpdaterTray::messageAnswers()
{
    QFETCH(int, buttons);
    QFETCH(QString, press);
    QFETCH(int, answer);

    bool shown = false, modal = false;
    // mesaj() returns only once answered, so the pressing is done by a timer that ticks while
    // mesaj() waits. It has to be started before the call.
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() != "TErori" || !w->isVisible())
                continue;
            // Stopped before pressing, so that no later tick answers a second time.
            poll.stop();
            shown = true;
            // Read while the message is still open; the second half also catches any other modal
            // window.
            modal = w->isModal() || QApplication::activeModalWidget();
            if (press == "Escape")
                QTest::keyClick(w, Qt::Key_Escape);
            else
                w->findChild<QPushButton*>(press)->click();
        }
    });
    poll.start(20);
    UpdaterDialogs dialogs;
    QCOMPARE(dialogs.mesaj("Actualizare program", "Eroare la actualizare!", buttons, Dialogs::Warning), answer);
    QCOMPARE(shown, !press.isEmpty());
    QVERIFY(!modal);
}

QTEST_MAIN(tst_UpdaterTray)
#include "tst_UpdaterTray.moc"
