/*
 * Drives the month check and month overview forms by clicks, scripted answers and keys, and reads
 * the results back from grids, labels and charts found by object name. init() builds a demo folder
 * and then context, settings, admin settings and month in work for each test or data row;
 * cleanup() takes them down in the opposite order. Both forms get m_dialogs for their messages and
 * file pickers, so an answer or file name has to be set before the action that asks for it. Tests
 * that need a finding first alter one application through plantRejectionWithoutReason().
 */
#include "ModalDialogs.h"

#include "admin/AdminSettings.h"
#include "app/demo/DemoDataFolder.h"
#include "core/RuntimeContext.h"
#include "core/Settings.h"
#include "gui/reports/MonthCheckForm.h"
#include "gui/reports/MonthOverviewForm.h"

#include <QChart>
#include <QChartView>
#include <QGraphicsSimpleTextItem>
#include <QValueAxis>

#include "gui/widgets/ScriptedDialogs.h"
#include "months/MonthInWork.h"
#include "store/sql/SqlEngine.h"
#include <cmath>

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

// The month's check and overview forms on a small demo folder (March 2025 in work).
class TestMonthGlanceForms : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void findingOpensItsApplication();
    void offerBeforeReport_data();
    void offerBeforeReport();
    void overviewNumbersAndPdf();
    void overviewFitsTheOfficeScreen_data();
    void overviewFitsTheOfficeScreen();
    void emptyMonthChartsHaveAxes();

private:
    QString cell(QWidget* form, const char* grid, int row, int column)
    {
        auto* t = form->findChild<QTableWidget*>(QString::fromLatin1(grid));
        return t && t->item(row, column) ? t->item(row, column)->text() : QStringLiteral("<none>");
    }
    // A rejected application left without its reason; its key.
    qint64 plantRejectionWithoutReason();

    // Declared in the order they depend on each other: the settings are built over the context,
    // the admin settings and the month over the settings. The folder comes first because
    // QTemporaryDir deletes its directory when destroyed, so it has to outlive the rest.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RuntimeContext> m_context;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<AdminSettings> m_admin;
    std::unique_ptr<MonthInWork> m_month;
    ScriptedDialogs m_dialogs;
};

void TestMonthGlanceForms::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    const QString data = m_dir->filePath("data");
    DemoDataFolder::Options o;
    // Two months with 40 applications apiece, the later one March 2025: the tests below count on
    // 40 as the month's total and on the months before February being empty.
    o.months = 2;
    o.perMonth = 40;
    QVERIFY(DemoDataFolder::generate(data, o).ok());
    m_context = std::make_unique<RuntimeContext>(data, m_dir->filePath("machine"));
    QVERIFY(m_context->prepareFolders());
    m_context->useNetworkFolder(data);
    m_settings = std::make_unique<Settings>(*m_context);
    m_admin = std::make_unique<AdminSettings>(*m_settings);
    m_admin->setBackupFolderCandidates({});
    m_admin->loadAdminSettings();
    m_month = std::make_unique<MonthInWork>(*m_settings);
    m_month->reload();
    // The tests that follow rest on this: their texts with 03.2025 and the season's first row,
    // 11.2024, hold for this month in work alone.
    QCOMPARE(m_month->text(), QStringLiteral("03.2025"));
    // m_dialogs is a plain member of the one test object and lives through the whole run, so the
    // messages and opened documents of the test before have to be dropped here.
    m_dialogs.clear();
}

void TestMonthGlanceForms::cleanup()
{
    m_month.reset();
    m_admin.reset();
    m_settings.reset();
    m_context.reset();
    m_dir.reset();
}

// Turns the month's approved application with the smallest NRCRT into a rejected one. Returns 0
// when the query or the update fails, so callers test for a key above 0.
qint64 TestMonthGlanceForms::plantRejectionWithoutReason()
{
    const SqlEngine sql(m_context->dataFolder());
    Result<Dataset> q = sql.query(QStringLiteral("SELECT MIN(NRCRT) AS K FROM \"Cereri.dbf\" WHERE LUNACRT=? AND "
                                                 "STATUT=\"APROBAT\""),
                                  {Value::number(m_month->index())});
    if (!q || !q.value().first())
        return 0;
    const qint64 key = qint64(q.value().value(0).toNumber());
    // The amounts go to 0 together with the status, leaving the empty MOTIVR as the one thing to
    // find; number and holder are fixed so that the grid's texts can be compared.
    const Result<qint64> done = sql.execute(
        QStringLiteral("UPDATE \"Cereri.dbf\" SET NR_CERE=777, TITULAR=\"POP ION\", STATUT=\"RESPINS\", MOTIVR=\"\", "
                       "CUANTUM=0, TOTAL=0, SUMAL=0, SUMAG=0, SUMAE=0, SUMAT=0 WHERE NRCRT=?"),
        {Value::number(double(key))});
    // Exactly one changed row counts as success: an update that ran but hit no row gives 0 as
    // well.
    return done && done.value() == 1 ? key : 0;
}

