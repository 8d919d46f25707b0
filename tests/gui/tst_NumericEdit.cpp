/*
 * Checks a number box through its keys, the clipboard and the focus: which characters it takes,
 * which it refuses with a signal, and what number its text stands for. The typing, value and paste
 * tests run over rows of data. Each run builds its own box, so no box state passes from one to the
 * next; the clipboard is shared, and the paste test writes it before using it.
 */
#include "gui/widgets/NumericEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>

class TestNumericEdit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void typing_data();
    void typing();
    void value_data();
    void value();
    void deleteDoesNothing();
    void pasted_data();
    void pasted();
    void enteringSelectsAll();
};

// Keys typed into a fresh box ("\b" is Backspace) → the text, its value and the beeps.
void TestNumericEdit::typing_data()
{
    // maskInt limits the digits before the point and maskZec those after it, where 0 allows no
    // fraction. A fresh box shows 0: a digit replaces it, while a point or comma is added to it,
    // so 5 gives 5 and .5 gives 0.5.
    QTest::addColumn<int>("maskInt");
    QTest::addColumn<int>("maskZec");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("refusals");
    QTest::newRow("first digit replaces the 0") << 4 << 0 << "5"
                                                << "5" << 5.0 << 0;
    // The fifth digit is dropped and counts as one refusal; the four before it stay.
    QTest::newRow("at most four digits") << 4 << 0 << "12345"
                                         << "1234" << 1234.0 << 1;
    QTest::newRow("no 00") << 4 << 0 << "0"
                           << "0" << 0.0 << 1;
    QTest::newRow("letters refused") << 4 << 0 << "7a"
                                     << "7" << 7.0 << 1;
    // The refused minus leaves the 0 alone, so the 3 still replaces it.
    QTest::newRow("minus refused") << 4 << 0 << "-3"
                                   << "3" << 3.0 << 1;
    QTest::newRow("decimals") << 4 << 2 << "12.34"
                              << "12.34" << 12.34 << 0;
    QTest::newRow("too many decimals") << 4 << 2 << "1.234"
                                       << "1.23" << 1.23 << 1;
    QTest::newRow("one point only") << 4 << 2 << "1..5"
                                    << "1.5" << 1.5 << 1;
    QTest::newRow("point after the 0") << 4 << 2 << ".5"
                                       << "0.5" << 0.5 << 0;
    QTest::newRow("decimal comma") << 7 << 2 << "1250,50"
                                   << "1250.50" << 1250.5 << 0;
    QTest::newRow("decimal point") << 7 << 2 << "1250.50"
                                   << "1250.50" << 1250.5 << 0;
    QTest::newRow("comma after the 0") << 7 << 2 << ",75"
                                       << "0.75" << 0.75 << 0;
    // A comma is written as a point. The second one is refused by itself, and the 3 after it goes
    // on as a decimal.
    QTest::newRow("second comma refused") << 7 << 2 << "1,2,3"
                                          << "1.23" << 1.23 << 1;
    QTest::newRow("comma, then too many decimals") << 7 << 2 << "9,999"
                                                   << "9.99" << 9.99 << 1;
    // The comma and both digits after it are refused, which makes three. Seven digits would have
    // room for 125050, so the length limit is not what stops them: a refused comma shuts out its
    // fraction too.
    QTest::newRow("whole-number box: comma and fraction refused") << 7 << 0 << "1250,50"
                                                                  << "1250" << 1250.0 << 3;
    QTest::newRow("whole-number box: point and fraction refused") << 4 << 0 << "1.5"
                                                                  << "1" << 1.0 << 2;
    // The comma and the 5 are refused and 12 stays. Backspace removes the 2 and ends the refusing
    // of digits, so the 3 is taken and gives 13.
    QTest::newRow("whole-number box: typing goes on after Backspace") << 4 << 0 << "12,5\b3"
                                                                      << "13" << 13.0 << 2;
}

