/*
 * Drives the application editor form against tables in a fixture's data folder and checks what it
 * shows, asks and stores. For each test the form is built anew on the fixture, which also supplies
 * the settings, the clock and a recorder for message boxes and problem balloons. Some tests run
 * the form unshown, in the order prepare, fill, save or reject, then the closing step; others open
 * it modally and hand the user's actions to onModal beforehand. Controls are reached by object
 * name, so renaming one in the form ends the run. Results are read back from the form's record and
 * from the tables, key counters and settings.
 */
#include "../support/TableWriteFaults.h"
#include "GuiAppFixture.h"

#include "applications/MembersTable.h"
#include "core/FileFaults.h"
#include "gui/applications/ApplicationEditor.h"
#include "gui/applications/CnpEdit.h"
#include "gui/applications/MemberDialog.h"
#include "gui/applications/SupplementDialog.h"
#include "gui/widgets/NumericEdit.h"
#include "store/KeyCounters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>

namespace SK = SettingsKeys;

// The application editor: opening, clearing and loading, the checks of the save in
// their order, the look-up of a returning applicant, members, supplements and the
// settings it keeps; and one application added through the form from end to end.
class TestApplicationEditor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs the private slots in the order declared here, with init and cleanup around each
    // test function and each of its data rows. A slot ending in _data is not a test of its own: it
    // supplies the rows for the slot of the same name.
    void init();
    void cleanup();
    void openingForAdding();
    void notResetBetweenOpenings();
    void settingsStoredAfterClosing();
    void statusShowsReasonAndCuModif_data();
    void statusShowsReasonAndCuModif();
    void saveChecks_data();
    void saveChecks();
    void questions_data();
    void questions();
    void sameNumberInAnotherYear();
    void ceasedIsSavedWithoutSupplements();
    void returningApplicant_data();
    void returningApplicant();
    void newNumberingAndTotalsAfterLookUp();
    void cancelledModificationKeepsDeletedMember();
    void membersPanel();
    void childrenBoundaries_data();
    void childrenBoundaries();
    void supplementsThroughTheEditor();
    void enterMovesAndEscapeCancels();
    void opensWithinTheScreen();
    void endToEnd();
    void failedSaveChangesNothing();

