#include "gui/documents/ReferralNumberingDialog.h"

#include "gui/widgets/ChoiceDialogLayout.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/EnterMovesFocus.h"
#include "gui/widgets/NumericEdit.h"
#include "gui/widgets/ProblemDialogs.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>

ReferralNumberingDialog::ReferralNumberingDialog(Dialogs& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_dialogs(dialogs),
      m_firstApplication(new NumericEdit(this)), m_lastApplication(new NumericEdit(this)),
      m_sameAsApplication(new QRadioButton(QStringLiteral("Acelasi numar cu cererea"), this)),
      m_consecutive(new QRadioButton(QStringLiteral("Numere incepand cu"), this)), m_firstNumber(new NumericEdit(this)),
      m_numberButton(new QPushButton(QStringLiteral("&Numeroteaza"), this)),
      m_closeButton(new QPushButton(QStringLiteral("&Renunt"), this))
{
    setObjectName(QStringLiteral("RefNum"));
    setWindowTitle(QStringLiteral("Referate"));
    m_firstApplication->setObjectName(QStringLiteral("Cere0"));
    m_lastApplication->setObjectName(QStringLiteral("Cere1"));
    m_firstNumber->setObjectName(QStringLiteral("Nr0"));
    for (NumericEdit* e : {m_firstApplication, m_lastApplication, m_firstNumber}) {
        e->setMaskInt(7);
        e->setMaskZec(0);
    }
    m_sameAsApplication->setObjectName(QStringLiteral("NumCerere"));
    m_consecutive->setObjectName(QStringLiteral("NumNoua"));
    m_consecutive->setChecked(true);
    EnterMovesFocus::install(this, {m_firstApplication, m_lastApplication, m_firstNumber, m_sameAsApplication,
                                    m_consecutive});
    m_numberButton->setObjectName(QStringLiteral("MemoBut"));
    m_closeButton->setObjectName(QStringLiteral("CloseBut"));
    m_numberButton->setDefault(true);
    connect(m_numberButton, &QPushButton::clicked, this, &ReferralNumberingDialog::confirm);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("incepand cu cererea nr."), m_firstApplication);
    form->addRow(QStringLiteral("terminand cu cererea nr."), m_lastApplication);
    form->addRow(m_sameAsApplication);
    form->addRow(m_consecutive, m_firstNumber);
    ChoiceDialogLayout::arrange(this, QStringLiteral("Numeroteaza Referatele"), form, {m_numberButton, m_closeButton});
}

// Nothing is reset before showing; only the focus returns to the first box.
bool ReferralNumberingDialog::numeroteazaReferate()
{
    m_firstApplication->setFocus();
    return exec() == QDialog::Accepted;
}

// Reads the boxes as they stand, open or closed. The first number is filled in even when the
// application's own number is chosen, so sameAsApplication must be looked at before using it.
Numbering::ReferralRequest ReferralNumberingDialog::request() const
{
    Numbering::ReferralRequest r;
    r.firstApplication = m_firstApplication->value();
    r.lastApplication = m_lastApplication->value();
    r.sameAsApplication = m_sameAsApplication->isChecked();
    r.firstNumber = m_firstNumber->value();
    return r;
}

void ReferralNumberingDialog::confirm()
{
    // The rules live in Numbering. When present() returns false the dialog stays open with its
    // entries intact, and accept() is never reached.
    if (!ProblemDialogs::present(Numbering::validateReferrals(request()), m_dialogs, this))
        return;
    accept();
}
