/*
 * Lets the clerk pick one name out of a list and give a numeric code, and hands both back to the
 * caller. alegeFurnizor fills the fields afresh and runs the dialog modally; the choose button
 * leads to confirmChoice, which closes the dialog as accepted once the check lets both values
 * through. The getters read straight from the widgets, so what they return is what the clerk left
 * there when the dialog closed.
 */
#include "gui/reports/CezSupplierDialog.h"

#include "gui/widgets/Dialogs.h"
#include "gui/widgets/EnterMovesFocus.h"
#include "gui/widgets/NumericEdit.h"
#include "gui/widgets/ProblemDialogs.h"
#include "reports/SupplierChoice.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CezSupplierDialog::CezSupplierDialog(Dialogs& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_dialogs(dialogs),
      m_supplierCombo(new QComboBox(this)), m_sirutaEdit(new NumericEdit(this)),
      m_chooseButton(new QPushButton(QStringLiteral("&Am ales"), this)),
      m_cancelButton(new QPushButton(QStringLiteral("&Renunt"), this))
{
    setObjectName(QStringLiteral("SelCEZ"));
    setWindowTitle(QStringLiteral("Raport CEZ - Suplimente Electrica"));
    m_supplierCombo->setObjectName(QStringLiteral("FurnE"));
    // Enter on the list goes on to the code; on the code it presses "&Am ales".
    EnterMovesFocus::install(this, {m_supplierCombo});
    m_sirutaEdit->setObjectName(QStringLiteral("Siruta"));
    m_sirutaEdit->setMaskInt(12);
    m_sirutaEdit->setMaskZec(0);
    m_sirutaEdit->setMaximumWidth(120);
    m_chooseButton->setObjectName(QStringLiteral("BitBtn1"));
    m_chooseButton->setDefault(true);
    m_cancelButton->setObjectName(QStringLiteral("BitBtn2"));
    // Goes through the check, not straight to accept(), so that a refused choice does not close
    // the dialog.
    connect(m_chooseButton, &QPushButton::clicked, this, &CezSupplierDialog::confirmChoice);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* question = new QLabel(QStringLiteral("Ce denumire ati dat pentru firma CEZ ?"), this);
    QFont bold = question->font();
    bold.setBold(true);
    question->setFont(bold);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Cod SIRUTA"), m_sirutaEdit);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_chooseButton);
    buttons->addWidget(m_cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(question);
    layout->addWidget(m_supplierCombo);
    layout->addWidget(new QLabel(QStringLiteral("( Daca ati dat mai multe denumiri, corectati in Cereri! )"), this));
    layout->addSpacing(6);
    layout->addLayout(form);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    // The height comes from the filled layout, so this has to stay after the last widget is added.
    resize(360, sizeHint().height());
}

bool CezSupplierDialog::alegeFurnizor(const QStringList& suppliers, const QString& siruta)
{
    // Shown in capitals; the name as written is what selects the applications.
    m_supplierCombo->clear();
    for (const QString& s : suppliers)
        m_supplierCombo->addItem(s.toUpper(), s);
    // With no names the index is -1; currentData() is then invalid and supplier() gives an empty
    // string to the check.
    m_supplierCombo->setCurrentIndex(suppliers.isEmpty() ? -1 : 0);
    // An empty code, or one the field would not accept, falls back to 0. A code of blanks alone
    // trims to nothing and so shows as 0 too.
    m_sirutaEdit->setText(m_sirutaEdit->acceptable(siruta.trimmed()) && !siruta.trimmed().isEmpty()
                              ? siruta.trimmed()
                              : QStringLiteral("0"));
    m_supplierCombo->setFocus();
    return exec() == QDialog::Accepted;
}

QString CezSupplierDialog::supplier() const
{
    return m_supplierCombo->currentData().toString();
}

QString CezSupplierDialog::siruta() const
{
    return m_sirutaEdit->text().trimmed();
}

void CezSupplierDialog::confirmChoice()
{
    // When present() gives false the dialog stays open for another try.
    if (!ProblemDialogs::present(SupplierChoice::checkCez(supplier(), siruta()), m_dialogs, this))
        return;
    accept();
}