private:
    // Looks a control up by object name and type. findChild casts to T, so a derived edit is also
    // found by asking for QLineEdit. A wrong name or type ends the whole run through qFatal, which
    // is why callers use the result without a null check.
    template <typename T>
    T* field(const char* name)
    {
        T* w = m_form->findChild<T*>(QString::fromLatin1(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    // Serves the numeric boxes as well as the plain ones, since they are found through their
    // QLineEdit base. It gives the text as displayed, so an amount compares as "900.00" and not as
    // a number.
    QString text(const char* name) { return field<QLineEdit>(name)->text(); }
    void fillValid(const QString& cnp = QString());
    void setAdmin(const std::function<void(AdminData&)>& change);
    void seedReturning(int lunaCrt);
    int rows(const QString& table);

    // Declared before m_form, so that it is destroyed after it: the form is constructed on the
    // context, settings, admin data, dialogs and clock held here.
    GuiAppFixture m_f;
    std::unique_ptr<ApplicationEditor> m_form;
    // The first digit of a CNP carries sex and century: 1 with a 1975 birth date is a man born in
    // the 1900s. The tests seed this number when a stored row has to match the holder.
    const QString m_holderCnp = GuiAppFixture::cnp(1, QDate(1975, 3, 12));
};

void TestApplicationEditor::init()
{
    // The fixture has to be ready first, as the next statement dereferences its context, settings
    // and admin pointers. A QVERIFY that fails in init makes Qt Test skip the test function.
    QVERIFY(m_f.setUp());
    m_form = std::make_unique<ApplicationEditor>(*m_f.context, *m_f.settings, *m_f.admin, m_f.dialogs, m_f.clock);
    // The form gets the fixture's own object, so a change made to it later reaches the save. The
    // "no month" row of saveChecks empties the month after the form has been prepared and relies
    // on this.
    m_form->setMonthInWork(*m_f.monthInWork);
    // A watchdog: a dialog left open by a failed step does not hang the run.
    auto* dog = new QTimer(m_form.get());
    // The interval is far longer than a step needs. The timer also fires while a modal dialog runs
    // its own event loop, which is where a stuck test would be waiting.
    dog->setInterval(20000);
    connect(dog, &QTimer::timeout, [] {
        // Rejects the modal dialogs one after another, as closing a nested one uncovers the one
        // beneath it. The break matters: a modal widget that is no QDialog cannot be rejected here
        // and would keep the loop turning for ever.
        while (QWidget* w = QApplication::activeModalWidget())
            if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
            else
                break;
    });
    dog->start();
}

// The form goes before the next init calls setUp on the fixture again, so it does not outlive the
// objects it was built on. The watchdog timer is its child and goes with it.
void TestApplicationEditor::cleanup()
{
    m_form.reset();
}

// Counts through a full select. The name stands in quotes within the SQL because it is a file name
// with a dot, such as Oameni.dbf.
int TestApplicationEditor::rows(const QString& table)
{
    return int(m_f.query(QStringLiteral("SELECT * FROM \"%1\"").arg(table)).recordCount());
}

// Copies the current values, lets the caller change some of them and puts the whole set back, so
// the values not named keep what the fixture gave them. It also works while the form is open, as
// supplementsThroughTheEditor shows with indE2.
void TestApplicationEditor::setAdmin(const std::function<void(AdminData&)>& change)
{
    AdminData d = m_f.admin->data();
    change(d);
    m_f.admin->setData(d);
}

// Fills the form so that the save finds nothing to object to: 500 for 2 members is 250 each. An
// empty argument means the holder's CNP. It sets the application number to 1, so a test that needs
// another number has to set it after this call.
void TestApplicationEditor::fillValid(const QString& cnp)
{
    // The CNP goes in first because setting it can start the look-up of an earlier application,
    // which fills the name, locality, number and totals. The lines below then overwrite whatever
    // it brought.
    field<CnpEdit>("CNPEdit1")->setText(cnp.isEmpty() ? m_holderCnp : cnp);
    field<NumericEdit>("Nr_Cere")->setText(QStringLiteral("1"));
    field<QLineEdit>("Edit2")->setText(QStringLiteral("POPESCU ION"));
    field<QComboBox>("Localit")->setEditText(QStringLiteral("SANDULENI"));
    field<NumericEdit>("NrMembri")->setText(QStringLiteral("2"));
    field<NumericEdit>("VenitTotal")->setText(QStringLiteral("500"));
}

// Checks what an opening for adding puts into the controls. The rows, the counter, the setting and
// the reasons file are written before the form is prepared, because that is when they are read.
void TestApplicationEditor::openingForAdding()
{
    // Four rows give two offered localities: the empty one is left out and ALBA, stored twice,
    // appears once. VALEA is stored first, yet ALBA is expected at the top, so the list is sorted.
    QVERIFY(m_f.exec(QStringLiteral("INSERT INTO \"Cereri.dbf\" (NRCRT, LUNACRT, LOCALIT) VALUES (1, 1, \"VALEA\"), "
                                    "(2, 1, \"ALBA\"), (3, 1, \"\"), (4, 1, \"ALBA\")")));
    QVERIFY(KeyCounters(m_f.dataFolder()).setKey(SK::NrCere, 42));
    // The tick box is kept as text: "2" stands for ticked and "1" for not ticked, as
    // settingsStoredAfterClosing shows when it reads both back.
    QVERIFY(m_f.settings->writeSetting(SK::Index, SK::Actualizare, QStringLiteral("2")));
    QFile reasons(QDir(m_f.context->programFolder()).filePath("Motive.lst"));
    QVERIFY(reasons.open(QIODevice::WriteOnly));
    // The blank line between the two reasons must not become an entry, hence the count of 2 below.
    // The lines end in CR LF, and the comparison with "A decedat" would fail if a CR stayed
    // attached.
    reasons.write("Venituri peste limita\r\n\r\nA decedat\r\n");
    reasons.close();

    QVERIFY(m_form->pregatesteAdaugare());
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Adaugare Cerere"));
    // The number proposed is the counter's value itself, not one beyond it. The counter moves on
    // when an application is saved.
    QCOMPARE(text("Nr_Cere"), QStringLiteral("42"));
    QCOMPARE(field<QComboBox>("LunaDec")->currentText(), QStringLiteral("11"));
    QCOMPARE(field<QComboBox>("LunaDec")->count(), 12);
    QCOMPARE(text("AnulDec"), QStringLiteral("2024"));
    QCOMPARE(text("Nr_Luni"), QStringLiteral("5"));
    QCOMPARE(text("NrMembri"), QStringLiteral("0"));
    QCOMPARE(text("VenitTotal"), QStringLiteral("0"));
    QCOMPARE(field<QComboBox>("ModPlata")->currentText(), QStringLiteral("CEC"));
    QVERIFY(field<QCheckBox>("CuAjut")->isChecked());
    QVERIFY(field<QCheckBox>("SupL")->isChecked());
    QCOMPARE(field<QLabel>("ValL")->text(), QStringLiteral("20"));
    QCOMPARE(field<QLabel>("ValG")->text(), QStringLiteral("0"));
    QCOMPARE(field<QComboBox>("StatutD")->currentText(), QStringLiteral("APROBAT"));
    QCOMPARE(field<QComboBox>("StCiv")->currentText(), QStringLiteral("Casatorit /a"));
    QCOMPARE(field<QComboBox>("SitScol")->currentText(), QStringLiteral("Fara studii "));
    QCOMPARE(field<QComboBox>("StCiv")->count(), 6);
    QCOMPARE(field<QComboBox>("SitProf")->count(), 10);
    QCOMPARE(field<QDateEdit>("DataCereD")->date(), QDate(2024, 11, 4));
    QVERIFY(field<QCheckBox>("Actualizare")->isChecked());
    QVERIFY(!field<QCheckBox>("NewNo")->isChecked());
    auto* loc = field<QComboBox>("Localit");
    QCOMPARE(loc->count(), 2);
    QCOMPARE(loc->itemText(0), QStringLiteral("ALBA"));
    QVERIFY(loc->currentText().isEmpty());
    auto* motiv = field<QComboBox>("MotivC");
    QCOMPARE(motiv->count(), 2);
    QCOMPARE(motiv->itemText(1), QStringLiteral("A decedat"));
    QVERIFY(motiv->currentText().isEmpty());
    // The name box holds what TITULAR holds.
    QCOMPARE(field<QLineEdit>("Edit2")->maxLength(), 32);
    // Typed key by key rather than set, so that the text passes through the box's input handling,
    // which turns it into capitals.
    QTest::keyClicks(field<QLineEdit>("Edit2"), QStringLiteral("popescu"));
    QCOMPARE(text("Edit2"), QStringLiteral("POPESCU"));
    // A fresh members table.
    QVERIFY(m_form->membri().isTemporary());
    QVERIFY(QFileInfo::exists(m_form->membri().path()));
    QCOMPARE(field<QTableWidget>("MembriGrid")->rowCount(), 0);

    // The start month, year and period come from the settings.
    QVERIFY(m_f.settings->writeSetting(SK::Constante, SK::LunaI, QStringLiteral("3")));
    QVERIFY(m_f.settings->writeSetting(SK::Constante, SK::AnulI, QStringLiteral("2025")));
    QVERIFY(m_f.settings->writeSetting(SK::Constante, SK::PerI, QStringLiteral("4")));
    QVERIFY(m_form->pregatesteAdaugare());
    // The setting counts months from 0 while the list shows them from 01, so the stored 3 appears
    // as "04". Year and period are taken over as they are.
    QCOMPARE(field<QComboBox>("LunaDec")->currentText(), QStringLiteral("04"));
    QCOMPARE(text("AnulDec"), QStringLiteral("2025"));
    QCOMPARE(text("Nr_Luni"), QStringLiteral("4"));
}

// Separates what an opening resets from what it leaves alone. Status, marital status, schooling,
// the NewNo box and the application date outlive a cancelled form; the name, the lighting
// supplement and the aid box go back to their starting values.
void TestApplicationEditor::notResetBetweenOpenings()
{
    QVERIFY(m_form->pregatesteAdaugare());
    field<QComboBox>("StatutD")->setCurrentIndex(1);
    field<QComboBox>("StCiv")->setCurrentIndex(2);
    field<QComboBox>("SitScol")->setCurrentIndex(3);
    field<QCheckBox>("NewNo")->setChecked(true);
    field<QDateEdit>("DataCereD")->setDate(QDate(2024, 10, 1));
    field<QLineEdit>("Edit2")->setText(QStringLiteral("X"));
    // click() emits clicked as a user's press does, whereas setChecked() emits only toggled. The
    // amount beside the box is expected to follow at once.
    field<QCheckBox>("SupL")->click();
    QCOMPARE(field<QLabel>("ValL")->text(), QStringLiteral("0"));
    field<QCheckBox>("CuAjut")->setChecked(false);
    // Since the form is not run modally here, the test closes it by hand: reject first, then
    // dupaInchidere for the work after closing. adaugaCerere needs no such second call, as
    // endToEnd finds the settings stored when it returns.
    m_form->reject();
    m_form->dupaInchidere();

    QVERIFY(m_form->pregatesteAdaugare());
    QCOMPARE(field<QComboBox>("StatutD")->currentText(), QStringLiteral("MODIFICAT"));
    QCOMPARE(field<QComboBox>("StCiv")->currentText(), QStringLiteral("Uniune consensuala "));
    QCOMPARE(field<QComboBox>("SitScol")->currentText(), QStringLiteral("Studii superioare"));
    QVERIFY(field<QCheckBox>("NewNo")->isChecked());
    QCOMPARE(field<QDateEdit>("DataCereD")->date(), QDate(2024, 10, 1));
    QVERIFY(text("Edit2").isEmpty());
    // Together with the amount of 20 below, this shows that the box and its amount are reset as a
    // pair after having been switched off above.
    QVERIFY(field<QCheckBox>("SupL")->isChecked());
    QCOMPARE(field<QLabel>("ValL")->text(), QStringLiteral("20"));
    QVERIFY(field<QCheckBox>("CuAjut")->isChecked());
}

// The form's settings are stored on closing even when it was cancelled. After adding, these are
// the start month, year, period and the tick box; after modifying, the tick box alone.
void TestApplicationEditor::settingsStoredAfterClosing()
{
    QVERIFY(m_form->pregatesteAdaugare());
    // Index 0 is the first month of the list, and it is the index that gets stored, so LunaI is
    // expected as "0" and not as "01".
    field<QComboBox>("LunaDec")->setCurrentIndex(0);
    field<NumericEdit>("AnulDec")->setText(QStringLiteral("2025"));
    field<NumericEdit>("Nr_Luni")->setText(QStringLiteral("3"));
    field<QCheckBox>("Actualizare")->setChecked(true);
    m_form->reject();
    m_form->dupaInchidere();
    QCOMPARE(m_f.settings->readSetting(SK::Constante, SK::LunaI), QStringLiteral("0"));
    QCOMPARE(m_f.settings->readSetting(SK::Constante, SK::AnulI), QStringLiteral("2025"));
    QCOMPARE(m_f.settings->readSetting(SK::Constante, SK::PerI), QStringLiteral("3"));
    QCOMPARE(m_f.settings->readSetting(SK::Index, SK::Actualizare), QStringLiteral("2"));

    // Modifying stores only the box.
    QVERIFY(
        m_f.exec(QStringLiteral("INSERT INTO \"Cereri.dbf\" (NRCRT, LUNACRT, LUNADEC, NR_LUNI) VALUES (7, ?, ?, 2)"),
                 {Value::number(GuiAppFixture::Month), Value::number(2026 * 12 + 5)}));
    // LUNADEC packs year and month into one number, year * 12 + month counted from 0. Here 2026 *
    // 12 + 5 = 24317 opens as month "06" of 2026.
    QVERIFY(m_form->pregatesteModificare(7));
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Modificare cerere"));
    QCOMPARE(field<QComboBox>("LunaDec")->currentText(), QStringLiteral("06"));
    QCOMPARE(text("AnulDec"), QStringLiteral("2026"));
    field<QCheckBox>("Actualizare")->setChecked(false);
    m_form->reject();
    m_form->dupaInchidere();
    // The modified application held month index 5 and a period of 2. The settings still say 0 and
    // 3, so working on an old application does not change what the next new one starts with.
    QCOMPARE(m_f.settings->readSetting(SK::Constante, SK::LunaI), QStringLiteral("0"));
    QCOMPARE(m_f.settings->readSetting(SK::Constante, SK::PerI), QStringLiteral("3"));
    QCOMPARE(m_f.settings->readSetting(SK::Index, SK::Actualizare), QStringLiteral("1"));
}

// The rows follow the order of the status list, as the number is used as its index. The reason
// shows for the two statuses that refuse or end the aid, and the CuModif frame for an approved
// application only.
void TestApplicationEditor::statusShowsReasonAndCuModif_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("reason");
    QTest::addColumn<bool>("cuModif");
    QTest::newRow("APROBAT") << 0 << false << true;
    QTest::newRow("MODIFICAT") << 1 << false << false;
    QTest::newRow("INCETAT") << 2 << true << false;
    QTest::newRow("RESPINS") << 3 << true << false;
}

void TestApplicationEditor::statusShowsReasonAndCuModif()
{
    QFETCH(int, status);
    QVERIFY(m_form->pregatesteAdaugare());
    field<QComboBox>("StatutD")->setCurrentIndex(status);
    // isHidden is asked instead of isVisible because the form is never shown here: a child of an
    // unshown window is not visible, whatever was set on it. QTEST compares with the named column
    // of the current row.
    QTEST(!field<QComboBox>("MotivC")->isHidden(), "reason");
    QTEST(!field<QLabel>("MotivL")->isHidden(), "reason");
    QTEST(!field<QFrame>("CuModifFrame")->isHidden(), "cuModif");
}

// Each check's every boundary is the library's test (tst_ApplicationValidation); here
// the fields reach the checks and the answers reach the clerk.
void TestApplicationEditor::saveChecks_data()
{
    // A keyword that saveChecks turns into edits of an otherwise valid form. Being free text, it
    // has to match one of the conditions there; a word that matches none leaves the form valid.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("problem"); // empty: saved
    QTest::addColumn<QString>("at");
    QTest::newRow("valid") << ""
                           << ""
                           << "";
    QTest::newRow("number 0") << "number 0"
                              << "Numar de cerere incorect!"
                              << "Nr_Cere";
    QTest::newRow("year 2020") << "year 2020"
                               << "Anul este incorect!"
                               << "AnulDec";
    QTest::newRow("months 0 with the aid") << "months 0"
                                           << "Perioada incorecta pentru Ajutor!"
                                           << "Nr_Luni";
    // The period is checked only when the aid is requested, so the same 0 months that fails in the
    // row above is saved here.
    QTest::newRow("months 0 without the aid") << "months 0 no aid"
                                              << ""
                                              << "";
    QTest::newRow("no name") << "no name"
                             << "Lipseste numele si prenumele titularului!"
                             << "Edit2";
    QTest::newRow("no locality") << "no locality"
                                 << "Lipseste Localitatea titularului!"
                                 << "Localit";
    QTest::newRow("no reason") << "ceased without reason"
                               << "Nu ati scris motivul!"
                               << "MotivC";
    // Two children up to 14 and one over 14 make 3 of 3 members, which leaves nobody for the
    // holder. The children therefore have to be fewer than the members, not merely no more than
    // them.
    QTest::newRow("children 2 + 1 of 3") << "children 2 1"
                                         << "Mai multi copii decat membri!"
                                         << "Copii14";
    QTest::newRow("no month in work") << "no month"
                                      << "Luna in lucru incorecta!"
                                      << "NrMembri";
    // 2800 for the 2 members of fillValid gives 1400 each. The refusal concerns the approval and
    // not the income as such: the row below shows it without the aid as well, and the rejected row
    // is saved with the same figures.
    QTest::newRow("1400 per member, approved") << "rich"
                                               << "Cererea NU poate fi APROBATA!"
                                               << "StatutD";
    QTest::newRow("1400 per member, without the aid") << "rich no aid"
                                                      << "Cererea NU poate fi APROBATA!"
                                                      << "StatutD";
    QTest::newRow("1400 per member, rejected") << "rich rejected"
                                               << ""
                                               << "";
}

// Starts from a form that would be saved, spoils one thing and compares the problem, the control
// it points at and the saved flag. An empty problem means the save has to succeed.
void TestApplicationEditor::saveChecks()
{
    QFETCH(QString, change);
    QFETCH(QString, problem);
    QFETCH(QString, at);
    QVERIFY(m_form->pregatesteAdaugare());
    fillValid();
    // Reaches numeric and plain boxes alike through QLineEdit. QComboBox fields are no QLineEdit
    // and are set separately below.
    auto set = [this](const char* name, const char* value) {
        field<QLineEdit>(name)->setText(QString::fromLatin1(value));
    };
    if (change == "number 0")
        set("Nr_Cere", "0");
    else if (change.startsWith("year "))
        set("AnulDec", qPrintable(change.mid(5)));
    else if (change == "months 0")
        set("Nr_Luni", "0");
    else if (change == "months 0 no aid") {
        set("Nr_Luni", "0");
        field<QCheckBox>("CuAjut")->setChecked(false);
    } else if (change == "no name")
        set("Edit2", "   ");
    else if (change == "no locality")
        field<QComboBox>("Localit")->setEditText(QStringLiteral(" "));
    else if (change == "ceased without reason") {
        field<QComboBox>("StatutD")->setCurrentText(QStringLiteral("INCETAT"));
        // The reason is not empty as typed, but nothing is left of it once quotes and outer blanks
        // are dropped, so it counts as missing.
        field<QComboBox>("MotivC")->setEditText(QStringLiteral(" \" "));
    } else if (change.startsWith("children ")) {
        set("NrMembri", "3");
        set("VenitTotal", "600");
        set("Copii14", qPrintable(change.mid(9, 1)));
        set("Copii18", qPrintable(change.mid(11, 1)));
    } else if (change == "no month")
        QVERIFY(m_f.monthInWork->set(QString()));
    else if (change.startsWith("rich")) {
        set("VenitTotal", "2800");
        // The suffixes are tested inside the "rich" branch since they refine it: the income is
        // 2800 in all three rows, and only the aid or the status differs.
        if (change.endsWith("no aid"))
            field<QCheckBox>("CuAjut")->setChecked(false);
        if (change.endsWith("rejected")) {
            field<QComboBox>("StatutD")->setCurrentText(QStringLiteral("RESPINS"));
            field<QComboBox>("MotivC")->setEditText(QStringLiteral("Venituri peste limita"));
        }
    }
    // The number filled in is 1, so a successful save moves the counter to 2, while a refused one
    // leaves it at 1.
    m_form->save();
    QCOMPARE(m_f.lastProblem(), problem);
    QCOMPARE(m_f.lastProblemAt(), at);
    QCOMPARE(m_form->saved(), problem.isEmpty());
    // The next number is stored only with a save.
    QCOMPARE(KeyCounters(m_f.dataFolder()).peekKey(SK::NrCere), problem.isEmpty() ? 2 : 1);
    // A too high income is reported twice, by a message box and by a balloon at the status. The
    // recorder keeps the two kinds apart, so the other refusals must leave the list of boxes
    // empty.
    if (change.startsWith("rich") && !problem.isEmpty()) {
        QCOMPARE(m_f.dialogs.messages().size(), 1);
        QCOMPARE(m_f.dialogs.messages()[0].heading, QStringLiteral("Memorare Cerere"));
        QCOMPARE(m_f.dialogs.messages()[0].text, QStringLiteral("\rCererea NU se incadreaza pentru ajutor!"));
        QCOMPARE(m_f.dialogs.messages()[0].kind, int(Dialogs::Error));
    } else {
        QVERIFY(m_f.dialogs.messages().isEmpty());
    }
}

// Doubts the clerk may overrule, unlike the refusals in saveChecks. Each row names the one
// question its seeded data provokes, with its exact text and icon.
void TestApplicationEditor::questions_data()
{
    QTest::addColumn<QString>("seed");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::newRow("incorrect CNP") << "bad cnp"
                                   << "Verificare date"
                                   << "\rCNP incorect!\rContinuam asa?" << int(Dialogs::Error);
    QTest::newRow("holder already in the month")
        << "holder"
        << "CNP existent"
        << "Exista deja acest titular in luna aceasta!\rIntroducem totusi cererea asa?" << int(Dialogs::Warning);
    QTest::newRow("holder is a member elsewhere")
        << "member"
        << "Validare Cerere"
        << "\rAcest CNP exista la Cererea \r5 la Membrul: POPESCU I.\rContinuam asa?" << int(Dialogs::Warning);
}

// Saves the same form twice, answering No and then Yes. No has to leave the application unsaved
// with the form still usable, and Yes has to carry the save through.
void TestApplicationEditor::questions()
{
    QFETCH(QString, seed);
    QFETCH(QString, heading);
    QFETCH(QString, text);
    QFETCH(int, kind);
    const Value month = Value::number(GuiAppFixture::Month);
    if (seed == "holder")
        QVERIFY(m_f.exec(QStringLiteral("INSERT INTO \"Cereri.dbf\" (NRCRT, LUNACRT, CNP, NR_CERE, DATACERE, LUNADEC) "
                                        "VALUES (9, ?, ?, 5, \"01.11.2024\", 24298)"),
                         {month, Value::text(m_holderCnp)}));
    if (seed == "member") {
        // The application takes the CNP "2", so that the holder's number is found only in the
        // member row below. The question names this application by its NR_CERE 5, not by its key
        // 9.
        QVERIFY(m_f.exec(QStringLiteral("INSERT INTO \"Cereri.dbf\" (NRCRT, LUNACRT, CNP, NR_CERE, DATACERE) "
                                        "VALUES (9, ?, \"2\", 5, \"01.11.2024\")"),
                         {month}));
        QVERIFY(m_f.exec(QStringLiteral("INSERT INTO \"Oameni.dbf\" (NROM, NRCRT, TITULAR, CNP, CALITATE) VALUES "
                                        "(1, 9, \"POPESCU I.\", ?, \"partener\")"),
                         {Value::text(m_holderCnp)}));
    }
    QVERIFY(m_form->pregatesteAdaugare());
    fillValid(seed == "bad cnp" ? QStringLiteral("1234") : QString());
    field<NumericEdit>("Nr_Cere")->setText(QStringLiteral("1"));
    // Drops whatever filling in the form has recorded, so the single message counted below comes
    // from the save.
    m_f.dialogs.clear();

    m_f.dialogs.setNextAnswer(Dialogs::AnswerNo);
    m_form->save();
    QVERIFY(!m_form->saved());
    QCOMPARE(m_f.dialogs.messages().size(), 1);
    QCOMPARE(m_f.dialogs.messages()[0].heading, heading);
    QCOMPARE(m_f.dialogs.messages()[0].text, text);
    QCOMPARE(m_f.dialogs.messages()[0].kind, kind);
    QCOMPARE(m_f.dialogs.messages()[0].buttons, int(Dialogs::DaNu));

    m_f.dialogs.setNextAnswer(Dialogs::AnswerYes);
    m_form->save();
    QVERIFY2(m_form->saved(), qPrintable(m_f.lastProblem()));

    if (seed == "holder") {
        // Modifying that application itself asks nothing (the one just added is gone again).
        QVERIFY(m_form->savedKey());
        // The application just added has the same CNP and month as number 9. If it stayed,
        // modifying number 9 would rightly ask about it, and the check that an application does
        // not count as its own duplicate would be lost.
        QVERIFY(m_f.exec(QStringLiteral("DELETE FROM \"Cereri.dbf\" WHERE NRCRT=?"),
                         {Value::number(double(*m_form->savedKey()))}));
        m_f.dialogs.clear();
        QVERIFY(m_form->pregatesteModificare(9));
        // The number is put back to 5 afterwards because fillValid sets it to 1. The CNP is again
        // the one stored in row 9 itself.
        fillValid();
        field<NumericEdit>("Nr_Cere")->setText(QStringLiteral("5"));
        m_form->save();
        QVERIFY(m_f.dialogs.messages().isEmpty());
        QVERIFY2(m_form->saved(), qPrintable(m_f.lastProblem()));
    }
}

// An application number has to be unique within the month in work and the year of the application
// date. Both rows lie in the same LUNACRT, but number 7 is dated 2023 and number 8 is dated 2024.
void TestApplicationEditor::sameNumberInAnotherYear()
{
    QVERIFY(m_f.exec(QStringLiteral("INSERT INTO \"Cereri.dbf\" (NRCRT, LUNACRT, NR_CERE, DATACERE, CNP) VALUES "
                                    "(1, ?, 7, \"20.12.2023\", \"1\"), (2, ?, 8, \"01.11.2024\", \"2\")"),
                     {Value::number(GuiAppFixture::Month), Value::number(GuiAppFixture::Month)}));
    QVERIFY(m_form->pregatesteAdaugare());
    fillValid();
    field<NumericEdit>("Nr_Cere")->setText(QStringLiteral("8"));
    m_form->save();
    QCOMPARE(m_f.lastProblem(), QStringLiteral("Mai exista acest numar de cerere in luna aceasta!"));
    QCOMPARE(m_f.lastProblemAt(), QStringLiteral("Nr_Cere"));
    QVERIFY(!m_form->saved());
    // The refused save has not used up a number: the counter is still where it started.
    QCOMPARE(KeyCounters(m_f.dataFolder()).peekKey(SK::NrCere), 1);

    m_f.dialogs.clear();
    // The same form is corrected and saved again. Number 7 passes because its other holder belongs
    // to 2023, and the counter then moves to 7 + 1 = 8.
    field<NumericEdit>("Nr_Cere")->setText(QStringLiteral("7"));
    m_form->save();
    QVERIFY2(m_f.dialogs.problems().isEmpty(), qPrintable(m_f.lastProblem()));
    QVERIFY(m_form->saved());
    QCOMPARE(KeyCounters(m_f.dataFolder()).peekKey(SK::NrCere), 8);

    // The application keeps its own number when modified.
    m_f.dialogs.clear();
    QVERIFY(m_form->pregatesteModificare(2));
    QCOMPARE(text("Nr_Cere"), QStringLiteral("8"));
    // The seeded row has no LUNADEC, so the form has no usable year to load, and the year check
    // would refuse the save before the number is looked at.
    field<NumericEdit>("AnulDec")->setText(QStringLiteral("2024"));
    fillValid(QStringLiteral("2"));
    field<NumericEdit>("Nr_Cere")->setText(QStringLiteral("8"));
    m_f.dialogs.setNextAnswer(Dialogs::AnswerYes); // CNP "2" is not correct
    m_form->save();
    QVERIFY2(m_f.dialogs.problems().isEmpty(), qPrintable(m_f.lastProblem()));
    QVERIFY(m_form->saved());
}

// Ending an application clears the aid and the supplement amounts but keeps who held the
// contracts. The record held by the form and the stored row are checked separately, since the
// form's labels and fields have to agree with what was written.
void TestApplicationEditor::ceasedIsSavedWithoutSupplements()
{
    // The income of 2800 for 2 members would be refused for an approved application, as in
    // saveChecks. It is no obstacle here because the status is changed to INCETAT before the save.
    QVERIFY(m_f.exec(
        QStringLiteral(
            "INSERT INTO \"Cereri.dbf\" (NRCRT, LUNACRT, LUNADEC, CNP, TITULAR, LOCALIT, NR_MEMBRI, TVENIT, CUAJUT, "
            "NR_LUNI, NR_CERE, DATACERE, STATUT, CUMODIF, SUMAL, TITG, CNPG, FURNG, CODCLG, PODG, SUMAG, TITE, FURNE, "
            "CODCLE, PODE, SUMAE, TITT, FURNT, CODCLT, SUMAT, STCIV, SITSCOL, MODPLATA, SITPROF) VALUES "
            "(3, ?, ?, ?, \"POPESCU ION\", \"SANDULENI\", 2, 2800, \"X\", 5, 12, \"02.11.2024\", \"APROBAT\", \"X\", "
            "20, "
            "\"POPESCU ION\", \"1\", \"E-ON\", \"G1\", \"P1\", 10.5, \"POPESCU ANA\", \"CEZ\", \"E1\", \"P2\", 70, "
            "\"X\", "
            "\"TERMO\", \"T1\", 10, \"DF\", \"S\", \"OP\", \"zidar\")"),
        {Value::number(GuiAppFixture::Month), Value::number(2024 * 12 + 10), Value::text(m_holderCnp)}));
    QVERIFY(m_form->pregatesteModificare(3));
    // Loaded as stored, the CNP without a look-up.
    QVERIFY(m_f.dialogs.problems().isEmpty());
    QCOMPARE(field<CnpEdit>("CNPEdit1")->text(), m_holderCnp);
    // The table holds short codes and the form shows their texts: DF and S are turned into list
    // entries. The profession "zidar" is shown as stored; the look-up of a returning applicant
    // treats such a value differently.
    QCOMPARE(field<QComboBox>("StCiv")->currentText(), QStringLiteral("Despartit /a in fapt"));
    QCOMPARE(field<QComboBox>("SitScol")->currentText(), QStringLiteral("Studii superioare"));
    QCOMPARE(field<QComboBox>("SitProf")->currentText(), QStringLiteral("zidar"));
    QCOMPARE(field<QComboBox>("ModPlata")->currentText(), QStringLiteral("OP"));
    QVERIFY(field<QCheckBox>("CuModif")->isChecked());
    QCOMPARE(field<QLabel>("ValG")->text(), QStringLiteral("11")); // 10.5, half up
    QCOMPARE(field<QLabel>("ValE")->text(), QStringLiteral("70"));
    QCOMPARE(field<QLabel>("ValT")->text(), QStringLiteral("10"));
    QVERIFY(field<QCheckBox>("SupL")->isChecked());

    field<QComboBox>("StatutD")->setCurrentText(QStringLiteral("INCETAT"));
    // Leading blanks, a doubled blank and quotes are there on purpose. The reason has to come out
    // as "S-a mutat din localitate" in the record, the table and the reasons file.
    field<QComboBox>("MotivC")->setEditText(QStringLiteral("  S-a mutat  din \"localitate\""));
    m_form->save();
    QVERIFY2(m_form->saved(), qPrintable(m_f.lastProblem()));
    const ApplicationRecord r = m_form->cerere();
    QCOMPARE(r.motivR, QStringLiteral("S-a mutat din localitate"));
    QVERIFY(!r.cuModif);
    QCOMPARE(r.sumaL, 0.0);
    // Of the gas contract the holder and the CNP "1" stay; supplier, client code, delivery point
    // and amount are emptied. The other two were stored without a CNP, so only the holder is left.
    QCOMPARE(r.gaz, (SupplementContract{"POPESCU ION", "1", "", "", "", 0}));
    QCOMPARE(r.electrica, (SupplementContract{"POPESCU ANA", "", "", "", "", 0}));
    QCOMPARE(r.termica, (SupplementContract{"X", "", "", "", "", 0}));
    QCOMPARE(field<QLabel>("ValG")->text(), QStringLiteral("0"));
    // The new reason joins the list and its file.
    QFile reasons(QDir(m_f.context->programFolder()).filePath("Motive.lst"));
    QVERIFY(reasons.open(QIODevice::ReadOnly));
    // This test wrote no reasons file beforehand, so the saved reason is its whole content, ended
    // by CR LF as the list is read in openingForAdding.
    QCOMPARE(reasons.readAll(), QByteArray("S-a mutat din localitate\r\n"));

    Dataset ds = m_f.query(QStringLiteral("SELECT STATUT, CUANTUM, TOTAL, SUMAG, FURNG, TITG, MOTIVR, CUMODIF, "
                                          "NR_LUNI FROM \"Cereri.dbf\""));
    ds.first();
    // A dBASE character column is padded with blanks to its width, so texts are trimmed before
    // they are compared.
    QCOMPARE(ds.value("STATUT").toText().trimmed(), QStringLiteral("INCETAT"));
    QCOMPARE(ds.value("CUANTUM").toNumber(), 0.0);
    QCOMPARE(ds.value("SUMAG").toNumber(), 0.0);
    QVERIFY(ds.value("FURNG").toText().trimmed().isEmpty());
    QCOMPARE(ds.value("TITG").toText().trimmed(), QStringLiteral("POPESCU ION"));
    QCOMPARE(ds.value("MOTIVR").toText().trimmed(), QStringLiteral("S-a mutat din localitate"));
    QVERIFY(ds.value("CUMODIF").toText().trimmed().isEmpty());
}

// An earlier application of the CNP, with members and every supplement.
void TestApplicationEditor::seedReturning(int lunaCrt)
{
    // Two applications share the CNP: number 10 in the given LUNACRT and number 11 with LUNACRT 0.
    // The second has different values throughout, so a look-up that took the wrong one would show
    // in every field compared. Application 10 claims 3 members, while only 2 are seeded below.
    QVERIFY(m_f.exec(
        QStringLiteral(
            "INSERT INTO \"Cereri.dbf\" (NRCRT, LUNACRT, CNP, TITULAR, LOCALIT, ADRESA, NR_MEMBRI, TVENIT, L416, ASF, "
            "NR_CERE, DATACERE, STATUT, SUMAL, TITG, CNPG, FURNG, CODCLG, PODG, SUMAG, TITE, CNPE, FURNE, CODCLE, "
            "PODE, "
            "SUMAE, TITT, FURNT, CODCLT, SUMAT, STCIV, SITSCOL, NRCAM, ASIG, COPII14, COPII18, SITPROF, MODPLATA) "
            "VALUES "
            "(10, ?, ?, \"IONESCU VASILE\", \"VALEA\", \"STR. LUNGA 3\", 3, 900, \"X\", \"\", 33, \"03.10.2024\", "
            "\"APROBAT\", 20, \"IONESCU V.\", \"111\", \"E-ON\", \"G1\", \"PG1\", 8, \"IONESCU M.\", \"222\", \"CEZ\", "
            "\"E1\", \"PE1\", 70, \"IONESCU T.\", \"TERMO\", \"T1\", 10, \"V\", \"M\", 3, \"X\", 1, 0, \"pensionar\", "
            "\"OP\"), "
            "(11, 0, ?, \"VECHI\", \"ALTA\", \"\", 1, 100, \"\", \"\", 4, \"01.01.2020\", \"APROBAT\", 0, \"\", \"\", "
            "\"\", "
            "\"\", \"\", 0, \"\", \"\", \"\", \"\", \"\", 0, \"\", \"\", \"\", 0, \"C\", \"FS\", 1, \"\", 0, 0, \"\", "
            "\"CEC\")"),
        {Value::number(lunaCrt), Value::text(m_holderCnp), Value::text(m_holderCnp)}));
    // Members 500 and 501 belong to application 10, and 502 belongs to the other one and must not
    // be copied. The child was born in 2015, so it counts among those up to 14 on the application
    // date in 2024.
    QVERIFY(m_f.exec(QStringLiteral("INSERT INTO \"Oameni.dbf\" (NROM, NRCRT, TITULAR, CNP, VENIT, CALITATE) VALUES "
                                    "(500, 10, \"IONESCU VASILE\", ?, 900, \"beneficiar\"), "
                                    "(501, 10, \"IONESCU MIA\", ?, 0, \"copil\"), "
                                    "(502, 11, \"VECHI\", \"\", 100, \"beneficiar\")"),
                     {Value::text(m_holderCnp), Value::text(GuiAppFixture::cnp(6, QDate(2015, 6, 1)))}));
}

// LUNACRT 1 and 2 are no months here but mark the two kinds of beneficiary lists. The look-up
// finds the application in all three cases, and only the opening words of the balloon change.
void TestApplicationEditor::returningApplicant_data()
{
    QTest::addColumn<int>("lunaCrt");
    QTest::addColumn<QString>("balloon");
    QTest::newRow("an earlier month") << GuiAppFixture::Month - 1 << "A mai depus cererea nr.33 / 03.10.2024.";
    QTest::newRow("minimum income beneficiary") << 1 << "Beneficiar VMG cererea nr.33 / 03.10.2024.";
    QTest::newRow("family allowance beneficiary") << 2 << "Beneficiar ASF cererea nr.33 / 03.10.2024.";
}

// Typing a known CNP into a new application fills the form from the earlier one. Personal data and
// contracts are carried over, the amounts are taken from the current admin values, and the members
// are copied under fresh keys.
void TestApplicationEditor::returningApplicant()
{
    QFETCH(int, lunaCrt);
    seedReturning(lunaCrt);
    // The gas amount stored with the old application is 8, so the 12 expected further down can
    // only come from the admin data.
    setAdmin([](AdminData& d) { d.indG = 12; }); // today's values, not the stored ones
    QVERIFY(KeyCounters(m_f.dataFolder()).setKey(SK::NrOm, 900));
    QVERIFY(m_form->pregatesteAdaugare());
    auto* cnp = field<CnpEdit>("CNPEdit1");
    // Twelve of the thirteen digits must not start the look-up. The last digit completes the
    // number, and a single balloon shows that the look-up ran once.
    QTest::keyClicks(cnp, m_holderCnp.left(12));
    QVERIFY(m_f.dialogs.problems().isEmpty());
    QTest::keyClicks(cnp, m_holderCnp.right(1));

    QCOMPARE(m_f.dialogs.problems().size(), 1);
    QTEST(m_f.lastProblem(), "balloon");
    QCOMPARE(m_f.lastProblemAt(), QStringLiteral("CNPEdit1"));
    QCOMPARE(text("Edit2"), QStringLiteral("IONESCU VASILE"));
    QCOMPARE(field<QComboBox>("Localit")->currentText(), QStringLiteral("VALEA"));
    QCOMPARE(text("Adresa"), QStringLiteral("STR. LUNGA 3"));
    // The stored total is kept although only 2 members are copied, because the totals here do not
    // follow the member list. newNumberingAndTotalsAfterLookUp shows the other case.
    QCOMPARE(text("NrMembri"), QStringLiteral("3"));
    QCOMPARE(text("VenitTotal"), QStringLiteral("900.00"));
    QVERIFY(field<QCheckBox>("L416")->isChecked());
    QVERIFY(!field<QCheckBox>("ASF")->isChecked());
    QCOMPARE(field<QComboBox>("ModPlata")->currentText(), QStringLiteral("OP"));
    QCOMPARE(field<QComboBox>("StCiv")->currentText(), QStringLiteral("Vaduv /a"));
    QCOMPARE(field<QComboBox>("SitScol")->currentText(), QStringLiteral("Studii medii"));
    QCOMPARE(field<QComboBox>("SitProf")->currentText(), QStringLiteral("pensionar"));
    QVERIFY(field<QCheckBox>("Asig")->isChecked());
    QCOMPARE(text("NrCam"), QStringLiteral("3"));
    QCOMPARE(text("Copii14"), QStringLiteral("1"));
    QCOMPARE(text("Nr_Cere"), QStringLiteral("33"));
    // Supplements with today's values; electricity as IndE; thermal energy not carried over.
    QCOMPARE(field<QLabel>("ValL")->text(), QStringLiteral("20"));
    QCOMPARE(field<QLabel>("ValG")->text(), QStringLiteral("12"));
    // The old application had 70, the amount for a sole source of energy. The copy gets the
    // ordinary 30, so the higher amount has to be chosen again in the supplement dialog.
    QCOMPARE(field<QLabel>("ValE")->text(), QStringLiteral("30"));
    QCOMPARE(field<QLabel>("ValT")->text(), QStringLiteral("0"));
    const ApplicationRecord r = m_form->cerere();
    QCOMPARE(r.gaz, (SupplementContract{"IONESCU V.", "111", "E-ON", "G1", "PG1", 12}));
    QCOMPARE(r.electrica, (SupplementContract{"IONESCU M.", "222", "CEZ", "E1", "PE1", 30}));
    QCOMPARE(r.termica, SupplementContract{});
    // The members, copied under new keys, waiting for the application's key.
    const auto members = m_form->membri().rows(ApplicationRecord::NewKey).value();
    QCOMPARE(members.size(), 2);
    // The counter was set to 900 above, so the two copies take 900 and 901 instead of their old
    // keys 500 and 501.
    QCOMPARE(members[0].nrom, 900);
    QCOMPARE(members[1].nrom, 901);
    QCOMPARE(members[1].titular, QStringLiteral("IONESCU MIA"));
    QCOMPARE(field<QTableWidget>("MembriGrid")->rowCount(), 2);
    QCOMPARE(field<QTableWidget>("MembriGrid")->item(1, 3)->text(), QStringLiteral("copil"));
    // Still the three seeded rows: the copies live in the form's temporary members table until the
    // application is saved.
    QCOMPARE(rows("Oameni.dbf"), 3);
}

// Covers the choices that change a look-up: a new number in place of the old one, totals counted
// from the copied members, and the narrower copying while an existing application is being
// modified.
void TestApplicationEditor::newNumberingAndTotalsAfterLookUp()
{
    seedReturning(GuiAppFixture::Month - 1);
    // Without a WHERE clause this changes both applications, so the profession is an unlisted one
    // whichever of them the look-up takes.
    QVERIFY(m_f.exec(QStringLiteral("UPDATE \"Cereri.dbf\" SET SITPROF=\"zidar\"")));
    QVERIFY(KeyCounters(m_f.dataFolder()).setKey(SK::NrCere, 77));
    QVERIFY(m_f.settings->writeSetting(SK::Index, SK::Actualizare, QStringLiteral("2")));
    QVERIFY(m_form->pregatesteAdaugare());
    field<QCheckBox>("NewNo")->setChecked(true);
    // The children are counted by their age on this date. It is set explicitly because an opening
    // does not reset it.
    field<QDateEdit>("DataCereD")->setDate(QDate(2024, 11, 4));
    // Set after the NewNo box, since the look-up reads that box to decide between the counter's 77
    // and the old number 33.
    field<CnpEdit>("CNPEdit1")->setText(m_holderCnp);
    QCOMPARE(text("Nr_Cere"), QStringLiteral("77"));
    // A profession that is not offered is not taken.
    QVERIFY(field<QComboBox>("SitProf")->currentText().isEmpty());
    // With "Actualizare in cerere" the totals follow the copied members: 2, not 3.
    QCOMPARE(text("NrMembri"), QStringLiteral("2"));
    QCOMPARE(text("VenitTotal"), QStringLiteral("900.00"));
    QCOMPARE(text("Copii14"), QStringLiteral("1"));

    // Modifying copies the fields but neither supplements nor members.
    QVERIFY(m_f.exec(QStringLiteral("INSERT INTO \"Cereri.dbf\" (NRCRT, LUNACRT, CNP, NR_CERE, TITULAR) VALUES "
                                    "(12, ?, \"\", 2, \"ALTCINEVA\")"),
                     {Value::number(GuiAppFixture::Month)}));
    m_f.dialogs.clear();
    QVERIFY(m_form->pregatesteModificare(12));
    // The tick outlives the opening, as notResetBetweenOpenings shows. It is taken off so that
    // this look-up brings the old number 33.
    field<QCheckBox>("NewNo")->setChecked(false);
    field<CnpEdit>("CNPEdit1")->setText(m_holderCnp);
    QCOMPARE(text("Edit2"), QStringLiteral("IONESCU VASILE"));
    QCOMPARE(text("Nr_Cere"), QStringLiteral("33"));
    // Application 10 had a gas contract and two members, so the 0 here and the empty grid below
    // show that neither was copied into the application being modified.
    QCOMPARE(field<QLabel>("ValG")->text(), QStringLiteral("0"));
    QCOMPARE(field<QTableWidget>("MembriGrid")->rowCount(), 0);
    QCOMPARE(m_f.dialogs.problems().size(), 1);
}

// While an application is modified, its members are edited directly in Oameni.dbf. Cancelling the
// form therefore does not bring back a deleted member, and the application's own row keeps its old
// totals.
void TestApplicationEditor::cancelledModificationKeepsDeletedMember()
{
    QVERIFY(!m_form->modificaCerere(99)); // not found: not shown
    QVERIFY(!m_form->isVisible());

    QVERIFY(m_f.exec(QStringLiteral("INSERT INTO \"Cereri.dbf\" (NRCRT, LUNACRT, NR_MEMBRI, TVENIT, TITULAR) VALUES "
                                    "(20, ?, 2, 700, \"POP ION\")"),
                     {Value::number(GuiAppFixture::Month)}));
    // The member with key 2 is inserted first and also comes first by name. The grid is expected
    // to start with POP ION, so it follows neither the insertion nor the alphabet.
    QVERIFY(
        m_f.exec(QStringLiteral("INSERT INTO \"Oameni.dbf\" (NROM, NRCRT, TITULAR, VENIT, CALITATE) VALUES "
                                "(2, 20, \"POP ANA\", 200, \"partener\"), (1, 20, \"POP ION\", 500, \"beneficiar\")")));
    QVERIFY(m_form->pregatesteModificare(20));
    QVERIFY(!m_form->membri().isTemporary());
    auto* grid = field<QTableWidget>("MembriGrid");
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("POP ION"));
    grid->selectRow(1);
    // The answer has to be set before the call, because deleteMember asks before it deletes. With
    // No the grid keeps both rows.
    m_f.dialogs.setNextAnswer(Dialogs::AnswerNo);
    m_form->deleteMember();
    QCOMPARE(grid->rowCount(), 2);
    m_f.dialogs.setNextAnswer(Dialogs::AnswerYes);
    m_form->deleteMember();
    QCOMPARE(m_f.dialogs.messages().last().heading, QStringLiteral("Stergere Membru"));
    QCOMPARE(m_f.dialogs.messages().last().text, QStringLiteral("Stergeti pe POP ANA ?"));
    QCOMPARE(grid->rowCount(), 1);
    m_form->reject();
    m_form->dupaInchidere();
    QVERIFY(!m_form->saved());

    Dataset om = m_f.query(QStringLiteral("SELECT TITULAR FROM \"Oameni.dbf\" WHERE NRCRT=20"));
    QCOMPARE(om.recordCount(), 1);
    om.first();
    QCOMPARE(om.value(0).toText().trimmed(), QStringLiteral("POP ION"));
    // The row still says 2 members and 700, although one member with an income of 200 is gone. The
    // application's totals are written only by a save.
    Dataset app = m_f.query(QStringLiteral("SELECT NR_MEMBRI, TVENIT FROM \"Cereri.dbf\" WHERE NRCRT=20"));
    app.first();
    QCOMPARE(app.value(0).toNumber(), 2.0);
    QCOMPARE(app.value(1).toNumber(), 700.0);
}

