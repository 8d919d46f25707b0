#include "gui/months/NewMonthDialog.h"

#include "gui/widgets/Dialogs.h"
#include "gui/widgets/NumericEdit.h"
#include "months/MonthsService.h"
#include "core/Clock.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

NewMonthDialog::NewMonthDialog(Dialogs& dialogs, const Clock& clock, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_dialogs(dialogs),
      m_clock(clock),
      m_luna(new QComboBox(this)),
      m_anul(new NumericEdit(this)),
      m_adauga(new QPushButton(QStringLiteral("&Adauga"), this)),
      m_renunta(new QPushButton(QStringLiteral("&Renunta"), this))
{
    setObjectName(QStringLiteral("AdaugaF"));
    setWindowTitle(QStringLiteral("Adaugare Luna"));
    m_luna->setObjectName(QStringLiteral("Luna"));
    for (int m = 1; m <= 12; ++m)
        m_luna->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    m_anul->setObjectName(QStringLiteral("Anul"));
    m_anul->setMaskInt(4);
    m_anul->setMaskZec(0);
    m_anul->setMaximumWidth(70);
    m_adauga->setObjectName(QStringLiteral("AdaugaB"));
    m_adauga->setDefault(true);
    m_renunta->setObjectName(QStringLiteral("RenuntaB"));
    m_renunta->setAutoDefault(false);
    connect(m_adauga, &QPushButton::clicked, this, &NewMonthDialog::AdaugaClick);
    connect(m_renunta, &QPushButton::clicked, this, &QDialog::reject);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Luna"), m_luna);
    fields->addRow(QStringLiteral("Anul"), m_anul);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_adauga);
    buttons->addWidget(m_renunta);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(240, 0)));
}

QString NewMonthDialog::lunaNoua()
{
    m_result.clear();
    m_luna->setCurrentIndex(0);
    m_anul->setValue(m_clock.today().year());
    m_luna->setFocus();
    if (exec() != QDialog::Accepted)
        return {};
    return m_result;
}

void NewMonthDialog::AdaugaClick()
{
    const int year = int(m_anul->wholeValue());
    if (!MonthsService::yearAccepted(year, m_clock.today().year())) {
        m_dialogs.showProblem(QStringLiteral("Anul este scris gresit!"), m_anul);
        return;
    }
    m_result = MonthsService::monthText(m_luna->currentIndex() + 1, year);
    accept();
}
