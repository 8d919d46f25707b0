/*
 * Drives a real ApplicationSelectionDialog through its modal call and checks what comes back. Each
 * test builds a temporary home and machine folder, a RuntimeContext, Settings and the dialog, in
 * that order. The interaction is handed to whenModal before alegeSelectia is called, because that
 * call returns only once the dialog is closed; the results are then checked through the return
 * value, selection() and the stored settings.
 */
#include "ModalDialogs.h"
#include "core/RuntimeContext.h"
#include "core/Settings.h"
#include "gui/reports/ApplicationSelectionDialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

// The selection of applications: the choices come back as a selection, the period
// panel shows only when asked and keeps its text in the data folder's settings.
class TestApplicationSelectionDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void chooseWithKeyboard();
    void periodKept();
    void escapeCancels();
};

void TestApplicationSelectionDialog::chooseWithKeyboard()
{
    // Declared first so that it is destroyed last: the folders outlive the context, settings and
    // dialog built on them.
    QTemporaryDir dir;
    RuntimeContext context(dir.filePath("home"), dir.filePath("machine"));
    QVERIFY(context.prepareFolders());
    Settings settings(context);
    ApplicationSelectionDialog dialog(settings);
    // Starts as true so that the later check fails if the callback never ran.
    bool periodShown = true;
    whenModal([&](QDialog* d) {
        // Read while the dialog is open, since isVisible() is false for any child of a closed
        // window.
        periodShown = dialog.periodPanel()->isVisible();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dialog.localityBox()));
        dialog.localityBox()->setCurrentText(QStringLiteral("BRAN"));
        // Return goes to whichever widget has focus, not to a named box, so the sequence also
        // depends on focus moving from box to box.
        QTest::keyClick(d->focusWidget(), Qt::Key_Return);
        dialog.firstLetterBox()->setCurrentText(QStringLiteral("C"));
        QTest::keyClick(d->focusWidget(), Qt::Key_Return);
        dialog.lastLetterBox()->setCurrentText(QStringLiteral("M"));
        // Enter on the last letter chooses.
        QTest::keyClick(d->focusWidget(), Qt::Key_Return);
    });
    QVERIFY(dialog.alegeSelectia({ApplicationSelection::allLocalities(), "BRAN", "RUCAR"}, false));
    QVERIFY(!periodShown);
    const ApplicationSelection s = dialog.selection();
    QCOMPARE(s.locality, QStringLiteral("BRAN"));
    QCOMPARE(s.firstLetter, QLatin1Char('C'));
    QCOMPARE(s.lastLetter, QLatin1Char('M'));
    QVERIFY(s.periodText.isEmpty());

    // Opened again: every locality and the whole alphabet, whatever was chosen before.
    whenModal([&](QDialog* d) { d->reject(); });
    QVERIFY(!dialog.alegeSelectia({ApplicationSelection::allLocalities(), "BRAN"}, false));
    // After the rejected run, BRAN and C to M are gone: an empty locality stands for all of them,
    // and the letters are A to Z.
    const ApplicationSelection again = dialog.selection();
    QVERIFY(again.locality.isEmpty());
    QCOMPARE(again.firstLetter, QLatin1Char('A'));
    QCOMPARE(again.lastLetter, QLatin1Char('Z'));
}

void TestApplicationSelectionDialog::periodKept()
{
    QTemporaryDir dir;
    RuntimeContext context(dir.filePath("home"), dir.filePath("machine"));
    QVERIFY(context.prepareFolders());
    Settings settings(context);
    QVERIFY(settings.writeSetting("CONST", "PERSTAT", "NOIEMBRIE 2026").ok());
    ApplicationSelectionDialog dialog(settings);
    QString shown;
    whenModal([&](QDialog*) {
        QVERIFY(dialog.periodPanel()->isVisible());
        // Captured before the edit below replaces it, so it shows the text loaded from settings.
        shown = dialog.periodEdit()->text();
        dialog.periodEdit()->setText(QStringLiteral("DECEMBRIE 2026"));
        dialog.choose();
    });
    QVERIFY(dialog.alegeSelectia({ApplicationSelection::allLocalities()}, true));
    QCOMPARE(shown, QStringLiteral("NOIEMBRIE 2026"));
    QCOMPARE(dialog.selection().periodText, QStringLiteral("DECEMBRIE 2026"));
    QCOMPARE(settings.readSetting("CONST", "PERSTAT"), QStringLiteral("DECEMBRIE 2026"));
    // isHidden() tests the panel's own state; !isVisible() would hold for any panel once the
    // dialog is closed.
    QVERIFY(dialog.periodPanel()->isHidden());
}

void TestApplicationSelectionDialog::escapeCancels()
{
    QTemporaryDir dir;
    RuntimeContext context(dir.filePath("home"), dir.filePath("machine"));
    QVERIFY(context.prepareFolders());
    Settings settings(context);
    QVERIFY(settings.writeSetting("CONST", "PERSTAT", "NOIEMBRIE 2026").ok());
    ApplicationSelectionDialog dialog(settings);
    whenModal([&](QDialog* d) {
        // The text differs from the stored one, so a write on cancel would show up in the final
        // comparison.
        dialog.periodEdit()->setText(QStringLiteral("ALTCEVA"));
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QVERIFY(!dialog.alegeSelectia({ApplicationSelection::allLocalities()}, true));
    // A cancelled dialog keeps the stored period.
    QCOMPARE(settings.readSetting("CONST", "PERSTAT"), QStringLiteral("NOIEMBRIE 2026"));
}

// The test class is declared in a .cpp file, so its moc output has to be included here.
QTEST_MAIN(TestApplicationSelectionDialog)
#include "tst_ApplicationSelectionDialog.moc"
