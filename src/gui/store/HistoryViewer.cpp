/*
 * Builds a read-only grid of logged actions and keeps the newest one selected and in view. The
 * constructor sets up the header, the columns and the close button; load then fills the model from
 * the query in IDLOG order, widens the operator column and calls showNewest. That method takes the
 * last model row as the newest, so it depends on the query's order. It runs again when the dialog
 * is shown, because scrolling needs the grid's final size.
 */
#include "gui/store/HistoryViewer.h"

#include "gui/widgets/BandedHeader.h"
#include "store/sql/SqlEngine.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Floor for the Operator column, in pixels: the constructor starts from it and fitOperatorColumn
// returns to it when the contents need less.
constexpr int OperatorWidth = 77;

} // namespace

HistoryViewer::HistoryViewer(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                          | Qt::WindowCloseButtonHint),
      m_grid(new QTableView(this)), m_header(new BandedHeader(m_grid)), m_model(new QStandardItemModel(0, 4, this)),
      m_closeButton(new QPushButton(QStringLiteral("&Inchide"), this))
{
    setObjectName(QStringLiteral("LogView"));
    setWindowTitle(QStringLiteral("Istoric modificari date"));
    setSizeGripEnabled(true);

    auto* heading = new QLabel(QStringLiteral("Ultimele actiuni facute in program"), this);
    heading->setObjectName(QStringLiteral("Label1"));
    QFont font = heading->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.25);
    heading->setFont(font);

    // The header measures these texts in fitSectionsToCaptions, so they must be in the model
    // before that call.
    m_model->setHorizontalHeaderLabels(
        {QStringLiteral("Data"), QStringLiteral("Ora"), QStringLiteral("Actiunea"), QStringLiteral("Operator")});
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    // The header must be in place and the model set before the widths below: a header has sections
    // to resize only once its model gives it columns.
    m_grid->setHorizontalHeader(m_header);
    m_grid->setModel(m_model);
    m_header->setObjectName(QStringLiteral("DBGrid1Header"));
    m_header->addBand(Data, Ora, QStringLiteral("Data si ora"));
    m_header->setSectionResizeMode(QHeaderView::Interactive);
    m_header->setStretchLastSection(false);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setAlternatingRowColors(true);
    m_grid->setWordWrap(false);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->setColumnWidth(Data, 76);
    m_grid->setColumnWidth(Ora, 72);
    m_grid->setColumnWidth(Actiunea, 496);
    m_grid->setColumnWidth(Operator, OperatorWidth);
    // Comes after the fixed widths because it only widens: a width set later could cut a caption
    // again.
    m_header->fitSectionsToCaptions();

    m_closeButton->setObjectName(QStringLiteral("InchideBut"));
    // Push buttons in a dialog are auto-default unless told otherwise; without this, Enter could
    // press the button and close the viewer.
    m_closeButton->setAutoDefault(false);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);

    resize(790, 480);
}

Status HistoryViewer::load(const QString& dataFolder)
{
    // Emptied before the query, so a failed read leaves no rows of an earlier load behind.
    m_model->removeRows(0, m_model->rowCount());
    Result<Dataset> rows = SqlEngine(dataFolder).query(QStringLiteral("SELECT * FROM \"Log.dbf\" ORDER BY IDLOG"));
    if (!rows.ok())
        return Status::failure(rows.error());
    Dataset& ds = rows.value();
    const int datal = ds.fieldIndex(QStringLiteral("DATAL"));
    const int ora = ds.fieldIndex(QStringLiteral("ORA"));
    const int actiune = ds.fieldIndex(QStringLiteral("ACTIUNE"));
    const int utilizator = ds.fieldIndex(QStringLiteral("UTILIZATOR"));
    // The rows are made in one go and then filled by index. The count has to match the records
    // walked below, since surplus rows would stay blank at the end, where showNewest looks.
    m_model->setRowCount(int(ds.recordCount()));
    int row = 0;
    for (ds.first(); !ds.eof(); ds.next(), ++row) {
        // A date that is not valid gives an empty cell; the row itself stays.
        const QDate date = ds.value(datal).toDate();
        m_model->setItem(row, Data,
                         new QStandardItem(date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString()));
        m_model->setItem(row, Ora, new QStandardItem(ds.value(ora).toText()));
        // An action longer than its column shows whole under the mouse.
        for (const auto& [column, field] : {std::pair{Actiunea, actiune}, std::pair{Operator, utilizator}}) {
            auto* item = new QStandardItem(ds.value(field).toText());
            item->setToolTip(item->text());
            m_model->setItem(row, column, item);
        }
    }
    // Runs after the fill because it measures the cells' texts.
    fitOperatorColumn();
    showNewest();
    return Status::success();
}

void HistoryViewer::fitOperatorColumn()
{
    // An operator label is at most 16 characters: its column shows the longest whole.
    m_grid->resizeColumnToContents(Operator);
    // Fitting to the contents can also narrow the column: a fit of 50 goes back up to 77, while
    // one of 120 stays.
    if (m_grid->columnWidth(Operator) < OperatorWidth)
        m_grid->setColumnWidth(Operator, OperatorWidth);
    m_header->fitSectionsToCaptions();
}

void HistoryViewer::showNewest()
{
    const int last = m_model->rowCount() - 1;
    // An empty log has no row to select.
    if (last < 0)
        return;
    const QModelIndex index = m_model->index(last, Data);
    m_grid->setCurrentIndex(index);
    m_grid->selectRow(last);
    m_grid->scrollTo(index, QAbstractItemView::PositionAtBottom);
}

void HistoryViewer::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred on the first show only, so a later show of the same dialog leaves it where it was
    // moved.
    if (!m_placed) {
        m_placed = true;
        if (const QScreen* s = screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(s->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    // Once laid out the grid knows how many rows it shows: bring the newest into view.
    showNewest();
    // The zero timer fires once control is back in the event loop, when pending layout work can be
    // done. Having the dialog as context drops the call if the dialog is destroyed first.
    QTimer::singleShot(0, this, &HistoryViewer::showNewest);
}
