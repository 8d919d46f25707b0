/*
 * Triggers the application list's menu items and buttons and checks what follows: documents opened
 * or programs launched, messages and problems shown, files kept, records and history written.
 * init() puts one application into the month and opens the list, so the commands act on that
 * record. The fixture's dialogs object records messages and openings and hands out prepared
 * answers, so a test sets the answer first, triggers the command, then reads the record. Commands
 * with a dialog of their own get an onModal() handler before the trigger, because the trigger
 * returns after that dialog has closed.
 */
#include "GuiAppFixture.h"

#include "documents/OfficeSuite.h"
#include "gui/applications/ApplicationEditor.h"
#include "gui/applications/ApplicationListForm.h"
#include "gui/documents/DispositionNumberingDialog.h"
#include "gui/documents/DocumentViewer.h"
#include "gui/documents/ListDocumentCommands.h"
#include "gui/documents/SingleDispositionDialog.h"
#include "gui/widgets/NumericEdit.h"
#include "reports/SpreadsheetEngine.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>

// The list's document commands as the clerk uses them: which document is shown and
// how, the investigation's show and delete, and the numbering dialog's checks.
class TestListDocumentCommands : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void showsDocumentsByTheSetting_data();
    void showsDocumentsByTheSetting();
    void investigationShowAndDelete();
    void brokenTemplateStopsTheForm();
    void numberingDialogChecksAndLogs();
    void sameNumberFollowsApprovedChoice();
    void otherFilesGoToTheDesktop();
    void listsDispositionsOfAnInterval();
    void listsTheSingleDisposition();
    void numbersReferralsAsApplications();

private:
    void setUseOffice(bool on);
    QStringList history() const;

    GuiAppFixture m_f;
    std::unique_ptr<ApplicationEditor> m_editor;
    std::unique_ptr<ApplicationListForm> m_form;
    std::unique_ptr<ListDocumentCommands> m_commands;
};

// The order matters: the list needs the editor, the commands need the list and are installed on
// it, and the record must be in the table before deschide() loads the month. A test that changes
// the table later does so directly by SQL.
void TestListDocumentCommands::init()
{
    QVERIFY(m_f.setUp());
    m_editor = std::make_unique<ApplicationEditor>(*m_f.context, *m_f.settings, *m_f.admin, m_f.dialogs, m_f.clock);
    m_form = std::make_unique<ApplicationListForm>(*m_f.context, *m_f.admin, m_f.dialogs, m_f.clock, *m_editor);
    m_form->setMonthInWork(*m_f.monthInWork);
    m_commands = std::make_unique<ListDocumentCommands>(*m_f.context, *m_f.settings, *m_f.admin, m_f.dialogs, m_f.clock,
                                                        *m_form);
    m_commands->install();
    // NRCRT is 1 and NR_CERE is 4, so the tests can tell which one a command uses: the documents
    // are named C1.rtf, CS1.rtf and A1.rtf, while the referral takes number 4.
    QVERIFY(m_f.exec("INSERT INTO \"Cereri.dbf\" (NRCRT, LUNACRT, NR_CERE, DATACERE, TITULAR, CNP, STATUT) VALUES "
                     "(1, ?, 4, \"04.11.2024\", \"POPESCU ION\", \"1\", \"APROBAT\")",
                     {Value::number(GuiAppFixture::Month)}));
    QVERIFY(m_form->deschide());
    // Drops what the setup may have reported, so that index 0 in a test is the first message of
    // its own command.
    m_f.dialogs.clear();
}

// Reverse order of init(): the commands hold on to the list, and the list to the editor.
void TestListDocumentCommands::cleanup()
{
    m_commands.reset();
    m_form.reset();
    m_editor.reset();
}

// Changes one field in a copy of the admin data and puts the whole back, which keeps the other
// fields as they were.
void TestListDocumentCommands::setUseOffice(bool on)
{
    AdminData d = m_f.admin->data();
    d.cuOle = on;
    m_f.admin->setData(d);
}

