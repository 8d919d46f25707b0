/*
 * Runs the agency report commands against a prepared application folder and checks the files they
 * write and what they tell the user. init() sets the town hall's data and builds the commands;
 * addApplications() supplies the data where a test needs it. The modal dialogs are real and are
 * answered by a handler armed with onModal() before the command is called, since the command does
 * not return while its dialog is open. The folder picker, messages and opened folders go through
 * the fixture's scripted dialogs, so the picker's answer must be set beforehand too.
 */
#include "GuiAppFixture.h"

#include "gui/months/PaymentMonthPicker.h"
#include "gui/reports/AgencyReportCommands.h"
#include "gui/reports/PeriodDialog.h"
#include "gui/reports/SupplierDialog.h"
#include "gui/widgets/DateEdit.h"
#include "gui/widgets/NumericEdit.h"
#include "reports/AjpisReport.h"
#include "reports/SpreadsheetEngine.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTableWidget>

// The agency report commands as the clerk meets them: the menu, the questions and
// their checks, where the files go, and what is said at the end.
class TestAgencyReportCommands : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void menuItems();
    void periodDialog_data();
    void periodDialog();
    void ajpisReportOpensItsFolder_data();
    void ajpisReportOpensItsFolder();
    void bacauCountyAsksFirst_data();
    void bacauCountyAsksFirst();
    void gateEndsEveryCommand_data();
    void gateEndsEveryCommand();
    void failureIsTold();
    void reducedReportNamedByChosenMonth();
    void eonDialogChecksAndKeepsPostalCodes();
    void cezDialogChecksAndKeepsSiruta();
    void supplierFoldersInAjpisLayout();

private:
    void addApplications();
    // The folder the scripted picker hands back; the reports make their own subfolders in it.
    QString picked() const { return m_f.dir->filePath(QStringLiteral("Rapoarte")); }
    // Looks the button up by object name through the common base class, so push buttons and other
    // kinds are found alike. The name must exist in the dialog, as the result is used at once.
    static void click(QDialog* d, const char* button)
    {
        d->findChild<QAbstractButton*>(QString::fromLatin1(button))->click();
    }

    // Declared before the commands, which hold references into it and so must be destroyed first.
    GuiAppFixture m_f;
    // Read by the gate at the moment a command asks, so a test can shut it after init() has built
    // the commands.
    bool m_gate = true;
    std::unique_ptr<AgencyReportCommands> m_commands;
};

void TestAgencyReportCommands::init()
{
    QVERIFY(m_f.setUp());
    // Changed on a copy and handed back whole with setData(), so the fields not named here keep
    // the fixture's values.
    AdminData a = m_f.admin->data();
    // The tests find this name again in file and folder names, as IDECIUDEJOS and in its own
    // spelling.
    a.primaria = QStringLiteral("Ideciu de Jos");
    a.codFiscal = QStringLiteral("4322696");
    a.judet = 26;
    // Goes into a report's file name, see cezDialogChecksAndKeepsSiruta().
    a.codJud = QStringLiteral("26");
    a.primar = QStringLiteral("Ion Popa");
    a.intocmit = QStringLiteral("Ana Pop");
    m_f.admin->setData(a);
    QVERIFY(QDir().mkpath(picked()));
    m_gate = true;
    m_commands = std::make_unique<AgencyReportCommands>(*m_f.context, *m_f.settings, *m_f.admin, *m_f.monthInWork,
                                                        m_f.dialogs, m_f.clock);
    m_commands->setGate([this] { return m_gate; });
}

void TestAgencyReportCommands::cleanup()
{
    // The commands refer to the fixture's objects, so they go before the next init() sets the
    // fixture up again.
    m_commands.reset();
}

