/*
 * Shows one month's figures as four charts, each with a table of the same numbers beside it, and
 * writes them to a PDF on request. load() builds the overview, keeps it in m_overview and has the
 * four fill methods draw from it; each fills its table and builds a bar series, which showChart
 * puts in the view. arataSituatia shows the window only after a successful load. printPdf uses the
 * same m_overview, so the document carries the data on the screen, not a fresh reading.
 */
#include "gui/reports/MonthOverviewForm.h"

#include "admin/AdminSettings.h"
#include "core/RuntimeContext.h"
#include "core/TextOps.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/ScreenFit.h"
#include "months/MonthInWork.h"
#include "reports/OverviewPdf.h"
#include "store/MonthCode.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QGraphicsSimpleTextItem>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedBarSeries>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

namespace {

const QString Heading = QStringLiteral("Situatia lunii");
// Used twice: for the first size in the constructor and as the wish given to fitToScreen before
// the window is shown.
const QSize PreferredSize(1400, 900);

QColor color(quint32 rgb)
{
    // Takes 0xRRGGBB and ignores the alpha byte, so the colour is opaque: 0x1565C0 becomes red 21,
    // green 101, blue 192.
    return QColor::fromRgb(QRgb(rgb));
}

QString money(double v)
{
    // Rounded here first so that halves go away from zero: 0.125 becomes 12.5, then 13, and reads
    // 0.13.
    return QString::number(std::round(v * 100.0) / 100.0, 'f', 2);
}

QChartView* chartView(const char* name, QWidget* parent)
{
    auto* view = new QChartView(parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setRenderHint(QPainter::Antialiasing);
    // Narrow enough that the four figures fit a 1366 pixels wide screen.
    view->setMinimumSize(240, 230);
    // Nothing to do in a chart with the keyboard: Tab goes from table to table.
    view->setFocusPolicy(Qt::NoFocus);
    return view;
}

// The longest bar of a series: the largest value, or of a stacked series the
// largest sum of a category.
double largestBar(const QAbstractBarSeries* series)
{
    // Only in a stacked series do the sets of a category add up to one bar. With sets {3, 1} and
    // {2, 4} the longest bar is 4 side by side, but 5 stacked.
    const bool stacked = series->type() == QAbstractSeries::SeriesTypeStackedBar
                         || series->type() == QAbstractSeries::SeriesTypeHorizontalStackedBar;
    std::vector<double> sums;
    double largest = 0;
    for (const QBarSet* set : series->barSets()) {
        // Sets may differ in length; the sums grow to the longest one, with zeros for the
        // categories not met before.
        if (sums.size() < size_t(set->count()))
            sums.resize(size_t(set->count()), 0.0);
        for (int i = 0; i < set->count(); ++i) {
            sums[size_t(i)] += set->at(i);
            largest = std::max(largest, set->at(i));
        }
    }
    if (stacked)
        for (double sum : sums)
            largest = std::max(largest, sum);
    // Starts from 0, so a series with no sets or with nothing above zero gives 0, which showChart
    // takes as empty.
    return largest;
}

// A chart in place of the view's last one; categories along the bars' axis.
void showChart(QChartView* view, const QString& title, QAbstractBarSeries* series, const QStringList& categories,
               bool legend = false)
{
    auto* chart = new QChart;
    chart->setTitle(title);
    // The chart takes over the series, and below the axes too. Both have to be in the chart before
    // attachAxis can join them.
    chart->addSeries(series);
    auto* names = new QBarCategoryAxis;
    // QBarCategoryAxis leaves out a name it already has. The names given have to differ, or the
    // later bars would stand over the wrong ones.
    names->append(categories);
    auto* values = new QValueAxis;
    values->setLabelFormat(QStringLiteral("%.0f"));
    // Of the kinds of series used here only the plain horizontal one lies on its side; its
    // categories run along the left edge.
    const bool horizontal = series->type() == QAbstractSeries::SeriesTypeHorizontalBar;
    chart->addAxis(names, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
    chart->addAxis(values, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
    series->attachAxis(names);
    series->attachAxis(values);
    // Has to be known before the value axis is scaled, and again further down for the note on the
    // plot.
    const bool empty = largestBar(series) <= 0;
    if (empty) {
        // Nothing to scale by: the axis would have no range (NaN) and no numbers.
        values->setRange(0, 4);
    } else {
        // Widens the range taken from the series to round limits. It also picks a tick count,
        // which the next call replaces, so the order matters.
        values->applyNiceNumbers();
    }
    // Sideways the numbers stand next to each other and need more room, hence fewer ticks. The
    // empty range of 0 to 4 reads 0, 2, 4 there and 0, 1, 2, 3, 4 on an upright chart.
    values->setTickCount(horizontal ? 3 : 5);
    // Narrow charts elide their labels: the category names and the legend take a smaller font.
    QFont small = names->labelsFont();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    names->setLabelsFont(small);
    chart->legend()->setFont(small);
    chart->legend()->setVisible(legend);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(2, 2, 2, 2));
    if (empty) {
        // Said on the plot itself, kept in its middle as the chart is laid out.
        auto* note = new QGraphicsSimpleTextItem(QStringLiteral("nicio cerere"), chart);
        note->setBrush(QColor(0x60, 0x60, 0x60));
        // Puts the middle of the note on the middle of the plot: with the plot's centre at (120,
        // 90) and a note of 60 by 14, the note starts at (90, 83).
        auto place = [note](const QRectF& plot) { note->setPos(plot.center() - note->boundingRect().center()); };
        QObject::connect(chart, &QChart::plotAreaChanged, chart, place);
        // Placed once now as well, so the note does not depend on a later change of the plot area
        // to be centred.
        place(chart->plotArea());
    }
    // setChart() gives the ownership of the former chart back to the caller, so it is fetched
    // before and deleted after the change. Its series, axes and note go with it.
    QChart* old = view->chart();
    view->setChart(chart);
    delete old;
}

// A table as wide as its columns, so that the chart beside it takes the rest.
void fitWidth(QTableWidget* t)
{
    // The columns have to take their final widths before they are added up, so this runs after the
    // rows are filled. Columns of 200 pixels, a scroll bar of 16 and a frame of 1 give 218. The
    // room for the scroll bar is always counted, so no cell is covered when it appears.
    t->resizeColumnsToContents();
    t->setFixedWidth(t->horizontalHeader()->length() + t->verticalScrollBar()->sizeHint().width()
                     + 2 * t->frameWidth());
}

// The household classes where room is short: "2 m." … ">5 m.", "singur".
QStringList shortClassNames()
{
    // The order is that of the classes: class c is entry c - 1, so "singur" is class 6. The
    // headings, the legend and the colours in fillBands follow it.
    return {QStringLiteral("2 m."), QStringLiteral("3 m."),  QStringLiteral("4 m."),
            QStringLiteral("5 m."), QStringLiteral(">5 m."), QStringLiteral("singur")};
}

// The row has to exist already. The first cell is a name and stays on the left, the numbers go to
// the right; setItem() takes over the item and deletes the one it replaces.
void setRow(QTableWidget* t, int row, const QStringList& cells)
{
    for (int c = 0; c < cells.size(); ++c) {
        auto* item = new QTableWidgetItem(cells[c]);
        if (c > 0)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        t->setItem(row, c, item);
    }
}

} // namespace

MonthOverviewForm::MonthOverviewForm(const RuntimeContext& context, const AdminSettings& admin,
                                     const MonthInWork& monthInWork, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint),
      m_context(context), m_admin(admin), m_monthInWork(monthInWork), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("SituatiaLuniiF"));
    setWindowTitle(Heading);
    resize(PreferredSize);

    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("Titlu"));
    QFont big = m_titleLabel->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    m_titleLabel->setFont(big);

    m_statusChart = chartView("GraficStatut", this);
    m_amountChart = chartView("GraficSume", this);
    m_bandChart = chartView("GraficBenzi", this);
    m_seasonChart = chartView("GraficSezon", this);
    // Raises the minimum set by chartView, so it has to come after it.
    m_bandChart->setMinimumWidth(290); // eleven bands and the six classes' legend
    m_statusNumbers = numbers("CifreStatut", {QStringLiteral("Statut"), QStringLiteral("Cereri")});
    m_amountNumbers = numbers("CifreSume", {QStringLiteral("Suma"), QStringLiteral("Benef."),
                                            QStringLiteral("Total lei"), QStringLiteral("Medie lei")});
    m_bandNumbers = numbers("CifreBenzi", QStringList{QStringLiteral("Banda")} + shortClassNames()
                                              + QStringList{QStringLiteral("Total")});
    m_seasonNumbers = numbers("CifreSezon", {QStringLiteral("Luna"), QStringLiteral("Cereri"),
                                             QStringLiteral("Ajutor lei"), QStringLiteral("Suplimente lei")});

    m_printButton = new QPushButton(QStringLiteral("&Tipareste PDF"), this);
    m_printButton->setObjectName(QStringLiteral("TiparesteBut"));
    m_closeButton = new QPushButton(QStringLiteral("&Inchide"), this);
    m_closeButton->setObjectName(QStringLiteral("InchideBut"));
    connect(m_printButton, &QPushButton::clicked, this, &MonthOverviewForm::printPdf);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);

    // Four figures in two rows, each a chart with its numbers beside it. The rows
    // share their width each on its own: the bands' chart, beside the widest table,
    // takes the larger part of its row for its eleven bands and its legend.
    // The figures scroll where a screen is narrower than they need (1024 pixels).
    auto* scroll = m_figures = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("Figuri"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus); // Tab goes from table to table, which scroll into view
    auto* figuresArea = new QWidget(scroll);
    auto* grid = new QVBoxLayout(figuresArea);
    grid->setContentsMargins(0, 0, 0, 0);
    // Read in rows of two by 2 * r + c: r = 1, c = 0 is entry 2, the bands. The stretch goes to
    // the chart alone, as the tables get a fixed width; with 700 pixels left for the charts of the
    // second row, the bands take 400 and the season 300.
    const struct
    {
        QChartView* chart;
        QTableWidget* numbers;
        int stretch;
    } figures[] = {{m_statusChart, m_statusNumbers, 1},
                   {m_amountChart, m_amountNumbers, 1},
                   {m_bandChart, m_bandNumbers, 4},
                   {m_seasonChart, m_seasonNumbers, 3}};
    for (int r = 0; r < 2; ++r) {
        auto* row = new QHBoxLayout;
        for (int c = 0; c < 2; ++c) {
            row->addWidget(figures[2 * r + c].chart, figures[2 * r + c].stretch);
            row->addWidget(figures[2 * r + c].numbers);
        }
        grid->addLayout(row, 1);
    }
    // Given to the scroll area only once its layout is in place, as QScrollArea asks for.
    scroll->setWidget(figuresArea);
    for (QTableWidget* t : {m_statusNumbers, m_amountNumbers, m_bandNumbers, m_seasonNumbers})
        t->installEventFilter(this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_printButton);
    buttons->addWidget(m_closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_titleLabel);
    layout->addWidget(scroll, 1);
    layout->addLayout(buttons);
}

