/*
 * Drives the months form, the new-month dialog and the two month pickers as live widgets, and
 * checks both what they show and what ends up on disk. init() makes a fresh home folder for each
 * test and builds the objects on it, from context and settings up to the form; cleanup() takes
 * them down in reverse. The dialogs run modal, so a test first queues its answer with whenModal
 * and then makes the call that blocks. Questions and complaints go to the shared ScriptedDialogs,
 * which gives the queued answers and keeps what was asked for the comparisons.
 */
#include "ModalDialogs.h"

#include "core/FixedClock.h"
#include "core/RuntimeContext.h"
#include "core/Settings.h"
#include "gui/months/MonthsForm.h"
#include "gui/months/NewMonthDialog.h"
#include "gui/months/OtherMonthPicker.h"
#include "gui/months/PaymentMonthPicker.h"
#include "gui/widgets/NumericEdit.h"
#include "gui/widgets/ScriptedDialogs.h"
#include "months/MonthInWork.h"
#include "months/MonthList.h"
#include "months/MonthsService.h"
#include "store/Tables.h"
#include "store/sql/SqlEngine.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// The months form with the new-month dialog, and the two month pickers.
class TestMonths : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    // QTest runs newMonthYear once for each row this slot adds, with init() and cleanup() around
    // every run.
    void newMonthYear_data();
    void newMonthYear();
    void addMonthBecomesMonthInWork();
    void addingAListedMonthChangesNothing();
    void deleteAsksTwice();
    void deleteMonthInWorkThenTheLast();
    void deleteWhenTheMonthInWorkCannotBeStored();
    void saveWithoutSelection();
    void otherMonthPicker();
    void paymentMonthPicker_data();
    void paymentMonthPicker();

private:
    // Fills the new-month dialog once it is up and presses "&Adauga" or "&Renunta".
    void answerNewMonth(int monthIndex, int year, bool add);

    // The members stand in the order of dependence, since C++ destroys them from last to first:
    // the form goes before the dialog and the services it was given. m_dialogs is a plain member
    // that lives through the whole run, so init() has to empty it between tests.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RuntimeContext> m_context;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<MonthInWork> m_monthInWork;
    std::unique_ptr<MonthsService> m_months;
    // This day fixes the years the tests expect: the year boxes open with 2025, the new-month
    // dialog takes 2026 at the latest, and the payment picker already refuses 2026.
    FixedClock m_clock{QDateTime(QDate(2025, 10, 20), QTime(10, 0))};
    ScriptedDialogs m_dialogs;
    std::unique_ptr<NewMonthDialog> m_newMonth;
    std::unique_ptr<MonthsForm> m_form;
};

// A failed QVERIFY here makes QTest skip the test function, so no test runs on a home without its
// folders or tables. The folders come first because the tables are created inside them.
void TestMonths::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_context = std::make_unique<RuntimeContext>(m_dir->filePath("home"), m_dir->filePath("machine"));
    QVERIFY(m_context->prepareFolders());
    QVERIFY(Tables::createTables(*m_context));
    m_settings = std::make_unique<Settings>(*m_context);
    m_monthInWork = std::make_unique<MonthInWork>(*m_settings);
    m_months = std::make_unique<MonthsService>(*m_context, *m_monthInWork);
    m_dialogs.clear();
    m_newMonth = std::make_unique<NewMonthDialog>(m_dialogs, m_clock);
    m_form = std::make_unique<MonthsForm>(*m_months, m_dialogs, *m_newMonth);
}

// Each object was built on ones that are reset after it, so the order mirrors init(). The
// temporary folder goes last, and its destructor deletes the home.
void TestMonths::cleanup()
{
    m_form.reset();
    m_newMonth.reset();
    m_months.reset();
    m_monthInWork.reset();
    m_settings.reset();
    m_context.reset();
    m_dir.reset();
}

