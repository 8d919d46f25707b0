/*
 * Asks which supplier name a list is for, together with the detail that list needs. The Kind given
 * at construction decides whether a postal code grid or a SIRUTA edit is built; the other pointer
 * stays null, and the later methods tell the two forms apart by that. An alegeFurnizor overload
 * fills the detail and hands over to choose, which fills the names and runs the dialog.
 * confirmChoice checks the entries before accepting, and the caller then reads them through
 * supplier, postalCodes and siruta.
 */
#include "gui/reports/SupplierDialog.h"

#include "gui/widgets/Dialogs.h"
#include "gui/widgets/EnterMovesFocus.h"
#include "gui/widgets/NumericEdit.h"
#include "gui/widgets/ProblemDialogs.h"
#include "reports/SupplierChoice.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

const SupplierDialog::Kind& SupplierDialog::eon()
{
    // Static because the dialog keeps only a reference to its Kind: any Kind passed to the
    // constructor must outlive the dialog.
    static const Kind k{"SelEON",
                        QStringLiteral("Raport E-ON Gaz Targu Mures"),
                        QStringLiteral("Ce denumire ati dat pentru E-ON Gaz Targu Mures ?"),
                        Kind::Detail::PostalCodes,
                        false,
                        QSize(420, 380)};
    return k;
}

// The height of 0 makes the constructor take the layout's own height, and firstChosen preselects
// the first name, which the E-ON form does not do.
const SupplierDialog::Kind& SupplierDialog::cez()
{
    static const Kind k{"SelCEZ",
                        QStringLiteral("Raport CEZ - Suplimente Electrica"),
                        QStringLiteral("Ce denumire ati dat pentru firma CEZ ?"),
                        Kind::Detail::Siruta,
                        true,
                        QSize(360, 0)};
    return k;
}

