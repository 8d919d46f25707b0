/*
 * Runs a modal dialog that offers the months of the service's list, without the month in work, and
 * hands the pick back as text. alegeAltaLuna refills the list on each opening and blocks until the
 * dialog closes. The button, a double click and Enter on the list all end in confirmChoice, which
 * keeps the dialog open while no row is selected. The list keeps its rows after closing, so the
 * caller reads chosenMonth once alegeAltaLuna has returned true.
 */
#include "gui/months/OtherMonthPicker.h"

#include "gui/months/TitleBand.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/EnterMovesFocus.h"
#include "months/MonthInWork.h"
#include "months/MonthsService.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

OtherMonthPicker::OtherMonthPicker(MonthsService& months, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_service(months),
      m_dialogs(dialogs), m_monthList(new QListWidget(this)),
      m_chooseButton(new QPushButton(QStringLiteral("&Am ales luna"), this)),
      m_cancelButton(new QPushButton(QStringLiteral("Renunt"), this))
{
    setObjectName(QStringLiteral("AddLuna"));
    m_monthList->setObjectName(QStringLiteral("ListBox1"));
    EnterMovesFocus::install(this)->onEnter(m_monthList, [this] { confirmChoice(); });
    m_chooseButton->setObjectName(QStringLiteral("AmAlesB"));
    // Push buttons in a QDialog are auto-default, so Enter could click one of them; with that off,
    // Enter on the list is left to the handler installed above.
    m_chooseButton->setAutoDefault(false);
    m_cancelButton->setObjectName(QStringLiteral("RenuntB"));
    m_cancelButton->setAutoDefault(false);
    connect(m_chooseButton, &QPushButton::clicked, this, &OtherMonthPicker::confirmChoice);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_monthList, &QListWidget::itemDoubleClicked, this, &OtherMonthPicker::confirmChoice);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_chooseButton);
    buttons->addWidget(m_cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new TitleBand(QStringLiteral("Alegeti luna"), this));
    layout->addWidget(m_monthList, 1);
    layout->addLayout(buttons);
    resize(300, 320);
}

bool OtherMonthPicker::alegeAltaLuna(const QString& caption)
{
    setWindowTitle(caption);
    m_monthList->clear();
    m_monthList->addItems(MonthsService::otherMonths(m_service.loadList(), m_service.monthInWork().text()));
    // The first month is preselected so that Enter accepts it at once. An empty list has no
    // current row, and confirmChoice then shows the problem.
    if (m_monthList->count() > 0)
        m_monthList->setCurrentRow(0);
    m_monthList->setFocus();
    return exec() == QDialog::Accepted;
}

QString OtherMonthPicker::chosenMonth() const
{
    const QListWidgetItem* item = m_monthList->currentItem();
    // A list can have a current item that is not selected, so both are tested; an empty string
    // means no choice.
    return item && item->isSelected() ? item->text() : QString();
}

void OtherMonthPicker::confirmChoice()
{
    if (chosenMonth().isEmpty()) {
        m_dialogs.showProblem(QStringLiteral("Alegeti mai intai o luna!"), m_monthList);
        return;
    }
    accept();
}