// Walks through adding and modifying members and watches two things: what the dialog proposes each
// time, and when the totals on the form follow the list.
void TestApplicationEditor::membersPanel()
{
    QVERIFY(m_form->pregatesteAdaugare());
    field<CnpEdit>("CNPEdit1")->setText(m_holderCnp);
    field<QLineEdit>("Edit2")->setText(QStringLiteral("POPESCU ION VASILE"));
    field<NumericEdit>("NrMembri")->setText(QStringLiteral("4"));
    // Taken off to show that typed totals survive the additions. The 4 members entered above must
    // still be there after two have been added.
    field<QCheckBox>("Actualizare")->setChecked(false);
    MemberDialog* dialog = m_form->memberDialog();
    QStringList proposed;
    // Notes what the dialog proposes, then fills it in and confirms. The steps are given to
    // onModal before addMember opens the dialog, because the call does not come back until the
    // dialog is closed.
    auto add = [&](const QString& name, const QString& venit) {
        onModal(QStringLiteral("TAddMembru"), [&, name, venit](QDialog* d) {
            proposed << d->windowTitle() + u'|' + d->findChild<QLineEdit*>("Titular")->text() + u'|'
                            + d->findChild<CnpEdit*>("CNP")->text() + u'|'
                            + d->findChild<QComboBox*>("Calitate")->currentText() + u'|'
                            + d->findChild<QLineEdit*>("Venit")->text();
            d->findChild<QLineEdit*>("Titular")->setText(name);
            d->findChild<CnpEdit*>("CNP")->clear();
            d->findChild<QLineEdit*>("Venit")->setText(venit);
            m_f.dialogs.setNextAnswer(Dialogs::AnswerYes); // the empty CNP
            d->findChild<QPushButton*>("BitBtn1")->click();
        });
        m_form->addMember();
    };
    add(QStringLiteral("POPESCU ION VASILE"), QStringLiteral("1000"));
    add(QStringLiteral("POPESCU ANA"), QStringLiteral("250.5"));
    // The first member proposed is the holder with the CNP. Once the list has an entry, only the
    // family name and a blank are proposed, so that a first name can be typed after it, and the
    // CNP stays empty.
    QCOMPARE(proposed[0], "Adauga membru|POPESCU ION VASILE|" + m_holderCnp + "|beneficiar|0.00");
    QCOMPARE(proposed[1], QStringLiteral("Adauga membru|POPESCU ||beneficiar|0.00"));
    auto* grid = field<QTableWidget>("MembriGrid");
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->currentRow(), 1); // the new member is selected
    // Without "Actualizare in cerere" the totals stay as typed.
    QCOMPARE(text("NrMembri"), QStringLiteral("4"));
    QCOMPARE(text("VenitTotal"), QStringLiteral("0"));
    // Ticking it recomputes them.
    field<QCheckBox>("Actualizare")->click();
    QCOMPARE(text("NrMembri"), QStringLiteral("2"));
    // 1000 + 250.50. The totals typed or left on the form before the tick are replaced, not added
    // to.
    QCOMPARE(text("VenitTotal"), QStringLiteral("1250.50"));

    // With "Goleste casutele" the dialog starts empty.
    dialog->findChild<QCheckBox*>("Goleste")->setChecked(true);
    add(QStringLiteral("POPESCU DAN"), QStringLiteral("0"));
    QCOMPARE(proposed[2], QStringLiteral("Adauga membru|||beneficiar|"));
    QCOMPARE(text("NrMembri"), QStringLiteral("3"));

    // Modifying the selected member.
    grid->selectRow(1);
    onModal(QStringLiteral("TAddMembru"), [&](QDialog* d) {
        proposed << d->windowTitle() + u'|' + d->findChild<QLineEdit*>("Titular")->text();
        d->findChild<QLineEdit*>("Venit")->setText(QStringLiteral("300"));
        // The CNP of this member was cleared when she was added, so confirming the dialog raises
        // the question about the empty CNP again.
        m_f.dialogs.setNextAnswer(Dialogs::AnswerYes);
        d->findChild<QPushButton*>("BitBtn1")->click();
    });
    m_form->modifyMember();
    // The box for an empty start is still ticked, yet the member's name is there: it affects
    // adding and not modifying.
    QCOMPARE(proposed[3], QStringLiteral("Modificare membru|POPESCU ANA"));
    QCOMPARE(grid->currentRow(), 1);
    QCOMPARE(grid->item(1, 2)->text(), QStringLiteral("300.00"));
    // 1000 + 300 + 0 after the change from 250.50. The grid keeps the modified row selected, so a
    // second change would meet the same member.
    QCOMPARE(text("VenitTotal"), QStringLiteral("1300.00"));

    // Nothing happens on an empty list.
    QVERIFY(m_form->pregatesteAdaugare());
    m_f.dialogs.clear();
    m_form->modifyMember();
    m_form->deleteMember();
    QVERIFY(m_f.dialogs.messages().isEmpty());
}

