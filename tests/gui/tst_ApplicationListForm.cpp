/*
 * Drives the application list form as a user would, with key presses, clicks and commands, and
 * then compares the rows shown, the messages and the database tables with fixed values. Before
 * each test init() builds an editor and a form over the shared fixture and inserts four
 * applications for the month in work and one for the month before; the expected texts and row
 * numbers below follow from those five. Dialogs that block are answered by handlers set before the
 * command that opens them, and questions and file names by answers queued in the fixture's
 * dialogs. The helpers read the form's model for what the user sees and the log table for what was
 * recorded.
 */
#include "GuiAppFixture.h"
#include "HeaderFit.h"

#include "gui/applications/AidSwitchDialog.h"
#include "gui/applications/ApplicationEditor.h"
#include "gui/applications/ApplicationListForm.h"
#include "gui/applications/ApplicationListModel.h"
#include "gui/applications/GridExportDialog.h"
#include "gui/applications/MonthCountDialog.h"
#include "gui/widgets/BandedHeader.h"
#include "gui/widgets/NumericEdit.h"
#include "reports/SpreadsheetEngine.h"

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTableView>

#include <tuple>

// The application list: opening, search, sorting, the commands that act on the
// current application and on the month, the export of the grid.
class TestApplicationListForm : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls init() before and cleanup() after each test, and for the tests fed by a _data
    // slot around each of its rows, so changes made by one row do not reach the next through the
    // form.
    void init();
    void cleanup();
    void opensTheMonthByHolder();
    void opensWithinTheScreen();
    void headersShowWhole_data();
    void headersShowWhole();
    void emptyListDisablesTheCurrentApplicationsCommands();
    void searchFollowsTheTypedText_data();
    void searchFollowsTheTypedText();
    void searchReadsCommaBelowLetters();
    void searchWidensWhenALetterGoes();
    void searchTellsTheViewsWhatChanged();
    void sortKeepsTheApplication();
    void deleteFirstAndLaterRows();
    void enterModifiesTheCurrentApplication();
    void bulkChangesFromTheList();
    void copyWithDuplicatesOffersTheList();
    void copyAndDeleteFromAnotherMonth();
    void exportGrid();
    void exportPersons();
    void otherCommandsWaitForTheirParts();

private:
    // nrCere also serves as the day of a November date, so it must lie between 1 and 30. The CNP
    // is nrcrt written as text, which makes it differ between rows unless a test changes it.
    void addRow(int nrcrt, int month, int nrCere, const QString& holder, double total,
                const QString& statut = "APROBAT");
    QStringList holders() const;
    QString currentHolder() const;
    QStringList history() const;

    // Declared first and so destroyed last: the editor and the form are built on references to
    // what the fixture owns. In the same way m_form comes after m_editor, which it refers to.
    GuiAppFixture m_f;
    std::unique_ptr<ApplicationEditor> m_editor;
    std::unique_ptr<ApplicationListForm> m_form;
    // Captions the form passed to the month picker, in the order of the calls; init() empties the
    // list.
    QStringList m_pickerCaptions;
    // The month the picker answers with, as "10.2024"; no value stands for a user who gave up
    // choosing.
    std::optional<QString> m_pick;
};

void TestApplicationListForm::init()
{
    // The fixture must be set up first, since the pointers taken from it on the next lines are
    // dereferenced at once.
    QVERIFY(m_f.setUp());
    m_editor = std::make_unique<ApplicationEditor>(*m_f.context, *m_f.settings, *m_f.admin, m_f.dialogs, m_f.clock);
    m_form = std::make_unique<ApplicationListForm>(*m_f.context, *m_f.admin, m_f.dialogs, m_f.clock, *m_editor);
    // Both objects get the month in work before a test opens the list. Tests that change the month
    // later set it on this same object and call deschide() again.
    m_editor->setMonthInWork(*m_f.monthInWork);
    m_form->setMonthInWork(*m_f.monthInWork);
    m_pickerCaptions.clear();
    m_pick.reset();
    // Takes the place of the dialog that asks for another month. The function reads m_pick when it
    // is called, so a test can set the answer after init() and change it between two commands.
    m_form->setOtherMonthPicker([this](const QString& caption) {
        m_pickerCaptions.append(caption);
        return m_pick;
    });
    // The numbers are chosen to tell orders apart: by holder the rows run ALBU, IONESCU, POPA,
    // POPESCU, while by number they run IONESCU (1), ALBU (2), POPESCU (4), POPA (7). The quote
    // and the star in IONESCU O'NEIL* test that the search takes both literally.
    addRow(1, GuiAppFixture::Month, 4, "POPESCU ION", 1600);
    addRow(2, GuiAppFixture::Month, 2, "ALBU ANA", 320);
    addRow(3, GuiAppFixture::Month, 7, "POPA VASILE", 960, "RESPINS");
    addRow(4, GuiAppFixture::Month, 1, "IONESCU O'NEIL*", 0);
    // Has the holder of row 1 but CNP "5", so by CNP it is another person. The copy test relies on
    // that, and the duplicates test changes the CNP to "1" to make the two meet.
    addRow(5, GuiAppFixture::Month - 1, 9, "POPESCU ION", 1600);
    // NRCRT ties each person to an application: POPESCU ION to 1 and ALBU ANA to 2. The delete
    // test removes just these two applications and then expects this table to be empty.
    QVERIFY(m_f.exec("INSERT INTO \"Oameni.dbf\" (NROM, NRCRT, TITULAR, CNP, CALITATE) VALUES "
                     "(1, 1, \"POPESCU ION\", \"1\", \"beneficiar\"), (2, 2, \"ALBU ANA\", \"2\", \"beneficiar\")"));
}