// Two households of November 2024 in two villages: the first with aid, gas and
// electricity, the second a single person with electricity only.
void TestAgencyReportCommands::addApplications()
{
    // Eighteen columns but seventeen values to bind: STATUT is written into the statement, since
    // both households are approved.
    const QString insert = QStringLiteral(
        "INSERT INTO \"Cereri.dbf\" (NRCRT, LUNACRT, TITULAR, CNP, LOCALIT, ADRESA, STATUT, NR_MEMBRI, VENITM, "
        "NR_LUNI, CUANTUM, TOTAL, SUMAG, FURNG, SUMAE, FURNE, NR_DISP, DATADISP) "
        "VALUES (?, ?, ?, ?, ?, ?, \"APROBAT\", ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // TOTAL is the monthly aid times the months, 320×5 = 1600. The supplier names are in mixed
    // case on purpose of the supplier tests, which offer them in capitals and must still find
    // these rows.
    QVERIFY(m_f.exec(insert, {Value::number(1), Value::number(GuiAppFixture::Month), Value::text("POPESCU ION"),
                              Value::text("1700101260011"), Value::text("Reghin"), Value::text("Str. Mare 1"),
                              Value::number(2), Value::number(150), Value::number(5), Value::number(320),
                              Value::number(1600), Value::number(10), Value::text("E-ON Energie"), Value::number(30),
                              Value::text("CEZ Vanzare"), Value::text("12"), Value::date(QDate(2024, 11, 5))}));
    // Income but no aid and no gas: this household counts for electricity alone, and its village
    // differs from the first one's.
    QVERIFY(m_f.exec(insert, {Value::number(2), Value::number(GuiAppFixture::Month), Value::text("ALB ANA"),
                              Value::text("2700101260012"), Value::text("Ideciu de Jos"), Value::text("Nr. 7"),
                              Value::number(1), Value::number(900), Value::number(0), Value::number(0),
                              Value::number(0), Value::number(0), Value::text(""), Value::number(20),
                              Value::text("ELECTRICA"), Value::text("13"), Value::date(QDate(2024, 11, 5))}));
}

void TestAgencyReportCommands::menuItems()
{
    QMenu menu;
    // The menu already holds two entries, to show where install() puts its own.
    QAction* treasury = menu.addAction(QStringLiteral("Raport Trezorerie"));
    treasury->setObjectName(QStringLiteral("Trezorerie1"));
    menu.addAction(QStringLiteral("-------- LEGISLATIE -------------"))->setObjectName(QStringLiteral("N1"));
    m_commands->install(&menu);
    QStringList names, captions;
    for (const QAction* a : menu.actions()) {
        names << a->objectName();
        captions << a->text();
    }
    // The three commands go in ahead of the treasury report, and the entries that were there keep
    // their order.
    QCOMPARE(names, (QStringList{"Directiamuncii1", "RaportAJPISBACAU1", "RaportFurnizori1", "Trezorerie1", "N1"}));
    QCOMPARE(captions.mid(0, 3), (QStringList{"Raport AJPIS", "Raport AJPIS - BACAU", "Raport Furnizori"}));
    // The suppliers' entry is a submenu; name and caption are joined by an equals sign so that one
    // comparison covers both.
    QStringList sub;
    for (const QAction* a : menu.actions()[2]->menu()->actions())
        sub << a->objectName() + u'=' + a->text();
    QCOMPARE(sub, (QStringList{"FormatAJPIS1=Format AJPIS", "FormatEOnGazTgMures1=Format E-On Gaz Tg.Mures",
                               "FormatCEZSuplimentElectrica1=Format CEZ - Supliment Electrica"}));
}

void TestAgencyReportCommands::periodDialog_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<bool>("accepted");
    // Invalid dates mean that the row leaves the dialog's own proposal in place.
    QTest::newRow("the season proposed") << QDate() << QDate() << true;
    // Both ends belong to the period, so equal dates are accepted.
    QTest::newRow("one day") << QDate(2024, 12, 1) << QDate(2024, 12, 1) << true;
    QTest::newRow("end before start") << QDate(2024, 12, 1) << QDate(2024, 11, 30) << false;
}

void TestAgencyReportCommands::periodDialog()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(bool, accepted);
    PeriodDialog d(m_f.dialogs, m_f.clock);
    // 4 November 2024: the season that has just begun.
    QCOMPARE(d.fromEdit()->date(), QDate(2024, 11, 1));
    // The proposed season runs over the new year, from 1 November to 31 March.
    QCOMPARE(d.toEdit()->date(), QDate(2025, 3, 31));
    if (from.isValid()) {
        d.fromEdit()->setDate(from);
        d.toEdit()->setDate(to);
    }
    // Called directly, without showing the dialog: the check and the result do not need an event
    // loop.
    d.confirmChoice();
    QCOMPARE(d.result() == QDialog::Accepted, accepted);
    QCOMPARE(m_f.lastProblem(), accepted ? QString() : QStringLiteral("Perioada incorecta!"));
    // A wrong period is laid at the start date, even when the end date is the one just changed.
    QCOMPARE(m_f.lastProblemAt(), accepted ? QString() : QStringLiteral("Data1"));
}

