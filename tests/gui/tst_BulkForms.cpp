/*
 * Drives three modal dialogs against a small table in a temporary directory and checks what they
 * show, accept and refuse. Each test hands whenModal a lambda first and then calls the form's
 * blocking method; the lambda plays the user while the dialog is up, and the method's return value
 * tells how it was closed. Messages and problems go to the shared ScriptedDialogs, which is
 * emptied before each run. Only the date test reads the table back.
 */
#include "ModalDialogs.h"

#include "core/FixedClock.h"
#include "gui/applications/AidSwitchDialog.h"
#include "gui/applications/ApplicationDateDialog.h"
#include "gui/applications/MonthCountDialog.h"
#include "gui/widgets/NumericEdit.h"
#include "gui/widgets/ScriptedDialogs.h"
#include "store/Tables.h"
#include "store/sql/SqlEngine.h"

#include <QApplication>
#include <QDateEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

// The dialogs of the bulk changes: their checks, texts and answers.
class TestBulkForms : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void setDate_data();
    void setDate();
    void numberOfMonths_data();
    void numberOfMonths();
    void aidChoiceStays();

private:
    // One directory serves the whole test object, so rows written by one run would reach the next
    // if init() did not rebuild the table.
    QTemporaryDir m_dir;
    ScriptedDialogs m_dialogs;
    // The date test expects the date field to open on this day, 20 November 2024.
    FixedClock m_clock{QDateTime(QDate(2024, 11, 20), QTime(9, 0))};
};

// Qt Test calls this before each test function and again before each data row, so every row starts
// from the same four records.
void TestBulkForms::init()
{
    QVERIFY(m_dir.isValid());
    QFile::remove(Tables::tablePath(m_dir.path(), Tables::CereriFile));
    QVERIFY(Tables::createTables(m_dir.path()));
    // LUNACRT counts months as year * 12 + zero-based month: 2024 * 12 + 10 = 24298 is November,
    // 24297 October. NR_CERE 3 occurs in both months, so a change that ignored the month would
    // show up in record 4.
    const auto r = SqlEngine(m_dir.path())
                       .execute("INSERT INTO \"Cereri.dbf\" (NRCRT, LUNACRT, NR_CERE, DATACERE) VALUES "
                                "(1, 24298, 2, \"01.11.2024\"), (2, 24298, 3, \"01.11.2024\"), "
                                "(3, 24298, 4, \"01.11.2024\"), (4, 24297, 3, \"01.10.2024\")");
    QVERIFY(r.ok());
    // The tests compare exact message and problem counts, so entries left from an earlier row
    // would break them.
    m_dialogs.clear();
}

void TestBulkForms::setDate_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("at");
    QTest::addColumn<QString>("dates"); // of NRCRT 1 … 4 afterwards
    QTest::newRow("5-3") << "5"
                         << "3"
                         << "Intervalul ales este incorect!"
                         << "NrCere1"
                         << "01.11 01.11 01.11 01.10";
    QTest::newRow("0-3") << "0"
                         << "3"
                         << "Numar incorect!"
                         << "NrCere1"
                         << "01.11 01.11 01.11 01.10";
    // The last number is left empty here, and the expected answer is the same text as for a zero,
    // reported at the second field.
    QTest::newRow("3-0") << "3"
                         << ""
                         << "Numar incorect!"
                         << "NrCere2"
                         << "01.11 01.11 01.11 01.10";
    // Equal bounds are a valid range of one: number 3 of November is record 2, so only the second
    // date becomes 15.11.
    QTest::newRow("3-3") << "3"
                         << "3"
                         << ""
                         << ""
                         << "01.11 15.11 01.11 01.10";
}