void TestMonthGlanceForms::findingOpensItsApplication()
{
    const qint64 key = plantRejectionWithoutReason();
    QVERIFY(key > 0);
    MonthCheckForm form(*m_context, *m_admin, *m_month, m_dialogs);
    QList<qint64> opened;
    // Changes the database during the click below, so the form sees the reason only if it checks
    // again once the opener returns. A QVERIFY in here records a failure but leaves just the
    // lambda, not the test.
    form.setApplicationOpener([&](qint64 nrcrt) {
        opened.append(nrcrt);
        // The clerk writes the reason in the editor.
        QVERIFY(SqlEngine(m_context->dataFolder())
                    .execute(QStringLiteral("UPDATE \"Cereri.dbf\" SET MOTIVR=\"Venituri\" WHERE NRCRT=?"),
                             {Value::number(double(nrcrt))})
                    .ok());
    });
    QVERIFY(form.recheck());
    QCOMPARE(form.findChild<QTableWidget*>("GridProbleme")->rowCount(), 1);
    QCOMPARE(cell(&form, "GridProbleme", 0, 0), QStringLiteral("777"));
    QCOMPARE(cell(&form, "GridProbleme", 0, 1), QStringLiteral("POP ION"));
    QCOMPARE(cell(&form, "GridProbleme", 0, 2), QStringLiteral("Fara motiv"));
    QCOMPARE(cell(&form, "GridProbleme", 0, 3), QStringLiteral("Cererea cu statutul RESPINS nu are motiv."));
    QCOMPARE(form.findChild<QLabel*>("Sumar")->text(),
             QStringLiteral("Luna 03.2025: o problema de rezolvat inainte de rapoarte."));

    // click() runs the button's handler before it returns, so the opener and the second check are
    // both over when the next line compares.
    form.findChild<QPushButton*>("DeschideBut")->click();
    QCOMPARE(opened, QList<qint64>{key});
    // Checked again after the editor closed: settled.
    QCOMPARE(form.findChild<QTableWidget*>("GridProbleme")->rowCount(), 0);
    QCOMPARE(form.findChild<QLabel*>("Sumar")->text(), QStringLiteral("Luna 03.2025: nicio problema."));
    // With an empty list there is no application to open, so the button must be off.
    QVERIFY(!form.findChild<QPushButton*>("DeschideBut")->isEnabled());
}

// The columns are: whether a faulty application is planted, the scripted answer with 0 for none,
// what offerBeforeReport() returns, and whether the list opens. Da and Escape both stop the report
// and differ in the list alone: Da gives false and true, Escape false and false.
void TestMonthGlanceForms::offerBeforeReport_data()
{
    QTest::addColumn<bool>("planted");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("goesOn");
    QTest::addColumn<bool>("shown");
    QTest::newRow("nothing found: no question") << false << 0 << true << false;
    QTest::newRow("found, Nu: the report goes on") << true << int(Dialogs::AnswerNo) << true << false;
    QTest::newRow("found, Da: the list instead") << true << int(Dialogs::AnswerYes) << false << true;
    QTest::newRow("found, Escape: neither") << true << int(Dialogs::AnswerCancel) << false << false;
}