// A table Tab went to comes whole into view, after the scroll area has brought
// its current cell there.
bool MonthOverviewForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn)
        if (auto* t = qobject_cast<QTableWidget*>(watched))
            QMetaObject::invokeMethod(
                this,
                [this, t] {
                    // Measured within the scrolled content, the coordinates ensureVisible()
                    // expects, and not within the window.
                    const QRect r(t->mapTo(m_figures->widget(), QPoint(0, 0)), t->size());
                    // The centre with half the size as margins covers the whole table. A table 301
                    // wide at x = 700 has its centre at 850 and a margin of 151, so 699 to 1001 is
                    // asked for; the + 1 keeps an odd size from losing a pixel.
                    m_figures->ensureVisible(r.center().x(), r.center().y(), (r.width() + 1) / 2, (r.height() + 1) / 2);
                },
                Qt::QueuedConnection);
    // The event is only watched, not consumed: the table still has to get its focus.
    return QDialog::eventFilter(watched, event);
}

// Makes an empty table; the fill methods set the rows on each load.
QTableWidget* MonthOverviewForm::numbers(const char* name, const QStringList& heads)
{
    auto* t = new QTableWidget(0, int(heads.size()), this);
    t->setObjectName(QString::fromLatin1(name));
    t->setHorizontalHeaderLabels(heads);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setTabKeyNavigation(false); // the arrows go over the cells, Tab on to the next table
    t->verticalHeader()->hide();
    t->verticalHeader()->setDefaultSectionSize(20);
    // No column is out of reach without it, because fitWidth makes the table as wide as its
    // columns.
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return t;
}

