/*
 * Drives the administration form through its real widgets and checks what reaches the settings,
 * the password and the applications table. The test framework runs init() before each test or data
 * row and cleanup() after it, so a row starts on an empty temporary folder. A test fills widgets
 * found by object name, then calls a form method or sends keys, and reads the outcome from the
 * same Settings object the form was given. Questions and messages go to ScriptedDialogs, which
 * records them and gives the answers set beforehand, so those must be set before the call that
 * asks.
 */
#include "ModalDialogs.h"

#include "admin/AdminPassword.h"
#include "admin/AdminSettings.h"
#include "core/RuntimeContext.h"
#include "core/Settings.h"
#include "core/SettingsKeys.h"
#include "gui/admin/AdminForm.h"
#include "gui/widgets/NumericEdit.h"
#include "gui/widgets/ScriptedDialogs.h"
#include "months/MonthInWork.h"
#include "store/Tables.h"
#include "store/sql/SqlEngine.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace SK = SettingsKeys;

class TestAdminForm : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void freshFolderShowsDefaults();
    void memoChecks_data();
    void memoChecks();
    void sectorOneGetsCode43();
    void escapeDropsChanges();
    void limitMovesTheNextRowsLabel();
    void nameTypedInCapitals();
    void enterMovesOn();
    void enterPressesTheFocusedButton();
    void longFolderKeepsTheFormOnScreen();
    void changePassword();
    void removePassword();
    void recalculate_data();
    void recalculate();

private:
    // Looks a widget up by object name and type anywhere under the form. A name or type that
    // matches nothing gives null, and the callers use the result at once, so a renamed widget must
    // be renamed here too.
    template <typename T>
    T* field(const char* name)
    {
        return m_form->findChild<T*>(QString::fromLatin1(name));
    }
    // Fills the place, the county and the fiscal code, which is enough for saveAndClose() to store
    // the form; the other boxes keep their defaults.
    void fillValid();

    // Declared in the order they are built: an object is handed references to ones above it, so it
    // must be destroyed before them.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RuntimeContext> m_context;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<AdminSettings> m_admin;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<AdminForm> m_form;
};

void TestAdminForm::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_context = std::make_unique<RuntimeContext>(m_dir->filePath("home"), m_dir->filePath("machine"));
    // The folders must exist before Settings and the form start working in them.
    QVERIFY(m_context->prepareFolders());
    m_settings = std::make_unique<Settings>(*m_context);
    m_admin = std::make_unique<AdminSettings>(*m_settings);
    // The candidates are emptied before the load, so that the backup folder does not hang on what
    // the machine running the test has.
    m_admin->setBackupFolderCandidates({});
    m_admin->loadAdminSettings();
    m_dialogs = std::make_unique<ScriptedDialogs>();
    // Built after loadAdminSettings(), so the form starts from loaded data.
    m_form = std::make_unique<AdminForm>(*m_admin, *m_settings, *m_dialogs);
}

void TestAdminForm::cleanup()
{
    // Reverse order of init(): the form goes first, while the objects it refers to still exist,
    // and the temporary folder goes last, when nothing works in it any more.
    m_form.reset();
    m_dialogs.reset();
    m_admin.reset();
    m_settings.reset();
    m_context.reset();
    m_dir.reset();
}

void TestAdminForm::fillValid()
{
    field<QLineEdit>("Localit")->setText(QStringLiteral("SANDULENI"));
    // Index 3 is BACAU with county code 04, as freshFolderShowsDefaults() reads back after saving.
    field<QComboBox>("JudetC")->setCurrentIndex(3);
    field<QLineEdit>("CodFiscal")->setText(QStringLiteral("4278337"));
}

