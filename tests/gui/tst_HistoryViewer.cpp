/*
 * Checks the history window against a real log table written into a temporary folder. The tests
 * add rows with appendLog(), load a HistoryViewer or call showHistory(), and then read the grid,
 * its header and the recorded messages. Modal runs need their handler set up before showHistory(),
 * because that call does not return until the dialog closes. The folder and the scripted dialogs
 * are shared, and init() resets both before each test.
 */
#include "HeaderFit.h"
#include "ModalDialogs.h"

#include "gui/store/HistoryViewer.h"
#include "gui/store/ShowHistory.h"
#include "gui/widgets/BandedHeader.h"
#include "gui/widgets/ScriptedDialogs.h"
#include "store/Tables.h"
#include "store/dbf/DbfTable.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

// Covers row order and the opening position, column and caption widths, closing the modal window,
// and the report when the log cannot be read.
class TestHistoryViewer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void opensOnNewestRow();
    void emptyHistory();
    void headersShowWhole_data();
    void headersShowWhole();
    void operatorShowsWhole_data();
    void operatorShowsWhole();
    void showHistoryModalEscapeCloses_data();
    void showHistoryModalEscapeCloses();
    void unreadableHistoryIsReported();

private:
    void appendLog(const QList<int>& keys, const QString& operatorLabel = QStringLiteral("PC - ana"));
    QString logPath() const { return Tables::tablePath(m_dir.path(), Tables::LogFile); }

    QTemporaryDir m_dir;
    // Stands in for message boxes: it records what would have been shown, so a test can count and
    // read the messages.
    ScriptedDialogs m_dialogs;
};

namespace {
QString actionText(int key)
{
    return QStringLiteral("Actiunea %1").arg(key);
}
} // namespace

// Gives each test an empty log and an empty message list.
void TestHistoryViewer::init()
{
    QVERIFY(m_dir.isValid());
    // Rows from the previous test would otherwise remain; createTables() then makes the missing
    // file again.
    QFile::remove(logPath());
    QVERIFY(Tables::createTables(m_dir.path()).ok());
    m_dialogs.clear();
}

// Rows in the order given: the file's order is not the keys' order.
void TestHistoryViewer::appendLog(const QList<int>& keys, const QString& operatorLabel)
{
    auto t = DbfTable::open(logPath(), DbfTable::Access::Write);
    QVERIFY(t.ok());
    // Each field is derived from the key, so a row can be recognised by any of them. Key 80 gives
    // 1 January 2024 plus 80 days, which is 21 March, and minute 80 % 60 = 20, so "10:20:00".
    for (int key : keys)
        QVERIFY(t.value()
                    ->append({Value::number(key), Value::date(QDate(2024, 1, 1).addDays(key)),
                              Value::text(QStringLiteral("10:%1:00").arg(key % 60, 2, 10, QLatin1Char('0'))),
                              Value::text(actionText(key)), Value::text(operatorLabel)})
                    .ok());
}

// The viewer must order rows by key, select the highest one and scroll to it.
void TestHistoryViewer::opensOnNewestRow()
{
    QList<int> keys;
    for (int k = 1; k <= 80; ++k)
        keys << k;
    // Positions count from 0, so key 80 lands in the eleventh record and key 11 in the last. A
    // viewer that trusted file order would open on action 11.
    keys.swapItemsAt(79, 10); // the newest action (80) sits in the middle of the file
    appendLog(keys);

    HistoryViewer view;
    QVERIFY(view.load(m_dir.path()).ok());
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Leaves time for events posted while showing, before the scroll position is read.
    QTest::qWait(20);

    QTableView* grid = view.grid();
    const QModelIndex current = grid->currentIndex();
    QCOMPARE(current.row(), 79);
    QCOMPARE(grid->model()->index(79, HistoryViewer::Actiunea).data().toString(), actionText(80));
    QCOMPARE(grid->model()->index(79, HistoryViewer::Data).data().toString(), QStringLiteral("21.03.2024"));
    QCOMPARE(grid->model()->index(0, HistoryViewer::Actiunea).data().toString(), actionText(1));
    QCOMPARE(grid->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(grid->selectionModel()->selectedRows().value(0).row(), 79);
    QVERIFY(grid->viewport()->rect().contains(grid->visualRect(current)));
    // With a scroll value above 0 the row is visible because the grid moved there, not because all
    // 80 rows happened to fit.
    QVERIFY(grid->verticalScrollBar()->value() > 0);
    QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);

    // Date and time share one band above their captions; a column without a band gives an empty
    // string.
    QCOMPARE(view.header()->bandOf(HistoryViewer::Data), QStringLiteral("Data si ora"));
    QCOMPARE(view.header()->bandOf(HistoryViewer::Ora), QStringLiteral("Data si ora"));
    QCOMPARE(view.header()->bandOf(HistoryViewer::Actiunea), QString());
    QCOMPARE(grid->columnWidth(HistoryViewer::Actiunea), 496);
    QCOMPARE(grid->columnWidth(HistoryViewer::Operator), 77);
}

// A log without rows is not an error: loading succeeds, and there is simply no current row.
void TestHistoryViewer::emptyHistory()
{
    HistoryViewer view;
    QVERIFY(view.load(m_dir.path()).ok());
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.grid()->model()->rowCount(), 0);
    QVERIFY(!view.grid()->currentIndex().isValid());
}

