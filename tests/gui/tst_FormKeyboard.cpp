/*
 * Opens dialogs modally, sends key presses to whatever has the focus, and compares where the focus
 * ends up or how the dialog closes. make() turns a form name from a data row into a dialog and a
 * function that opens it with suitable arguments. A test registers its handler with whenModal()
 * and then calls open(), which comes back once the handler's keys or its reject() have closed the
 * dialog. What the handler noted is compared after that, while the Opened value still keeps the
 * dialog alive.
 */
#include "GuiAppFixture.h"

#include "gui/admin/LoginForm.h"
#include "gui/applications/AidSwitchDialog.h"
#include "gui/applications/ApplicationDateDialog.h"
#include "gui/applications/GridExportDialog.h"
#include "gui/documents/DispositionNumberingDialog.h"
#include "gui/documents/IntervalDialog.h"
#include "gui/documents/ReferralNumberingDialog.h"
#include "gui/documents/SingleDispositionDialog.h"
#include "gui/months/NewMonthDialog.h"
#include "gui/months/PaymentMonthPicker.h"
#include "gui/reports/ApplicationSelectionDialog.h"
#include "gui/reports/PeriodDialog.h"
#include "gui/reports/SupplierDialog.h"
#include "gui/reports/TreasuryForm.h"

#include <QPushButton>
#include <QTableWidget>

// The report and document dialogs worked with the keys alone, as a clerk does: Tab
// goes down the form the way it reads, Enter moves from field to field, and Enter
// on the button that has the focus presses that button, "&Renunt" as well.
class TestFormKeyboard : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    // Qt Test pairs a slot with the one of the same name ending in _data: that one fills the table
    // and the test runs once per row. init() runs before each row, so a row starts from a fresh
    // fixture state and a dialog newly built by make().
    void keysWalkTheForm_data();
    void keysWalkTheForm();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void enterGoesDownThePostalCodes();
    void enterWithModifiers_data();
    void enterWithModifiers();

private:
    // The dialog named in the rows, and how its command opens it.
    struct Opened
    {
        std::unique_ptr<QDialog> dialog;
        // Works through a plain pointer to the dialog held above, so it may be called just as long
        // as that dialog lives. Moving an Opened is fine, because the dialog itself stays where it
        // is on the heap.
        std::function<void()> open;
    };
    Opened make(const QString& form);

    GuiAppFixture m_f;
};

void TestFormKeyboard::init()
{
    QVERIFY(m_f.setUp());
}

