#include "gui/documents/IntervalDialog.h"

#include "gui/widgets/ChoiceDialogLayout.h"
#include "gui/widgets/DateEdit.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/EnterMovesFocus.h"
#include "gui/widgets/NumericEdit.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QPushButton>

IntervalDialog::IntervalDialog(Kind kind, Dialogs& dialogs, const QDate& today, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_kind(kind), m_dialogs(dialogs),
      m_first(new NumericEdit(this)), m_last(new NumericEdit(this)), m_date(new DateEdit(this)),
      m_listButton(new QPushButton(QStringLiteral("&Listeaza"), this)),
      m_cancelButton(new QPushButton(QStringLiteral("&Renunt"), this))
{
    const bool dispositions = kind == Kind::Dispositions;
    setObjectName(dispositions ? QStringLiteral("ListDispF") : QStringLiteral("AlegeCere"));
    setWindowTitle(dispositions ? QStringLiteral("Listare Dispozitii") : QStringLiteral("Referate"));
    m_first->setObjectName(dispositions ? QStringLiteral("Disp0") : QStringLiteral("Ref0"));
    m_last->setObjectName(dispositions ? QStringLiteral("Disp1") : QStringLiteral("Ref1"));
    m_date->setObjectName(dispositions ? QStringLiteral("DataA") : QStringLiteral("DataR"));
    for (NumericEdit* e : {m_first, m_last}) {
        e->setMaskInt(6);
        e->setMaskZec(0);
    }
    // Enter on the dispositions' date lists them.
    EnterMovesFocus* enter = EnterMovesFocus::install(this, {m_first, m_last});
    if (dispositions)
        enter->onEnter(m_date, [this] { list(); });
    else
        m_date->installEventFilter(enter);
    // Dispositions: the first day of the next month; afterwards the date is kept.
    m_date->setDate(dispositions ? QDate(today.year(), today.month(), 1).addMonths(1) : today);
    m_listButton->setObjectName(QStringLiteral("BitBtn1"));
    m_listButton->setDefault(true);
    m_cancelButton->setObjectName(QStringLiteral("BitBtn2"));
    connect(m_listButton, &QPushButton::clicked, this, &IntervalDialog::list);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(dispositions ? QStringLiteral("incepand cu Dispozitia nr.")
                              : QStringLiteral("incepand cu Referatul numarul"),
                 m_first);
    form->addRow(dispositions ? QStringLiteral("terminand cu Dispozitia nr.")
                              : QStringLiteral("terminand cu Referatul numarul"),
                 m_last);
    form->addRow(dispositions ? QStringLiteral("Ajutorul se acorda incepand cu") : QStringLiteral("Data referatelor"),
                 m_date);
    ChoiceDialogLayout::arrange(
        this, dispositions ? QStringLiteral("Listeaza Dispozitiile") : QStringLiteral("Listeaza Referatele"), form,
        {m_listButton, m_cancelButton});
}

bool IntervalDialog::alegeInterval()
{
    // Dispositions start again from 1 to 1 at each opening; referrals keep the interval used
    // before.
    if (m_kind == Kind::Dispositions) {
        m_first->setValue(1);
        m_last->setValue(1);
    }
    m_first->setFocus();
    // Within this class only list() accepts, so cancelling or closing the window gives false.
    const bool chosen = exec() == QDialog::Accepted;
    // Kept for the next time in their plain form.
    m_first->setValue(first());
    m_last->setValue(last());
    return chosen;
}

qint64 IntervalDialog::first() const
{
    return m_first->wholeValue();
}

qint64 IntervalDialog::last() const
{
    return m_last->wholeValue();
}

QDate IntervalDialog::date() const
{
    return m_date->date();
}

void IntervalDialog::list()
{
    // The boxes are rewritten with the whole numbers before the check, so the user sees exactly
    // the values being compared.
    m_first->setValue(first());
    m_last->setValue(last());
    // Equal ends are allowed: 12 to 12 passes, 12 to 11 is refused. On refusal accept() is not
    // reached, so the dialog stays open for correction.
    if (last() < first()) {
        m_dialogs.showProblem(m_kind == Kind::Dispositions ? QStringLiteral("Intervalul ales este incorect!")
                                                           : QStringLiteral("Interval incorect!"),
                              m_first);
        return;
    }
    accept();
}