// A member up to the 14th birthday counts in Copii14, and from that birthday up to and including
// the 18th in Copii18. One day past the 18th birthday the member counts in neither.
void TestApplicationEditor::childrenBoundaries_data()
{
    QTest::addColumn<QDate>("birth");
    QTest::addColumn<QString>("copii14");
    QTest::addColumn<QString>("copii18");
    // Application date 04.11.2024.
    QTest::newRow("exactly 18 years: child over 14") << QDate(2006, 11, 4) << "0"
                                                     << "1";
    QTest::newRow("a day over 18: adult") << QDate(2006, 11, 3) << "0"
                                          << "0";
    QTest::newRow("exactly 14 years: over 14") << QDate(2010, 11, 4) << "0"
                                               << "1";
    QTest::newRow("a day under 14: up to 14") << QDate(2010, 11, 5) << "1"
                                              << "0";
}

// Adds one member with the given birth date and reads the two counts. The role is left as
// proposed, so the age comes from the CNP alone.
void TestApplicationEditor::childrenBoundaries()
{
    QFETCH(QDate, birth);
    // Without the ticked box the counts would not follow the member list. The setting has to be
    // written before the form is prepared, which is when it is read.
    QVERIFY(m_f.settings->writeSetting(SK::Index, SK::Actualizare, QStringLiteral("2")));
    QVERIFY(m_form->pregatesteAdaugare());
    field<QDateEdit>("DataCereD")->setDate(QDate(2024, 11, 4));
    field<QLineEdit>("Edit2")->setText(QStringLiteral("POP ION"));
    // The first CNP digit has to agree with the century of the birth date: 5 for a man born from
    // 2000 on, 1 for one born in the 1900s.
    const int s = birth.year() >= 2000 ? 5 : 1;
    onModal(QStringLiteral("TAddMembru"), [&](QDialog* d) {
        d->findChild<QLineEdit*>("Titular")->setText(QStringLiteral("POP MIC"));
        d->findChild<CnpEdit*>("CNP")->setText(GuiAppFixture::cnp(s, birth));
        d->findChild<QPushButton*>("BitBtn1")->click();
    });
    m_form->addMember();
    QCOMPARE(text("NrMembri"), QStringLiteral("1"));
    QTEST(text("Copii14"), "copii14");
    QTEST(text("Copii18"), "copii18");
}

