#include "gui/applications/MonthCountDialog.h"

#include "applications/BulkChanges.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/NumericEdit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

MonthCountDialog::MonthCountDialog(Dialogs& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_dialogs(dialogs),
      m_numar(new NumericEdit(this)),
      m_modifica(new QPushButton(QStringLiteral("&Modifica"), this)),
      m_renunt(new QPushButton(QStringLiteral("&Renunt"), this))
{
    setObjectName(QStringLiteral("FNrLuni"));
    setWindowTitle(QStringLiteral("Modificare Nr.luni"));
    m_numar->setObjectName(QStringLiteral("NrLuni"));
    m_numar->setMaskInt(1);
    m_numar->setMaskZec(0);
    m_numar->setMaximumWidth(50);
    m_numar->installEventFilter(this);
    m_modifica->setObjectName(QStringLiteral("ModificaB"));
    m_modifica->setAutoDefault(false);
    m_renunt->setObjectName(QStringLiteral("RenuntB"));
    m_renunt->setAutoDefault(false);
    connect(m_modifica, &QPushButton::clicked, this, &MonthCountDialog::ModificaClick);
    connect(m_renunt, &QPushButton::clicked, this, &QDialog::reject);

    auto* field = new QHBoxLayout;
    field->addWidget(new QLabel(QStringLiteral("Noul numar de luni"), this));
    field->addWidget(m_numar);
    field->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_modifica);
    buttons->addWidget(m_renunt);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(field);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(260, 0)));
}

bool MonthCountDialog::alegeNumarLuni()
{
    m_numar->setFocus();
    return exec() == QDialog::Accepted;
}

int MonthCountDialog::numarLuni() const
{
    return int(m_numar->wholeValue());
}

void MonthCountDialog::ModificaClick()
{
    if (m_numar->text().trimmed().isEmpty())
        m_numar->setText(QStringLiteral("0"));
    if (!BulkChanges::monthsAccepted(m_numar->wholeValue())) {
        m_dialogs.showProblem(QStringLiteral("Numar de luni incorect!"), m_numar);
        return;
    }
    accept();
}

bool MonthCountDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_numar && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ModificaClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