void TestAdminForm::freshFolderShowsDefaults()
{
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Administrare program"));
    QCOMPARE(field<QComboBox>("UAT")->currentText(), QStringLiteral("U.A.T."));
    QCOMPARE(field<QComboBox>("JudetC")->count(), 48);
    // No county is chosen beforehand: -1 is the empty choice of a combo box, and saving with it is
    // refused (see the "no county" row).
    QCOMPARE(field<QComboBox>("JudetC")->currentIndex(), -1);
    QCOMPARE(field<NumericEdit>("Lim1")->text(), QStringLiteral("200"));
    QCOMPARE(field<NumericEdit>("Lim11")->text(), QStringLiteral("2053"));
    QCOMPARE(field<NumericEdit>("Cu9")->text(), QStringLiteral("64"));
    QCOMPARE(field<NumericEdit>("IndE2")->text(), QStringLiteral("70"));
    // A label Cap N repeats the limit Lim N, here 200 from Lim1; Cap10 shows 1386, the value of
    // Lim10.
    QCOMPARE(field<QLabel>("Cap1")->text(), QStringLiteral("200"));
    QCOMPARE(field<QLabel>("Cap10")->text(), QStringLiteral("1386"));
    QCOMPARE(field<QLabel>("CaleServer")->text(), QStringLiteral("-"));
    // No recalculation sources were given to this form; recalculate() hands them over and then
    // finds the button enabled.
    QVERIFY(!field<QPushButton>("RecalcB")->isEnabled());

    // The defaults are stored at the first "Memoreaza si inchide".
    fillValid();
    m_form->saveAndClose();
    QVERIFY(m_dialogs->problems().isEmpty());
    QCOMPARE(m_form->result(), int(QDialog::Accepted));
    // The test never typed Lim10 or IndG, so finding them in the settings proves that the
    // untouched defaults are written along with the filled boxes.
    QCOMPARE(m_settings->readSetting(SK::Setari, "Lim10"), QStringLiteral("1386"));
    QCOMPARE(m_settings->readSetting(SK::Setari, "IndG"), QStringLiteral("10"));
    QCOMPARE(m_settings->readSetting(SK::Setari, SK::Primaria), QStringLiteral("SANDULENI"));
    QCOMPARE(m_settings->readSetting(SK::Setari, SK::Judet), QStringLiteral("BACAU"));
    // The code was not typed either: it comes from the county chosen in fillValid().
    QCOMPARE(m_settings->readSetting(SK::Setari, SK::CodJud), QStringLiteral("04"));
    QVERIFY(m_admin->data().isBacau());
}

void TestAdminForm::memoChecks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("county");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("problem"); // empty: stored
    // Object name of the control the problem is laid at; it matters in the refused rows alone, as
    // storedCode does in the stored one.
    QTest::addColumn<QString>("at");
    QTest::addColumn<QString>("storedCode");
    // The checks themselves are the library's; these rows show the boxes reach them.
    QTest::newRow("no county") << "SANDULENI" << -1 << "4278337"
                               << "Nu ati ales Judetul!"
                               << "JudetC"
                               << "";
    // By the public rule for Romanian fiscal codes the digits before the last are weighted from
    // the right with 2, 3, 5 and so on, and the sum times ten is taken modulo 11. For 123 that is
    // 1×3 + 2×2 = 7, and 70 mod 11 = 4, which is not the final 3.
    QTest::newRow("wrong check digit") << "SANDULENI" << 3 << "RO 123"
                                       << "Cod Fiscal incorect!"
                                       << "CodFiscal"
                                       << "";
    // The quotes typed around the code are dropped before it is stored, and they do not make the
    // check fail.
    QTest::newRow("quotes cleaned") << "SANDULENI" << 3 << "\"14186770\""
                                    << ""
                                    << ""
                                    << "14186770";
}

// Puts one row into the three boxes and saves. A row without a problem must end in the settings;
// any other must give exactly one problem, at the right control, and leave the settings file
// uncreated.
void TestAdminForm::memoChecks()
{
    QFETCH(QString, name);
    QFETCH(int, county);
    QFETCH(QString, code);
    QFETCH(QString, problem);
    QFETCH(QString, at);
    QFETCH(QString, storedCode);
    field<QLineEdit>("Localit")->setText(name);
    field<QComboBox>("JudetC")->setCurrentIndex(county);
    field<QLineEdit>("CodFiscal")->setText(code);
    m_form->saveAndClose();
    if (problem.isEmpty()) {
        QVERIFY(m_dialogs->problems().isEmpty());
        // The fiscal code is kept under the key Sirues.
        QCOMPARE(m_settings->readSetting(SK::Setari, SK::Sirues), storedCode);
        return;
    }
    QCOMPARE(m_dialogs->problems().size(), 1);
    QCOMPARE(m_dialogs->problems()[0].text, problem);
    QCOMPARE(m_dialogs->problems()[0].controlName, at);
    QVERIFY(!QFile::exists(QDir(m_context->dataFolder()).filePath(SK::DataSettingsFile))); // nothing stored
    // 0 is QDialog::Rejected and also the result of a dialog that was never closed, so a refused
    // save has not accepted the form.
    QCOMPARE(m_form->result(), 0);
}

