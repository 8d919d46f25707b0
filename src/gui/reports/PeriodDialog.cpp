/*
 * Asks for the start and end dates of a report. The edits are filled when the dialog is built,
 * alegePerioada runs it modally, and confirmChoice lets it close as accepted only when
 * ReportPeriod::check has nothing to say. The dates are read straight from the edits, so they are
 * there after a cancel too, and only the result of alegePerioada tells whether the clerk agreed to
 * them.
 */
#include "gui/reports/PeriodDialog.h"

#include "core/Clock.h"
#include "gui/widgets/ChoiceDialogLayout.h"
#include "gui/widgets/DateEdit.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/EnterMovesFocus.h"
#include "reports/ReportPeriod.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QPushButton>

PeriodDialog::PeriodDialog(Dialogs& dialogs, const Clock& clock, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_dialogs(dialogs),
      m_from(new DateEdit(this)), m_to(new DateEdit(this)),
      m_chooseButton(new QPushButton(QStringLiteral("&Am ales"), this)),
      m_cancelButton(new QPushButton(QStringLiteral("&Renunt"), this))
{
    setObjectName(QStringLiteral("PerSelect"));
    setWindowTitle(QStringLiteral("Rapoarte"));
    m_from->setObjectName(QStringLiteral("Data0"));
    m_to->setObjectName(QStringLiteral("Data1"));
    // Worked out once, at construction: a dialog shown a second time opens with the dates left in
    // it, not with a fresh proposal.
    const auto [start, end] = ReportPeriod::currentSeason(clock.today());
    m_from->setDate(start);
    m_to->setDate(end);
    for (DateEdit* d : {m_from, m_to})
        d->setCalendarPopup(true);
    EnterMovesFocus::install(this, {m_from, m_to});
    m_chooseButton->setObjectName(QStringLiteral("BitBtn1"));
    m_chooseButton->setDefault(true);
    m_cancelButton->setObjectName(QStringLiteral("BitBtn2"));
    connect(m_chooseButton, &QPushButton::clicked, this, &PeriodDialog::confirmChoice);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("de la"), m_from);
    form->addRow(QStringLiteral("pana la"), m_to);
    ChoiceDialogLayout::arrange(this, QStringLiteral("Perioada raportata"), form, {m_chooseButton, m_cancelButton});
    // The height comes from the layout's hint, so this must follow arrange.
    resize(260, sizeHint().height());
}

bool PeriodDialog::alegePerioada()
{
    m_from->setFocus();
    return exec() == QDialog::Accepted;
}

QDate PeriodDialog::from() const
{
    return m_from->date();
}

QDate PeriodDialog::to() const
{
    return m_to->date();
}

void PeriodDialog::confirmChoice()
{
    // An empty text means the period passed.
    if (const QString problem = ReportPeriod::check(from(), to()); !problem.isEmpty()) {
        m_dialogs.showProblem(problem, m_to);
        return;
    }
    accept();
}
