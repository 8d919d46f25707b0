/*
 * Offers two radio buttons, with or without aid, and reports the choice; it changes no application
 * itself. The caller runs alegeAjutor() and, when that returns true, reads cuAjutor() to learn
 * which way to switch.
 */
#include "gui/applications/AidSwitchDialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

AidSwitchDialog::AidSwitchDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_withAidButton(new QRadioButton(QStringLiteral("Seteaza CU Ajutor cererile active"), this)),
      m_withoutAidButton(new QRadioButton(QStringLiteral("Seteaza FARA Ajutor cererile active"), this)),
      m_modifyButton(new QPushButton(QStringLiteral("&Modifica"), this)),
      m_cancelButton(new QPushButton(QStringLiteral("&Renunt"), this))
{
    setObjectName(QStringLiteral("SetAjut"));
    setWindowTitle(QStringLiteral("Pune/Sterge Ajutor"));
    m_withAidButton->setObjectName(QStringLiteral("CuAjutor"));
    m_withoutAidButton->setObjectName(QStringLiteral("FaraAjutor"));
    // Set only at construction, so the first use starts with aid chosen and later uses start with
    // whatever was chosen last, even if that run was cancelled.
    m_withAidButton->setChecked(true);
    m_modifyButton->setObjectName(QStringLiteral("ModificaB"));
    m_modifyButton->setDefault(true);
    m_cancelButton->setObjectName(QStringLiteral("RenuntB"));
    connect(m_modifyButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_modifyButton);
    buttons->addWidget(m_cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_withAidButton);
    layout->addWidget(m_withoutAidButton);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    // The size is fixed last, because sizeHint() depends on the finished layout.
    setFixedSize(sizeHint());
}

// Focus goes to the button already chosen; the focus does not change the choice carried over from
// the previous run.
bool AidSwitchDialog::alegeAjutor()
{
    (m_withAidButton->isChecked() ? m_withAidButton : m_withoutAidButton)->setFocus();
    return exec() == QDialog::Accepted;
}

bool AidSwitchDialog::cuAjutor() const
{
    return m_withAidButton->isChecked();
}
