#include "gui/months/PaymentMonthPicker.h"

#include "gui/widgets/Dialogs.h"
#include "gui/widgets/NumericEdit.h"
#include "months/MonthsService.h"
#include "core/Clock.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PaymentMonthPicker::PaymentMonthPicker(Dialogs& dialogs, const Clock& clock, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_dialogs(dialogs),
      m_clock(clock),
      m_sezon(new QComboBox(this)),
      m_twelve(new QComboBox(this)),
      m_anulLabel(new QLabel(QStringLiteral("Anul"), this)),
      m_anul(new NumericEdit(this)),
      m_amAles(new QPushButton(QStringLiteral("Am ales"), this)),
      m_renunt(new QPushButton(QStringLiteral("Renunt"), this))
{
    setObjectName(QStringLiteral("SelLuna"));
    setWindowTitle(QStringLiteral("Alegeti luna"));
    m_sezon->setObjectName(QStringLiteral("LunaSezon"));
    m_sezon->addItems(MonthsService::seasonMonths());
    m_twelve->setObjectName(QStringLiteral("Luna12"));
    m_twelve->addItems(MonthsService::twelveMonths());
    m_anul->setObjectName(QStringLiteral("Anul"));
    m_anul->setMaskInt(4);
    m_anul->setMaskZec(0);
    m_anul->setValue(m_clock.today().year());
    m_anul->setMaximumWidth(70);
    m_anulLabel->setBuddy(m_anul);
    m_amAles->setObjectName(QStringLiteral("AmAlesB"));
    m_amAles->setDefault(true);
    m_renunt->setObjectName(QStringLiteral("RenuntB"));
    m_renunt->setAutoDefault(false);
    connect(m_amAles, &QPushButton::clicked, this, &PaymentMonthPicker::AmAlesClick);
    connect(m_renunt, &QPushButton::clicked, this, &QDialog::reject);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Plati pentru luna"), this), 0, 0);
    grid->addWidget(m_sezon, 0, 1);
    grid->addWidget(m_twelve, 0, 1);
    grid->addWidget(m_anulLabel, 1, 0);
    grid->addWidget(m_anul, 1, 1, Qt::AlignLeft);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_amAles);
    buttons->addWidget(m_renunt);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    resize(280, sizeHint().height());
}

bool PaymentMonthPicker::alegeLunaPlata(bool showYear, bool twelveMonths)
{
    m_anulLabel->setVisible(showYear);
    m_anul->setVisible(showYear);
    m_sezon->setVisible(!twelveMonths);
    m_twelve->setVisible(twelveMonths);
    (twelveMonths ? m_twelve : m_sezon)->setFocus();
    return exec() == QDialog::Accepted;
}

QString PaymentMonthPicker::codLunaPlata() const
{
    return MonthsService::seasonCode(m_sezon->currentIndex());
}

QString PaymentMonthPicker::lunaText() const
{
    return m_twelve->currentText();
}

QString PaymentMonthPicker::anText() const
{
    return m_anul->text();
}

void PaymentMonthPicker::AmAlesClick()
{
    if (!m_anul->isHidden()
        && !MonthsService::paymentYearAccepted(int(m_anul->wholeValue()), m_clock.today().year())) {
        m_dialogs.showProblem(QStringLiteral("An incorect!"), m_anul);
        return;
    }
    accept();
}