// Opens the supplement dialogs through the editor's own buttons and checks the amounts that come
// back to the form after confirming, escaping and deleting.
void TestApplicationEditor::supplementsThroughTheEditor()
{
    QVERIFY(m_form->pregatesteAdaugare());
    field<CnpEdit>("CNPEdit1")->setText(m_holderCnp);
    field<QLineEdit>("Edit2")->setText(QStringLiteral("POPESCU ION"));
    QString seen;
    onModal(QStringLiteral("TSelSupliment"), [&](QDialog* d) {
        // A new application's holder is proposed as contract holder.
        seen = d->findChild<QLabel*>("TitluC")->text() + u'|' + d->findChild<QLineEdit*>("TIT")->text() + u'|'
               + d->findChild<CnpEdit*>("CNP")->text();
        d->findChild<QComboBox*>("Furnizor")->setEditText(QStringLiteral("E-ON"));
        d->findChild<QLineEdit*>("CodClient")->setText(QStringLiteral("G123"));
        d->findChild<QPushButton*>("MemoBut")->click();
    });
    field<QPushButton>("SupGB")->click();
    QCOMPARE(seen, "Supliment Gaz|POPESCU ION|" + m_holderCnp);
    QCOMPARE(field<QLabel>("ValG")->text(), QStringLiteral("10"));

    onModal(QStringLiteral("TSelSupliment"), [&](QDialog* d) {
        d->findChild<QComboBox*>("Furnizor")->setEditText(QStringLiteral("CEZ"));
        d->findChild<QLineEdit*>("CodClient")->setText(QStringLiteral("E123"));
        // Marks electricity as the only source of energy, which raises the amount from the
        // ordinary 30 to 70.
        d->findChild<QCheckBox*>("Singura")->setChecked(true);
        d->findChild<QPushButton*>("MemoBut")->click();
    });
    field<QPushButton>("SubEB")->click();
    QCOMPARE(field<QLabel>("ValE")->text(), QStringLiteral("70"));

    // Opens the electricity dialog, notes whether the box is ticked and leaves with Escape. The
    // click returns after the dialog has closed, so the noted value is final when it is returned.
    auto reopen = [&] {
        bool ticked = false;
        onModal(QStringLiteral("TSelSupliment"), [&](QDialog* d) {
            ticked = d->findChild<QCheckBox*>("Singura")->isChecked();
            QTest::keyClick(d, Qt::Key_Escape);
        });
        field<QPushButton>("SubEB")->click();
        return ticked;
    };
    QVERIFY(reopen());
    // The tick is not kept as such but worked out by comparing the amount with indE2: the stored
    // 70 equals the old value and ticks the box, and against 75 it no longer does.
    setAdmin([](AdminData& d) { d.indE2 = 75; });
    QVERIFY(!reopen());
    QCOMPARE(field<QLabel>("ValE")->text(), QStringLiteral("70")); // closed without change

    // Deleting the gas supplement.
    onModal(QStringLiteral("TSelSupliment"), [&](QDialog* d) {
        m_f.dialogs.setNextAnswer(Dialogs::AnswerYes);
        d->findChild<QPushButton*>("DelBut")->click();
    });
    field<QPushButton>("SupGB")->click();
    QCOMPARE(field<QLabel>("ValG")->text(), QStringLiteral("0"));
    // Deleting empties the whole contract, including its holder. That differs from ending an
    // application, where the holder stays.
    QCOMPARE(m_form->cerere().gaz, SupplementContract{});

    field<QCheckBox>("SupL")->click();
    QCOMPARE(field<QLabel>("ValL")->text(), QStringLiteral("0"));
    QCOMPARE(m_form->cerere().sumaL, 0.0);
    field<QCheckBox>("SupL")->click();
    QCOMPARE(field<QLabel>("ValL")->text(), QStringLiteral("20"));
}

