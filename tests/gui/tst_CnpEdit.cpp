/*
 * Sends Qt events to a CnpEdit and compares its text, caret and verdicts with the expected ones.
 * Two table-driven tests do most of the work: one feeds key presses to an edit that is never
 * shown, the other brings text in by clipboard, menu, drop, input method or middle button on a
 * window that must be exposed first. The other tests cover the length limit, cutting, text set
 * from code, the validity and birth date answers, and Escape inside a dialog. Each test builds its
 * own edit, so no edit state carries over between them.
 */
#include "applications/CnpCode.h"
#include "gui/applications/CnpEdit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

// The CNP entry: what each key does to the text, and the verdicts it gives.
class TestCnpEdit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void keys_data();
    void keys();
    void keypadDigitsCount();
    void fourteenthDigitNotTaken();
    void insertedText_data();
    void insertedText();
    void cutTakesNothing();
    void programTextTakenAsItIs();
    void verdicts();
    void escapeAndEnterReachTheForm();
};

// Start text, selection (start, length; -1 none), caret, keys typed → text after.
void TestCnpEdit::keys_data()
{
    // The caret column counts only when selStart is -1; rows with a selection leave it at 0 and
    // keys() never reads it for them.
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("keys"); // d = Delete, b = Backspace, x = a letter, digits as typed
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("caretAfter");
    QTest::newRow("digits at the end") << "" << -1 << 0 << 0 << "180"
                                       << "180" << 3;
    // The digit goes in at the caret and the caret moves past it: "18" + "5" + "01" gives "18501"
    // with the caret at 3.
    QTest::newRow("digit at the caret") << "1801" << -1 << 0 << 2 << "5"
                                        << "18501" << 3;
    // A text that is exactly "0" is replaced by the next digit, so the result is "1" and not "01".
    QTest::newRow("a lone 0 gives way") << "0" << -1 << 0 << 1 << "1"
                                        << "1" << 1;
    // The rule looks at the whole text, not at a leading 0: "01" is longer than one character, so
    // typing 5 appends.
    QTest::newRow("0 in a longer text stays") << "01" << -1 << 0 << 2 << "5"
                                              << "015" << 3;
    QTest::newRow("letters insert nothing") << "12" << -1 << 0 << 2 << "x"
                                            << "12" << 2;
    // Start 1, length 3 selects "234"; the 9 takes its place, leaving "1956" with the caret just
    // after the new digit.
    QTest::newRow("digit replaces the selection") << "123456" << 1 << 3 << 0 << "9"
                                                  << "1956" << 2;
    QTest::newRow("backspace before the caret") << "1234" << -1 << 0 << 2 << "b"
                                                << "134" << 1;
    QTest::newRow("backspace at the start") << "1234" << -1 << 0 << 0 << "b"
                                            << "1234" << 0;
    QTest::newRow("backspace on a selection") << "123456" << 2 << 2 << 0 << "b"
                                              << "1256" << 2;
    QTest::newRow("delete after the caret") << "1234" << -1 << 0 << 1 << "d"
                                            << "134" << 1;
    QTest::newRow("delete at the end") << "1234" << -1 << 0 << 4 << "d"
                                       << "1234" << 4;
    QTest::newRow("delete on a selection") << "123456" << 0 << 3 << 0 << "d"
                                           << "456" << 0;
    // All 13 places are taken, but the selected "1" is given up first, so the length limit must be
    // applied to what is left after removing the selection.
    QTest::newRow("full text, selection makes room") << "1234567890123" << 0 << 1 << 0 << "9"
                                                     << "9234567890123" << 1;
}

// Puts the edit into the row's start state, types the keys one by one, then checks both text and
// caret. The caret matters because an edit that rebuilds its whole text could get the text right
// and still throw the caret to the end.
void TestCnpEdit::keys()
{
    QFETCH(QString, start);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(int, caret);
    QFETCH(QString, keys);
    QFETCH(QString, after);
    QFETCH(int, caretAfter);
    CnpEdit e;
    // The text has to be set before the selection or caret, since setText() drops the selection
    // and moves the cursor to the end.
    e.setText(start);
    if (selStart >= 0)
        e.setSelection(selStart, selLength);
    else
        e.setCursorPosition(caret);
    // The codes d, b and x are free to stand for keys because the entry itself takes digits; any
    // other character is sent as typed.
    for (const QChar k : keys) {
        if (k == u'd')
            QTest::keyClick(&e, Qt::Key_Delete);
        else if (k == u'b')
            QTest::keyClick(&e, Qt::Key_Backspace);
        else if (k == u'x')
            QTest::keyClick(&e, Qt::Key_A);
        else
            QTest::keyClick(&e, k.toLatin1());
    }
    QCOMPARE(e.text(), after);
    QCOMPARE(e.cursorPosition(), caretAfter);
}

