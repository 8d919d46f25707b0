/*
 * Works the program's windows by clicks and typed keys over one fixture, then compares what they
 * leave in the tables, the settings and the history. init() builds the forms and joins them with
 * callbacks; novemberToDecember() goes through the two months, with addMonth() and
 * addApplication() for the repeated steps. A click that opens a modal dialog returns when that
 * dialog has closed, so the handler that works the dialog is registered with onModal() beforehand,
 * nested where one dialog opens another. rows() and history() read the tables directly and not
 * through the forms.
 */
#include "GuiAppFixture.h"

#include "gui/admin/AdminForm.h"
#include "gui/admin/LoginForm.h"
#include "gui/applications/AidSwitchDialog.h"
#include "gui/applications/ApplicationEditor.h"
#include "gui/applications/ApplicationListForm.h"
#include "gui/applications/ApplicationListModel.h"
#include "gui/applications/CnpEdit.h"
#include "gui/main/MainWindow.h"
#include "gui/months/MonthsForm.h"
#include "gui/months/NewMonthDialog.h"
#include "gui/months/OtherMonthPicker.h"
#include "gui/widgets/NumericEdit.h"
#include "months/MonthsService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

// A clerk's month-end loop through the program's windows, wired as the program
// wires them: log in, open November, add three applications, open December, copy
// November into it, give the aid back, with a history row for every change.
class TestClerkScenario : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void novemberToDecember();

private:
    void addMonth(int monthIndex);
    void addApplication(const QString& name, const QString& cnp);
    QStringList rows(int month);
    QStringList history();
    QString shownMonth() const { return m_main->findChild<QLabel*>("LunaLucru")->text(); }

    // Declared first and so destroyed last: the windows below are built on the objects it holds.
    GuiAppFixture m_f;
    std::unique_ptr<AdminForm> m_adminForm;
    std::unique_ptr<LoginForm> m_loginForm;
    std::unique_ptr<MainWindow> m_main;
    std::unique_ptr<MonthsService> m_months;
    std::unique_ptr<NewMonthDialog> m_newMonth;
    std::unique_ptr<MonthsForm> m_perioada;
    std::unique_ptr<OtherMonthPicker> m_otherMonth;
    std::unique_ptr<ApplicationEditor> m_editor;
    std::unique_ptr<ApplicationListForm> m_list;
};

// Builds the windows in order of dependence: the main window takes the admin and login forms, the
// months form takes the months service and the new-month dialog, the list takes the editor. The
// month in work is emptied first, so the 11.2024 seen later comes from the month the test adds.
void TestClerkScenario::init()
{
    QVERIFY(m_f.setUp());
    QVERIFY(m_f.monthInWork->set(QString()));
    AdminData d = m_f.admin->data();
    d.primaria = QStringLiteral("SANDULENI");
    d.judet = 3;
    d.codFiscal = QStringLiteral("4278337");
    m_f.admin->setData(d);

    m_adminForm = std::make_unique<AdminForm>(*m_f.admin, *m_f.settings, m_f.dialogs);
    m_loginForm = std::make_unique<LoginForm>();
    m_main = std::make_unique<MainWindow>(*m_f.context, *m_f.settings, *m_f.admin, m_f.dialogs, *m_adminForm,
                                          *m_loginForm, *m_f.monthInWork, m_f.clock);
    m_months = std::make_unique<MonthsService>(*m_f.context, *m_f.monthInWork);
    m_newMonth = std::make_unique<NewMonthDialog>(m_f.dialogs, m_f.clock);
    m_perioada = std::make_unique<MonthsForm>(*m_months, m_f.dialogs, *m_newMonth);
    m_otherMonth = std::make_unique<OtherMonthPicker>(*m_months, m_f.dialogs);
    m_editor = std::make_unique<ApplicationEditor>(*m_f.context, *m_f.settings, *m_f.admin, m_f.dialogs, m_f.clock);
    m_list = std::make_unique<ApplicationListForm>(*m_f.context, *m_f.admin, m_f.dialogs, m_f.clock, *m_editor);

    // As the program wires them.
    m_editor->setMonthInWork(*m_f.monthInWork);
    m_list->setMonthInWork(*m_f.monthInWork);
    // Turns the picker's yes or no into an optional: a cancelled choice gives nullopt, and the
    // chosen month is read after a choice was made. Capturing this means the picker is looked up
    // when the callback runs.
    m_list->setOtherMonthPicker([this](const QString& caption) -> std::optional<QString> {
        if (!m_otherMonth->alegeAltaLuna(caption))
            return std::nullopt;
        return m_otherMonth->chosenMonth();
    });
    m_main->setMonthsCommand([this] { m_perioada->arataLunile(); });
    m_main->setApplicationsCommand([this] { m_list->arataCererile(); });
}