void TestNumericEdit::typing()
{
    QFETCH(int, maskInt);
    QFETCH(int, maskZec);
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(double, value);
    QFETCH(int, refusals);
    NumericEdit edit;
    edit.setMaskInt(maskInt);
    edit.setMaskZec(maskZec);
    QCOMPARE(edit.text(), QStringLiteral("0"));
    QCOMPARE(edit.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    // Created after the masks are set, so it counts the refusals from typing alone.
    QSignalSpy refused(&edit, &NumericEdit::refused);
    QTest::keyClicks(&edit, keys);
    QCOMPARE(edit.text(), text);
    // QCOMPARE allows doubles a small tolerance, so 12.34 need not match to the last bit.
    QCOMPARE(edit.value(), value);
    QCOMPARE(refused.size(), refusals);
}

// The text is set directly and not typed, so a row can hold what keys would not produce, such as
// abc. Empty or unreadable text counts as 0.
void TestNumericEdit::value_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("whole") << "450" << 450.0;
    QTest::newRow("leading point") << ".5" << 0.5;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("not a number") << "abc" << 0.0;
    QTest::newRow("decimals") << "12.75" << 12.75;
}

void TestNumericEdit::value()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    NumericEdit edit;
    edit.setText(text);
    QCOMPARE(edit.value(), value);
    // The whole value drops the fraction without rounding: 12.75 gives 12 and .5 gives 0.
    QCOMPARE(edit.wholeValue(), qint64(value));
}

void TestNumericEdit::deleteDoesNothing()
{
    NumericEdit edit;
    edit.setText(QStringLiteral("123"));
    // The caret stands before the 1, so Delete has a character it could remove; with selectAll()
    // below it has the whole text.
    edit.setCursorPosition(0);
    QTest::keyClick(&edit, Qt::Key_Delete);
    QCOMPARE(edit.text(), QStringLiteral("123"));
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_Delete);
    QCOMPARE(edit.text(), QStringLiteral("123"));
    // The selection is still there, so one Backspace empties the box. The text stays empty and
    // does not return to 0, while the value reads 0.
    QTest::keyClick(&edit, Qt::Key_Backspace); // Backspace still edits
    QCOMPARE(edit.text(), QString());
    QCOMPARE(edit.value(), 0.0);
}

// Pasted over the whole text: taken whole or refused whole.
void TestNumericEdit::pasted_data()
{
    // An expected text of 0 means the paste was refused and the box kept its first content.
    // 1.250,50 has two separators and is not read as thousands. A whole-number box refuses 1250,50
    // outright here, though it keeps 1250 when the same text is typed.
    QTest::addColumn<int>("maskZec");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("text");
    QTest::newRow("digits") << 0 << "980"
                            << "980";
    QTest::newRow("a letter refuses all") << 0 << "12a"
                                          << "0";
    QTest::newRow("decimal comma") << 2 << "1250,50"
                                   << "1250.50";
    QTest::newRow("thousands and decimals refused") << 2 << "1.250,50"
                                                    << "0";
    QTest::newRow("decimal comma in a whole-number box") << 0 << "1250,50"
                                                         << "0";
}

void TestNumericEdit::pasted()
{
    QFETCH(int, maskZec);
    QFETCH(QString, pasted);
    QFETCH(QString, text);
    NumericEdit edit;
    edit.setMaskInt(7);
    edit.setMaskZec(maskZec);
    QSignalSpy refused(&edit, &NumericEdit::refused);
    // With the 0 selected the paste replaces it and is not added to it.
    edit.selectAll();
    QApplication::clipboard()->setText(pasted);
    edit.paste();
    QCOMPARE(edit.text(), text);
    // A refusal is recognised by the text 0, so a row whose accepted paste is itself 0 would not
    // fit this check.
    QCOMPARE(refused.isEmpty(), text != QLatin1String("0"));
}

void TestNumericEdit::enteringSelectsAll()
{
    QWidget form;
    auto* other = new QLineEdit(&form);
    auto* edit = new NumericEdit(&form);
    // There is no layout, so without the move both boxes would lie in the same corner.
    edit->move(0, 40);
    edit->setText(QStringLiteral("320"));
    form.show();
    // Keyboard focus is given only in an active window, so the test waits for that before it sets
    // any.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    other->setFocus();
    // Tab follows the order of creation, from the plain line edit to the number box. The
    // comparison retries, so the selection may also arrive a little after the focus.
    QTest::keyClick(other, Qt::Key_Tab);
    QTRY_COMPARE(edit->selectedText(), QStringLiteral("320"));
    // The key replaces the selected 320; without the selection the 7 would join the old digits.
    QTest::keyClicks(edit, QStringLiteral("7"));
    QCOMPARE(edit->text(), QStringLiteral("7"));
}

QTEST_MAIN(TestNumericEdit)
#include "tst_NumericEdit.moc"