// The finished report shows its folder; a desktop that cannot show folders gets
// where the files are, as information: a report that succeeded is no error.
void TestAgencyReportCommands::ajpisReportOpensItsFolder_data()
{
    QTest::addColumn<bool>("desktopShowsFolders");
    QTest::newRow("folder shown") << true;
    QTest::newRow("no file manager") << false;
}

void TestAgencyReportCommands::ajpisReportOpensItsFolder()
{
    QFETCH(bool, desktopShowsFolders);
    addApplications();
    m_f.dialogs.setOpenDocumentResult(desktopShowsFolders);
    m_f.dialogs.setNextFolder(picked());
    // BitBtn1 confirms the proposed season; armed first, because raportAjpis() waits in this
    // dialog.
    onModal(QStringLiteral("PerSelect"), [](QDialog* d) { click(d, "BitBtn1"); });
    m_commands->raportAjpis();
    const QString folder = QDir(picked()).filePath(QStringLiteral("LEMNE_AJPIS"));
    QCOMPARE(m_f.dialogs.pickerTitles(), QStringList{QStringLiteral("Alegeti directorul unde punem Raportul")});
    if (desktopShowsFolders) {
        QCOMPARE(m_f.dialogs.messages().size(), 0);
    } else {
        QCOMPARE(m_f.dialogs.messages().size(), 1);
        QCOMPARE(m_f.dialogs.messages()[0].heading, QStringLiteral("Raport AJPIS"));
        QCOMPARE(m_f.dialogs.messages()[0].kind, int(Dialogs::Information));
        // The message is split at its line breaks, so the folder has to stand alone on a line,
        // written with the platform's separators.
        QVERIFY(m_f.dialogs.messages()[0].text.split(u'\r').contains(QDir::toNativeSeparators(folder)));
    }
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/Anexa13_21.xlsx")));
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/Anexa24_Gaz.xlsx")));
    // Expected in both rows: the attempt to open the folder is recorded even when the desktop
    // refuses it.
    QCOMPARE(m_f.dialogs.openedDocuments(), QStringList{folder});
    QVERIFY(!m_f.dialogs.counterVisible());
    // The counter is hidden by now but still holds its last text and position; positions count
    // from 0, so the last step is Steps - 1.
    QCOMPARE(m_f.dialogs.counterText(), QStringLiteral("Fac Anexa 25..."));
    QCOMPARE(m_f.dialogs.counterPosition(), AjpisReport::Steps - 1);
}

void TestAgencyReportCommands::bacauCountyAsksFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("periodAsked");
    QTest::newRow("Nu ends the command") << int(Dialogs::AnswerNo) << false;
    QTest::newRow("Da goes on to the period") << int(Dialogs::AnswerYes) << true;
}

void TestAgencyReportCommands::bacauCountyAsksFirst()
{
    QFETCH(int, answer);
    QFETCH(bool, periodAsked);
    AdminData a = m_f.admin->data();
    // The warning depends on the county of the town hall, so the one set in init() is replaced.
    a.judet = 3; // BACAU
    m_f.admin->setData(a);
    m_f.dialogs.setNextAnswer(answer);
    bool asked = false;
    // Armed only when the period dialog is expected: the timer of onModal() stops on finding its
    // dialog, so an unused one would go on polling during the tests that follow.
    if (periodAsked)
        onModal(QStringLiteral("PerSelect"), [&asked](QDialog* d) {
            asked = true;
            // Cancels the period, which is enough to show that the command went on.
            click(d, "BitBtn2");
        });
    m_commands->raportAjpis();
    QCOMPARE(m_f.dialogs.messages().size(), 1);
    QCOMPARE(m_f.dialogs.messages()[0].heading, QStringLiteral("Raport AJPIS"));
    QCOMPARE(m_f.dialogs.messages()[0].text,
             QStringLiteral("\rPentru judetul Bacau, folositi Raportul AJPIS - BACAU!\rDoriti sa continuati totusi?"));
    QCOMPARE(asked, periodAsked);
    QVERIFY(m_f.dialogs.pickerTitles().isEmpty()); // the period dialog was cancelled
}