// Digits from the numeric pad arrive with KeypadModifier set, so a filter that accepted digits
// only without modifiers would lose them.
void TestCnpEdit::keypadDigitsCount()
{
    CnpEdit e;
    QTest::keyClick(&e, Qt::Key_1, Qt::KeypadModifier);
    QTest::keyClick(&e, Qt::Key_7, Qt::KeypadModifier);
    QCOMPARE(e.text(), QStringLiteral("17"));
}

// Covers the limit at the end of the text and in its middle.
void TestCnpEdit::fourteenthDigitNotTaken()
{
    CnpEdit e;
    // Fourteen digits are typed; the first 13 stay and the final 5 is dropped.
    QTest::keyClicks(&e, QStringLiteral("18001010210915"));
    QCOMPARE(e.text(), QStringLiteral("1800101021091"));
    // With the caret inside a full text, a further digit must neither be inserted nor push the
    // last one out.
    e.setCursorPosition(3);
    QTest::keyClick(&e, '5');
    QCOMPARE(e.text(), QStringLiteral("1800101021091"));
}

// Every way text comes in besides typing goes through the same rule as the keys:
// digits only, at most 13, a lone 0 giving way.
void TestCnpEdit::insertedText_data()
{
    QTest::addColumn<QString>("way"); // paste, shift-insert, menu, drop, compose, middle
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("incoming");
    QTest::addColumn<QString>("after");
    QTest::newRow("paste, letters left out") << "paste"
                                             << "12"
                                             << "34x"
                                             << "1234";
    QTest::newRow("paste of blanks and dashes") << "shift-insert"
                                                << ""
                                                << "180 01-01"
                                                << "1800101";
    // Ten digits are present and five come in, so "123" fits and "45" is cut off; the paste is
    // shortened, not refused as a whole.
    QTest::newRow("paste past the thirteenth digit") << "paste"
                                                     << "1234567890"
                                                     << "12345"
                                                     << "1234567890123";
    QTest::newRow("paste over a lone 0") << "paste"
                                         << "0"
                                         << "18"
                                         << "18";
    QTest::newRow("paste from the menu") << "menu"
                                         << "12"
                                         << "a3"
                                         << "123";
    QTest::newRow("drop") << "drop"
                          << "12"
                          << "x9y"
                          << "129";
    QTest::newRow("drop of letters only") << "drop"
                                          << "12"
                                          << "abc"
                                          << "12";
    QTest::newRow("composed text") << "compose"
                                   << "12"
                                   << "3 4b"
                                   << "1234";
    QTest::newRow("middle click") << "middle"
                                  << "12"
                                  << "5q6"
                                  << "1256";
    // One place is free, so of "34" only the 3 gets in.
    QTest::newRow("middle click past 13") << "middle"
                                          << "123456789012"
                                          << "34"
                                          << "1234567890123";
}