void TestAdminForm::sectorOneGetsCode43()
{
    fillValid();
    // Emptied so that the code has to come from the county: a code standing in the box would stay,
    // as the second half of the test shows.
    field<QLineEdit>("CodJud")->clear();
    // Found by its text, not by position; a missing entry would give -1, the same as no county,
    // and the save would be refused.
    field<QComboBox>("JudetC")->setCurrentIndex(field<QComboBox>("JudetC")->findText(QStringLiteral("SECTOR 1")));
    m_form->saveAndClose();
    QCOMPARE(m_settings->readSetting(SK::Setari, SK::CodJud), QStringLiteral("43"));
    QCOMPARE(m_admin->data().judAbr(), QStringLiteral("B"));

    // A code typed by the user stays, whatever county is chosen afterwards.
    field<QLineEdit>("CodJud")->setText(QStringLiteral("99"));
    field<QComboBox>("JudetC")->setCurrentIndex(0);
    m_form->saveAndClose();
    QCOMPARE(m_settings->readSetting(SK::Setari, SK::CodJud), QStringLiteral("99"));
}

void TestAdminForm::escapeDropsChanges()
{
    // A first save gives Escape a known state to come back to, in memory, on the form and in the
    // file.
    fillValid();
    m_form->saveAndClose();
    QCOMPARE(m_admin->data().primaria, QStringLiteral("SANDULENI"));

    // Queued before showAdmin(), because that call returns only after the dialog is closed; the
    // zero timer fires inside the dialog's own event loop.
    whenModal([this](QDialog* w) {
        field<QLineEdit>("Localit")->setText(QStringLiteral("ALTCEVA"));
        field<NumericEdit>("Cu1")->setText(QStringLiteral("999"));
        field<QComboBox>("JudetC")->setCurrentIndex(0);
        QTest::keyClick(w, Qt::Key_Escape);
    });
    m_form->showAdmin();
    QVERIFY(!m_form->isVisible());
    QCOMPARE(m_admin->data().primaria, QStringLiteral("SANDULENI"));
    // The list counts from 0 and the boxes from 1, so cu[0] belongs to Cu1; the 999 typed there
    // must not have replaced 320.
    QCOMPARE(m_admin->data().cu[0], 320);
    QVERIFY(m_admin->data().isBacau());
    // The boxes go back as well, so reopening the form does not show the dropped text.
    QCOMPARE(field<QLineEdit>("Localit")->text(), QStringLiteral("SANDULENI"));
    QCOMPARE(field<NumericEdit>("Cu1")->text(), QStringLiteral("320"));
    QCOMPARE(m_settings->readSetting(SK::Setari, SK::Primaria), QStringLiteral("SANDULENI"));
}

void TestAdminForm::limitMovesTheNextRowsLabel()
{
    auto* lim3 = field<NumericEdit>("Lim3");
    // Selected first, so that the typed digits replace the default instead of being added to it.
    lim3->selectAll();
    QTest::keyClicks(lim3, QStringLiteral("450"));
    QCOMPARE(field<QLabel>("Cap3")->text(), QStringLiteral("450"));
    // The neighbouring label stays at its own limit: a change in Lim3 touches Cap3 alone of the
    // two.
    QCOMPARE(field<QLabel>("Cap2")->text(), QStringLiteral("320"));
    // Typing a limit updates labels but writes nothing; the file appears at the first save.
    QVERIFY(!QFile::exists(QDir(m_context->dataFolder()).filePath(SK::DataSettingsFile)));
    auto* lim11 = field<NumericEdit>("Lim11"); // the last limit has no label after it
    lim11->setText(QStringLiteral("3000"));
    // Cap10 follows Lim10, so the 3000 put into Lim11 leaves it at 1386.
    QCOMPARE(field<QLabel>("Cap10")->text(), QStringLiteral("1386"));
}