// Call this before the call that opens the dialog, because that one does not return until the
// dialog closes. The lambda copies its arguments, as this function has already returned when it
// runs. monthIndex counts from 0, so 10 with 2025 gives 11.2025.
void TestMonths::answerNewMonth(int monthIndex, int year, bool add)
{
    whenModal([=](QDialog* w) {
        auto* f = qobject_cast<NewMonthDialog*>(w);
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), QStringLiteral("Adaugare Luna"));
        // This must hold on a second opening too: newMonthYear types 2006, then opens the same
        // dialog again, and it has to show the clock's year once more.
        QCOMPARE(f->yearEdit()->text(), QStringLiteral("2025"));
        f->monthCombo()->setCurrentIndex(monthIndex);
        f->yearEdit()->setText(QString::number(year));
        QTest::mouseClick(add ? f->addButton() : f->cancelButton(), Qt::LeftButton);
        // An accepted or cancelled dialog is hidden by now. A refused year keeps it open, and
        // without the reject the waiting call would not return.
        if (f->isVisible())
            f->reject(); // the year was refused: leave
    });
}

// Accepted years run from 2006 to the year after the clock's, 2026. The rows stand on both sides
// of each end, and an empty result means a refusal.
void TestMonths::newMonthYear_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("result");
    QTest::newRow("2005 refused") << 2005 << QString();
    QTest::newRow("2006") << 2006 << "03.2006";
    QTest::newRow("next year") << 2026 << "03.2026";
    QTest::newRow("next + 1 refused") << 2027 << QString();
}

void TestMonths::newMonthYear()
{
    QFETCH(int, year);
    QFETCH(QString, result);
    // Index 2 is March, so the year 2006 gives 03.2006.
    answerNewMonth(2, year, true);
    QCOMPARE(m_newMonth->lunaNoua(), result);
    if (result.isEmpty()) {
        QCOMPARE(m_dialogs.problems().size(), 1);
        QCOMPARE(m_dialogs.problems().first().text, QStringLiteral("Anul este scris gresit!"));
        QCOMPARE(m_dialogs.problems().first().controlName, QStringLiteral("Anul"));
    } else {
        QVERIFY(m_dialogs.problems().isEmpty());
    }
    // January 2025 is a valid choice, so the empty result here comes from the cancel button and
    // not from the year check.
    answerNewMonth(0, 2025, false);
    QCOMPARE(m_newMonth->lunaNoua(), QString());
}

// An added month reaches the form and the month in work at once, while the list file waits for a
// save.
void TestMonths::addMonthBecomesMonthInWork()
{
    QVERIFY(m_months->saveAndChoose({"10.2025"}, "10.2025"));
    m_form->loadMonths();
    QCOMPARE(m_form->selectedMonth(), QStringLiteral("10.2025"));
    QCOMPARE(m_form->monthInWorkLabel()->text(), QStringLiteral("10.2025"));

    // Index 10 is November. The new month goes above 10.2025 and becomes the selected one.
    answerNewMonth(10, 2025, true);
    m_form->addMonth();
    QCOMPARE(m_form->months(), QStringList({"11.2025", "10.2025"}));
    QCOMPARE(m_form->selectedMonth(), QStringLiteral("11.2025"));
    QCOMPARE(m_form->monthInWorkLabel()->text(), QStringLiteral("11.2025"));
    QCOMPARE(m_monthInWork->text(), QStringLiteral("11.2025"));
    // Not yet in the file: leaving without saving forgets it.
    QCOMPARE(MonthList::load(m_context->dataFolder()), QStringList({"10.2025"}));
    // Loading reads the file again, which holds 10.2025 alone. The month in work was 11.2025,
    // which that list lacks, so no row is selected.
    m_form->loadMonths();
    QCOMPARE(m_form->months(), QStringList({"10.2025"}));
    QCOMPARE(m_form->selectedMonth(), QString());
}

// Index 9 is October. The dialog accepts 10.2025, since its year is in range; it is the form that
// finds the month in its list and refuses it.
void TestMonths::addingAListedMonthChangesNothing()
{
    QVERIFY(m_months->saveAndChoose({"11.2025", "10.2025"}, "11.2025"));
    m_form->loadMonths();
    // Attached after the loading, so it counts the signals of addMonth() alone. The text would be
    // equal even if 11.2025 were set again; the count shows that nothing was announced.
    QSignalSpy changed(m_monthInWork.get(), &MonthInWork::changed);
    answerNewMonth(9, 2025, true);
    m_form->addMonth();
    QCOMPARE(m_dialogs.problems().size(), 1);
    QCOMPARE(m_dialogs.problems().first().text, QStringLiteral("Luna aleasa exista deja!"));
    QCOMPARE(m_dialogs.problems().first().control.data(), m_form->monthList());
    QCOMPARE(m_form->months(), QStringList({"11.2025", "10.2025"}));
    QCOMPARE(m_monthInWork->text(), QStringLiteral("11.2025"));
    QCOMPARE(changed.size(), 0);
}

