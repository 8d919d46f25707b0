/*
 * Asks for a number of months and closes as accepted only when BulkChanges::monthsAccepted agrees.
 * The modify button and Enter in the field both lead to acceptMonths, so neither can skip the
 * check. The caller opens the dialog with alegeNumarLuni and, when that gives true, reads
 * numarLuni.
 */
#include "gui/applications/MonthCountDialog.h"

#include "applications/BulkChanges.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/EnterMovesFocus.h"
#include "gui/widgets/NumericEdit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

MonthCountDialog::MonthCountDialog(Dialogs& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_dialogs(dialogs),
      m_monthsEdit(new NumericEdit(this)), m_modifyButton(new QPushButton(QStringLiteral("&Modifica"), this)),
      m_cancelButton(new QPushButton(QStringLiteral("&Renunt"), this))
{
    setObjectName(QStringLiteral("FNrLuni"));
    setWindowTitle(QStringLiteral("Modificare Nr.luni"));
    m_monthsEdit->setObjectName(QStringLiteral("NrLuni"));
    m_monthsEdit->setMaskInt(1);
    m_monthsEdit->setMaskZec(0);
    m_monthsEdit->setMaximumWidth(50);
    EnterMovesFocus::install(this)->onEnter(m_monthsEdit, [this] { acceptMonths(); });
    m_modifyButton->setObjectName(QStringLiteral("ModificaB"));
    // With auto-default off on both buttons, Enter in the field is left to the handler above and
    // does not press a button as well.
    m_modifyButton->setAutoDefault(false);
    m_cancelButton->setObjectName(QStringLiteral("RenuntB"));
    m_cancelButton->setAutoDefault(false);
    connect(m_modifyButton, &QPushButton::clicked, this, &MonthCountDialog::acceptMonths);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* field = new QHBoxLayout;
    field->addWidget(new QLabel(QStringLiteral("Noul numar de luni"), this));
    field->addWidget(m_monthsEdit);
    field->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_modifyButton);
    buttons->addWidget(m_cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(field);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    // The width is at least 260 and the height is what the layout asks for: a hint of 220 x 90
    // becomes 260 x 90, while 310 x 90 stays as it is.
    setFixedSize(sizeHint().expandedTo(QSize(260, 0)));
}

// The field is not reset here, so a reopened dialog still shows the number it held before.
bool MonthCountDialog::alegeNumarLuni()
{
    m_monthsEdit->setFocus();
    return exec() == QDialog::Accepted;
}

// Read it after alegeNumarLuni returned true; after a cancel the field may still hold a refused
// number.
int MonthCountDialog::numarLuni() const
{
    return int(m_monthsEdit->wholeValue());
}

void MonthCountDialog::acceptMonths()
{
    // An empty field turns into a visible 0, which then goes through the same check as a typed
    // number and is refused.
    if (m_monthsEdit->text().trimmed().isEmpty())
        m_monthsEdit->setText(QStringLiteral("0"));
    if (!BulkChanges::monthsAccepted(m_monthsEdit->wholeValue())) {
        m_dialogs.showProblem(QStringLiteral("Numar de luni incorect!"), m_monthsEdit);
        return;
    }
    accept();
}
