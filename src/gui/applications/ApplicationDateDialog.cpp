/*
 * Sets one date on a range of application numbers in a given month. seteazaData() remembers the
 * data folder and month, resets the fields and runs the dialog; the button then calls applyDate(),
 * which has BulkChanges check the range and make the change. The dialog closes with success only
 * after that change succeeded, so every failure leaves the entries in place to be corrected.
 */
#include "gui/applications/ApplicationDateDialog.h"

#include "applications/BulkChanges.h"
#include "core/Clock.h"
#include "gui/widgets/DateEdit.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/NumericEdit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ApplicationDateDialog::ApplicationDateDialog(Dialogs& dialogs, const Clock& clock, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      m_dialogs(dialogs), m_clock(clock), m_firstNumber(new NumericEdit(this)), m_lastNumber(new NumericEdit(this)),
      m_dateEdit(new DateEdit(this)), m_setDateButton(new QPushButton(QStringLiteral("&Pune Data"), this)),
      m_cancelButton(new QPushButton(QStringLiteral("&Renunt"), this))
{
    setObjectName(QStringLiteral("NrCereriF"));
    setWindowTitle(QStringLiteral("Cereri"));
    auto* heading = new QLabel(QStringLiteral("Schimba data la Cereri"), this);
    QFont font = heading->font();
    font.setBold(true);
    // The heading is scaled from the form's own font: a 10-point font gives a 12-point heading.
    font.setPointSizeF(font.pointSizeF() * 1.2);
    heading->setFont(font);

    m_firstNumber->setObjectName(QStringLiteral("NrCere1"));
    m_lastNumber->setObjectName(QStringLiteral("NrCere2"));
    for (NumericEdit* e : {m_firstNumber, m_lastNumber}) {
        e->setMaskInt(10);
        e->setMaskZec(0);
        e->setMaximumWidth(110);
    }
    m_dateEdit->setObjectName(QStringLiteral("DataCere"));
    m_dateEdit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_dateEdit->setCalendarPopup(true);
    m_setDateButton->setObjectName(QStringLiteral("PuneDataB"));
    m_setDateButton->setDefault(true);
    m_cancelButton->setObjectName(QStringLiteral("RenuntB"));
    connect(m_setDateButton, &QPushButton::clicked, this, &ApplicationDateDialog::applyDate);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("incepand cu Cererea Nr."), this), 0, 0);
    grid->addWidget(m_firstNumber, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("terminand cu Cererea Nr."), this), 1, 0);
    grid->addWidget(m_lastNumber, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("data de pus"), this), 2, 0);
    grid->addWidget(m_dateEdit, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_setDateButton);
    buttons->addWidget(m_cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(grid);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    setFixedSize(sizeHint());
}

// The folder and month must be stored before exec(), since applyDate() runs inside it and takes
// both from the members. Each opening starts with zeros in both number boxes and today's date from
// the clock, so nothing remains from an earlier range.
bool ApplicationDateDialog::seteazaData(const QString& dataFolder, int month)
{
    m_dataFolder = dataFolder;
    m_month = month;
    m_firstNumber->setValue(0);
    m_lastNumber->setValue(0);
    m_dateEdit->setDate(m_clock.today());
    m_firstNumber->setFocus();
    return exec() == QDialog::Accepted;
}

void ApplicationDateDialog::applyDate()
{
    const qint64 first = m_firstNumber->wholeValue();
    const qint64 last = m_lastNumber->wholeValue();
    // Each kind of problem puts its message on the box to correct; a wrong interval is reported on
    // the first number. Every problem returns before setDate(), so nothing is changed for a
    // refused range.
    switch (BulkChanges::checkRange(first, last)) {
    case BulkChanges::RangeProblem::First:
        m_dialogs.showProblem(QStringLiteral("Numar incorect!"), m_firstNumber);
        return;
    case BulkChanges::RangeProblem::Second:
        m_dialogs.showProblem(QStringLiteral("Numar incorect!"), m_lastNumber);
        return;
    case BulkChanges::RangeProblem::Interval:
        m_dialogs.showProblem(QStringLiteral("Intervalul ales este incorect!"), m_firstNumber);
        return;
    case BulkChanges::RangeProblem::None:
        break;
    }
    const Result<qint64> changed = BulkChanges::setDate(m_dataFolder, m_month, first, last, m_dateEdit->date());
    // A failed change is reported and the dialog stays open with its numbers and date, so the same
    // request can be tried again.
    if (!changed.ok()) {
        m_dialogs.mesaj(QStringLiteral("Cereri"), QStringLiteral("\r") + changed.error(), Dialogs::OK, Dialogs::Error);
        return;
    }
    m_dialogs.mesaj(QStringLiteral("Cereri"), QStringLiteral("Cererilor specificate li s-a setat data."), Dialogs::OK,
                    Dialogs::Information);
    // Reached only after a successful change; this is what makes seteazaData() return true.
    accept();
}