// Return has to act as Tab does in this form and must not press a default button. Escape leaves
// without writing anything, which the empty tables confirm.
void TestApplicationEditor::enterMovesAndEscapeCancels()
{
    QStringList path;
    onModal(QStringLiteral("AddCerereF"), [&](QDialog* d) {
        d->activateWindow();
        // Key events go to the focused widget, and QApplication has none until the window is
        // active. If the wait fails, QVERIFY leaves only this lambda, and the dialog stays open
        // until the watchdog rejects it.
        QVERIFY(QTest::qWaitForWindowActive(d));
        field<CnpEdit>("CNPEdit1")->setFocus();
        // The name is noted before each key press, so nine presses give the nine controls from the
        // CNP to the locality. The last one moves on from there, and Escape is sent to whatever
        // has the focus then.
        for (int i = 0; i < 9; ++i) {
            path << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    QVERIFY(!m_form->adaugaCerere());
    QCOMPARE(path, (QStringList{"CNPEdit1", "Nr_Cere", "NewNo", "DataCereD", "LunaDec", "AnulDec", "Nr_Luni", "Edit2",
                                "Localit"}));
    QCOMPARE(rows("Cereri.dbf"), 0);
    QCOMPARE(rows("Oameni.dbf"), 0);
}

// Whatever the status shows beside it, the editor needs no more room than a 1024 x 768
// screen leaves a window under its title bar and beside a task bar, and opens within
// the screen's free area.
void TestApplicationEditor::opensWithinTheScreen()
{
    auto* status = field<QComboBox>("StatutD");
    for (int i = 0; i < status->count(); ++i) {
        // Set before the form is prepared, since an opening leaves the status as it is. Each
        // status thus gets measured with the controls it shows.
        status->setCurrentIndex(i);
        QVERIFY(m_form->pregatesteAdaugare());
        // The limits work out at 1024 - 16 = 1008 wide and 768 - 80 = 688 high. The failure text
        // names the status, so the control that needs the room is easy to find.
        const QSize needed = m_form->minimumSizeHint();
        QVERIFY2(needed.width() <= 1024 - 16 && needed.height() <= 768 - 40 - 40,
                 qPrintable(
                     QStringLiteral("%1: %2x%3").arg(status->currentText()).arg(needed.width()).arg(needed.height())));
        m_form->reject();
        m_form->dupaInchidere();
    }
    QSize opened;
    QSize room;
    onModal(QStringLiteral("AddCerereF"), [&](QDialog* d) {
        opened = d->frameGeometry().size();
        // opened minus the dialog's size is the window frame. On a screen smaller than the form's
        // least size plus that frame, the limit becomes this least size, as a window cannot be
        // opened smaller than that.
        room = d->screen()->availableGeometry().size().expandedTo(d->minimumSizeHint() + opened - d->size());
        // A status that shows the reason instead of "cu modificare" does not widen the form.
        const QSize before = d->size();
        for (const QString& s : {QStringLiteral("INCETAT"), QStringLiteral("APROBAT"), QStringLiteral("RESPINS")}) {
            field<QComboBox>("StatutD")->setCurrentText(s);
            // Lets the layout react to the change of status before the size is compared.
            QApplication::processEvents();
            QVERIFY2(d->size() == before, qPrintable(QStringLiteral("%1: %2 wide").arg(s).arg(d->width())));
        }
        // Squeezed to the least, the short lists still show their longest item whole.
        d->resize(d->minimumSizeHint());
        QApplication::processEvents();
        for (const char* name : {"StatutD", "StCiv", "SitScol", "SitProf", "ModPlata", "LunaDec"}) {
            auto* c = field<QComboBox>(name);
            int widest = 0;
            for (int i = 0; i < c->count(); ++i)
                widest = std::max(widest, c->fontMetrics().horizontalAdvance(c->itemText(i)));
            // The width less the height is counted as room for text, which leaves a square at the
            // side for the arrow. The control's name is the failure text.
            QVERIFY2(widest <= c->width() - c->height(), name);
        }
        d->reject();
    });
    QVERIFY(!m_form->adaugaCerere());
    QVERIFY2(opened.isValid() && opened.width() <= room.width() && opened.height() <= room.height(),
             qPrintable(QStringLiteral("%1x%2 on %3x%4")
                            .arg(opened.width())
                            .arg(opened.height())
                            .arg(room.width())
                            .arg(room.height())));
}

// One application entered as a clerk would do it: nested dialogs for three members and two
// supplements, then the save button. Afterwards the application, its members, the log, the counter
// and the settings are compared with values worked out from the input.
void TestApplicationEditor::endToEnd()
{
    QVERIFY(KeyCounters(m_f.dataFolder()).setKey(SK::NrCrt, 70));
    const QString partner = GuiAppFixture::cnp(2, QDate(1978, 8, 20));
    const QString child = GuiAppFixture::cnp(6, QDate(2014, 2, 2));
    onModal(QStringLiteral("AddCerereF"), [&](QDialog*) {
        QTest::keyClicks(field<CnpEdit>("CNPEdit1"), m_holderCnp);
        QTest::keyClicks(field<QLineEdit>("Edit2"), QStringLiteral("popescu ion"));
        field<QComboBox>("Localit")->setEditText(QStringLiteral("SANDULENI"));
        QTest::keyClicks(field<QLineEdit>("Adresa"), QStringLiteral("str. mare 1"));
        // Ticked before the members are added, so that the totals follow them and none has to be
        // typed. The closing step also stores it, which is checked at the very end.
        field<QCheckBox>("Actualizare")->setChecked(true);
        const std::tuple<QString, QString, QString, QString> members[] = {
            {"POPESCU ION", m_holderCnp, "1500", "beneficiar"},
            {"POPESCU ANA", partner, "300", "partener"},
            {"POPESCU MIHAI", child, "0", "copil"}};
        for (const auto& [name, cnp, venit, role] : members) {
            // Registered anew for each member, before the button is clicked. The click returns
            // once the dialog has closed, so the references to the loop's values are still valid
            // when the steps run.
            onModal(QStringLiteral("TAddMembru"), [&](QDialog* d) {
                d->findChild<QLineEdit*>("Titular")->setText(name);
                d->findChild<CnpEdit*>("CNP")->setText(cnp);
                d->findChild<QLineEdit*>("Venit")->setText(venit);
                d->findChild<QComboBox*>("Calitate")->setCurrentText(role);
                d->findChild<QPushButton*>("BitBtn1")->click();
            });
            field<QPushButton>("AddMembruB")->click();
        }
        onModal(QStringLiteral("TSelSupliment"), [](QDialog* d) {
            d->findChild<QComboBox*>("Furnizor")->setEditText(QStringLiteral("E-ON GAZ"));
            d->findChild<QLineEdit*>("CodClient")->setText(QStringLiteral("G-100200"));
            d->findChild<QLineEdit*>("POD")->setText(QStringLiteral("RO001"));
            d->findChild<QPushButton*>("MemoBut")->click();
        });
        field<QPushButton>("SupGB")->click();
        onModal(QStringLiteral("TSelSupliment"), [](QDialog* d) {
            d->findChild<QComboBox*>("Furnizor")->setEditText(QStringLiteral("CEZ VANZARE"));
            d->findChild<QLineEdit*>("CodClient")->setText(QStringLiteral("E-300400"));
            d->findChild<QPushButton*>("MemoBut")->click();
        });
        field<QPushButton>("SubEB")->click();
        field<QPushButton>("SaveBut")->click();
    });
    // True tells that the application was saved. With no problems and no messages, data this
    // complete goes through without a single question.
    QVERIFY(m_form->adaugaCerere());
    QVERIFY2(m_f.dialogs.problems().isEmpty(), qPrintable(m_f.lastProblem()));
    QVERIFY(m_f.dialogs.messages().isEmpty());

    // The editor stored the application itself.
    QCOMPARE(m_form->savedKey(), std::optional<qint64>(70));

    Dataset c = m_f.query(QStringLiteral("SELECT * FROM \"Cereri.dbf\""));
    QCOMPARE(c.recordCount(), 1);
    c.first();
    QCOMPARE(c.value("NRCRT").toNumber(), 70.0);
    QCOMPARE(c.value("LUNACRT").toNumber(), double(GuiAppFixture::Month));
    // 2024 * 12 + 10 = 24298 stands for November 2024, as the month is counted from 0.
    QCOMPARE(c.value("LUNADEC").toNumber(), double(2024 * 12 + 10));
    QCOMPARE(c.value("TITULAR").toText().trimmed(), QStringLiteral("POPESCU ION"));
    QCOMPARE(c.value("CNP").toText().trimmed(), m_holderCnp);
    QCOMPARE(c.value("ADRESA").toText().trimmed(), QStringLiteral("STR. MARE 1"));
    QCOMPARE(c.value("NR_MEMBRI").toNumber(), 3.0);
    QCOMPARE(c.value("TVENIT").toNumber(), 1800.0);
    // 1500 + 300 + 0 = 1800, shared by 3 members. The table row that sets the aid is chosen by
    // this figure.
    QCOMPARE(c.value("VENITM").toNumber(), 600.0);
    QCOMPARE(c.value("CUANTUM").toNumber(), 192.0); // 560 < 600 <= 680: row 5
    QCOMPARE(c.value("NR_LUNI").toNumber(), 5.0);
    // 192 for each of 5 months. The supplements of 20, 10 and 30 are kept in their own columns and
    // are not part of the total.
    QCOMPARE(c.value("TOTAL").toNumber(), 960.0);
    QCOMPARE(c.value("CUAJUT").toText(), QStringLiteral("X"));
    QCOMPARE(c.value("SUMAL").toNumber(), 20.0);
    QCOMPARE(c.value("SUMAG").toNumber(), 10.0);
    QCOMPARE(c.value("FURNG").toText().trimmed(), QStringLiteral("E-ON GAZ"));
    QCOMPARE(c.value("CODCLG").toText().trimmed(), QStringLiteral("G-100200"));
    QCOMPARE(c.value("PODG").toText().trimmed(), QStringLiteral("RO001"));
    // The holder was not typed in the supplement dialog; it is the one proposed there from the
    // form.
    QCOMPARE(c.value("TITG").toText().trimmed(), QStringLiteral("POPESCU ION"));
    QCOMPARE(c.value("SUMAE").toNumber(), 30.0);
    QCOMPARE(c.value("FURNE").toText().trimmed(), QStringLiteral("CEZ VANZARE"));
    QCOMPARE(c.value("SUMAT").toNumber(), 0.0);
    QCOMPARE(c.value("NR_CERE").toNumber(), 1.0);
    QCOMPARE(c.value("DATACERE").toDate(), QDate(2024, 11, 4));
    QCOMPARE(c.value("STATUT").toText().trimmed(), QStringLiteral("APROBAT"));
    QCOMPARE(c.value("STCIV").toText().trimmed(), QStringLiteral("C"));
    QCOMPARE(c.value("SITSCOL").toText().trimmed(), QStringLiteral("FS"));
    // The child born in February 2014 is 10 on the application date.
    QCOMPARE(c.value("COPII14").toNumber(), 1.0);
    QCOMPARE(c.value("COPII18").toNumber(), 0.0);
    QCOMPARE(c.value("MODPLATA").toText().trimmed(), QStringLiteral("CEC"));

    Dataset o =
        m_f.query(QStringLiteral("SELECT NRCRT, TITULAR, CNP, VENIT, CALITATE FROM \"Oameni.dbf\" ORDER BY NROM"));
    QCOMPARE(o.recordCount(), 3);
    QStringList seen;
    for (o.first(); !o.eof(); o.next()) {
        // Until the save the members waited under a provisional key in the temporary table. All
        // three must now carry the application's key.
        QCOMPARE(o.value(0).toNumber(), 70.0);
        seen << o.value(1).toText().trimmed() + u'/' + o.value(2).toText().trimmed() + u'/'
                    + QString::number(o.value(3).toNumber()) + u'/' + o.value(4).toText().trimmed();
    }
    QCOMPARE(seen, (QStringList{"POPESCU ION/" + m_holderCnp + "/1500/beneficiar",
                                "POPESCU ANA/" + partner + "/300/partener", "POPESCU MIHAI/" + child + "/0/copil"}));
    // The temporary members table is deleted once its rows have gone into Oameni.dbf.
    QVERIFY(!QFileInfo::exists(m_form->membri().path()));

    Dataset log = m_f.query(QStringLiteral("SELECT ACTIUNE FROM \"Log.dbf\""));
    QCOMPARE(log.recordCount(), 1);
    log.first();
    QCOMPARE(log.value(0).toText().trimmed(), QStringLiteral("Adaugare Cerere 1 - POPESCU ION"));
    QCOMPARE(KeyCounters(m_f.dataFolder()).peekKey(SK::NrCere), 2);
    QCOMPARE(m_f.settings->readSetting(SK::Index, SK::Actualizare), QStringLiteral("2"));
    // Month 11 of the form, stored as its list index.
    QCOMPARE(m_f.settings->readSetting(SK::Constante, SK::LunaI), QStringLiteral("10"));
}

// A save that cannot be written keeps the form open with nothing changed: the old
// documents, the proposed number and the row stay; the question about the documents
// was asked once, before the writing. Saving again once the table can be written stores it.
void TestApplicationEditor::failedSaveChangesNothing()
{
    QVERIFY(m_f.exec(QStringLiteral("INSERT INTO \"Cereri.dbf\" (NRCRT, LUNACRT, LUNADEC, CNP, TITULAR, LOCALIT, "
                                    "NR_MEMBRI, TVENIT, CUAJUT, NR_LUNI, NR_CERE, DATACERE, STATUT) VALUES "
                                    "(3, ?, ?, ?, \"POPESCU ION\", \"SANDULENI\", 2, 500, \"X\", 5, 12, "
                                    "\"02.11.2024\", \"APROBAT\")"),
                     {Value::number(GuiAppFixture::Month), Value::number(2024 * 12 + 10), Value::text(m_holderCnp)}));
    // Set well away from the application's own number 12, so that the two outcomes can be told
    // apart: 40 as long as nothing was saved, and 13 after the save.
    QVERIFY(KeyCounters(m_f.dataFolder()).setKey(SK::NrCere, 40));
    // The key of the application, 3, is part of each name. Empty files are enough, as the test
    // looks only at whether they exist.
    const QStringList documents{"C3.rtf", "CS3.rtf", "A3.rtf"};
    for (const QString& name : documents) {
        QFile f(QDir(m_f.dataFolder()).filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // Counts the documents still on the disk: 3 after the failed save, 0 after the one that
    // succeeds.
    const auto documentsLeft = [&] {
        int left = 0;
        for (const QString& name : documents)
            left += QFileInfo::exists(QDir(m_f.dataFolder()).filePath(name)) ? 1 : 0;
        return left;
    };
    QVERIFY(m_form->pregatesteModificare(3));
    field<QLineEdit>("Edit2")->setText(QStringLiteral("POPESCU IONEL"));
    m_f.dialogs.clear();
    m_f.dialogs.setNextAnswer(Dialogs::AnswerYes);
    // The hook is a global that the file layer consults. It is put in place just before the save,
    // so preparing the form and reading the row still work.
    FileFaults::faultHook = &failApplicationRows;
    m_form->save();
    // Taken away before the first check: a failed QVERIFY returns at once, and a hook left behind
    // would disturb the tests that follow.
    FileFaults::faultHook = nullptr;
    QVERIFY(!m_form->saved());
    QCOMPARE(m_f.dialogs.messages().size(), 2);
    QCOMPARE(m_f.dialogs.messages()[0].text, QStringLiteral("\rDoriti sa stergeti vechea Cerere si Ancheta?"));
    QCOMPARE(m_f.dialogs.messages()[1].heading, QStringLiteral("Modificare Cerere"));
    QCOMPARE(m_f.dialogs.messages()[1].kind, int(Dialogs::Error));
    // The clerk had already agreed to delete the documents, yet they are still there: they go only
    // after the row has been written.
    QCOMPARE(documentsLeft(), 3);
    QCOMPARE(KeyCounters(m_f.dataFolder()).peekKey(SK::NrCere), 40);
    Dataset row = m_f.query(QStringLiteral("SELECT TITULAR FROM \"Cereri.dbf\" WHERE NRCRT=3"));
    row.first();
    QCOMPARE(row.value(0).toText().trimmed(), QStringLiteral("POPESCU ION"));

    m_f.dialogs.clear();
    m_f.dialogs.setNextAnswer(Dialogs::AnswerYes);
    // The same form is saved again without being reopened, so the changed name must have survived
    // the failure. The question is asked once more, and this time no error follows it.
    m_form->save();
    QVERIFY2(m_form->saved(), qPrintable(m_f.lastProblem()));
    QCOMPARE(m_f.dialogs.messages().size(), 1);
    QCOMPARE(documentsLeft(), 0);
    // The counter follows the number just saved, 12 + 1, even though that is lower than the 40 it
    // held before.
    QCOMPARE(KeyCounters(m_f.dataFolder()).peekKey(SK::NrCere), 13);
    row = m_f.query(QStringLiteral("SELECT TITULAR FROM \"Cereri.dbf\" WHERE NRCRT=3"));
    row.first();
    QCOMPARE(row.value(0).toText().trimmed(), QStringLiteral("POPESCU IONEL"));
}

// Supplies main with a QApplication, which the widgets need. The moc output is included below
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestApplicationEditor)
#include "tst_ApplicationEditor.moc"