// Takes the windows down in the reverse order of init(), so that a form goes before the forms and
// services it was built with. If init() stopped early the pointers are still empty and reset()
// does nothing.
void TestClerkScenario::cleanup()
{
    m_list.reset();
    m_editor.reset();
    m_otherMonth.reset();
    m_perioada.reset();
    m_newMonth.reset();
    m_months.reset();
    m_main.reset();
    m_loginForm.reset();
    m_adminForm.reset();
}

// Adds a month from the main window. monthIndex counts from 0, as the combo box does, so 10 is
// November; the year stays the one the dialog offers.
void TestClerkScenario::addMonth(int monthIndex)
{
    onModal(QStringLiteral("PerioadaF"), [monthIndex](QDialog* p) {
        // Both dialogs have a button named AdaugaB: the one in PerioadaF opens AdaugaF, the one in
        // AdaugaF confirms the month. The inner handler therefore has to be registered before the
        // outer button is clicked.
        onModal(QStringLiteral("AdaugaF"), [monthIndex](QDialog* a) {
            a->findChild<QComboBox*>("Luna")->setCurrentIndex(monthIndex);
            a->findChild<QPushButton*>("AdaugaB")->click();
        });
        p->findChild<QPushButton*>("AdaugaB")->click();
        p->findChild<QPushButton*>("MemoreazaB")->click();
    });
    m_main->findChild<QToolButton*>("MBut1")->click();
}

void TestClerkScenario::addApplication(const QString& name, const QString& cnp)
{
    onModal(QStringLiteral("AddCerereF"), [=](QDialog* d) {
        // Typed key by key, so that the edits treat it as a clerk's typing. The name goes in as
        // lower case while rows() expects capitals, which puts the editor's conversion under test
        // as well.
        QTest::keyClicks(d->findChild<CnpEdit*>("CNPEdit1"), cnp);
        QTest::keyClicks(d->findChild<QLineEdit*>("Edit2"), name.toLower());
        d->findChild<QComboBox*>("Localit")->setEditText(QStringLiteral("SANDULENI"));
        d->findChild<QCheckBox*>("Actualizare")->setChecked(false);
        d->findChild<NumericEdit*>("NrMembri")->setText(QStringLiteral("2"));
        d->findChild<NumericEdit*>("VenitTotal")->setText(QStringLiteral("400"));
        d->findChild<QPushButton*>("SaveBut")->click();
        // A refused save leaves the editor open, and the click that opened it would not return.
        // Closing it here lets the test reach its check of problems(), which then reports the
        // refusal.
        if (d->isVisible())
            d->reject();
    });
    m_list->control("BitBtn1")->click();
}

// Gives a line per record of the month: name, months, aid mark, monthly aid, total. The order is
// by name, not by entry, so ALBU precedes POPESCU. An empty mark leaves two spaces together, as in
// "ALBU ANA 4  0 0".
QStringList TestClerkScenario::rows(int month)
{
    QStringList r;
    Dataset ds = m_f.query("SELECT TITULAR, NR_LUNI, CUAJUT, CUANTUM, TOTAL FROM \"Cereri.dbf\" WHERE LUNACRT=? "
                           "ORDER BY TITULAR",
                           {Value::number(month)});
    for (ds.first(); !ds.eof(); ds.next())
        r.append(QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(ds.value(0).toText())
                     .arg(ds.value(1).toNumber())
                     .arg(ds.value(2).toText())
                     .arg(ds.value(3).toNumber())
                     .arg(ds.value(4).toNumber()));
    return r;
}

QStringList TestClerkScenario::history()
{
    QStringList h;
    Dataset ds = m_f.query("SELECT ACTIUNE FROM \"Log.dbf\" ORDER BY IDLOG");
    for (ds.first(); !ds.eof(); ds.next())
        h.append(ds.value(0).toText());
    return h;
}

