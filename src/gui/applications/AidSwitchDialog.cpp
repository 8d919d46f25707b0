#include "gui/applications/AidSwitchDialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

AidSwitchDialog::AidSwitchDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_cu(new QRadioButton(QStringLiteral("Seteaza CU Ajutor cererile active"), this)),
      m_fara(new QRadioButton(QStringLiteral("Seteaza FARA Ajutor cererile active"), this)),
      m_modifica(new QPushButton(QStringLiteral("&Modifica"), this)),
      m_renunt(new QPushButton(QStringLiteral("&Renunt"), this))
{
    setObjectName(QStringLiteral("SetAjut"));
    setWindowTitle(QStringLiteral("Pune/Sterge Ajutor"));
    m_cu->setObjectName(QStringLiteral("CuAjutor"));
    m_fara->setObjectName(QStringLiteral("FaraAjutor"));
    m_cu->setChecked(true);
    m_modifica->setObjectName(QStringLiteral("ModificaB"));
    m_modifica->setDefault(true);
    m_renunt->setObjectName(QStringLiteral("RenuntB"));
    m_renunt->setAutoDefault(false);
    connect(m_modifica, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_renunt, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_modifica);
    buttons->addWidget(m_renunt);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_cu);
    layout->addWidget(m_fara);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    setFixedSize(sizeHint());
}

bool AidSwitchDialog::alegeAjutor()
{
    (m_cu->isChecked() ? m_cu : m_fara)->setFocus();
    return exec() == QDialog::Accepted;
}

bool AidSwitchDialog::cuAjutor() const
{
    return m_cu->isChecked();
}
