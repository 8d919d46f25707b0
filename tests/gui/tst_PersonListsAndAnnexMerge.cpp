/*
 * Exercises the person list commands and the annex merging dialog on a fixture with one approved
 * application and its beneficiary. The commands write workbooks to the temporary folder and open
 * them through the scripted dialogs, from which the tests take the paths to read the cells back.
 * annex() makes the input files for the merge out of the program's own templates. Handlers for
 * modal dialogs are registered before the call that opens them, and a picker result is set before
 * each addAnnex().
 */
#include "GuiAppFixture.h"

#include "admin/Counties.h"
#include "gui/months/PaymentMonthPicker.h"
#include "gui/reports/AnnexMergeDialog.h"
#include "gui/reports/PersonListCommands.h"
#include "gui/widgets/NumericEdit.h"
#include "reports/ReportData.h"
#include "reports/SpreadsheetEngine.h"
#include "reports/WorkbookCells.h"
#include "reports/WorkbookTemplates.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

// The person lists of the lists menu and the annex merging dialog as the clerk
// meets them: where the items go, the questions, the refusals, what is opened.
class TestPersonListsAndAnnexMerge : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void menuItems();
    void listsOpenTheirWorkbooks();
    void controlNeedsCounty();
    void controlAsksMonthAndYear();
    void annexDialogRefusesAndMerges();

private:
    QString annex(int number, const QString& name, int people);

    GuiAppFixture m_f;
    // Declared after the fixture and so destroyed before it, since it is built over the fixture's
    // context, admin settings and dialogs.
    std::unique_ptr<PersonListCommands> m_commands;
};

void TestPersonListsAndAnnexMerge::init()
{
    QVERIFY(m_f.setUp());
    // The data is taken as a copy, changed and set back; changing the copy alone would have no
    // effect.
    AdminData a = m_f.admin->data();
    a.primaria = QStringLiteral("Ideciu de Jos");
    // The county is kept as an index into the list of counties; controlNeedsCounty() puts -1 here
    // for none chosen.
    a.judet = Counties::indexOf(QStringLiteral("MURES"));
    m_f.admin->setData(a);
    m_commands =
        std::make_unique<PersonListCommands>(*m_f.context, *m_f.admin, *m_f.monthInWork, m_f.dialogs, m_f.clock);
    QVERIFY(m_f.exec(QStringLiteral("INSERT INTO \"Cereri.dbf\" (NRCRT, LUNACRT, TITULAR, CNP, LOCALIT, ADRESA, "
                                    "STATUT, CUAJUT, NR_CERE) VALUES (1, ?, \"POPESCU ION\", ?, \"Reghin\", \"Nr. 1\", "
                                    "\"APROBAT\", \"X\", 4)"),
                     {Value::number(GuiAppFixture::Month), Value::text(GuiAppFixture::cnp(1, QDate(1970, 1, 1)))}));
    // Tied to the application by NRCRT 1 and given the same name and CNP, so both tables speak of
    // one person.
    QVERIFY(m_f.exec(QStringLiteral("INSERT INTO \"Oameni.dbf\" (NROM, NRCRT, TITULAR, CNP, CALITATE) VALUES (1, 1, "
                                    "\"POPESCU ION\", ?, \"beneficiar\")"),
                     {Value::text(GuiAppFixture::cnp(1, QDate(1970, 1, 1)))}));
}

void TestPersonListsAndAnnexMerge::cleanup()
{
    // Goes before the next init() calls setUp() again, as it was built over the objects of the
    // fixture's present set-up.
    m_commands.reset();
}