void TestAdminForm::nameTypedInCapitals()
{
    auto* name = field<QLineEdit>("Localit");
    // Sent as key presses, not with setText(), so the text passes through the box's own handling
    // of typed input.
    QTest::keyClicks(name, QStringLiteral("sanduleni"));
    QCOMPARE(name->text(), QStringLiteral("SANDULENI"));
    QCOMPARE(name->maxLength(), 32);
}

void TestAdminForm::enterMovesOn()
{
    m_form->show();
    // Qt reports a focus widget only for an active window, so the focus checks below must wait for
    // it.
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    field<QLineEdit>("Localit")->setFocus();
    QTest::keyClick(field<QLineEdit>("Localit"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), field<QLineEdit>("CodFiscal"));
    field<QLineEdit>("Edit2")->setFocus();
    QTest::keyClick(field<QLineEdit>("Edit2"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), field<QLineEdit>("Edit3"));
    QTest::keyClick(field<QLineEdit>("Edit3"), Qt::Key_Return);
    // After the second password box Enter reaches "Memoreaza si inchide" without pressing it; a
    // further Enter would.
    QCOMPARE(QApplication::focusWidget(), field<QPushButton>("Memo"));
    QVERIFY(m_form->isVisible()); // Enter never stored and closed the form by itself
    m_form->reject();
}

// Having come down to a button, the clerk presses it with Enter: the password
// typed twice is changed, and Enter on "Memoreaza si inchide" stores and closes.
void TestAdminForm::enterPressesTheFocusedButton()
{
    // Works on the same Settings as the form, so it sees a password the form has just stored.
    AdminPassword password(*m_settings);
    // Needed for the last step: without a county and a correct fiscal code the form would refuse
    // to store and would stay open.
    fillValid();
    m_form->show();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    field<QLineEdit>("Edit2")->setText(QStringLiteral("Parola1"));
    field<QLineEdit>("Edit3")->setText(QStringLiteral("Parola1"));
    field<QPushButton>("ChangePassB")->setFocus();
    QTest::keyClick(field<QPushButton>("ChangePassB"), Qt::Key_Return);
    QVERIFY(password.verify(QStringLiteral("Parola1")));
    QVERIFY(m_form->isVisible());

    field<QLineEdit>("Edit3")->setFocus();
    QTest::keyClick(field<QLineEdit>("Edit3"), Qt::Key_Return);
    // The first Enter moved the focus to the Memo button, so this one goes to whatever holds the
    // focus now and presses it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!m_form->isVisible());
    QCOMPARE(m_form->result(), int(QDialog::Accepted));
    QCOMPARE(m_settings->readSetting(SK::Setari, SK::Primaria), QStringLiteral("SANDULENI"));
}

// A backup folder too long for the screen is shortened in its middle and given
// whole in its hint: the form stays as wide as without it (at least its own
// width or the screen's).
void TestAdminForm::longFolderKeepsTheFormOnScreen()
{
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    // Measured with no long folder set, as the yardstick for the second showing.
    const int widthAlone = m_form->width();
    m_form->hide();
    // 5 + 60×9 + 12 = 557 characters, far wider than a label on a usual screen.
    const QString folder = QStringLiteral("/srv/") + QStringLiteral("primaria/").repeated(60)
                           + QStringLiteral("Salvari_Date");
    QVERIFY(m_settings->writeMachineSetting(SK::CaleSalvari, folder).ok());
    // The folder was written straight into the machine settings, so the admin data must be read
    // again first, and only then can loadFields() carry it to the labels.
    m_admin->loadAdminSettings();
    m_form->loadFields();
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    const int screenWidth = m_form->screen()->availableGeometry().width();
    QVERIFY2(m_form->width() <= std::max(widthAlone, screenWidth), qPrintable(QString::number(m_form->width())));
    auto* shown = field<QLabel>("CaleSalvari");
    QVERIFY2(shown->text().startsWith(QStringLiteral("/srv/primaria/")), qPrintable(shown->text()));
    QVERIFY2(shown->text().endsWith(QStringLiteral("/Salvari_Date")), qPrintable(shown->text()));
    // U+2026 is the ellipsis put where the middle was cut out; both ends of the path stay
    // readable.
    QVERIFY(shown->text().contains(QChar(0x2026)));
    QVERIFY(shown->fontMetrics().horizontalAdvance(shown->text()) <= shown->contentsRect().width());
    QCOMPARE(shown->toolTip(), folder);
    m_form->reject();
}