// The numbers pick a command in the switch of gateEndsEveryCommand(); the three supplier layouts
// count as commands of their own.
void TestAgencyReportCommands::gateEndsEveryCommand_data()
{
    QTest::addColumn<int>("command");
    QTest::newRow("Raport AJPIS") << 0;
    QTest::newRow("Raport AJPIS - BACAU") << 1;
    QTest::newRow("Format AJPIS") << 2;
    QTest::newRow("Format E-On") << 3;
    QTest::newRow("Format CEZ") << 4;
}

void TestAgencyReportCommands::gateEndsEveryCommand()
{
    QFETCH(int, command);
    // There is data to report on, so an absent report is the work of the gate and not of an empty
    // table.
    addApplications();
    m_gate = false;
    bool opened = false;
    // Queued before the command: if a dialog opens, its event loop runs the watch, which notes and
    // closes it, so the command cannot hang the test.
    closeUnexpectedModal(this, opened);
    using Layout = SupplierReportRequest::Layout;
    switch (command) {
    case 0:
        m_commands->raportAjpis();
        break;
    case 1:
        m_commands->raportAjpisBacau();
        break;
    case 2:
        m_commands->raportFurnizori(Layout::Ajpis);
        break;
    case 3:
        m_commands->raportFurnizori(Layout::Eon);
        break;
    case 4:
        m_commands->raportFurnizori(Layout::Cez);
        break;
    }
    QCoreApplication::processEvents(); // the watch runs now when no dialog ran it
    QVERIFY(!opened);
    // Neither asked for a folder nor opened one: the gate ends the command before its first
    // question.
    QVERIFY(m_f.dialogs.pickerTitles().isEmpty());
    QVERIFY(m_f.dialogs.openedDocuments().isEmpty());
}

void TestAgencyReportCommands::failureIsTold()
{
    // A customised annex 14 that is no workbook: the report says so and opens nothing.
    QFile bad(QDir(m_f.context->dataFolder()).filePath(QStringLiteral("Anexa14.xlsx")));
    QVERIFY(bad.open(QIODevice::WriteOnly) && bad.write("not a workbook") > 0);
    // Closed so that the text is on disk before the report tries to read the file.
    bad.close();
    m_f.dialogs.setNextFolder(picked());
    onModal(QStringLiteral("PerSelect"), [](QDialog* d) { click(d, "BitBtn1"); });
    m_commands->raportAjpis();
    QCOMPARE(m_f.dialogs.messages().size(), 1);
    QCOMPARE(m_f.dialogs.messages()[0].heading, QStringLiteral("Raport AJPIS"));
    // Only the file's name is looked for: the user must learn which file is at fault, whatever the
    // wording around it.
    QVERIFY2(m_f.dialogs.messages()[0].text.contains(QStringLiteral("Anexa14.xlsx")),
             qPrintable(m_f.dialogs.messages()[0].text));
    QCOMPARE(m_f.dialogs.messages()[0].kind, int(Dialogs::Error));
    // A failed report must take its progress counter down too.
    QVERIFY(!m_f.dialogs.counterVisible());
    QVERIFY(m_f.dialogs.openedDocuments().isEmpty());
}