void TestHistoryViewer::headersShowWhole_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("band");
    QTest::newRow("Data") << int(HistoryViewer::Data) << "Data"
                          << "Data si ora";
    QTest::newRow("Ora") << int(HistoryViewer::Ora) << "Ora"
                         << "Data si ora";
    QTest::newRow("Actiunea") << int(HistoryViewer::Actiunea) << "Actiunea"
                              << "";
    QTest::newRow("Operator") << int(HistoryViewer::Operator) << "Operator"
                              << "";
}

// Every caption, and the band over it, shows whole at the viewer's default size.
void TestHistoryViewer::headersShowWhole()
{
    QFETCH(int, column);
    QFETCH(QString, caption);
    QFETCH(QString, band);
    // This label has 16 characters, the longest allowed, so the captions are checked with the
    // operator column at a demanding width.
    appendLog({1, 2}, QStringLiteral("BIROU - asistent"));
    HistoryViewer view;
    QVERIFY(view.load(m_dir.path()).ok());
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const BandedHeader* header = view.findChild<BandedHeader*>("DBGrid1Header");
    QVERIFY(header);
    QCOMPARE(header->model()->headerData(column, Qt::Horizontal).toString(), caption);
    QCOMPARE(header->bandOf(column), band);
    // The helper returns a description of the problem, or an empty string when the caption fits,
    // so a failed comparison prints what is wrong.
    QCOMPARE(HeaderFit::columnProblem(*header, column), QString());
    if (!band.isEmpty())
        QCOMPARE(HeaderFit::bandProblem(*header, band), QString());
}

void TestHistoryViewer::operatorShowsWhole_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("designedWidth"); // short labels leave the column as designed
    QTest::newRow("office and user") << "BIROU - asistent" << false;
    QTest::newRow("16 wide letters") << "MMMMMMMMMMMMMMMM" << false;
    QTest::newRow("short") << "PC - ana" << true;
}

// The operator label (16 characters at most) shows whole in its column.
void TestHistoryViewer::operatorShowsWhole()
{
    QFETCH(QString, label);
    QFETCH(bool, designedWidth);
    // Three short labels come first and the tested one goes in the fourth row, so a width measured
    // from the first row alone would not pass.
    appendLog({1, 2, 3});
    appendLog({4}, label);
    HistoryViewer view;
    QVERIFY(view.load(m_dir.path()).ok());
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTableView* grid = view.grid();
    const QModelIndex cell = grid->model()->index(3, HistoryViewer::Operator);
    QCOMPARE(cell.data().toString(), label);
    // The option carries the viewport's font and style, so the delegate's size hint is the width
    // the label needs as drawn; the column must be at least that wide.
    QStyleOptionViewItem opt;
    opt.initFrom(grid->viewport());
    opt.rect = grid->visualRect(cell);
    QVERIFY(grid->itemDelegate()->sizeHint(opt, cell).width() <= grid->columnWidth(HistoryViewer::Operator));
    if (designedWidth)
        QCOMPARE(grid->columnWidth(HistoryViewer::Operator), 77);
}

void TestHistoryViewer::showHistoryModalEscapeCloses_data()
{
    QTest::addColumn<bool>("byButton");
    QTest::newRow("Escape") << false;
    QTest::newRow("&Inchide") << true;
}

// Opens the history through showHistory() and closes it by key or by button; either way the call
// must succeed without any message.
void TestHistoryViewer::showHistoryModalEscapeCloses()
{
    QFETCH(bool, byButton);
    appendLog({1, 2, 3});
    // The checks live in a callback, so without this flag the test would also pass if no dialog
    // ever appeared.
    bool seen = false;
    whenModal([&](QDialog* w) {
        auto* view = qobject_cast<HistoryViewer*>(w);
        QVERIFY(view);
        seen = true;
        QCOMPARE(view->windowTitle(), QStringLiteral("Istoric modificari date"));
        QCOMPARE(view->grid()->currentIndex().row(), 2);
        if (byButton) {
            QCOMPARE(view->closeButton()->text(), QStringLiteral("&Inchide"));
            view->closeButton()->click();
        } else {
            // The key goes to the grid, not to the dialog, because the grid must let Escape
            // through to it.
            QTest::keyClick(view->grid(), Qt::Key_Escape);
        }
    });
    QVERIFY(showHistory(m_dir.path(), m_dialogs).ok());
    QVERIFY(seen);
    QVERIFY(m_dialogs.messages().isEmpty());
}

// A missing log must be both returned as a failure and shown to the user as exactly one error
// message.
void TestHistoryViewer::unreadableHistoryIsReported()
{
    QVERIFY(QFile::remove(logPath()));
    // No viewer may open; should one open, it is closed and noticed.
    QObject guard;
    bool opened = false;
    // Has to be armed before showHistory(), since an unexpected modal window would block the test
    // inside that call.
    closeUnexpectedModal(&guard, opened);
    QVERIFY(!showHistory(m_dir.path(), m_dialogs).ok());
    QVERIFY(!opened);
    QCOMPARE(m_dialogs.messages().size(), 1);
    QCOMPARE(m_dialogs.messages().first().heading, QStringLiteral("Istoric modificari date"));
    QCOMPARE(m_dialogs.messages().first().kind, int(Dialogs::Error));
}

QTEST_MAIN(TestHistoryViewer)
#include "tst_HistoryViewer.moc"
