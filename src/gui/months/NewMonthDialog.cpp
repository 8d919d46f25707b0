/*
 * Asks for a month and a year and hands the pair back as text. lunaNoua resets the fields, runs
 * the dialog modally and returns m_result, which confirmMonth fills only once MonthsService has
 * accepted the year. Cancelling or closing the dialog gives an empty string.
 */
#include "gui/months/NewMonthDialog.h"

#include "core/Clock.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/NumericEdit.h"
#include "months/MonthsService.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

NewMonthDialog::NewMonthDialog(Dialogs& dialogs, const Clock& clock, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_dialogs(dialogs), m_clock(clock),
      m_monthCombo(new QComboBox(this)), m_yearEdit(new NumericEdit(this)),
      m_addButton(new QPushButton(QStringLiteral("&Adauga"), this)),
      m_cancelButton(new QPushButton(QStringLiteral("&Renunta"), this))
{
    setObjectName(QStringLiteral("AdaugaF"));
    setWindowTitle(QStringLiteral("Adaugare Luna"));
    m_monthCombo->setObjectName(QStringLiteral("Luna"));
    // The items must stay in calendar order from 01, because confirmMonth takes the month from the
    // index, not from the text.
    for (int m = 1; m <= 12; ++m)
        m_monthCombo->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    m_yearEdit->setObjectName(QStringLiteral("Anul"));
    m_yearEdit->setMaskInt(4);
    m_yearEdit->setMaskZec(0);
    m_yearEdit->setMaximumWidth(70);
    m_addButton->setObjectName(QStringLiteral("AdaugaB"));
    m_addButton->setDefault(true);
    m_cancelButton->setObjectName(QStringLiteral("RenuntaB"));
    connect(m_addButton, &QPushButton::clicked, this, &NewMonthDialog::confirmMonth);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Luna"), m_monthCombo);
    fields->addRow(QStringLiteral("Anul"), m_yearEdit);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_addButton);
    buttons->addWidget(m_cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    // Measured last, when the layout holds all its rows. The width is at least 240 and the height
    // stays as hinted: 180 x 110 would become 240 x 110.
    setFixedSize(sizeHint().expandedTo(QSize(240, 0)));
}

QString NewMonthDialog::lunaNoua()
{
    // The same dialog can be shown repeatedly, so nothing from an earlier call may remain.
    m_result.clear();
    m_monthCombo->setCurrentIndex(0);
    m_yearEdit->setValue(m_clock.today().year());
    m_monthCombo->setFocus();
    if (exec() != QDialog::Accepted)
        return {};
    return m_result;
}

void NewMonthDialog::confirmMonth()
{
    const int year = int(m_yearEdit->wholeValue());
    if (!MonthsService::yearAccepted(year, m_clock.today().year())) {
        m_dialogs.showProblem(QStringLiteral("Anul este scris gresit!"), m_yearEdit);
        // Returning without accept keeps the dialog open, so the year can be corrected.
        return;
    }
    // The index counts from 0: index 2 with year 2024 gives "03.2024".
    m_result = MonthsService::monthText(m_monthCombo->currentIndex() + 1, year);
    accept();
}