// The one row inserted for 11.2025 shows whether the requests of a month go with it. Its LUNACRT
// fits a count of months with January as 0: 2025 * 12 + 10 = 24310.
void TestMonths::deleteAsksTwice()
{
    // 11.2025 is 24310.
    const auto r = SqlEngine(m_context->dataFolder())
                       .execute("INSERT INTO \"Cereri.dbf\" (NRCRT, LUNACRT, TITULAR) VALUES (1, 24310, \"A\")");
    QVERIFY(r.ok());
    QVERIFY(m_months->saveAndChoose({"11.2025", "10.2025"}, "11.2025"));
    m_form->loadMonths();

    // Answers are used in the order they are queued: Yes to the first question, No to the second.
    // The No must leave both the month list and the table row as they were.
    m_dialogs.setNextAnswer(Dialogs::AnswerYes);
    m_dialogs.setNextAnswer(Dialogs::AnswerNo);
    m_form->deleteMonth();
    QCOMPARE(m_dialogs.messages().size(), 2);
    QCOMPARE(m_dialogs.messages()[0].heading, QStringLiteral("Stergere luna"));
    QCOMPARE(m_dialogs.messages()[0].text, QStringLiteral("Doriti sa sterg luna 11.2025\rcu toate cererile aferente?"));
    QCOMPARE(m_dialogs.messages()[0].kind, int(Dialogs::Warning));
    QCOMPARE(m_dialogs.messages()[1].text,
             QStringLiteral("Daca aveti cereri pe luna aceasta,\rLE STERG DE TOT DE TOT !!!\rStergem totusi ?"));
    QCOMPARE(m_form->months(), QStringList({"11.2025", "10.2025"}));
    auto rows = SqlEngine(m_context->dataFolder()).query("SELECT * FROM \"Cereri.dbf\"");
    QCOMPARE(rows.value().recordCount(), 1);

    // With Yes to both questions the month leaves the list and its row leaves Cereri.dbf.
    m_dialogs.setNextAnswer(Dialogs::AnswerYes);
    m_dialogs.setNextAnswer(Dialogs::AnswerYes);
    m_form->deleteMonth();
    QCOMPARE(m_form->months(), QStringList({"10.2025"}));
    rows = SqlEngine(m_context->dataFolder()).query("SELECT * FROM \"Cereri.dbf\"");
    QCOMPARE(rows.value().recordCount(), 0);
}

// loadMonths() selects the month in work, so the first deletion takes 11.2025 out of the middle of
// the list. 12.2025 then becomes both the selected month and the month in work.
void TestMonths::deleteMonthInWorkThenTheLast()
{
    QVERIFY(m_months->saveAndChoose({"12.2025", "11.2025", "10.2025"}, "11.2025"));
    m_form->loadMonths();
    // One deletion asks two questions, so it needs two answers.
    for (int i = 0; i < 2; ++i)
        m_dialogs.setNextAnswer(Dialogs::AnswerYes);
    m_form->deleteMonth();
    QCOMPARE(m_form->months(), QStringList({"12.2025", "10.2025"}));
    QCOMPARE(m_form->selectedMonth(), QStringLiteral("12.2025"));
    QCOMPARE(m_form->monthInWorkLabel()->text(), QStringLiteral("12.2025"));
    QCOMPARE(m_monthInWork->text(), QStringLiteral("12.2025"));

    // Four answers serve the two deletions below: 12.2025 goes first, then 10.2025. After the last
    // one the label, the month in work and the list file are empty.
    for (int i = 0; i < 4; ++i)
        m_dialogs.setNextAnswer(Dialogs::AnswerYes);
    m_form->deleteMonth();
    m_form->deleteMonth();
    QVERIFY(m_form->months().isEmpty());
    QCOMPARE(m_form->monthInWorkLabel()->text(), QString());
    QCOMPARE(m_monthInWork->text(), QString());
    QVERIFY(MonthList::load(m_context->dataFolder()).isEmpty());

    // Emptied so that the counts below start from zero. With no month left the form asks nothing
    // and reports one problem on the delete button.
    m_dialogs.clear();
    m_form->deleteMonth();
    QVERIFY(m_dialogs.messages().isEmpty());
    QCOMPARE(m_dialogs.problems().size(), 1);
    QCOMPARE(m_dialogs.problems().first().text, QStringLiteral("Nu mai aveti ce sterge!"));
    QCOMPARE(m_dialogs.problems().first().control.data(), m_form->deleteButton());
}