// The form goes before the editor because it was built with a reference to it, and both go before
// the next init() sets the fixture up again beneath them.
void TestApplicationListForm::cleanup()
{
    m_form.reset();
    m_editor.reset();
}

// Inserts one application straight into the table, past the form, so a list already open does not
// know of it. The monthly amount is derived from the total over the fixed 5 months: a total of 320
// gives 320 / 5 = 64.
void TestApplicationListForm::addRow(int nrcrt, int month, int nrCere, const QString& holder, double total,
                                     const QString& statut)
{
    // A failing QVERIFY returns from this helper, not from the test that called it; the test is
    // marked as failed but runs on. The ten values must stay in the order of the question marks,
    // with CUANTUM and TOTAL last because constants stand between them and the rest.
    QVERIFY(
        m_f.exec("INSERT INTO \"Cereri.dbf\" (NRCRT, LUNACRT, LUNADEC, NR_CERE, DATACERE, TITULAR, CNP, STATUT, "
                 "CUAJUT, NR_MEMBRI, TVENIT, CUANTUM, NR_LUNI, TOTAL, SUMAL) VALUES (?, ?, ?, ?, ?, ?, ?, ?, \"X\", "
                 "1, 100, ?, 5, ?, 20)",
                 {Value::number(nrcrt), Value::number(month), Value::number(month), Value::number(nrCere),
                  Value::date(QDate(2024, 11, nrCere)), Value::text(holder), Value::text(QString::number(nrcrt)),
                  Value::text(statut), Value::number(total / 5), Value::number(total)}));
}

// Reads the holders through the model in the order shown, so one comparison checks the filter and
// the sort together.
QStringList TestApplicationListForm::holders() const
{
    QStringList h;
    for (int r = 0; r < m_form->rowCount(); ++r)
        h.append(m_form->model()->text(r, ApplicationListModel::columnOf("TITULAR")));
    return h;
}

// Gives an empty text when no row is current, which keeps row -1 from reaching the model.
QString TestApplicationListForm::currentHolder() const
{
    const int r = m_form->currentRow();
    return r < 0 ? QString() : m_form->model()->text(r, ApplicationListModel::columnOf("TITULAR"));
}

// Orders by IDLOG so that entries compare in the order they were logged; without it the database
// would be free to return them otherwise. An empty list means that nothing was logged.
QStringList TestApplicationListForm::history() const
{
    QStringList h;
    Dataset ds = m_f.query("SELECT ACTIUNE FROM \"Log.dbf\" ORDER BY IDLOG");
    for (ds.first(); !ds.eof(); ds.next())
        h.append(ds.value(0).toText());
    return h;
}

// The fifth application belongs to the month before and must be missing here, hence four rows out
// of five. Opening also puts the current row on the first one.
void TestApplicationListForm::opensTheMonthByHolder()
{
    QVERIFY(m_form->deschide());
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Lemne"));
    QCOMPARE(holders(), QStringList({"ALBU ANA", "IONESCU O'NEIL*", "POPA VASILE", "POPESCU ION"}));
    QCOMPARE(m_form->countText(), QStringLiteral("4"));
    QCOMPARE(m_form->currentRow(), 0);

    // The row as shown: dates, whole numbers, the start month from its code.
    QCOMPARE(m_form->model()->text(0, 0), QStringLiteral("2"));
    // addRow() used number 2 as the day too, which gives 02.11.2024.
    QCOMPARE(m_form->model()->text(0, 1), QStringLiteral("02.11.2024"));
    QCOMPARE(m_form->model()->text(0, 2), QStringLiteral("11.2024"));
    // 320 / 5 = 64, shown with two decimals. NR_REF on the next line was left out of the insert,
    // and such a field must show as empty text, not as 0.
    QCOMPARE(m_form->model()->text(0, ApplicationListModel::columnOf("CUANTUM")), QStringLiteral("64.00"));
    QCOMPARE(m_form->model()->text(0, ApplicationListModel::columnOf("NR_REF")), QString());
}

// The list needs no more room than a 1024 x 768 screen leaves a window under
// its title bar and beside a task bar, and opens within the screen's free area.
void TestApplicationListForm::opensWithinTheScreen()
{
    // The limits are 1024 - 16 = 1008 pixels across and 768 - 40 - 40 = 688 down. This first check
    // needs no screen of that size, as it asks for the layout's minimum and not for a window.
    const QSize needed = m_form->minimumSizeHint();
    QVERIFY2(needed.width() <= 1024 - 16 && needed.height() <= 768 - 40 - 40,
             qPrintable(QStringLiteral("%1x%2").arg(needed.width()).arg(needed.height())));
    QSize opened;
    QSize room;
    // The handler is set beforehand because arataCererile() runs the list as a modal dialog and
    // comes back once it is closed; the sizes must be taken while the window is still open.
    whenModal([&](QDialog* d) {
        opened = d->frameGeometry().size();
        // The test screen may be smaller than the form's minimum, and then no window could fit.
        // The room is therefore raised to that minimum plus the frame, which is the outer size
        // less the inner one. With a minimum of 1000 x 680, no frame and a free area of 800 x 600,
        // the limit becomes 1000 x 680.
        room = d->screen()->availableGeometry().size().expandedTo(needed + opened - d->size());
        d->reject();
    });
    m_form->arataCererile();
    QVERIFY2(opened.width() <= room.width() && opened.height() <= room.height(),
             qPrintable(QStringLiteral("%1x%2 on %3x%4")
                            .arg(opened.width())
                            .arg(opened.height())
                            .arg(room.width())
                            .arg(room.height())));
}

