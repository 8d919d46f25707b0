#include "gui/months/OtherMonthPicker.h"

#include "gui/months/TitleBand.h"
#include "gui/widgets/Dialogs.h"
#include "months/MonthsService.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

OtherMonthPicker::OtherMonthPicker(MonthsService& months, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_months(months),
      m_dialogs(dialogs),
      m_monthInWork([this] { return m_months.monthInWork(); }),
      m_list(new QListWidget(this)),
      m_amAles(new QPushButton(QStringLiteral("&Am ales luna"), this)),
      m_renunt(new QPushButton(QStringLiteral("Renunt"), this))
{
    setObjectName(QStringLiteral("AddLuna"));
    m_list->setObjectName(QStringLiteral("ListBox1"));
    m_list->installEventFilter(this);
    m_amAles->setObjectName(QStringLiteral("AmAlesB"));
    m_amAles->setAutoDefault(false);
    m_renunt->setObjectName(QStringLiteral("RenuntB"));
    m_renunt->setAutoDefault(false);
    connect(m_amAles, &QPushButton::clicked, this, &OtherMonthPicker::AmAlesClick);
    connect(m_renunt, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &OtherMonthPicker::AmAlesClick);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_amAles);
    buttons->addWidget(m_renunt);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new TitleBand(QStringLiteral("Alegeti luna"), this));
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    resize(300, 320);
}

bool OtherMonthPicker::alegeAltaLuna(const QString& caption)
{
    setWindowTitle(caption);
    m_list->clear();
    m_list->addItems(MonthsService::otherMonths(m_months.loadList(), m_monthInWork().trimmed()));
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    m_list->setFocus();
    return exec() == QDialog::Accepted;
}

QString OtherMonthPicker::chosenMonth() const
{
    const QListWidgetItem* item = m_list->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

void OtherMonthPicker::AmAlesClick()
{
    if (chosenMonth().isEmpty()) {
        m_dialogs.showProblem(QStringLiteral("Alegeti mai intai o luna!"), m_list);
        return;
    }
    accept();
}

bool OtherMonthPicker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            AmAlesClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