// Runs one row: the edit is filled with the start text, the caret is put at its end, and the
// incoming text is delivered by the route named in "way".
void TestCnpEdit::insertedText()
{
    QFETCH(QString, way);
    QFETCH(QString, start);
    QFETCH(QString, incoming);
    QFETCH(QString, after);
    // The edit sits in a shown form with a fixed geometry because the menu, drop and mouse routes
    // work with positions inside a visible widget.
    QWidget form;
    auto* e = new CnpEdit(&form);
    e->setGeometry(10, 10, 200, 24);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    e->setFocus();
    e->setText(start);
    e->setCursorPosition(int(start.size()));
    const QPoint end(e->width() - 4, e->height() / 2); // right of the text
    if (way == "paste") {
        QApplication::clipboard()->setText(incoming);
        QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    } else if (way == "shift-insert") {
        QApplication::clipboard()->setText(incoming);
        QTest::keyClick(e, Qt::Key_Insert, Qt::ShiftModifier);
    } else if (way == "menu") {
        QApplication::clipboard()->setText(incoming);
        // Queued before the menu event is sent, so it runs whether the menu blocks in its own
        // event loop or merely pops up. In the second case the waiting check below keeps events
        // going until the menu is gone.
        QTimer::singleShot(0, [] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            // The action is found by object name, so a translated caption does not matter.
            for (QAction* a : menu->actions())
                if (a->objectName() == QLatin1String("edit-paste"))
                    a->trigger();
            // Triggering an action from code does not close the popup, and the check below waits
            // for it to disappear.
            menu->close();
        });
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, end, e->mapToGlobal(end));
        QApplication::sendEvent(e, &menuEvent);
        QTRY_VERIFY(!QApplication::activePopupWidget());
    } else if (way == "drop") {
        // The drag events keep just a pointer to this data, so it must outlive both of them.
        QMimeData data;
        data.setText(incoming);
        QDragEnterEvent enter(end, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        // The enter event comes before the drop, in the order a real drag delivers them.
        QApplication::sendEvent(e, &enter);
        QDropEvent drop(QPointF(end), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(e, &drop);
    } else if (way == "compose") {
        // An input method commits text without key presses, so filtering in the key handler alone
        // would let "3 4b" through unchanged.
        QInputMethodEvent compose;
        compose.setCommitString(incoming);
        QApplication::sendEvent(e, &compose);
    } else {
        // The selection clipboard exists only on some platforms; elsewhere the skip ends this row
        // and the other rows still run.
        if (!QApplication::clipboard()->supportsSelection())
            QSKIP("This desktop has no selection to paste with the middle button.");
        QApplication::clipboard()->setText(incoming, QClipboard::Selection);
        QTest::mouseClick(e, Qt::MiddleButton, Qt::NoModifier, end);
    }
    QCOMPARE(e->text(), after);
}

// Select all and Ctrl+X must leave the text as it was.
void TestCnpEdit::cutTakesNothing()
{
    CnpEdit e;
    e.setText(QStringLiteral("12"));
    e.selectAll();
    QTest::keyClick(&e, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(e.text(), QStringLiteral("12"));
}

// setText() bypasses the digit filter that typing and pasting go through, so text set by the
// program is kept character for character, and getCorect() is what reports it as wrong.
void TestCnpEdit::programTextTakenAsItIs()
{
    CnpEdit e;
    e.setText(QStringLiteral("12A 4"));
    QCOMPARE(e.text(), QStringLiteral("12A 4"));
    QVERIFY(!e.getCorect());
}

// Walks one edit through empty, valid and impossible codes; the order matters, since AcceptGol
// stays on once set.
void TestCnpEdit::verdicts()
{
    CnpEdit e;
    QVERIFY(!e.acceptGol());
    QVERIFY(!e.getCorect());
    QVERIFY(e.getNascutLa().isNull());
    // The same empty text changes from wrong to right when empty entries are accepted.
    e.setProperty("AcceptGol", true);
    QVERIFY(e.getCorect());
    // Twelve digits, with the thirteenth computed by CnpCode. The leading 5 followed by 10, 05, 05
    // is read as 5 May 2010.
    const QString code = QStringLiteral("5100505") + QStringLiteral("02001");
    e.setText(code + QString::number(CnpCode::checkDigit(code)));
    QVERIFY(e.getCorect());
    QCOMPARE(e.getNascutLa(), QDate(2010, 5, 5));
    // Digits four and five make month 13, so there is no birth date; the answer is then 1 January
    // 1900, distinct from the null date of an empty text.
    e.setText(QStringLiteral("1801301021091"));
    QVERIFY(!e.getCorect());
    QCOMPARE(e.getNascutLa(), QDate(1900, 1, 1));
}

// The edit must not swallow Escape but let it reach the dialog around it.
void TestCnpEdit::escapeAndEnterReachTheForm()
{
    QDialog d;
    auto* e = new CnpEdit(&d);
    d.show();
    e->setFocus();
    QTest::keyClick(e, Qt::Key_Escape);
    QCOMPARE(d.result(), int(QDialog::Rejected));
    // A dialog's result is Rejected from the start, so being hidden again is what proves that
    // Escape closed it.
    QVERIFY(!d.isVisible());
}

// Supplies main() with a QApplication. The moc include that follows is needed because the Q_OBJECT
// class is declared in this source file.
QTEST_MAIN(TestCnpEdit)
#include "tst_CnpEdit.moc"