// The history texts in the order they were written, by IDLOG, without the blanks around them. A
// test compares the whole list, so an extra row fails it as well as a missing one.
QStringList TestListDocumentCommands::history() const
{
    QStringList h;
    Dataset ds = m_f.query("SELECT ACTIUNE FROM \"Log.dbf\" ORDER BY IDLOG");
    for (ds.first(); !ds.eof(); ds.next())
        h.append(ds.value(0).toText().trimmed());
    return h;
}

void TestListDocumentCommands::showsDocumentsByTheSetting_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("useOffice");
    QTest::addColumn<QString>("document"); // file name shown; empty: a sheet of the temporary folder
    QTest::addColumn<bool>("inWriter");
    // Whether the office suite is installed depends on the machine. Without it the rows that ask
    // for the word processor expect the desktop's program instead, so the test holds in both
    // cases.
    const bool suite = !OfficeSuite::sofficePath().isEmpty();
    QTest::newRow("Anexa 26 with the desktop's program") << "Anexa261" << false << "C1.rtf" << false;
    QTest::newRow("Anexa 26 in the word processor") << "Anexa261" << true << "C1.rtf" << suite;
    QTest::newRow("short form") << "Anexa2P1" << true << "CS1.rtf" << suite;
    QTest::newRow("investigation") << "AnchAdd" << false << "A1.rtf" << false;
    // Its name is not fixed, so the empty "document" makes the test check the folder and not the
    // file name. The office setting is on here to show that a sheet disregards it.
    QTest::newRow("sheet always with the desktop's program") << "FisaVB" << true << "" << false;
}

void TestListDocumentCommands::showsDocumentsByTheSetting()
{
    QFETCH(QString, command);
    QFETCH(bool, useOffice);
    QFETCH(QString, document);
    QFETCH(bool, inWriter);
    setUseOffice(useOffice);
    // A row may name a menu item or a button. The menu is tried first, and a name it does not know
    // is taken for a control of the form.
    QAction* item = m_form->menuItem(command);
    if (item)
        item->trigger();
    else
        m_form->control(command)->click();
    // The message text is guarded by its own isEmpty(), because the argument may be evaluated when
    // the check passes too, and first() must not be called on an empty list.
    QVERIFY2(m_f.dialogs.messages().isEmpty(),
             qPrintable(m_f.dialogs.messages().isEmpty() ? QString() : m_f.dialogs.messages().first().text));
    // A launched program is recorded as a list of strings with the document at index 2. value()
    // gives an empty string where nothing was launched, so a missing launch fails in the
    // comparisons below and does not read out of range.
    const QStringList shown =
        inWriter ? QStringList{m_f.dialogs.launchedPrograms().value(0).value(2)} : m_f.dialogs.openedDocuments();
    QCOMPARE(shown.size(), 1);
    if (document.isEmpty())
        QVERIFY(shown.first().startsWith(m_f.context->tempFolder()));
    else
        QCOMPARE(shown.first(), QDir(m_f.dataFolder()).filePath(document));
    QVERIFY(QFile::exists(shown.first()));
    // The other half of the check: a document shown by the desktop must not have started a program
    // as well.
    QCOMPARE(m_f.dialogs.launchedPrograms().isEmpty(), !inWriter);
}

// Goes through the investigation's life on one record: showing and deleting while there is none,
// adding it, refusing the deletion, then confirming it. The first two messages are read at index 0
// and 1, since the record of messages is not cleared between those clicks.
void TestListDocumentCommands::investigationShowAndDelete()
{
    m_form->control("AnchShow")->click();
    QCOMPARE(m_f.dialogs.messages().value(0).heading, QStringLiteral("Arata Ancheta"));
    QCOMPARE(m_f.dialogs.messages().value(0).text,
             QStringLiteral("\rLa aceasta Cerere, nu aveti Ancheta!\rApasati mai intai butonul Adauga!"));
    m_form->control("AnchDel")->click();
    QCOMPARE(m_f.dialogs.messages().value(1).text, QStringLiteral("\rLa aceasta Cerere nu aveti Ancheta!"));

    m_form->control("AnchAdd")->click();
    const QString kept = QDir(m_f.dataFolder()).filePath("A1.rtf");
    QVERIFY(QFile::exists(kept));
    m_f.dialogs.clear();
    // Set ahead of the click, because the question is asked and answered while the click runs.
    // After a No the file must still be there; the same click with a Yes removes it.
    m_f.dialogs.setNextAnswer(Dialogs::AnswerNo);
    m_form->control("AnchDel")->click();
    QCOMPARE(m_f.dialogs.messages().value(0).text, QStringLiteral("Vreti sa stergeti ancheta?"));
    QVERIFY(QFile::exists(kept));
    m_f.dialogs.setNextAnswer(Dialogs::AnswerYes);
    m_form->control("AnchDel")->click();
    QVERIFY(!QFile::exists(kept));
}

