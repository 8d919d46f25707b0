/*
 * Collects the number, start date and three texts of a disposition and hands them over in a
 * request. alegeNrDisp() loads the stored texts and runs the dialog; list() checks the number,
 * stores the texts and accepts; after a true return the caller reads the same widgets through
 * fill(). Cancelling stores nothing.
 */
#include "gui/documents/SingleDispositionDialog.h"

#include "core/Settings.h"
#include "gui/widgets/ChoiceDialogLayout.h"
#include "gui/widgets/DateEdit.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/EnterMovesFocus.h"
#include "gui/widgets/NumericEdit.h"
#include "reports/SingleDisposition.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

SingleDispositionDialog::SingleDispositionDialog(Settings& settings, Dialogs& dialogs, const QDate& today,
                                                 QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_settings(settings),
      m_dialogs(dialogs), m_number(new NumericEdit(this)), m_start(new DateEdit(this)), m_period(new QLineEdit(this)),
      m_paymentDay(new QLineEdit(this)), m_court(new QLineEdit(this)),
      m_listButton(new QPushButton(QStringLiteral("&Listeaza"), this)),
      m_cancelButton(new QPushButton(QStringLiteral("&Renunt"), this))
{
    setObjectName(QStringLiteral("AlegeNrDisp"));
    setWindowTitle(QStringLiteral("Dispozitie Unica"));
    m_number->setObjectName(QStringLiteral("NrDisp"));
    m_number->setMaskInt(6);
    m_number->setMaskZec(0);
    m_start->setObjectName(QStringLiteral("Data0"));
    // Set only here: a dialog object opened again still shows the date last entered, not the
    // current day.
    m_start->setDate(today);
    m_period->setObjectName(QStringLiteral("Perioada"));
    m_paymentDay->setObjectName(QStringLiteral("DataPlatii"));
    m_court->setObjectName(QStringLiteral("Tribunal"));
    for (QLineEdit* e : {m_period, m_paymentDay, m_court})
        e->setMinimumWidth(260);
    // The court is kept out of the chain because Enter in this last field runs list() instead of
    // moving on.
    EnterMovesFocus::install(this, {m_number, m_start, m_period, m_paymentDay})->onEnter(m_court, [this] { list(); });
    m_listButton->setObjectName(QStringLiteral("ListB"));
    m_listButton->setDefault(true);
    m_cancelButton->setObjectName(QStringLiteral("RenuntB"));
    connect(m_listButton, &QPushButton::clicked, this, &SingleDispositionDialog::list);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Numarul Dispozitiei"), m_number);
    form->addRow(QStringLiteral("se stabileste incepand cu"), m_start);
    form->addRow(QStringLiteral("pentru perioada"), m_period);
    form->addRow(QStringLiteral("Data platii"), m_paymentDay);
    form->addRow(QStringLiteral("Solutionari la Tribunalul"), m_court);
    ChoiceDialogLayout::arrange(this, QStringLiteral("Listeaza Dispozitie Unica"), form,
                                {m_listButton, m_cancelButton});
}

bool SingleDispositionDialog::alegeNrDisp()
{
    // Reread at each opening, so texts typed and then cancelled do not come back; the number and
    // the date keep what their widgets hold.
    SingleDispositionRequest kept;
    SingleDisposition::readTexts(m_settings, kept);
    m_period->setText(kept.period);
    m_paymentDay->setText(kept.paymentDay);
    m_court->setText(kept.court);
    m_number->setFocus();
    return exec() == QDialog::Accepted;
}

// Checks nothing itself: a number below 1 is stopped earlier, in list(). A text of blanks only
// reaches the request empty.
void SingleDispositionDialog::fill(SingleDispositionRequest& request) const
{
    request.number = m_number->wholeValue();
    request.startDate = m_start->date();
    request.period = m_period->text().trimmed();
    request.paymentDay = m_paymentDay->text().trimmed();
    request.court = m_court->text().trimmed();
}

void SingleDispositionDialog::list()
{
    // An unfilled number counts as missing: 0 is refused and the dialog stays open, 1 goes on.
    if (m_number->wholeValue() < 1) {
        m_dialogs.showProblem(QStringLiteral("De emotie, ati uitat sa scrieti numarul de Dispozitie de listat!"),
                              m_number);
        return;
    }
    SingleDispositionRequest chosen;
    // Going through fill() stores the same trimmed texts that the caller receives later.
    fill(chosen);
    // Texts that cannot be kept are still used for this disposition.
    (void)SingleDisposition::keepTexts(m_settings, chosen);
    accept();
}
