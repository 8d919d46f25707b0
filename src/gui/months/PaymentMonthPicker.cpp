/*
 * Runs a modal dialog that asks for a payment month and, on request, a year. alegeLunaPlata sets
 * which of the two month lists is on screen and whether the year takes part, then blocks until the
 * dialog closes. The caller afterwards reads the getter that matches the list it asked for,
 * because the hidden list still has a current entry of its own. The year is checked against the
 * clock's current year before the dialog may close.
 */
#include "gui/months/PaymentMonthPicker.h"

#include "core/Clock.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/NumericEdit.h"
#include "months/MonthsService.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PaymentMonthPicker::PaymentMonthPicker(Dialogs& dialogs, const Clock& clock, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_dialogs(dialogs), m_clock(clock),
      m_seasonCombo(new QComboBox(this)), m_twelveMonthsCombo(new QComboBox(this)),
      m_yearLabel(new QLabel(QStringLiteral("Anul"), this)), m_yearEdit(new NumericEdit(this)),
      m_chooseButton(new QPushButton(QStringLiteral("Am ales"), this)),
      m_cancelButton(new QPushButton(QStringLiteral("Renunt"), this))
{
    setObjectName(QStringLiteral("SelLuna"));
    setWindowTitle(QStringLiteral("Alegeti luna"));
    m_seasonCombo->setObjectName(QStringLiteral("LunaSezon"));
    m_seasonCombo->addItems(MonthsService::seasonMonths());
    m_twelveMonthsCombo->setObjectName(QStringLiteral("Luna12"));
    m_twelveMonthsCombo->addItems(MonthsService::twelveMonths());
    m_yearEdit->setObjectName(QStringLiteral("Anul"));
    m_yearEdit->setMaskInt(4);
    m_yearEdit->setMaskZec(0);
    // The year is filled in here and not in alegeLunaPlata, so a year typed in one use is still
    // there in the next.
    m_yearEdit->setValue(m_clock.today().year());
    m_yearEdit->setMaximumWidth(70);
    m_yearLabel->setBuddy(m_yearEdit);
    m_chooseButton->setObjectName(QStringLiteral("AmAlesB"));
    m_chooseButton->setDefault(true);
    m_cancelButton->setObjectName(QStringLiteral("RenuntB"));
    connect(m_chooseButton, &QPushButton::clicked, this, &PaymentMonthPicker::confirmChoice);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Plati pentru luna"), this), 0, 0);
    // Both month lists share this grid cell; alegeLunaPlata makes exactly one of them visible, so
    // they never overlap on screen.
    grid->addWidget(m_seasonCombo, 0, 1);
    grid->addWidget(m_twelveMonthsCombo, 0, 1);
    grid->addWidget(m_yearLabel, 1, 0);
    grid->addWidget(m_yearEdit, 1, 1, Qt::AlignLeft);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_chooseButton);
    buttons->addWidget(m_cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    resize(280, sizeHint().height());
}

bool PaymentMonthPicker::alegeLunaPlata(bool showYear, bool twelveMonths)
{
    // Kept for confirmChoice, which must not refuse the dialog over a year the user cannot see.
    m_yearShown = showYear;
    m_yearLabel->setVisible(showYear);
    m_yearEdit->setVisible(showYear);
    m_seasonCombo->setVisible(!twelveMonths);
    m_twelveMonthsCombo->setVisible(twelveMonths);
    (twelveMonths ? m_twelveMonthsCombo : m_seasonCombo)->setFocus();
    return exec() == QDialog::Accepted;
}

QString PaymentMonthPicker::codLunaPlata() const
{
    // The code comes from the position in the list, so the order of seasonMonths and the codes of
    // seasonCode must stay in step.
    return MonthsService::seasonCode(m_seasonCombo->currentIndex());
}

QString PaymentMonthPicker::lunaText() const
{
    return m_twelveMonthsCombo->currentText();
}

QString PaymentMonthPicker::anText() const
{
    return m_yearEdit->text();
}

void PaymentMonthPicker::confirmChoice()
{
    // The year is tested only when it is shown; on refusal the dialog stays open with the entry
    // kept for correction.
    if (m_yearShown && !MonthsService::paymentYearAccepted(int(m_yearEdit->wholeValue()), m_clock.today().year())) {
        m_dialogs.showProblem(QStringLiteral("An incorect!"), m_yearEdit);
        return;
    }
    accept();
}