// Builds the dialog named in a data row. A name that matches no branch gives back an empty dialog
// and an empty open; tests that take the name from a row can catch that with QVERIFY(o.dialog),
// whereas calling an empty std::function throws. A new form needs a branch here before a row can
// use it.
TestFormKeyboard::Opened TestFormKeyboard::make(const QString& form)
{
    Opened o;
    const QDate today = m_f.clock.today();
    if (form == QLatin1String("selection with period")) {
        auto* d = new ApplicationSelectionDialog(*m_f.settings);
        // The returned choice is dropped because the tests look at the dialog itself. The last
        // argument asks for the period part, which is why this variant starts at PerioadaS while
        // the plain "selection" below passes false.
        o.open = [d] { (void)d->alegeSelectia({ApplicationSelection::allLocalities(), QStringLiteral("BRAN")}, true); };
        o.dialog.reset(d);
    } else if (form == QLatin1String("selection")) {
        auto* d = new ApplicationSelectionDialog(*m_f.settings);
        o.open = [d] { (void)d->alegeSelectia({ApplicationSelection::allLocalities()}, false); };
        o.dialog.reset(d);
    } else if (form == QLatin1String("disposition numbering")) {
        auto* d = new DispositionNumberingDialog(m_f.dialogs, today);
        o.open = [this, d] { d->numeroteazaDispozitiile(m_f.dataFolder(), GuiAppFixture::Month); };
        o.dialog.reset(d);
    } else if (form == QLatin1String("referral numbering")) {
        auto* d = new ReferralNumberingDialog(m_f.dialogs);
        o.open = [d] { (void)d->numeroteazaReferate(); };
        o.dialog.reset(d);
    } else if (form == QLatin1String("treasury")) {
        auto* d = new TreasuryForm(*m_f.settings, m_f.dialogs, m_f.clock);
        // The folders and the admin data are gathered when the dialog is opened, not when make()
        // runs.
        o.open = [this, d] {
            (void)d->raportTrezorerie(
                {m_f.dataFolder(), m_f.context->tempFolder(), m_f.admin->data(), GuiAppFixture::Month});
        };
        o.dialog.reset(d);
    } else if (form == QLatin1String("period")) {
        auto* d = new PeriodDialog(m_f.dialogs, m_f.clock);
        o.open = [d] { (void)d->alegePerioada(); };
        o.dialog.reset(d);
    } else if (form == QLatin1String("single disposition")) {
        auto* d = new SingleDispositionDialog(*m_f.settings, m_f.dialogs, today);
        o.open = [d] { (void)d->alegeNrDisp(); };
        o.dialog.reset(d);
    } else if (form == QLatin1String("interval")) {
        auto* d = new IntervalDialog(IntervalDialog::Kind::Dispositions, m_f.dialogs, today);
        o.open = [d] { (void)d->alegeInterval(); };
        o.dialog.reset(d);
    } else if (form == QLatin1String("cez")) {
        auto* d = new SupplierDialog(SupplierDialog::cez(), m_f.dialogs);
        // The same class serves both suppliers with different arguments: here one code for the
        // supplier as a whole, in the "eon" branch a list of localities with a code for each. The
        // code is filled in at opening, so the "cez: Am ales" row can accept without typing.
        o.open = [d] { (void)d->alegeFurnizor({QStringLiteral("CEZ Vanzare")}, QStringLiteral("40198")); };
        o.dialog.reset(d);
    } else if (form == QLatin1String("new month")) {
        auto* d = new NewMonthDialog(m_f.dialogs, m_f.clock);
        o.open = [d] { (void)d->lunaNoua(); };
        o.dialog.reset(d);
    } else if (form == QLatin1String("aid switch")) {
        auto* d = new AidSwitchDialog;
        o.open = [d] { (void)d->alegeAjutor(); };
        o.dialog.reset(d);
    } else if (form == QLatin1String("application date")) {
        auto* d = new ApplicationDateDialog(m_f.dialogs, m_f.clock);
        o.open = [this, d] { (void)d->seteazaData(m_f.dataFolder(), GuiAppFixture::Month); };
        o.dialog.reset(d);
    } else if (form == QLatin1String("grid export")) {
        auto* d = new GridExportDialog(m_f.dialogs, m_f.clock);
        // An empty table is enough, since the row that uses this form gives the dialog up.
        o.open = [d] { d->exporta([] { return GridExport::Table(); }); };
        o.dialog.reset(d);
    } else if (form == QLatin1String("payment month")) {
        auto* d = new PaymentMonthPicker(m_f.dialogs, m_f.clock);
        o.open = [d] { (void)d->alegeLunaPlata(true, false); };
        o.dialog.reset(d);
    } else if (form == QLatin1String("login")) {
        auto* d = new LoginForm;
        o.open = [d] {
            QString password;
            (void)d->inputQuery2(password);
        };
        o.dialog.reset(d);
    } else if (form == QLatin1String("eon")) {
        auto* d = new SupplierDialog(SupplierDialog::eon(), m_f.dialogs);
        // Two localities with empty codes make a grid of two rows, BRAN in row 0 and RUCAR in row
        // 1. enterGoesDownThePostalCodes() depends on that number and order.
        o.open = [d] {
            (void)d->alegeFurnizor({QStringLiteral("E-ON")},
                                   {{QStringLiteral("BRAN"), QString()}, {QStringLiteral("RUCAR"), QString()}});
        };
        o.dialog.reset(d);
    }
    return o;
}

namespace {

// The control a key reached: a date's inner edit stands for its date box.
QString controlName(QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            return w->objectName();
    return QStringLiteral("<none>");
}

} // namespace

void TestFormKeyboard::keysWalkTheForm_data()
{
    QTest::addColumn<QString>("form");
    // Kept as an int, so the rows cast the key to int and the test casts it back: the type
    // streamed into a row has to match the type of its column.
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("stops"); // from the focus at opening on

    QTest::newRow("selection with period: Tab from the period above the rest")
        << "selection with period" << int(Qt::Key_Tab)
        << QStringList{"PerioadaS", "Localit", "Lit1", "Lit2", "BitBtn1", "BitBtn2"};
    QTest::newRow("selection with period: Enter from the period to the letters")
        << "selection with period" << int(Qt::Key_Return) << QStringList{"PerioadaS", "Localit", "Lit1", "Lit2"};
    // The longest walk: nine stops, among them a date box, where Tab visits the sections before it
    // leaves. The test therefore counts changes of control and not key presses.
    QTest::newRow("disposition numbering: Tab down the form")
        << "disposition numbering" << int(Qt::Key_Tab)
        << QStringList{"NumericEdit1", "NumericEdit2", "NumericEdit3", "DataDisp", "DoarDispozitiile",
                       "DelDisp",      "NrFix",        "BitBtn1",      "BitBtn2"};
    // Ends on the report button without pressing it, because the walk stops as soon as the
    // expected number of stops is reached.
    QTest::newRow("treasury: Enter through the accounts to the report")
        << "treasury" << int(Qt::Key_Return) << QStringList{"DataVirarii", "Ajut", "Suplim", "BitBtn1"};
    QTest::newRow("cez: Enter from the supplier to the code")
        << "cez" << int(Qt::Key_Return) << QStringList{"FurnE", "Siruta"};
    QTest::newRow("referral numbering: Enter over the choices")
        << "referral numbering" << int(Qt::Key_Return) << QStringList{"Cere0", "Cere1", "NumCerere", "Nr0", "MemoBut"};
}