void TestClerkScenario::novemberToDecember()
{
    // Logging in (no password yet) shows the commands.
    m_main->findChild<QToolButton*>("MButAdm")->click();
    QVERIFY(m_f.context->adminGranted());
    QVERIFY(m_main->findChild<QToolButton*>("MBut1")->isEnabled());

    // November of this year becomes the month in work.
    addMonth(10);
    QCOMPARE(shownMonth(), QStringLiteral("11.2024"));
    QCOMPARE(m_months->loadList(), QStringList({"11.2024"}));

    // Three applications through the list and the editor.
    int shown = -1;
    onModal(QStringLiteral("CereriF"), [&](QDialog* d) {
        addApplication(QStringLiteral("POPESCU ION"), GuiAppFixture::cnp(1, QDate(1970, 3, 4), 11));
        addApplication(QStringLiteral("ALBU ANA"), GuiAppFixture::cnp(2, QDate(1980, 5, 6), 12));
        addApplication(QStringLiteral("VASILE DAN"), GuiAppFixture::cnp(1, QDate(1990, 7, 8), 13));
        // Noted while the list is open and compared after it has closed: a QCOMPARE that fails
        // inside a handler returns from the handler alone.
        shown = m_list->rowCount();
        d->reject();
    });
    m_main->findChild<QToolButton*>("MBut2")->click();
    QVERIFY2(m_f.dialogs.problems().isEmpty(), qPrintable(m_f.lastProblem()));
    QCOMPARE(shown, 3);
    // A month is stored as one running number, year * 12 plus the month counted from 0. November
    // 2024 is 2024 * 12 + 10 = 24298, and December follows as 24299.
    const int november = 2024 * 12 + 10;
    QCOMPARE(rows(november),
             QStringList({"ALBU ANA 5 X 320 1600", "POPESCU ION 5 X 320 1600", "VASILE DAN 5 X 320 1600"}));

    // December: copied from November with 4 months and no heating aid, then the aid given back.
    addMonth(11);
    QCOMPARE(shownMonth(), QStringLiteral("12.2024"));
    QStringList offered;
    QStringList afterCopy;
    onModal(QStringLiteral("CereriF"), [&](QDialog* d) {
        QCOMPARE(m_list->rowCount(), 0);
        onModal(QStringLiteral("AddLuna"), [&](QDialog* p) {
            auto* list = p->findChild<QListWidget*>("ListBox1");
            for (int i = 0; i < list->count(); ++i)
                offered.append(list->item(i)->text());
            p->findChild<QPushButton*>("AmAlesB")->click();
        });
        m_list->control("BitBtn12")->click();
        // Has to be read before the aid is given back, or the empty mark and zero amounts left by
        // the copy would be overwritten.
        afterCopy = rows(november + 1);
        QCOMPARE(m_list->countText(), QStringLiteral("3"));
        onModal(QStringLiteral("SetAjut"), [](QDialog* s) {
            qobject_cast<AidSwitchDialog*>(s)->withAidButton()->setChecked(true);
            s->findChild<QPushButton*>("ModificaB")->click();
        });
        m_list->menuItem("PuneStergeAjutor1")->trigger();
        // The open list must show the new total, 4 months * 320 = 1280, without being opened
        // again.
        QCOMPARE(m_list->model()->text(0, ApplicationListModel::columnOf("TOTAL")), QStringLiteral("1280.00"));
        d->reject();
    });
    m_main->findChild<QToolButton*>("MBut2")->click();
    QCOMPARE(offered, QStringList({"11.2024"}));
    QCOMPARE(afterCopy, QStringList({"ALBU ANA 4  0 0", "POPESCU ION 4  0 0", "VASILE DAN 4  0 0"}));
    QCOMPARE(rows(november + 1),
             QStringList({"ALBU ANA 4 X 320 1280", "POPESCU ION 4 X 320 1280", "VASILE DAN 4 X 320 1280"}));
    QCOMPARE(rows(november).size(), 3); // November stays as it was
    QCOMPARE(m_months->loadList(), QStringList({"12.2024", "11.2024"}));
    QCOMPARE(m_f.monthInWork->text(), QStringLiteral("12.2024"));
    QCOMPARE(m_f.settings->readSetting(SettingsKeys::Variabile, SettingsKeys::LunaLucru), QStringLiteral("12.2024"));

    // A row per command and not per record: the copy and the aid switch changed three applications
    // and wrote one row apiece. Adding the two months wrote none.
    QCOMPARE(history(), QStringList({"Adaugare Cerere 1 - POPESCU ION", "Adaugare Cerere 2 - ALBU ANA",
                                     "Adaugare Cerere 3 - VASILE DAN",
                                     "Adaugare Cereri din luna 11.2024 in luna 12.2024", "Adaugare/Stergere ajutor."}));
}

// QTEST_MAIN supplies main() with the application object that widgets need. The moc output is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestClerkScenario)
#include "tst_ClerkScenario.moc"