void TestMonthGlanceForms::offerBeforeReport()
{
    QFETCH(bool, planted);
    QFETCH(int, answer);
    QFETCH(bool, goesOn);
    QFETCH(bool, shown);
    if (planted)
        QVERIFY(plantRejectionWithoutReason() > 0);
    // The test makes no call to recheck(): offerBeforeReport() has to do the check itself, which
    // the callback below confirms by counting one finding.
    MonthCheckForm form(*m_context, *m_admin, *m_month, m_dialogs);
    if (answer)
        m_dialogs.setNextAnswer(answer);
    bool wasShown = false;
    // Set up before the call, because the modal dialog keeps offerBeforeReport() from returning
    // until it is closed; reject() is what lets the test go on.
    if (shown)
        whenModal([&](QDialog* d) {
            wasShown = d->objectName() == QLatin1String("VerificareLunaF") && form.findings().size() == 1;
            d->reject();
        });
    QCOMPARE(form.offerBeforeReport(), goesOn);
    QCOMPARE(wasShown, shown);
    // A month without findings must pass in silence. Otherwise the question is the single message,
    // and answering Da adds no other.
    QCOMPARE(m_dialogs.messages().size(), planted ? 1 : 0);
    if (planted)
        QCOMPARE(m_dialogs.messages()[0].text,
                 QStringLiteral("\rVerificarea lunii 03.2025 a gasit o problema de rezolvat inainte de "
                                "raport.\rDoriti sa vedeti ce a gasit?"));
}

void TestMonthGlanceForms::overviewNumbersAndPdf()
{
    MonthOverviewForm form(*m_context, *m_admin, *m_month, m_dialogs);
    QVERIFY(form.load());
    // The grids are measured against the object the form loaded, which spares the test from
    // knowing how the demo spreads its applications over statuses and bands.
    const MonthOverview& o = *form.overview();
    auto* statuses = form.findChild<QTableWidget*>("CifreStatut");
    // One row per status and a total under them: with 4 statuses the rows are 0 to 3 and the total
    // sits at index 4, hence size() as the row number in the next check.
    QCOMPARE(statuses->rowCount(), int(o.statuses.size()) + 1);
    QCOMPARE(cell(&form, "CifreStatut", int(o.statuses.size()), 1), QStringLiteral("40"));
    // The band rows run from 0 to Count - 1, so row Count is the total.
    QCOMPARE(cell(&form, "CifreBenzi", IncomeBand::Count, 7), QString::number(o.bandTotal()));
    QCOMPARE(cell(&form, "CifreBenzi", 9, 6), QStringLiteral("-")); // band 10 has no single persons
    // November 2024 to March 2025 makes five months; those without applications keep their row.
    QCOMPARE(form.findChild<QTableWidget*>("CifreSezon")->rowCount(), 5);
    QCOMPARE(cell(&form, "CifreSezon", 0, 0), QStringLiteral("11.2024"));
    QCOMPARE(cell(&form, "CifreSezon", 0, 1), QStringLiteral("0")); // the demo starts in February

    const QString pdf = m_dir->filePath("situatia.pdf");
    // The picker's answer has to be in place before the click, which asks for the file, writes it
    // and opens it in one go.
    m_dialogs.setNextFileName(pdf);
    form.findChild<QPushButton*>("TiparesteBut")->click();
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // A PDF begins with these bytes, so an empty file or one in another format fails here.
    QVERIFY(f.readAll().startsWith("%PDF-"));
    QCOMPARE(m_dialogs.openedDocuments(), QStringList{pdf});

    m_dialogs.setNextFileName(std::nullopt); // cancelled: nothing written, nothing opened
    form.findChild<QPushButton*>("TiparesteBut")->click();
    // The list still holds the document of the first print, so 1 means that the cancelled one
    // added nothing.
    QCOMPARE(m_dialogs.openedDocuments().size(), 1);
}

void TestMonthGlanceForms::overviewFitsTheOfficeScreen_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("1366 x 768, all in view") << QSize(1366, 768) << false;
    QTest::newRow("1024 x 768, the figures scroll") << QSize(1024, 768) << true;
}