// Walks one form with one key and records the controls in the order the focus reaches them. A
// control that keeps the focus over several presses is recorded once, and a wrong order shows up
// as a difference between the two lists.
void TestFormKeyboard::keysWalkTheForm()
{
    QFETCH(QString, form);
    QFETCH(int, key);
    QFETCH(QStringList, stops);
    Opened o = make(form);
    QVERIFY(o.dialog);
    QStringList reached;
    whenModal([&](QDialog* d) {
        // The control focused at opening is the first stop, before a key is pressed. The loop
        // below then ends when enough stops are collected or after three presses per expected
        // stop, so a focus that is stuck cannot hang the test: with the four treasury stops it
        // gives up after 12 presses, and the shorter list fails the comparison.
        reached << controlName(QApplication::focusWidget());
        // Tab in a date box goes over its day, month and year first.
        for (int presses = 0; reached.size() < stops.size() && presses < 3 * stops.size(); ++presses) {
            // The focused widget is asked for again at each press, since the press before may have
            // moved the focus.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
            if (const QString now = controlName(QApplication::focusWidget()); now != reached.last())
                reached << now;
        }
        d->reject();
    });
    o.open();
    QCOMPARE(reached, stops);
}

void TestFormKeyboard::enterPressesTheFocusedButton_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");

    // Plain ints to match the "result" column; the QDialog constants are of an enum type.
    const int accepted = QDialog::Accepted;
    const int rejected = QDialog::Rejected;
    QTest::newRow("period: Am ales") << "period"
                                     << "BitBtn1" << accepted;
    QTest::newRow("period: Renunt") << "period"
                                    << "BitBtn2" << rejected;
    QTest::newRow("selection: Am ales") << "selection"
                                        << "BitBtn1" << accepted;
    QTest::newRow("selection: Renunt") << "selection"
                                       << "BitBtn2" << rejected;
    QTest::newRow("single disposition: Renunt") << "single disposition"
                                                << "RenuntB" << rejected;
    QTest::newRow("interval: Renunt") << "interval"
                                      << "BitBtn2" << rejected;
    QTest::newRow("disposition numbering: Renunt") << "disposition numbering"
                                                   << "BitBtn2" << rejected;
    QTest::newRow("referral numbering: Renunt") << "referral numbering"
                                                << "CloseBut" << rejected;
    QTest::newRow("treasury: Renunt") << "treasury"
                                      << "BitBtn2" << rejected;
    // Like the other "Am ales" rows, this one expects the dialog to accept what it shows at
    // opening, as the test types nothing before pressing Enter.
    QTest::newRow("cez: Am ales") << "cez"
                                  << "BitBtn1" << accepted;
    QTest::newRow("cez: Renunt") << "cez"
                                 << "BitBtn2" << rejected;
    // A focused "Renunt" once let Enter through to the dialog's action.
    QTest::newRow("new month: Renunta") << "new month"
                                        << "RenuntaB" << rejected;
    QTest::newRow("aid switch: Renunt") << "aid switch"
                                        << "RenuntB" << rejected;
    QTest::newRow("application date: Renunt") << "application date"
                                              << "RenuntB" << rejected;
    QTest::newRow("grid export: Renunt") << "grid export"
                                         << "RenuntB" << rejected;
    QTest::newRow("payment month: Renunt") << "payment month"
                                           << "RenuntB" << rejected;
    QTest::newRow("login: Renunt") << "login"
                                   << "CloseBut" << rejected;
}