// Writes an annex with the given number of people and returns its path, or an empty string when a
// step fails. The number must be one that has a template, and people may go up to 31, because
// person i is born on day i of January 1980. Annexes made here share their first people: with 2
// and 3 of them, NUME 1 and NUME 2 stand in both.
QString TestPersonListsAndAnnexMerge::annex(int number, const QString& name, int people)
{
    QList<QList<Value>> rows;
    for (int i = 1; i <= people; ++i)
        rows.append({Value::text(QStringLiteral("NUME %1").arg(i)),
                     Value::text(GuiAppFixture::cnp(2, QDate(1980, 1, i))), Value::number(10 * i)});
    Dataset data = ReportData::table({"TITULAR", "CNP", "SUMAG"}, rows);
    SpreadsheetEngine engine(m_f.context->tempFolder());
    const QString model =
        WorkbookTemplates::resourcePath(*WorkbookTemplates::find(QStringLiteral("Anexa%1").arg(number)));
    const QString path = m_f.dir->filePath(name);
    if (!engine.openTemplate(model))
        return {};
    // Sheets count from 1. The same rows go into each, so no sheet is left as the bare template.
    for (int sheet = 1; sheet <= engine.sheetCount(); ++sheet) {
        engine.selectSheet(sheet);
        if (!engine.fillFromDataset(data))
            return {};
    }
    return engine.saveAs(path) ? path : QString();
}

void TestPersonListsAndAnnexMerge::menuItems()
{
    QMenu lists;
    // A cut-down menu with the neighbours by which the place of the new items is judged: the three
    // lists must land between Trezorerie1 and FormularulF2201ANAFXML1, not at the end.
    for (const char* name : {"Trezorerie1", "FormularulF2201ANAFXML1", "N1"})
        lists.addAction(QString::fromLatin1(name))->setObjectName(QString::fromLatin1(name));
    m_commands->install(&lists);
    QStringList names, captions;
    for (const QAction* a : lists.actions()) {
        names << a->objectName();
        captions << a->text();
    }
    QCOMPARE(names, (QStringList{"Trezorerie1", "Listapersoanelorsivarsta1", "Situatiamembrilor1",
                                 "Controlbazatpeprofilulderisc1", "FormularulF2201ANAFXML1", "N1"}));
    // Positions 1 to 3 are the new items; the old ones around them use their object name as
    // caption.
    QCOMPARE(captions.mid(1, 3),
             (QStringList{"Lista persoanelor si varsta", "Situatia membrilor", "Control bazat pe profilul de risc"}));

    QMenu utilities;
    // The merging entry goes to the end behind a separator, so one item becomes three.
    utilities.addAction(QStringLiteral("Istoricul modificarii datelor"))
        ->setObjectName(QStringLiteral("Istoricmodificaridate1"));
    AnnexMergeDialog dialog(*m_f.context, m_f.dialogs);
    dialog.installMenu(&utilities);
    const QList<QAction*> items = utilities.actions();
    // The count is settled first because the lines below index into the list.
    QCOMPARE(items.size(), 3);
    QVERIFY(items[1]->isSeparator());
    QCOMPARE(items[1]->objectName(), QStringLiteral("N2"));
    QCOMPARE(items[2]->objectName(), QStringLiteral("AdunareAnexe1"));
    QCOMPARE(items[2]->text(), QStringLiteral("Adunare Anexe"));
    QStringList sub;
    for (const QAction* a : items[2]->menu()->actions())
        sub << a->objectName() + u'=' + a->text();
    QCOMPARE(sub, (QStringList{"Anexa231=Anexa 23", "Anexa241=Anexa 24", "Anexa15A=Anexa 15 - Suplimente Gaz",
                               "Anexa16A=Anexa 16 - Suplimente Electrica"}));
    // Each item opens the dialog for its annex with an empty list.
    QString shown;
    // The label is read while the dialog is open; reject() then ends the modal loop so that
    // trigger() can return.
    onModal(QStringLiteral("TPlusAnexe"), [&shown](QDialog* d) {
        shown = d->findChild<QLabel*>(QStringLiteral("AnexaL"))->text();
        d->reject();
    });
    // Index 3 is Anexa16A, so the dialog has to come up prepared for annex 16.
    items[2]->menu()->actions()[3]->trigger();
    QCOMPARE(shown, QStringLiteral("ANEXA 16"));
}