void TestAgencyReportCommands::reducedReportNamedByChosenMonth()
{
    addApplications();
    m_f.dialogs.setNextFolder(picked());
    onModal(QStringLiteral("SelLuna"), [](QDialog* d) {
        // The handler was matched by object name alone, so this cast relies on SelLuna being a
        // PaymentMonthPicker.
        auto* p = static_cast<PaymentMonthPicker*>(d);
        // For this report the picker must offer a free month and year, not just the months that
        // have applications.
        QVERIFY(p->twelveMonthsCombo()->isVisible());
        QVERIFY(p->yearEdit()->isVisible());
        p->twelveMonthsCombo()->setCurrentText(QStringLiteral("Martie"));
        p->yearEdit()->setText(QStringLiteral("2024"));
        click(d, "AmAlesB");
    });
    m_commands->raportAjpisBacau();
    const QString folder = QDir(picked()).filePath(QStringLiteral("LEMNE_AJPIS"));
    QCOMPARE(m_f.dialogs.messages().size(), 0);
    // The chosen month names the files; the data are November's.
    const QStringList files = QDir(folder).entryList({QStringLiteral("ANEXA_*")}, QDir::Files, QDir::Name);
    // At least three annexes lie directly in the folder; the number and the extensions are
    // otherwise left open.
    QVERIFY2(files.size() >= 3, qPrintable(files.join(u' ')));
    // The list is sorted by name, so annex 13 comes first. In file names the town loses its spaces
    // and goes to capitals: "Ideciu de Jos" becomes IDECIUDEJOS.
    QVERIFY2(files.first().startsWith(QStringLiteral("ANEXA_13_IDECIUDEJOS_MARTIE_2024.")), qPrintable(files.first()));
    // The subfolder, unlike the files, keeps the town's own spelling and spaces.
    QVERIFY(QFileInfo::exists(folder
                              + QStringLiteral("/Ideciu de Jos AJUTOARE INCALZIRE MARTIE 2024/"
                                               "ANEXA_16_IDECIUDEJOS_MARTIE_2024.csv")));
    QCOMPARE(m_f.dialogs.openedDocuments(), QStringList{folder});
    QVERIFY(!m_f.dialogs.counterVisible());
}

void TestAgencyReportCommands::eonDialogChecksAndKeepsPostalCodes()
{
    addApplications();
    // One village has its postal code stored already and the other has none, so the grid must show
    // the first and ask for the second.
    QVERIFY(m_f.settings->writeSetting(QStringLiteral("CODURIP"), QStringLiteral("Reghin"), QStringLiteral("545300")));
    m_f.dialogs.setNextFolder(picked());
    // Filled inside the dialog and compared after the command, when the dialog is gone.
    QStringList offered;
    QString reghin;
    onModal(QStringLiteral("SelEON"), [&](QDialog* d) {
        auto* e = static_cast<SupplierDialog*>(d);
        for (int i = 0; i < e->supplierCombo()->count(); ++i)
            offered << e->supplierCombo()->itemText(i);
        // Nothing is chosen beforehand, so the first press below is refused and the dialog stays
        // open for the next try.
        QCOMPARE(e->supplierCombo()->currentIndex(), -1);
        click(d, "BitBtn1");
        QCOMPARE(m_f.lastProblem(), QStringLiteral("Nu ati ales nimic!"));
        QCOMPARE(m_f.lastProblemAt(), QStringLiteral("FurnE"));
        e->supplierCombo()->setCurrentText(QStringLiteral("E-ON ENERGIE"));
        QTableWidget* grid = e->postalCodeGrid();
        QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("Ideciu de Jos"));
        // Column 0 holds the village and column 1 its postal code; row 1 is the village whose code
        // was stored above.
        reghin = grid->item(1, 1)->text();
        // A supplier is chosen now, but the village in row 0 still has no code, so the refusal
        // moves on to the grid.
        click(d, "BitBtn1");
        QCOMPARE(m_f.lastProblem(), QStringLiteral("Nu ati scris Codul postal!"));
        QCOMPARE(m_f.lastProblemAt(), QStringLiteral("DBGrid1"));
        // The spaces around the code are dropped: " 547365 " is stored as "547365".
        grid->item(0, 1)->setText(QStringLiteral(" 547365 "));
        click(d, "BitBtn1");
    });
    m_commands->raportFurnizori(SupplierReportRequest::Layout::Eon);
    // The list joins the gas and the electricity suppliers of the applications, in capitals and
    // sorted.
    QCOMPARE(offered, (QStringList{"CEZ VANZARE", "E-ON ENERGIE", "ELECTRICA"}));
    QCOMPARE(reghin, QStringLiteral("545300"));
    QCOMPARE(m_f.settings->readSetting(QStringLiteral("CODURIP"), QStringLiteral("Ideciu de Jos")),
             QStringLiteral("547365"));
    const QString folder = QDir(picked()).filePath(QStringLiteral("EON_RAPORT_LEMNE"));
    QCOMPARE(m_f.dialogs.pickerTitles(), QStringList{QStringLiteral("Alegeti directorul unde punem Raportul E-On")});
    // The name offered in capitals still selects the applications written otherwise.
    SpreadsheetEngine book(m_f.context->tempFolder());
    // The finished report is opened again as a template, simply to read its cells.
    QVERIFY(book.openTemplate(folder + QStringLiteral("/Suplimente_Gaz.xlsx")).ok());
    QCOMPARE(book.cell(2, 11).toText(), QStringLiteral("POPESCU"));
    // The code stored before the test has reached the row of the household living in that village.
    QCOMPARE(book.cell(2, 15).toText(), QStringLiteral("545300"));
    book.close();
    QCOMPARE(m_f.dialogs.messages().size(), 1);
    QCOMPARE(m_f.dialogs.messages()[0].heading, QStringLiteral("Raport E-On Gaz"));
    QCOMPARE(m_f.dialogs.messages()[0].text, QStringLiteral("\rRaportul a fost creat!"));
    QCOMPARE(m_f.dialogs.openedDocuments(), QStringList{folder});
}