// The place of a line in this list is the expected column number, so a column added in the middle
// of the model must be added at the same place here. There are 33 lines, and exportGrid() counts
// on that number as well. An empty band means that no band stands over the caption.
void TestApplicationListForm::headersShowWhole_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("band");
    const QList<std::tuple<const char*, const char*, const char*>> columns{
        {"NR_CERE", "Nr.", "Cererea"},
        {"DATACERE", "Data", "Cererea"},
        {"LUNADECLS", "Incepand cu luna", ""},
        {"NR_LUNI", "Nr. luni", ""},
        {"TITULAR", "Titular", ""},
        {"CNP", "CNP", ""},
        {"LOCALIT", "Localitatea", ""},
        {"ADRESA", "Adresa", ""},
        {"NR_REF", "Nr. Referat", ""},
        {"NR_DISP", "Nr.", "Dispozitia"},
        {"DATADISP", "Data", "Dispozitia"},
        {"CUMODIF", "Cu modif.", "Dispozitia"},
        {"STATUT", "Statut", ""},
        {"NR_MEMBRI", "Nr. membri", ""},
        {"TVENIT", "Total venit", ""},
        {"VENITM", "Venit mediu", ""},
        {"CUANTUM", "Cuantum lunar", ""},
        {"CUAJUT", "Cu ajutor", ""},
        {"TOTAL", "Total ajutor", ""},
        {"SUMAL", "Comb. sol/petr.", "Suplimente"},
        {"SUMAG", "Gaze", "Suplimente"},
        {"SUMAT", "Termica", "Suplimente"},
        {"SUMAE", "Electrica", "Suplimente"},
        {"L416", "L416", "Alte ajutoare"},
        {"ASF", "ASF", "Alte ajutoare"},
        {"STCIV", "Stare civila", "Situatie control"},
        {"SITSCOL", "Situatie scolara", "Situatie control"},
        {"NRCAM", "Numar camere", "Situatie control"},
        {"ASIG", "Asigurare locuinta", "Situatie control"},
        {"SITPROF", "Situatie profesionala", "Situatie control"},
        {"MODPLATA", "Mod de plata", ""},
        {"COPII14", "0-14 ani", "Numar copii"},
        {"COPII18", "14-18 ani", "Numar copii"},
    };
    for (int i = 0; i < columns.size(); ++i) {
        const auto& [field, caption, band] = columns[i];
        // The field doubles as the name of the data row, so a failure names the column and a
        // single column can be run from the command line.
        QTest::newRow(field) << i << field << caption << band;
    }
}

// Every caption, and the band over it, shows whole at the form's default size, also
// with the sort arrow beside it once the list is sorted by that column.
void TestApplicationListForm::headersShowWhole()
{
    QFETCH(int, position);
    QFETCH(QString, field);
    QFETCH(QString, caption);
    QFETCH(QString, band);
    QVERIFY(m_form->deschide());
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    const BandedHeader* header = m_form->header();
    QCOMPARE(m_form->findChild<BandedHeader*>("DBGrid1Header"), header);
    const int column = ApplicationListModel::columnOf(field);
    QCOMPARE(column, position);
    QCOMPARE(m_form->model()->headerData(column, Qt::Horizontal).toString(), caption);
    QCOMPARE(header->bandOf(column), band);
    // Sorting comes before the measurement because the arrow takes room from the caption.
    // LUNADECLS is refused as an order, so its caption is measured without an arrow of its own.
    m_form->sortBy(column);
    QCOMPARE(HeaderFit::columnProblem(*header, column), QString());
    if (!band.isEmpty())
        QCOMPARE(HeaderFit::bandProblem(*header, band), QString());
}

// Uses December, for which init() inserted nothing. Commands that need a current application must
// be disabled, while BitBtn1 and BitBtn12 stay usable on an empty list.
void TestApplicationListForm::emptyListDisablesTheCurrentApplicationsCommands()
{
    QVERIFY(m_f.monthInWork->set(QStringLiteral("12.2024")));
    QVERIFY(m_form->deschide());
    QCOMPARE(m_form->rowCount(), 0);
    QCOMPARE(m_form->countText(), QStringLiteral("0"));
    QVERIFY(m_form->control("BitBtn1")->isEnabled());
    QVERIFY(!m_form->control("EditCerereB")->isEnabled());
    QVERIFY(!m_form->control("DelCerereB")->isEnabled());
    QVERIFY(m_form->control("BitBtn12")->isEnabled());
    // Enter on the empty grid opens nothing.
    QTest::keyClick(m_form->grid(), Qt::Key_Return);

    // The same form goes back to a month with rows, which shows that the buttons follow each
    // opening and are not left as the empty list set them.
    QVERIFY(m_f.monthInWork->set(QStringLiteral("11.2024")));
    QVERIFY(m_form->deschide());
    QVERIFY(m_form->control("EditCerereB")->isEnabled());
    QVERIFY(m_form->control("DelCerereB")->isEnabled());
}

// The typed text must match the start of the holder: "ION" finds IONESCU but not POPESCU ION. "*"
// finds nothing although a stored name ends in a star, so it works neither as a wildcard nor as a
// search inside the name.
void TestApplicationListForm::searchFollowsTheTypedText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("POP") << "POP" << QStringList({"POPA VASILE", "POPESCU ION"});
    QTest::newRow("POPE") << "POPE" << QStringList({"POPESCU ION"});
    QTest::newRow("quote literal") << "IONESCU O'" << QStringList({"IONESCU O'NEIL*"});
    QTest::newRow("star literal") << "*" << QStringList();
    QTest::newRow("not at start") << "ION" << QStringList({"IONESCU O'NEIL*"});
    QTest::newRow("none") << "ZZ" << QStringList();
}