// Puts the focus on one button, presses Enter there and checks that this button's outcome follows.
// The dialog has to close by that one key press, and result() then tells accepting from giving up.
void TestFormKeyboard::enterPressesTheFocusedButton()
{
    QFETCH(QString, form);
    QFETCH(QString, button);
    QFETCH(int, result);
    Opened o = make(form);
    QVERIFY(o.dialog);
    bool stayed = false;
    whenModal([&](QDialog* d) {
        auto* b = d->findChild<QPushButton*>(button);
        QVERIFY(b);
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Return);
        // Noted before the dialog is closed by hand. Without the reject(), open() would not return
        // when Enter had no effect.
        stayed = d->isVisible();
        if (stayed)
            d->reject();
    });
    o.open();
    // Has to come before the comparison of results. A dialog closed by the handler's reject() also
    // ends as Rejected, so for a "Renunt" row the result alone could not tell a pressed button
    // from an ignored key.
    QVERIFY2(!stayed, "Enter left the dialog open");
    QCOMPARE(o.dialog->result(), result);
}

// Enter in the grid of postal codes, or after a code typed, goes down the codes,
// from the last one on to "&Am ales"; the code typed is kept.
void TestFormKeyboard::enterGoesDownThePostalCodes()
{
    // The "eon" form is the one with a grid: localities in column 0, codes in column 1.
    Opened o = make(QStringLiteral("eon"));
    QList<QPoint> cells;
    QString after;
    whenModal([&](QDialog* d) {
        auto* grid = d->findChild<QTableWidget*>(QStringLiteral("DBGrid1"));
        const auto enter = [&] {
            // The key goes to whatever has the focus, the grid at first and an open cell editor
            // later. Pending events are run before the cell is noted, so a move or an editor that
            // the dialog puts off until then is counted too. The points hold the column first and
            // then the row.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCoreApplication::processEvents();
            cells << QPoint(grid->currentColumn(), grid->currentRow());
        };
        grid->setFocus();
        // Starts on the name BRAN in row 0. The first Enter goes across to its code at (1, 0), the
        // second leaves the typed code for RUCAR's at (1, 1), and the third leaves the grid, whose
        // current cell stays at (1, 1).
        grid->setCurrentCell(0, 0);
        enter();
        // Moved to a code, its editor is open: typing goes there.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("507025"));
        enter();
        enter();
        after = controlName(QApplication::focusWidget());
        d->reject();
    });
    o.open();
    // The first code, the second after the code typed, then on out of the grid.
    QCOMPARE(cells, (QList<QPoint>{{1, 0}, {1, 1}, {1, 1}}));
    QCOMPARE(after, QStringLiteral("BitBtn1"));
    // The cast holds because the "eon" branch builds a SupplierDialog. The code is looked up under
    // BRAN, which also shows that it was stored for the row in which it was typed, and it can
    // still be read although the dialog was rejected.
    QCOMPARE(static_cast<SupplierDialog*>(o.dialog.get())->postalCodes().value(QStringLiteral("BRAN")),
             QStringLiteral("507025"));
}

void TestFormKeyboard::enterWithModifiers_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("reached");
    // Qt reports the keypad's key as Key_Enter with a keypad modifier and the main one as
    // Key_Return. This row makes sure that the keypad modifier is not taken for a held key such as
    // Shift, which would stop the move.
    QTest::newRow("treasury: keypad Enter moves on")
        << "treasury" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "Ajut";
    // In the rows that stay, the expected control is the one that has the focus at opening;
    // DataVirarii and FurnE are also the first stops in keysWalkTheForm_data().
    QTest::newRow("treasury: Shift+Enter stays") << "treasury" << int(Qt::Key_Return) << int(Qt::ShiftModifier)
                                                 << "DataVirarii";
    QTest::newRow("treasury: Ctrl+Enter stays") << "treasury" << int(Qt::Key_Return) << int(Qt::ControlModifier)
                                                << "DataVirarii";
    QTest::newRow("cez: Alt+Enter stays") << "cez" << int(Qt::Key_Return) << int(Qt::AltModifier) << "FurnE";
    QTest::newRow("period: Shift+Enter stays") << "period" << int(Qt::Key_Return) << int(Qt::ShiftModifier)
                                               << "Data0";
}

// Enter moves on only as itself: held with Ctrl, Alt or Shift it is the field's.
void TestFormKeyboard::enterWithModifiers()
{
    QFETCH(QString, form);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, reached);
    Opened o = make(form);
    QString now;
    whenModal([&](QDialog* d) {
        // One press and no retries, unlike the walk above: the keypad row thus shows a single
        // Enter leaving the date box, and the others show that a held modifier keeps the focus in
        // place.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        now = controlName(QApplication::focusWidget());
        d->reject();
    });
    o.open();
    QCOMPARE(now, reached);
}

QTEST_MAIN(TestFormKeyboard)
#include "tst_FormKeyboard.moc"
