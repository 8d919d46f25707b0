/*
 * Brings focus to a DateEdit by Tab, window activation, mouse click or code, types digits without
 * separators, and compares the resulting date. One table lists the routes, and one test plays them
 * on a fresh form that starts at 4 November 2024. Parts of the date that are not typed must keep
 * their starting values.
 */
#include "gui/widgets/DateEdit.h"

#include <QLineEdit>
#include <QTest>

// The date box takes typing from the first key, however the focus came to it.
class TestDateEdit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void typing_data();
    void typing();
};

void TestDateEdit::typing_data()
{
    QTest::addColumn<QString>("entered"); // tab, window, back, click-day, click-year, select-all
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QDate>("date");
    QTest::newRow("Tab, day month year") << "tab"
                                         << "15032025" << QDate(2025, 3, 15);
    QTest::newRow("window opened on it") << "window"
                                         << "15032025" << QDate(2025, 3, 15);
    QTest::newRow("click on the day") << "click-day"
                                      << "15032025" << QDate(2025, 3, 15);
    // The click picks the year section, so four digits change the year while 4 November stays.
    QTest::newRow("click on the year") << "click-year"
                                       << "2023" << QDate(2023, 11, 4);
    // Typing starts again at the day although the cursor was left after the year: 01 and 02 set
    // day and month, and 2024 remains.
    QTest::newRow("back to the window after typing") << "back"
                                                     << "0102" << QDate(2024, 2, 1);
    QTest::newRow("whole text selected") << "select-all"
                                         << "24122024" << QDate(2024, 12, 24);
}

void TestDateEdit::typing()
{
    QFETCH(QString, entered);
    QFETCH(QString, keys);
    QFETCH(QDate, date);
    QWidget form;
    auto* before = new QLineEdit(&form);
    auto* edit = new DateEdit(&form);
    edit->setGeometry(0, 40, 160, 26);
    edit->setDate(QDate(2024, 11, 4));
    QCOMPARE(edit->text(), QStringLiteral("04.11.2024"));
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // The inner line edit covers the text, so the cursor and the clicks are applied to it, not to
    // the outer widget.
    auto* line = edit->findChild<QLineEdit*>();
    // Focus starts elsewhere, so that every route makes the date box really gain it.
    before->setFocus();
    if (entered == "tab") {
        QTest::keyClick(before, Qt::Key_Tab);
    } else if (entered == "window") {
        edit->setFocus(Qt::ActiveWindowFocusReason);
    } else if (entered == "back") {
        // Left with the cursor after the year, then the window is active again.
        edit->setFocus(Qt::OtherFocusReason);
        line->setCursorPosition(int(line->text().size()));
        before->setFocus();
        edit->setFocus(Qt::ActiveWindowFocusReason);
    } else if (entered == "select-all") {
        edit->setFocus(Qt::ActiveWindowFocusReason);
        edit->selectAll();
    } else {
        // Three pixels from the left falls on the day; six from the right edge falls on the year's
        // side.
        const int x = entered == "click-day" ? 3 : line->width() - 6;
        QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier, QPoint(x, line->height() / 2));
    }
    QVERIFY(edit->hasFocus());
    QTest::keyClicks(edit, keys);
    QCOMPARE(edit->date(), date);
}

QTEST_MAIN(TestDateEdit)
#include "tst_DateEdit.moc"