void TestListDocumentCommands::brokenTemplateStopsTheForm()
{
    // A customised template saved without its end: refused, nothing kept, nothing shown.
    QFile broken(QDir(m_f.dataFolder()).filePath("ModCerere.rtf"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    // Two braces are opened and none is closed, so the RTF breaks off inside its groups. The file
    // is closed before the command runs, so that the text is on disk when the template is read.
    broken.write("{\\rtf1\r\n\\pard {\\b [NUME]\\par\r\n");
    broken.close();
    m_form->menuItem("Anexa261")->trigger();
    QCOMPARE(m_f.dialogs.messages().size(), 1);
    QCOMPARE(m_f.dialogs.messages().first().heading, QStringLiteral("Cerere/Ancheta"));
    QVERIFY(m_f.dialogs.messages().first().text.contains("ModCerere.rtf"));
    QCOMPARE(m_f.dialogs.messages().first().kind, int(Dialogs::Error));
    // The template is refused before a result is kept: C1.rtf, the name this command gives the
    // record's form, must not exist.
    QVERIFY(!QFile::exists(QDir(m_f.dataFolder()).filePath("C1.rtf")));
    QVERIFY(m_f.dialogs.openedDocuments().isEmpty());
}

// Enters an interval that runs backwards, 5 to 3. The dialog has to refuse it, stay open and point
// at the first number, and the handler then leaves by the other button.
void TestListDocumentCommands::numberingDialogChecksAndLogs()
{
    onModal(QStringLiteral("NrDispozF"), [this](QDialog* d) {
        d->findChild<NumericEdit*>("NumericEdit1")->setText("5");
        d->findChild<NumericEdit*>("NumericEdit2")->setText("3");
        d->findChild<NumericEdit*>("NumericEdit3")->setText("1");
        d->findChild<QAbstractButton*>("BitBtn1")->click();
        QCOMPARE(m_f.dialogs.problems().value(0).text, QStringLiteral("Intervalul ales este incorect!"));
        QCOMPARE(m_f.dialogs.problems().value(0).controlName, QStringLiteral("NumericEdit1"));
        d->findChild<QAbstractButton*>("BitBtn2")->click();
    });
    m_form->control("BitBtn5")->click();
    // Given up: nothing numbered, and the history still tells of it.
    Dataset ds = m_f.query("SELECT NR_DISP FROM \"Cereri.dbf\"");
    ds.first();
    QCOMPARE(ds.value(0).toText(), QString());
    QCOMPARE(history(), QStringList{"Numerotare Dispozitii."});
}

// Works on the dialog without opening it and goes through the choices by index. The box must be
// ticked for "Aprobate" and cleared for the rest, so leaving that choice has to undo the tick. The
// text is compared and not the position, so the choices may be reordered.
void TestListDocumentCommands::sameNumberFollowsApprovedChoice()
{
    DispositionNumberingDialog* d = m_commands->dispositionNumberingDialog();
    auto* only = d->findChild<QComboBox*>("DoarDispozitiile");
    auto* same = d->findChild<QCheckBox*>("NrFix");
    for (int i = 0; i < only->count(); ++i) {
        d->chooseOnly(i);
        QCOMPARE(same->isChecked(), only->itemText(i) == QLatin1String("Aprobate"));
    }
}

void TestListDocumentCommands::otherFilesGoToTheDesktop()
{
    // With the office setting on, a text list still opens with the desktop's program;
    // a path without a file shows nothing.
    const QString list = QDir(m_f.context->tempFolder()).filePath("Dubluri.txt");
    // Opening for writing and closing again creates an empty file; for this test it is enough that
    // it exists.
    QFile f(list);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    DocumentViewer::showDoc(m_f.dialogs, list, true);
    DocumentViewer::showDoc(m_f.dialogs, QDir(m_f.context->tempFolder()).filePath("nosuch.rtf"), true);
    // Exactly one entry covers both calls: the list was opened, and the missing file added
    // nothing. No program may be launched, so the result does not depend on an installed office
    // suite.
    QCOMPARE(m_f.dialogs.openedDocuments(), QStringList{list});
    QVERIFY(m_f.dialogs.launchedPrograms().isEmpty());
}

// Gives the record disposition number 7 and asks for three intervals: one that runs backwards, one
// that misses 7 and one that holds it.
void TestListDocumentCommands::listsDispositionsOfAnInterval()
{
    QVERIFY(m_f.exec("UPDATE \"Cereri.dbf\" SET NR_DISP=\"7\""));
    auto listing = [this](const QString& first, const QString& last, bool wrongFirst) {
        // The handler keeps its own copies of the two numbers. A refused interval leaves the
        // dialog open, so with wrongFirst it is rejected by hand; otherwise the list button closes
        // it.
        onModal(QStringLiteral("ListDispF"), [=, this](QDialog* d) {
            d->findChild<NumericEdit*>("Disp0")->setText(first);
            d->findChild<NumericEdit*>("Disp1")->setText(last);
            d->findChild<QAbstractButton*>("BitBtn1")->click();
            if (wrongFirst) {
                QCOMPARE(m_f.dialogs.problems().value(0).text, QStringLiteral("Intervalul ales este incorect!"));
                QCOMPARE(m_f.dialogs.problems().value(0).controlName, QStringLiteral("Disp0"));
                d->reject();
            }
        });
        m_form->menuItem("DispSeparata1")->trigger();
    };
    listing("5", "3", true);
    QVERIFY(m_f.dialogs.openedDocuments().isEmpty());
    // A proper interval without a match: 8 to 9 leaves out 7, so a message appears in place of a
    // document. It stands at index 0 although the interval before was refused, because problems
    // are recorded apart from messages.
    listing("8", "9", false);
    QCOMPARE(m_f.dialogs.messages().value(0).heading, QStringLiteral("Listare dispozitii"));
    QCOMPARE(m_f.dialogs.messages().value(0).text,
             QStringLiteral("\rNu exista nici un numar de dipozitie in intervalul 8 - 9 !"));
    m_f.dialogs.clear();
    // Both ends belong to the interval, so 7 to 7 finds the record and writes its document to the
    // temporary folder.
    listing("7", "7", false);
    QVERIFY(m_f.dialogs.messages().isEmpty());
    QCOMPARE(m_f.dialogs.openedDocuments(), QStringList{QDir(m_f.context->tempFolder()).filePath("Dispozitie0.rtf")});
}

// Opens the dialog twice, first for a number that is not there and then for the record's own
// number 7. Both rounds also check the fields offered at opening, which come from the DISPCUM
// settings; the payment date has no setting here and is empty.
void TestListDocumentCommands::listsTheSingleDisposition()
{
    // Completes the record of init(), which is already APROBAT, with the number, date and aid that
    // the listing looks for or prints.
    QVERIFY(m_f.exec("UPDATE \"Cereri.dbf\" SET NR_DISP=\"7\", DATADISP=\"11.11.2024\", CUAJUT=\"X\", CUANTUM=320"));
    QVERIFY(m_f.settings->writeSetting("DISPCUM", "PERIOADA", "noiembrie 2024 - martie 2025"));
    QVERIFY(m_f.settings->writeSetting("DISPCUM", "TRIBUNAL", "Arad"));
    QStringList offered;
    auto listing = [&](const QString& number, const QString& court) {
        // The number and the court are copied into the handler, while offered is taken by
        // reference so that the texts seen at opening reach the checks outside.
        onModal(QStringLiteral("AlegeNrDisp"), [&, number, court](QDialog* d) {
            offered = QStringList{d->findChild<QLineEdit*>("Perioada")->text(),
                                  d->findChild<QLineEdit*>("DataPlatii")->text(),
                                  d->findChild<QLineEdit*>("Tribunal")->text()};
            // Without a number the dialog stays open, pointing at it.
            d->findChild<NumericEdit*>("NrDisp")->setText("0");
            // A 0 counts as no number. The checks stand inside the handler because the dialog has
            // to be open still while they run.
            d->findChild<QAbstractButton*>("ListB")->click();
            QCOMPARE(m_f.lastProblem(),
                     QStringLiteral("De emotie, ati uitat sa scrieti numarul de Dispozitie de listat!"));
            QCOMPARE(m_f.lastProblemAt(), QStringLiteral("NrDisp"));
            QVERIFY(d->isVisible());
            d->findChild<NumericEdit*>("NrDisp")->setText(number);
            auto* courtEdit = d->findChild<QLineEdit*>("Tribunal");
            courtEdit->setText(court);
            courtEdit->setFocus();
            QTest::keyClick(courtEdit, Qt::Key_Return); // Enter on the court lists
        });
        m_form->menuItem("DispUnica1")->trigger();
    };
    // The record has number 7, so asking for 8 ends in an error message and no document. The court
    // "Timis" typed in this round matters for the next one.
    listing("8", "Timis");
    QCOMPARE(offered, QStringList({"noiembrie 2024 - martie 2025", "", "Arad"}));
    QCOMPARE(m_f.dialogs.messages().value(0).heading, QStringLiteral("Listare Dispozitie Unica"));
    QCOMPARE(m_f.dialogs.messages().value(0).text, QStringLiteral("\rNu exista Dipozitia Aprobata cu nr.8 !"));
    QCOMPARE(m_f.dialogs.messages().value(0).kind, int(Dialogs::Error));
    QVERIFY(m_f.dialogs.openedDocuments().isEmpty());

    // The texts chosen come back at the next opening.
    m_f.dialogs.clear();
    listing("7", "Arad");
    // "Timis" is offered although the round before found no disposition: the texts are stored when
    // the dialog is accepted, whether or not a document comes of it.
    QCOMPARE(offered, QStringList({"noiembrie 2024 - martie 2025", "", "Timis"}));
    QVERIFY(m_f.dialogs.messages().isEmpty());
    QCOMPARE(m_f.dialogs.openedDocuments().size(), 1);
    const QString book = m_f.dialogs.openedDocuments().first();
    QVERIFY(book.startsWith(m_f.context->tempFolder()));
    // Opens the written book with a second engine, so the checks see what is in the file: the
    // heading with number and date on the sheet it opens on, and the person's name on another
    // sheet.
    SpreadsheetEngine read(m_f.context->tempFolder());
    QVERIFY(read.openTemplate(book));
    QCOMPARE(read.cell(6, 1).toText(), QStringLiteral("DISPOZIȚIA nr. 7 din 11.11.2024"));
    read.selectSheet(2);
    QCOMPARE(read.cell(6, 2).toText(), QStringLiteral("POPESCU ION"));
    QCOMPARE(m_f.settings->readSetting("DISPCUM", "TRIBUNAL"), QStringLiteral("Arad"));
}

// Chooses to number the referrals as the applications are numbered, so the record's NR_REF takes
// over its NR_CERE.
void TestListDocumentCommands::numbersReferralsAsApplications()
{
    onModal(QStringLiteral("RefNum"), [](QDialog* d) {
        d->findChild<QAbstractButton*>("NumCerere")->click();
        d->findChild<QAbstractButton*>("MemoBut")->click();
    });
    m_form->control("BitBtn2")->click();
    QCOMPARE(m_f.dialogs.messages().value(0).text, QStringLiteral("\rAm terminat!"));
    Dataset ds = m_f.query("SELECT NR_REF FROM \"Cereri.dbf\"");
    ds.first();
    // Compared with 4.0 because toNumber() gives a double and QCOMPARE wants the same type on both
    // sides. Taking NRCRT by mistake would give 1.
    QCOMPARE(ds.value(0).toNumber(), 4.0);
    QCOMPARE(history(), QStringList{"Numerotare Referate."});
}

QTEST_MAIN(TestListDocumentCommands)
#include "tst_ListDocumentCommands.moc"