void TestAdminForm::changePassword()
{
    AdminPassword password(*m_settings);
    field<QLineEdit>("Edit2")->setText(QStringLiteral("Parola1"));
    // Differs from the first box in the case of one letter, which is enough to count as a
    // mismatch.
    field<QLineEdit>("Edit3")->setText(QStringLiteral("parola1"));
    m_form->changePass();
    QCOMPARE(m_dialogs->messages().size(), 1);
    QCOMPARE(m_dialogs->messages()[0].heading, QStringLiteral("Eroare la completare"));
    QCOMPARE(m_dialogs->messages()[0].text, QStringLiteral("Nu ati scris parola noua la fel in cele doua casute !"));
    QCOMPARE(m_dialogs->messages()[0].kind, 1);
    QCOMPARE(m_dialogs->beeps(), 1);
    QVERIFY(!password.isSet());

    // Only the second box is written again: the refused attempt has left the first one as it was.
    field<QLineEdit>("Edit3")->setText(QStringLiteral("Parola1"));
    m_form->changePass();
    // Messages pile up over the test, so the confirmation is the second one, at index 1.
    QCOMPARE(m_dialogs->messages().size(), 2);
    QCOMPARE(m_dialogs->messages()[1].heading, QStringLiteral("Confirmare"));
    QCOMPARE(m_dialogs->messages()[1].text, QStringLiteral("\rParola a fost schimbata cu succes!"));
    QCOMPARE(m_dialogs->messages()[1].kind, 2);
    QVERIFY(password.verify(QStringLiteral("Parola1")));
    // The boxes are emptied after a change; left filled, the next press would set the same
    // password again.
    QVERIFY(field<QLineEdit>("Edit2")->text().isEmpty());
    QVERIFY(field<QLineEdit>("Edit3")->text().isEmpty());
    QCOMPARE(field<QLineEdit>("Edit2")->echoMode(), QLineEdit::Password);
}

// With both password boxes empty, changePass() offers to remove the password instead of changing
// it. Nu keeps it and Da removes it.
void TestAdminForm::removePassword()
{
    AdminPassword password(*m_settings);
    // Something must be set first, or its removal could not be seen.
    QVERIFY(password.change(QStringLiteral("x")));
    m_dialogs->setNextAnswer(Dialogs::AnswerNo);
    m_form->changePass();
    QCOMPARE(m_dialogs->messages()[0].heading, QStringLiteral("Eroare la completare"));
    QCOMPARE(m_dialogs->messages()[0].text,
             QStringLiteral("ATENTIE !\rDoriti sa dezactivati parola de administrator?"));
    QCOMPARE(m_dialogs->messages()[0].buttons, 3);
    QCOMPARE(m_dialogs->messages()[0].kind, 0);
    QVERIFY(password.isSet());
    m_dialogs->setNextAnswer(Dialogs::AnswerYes);
    m_form->changePass();
    QVERIFY(!password.isSet());
}

void TestAdminForm::recalculate_data()
{
    QTest::addColumn<QString>("month");
    QTest::addColumn<bool>("table");
    QTest::addColumn<QString>("message"); // beginning of the text
    QTest::addColumn<int>("kind");
    QTest::newRow("done") << "01.2024" << true << "Recalcularea s-a incheiat cu succes!" << 2;
    QTest::newRow("no month in work") << "" << true << "Alegeti mai intai o luna de la butonul Perioada!" << 1;
    // Only the leading line break is compared here; the rest of the text is left open.
    QTest::newRow("no applications table") << "01.2024" << false << "\r" << 1;
}