QString MonthOverviewForm::uat() const
{
    // Trimming removes the joining blank when one of the two parts is empty.
    return (m_admin.data().uat + u' ' + m_admin.data().primaria).trimmed();
}

void MonthOverviewForm::arataSituatia()
{
    // The reason has already been shown by load(), so the window just does not open.
    if (!load())
        return;
    fitToScreen(this, PreferredSize); // its usual size, within the screen
    exec();
}

bool MonthOverviewForm::load()
{
    // Cleared before anything can fail, so after a failed load printPdf finds nothing to print
    // instead of the month loaded before.
    m_overview.reset();
    if (m_monthInWork.index() <= 0) {
        m_dialogs.mesaj(Heading, QStringLiteral("\rAlegeti mai intai luna de la butonul Perioada!"), Dialogs::OK,
                        Dialogs::Error);
        return false;
    }
    Result<MonthOverview> made =
        MonthOverview::build(m_context.dataFolder(), m_monthInWork.index(), m_admin.data().lim);
    if (!made) {
        m_dialogs.mesaj(Heading, QStringLiteral("\r") + made.error(), Dialogs::OK, Dialogs::Error);
        return false;
    }
    // Has to be stored before the title and the fill methods, which read it through m_overview
    // without testing it.
    m_overview = std::move(made.value());
    m_titleLabel->setText(QStringLiteral("Situatia lunii %1 - %2").arg(MonthCode::monthText(m_overview->month), uat()));
    fillStatuses();
    fillAmounts();
    fillBands();
    fillSeason();
    // Last, because the widths depend on the texts just filled in.
    for (QTableWidget* t : {m_statusNumbers, m_amountNumbers, m_bandNumbers, m_seasonNumbers})
        fitWidth(t);
    return true;
}