// The list file is written before the month in work: when only the latter fails the
// form shows what the file now holds, and the message.
void TestMonths::deleteWhenTheMonthInWorkCannotBeStored()
{
    // 12.2025 is both listed and in work, so deleting it has to change the list file and then the
    // month in work.
    QVERIFY(m_months->saveAndChoose({"12.2025", "11.2025"}, "12.2025"));
    m_form->loadMonths();
    const QDir data(m_context->dataFolder());
    // The removal succeeds only if the save above wrote this file, so it also confirms the name. A
    // folder of the same name cannot be opened for writing whatever rights the user has, while the
    // list file beside it can still be written.
    QVERIFY(QFile::remove(data.filePath("Focarix.set")));
    QVERIFY(data.mkdir("Focarix.set")); // cannot be written
    m_dialogs.setNextAnswer(Dialogs::AnswerYes);
    m_dialogs.setNextAnswer(Dialogs::AnswerYes);
    m_form->deleteMonth();
    // Two questions, then the error.
    QCOMPARE(m_dialogs.messages().size(), 3);
    QCOMPARE(m_dialogs.messages()[2].heading, QStringLiteral("Stergere luna"));
    QCOMPARE(m_dialogs.messages()[2].kind, int(Dialogs::Error));
    QCOMPARE(MonthList::load(m_context->dataFolder()), QStringList({"11.2025"}));
    QCOMPARE(m_form->months(), QStringList({"11.2025"}));
    QCOMPARE(m_form->monthList()->count(), 1);
    // The failed write leaves the old month in work, although the list no longer has it.
    QCOMPARE(m_monthInWork->text(), QStringLiteral("12.2025"));
}

// With no row selected, saving stores an empty month in work in place of 09.2025 and leaves the
// list file as it was.
void TestMonths::saveWithoutSelection()
{
    QVERIFY(m_months->saveAndChoose({"10.2025"}, "10.2025"));
    QVERIFY(m_monthInWork->set("09.2025")); // not in the list
    m_form->loadMonths();
    QCOMPARE(m_form->selectedMonth(), QString());
    m_form->saveAndClose();
    QCOMPARE(m_form->monthInWorkLabel()->text(), QString());
    QCOMPARE(m_monthInWork->text(), QString());
    QCOMPARE(MonthList::load(m_context->dataFolder()), QStringList({"10.2025"}));
}

