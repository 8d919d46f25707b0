/*
 * Lets the clerk pick one name out of a list and fill in a code for each locality in a grid, then
 * hands both back. alegeFurnizor rebuilds the list and the grid from its arguments and runs the
 * dialog modally; confirmChoice reads them through supplier() and postalCodes() and accepts once
 * the check passes. The widgets are the only store of the answers, so a code still in an open cell
 * editor has to be committed before the grid is read.
 */
#include "gui/reports/EonSupplierDialog.h"

#include "gui/widgets/Dialogs.h"
#include "gui/widgets/EnterMovesFocus.h"
#include "gui/widgets/ProblemDialogs.h"
#include "reports/SupplierChoice.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

// The child widgets are created in the order the class declares them, which is also their focus
// order: names, grid, choose, cancel. The focusNextChild() below counts on the choose button
// coming right after the grid.
EonSupplierDialog::EonSupplierDialog(Dialogs& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_dialogs(dialogs),
      m_supplierCombo(new QComboBox(this)), m_postalCodeGrid(new QTableWidget(0, 2, this)),
      m_chooseButton(new QPushButton(QStringLiteral("&Am ales"), this)),
      m_cancelButton(new QPushButton(QStringLiteral("&Renunt"), this))
{
    setObjectName(QStringLiteral("SelEON"));
    setWindowTitle(QStringLiteral("Raport E-ON Gaz Targu Mures"));
    m_supplierCombo->setObjectName(QStringLiteral("FurnE"));
    m_postalCodeGrid->setObjectName(QStringLiteral("DBGrid1"));
    m_postalCodeGrid->setHorizontalHeaderLabels({QStringLiteral("Localitatea"), QStringLiteral("Cod postal")});
    m_postalCodeGrid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_postalCodeGrid->verticalHeader()->hide();
    m_postalCodeGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_postalCodeGrid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    // Enter in the grid, or after a code typed, goes down the codes, from the last
    // one on to "&Am ales". The code typed is kept first: its editor closes by a
    // queued call, which the move follows.
    EnterMovesFocus::install(this, {m_supplierCombo})->onEnter(m_postalCodeGrid, [this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                const int row = m_postalCodeGrid->currentRow();
                // From a code the move goes one row down; from the locality column it goes to the
                // code of the same row, and with no current cell (row -1) to row 0. With three
                // rows, (0,1) leads to (1,1), while (2,1) gives 3, past the end, and leaves the
                // grid. An empty grid is left at once.
                const int next = m_postalCodeGrid->currentColumn() == 1 ? row + 1 : qMax(row, 0);
                if (next < m_postalCodeGrid->rowCount())
                    m_postalCodeGrid->setCurrentCell(next, 1);
                else
                    focusNextChild();
            },
            Qt::QueuedConnection);
    });
    m_chooseButton->setObjectName(QStringLiteral("BitBtn1"));
    m_chooseButton->setDefault(true);
    m_cancelButton->setObjectName(QStringLiteral("BitBtn2"));
    connect(m_chooseButton, &QPushButton::clicked, this, &EonSupplierDialog::confirmChoice);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* question = new QLabel(QStringLiteral("Ce denumire ati dat pentru E-ON Gaz Targu Mures ?"), this);
    QFont bold = question->font();
    bold.setBold(true);
    question->setFont(bold);
    auto* note = new QLabel(QStringLiteral("( Daca ati dat mai multe denumiri, corectati in Cereri! )"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_chooseButton);
    buttons->addWidget(m_cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(question);
    layout->addWidget(m_supplierCombo);
    layout->addWidget(note);
    layout->addSpacing(6);
    layout->addWidget(new QLabel(QStringLiteral("Coduri postale"), this));
    layout->addWidget(m_postalCodeGrid, 1);
    layout->addLayout(buttons);
    resize(420, 380);
}

bool EonSupplierDialog::alegeFurnizor(const QStringList& suppliers, const QMap<QString, QString>& postalCodes)
{
    // Shown in capitals; the name as written is what selects the applications.
    m_supplierCombo->clear();
    for (const QString& s : suppliers)
        m_supplierCombo->addItem(s.toUpper(), s);
    // No name is proposed: until the clerk picks one, supplier() is empty.
    m_supplierCombo->setCurrentIndex(-1);

    // Going through zero rows drops the items and the current cell of an earlier run.
    m_postalCodeGrid->setRowCount(0);
    m_postalCodeGrid->setRowCount(int(postalCodes.size()));
    int row = 0;
    // QMap iterates in key order, so the rows come out sorted by locality.
    for (auto it = postalCodes.cbegin(); it != postalCodes.cend(); ++it, ++row) {
        auto* place = new QTableWidgetItem(it.key());
        // Without ItemIsEditable the locality stays fixed; postalCodes() uses its text as the key.
        place->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        m_postalCodeGrid->setItem(row, 0, place);
        m_postalCodeGrid->setItem(row, 1, new QTableWidgetItem(it.value()));
    }
    m_supplierCombo->setFocus();
    return exec() == QDialog::Accepted;
}

QString EonSupplierDialog::supplier() const
{
    return m_supplierCombo->currentData().toString();
}

// Built anew from the grid on each call. The keys came from a map and cannot be edited, so no row
// overwrites another; a row without a code item gives an empty code.
QMap<QString, QString> EonSupplierDialog::postalCodes() const
{
    QMap<QString, QString> codes;
    for (int row = 0; row < m_postalCodeGrid->rowCount(); ++row) {
        const QTableWidgetItem* code = m_postalCodeGrid->item(row, 1);
        codes.insert(m_postalCodeGrid->item(row, 0)->text(), code ? code->text().trimmed() : QString());
    }
    return codes;
}

void EonSupplierDialog::confirmChoice()
{
    // A code still being typed counts.
    if (QWidget* editor = m_postalCodeGrid->focusWidget(); editor && editor != m_postalCodeGrid)
        m_postalCodeGrid->setFocus();
    // Comes after the focus change above, which makes the open editor commit its text to the cell
    // that postalCodes() reads.
    if (!ProblemDialogs::present(SupplierChoice::checkEon(supplier(), postalCodes()), m_dialogs, this))
        return;
    accept();
}
