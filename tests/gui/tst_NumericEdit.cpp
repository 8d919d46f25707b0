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
    void pasteIsChecked();
    void enteringSelectsAll();
};

void TestNumericEdit::typing_data()
{
    QTest::addColumn<int>("maskZec");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("refusals");
    QTest::newRow("first digit replaces the 0") << 0 << "5" << "5" << 0;
    QTest::newRow("at most four digits") << 0 << "12345" << "1234" << 1;
    QTest::newRow("no 00") << 0 << "0" << "0" << 1;
    QTest::newRow("letters refused") << 0 << "7a" << "7" << 1;
    QTest::newRow("no decimals without MaskZec") << 0 << "1.5" << "15" << 1;
    QTest::newRow("minus refused") << 0 << "-3" << "3" << 1;
    QTest::newRow("decimals") << 2 << "12.34" << "12.34" << 0;
    QTest::newRow("too many decimals") << 2 << "1.234" << "1.23" << 1;
    QTest::newRow("one point only") << 2 << "1..5" << "1.5" << 1;
    QTest::newRow("point after the 0") << 2 << ".5" << "0.5" << 0;
}

void TestNumericEdit::typing()
{
    QFETCH(int, maskZec);
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(int, refusals);
    NumericEdit edit;
    edit.setMaskInt(4);
    edit.setMaskZec(maskZec);
    QCOMPARE(edit.text(), QStringLiteral("0"));
    QCOMPARE(edit.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    QSignalSpy refused(&edit, &NumericEdit::refused);
    QTest::keyClicks(&edit, keys);
    QCOMPARE(edit.text(), text);
    QCOMPARE(refused.size(), refusals);
}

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
    QCOMPARE(edit.wholeValue(), qint64(value));
}

void TestNumericEdit::deleteDoesNothing()
{
    NumericEdit edit;
    edit.setText(QStringLiteral("123"));
    edit.setCursorPosition(0);
    QTest::keyClick(&edit, Qt::Key_Delete);
    QCOMPARE(edit.text(), QStringLiteral("123"));
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_Delete);
    QCOMPARE(edit.text(), QStringLiteral("123"));
    QTest::keyClick(&edit, Qt::Key_Backspace); // Backspace still edits
    QCOMPARE(edit.text(), QString());
    QCOMPARE(edit.value(), 0.0);
}

void TestNumericEdit::pasteIsChecked()
{
    NumericEdit edit;
    edit.selectAll();
    QApplication::clipboard()->setText(QStringLiteral("12a"));
    edit.paste();
    QCOMPARE(edit.text(), QStringLiteral("0"));
    edit.selectAll();
    QApplication::clipboard()->setText(QStringLiteral("980"));
    edit.paste();
    QCOMPARE(edit.text(), QStringLiteral("980"));
}

void TestNumericEdit::enteringSelectsAll()
{
    QWidget form;
    auto* other = new QLineEdit(&form);
    auto* edit = new NumericEdit(&form);
    edit->move(0, 40);
    edit->setText(QStringLiteral("320"));
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    other->setFocus();
    QTest::keyClick(other, Qt::Key_Tab);
    QTRY_COMPARE(edit->selectedText(), QStringLiteral("320"));
    QTest::keyClicks(edit, QStringLiteral("7"));
    QCOMPARE(edit->text(), QStringLiteral("7"));
}

QTEST_MAIN(TestNumericEdit)
#include "tst_NumericEdit.moc"