// One picker serves both calls, so it has to fill its list on each opening: the months are saved
// anew between the two, and the second opening must show the change.
void TestMonths::otherMonthPicker()
{
    QVERIFY(m_months->saveAndChoose({"12.2025", "11.2025", "10.2025"}, "12.2025"));
    OtherMonthPicker picker(*m_months, m_dialogs);
    whenModal([](QDialog* w) {
        auto* p = qobject_cast<OtherMonthPicker*>(w);
        QCOMPARE(p->windowTitle(), QStringLiteral("Adaugare cereri din luna"));
        QStringList offered;
        for (int i = 0; i < p->monthList()->count(); ++i)
            offered.append(p->monthList()->item(i)->text());
        // The month in work, 12.2025, is left out, and the first of the others is already chosen.
        QCOMPARE(offered, QStringList({"11.2025", "10.2025"}));
        QCOMPARE(p->chosenMonth(), QStringLiteral("11.2025"));
        // Row 1 is 10.2025. Return in the list confirms it, and the choice can still be read after
        // the dialog has closed.
        p->monthList()->setCurrentRow(1);
        QTest::keyClick(p->monthList(), Qt::Key_Return);
    });
    QVERIFY(picker.alegeAltaLuna(QStringLiteral("Adaugare cereri din luna")));
    QCOMPARE(picker.chosenMonth(), QStringLiteral("10.2025"));

    // With nothing to choose the clerk is told so, and Escape gives up.
    QVERIFY(m_months->saveAndChoose({"12.2025"}, "12.2025"));
    // The one stored month is the month in work, so the list is empty. The button reports a
    // problem and leaves the dialog open; Escape closes it and the call returns false.
    whenModal([](QDialog* w) {
        auto* p = qobject_cast<OtherMonthPicker*>(w);
        QCOMPARE(p->monthList()->count(), 0);
        QTest::mouseClick(p->chooseButton(), Qt::LeftButton);
        QVERIFY(p->isVisible());
        QTest::keyClick(p, Qt::Key_Escape);
    });
    QVERIFY(!picker.alegeAltaLuna(QStringLiteral("Sterge cereri din luna")));
    QCOMPARE(m_dialogs.problems().size(), 1);
    QCOMPARE(m_dialogs.problems().first().text, QStringLiteral("Alegeti mai intai o luna!"));
}

// The season list starts in November and runs on past the end of the year: position 0 is 11, 1 is
// 12, 2 is 01 and 4 is 03. The year 2010 is accepted and 2009 is not; with the clock in 2025, 2026
// is refused. The refused rows expect a code as well, since it follows the list position and not
// the outcome.
void TestMonths::paymentMonthPicker_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("year");
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<QString>("code");
    QTest::newRow("Noiembrie") << 0 << "2024" << true << "11";
    QTest::newRow("Ianuarie") << 2 << "2025" << true << "01";
    QTest::newRow("Martie 2010") << 4 << "2010" << true << "03";
    QTest::newRow("year 2009") << 2 << "2009" << false << "01";
    QTest::newRow("next year") << 1 << "2026" << false << "12";
}

void TestMonths::paymentMonthPicker()
{
    QFETCH(int, position);
    QFETCH(QString, year);
    QFETCH(bool, chosen);
    QFETCH(QString, code);
    PaymentMonthPicker picker(m_dialogs, m_clock);
    // The year comes from the clock at construction, before the picker is shown.
    QCOMPARE(picker.yearEdit()->text(), QStringLiteral("2025"));
    // A child widget counts as visible only while its dialog is up, so which of the two lists is
    // offered has to be checked inside the lambda.
    whenModal([=](QDialog* w) {
        auto* p = qobject_cast<PaymentMonthPicker*>(w);
        QVERIFY(p->seasonCombo()->isVisible());
        QVERIFY(!p->twelveMonthsCombo()->isVisible());
        p->seasonCombo()->setCurrentIndex(position);
        p->yearEdit()->setText(year);
        p->confirmChoice();
        // A refused year leaves the picker open; rejecting it lets alegeLunaPlata return false.
        if (p->isVisible())
            p->reject();
    });
    QCOMPARE(picker.alegeLunaPlata(true, false), chosen);
    QCOMPARE(picker.codLunaPlata(), code);
    QCOMPARE(m_dialogs.problems().size(), chosen ? 0 : 1);
    if (!chosen)
        QCOMPARE(m_dialogs.problems().first().text, QStringLiteral("An incorect!"));

    // Without the year shown no year is checked; the twelve-month list gives its text.
    whenModal([](QDialog* w) {
        auto* p = qobject_cast<PaymentMonthPicker*>(w);
        QVERIFY(!p->yearEdit()->isVisible());
        QVERIFY(p->twelveMonthsCombo()->isVisible());
        // This list starts in January, so index 4 is Mai.
        p->twelveMonthsCombo()->setCurrentIndex(4);
        p->confirmChoice();
    });
    QVERIFY(picker.alegeLunaPlata(false, true));
    QCOMPARE(picker.lunaText(), QStringLiteral("Mai"));
}

// The class with Q_OBJECT is defined in a .cpp, so the code moc generates for it has to be
// included after the class.
QTEST_MAIN(TestMonths)
#include "tst_Months.moc"