// Starts with the last row current, a row that several of the searches hide, so narrowing has to
// cope with losing it. Keys arrive one at a time, and the form passes through each shorter prefix
// on the way to the full text.
void TestApplicationListForm::searchFollowsTheTypedText()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, shown);
    QVERIFY(m_form->deschide());
    m_form->grid()->setCurrentIndex(m_form->model()->index(3, 0)); // POPESCU ION
    QTest::keyClicks(m_form->searchBox(), typed.toLower());        // typed in capitals whatever the keys
    QCOMPARE(m_form->searchBox()->text(), typed);
    QCOMPARE(holders(), shown);
    QCOMPARE(m_form->countText(), QString::number(shown.size()));
    // With no row left there is no current application, so the edit button must follow the search
    // and not just the opening of the month.
    QVERIFY(m_form->control("EditCerereB")->isEnabled() == !shown.isEmpty());
    m_form->searchBox()->clear();
    QCOMPARE(m_form->rowCount(), 4);
    QCOMPARE(m_form->countText(), QStringLiteral("4"));
}

// Names are stored with ş/ţ (cedilla), the letters of the files' code page; a Romanian
// keyboard types ș/ț (comma below).
void TestApplicationListForm::searchReadsCommaBelowLetters()
{
    // The name is inserted with the comma letter and expected back with the cedilla one, so the
    // letter changes on its way through the table. The search box on the other hand keeps the
    // comma letter as typed, and the match has to bridge the two.
    addRow(6, GuiAppFixture::Month, 8, QStringLiteral("ȘTEFAN ANA"), 100);
    QVERIFY(m_form->deschide());
    // The letter lies outside Latin-1 and has no key code here, so the event is sent with its text
    // and an unknown key; the plain letters after it can go through keyClicks().
    QTest::sendKeyEvent(QTest::Click, m_form->searchBox(), Qt::Key_unknown, QStringLiteral("ș"), Qt::NoModifier);
    QTest::keyClicks(m_form->searchBox(), "tef");
    QCOMPARE(m_form->searchBox()->text(), QStringLiteral("ȘTEF"));
    QCOMPARE(holders(), QStringList({QStringLiteral("ŞTEFAN ANA")}));
    QCOMPARE(m_form->countText(), QStringLiteral("1"));
}

// Typing narrows the rows shown; taking a letter back shows again what it had hidden.
void TestApplicationListForm::searchWidensWhenALetterGoes()
{
    QVERIFY(m_form->deschide());
    QTest::keyClicks(m_form->searchBox(), "pope");
    QCOMPARE(holders(), QStringList({"POPESCU ION"}));
    QTest::keyClick(m_form->searchBox(), Qt::Key_Backspace);
    QCOMPARE(m_form->searchBox()->text(), QStringLiteral("POP"));
    QCOMPARE(holders(), QStringList({"POPA VASILE", "POPESCU ION"}));
    QCOMPARE(m_form->countText(), QStringLiteral("2"));
    QTest::keyClicks(m_form->searchBox(), "a");
    QCOMPARE(holders(), QStringList({"POPA VASILE"}));
}

// A view keeps what it was told: after every change of the search a copy of the holders
// kept up to date from the model's signals alone, as a view keeps its rows, is the list
// as it is.
void TestApplicationListForm::searchTellsTheViewsWhatChanged()
{
    QVERIFY(m_form->deschide());
    ApplicationListModel* model = m_form->model();
    const int column = ApplicationListModel::columnOf("TITULAR");
    QStringList seen = holders();
    const auto reread = [&](int first, int last) {
        for (int r = first; r <= last; ++r)
            seen[r] = model->text(r, column);
    };
    // Rows are inserted in rising order so that each index is already valid in the copy when its
    // turn comes. The texts are read from the model during the signal, which means the model must
    // hold the new rows by the time it emits.
    connect(model, &QAbstractItemModel::rowsInserted, this, [&](const QModelIndex&, int first, int last) {
        for (int r = first; r <= last; ++r)
            seen.insert(r, model->text(r, column));
    });
    // Both ends of the range are included, hence the + 1: rows 1 to 2 are 2 - 1 + 1 = 2 rows.
    connect(model, &QAbstractItemModel::rowsRemoved, this,
            [&](const QModelIndex&, int first, int last) { seen.remove(first, last - first + 1); });
    connect(model, &QAbstractItemModel::dataChanged, this,
            [&](const QModelIndex& from, const QModelIndex& to) { reread(from.row(), to.row()); });
    connect(model, &QAbstractItemModel::modelReset, this, [&] { seen = holders(); });
    // A leading "=" sets the whole text at once and "\b" presses Backspace; other entries are
    // typed. From POPE the four Backspaces pass through POP, PO and P to an empty box with all
    // four rows. PA and PI then match nobody, so the list also goes to no rows and back, and the
    // text ends as P.
    for (const char* typed :
         {"p", "o", "p", "e", "=ALBU", "=POPE", "\b", "\b", "\b", "\b", "p", "a", "\b", "i", "\b"}) {
        const QString key = QString::fromUtf8(typed);
        if (key == QLatin1String("\b"))
            QTest::keyClick(m_form->searchBox(), Qt::Key_Backspace);
        else if (key.startsWith(u'='))
            m_form->searchBox()->setText(key.mid(1)); // another name, as many rows
        else
            QTest::keyClicks(m_form->searchBox(), key);
        QCOMPARE(seen, holders());
    }
    QCOMPARE(m_form->searchBox()->text(), QStringLiteral("P"));
    QCOMPARE(seen, QStringList({"POPA VASILE", "POPESCU ION"}));
}