SupplierDialog::SupplierDialog(const Kind& kind, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_kind(kind), m_dialogs(dialogs),
      m_supplierCombo(new QComboBox(this)), m_chooseButton(new QPushButton(QStringLiteral("&Am ales"), this)),
      m_cancelButton(new QPushButton(QStringLiteral("&Renunt"), this))
{
    setObjectName(QString::fromLatin1(kind.objectName));
    setWindowTitle(kind.title);
    m_supplierCombo->setObjectName(QStringLiteral("FurnE"));
    m_chooseButton->setObjectName(QStringLiteral("BitBtn1"));
    m_chooseButton->setDefault(true);
    m_cancelButton->setObjectName(QStringLiteral("BitBtn2"));
    connect(m_chooseButton, &QPushButton::clicked, this, &SupplierDialog::confirmChoice);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* question = new QLabel(kind.question, this);
    QFont bold = question->font();
    bold.setBold(true);
    question->setFont(bold);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(question);
    layout->addWidget(m_supplierCombo);
    layout->addWidget(new QLabel(QStringLiteral("( Daca ati dat mai multe denumiri, corectati in Cereri! )"), this));
    layout->addSpacing(6);
    // Enter on the list goes on to what follows.
    EnterMovesFocus* enter = EnterMovesFocus::install(this, {m_supplierCombo});
    if (kind.detail == Kind::Detail::PostalCodes) {
        m_postalCodeGrid = new QTableWidget(0, 2, this);
        m_postalCodeGrid->setObjectName(QStringLiteral("DBGrid1"));
        m_postalCodeGrid->setHorizontalHeaderLabels({QStringLiteral("Localitatea"), QStringLiteral("Cod postal")});
        m_postalCodeGrid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
        m_postalCodeGrid->verticalHeader()->hide();
        m_postalCodeGrid->setSelectionMode(QAbstractItemView::SingleSelection);
        // These triggers include a change of the current cell, so when nextPostalCode moves to a
        // code its editor opens without a further key or click.
        m_postalCodeGrid->setEditTriggers(QAbstractItemView::AllEditTriggers);
        enter->onEnter(m_postalCodeGrid, [this] { nextPostalCode(); });
        layout->addWidget(new QLabel(QStringLiteral("Coduri postale"), this));
        layout->addWidget(m_postalCodeGrid, 1);
    } else {
        // On the code Enter presses "&Am ales", the default button.
        m_sirutaEdit = new NumericEdit(this);
        m_sirutaEdit->setObjectName(QStringLiteral("Siruta"));
        m_sirutaEdit->setMaskInt(12);
        m_sirutaEdit->setMaskZec(0);
        m_sirutaEdit->setMaximumWidth(120);
        auto* form = new QFormLayout;
        form->addRow(QStringLiteral("Cod SIRUTA"), m_sirutaEdit);
        layout->addLayout(form);
        layout->addSpacing(6);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_chooseButton);
    buttons->addWidget(m_cancelButton);
    layout->addLayout(buttons);
    // The detail widget is created after the two buttons, and Qt's default tab order follows
    // creation. The explicit order puts it between the names and the buttons.
    QWidget* detail = m_postalCodeGrid ? static_cast<QWidget*>(m_postalCodeGrid) : m_sirutaEdit;
    setTabOrder(m_supplierCombo, detail);
    setTabOrder(detail, m_chooseButton);
    setTabOrder(m_chooseButton, m_cancelButton);
    // The size hint is read last, when the layout already holds all its rows.
    resize(kind.size.width(), kind.size.height() > 0 ? kind.size.height() : sizeHint().height());
}

bool SupplierDialog::choose(const QStringList& suppliers)
{
    // Shown in capitals; the name as written is what selects the applications.
    m_supplierCombo->clear();
    // The written name travels as item data: "Abc Gaz" is listed as "ABC GAZ" but supplier()
    // returns "Abc Gaz". Names that differ only in case therefore look alike in the list and
    // remain separate choices.
    for (const QString& s : suppliers)
        m_supplierCombo->addItem(s.toUpper(), s);
    // With two names, CEZ opens on index 0 and E-ON on -1, no choice. An empty list gives -1 for
    // both.
    m_supplierCombo->setCurrentIndex(m_kind.firstChosen && !suppliers.isEmpty() ? 0 : -1);
    m_supplierCombo->setFocus();
    return exec() == QDialog::Accepted;
}

bool SupplierDialog::alegeFurnizor(const QStringList& suppliers, const QMap<QString, QString>& postalCodes)
{
    if (m_postalCodeGrid) {
        // Going through zero rows drops the old items and the current cell, so a second showing
        // does not start from the row where the last one ended.
        m_postalCodeGrid->setRowCount(0);
        m_postalCodeGrid->setRowCount(int(postalCodes.size()));
        int row = 0;
        // The map runs in key order, so the rows come sorted by locality.
        for (auto it = postalCodes.cbegin(); it != postalCodes.cend(); ++it, ++row) {
            auto* place = new QTableWidgetItem(it.key());
            // Left without the editable flag, since postalCodes() uses this text as the key of the
            // result.
            place->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            m_postalCodeGrid->setItem(row, 0, place);
            m_postalCodeGrid->setItem(row, 1, new QTableWidgetItem(it.value()));
        }
    }
    return choose(suppliers);
}

bool SupplierDialog::alegeFurnizor(const QStringList& suppliers, const QString& siruta)
{
    // The code is trimmed, and an empty one or one the edit does not accept becomes "0", so
    // nothing left from an earlier showing remains.
    if (m_sirutaEdit)
        m_sirutaEdit->setText(m_sirutaEdit->acceptable(siruta.trimmed()) && !siruta.trimmed().isEmpty()
                                  ? siruta.trimmed()
                                  : QStringLiteral("0"));
    return choose(suppliers);
}

QString SupplierDialog::supplier() const
{
    // With no name chosen the data is an invalid variant, which turns into an empty string for the
    // checks.
    return m_supplierCombo->currentData().toString();
}

QMap<QString, QString> SupplierDialog::postalCodes() const
{
    QMap<QString, QString> codes;
    if (!m_postalCodeGrid)
        return codes;
    for (int row = 0; row < m_postalCodeGrid->rowCount(); ++row) {
        const QTableWidgetItem* code = m_postalCodeGrid->item(row, 1);
        // The locality item is read without a null test because alegeFurnizor sets one in each
        // row; code that adds rows must do the same. A missing code item gives an empty code, so
        // the locality still appears in the map.
        codes.insert(m_postalCodeGrid->item(row, 0)->text(), code ? code->text().trimmed() : QString());
    }
    return codes;
}

QString SupplierDialog::siruta() const
{
    return m_sirutaEdit ? m_sirutaEdit->text().trimmed() : QString();
}

void SupplierDialog::confirmChoice()
{
    QList<Problem> problems;
    if (m_postalCodeGrid) {
        // A code still being typed counts.
        if (QWidget* editor = m_postalCodeGrid->focusWidget(); editor && editor != m_postalCodeGrid)
            m_postalCodeGrid->setFocus();
        // Must come after the focus move above: leaving the editor is what writes its text into
        // the cell that postalCodes() reads.
        problems = SupplierChoice::checkEon(supplier(), postalCodes());
    } else {
        problems = SupplierChoice::checkCez(supplier(), siruta());
    }
    // When present returns false the dialog stays open with the entries as they are.
    if (!ProblemDialogs::present(problems, m_dialogs, this))
        return;
    accept();
}

void SupplierDialog::nextPostalCode()
{
    // Enter in the grid, or after a code typed, goes down the codes, from the last
    // one on to "&Am ales". The code typed is kept first: its editor closes by a
    // queued call, which the move follows.
    QMetaObject::invokeMethod(
        this,
        [this] {
            const int row = m_postalCodeGrid->currentRow();
            // From a code the move is one row down, from a locality it is to the code of the same
            // row, and with no current cell (row -1) it is to row 0. In a grid of 3 rows, Enter on
            // the code of row 1 goes to row 2, and on row 2 gives 3, which is past the end, so the
            // focus leaves the grid. An empty grid is left at once, as 0 is not below 0.
            const int next = m_postalCodeGrid->currentColumn() == 1 ? row + 1 : qMax(row, 0);
            if (next < m_postalCodeGrid->rowCount())
                m_postalCodeGrid->setCurrentCell(next, 1);
            else
                focusNextChild();
        },
        Qt::QueuedConnection);
}