// Each status gives one bar and one table row in the same order. The extra last row holds the
// total from applications() and has no bar, as it would dwarf the others.
void MonthOverviewForm::fillStatuses()
{
    const MonthOverview& o = *m_overview;
    auto* series = new QHorizontalBarSeries;
    auto* set = new QBarSet(QStringLiteral("Cereri"));
    QStringList names;
    m_statusNumbers->setRowCount(int(o.statuses.size()) + 1);
    for (int i = 0; i < o.statuses.size(); ++i) {
        const MonthOverview::StatusCount& s = o.statuses[i];
        names << s.statut;
        *set << double(s.count);
        setRow(m_statusNumbers, i, {s.statut, QString::number(s.count)});
    }
    setRow(m_statusNumbers, int(o.statuses.size()), {QStringLiteral("Total"), QString::number(o.applications())});
    set->setColor(color(OverviewPdf::CountColor));
    series->append(set);
    showChart(m_statusChart, QStringLiteral("Cereri pe statut"), series, names);
}

void MonthOverviewForm::fillAmounts()
{
    const MonthOverview& o = *m_overview;
    auto* series = new QHorizontalBarSeries;
    auto* set = new QBarSet(QStringLiteral("Total lei"));
    QStringList names;
    m_amountNumbers->setRowCount(int(o.amounts.size()));
    for (int i = 0; i < o.amounts.size(); ++i) {
        const MonthOverview::Amount& a = o.amounts[i];
        // The chart has little room, so known fields get a short name there: SUMAG reads "Supl.
        // gaze". A field not listed keeps its own name, and the table shows the full name in
        // either case.
        static const QHash<QString, QString> shortNames{{QStringLiteral("CUANTUM"), QStringLiteral("Ajutor")},
                                                        {QStringLiteral("SUMAL"), QStringLiteral("Supl. combustibili")},
                                                        {QStringLiteral("SUMAG"), QStringLiteral("Supl. gaze")},
                                                        {QStringLiteral("SUMAE"), QStringLiteral("Supl. electrica")},
                                                        {QStringLiteral("SUMAT"), QStringLiteral("Supl. termica")}};
        names << shortNames.value(a.field, a.name);
        *set << a.total;
        setRow(m_amountNumbers, i, {a.name, QString::number(a.beneficiaries), money(a.total), money(a.average())});
    }
    set->setColor(color(OverviewPdf::AidColor));
    series->append(set);
    showChart(m_amountChart, QStringLiteral("Ajutorul si suplimentele (lei)"), series, names);
}