void TestApplicationListForm::sortKeepsTheApplication()
{
    QVERIFY(m_form->deschide());
    m_form->grid()->setCurrentIndex(m_form->model()->index(2, 0));
    QCOMPARE(currentHolder(), QStringLiteral("POPA VASILE"));
    // Inserted after the list was opened, to show that a sort orders the rows in memory and does
    // not query the table again.
    addRow(7, GuiAppFixture::Month, 3, "BARBU ION", 500);
    const int total = ApplicationListModel::columnOf("TOTAL");
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    // TOTAL is far to the right, and a click outside the visible part of the header would miss it,
    // so the column is scrolled into view first.
    m_form->grid()->scrollTo(m_form->model()->index(2, total));
    // The point lies a little inside the section, as the very edge of a header section can serve
    // for resizing, and near the bottom, where the captions are and not the bands.
    QTest::mouseClick(m_form->header()->viewport(), Qt::LeftButton, {},
                      QPoint(m_form->header()->sectionViewportPosition(total) + 5, m_form->header()->height() - 4));
    QCOMPARE(m_form->orderColumn(), QStringLiteral("TOTAL"));
    // The rows held are sorted: an application saved meanwhile shows at the next reading.
    QCOMPARE(holders(), QStringList({"IONESCU O'NEIL*", "ALBU ANA", "POPA VASILE", "POPESCU ION"}));
    QCOMPARE(currentHolder(), QStringLiteral("POPA VASILE"));
    QCOMPARE(m_form->header()->sortIndicatorSection(), total);

    // The search stays through a sort; the start month is no order.
    m_form->searchBox()->setText("POP");
    // Within the search POP, sorted by total, row 1 is POPESCU ION (1600 after 960). Sorted by
    // number it moves to row 0, since 4 comes before 7, and must still be the current application.
    m_form->grid()->setCurrentIndex(m_form->model()->index(1, 0));
    m_form->sortBy(ApplicationListModel::columnOf("NR_CERE"));
    QCOMPARE(holders(), QStringList({"POPESCU ION", "POPA VASILE"}));
    QCOMPARE(currentHolder(), QStringLiteral("POPESCU ION"));
    // Asking for an order by start month is ignored, and the previous order stays in force.
    m_form->sortBy(ApplicationListModel::columnOf("LUNADECLS"));
    QCOMPARE(m_form->orderColumn(), QStringLiteral("NR_CERE"));
}