void TestBulkForms::setDate()
{
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, problem);
    QFETCH(QString, at);
    QFETCH(QString, dates);
    ApplicationDateDialog form(m_dialogs, m_clock);
    whenModal([&](QDialog* w) {
        auto* f = qobject_cast<ApplicationDateDialog*>(w);
        QCOMPARE(f->windowTitle(), QStringLiteral("Cereri"));
        QVERIFY(f->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(f->firstNumber()->text(), QStringLiteral("0"));
        QCOMPARE(f->lastNumber()->text(), QStringLiteral("0"));
        QCOMPARE(f->dateEdit()->date(), QDate(2024, 11, 20));
        f->firstNumber()->setText(first);
        f->lastNumber()->setText(last);
        f->dateEdit()->setDate(QDate(2024, 11, 15));
        QTest::mouseClick(f->setDateButton(), Qt::LeftButton);
        // A refused entry leaves the dialog open. Escape closes it, since seteazaData() would
        // otherwise not return.
        if (f->isVisible())
            QTest::keyClick(f, Qt::Key_Escape);
    });
    // The lambda above runs inside this call. The result is true only for the row without an
    // expected problem.
    const bool done = form.seteazaData(m_dir.path(), 24298);
    QCOMPARE(done, problem.isEmpty());
    if (problem.isEmpty()) {
        QCOMPARE(m_dialogs.messages().size(), 1);
        QCOMPARE(m_dialogs.messages().first().heading, QStringLiteral("Cereri"));
        QCOMPARE(m_dialogs.messages().first().text, QStringLiteral("Cererilor specificate li s-a setat data."));
        QCOMPARE(m_dialogs.messages().first().kind, int(Dialogs::Information));
    } else {
        QVERIFY(m_dialogs.messages().isEmpty());
        QCOMPARE(m_dialogs.problems().size(), 1);
        QCOMPARE(m_dialogs.problems().first().text, problem);
        QCOMPARE(m_dialogs.problems().first().controlName, at);
    }
    // Reading the table afterwards also proves that refused ranges changed nothing. Ordering by
    // NRCRT makes the joined dates line up with the expected string.
    auto q = SqlEngine(m_dir.path()).query("SELECT DATACERE FROM \"Cereri.dbf\" ORDER BY NRCRT");
    QVERIFY(q.ok());
    QStringList found;
    for (q.value().first(); !q.value().eof(); q.value().next())
        found.append(q.value().value(0).toDate().toString("dd.MM"));
    QCOMPARE(found.join(' '), dates);
}

void TestBulkForms::numberOfMonths_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    // 0 and 6 lie just outside the accepted range, 1 and 5 are its ends.
    QTest::newRow("empty") << "" << false;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("6") << "6" << false;
    QTest::newRow("1") << "1" << true;
    QTest::newRow("5") << "5" << true;
}

void TestBulkForms::numberOfMonths()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    MonthCountDialog form(m_dialogs);
    whenModal([&](QDialog* w) {
        auto* f = qobject_cast<MonthCountDialog*>(w);
        QCOMPARE(f->windowTitle(), QStringLiteral("Modificare Nr.luni"));
        f->monthsEdit()->setText(typed);
        QTest::keyClick(f->monthsEdit(), Qt::Key_Return); // Enter acts as "&Modifica"
        if (f->isVisible()) {
            // After the refusal an empty field reads 0; other refused values are not checked here.
            if (typed.isEmpty())
                QCOMPARE(f->monthsEdit()->text(), QStringLiteral("0"));
            f->reject();
        }
    });
    QCOMPARE(form.alegeNumarLuni(), accepted);
    // A refusal must report exactly one problem, an accepted number none.
    QCOMPARE(m_dialogs.problems().size(), accepted ? 0 : 1);
    if (accepted)
        QCOMPARE(form.numarLuni(), typed.toInt());
    else
        QCOMPARE(m_dialogs.problems().first().text, QStringLiteral("Numar de luni incorect!"));
}

// The same form object is shown twice, because the point is that the choice made the first time is
// still there the second time.
void TestBulkForms::aidChoiceStays()
{
    AidSwitchDialog form;
    QVERIFY(form.cuAjutor());
    whenModal([](QDialog* w) {
        auto* f = qobject_cast<AidSwitchDialog*>(w);
        QCOMPARE(f->windowTitle(), QStringLiteral("Pune/Sterge Ajutor"));
        QCOMPARE(f->withoutAidButton()->text(), QStringLiteral("Seteaza FARA Ajutor cererile active"));
        f->withoutAidButton()->setChecked(true);
        QTest::mouseClick(f->modifyButton(), Qt::LeftButton);
    });
    QVERIFY(form.alegeAjutor());
    QVERIFY(!form.cuAjutor());
    // The second showing gets its own lambda. It finds the button still checked and leaves with
    // Escape, which must give false.
    whenModal([](QDialog* w) {
        auto* f = qobject_cast<AidSwitchDialog*>(w);
        QVERIFY(f->withoutAidButton()->isChecked());
        QTest::keyClick(f, Qt::Key_Escape);
    });
    QVERIFY(!form.alegeAjutor());
}

// The macro supplies main() with the application object that widgets need. The .moc include after
// it is required because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestBulkForms)
#include "tst_BulkForms.moc"