// Bands and classes are counted from 1, both here and as indexes into o.bands; the table rows and
// the names and colours of the classes count from 0, hence the - 1.
void MonthOverviewForm::fillBands()
{
    const MonthOverview& o = *m_overview;
    auto* series = new QStackedBarSeries;
    // One colour for each class, in the order of shortClassNames(). A further class would need an
    // entry in both.
    static const quint32 classColors[] = {0x1565C0, 0x2E7D32, 0xF9A825, 0xEF6C00, 0x6A1B9A, 0x00838F};
    for (int c = 1; c <= MonthOverview::Classes; ++c) {
        auto* set = new QBarSet(shortClassNames()[c - 1]);
        // Each set is one class with a value for every band, so the sets stacked at a band make up
        // the bar of that band.
        for (int b = 1; b <= IncomeBand::Count; ++b)
            *set << double(o.bands[size_t(b)][size_t(c)]);
        set->setColor(color(classColors[c - 1]));
        series->append(set);
    }
    QStringList names;
    // The bands fill rows 0 to Count - 1; the row with index Count is the total.
    m_bandNumbers->setRowCount(IncomeBand::Count + 1);
    for (int b = 1; b <= IncomeBand::Count; ++b) {
        names << QString::number(b);
        QStringList cells{QStringLiteral("%1 (%2)").arg(b).arg(o.bandRange(b))};
        for (int c = 1; c <= MonthOverview::Classes; ++c) {
            // Class 6, the singles, has its own rule for the bands it is counted in. A dash marks
            // a combination that is not counted, so it is not mistaken for a count of 0.
            const bool counted = c == 6 ? IncomeBand::countsSingles(b) : IncomeBand::countsFamilies(b);
            cells << (counted ? QString::number(o.bands[size_t(b)][size_t(c)]) : QStringLiteral("-"));
        }
        cells << QString::number(o.bandTotal(b));
        setRow(m_bandNumbers, b - 1, cells);
    }
    QStringList total{QStringLiteral("Total")};
    for (int c = 1; c <= MonthOverview::Classes; ++c) {
        // Adds the stored counts, not the cells shown: a dash in the table does not keep a count
        // out of the sum.
        qint64 n = 0;
        for (int b = 1; b <= IncomeBand::Count; ++b)
            n += o.bands[size_t(b)][size_t(c)];
        total << QString::number(n);
    }
    // The corner cell comes from the overview itself, not from adding up this row.
    total << QString::number(o.bandTotal());
    setRow(m_bandNumbers, IncomeBand::Count, total);
    // Two lines, as the season's title: whole over a narrow chart.
    showChart(m_bandChart, QStringLiteral("Cereri cu ajutor pe banda de venit<br>si marimea familiei"), series, names,
              true);
}

void MonthOverviewForm::fillSeason()
{
    const MonthOverview& o = *m_overview;
    auto* series = new QBarSeries;
    auto* set = new QBarSet(QStringLiteral("Cereri aprobate si modificate"));
    QStringList names;
    m_seasonNumbers->setRowCount(int(o.season.size()));
    for (int i = 0; i < o.season.size(); ++i) {
        // m.month is a running number of months: the remainder by 12, plus 1, gives the month of
        // the year, so 24 gives 1 and 35 gives 12. The short names carry no year, so they stay
        // distinct only within twelve months.
        const MonthOverview::SeasonMonth& m = o.season[i];
        const QString text = MonthCode::monthText(m.month);
        // Under the bars the month's short name, which reads whole in a narrow chart;
        // the table beside gives month and year.
        names << TextOps::monthName(m.month % 12 + 1).left(3);
        *set << double(m.active);
        setRow(m_seasonNumbers, i, {text, QString::number(m.active), money(m.aid), money(m.supplements)});
    }
    set->setColor(color(OverviewPdf::CountColor));
    series->append(set);
    // Two lines: the title reads whole over a narrow chart.
    showChart(m_seasonChart, QStringLiteral("Lunile sezonului<br>(cereri aprobate si modificate)"), series, names);
}

void MonthOverviewForm::printPdf()
{
    // Without a loaded overview there is nothing to write, and the dereference below would not be
    // valid.
    if (!m_overview)
        return;
    // Proposes a file in the temporary folder; dots in the month's text become underscores, so
    // they do not look like the start of an extension.
    const QString suggested =
        QDir(m_context.tempFolder())
            .filePath(
                QStringLiteral("Situatia_%1.pdf").arg(MonthCode::monthText(m_overview->month).replace(u'.', u'_')));
    const std::optional<QString> path =
        m_dialogs.saveFileName(Heading, suggested, QStringLiteral("Documente PDF (*.pdf)"));
    // No path means the clerk gave up choosing a file, which needs no message.
    if (!path)
        return;
    // A failed write ends here with its error, so the document is opened only after it was written
    // in full.
    if (const Status st = OverviewPdf::write(*m_overview, uat(), *path); !st) {
        m_dialogs.mesaj(Heading, st.error(), Dialogs::OK, Dialogs::Error);
        return;
    }
    m_dialogs.openDocument(*path); // the service reports a document that no program opens
}