// The form needs no more room than the screen leaves a window under its title
// bar and beside a task bar; every table and chart can be seen whole, on a
// narrow screen by scrolling to it.
void TestMonthGlanceForms::overviewFitsTheOfficeScreen()
{
    QFETCH(QSize, screen);
    QFETCH(bool, scrolls);
    MonthOverviewForm form(*m_context, *m_admin, *m_month, m_dialogs);
    QVERIFY(form.load());
    // 1366 x 768 leaves 1350 x 688, and 1024 x 768 leaves 1008 x 688.
    const QSize room = screen - QSize(16, 40 + 40);
    // Checked before resize(), since a layout keeps its window from going below the minimum; a
    // failure then prints the size the form asks for.
    const QSize needed = form.minimumSizeHint();
    QVERIFY2(needed.width() <= room.width() && needed.height() <= room.height(),
             qPrintable(QStringLiteral("%1x%2").arg(needed.width()).arg(needed.height())));
    form.resize(room);
    form.show();
    // Scroll bars and positions are settled once the window has been laid out and shown, so
    // nothing is measured before this.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.size(), room);
    auto* area = form.findChild<QScrollArea*>();
    QVERIFY(area);
    QCOMPARE(area->horizontalScrollBar()->isVisible(), scrolls);
    // mapTo() gives the widget's corner as seen through the viewport, negative once it is scrolled
    // past the left or top edge. The test is for the whole widget, not for a part of it.
    const auto inView = [area](QWidget* w) {
        const QRect r(w->mapTo(area->viewport(), QPoint(0, 0)), w->size());
        return area->viewport()->rect().contains(r);
    };
    // A chart larger than the viewport would fail here even after scrolling.
    for (QChartView* chart : area->widget()->findChildren<QChartView*>()) {
        area->ensureWidgetVisible(chart, 0, 0);
        QVERIFY2(inView(chart), qPrintable(chart->objectName()));
    }
    // Tab brings each table into view.
    form.findChild<QTableWidget*>(QStringLiteral("CifreStatut"))->setFocus();
    for (const char* name : {"CifreSume", "CifreBenzi", "CifreSezon"}) {
        // One press has to leave the table, though a QTableWidget by default spends Tab on moving
        // between its cells. form.focusWidget() answers even when the window is not the active
        // one.
        QTest::keyClick(form.focusWidget(), Qt::Key_Tab);
        QCOMPARE(form.focusWidget()->objectName(), QString::fromLatin1(name));
        // Tried repeatedly, as the scrolling may come a little after the focus change.
        QTRY_VERIFY2(inView(form.focusWidget()), name);
    }
}

// A month without applications draws its charts empty, on axes with numbers,
// each with a note that there is nothing to draw; a drawn chart has no note (the
// season's, which has the other months' applications).
void TestMonthGlanceForms::emptyMonthChartsHaveAxes()
{
    // Looks at the chart's direct children and skips hidden ones, so a note that exists but is
    // switched off does not count. dynamic_cast is needed because QGraphicsSimpleTextItem is not a
    // QObject.
    auto notes = [](QChartView* view) {
        QStringList found;
        for (QGraphicsItem* item : view->chart()->childItems())
            if (auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item); text && text->isVisible())
                found << text->text();
        return found;
    };
    const char* const charts[] = {"GraficStatut", "GraficSume", "GraficBenzi", "GraficSezon"};
    {
        // March comes first, where the four charts have data and must show no note. The block ends
        // this form before the month in work changes.
        MonthOverviewForm form(*m_context, *m_admin, *m_month, m_dialogs);
        QVERIFY(form.load());
        for (const char* name : charts)
            QCOMPARE(notes(form.findChild<QChartView*>(name)), QStringList());
    }
    // January lies in the season but before the demo's first month, so it has 0 applications while
    // the season chart still has those of other months.
    QVERIFY(m_month->set(QStringLiteral("01.2025")).ok());
    MonthOverviewForm form(*m_context, *m_admin, *m_month, m_dialogs);
    QVERIFY(form.load());
    QCOMPARE(form.overview()->applications(), 0);
    form.resize(1300, 700);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    for (const char* name : charts) {
        auto* view = form.findChild<QChartView*>(name);
        const QList<QAbstractAxis*> axes = view->chart()->axes();
        // A chart can also carry an axis of another type, such as one of categories; the cast
        // picks the value axis, and null after the loop means there is none.
        QValueAxis* values = nullptr;
        for (QAbstractAxis* a : axes)
            if (auto* v = qobject_cast<QValueAxis*>(a))
                values = v;
        QVERIFY2(values, name);
        // Asked separately, since a range from 0 to infinity would pass the max() > min() check
        // below.
        QVERIFY2(std::isfinite(values->min()) && std::isfinite(values->max()), name);
        QVERIFY2(values->max() > values->min(), name);
        QVERIFY2(values->min() == 0, name);
        const bool season = qstrcmp(name, "GraficSezon") == 0;
        QCOMPARE(notes(view), season ? QStringList() : QStringList{QStringLiteral("nicio cerere")});
    }
    QCOMPARE(m_dialogs.messages().size(), 0);
}

QTEST_MAIN(TestMonthGlanceForms)
#include "tst_MonthGlanceForms.moc"