// IndE typed 30 → 35 without "Memoreaza": stored first, then every positive SUMAE
// of the month becomes 35, the one that held IndE2 too.
void TestAdminForm::recalculate()
{
    QFETCH(QString, month);
    QFETCH(bool, table);
    QFETCH(QString, message);
    QFETCH(int, kind);
    const QString folder = m_context->dataFolder();
    QVERIFY(Tables::createTables(folder).ok());
    const SqlEngine sql(folder);
    // LUNACRT counts months as year × 12 plus the month from 0: January 2024 is 2024×12 + 0 =
    // 24288 and 24287 is the month before. The fourth application therefore lies outside the month
    // in work, and the third has SUMAE 0 to show that zero is not raised.
    QVERIFY(sql.execute(QStringLiteral(
                            "INSERT INTO \"Cereri.dbf\" (NRCRT, LUNACRT, STATUT, NR_MEMBRI, TVENIT, CUAJUT, NR_LUNI, "
                            "CUANTUM, TOTAL, SUMAE) VALUES (1, 24288, \"APROBAT\", 2, 500, \"X\", 5, 0, 0, 70), "
                            "(2, 24288, \"APROBAT\", 2, 500, \"X\", 5, 0, 0, 30), "
                            "(3, 24288, \"APROBAT\", 2, 500, \"X\", 5, 0, 0, 0), "
                            "(4, 24287, \"APROBAT\", 2, 500, \"X\", 5, 0, 0, 30)"))
                .ok());
    // The table is removed after it was created, so the command meets a prepared folder that lacks
    // just this file.
    if (!table)
        QVERIFY(QFile::remove(Tables::tablePath(folder, Tables::CereriFile)));

    QStringList logged;
    MonthInWork inWork(*m_settings);
    QVERIFY(inWork.set(month));
    // Gives the form the month in work, the folder to work in and the place for log lines; the
    // lines are gathered in a list to be compared below.
    m_form->setRecalcSources({&inWork, [&] { return folder; }, [&](const QString& text) { logged << text; }});
    auto* button = field<QPushButton>("RecalcB");
    // Enabled even with no month in work: that case is told after the press, not by a grey button.
    QVERIFY(button->isEnabled());
    field<NumericEdit>("IndE")->setText(QStringLiteral("35"));
    button->click();

    // Holds in all three rows: the typed value is stored before the month and the table are looked
    // at, so a failed recalculation keeps it.
    QCOMPARE(m_settings->readSetting(SK::Setari, "IndE"), QStringLiteral("35"));
    QCOMPARE(m_dialogs->messages().size(), 1);
    const ScriptedDialogs::Message said = m_dialogs->messages()[0];
    QCOMPARE(said.heading, QStringLiteral("Recalculare cereri"));
    QVERIFY2(said.text.startsWith(message), qPrintable(said.text));
    QCOMPARE(said.buttons, int(Dialogs::OK));
    QCOMPARE(said.kind, kind);
    QVERIFY(!m_dialogs->counterVisible());
    const bool done = kind == Dialogs::Information;
    // The progress counter comes up once there is a month and a table to work on; the two refusals
    // end before it.
    QCOMPARE(m_dialogs->counterShows(), month.isEmpty() || !table ? 0 : 1);
    QCOMPARE(logged, done ? QStringList{QStringLiteral("Recalculare cereri.")} : QStringList());
    if (!table)
        return;

    auto rows = sql.query(QStringLiteral("SELECT SUMAE, CUANTUM, TOTAL FROM \"Cereri.dbf\" ORDER BY NRCRT"));
    QVERIFY(rows.ok());
    // When done, 70 and 30 both become 35, 0 stays 0, and CUANTUM 288 over 5 months gives TOTAL
    // 1440. The row of the other month keeps its values, and without a month in work nothing
    // changes.
    const QList<QList<double>> expected =
        done ? QList<QList<double>>{{35, 288, 1440}, {35, 288, 1440}, {0, 288, 1440}, {30, 0, 0}}
             : QList<QList<double>>{{70, 0, 0}, {30, 0, 0}, {0, 0, 0}, {30, 0, 0}};
    Dataset& ds = rows.value();
    int i = 0;
    for (ds.first(); !ds.eof(); ds.next(), ++i)
        for (int c = 0; c < 3; ++c)
            QCOMPARE(ds.value(c).toNumber(), expected[i][c]);
    // Without this count an empty result would pass, since the loop would compare nothing.
    QCOMPARE(i, 4);
}

QTEST_MAIN(TestAdminForm)
#include "tst_AdminForm.moc"