void TestAgencyReportCommands::cezDialogChecksAndKeepsSiruta()
{
    addApplications();
    // Three digits, too short to be accepted, but still shown in the dialog as the stored value.
    QVERIFY(m_f.settings->writeSetting(QStringLiteral("CONST"), QStringLiteral("SIRUTA"), QStringLiteral("926")));
    m_f.dialogs.setNextFolder(picked());
    onModal(QStringLiteral("SelCEZ"), [&](QDialog* d) {
        auto* c = static_cast<SupplierDialog*>(d);
        // Here a supplier is already chosen when the dialog opens, so the first press gets as far
        // as the SIRUTA check.
        QCOMPARE(c->supplierCombo()->currentText(), QStringLiteral("CEZ VANZARE"));
        QCOMPARE(c->sirutaEdit()->text(), QStringLiteral("926"));
        click(d, "BitBtn1");
        QCOMPARE(m_f.lastProblem(), QStringLiteral("Nu ati scris SIRUTA!"));
        QCOMPARE(m_f.lastProblemAt(), QStringLiteral("Siruta"));
        c->sirutaEdit()->setText(QStringLiteral("92621"));
        click(d, "BitBtn1");
    });
    m_commands->raportFurnizori(SupplierReportRequest::Layout::Cez);
    // The accepted code replaces the stored 926, so the next report will propose it.
    QCOMPARE(m_f.settings->readSetting(QStringLiteral("CONST"), QStringLiteral("SIRUTA")), QStringLiteral("92621"));
    const QString folder = QDir(picked()).filePath(QStringLiteral("CEZ_RAPORT_LEMNE_SE"));
    // The name is put together from the county code 26, the SIRUTA 92621, and the month and year
    // of the data, 11 and 2024; it is the one file in the folder.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("S_EE_26_92621_11_2024.xlsx")});
    QCOMPARE(m_f.dialogs.messages().size(), 1);
    QCOMPARE(m_f.dialogs.messages()[0].heading, QStringLiteral("Raport CEZ"));
    QCOMPARE(m_f.dialogs.openedDocuments(), QStringList{folder});
}

void TestAgencyReportCommands::supplierFoldersInAjpisLayout()
{
    addApplications();
    m_f.dialogs.setNextFolder(picked());
    // This layout asks for nothing but the folder, so no dialog handler is armed.
    m_commands->raportFurnizori(SupplierReportRequest::Layout::Ajpis);
    const QString folder = QDir(picked()).filePath(QStringLiteral("LEMNE_FURNIZORI"));
    // One folder for each supplier, from gas and electricity together, under the name as written
    // in the applications and not in capitals.
    QCOMPARE(QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
             (QStringList{"CEZ Vanzare", "E-ON Energie", "ELECTRICA"}));
    QCOMPARE(m_f.dialogs.messages().size(), 1);
    QCOMPARE(m_f.dialogs.messages()[0].heading, QStringLiteral("Raport Furnizori"));
    QCOMPARE(m_f.dialogs.messages()[0].text, QStringLiteral("\rRaportul a fost creat!"));
    QCOMPARE(m_f.dialogs.messages()[0].kind, int(Dialogs::Information));
    QCOMPARE(m_f.dialogs.openedDocuments(), QStringList{folder});
}

QTEST_MAIN(TestAgencyReportCommands)
#include "tst_AgencyReportCommands.moc"