void TestPersonListsAndAnnexMerge::listsOpenTheirWorkbooks()
{
    // Neither list asks anything, so no handler is registered. The order of these two calls is the
    // order of the opened documents below.
    m_commands->personList();
    m_commands->membersSituation();
    QCOMPARE(m_f.dialogs.messages().size(), 0);
    const QStringList opened = m_f.dialogs.openedDocuments();
    QCOMPARE(opened.size(), 2);
    for (const QString& path : opened) {
        QVERIFY2(path.startsWith(m_f.context->tempFolder()), qPrintable(path));
        QCOMPARE(WorkbookCells::formatOf(path), WorkbookCells::Format::Xlsx);
    }
    // The arguments of text() are sheet, row and column. The person list carries the full name,
    // while the members' workbook has the surname alone in its column 2: POPESCU ION becomes
    // POPESCU.
    const Result<WorkbookCells> persons = WorkbookCells::read(opened[0], m_f.context->tempFolder());
    QCOMPARE(persons.value().text(1, 6, 2), QStringLiteral("POPESCU ION"));
    const Result<WorkbookCells> members = WorkbookCells::read(opened[1], m_f.context->tempFolder());
    QCOMPARE(members.value().text(1, 4, 2), QStringLiteral("POPESCU"));
    // The counter must be gone once the lists are done.
    QVERIFY(!m_f.dialogs.counterVisible());
}

void TestPersonListsAndAnnexMerge::controlNeedsCounty()
{
    AdminData a = m_f.admin->data();
    a.judet = -1;
    m_f.admin->setData(a);
    bool pickerShown = false;
    // Should the picker open after all, its modal loop would hold the test; the watch closes it
    // and sets pickerShown, so the test fails instead of hanging.
    closeUnexpectedModal(this, pickerShown);
    m_commands->riskBasedControl();
    QTest::qWait(20); // the watch for a dialog goes off here, not in the next test
    QVERIFY(!pickerShown);
    QCOMPARE(m_f.dialogs.messages().size(), 1);
    QCOMPARE(m_f.dialogs.messages()[0].heading, QStringLiteral("Verificare date"));
    QCOMPARE(m_f.dialogs.messages()[0].text, QStringLiteral("\rNu ati ales la Administrare Judetul!"));
    QVERIFY(m_f.dialogs.openedDocuments().isEmpty());
}

void TestPersonListsAndAnnexMerge::controlAsksMonthAndYear()
{
    // The first run leaves the picker by RenuntB, and no workbook may come of it. The second run
    // gets a handler of its own.
    onModal(QStringLiteral("SelLuna"), [](QDialog* d) { d->findChild<QAbstractButton*>("RenuntB")->click(); });
    m_commands->riskBasedControl();
    QVERIFY(m_f.dialogs.openedDocuments().isEmpty());

    onModal(QStringLiteral("SelLuna"), [](QDialog* d) {
        auto* season = d->findChild<QComboBox*>(QStringLiteral("LunaSezon"));
        QVERIFY(season->isVisible());
        // Picked by its text, so the test does not depend on the month with which the list begins.
        season->setCurrentIndex(season->findText(QStringLiteral("Ianuarie")));
        d->findChild<NumericEdit*>(QStringLiteral("Anul"))->setText(QStringLiteral("2024"));
        d->findChild<QAbstractButton*>("AmAlesB")->click();
    });
    m_commands->riskBasedControl();
    // Compared as text before the messages are counted, so a failure shows the problem itself.
    QCOMPARE(m_f.lastProblem(), QString());
    QCOMPARE(m_f.dialogs.messages().size(), 0);
    QCOMPARE(m_f.dialogs.openedDocuments().size(), 1);
    const Result<WorkbookCells> cells =
        WorkbookCells::read(m_f.dialogs.openedDocuments()[0], m_f.context->tempFolder());
    QVERIFY(cells.ok());
    // Put together from ADRESA "Nr. 1", LOCALIT "Reghin" and the county in the admin data, which
    // also gives the short form MS in column 11.
    QCOMPARE(cells.value().text(1, 7, 4), QStringLiteral("Nr. 1 Reghin JUD MURES"));
    QCOMPARE(cells.value().text(1, 7, 11), QStringLiteral("MS"));
    // The month and year come from the picker: Ianuarie becomes 01, with its leading zero.
    QCOMPARE(cells.value().text(1, 7, 13), QStringLiteral("01"));
    QCOMPARE(cells.value().text(1, 7, 14), QStringLiteral("2024"));
}