void TestApplicationListForm::deleteFirstAndLaterRows()
{
    // The 1 in these file names is the NRCRT of POPESCU ION's application, not its number 4. The
    // files only need to exist, because the test looks at whether deleting the application removes
    // them.
    for (const char* name : {"A1.rtf", "C1.rtf"}) {
        QFile f(QDir(m_f.dataFolder()).filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QVERIFY(m_form->deschide());
    // "Nu" deletes nothing.
    m_f.dialogs.setNextAnswer(Dialogs::AnswerNo);
    m_form->deleteApplication();
    QCOMPARE(m_form->rowCount(), 4);
    QCOMPARE(m_f.dialogs.messages().last().heading, QStringLiteral("Stergere cerere"));
    QCOMPARE(m_f.dialogs.messages().last().text, QStringLiteral("\rDoriti sa stergem cererea lui ALBU ANA?"));
    QCOMPARE(m_f.dialogs.messages().last().kind, int(Dialogs::Warning));

    // The first row: the list stays on the new first row.
    m_f.dialogs.setNextAnswer(Dialogs::AnswerYes);
    m_form->deleteApplication();
    QCOMPARE(holders(), QStringList({"IONESCU O'NEIL*", "POPA VASILE", "POPESCU ION"}));
    QCOMPARE(m_form->currentRow(), 0);
    QCOMPARE(m_form->countText(), QStringLiteral("3"));

    // A later row: the list goes to the row before it.
    m_form->grid()->setCurrentIndex(m_form->model()->index(2, 0));
    m_f.dialogs.setNextAnswer(Dialogs::AnswerYes);
    m_form->deleteApplication();
    QCOMPARE(holders(), QStringList({"IONESCU O'NEIL*", "POPA VASILE"}));
    QCOMPARE(currentHolder(), QStringLiteral("POPA VASILE"));
    // Deleting an application also removes its persons: the two rows from init() belonged to the
    // two applications deleted here.
    QCOMPARE(m_f.query("SELECT * FROM \"Oameni.dbf\"").recordCount(), 0);
    QVERIFY(!QFile::exists(QDir(m_f.dataFolder()).filePath("A1.rtf")));
    QVERIFY(!QFile::exists(QDir(m_f.dataFolder()).filePath("C1.rtf")));
    // The log names an application by its number and date, so POPESCU ION appears as 4/04.11.2024
    // although his NRCRT is 1.
    QCOMPARE(history(),
             QStringList({"Stergere Cerere 2/02.11.2024 - ALBU ANA", "Stergere Cerere 4/04.11.2024 - POPESCU ION"}));
    // The other month's application of the same holder stays.
    QCOMPARE(m_f.query("SELECT * FROM \"Cereri.dbf\" WHERE NRCRT=5").recordCount(), 1);
}

// The dialog's contents are copied out inside the handler and compared after the key press
// returns, as the dialog is modal and is closed by then. Closing it with reject() must keep the
// current row and log nothing.
void TestApplicationListForm::enterModifiesTheCurrentApplication()
{
    QVERIFY(m_form->deschide());
    m_form->grid()->setCurrentIndex(m_form->model()->index(3, 0));
    QString caption;
    QString holder;
    onModal(QStringLiteral("AddCerereF"), [&](QDialog* d) {
        caption = d->windowTitle();
        holder = d->findChild<QLineEdit*>("Edit2")->text();
        d->reject();
    });
    QTest::keyClick(m_form->grid(), Qt::Key_Return);
    QCOMPARE(caption, QStringLiteral("Modificare cerere"));
    QCOMPARE(holder, QStringLiteral("POPESCU ION"));
    QCOMPARE(currentHolder(), QStringLiteral("POPESCU ION"));
    QVERIFY(history().isEmpty());
}

void TestApplicationListForm::bulkChangesFromTheList()
{
    QVERIFY(m_form->deschide());
    m_form->grid()->setCurrentIndex(m_form->model()->index(1, 0)); // IONESCU

    // Without a month in work nothing opens.
    QVERIFY(m_f.monthInWork->set(QString()));
    m_form->seteazaNumarLuni();
    m_form->puneStergeAjutor();
    QCOMPARE(m_f.dialogs.messages().size(), 2);
    QCOMPARE(m_f.dialogs.messages()[0].heading, QStringLiteral("Recalculare cereri"));
    QCOMPARE(m_f.dialogs.messages()[0].text, QStringLiteral("Alegeti mai intai o luna de la butonul Perioada!"));
    QCOMPARE(m_f.dialogs.messages()[1].heading, QStringLiteral("Pune/Sterge Ajutorul"));
    QCOMPARE(m_f.dialogs.messages()[1].text, QStringLiteral("\rAlegeti mai intai o luna de la butonul Perioada!"));
    QVERIFY(m_f.monthInWork->set(QStringLiteral("11.2024")));

    onModal(QStringLiteral("FNrLuni"), [](QDialog* d) {
        auto* f = qobject_cast<MonthCountDialog*>(d);
        f->monthsEdit()->setText("4");
        f->acceptMonths();
    });
    m_form->seteazaNumarLuni();
    QCOMPARE(currentHolder(), QStringLiteral("IONESCU O'NEIL*"));
    QCOMPARE(m_f.dialogs.messages().last().text, QStringLiteral("\rRecalcularea s-a incheiat cu succes!"));
    QCOMPARE(m_f.dialogs.counterText(), QStringLiteral("Recalculez cererile..."));
    QVERIFY(!m_f.dialogs.counterVisible());
    // Row 3 is POPESCU ION: 1600 over 5 months is 320 a month, and 320 x 4 = 1280. The supplement
    // of 20 stored in SUMAL does not enter the total.
    QCOMPARE(m_form->model()->text(3, ApplicationListModel::columnOf("TOTAL")), QStringLiteral("1280.00"));

    onModal(QStringLiteral("SetAjut"), [](QDialog* d) {
        auto* f = qobject_cast<AidSwitchDialog*>(d);
        f->withoutAidButton()->setChecked(true);
        f->accept();
    });
    m_form->puneStergeAjutor();
    QCOMPARE(currentHolder(), QStringLiteral("IONESCU O'NEIL*"));
    QCOMPARE(m_f.dialogs.messages().last().heading, QStringLiteral("Adaugare/Stergere ajutor"));
    QCOMPARE(m_form->model()->text(3, ApplicationListModel::columnOf("TOTAL")), QStringLiteral("0.00"));
    // Also shows that the change of months passed over the rejected application: 960 / 5 = 192 a
    // month would have given 192 x 4 = 768.
    QCOMPARE(m_form->model()->text(2, ApplicationListModel::columnOf("TOTAL")), QStringLiteral("960.00")); // RESPINS

    // A cancelled date dialog writes no history.
    onModal(QStringLiteral("NrCereriF"), [](QDialog* d) { d->reject(); });
    m_form->seteazaDataCererilor();
    // The two commands refused earlier for lack of a month must be absent from the log too, so the
    // whole list is compared and not just its end.
    QCOMPARE(history(), QStringList({"Modificare Numar luni.", "Adaugare/Stergere ajutor."}));
}

void TestApplicationListForm::copyWithDuplicatesOffersTheList()
{
    // The same holder, by CNP, in October and in November.
    QVERIFY(m_f.exec("UPDATE \"Cereri.dbf\" SET CNP=\"1\" WHERE NRCRT=5"));
    QVERIFY(m_form->deschide());
    m_pick = QStringLiteral("10.2024");
    m_f.dialogs.setNextAnswer(Dialogs::AnswerYes);
    // Finding a duplicate stops the whole copy. Answering yes opens a text file listing the
    // persons found; the month keeps its four rows and nothing is logged.
    m_form->copiazaDinLuna();
    QCOMPARE(m_pickerCaptions, QStringList({"Adaugare cereri din luna"}));
    QCOMPARE(m_f.dialogs.messages().size(), 1);
    QCOMPARE(m_f.dialogs.messages().last().heading, QStringLiteral("Adaugare Cereri"));
    QCOMPARE(m_f.dialogs.messages().last().text,
             QStringLiteral("\r1 CNP-uri exista deja in aceasta luna!\rDoriti sa vedeti lista lor?"));
    QCOMPARE(m_f.dialogs.openedDocuments().size(), 1);
    QFile file(m_f.dialogs.openedDocuments().first());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("1.  POPESCU ION CNP: 1"));
    QCOMPARE(m_form->rowCount(), 4);
    QVERIFY(!m_f.dialogs.counterVisible());
    QVERIFY(history().isEmpty());
}

// Here the October application keeps CNP "5", which nobody has in November, so the copy goes
// through without a question.
void TestApplicationListForm::copyAndDeleteFromAnotherMonth()
{
    QVERIFY(m_form->deschide());
    m_pick.reset();
    m_form->copiazaDinLuna(); // gave up: nothing
    QCOMPARE(m_form->rowCount(), 4);

    m_pick = QStringLiteral("10.2024");
    m_form->copiazaDinLuna();
    QCOMPARE(m_form->rowCount(), 5);
    QCOMPARE(m_form->countText(), QStringLiteral("5"));
    QCOMPARE(m_form->currentRow(), 4);
    QCOMPARE(m_f.dialogs.counterText(), QStringLiteral("Copii cererile..."));
    QCOMPARE(history(), QStringList({"Adaugare Cereri din luna 10.2024 in luna 11.2024"}));

    // The copy left the last row current. Moving to the first one makes the next check meaningful:
    // after the deletion the form must go to the last row again, now row 3.
    m_form->grid()->setCurrentIndex(m_form->model()->index(0, 0));
    m_form->stergeCelePrezenteIn();
    QCOMPARE(m_pickerCaptions.last(), QStringLiteral("Sterge cereri din luna"));
    // Two November rows bear the name POPESCU ION by now, yet just one goes, so the holder's name
    // alone does not decide what counts as present in the other month.
    QCOMPARE(m_form->rowCount(), 4);
    QCOMPARE(m_form->currentRow(), 3);
    QCOMPARE(m_f.dialogs.counterText(), QStringLiteral("Sterg cererile..."));
    QCOMPARE(history().last(), QStringLiteral("Stergere Cereri care sunt si in luna 10.2024"));
}

void TestApplicationListForm::exportGrid()
{
    QVERIFY(m_form->deschide());
    // The export follows the grid as the user arranged it: hiding one of the 33 columns leaves 32
    // headers. A header under a band is written as band and caption, "Cererea - Nr.".
    m_form->grid()->setColumnHidden(ApplicationListModel::columnOf("ADRESA"), true);
    const GridExport::Table t = m_form->gridContents();
    QCOMPARE(t.headers.size(), 32);
    QCOMPARE(t.headers.first(), QStringLiteral("Cererea - Nr."));
    QVERIFY(!t.headers.contains(QStringLiteral("Adresa")));
    QCOMPARE(t.rows.size(), 4);
    QCOMPARE(t.rows[0][1], QStringLiteral("02.11.2024"));

    // The name is given without an extension, and the chosen format adds its own: .csv here, .xlsx
    // further down. The same base name therefore serves both exports.
    const QString target = QDir(m_f.dataFolder()).filePath("grila");
    m_f.dialogs.setNextFileName(target);
    onModal(QStringLiteral("ExportGrila"), [](QDialog* d) {
        auto* e = qobject_cast<GridExportDialog*>(d);
        QVERIFY(e->formatButton(GridExport::Format::Excel)->isEnabled());
        QVERIFY(e->formatButton(GridExport::Format::Excel)->isChecked());
        QVERIFY(e->formatButton(GridExport::Format::Word)->isEnabled());
        e->formatButton(GridExport::Format::Csv)->setChecked(true);
        e->exportTable();
    });
    m_form->exportGrid();
    QFile csv(target + ".csv");
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = csv.readAll().split('\n');
    QVERIFY(lines[0].startsWith("Cererea - Nr.,Cererea - Data,Incepand cu luna,Nr. luni,Titular,CNP,Localitatea,"));
    // The values are, in order, number, date, start month, months, holder and CNP. The headers are
    // the first line of the text file, with no title above them, unlike the workbook.
    QVERIFY(lines[1].startsWith("2,02.11.2024,11.2024,5,ALBU ANA,2,"));
    QCOMPARE(m_f.dialogs.counterText(), QStringLiteral("Prelucrez..."));

    // Excel: a workbook, numbers as numbers, texts as the grid shows them.
    m_f.dialogs.setNextFileName(target);
    onModal(QStringLiteral("ExportGrila"), [](QDialog* d) {
        auto* e = qobject_cast<GridExportDialog*>(d);
        e->formatButton(GridExport::Format::Excel)->setChecked(true);
        e->exportTable();
    });
    m_form->exportGrid();
    // Reads the written workbook back from disk. Rows and columns count from 1, so the fifth
    // column, Titular, is column 4 of the model; headers stand in row 4 and the first application
    // in row 5.
    SpreadsheetEngine book(m_f.dataFolder());
    QVERIFY(book.openTemplate(target + ".xlsx"));
    QCOMPARE(book.cell(4, 1).toText(), QStringLiteral("Cererea - Nr."));
    QCOMPARE(book.cell(4, 5).toText(), QStringLiteral("Titular"));
    QVERIFY(book.cell(5, 1).isNumber());
    QCOMPARE(book.cell(5, 1).toNumber(), 2.0);
    QCOMPARE(book.cell(5, 2).toText(), QStringLiteral("02.11.2024"));
    QCOMPARE(book.cell(5, 5).toText(), QStringLiteral("ALBU ANA"));
    // The date is a constant, so it must come from the fixture's clock; taken from the machine, it
    // would match on one day only.
    QVERIFY(book.cell(2, 1).toText().startsWith(QStringLiteral("Creat la 04.11.2024")));

    // Viewing only: a temporary file, opened.
    onModal(QStringLiteral("ExportGrila"), [](QDialog* d) {
        auto* e = qobject_cast<GridExportDialog*>(d);
        e->formatButton(GridExport::Format::Html)->setChecked(true);
        e->viewOnlyButton()->setChecked(true);
        e->exportTable();
    });
    m_form->exportGrid();
    // A single opened document also shows that the two exports to a chosen file before this one
    // opened nothing.
    QCOMPARE(m_f.dialogs.openedDocuments().size(), 1);
    QVERIFY(m_f.dialogs.openedDocuments().first().endsWith(".htm"));
    QFile html(m_f.dialogs.openedDocuments().first());
    QVERIFY(html.open(QIODevice::ReadOnly));
    const QByteArray page = html.readAll();
    // The apostrophe may be written as it is or as an HTML entity, since a browser shows both
    // alike.
    QVERIFY(page.contains("<td>IONESCU O&#x27;NEIL*</td>") || page.contains("<td>IONESCU O'NEIL*</td>"));
    QVERIFY(page.contains("Creat la 04.11.2024"));

    onModal(QStringLiteral("ExportGrila"), [](QDialog* d) {
        auto* e = qobject_cast<GridExportDialog*>(d);
        e->formatButton(GridExport::Format::Clipboard)->setChecked(true);
        e->exportTable();
    });
    m_form->exportGrid();
    QCOMPARE(m_f.dialogs.messages().last().text, QStringLiteral("Tabelul a fost copiat in Clipboard!"));
    QVERIFY(QApplication::clipboard()->text().contains("POPESCU ION"));
}

void TestApplicationListForm::exportPersons()
{
    QVERIFY(m_form->deschide());
    // No file name stands for a user who cancelled the file dialog. The command must then end
    // without a word, so the message list stays empty.
    m_f.dialogs.setNextFileName(std::nullopt);
    m_form->exportPersoane();
    QCOMPARE(m_f.dialogs.pickerTitles().last(), QStringLiteral("Unde salvam DBF-ul?"));
    QVERIFY(m_f.dialogs.messages().isEmpty());

    // Without an extension .dbf is added, and the message gives the full path with the platform's
    // own separators. The second name below already ends in .dbf and is meant to be used as it
    // stands.
    const QString target = QDir(m_f.dataFolder()).filePath("pers");
    m_f.dialogs.setNextFileName(target);
    m_form->exportPersoane();
    QVERIFY(QFile::exists(target + ".dbf"));
    QCOMPARE(m_f.dialogs.messages().last().text,
             "\rFisierul " + QDir::toNativeSeparators(target + ".dbf") + " a fost creat!");

    // A file that cannot be replaced (here a folder of that name).
    QVERIFY(QDir().mkpath(target + "2.dbf"));
    m_f.dialogs.setNextFileName(target + "2.dbf");
    m_form->exportPersoane();
    QCOMPARE(m_f.dialogs.messages().last().heading, QStringLiteral("Creare DBF Persoane"));
    QCOMPARE(m_f.dialogs.messages().last().text, QStringLiteral("\rFisierul ales este in utilizare!"));
    QCOMPARE(m_f.dialogs.messages().last().kind, int(Dialogs::Error));
}

// Commands supplied from outside start disabled, and setCommand() is what enables them. DispAp
// carries no command of its own in this test: it becomes enabled once the menu entry DispIncetare1
// has one, while DispUnica1, without a command, stays disabled.
void TestApplicationListForm::otherCommandsWaitForTheirParts()
{
    QVERIFY(m_form->deschide());
    QVERIFY(!m_form->control("BitBtn7")->isEnabled());
    QVERIFY(!m_form->control("DispAp")->isEnabled());
    int runs = 0;
    m_form->setCommand("BitBtn7", [&] {
        ++runs;
        // Changes the table behind the form's back, as a real command might, so the test can see
        // whether the form reads the list again after running it.
        QVERIFY(m_f.exec("DELETE FROM \"Cereri.dbf\" WHERE NRCRT=2"));
    });
    m_form->setCommand("DispIncetare1", [&] { ++runs; });
    m_form->setCommand("FisaVB", [&] { ++runs; });
    QVERIFY(m_form->control("BitBtn7")->isEnabled());
    QVERIFY(m_form->control("DispAp")->isEnabled());
    QVERIFY(m_form->menuItem("DispIncetare1")->isEnabled());
    QVERIFY(!m_form->menuItem("DispUnica1")->isEnabled());
    m_form->grid()->setCurrentIndex(m_form->model()->index(2, 0));
    m_form->control("BitBtn7")->click();
    QCOMPARE(runs, 1);
    QCOMPARE(m_form->rowCount(), 3); // read again, on the same application
    // POPA VASILE moves from row 2 to row 1 when ALBU ANA goes, so the form must find the
    // application again and not just restore the row number, which would give POPESCU ION.
    QCOMPARE(currentHolder(), QStringLiteral("POPA VASILE"));
    m_form->menuItem("DispIncetare1")->trigger();
    QCOMPARE(runs, 2);

    QVERIFY(m_f.monthInWork->set(QStringLiteral("12.2024")));
    QVERIFY(m_form->deschide());
    // A command alone is not enough for FisaVB, which also needs a current application; BitBtn7
    // works on an empty month too.
    QVERIFY(!m_form->control("FisaVB")->isEnabled());
    QVERIFY(m_form->control("BitBtn7")->isEnabled());
}

// Supplies main() with an application object and runs the tests. As the class with Q_OBJECT is
// declared in a .cpp file, the moc output has to be included after it, or the program would not
// link.
QTEST_MAIN(TestApplicationListForm)
#include "tst_ApplicationListForm.moc"