void TestPersonListsAndAnnexMerge::annexDialogRefusesAndMerges()
{
    const QString first = annex(15, QStringLiteral("a15.xlsx"), 2);
    const QString second = annex(15, QStringLiteral("b15.xlsx"), 3);
    const QString other = annex(16, QStringLiteral("a16.xlsx"), 1);
    AnnexMergeDialog d(*m_f.context, m_f.dialogs);
    // Sets the annex number for the dialog: it shows in the label and decides which files
    // addAnnex() accepts.
    d.prepare(15);
    auto* mergeButton = d.findChild<QPushButton*>(QStringLiteral("AdunaB"));
    auto* list = d.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    QCOMPARE(d.findChild<QLabel*>(QStringLiteral("AnexaL"))->text(), QStringLiteral("ANEXA 15"));
    QVERIFY(list->isReadOnly());
    QVERIFY(!mergeButton->isEnabled());

    // Four picks follow: a cancel, an annex 16, the first file and the same file again. They give
    // four picker titles, two refusals and one file in the list; the cancel passes without a
    // message.
    m_f.dialogs.setNextFileName(std::nullopt);
    d.addAnnex();
    m_f.dialogs.setNextFileName(other);
    d.addAnnex();
    m_f.dialogs.setNextFileName(first);
    d.addAnnex();
    // One file is nothing to merge, so the button waits for a second.
    QVERIFY(!mergeButton->isEnabled());
    m_f.dialogs.setNextFileName(first);
    d.addAnnex();
    QCOMPARE(m_f.dialogs.pickerTitles(), QStringList(4, QStringLiteral("Alege o Anexa")));
    QCOMPARE(m_f.dialogs.messages().size(), 2);
    QCOMPARE(m_f.dialogs.messages()[0].heading, QStringLiteral("Adaugare ANEXA 15"));
    QCOMPARE(m_f.dialogs.messages()[0].text, QStringLiteral("\rAnexa aleasa NU este o Anexa 15!"));
    QCOMPARE(m_f.dialogs.messages()[1].text, QStringLiteral("\rAti mai adaugat odata aceasta Anexa!"));
    QCOMPARE(d.files(), QStringList{first});

    m_f.dialogs.setNextFileName(second);
    d.addAnnex();
    QVERIFY(mergeButton->isEnabled());
    QCOMPARE(list->toPlainText(), QDir::toNativeSeparators(first) + u'\n' + QDir::toNativeSeparators(second));

    // Drops the two refusals, so that the question about the CNPs is message 0 below.
    m_f.dialogs.clear();
    // Nu leaves the people who stand in both files where they are, so the merged list keeps 2 + 3
    // = 5 rows.
    m_f.dialogs.setNextAnswer(Dialogs::AnswerNo);
    d.mergeAnnexes();
    QCOMPARE(m_f.dialogs.messages().size(), 1);
    QCOMPARE(m_f.dialogs.messages()[0].heading, QStringLiteral("Verificare CNP"));
    QCOMPARE(m_f.dialogs.messages()[0].text, QStringLiteral("\rDoriti sa verificam CNP-urile dublate?"));
    QCOMPARE(m_f.dialogs.messages()[0].buttons, int(Dialogs::DaNu));
    QCOMPARE(m_f.dialogs.openedDocuments(), QStringList{d.merged()});
    QVERIFY(d.merged().startsWith(m_f.context->tempFolder()));
    const Result<WorkbookCells> cells = WorkbookCells::read(d.merged(), m_f.context->tempFolder());
    QVERIFY(cells.ok());
    // The fifth person stands on row 14, which puts the first on row 10. The numbering runs on
    // across both files, while the name is the last of the second file, NUME 3.
    QCOMPARE(cells.value().text(1, 14, 1), QStringLiteral("5"));
    QCOMPARE(cells.value().text(1, 14, 2), QStringLiteral("NUME 3"));
    // The button and the panel must be usable again once the merge is over.
    QVERIFY(mergeButton->isEnabled());
    QVERIFY(d.findChild<QWidget*>(QStringLiteral("Panel1"))->isEnabled());

    // Emptying has to reset three things together: the file list, the text shown and the merge
    // button.
    d.findChild<QPushButton*>(QStringLiteral("EmptyB"))->click();
    QVERIFY(d.files().isEmpty());
    QVERIFY(list->toPlainText().isEmpty());
    QVERIFY(!mergeButton->isEnabled());
}

QTEST_MAIN(TestPersonListsAndAnnexMerge)
#include "tst_PersonListsAndAnnexMerge.moc"
