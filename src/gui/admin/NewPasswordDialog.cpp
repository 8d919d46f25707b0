/*
 * Asks for a new password and closes with success only once a cleaned, non-empty text is in the
 * box. askNewPassword() runs the dialog, the save button goes through acceptPassword() instead of
 * straight to accept(), and password() reads the box afterwards, so the text stays there until the
 * next call clears it.
 */
#include "gui/admin/NewPasswordDialog.h"

#include "core/TextOps.h"
#include "gui/widgets/CapitalsValidator.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/EnterMovesFocus.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

NewPasswordDialog::NewPasswordDialog(Dialogs& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("TEditPassF"));
    setWindowTitle(QStringLiteral("Schimbare parola"));
    auto* label = new QLabel(QStringLiteral("Parola noua"), this);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("PassN"));
    m_password->setMaxLength(40);
    m_password->setValidator(new CapitalsValidator(m_password));
    // A password is not shown on screen while it is typed.
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setMinimumWidth(240);
    EnterMovesFocus::install(this, {m_password});
    label->setBuddy(m_password);
    auto* save = new QPushButton(QStringLiteral("&Memoreaza"), this);
    save->setObjectName(QStringLiteral("SaveBut"));
    auto* cancel = new QPushButton(QStringLiteral("&Renunt"), this);
    cancel->setObjectName(QStringLiteral("CancelBut"));
    // Push buttons in a dialog are auto-default, which would let Enter press one of them; here
    // Enter is left to the handling installed on the password box.
    for (QPushButton* b : {save, cancel})
        b->setAutoDefault(false);
    connect(save, &QPushButton::clicked, this, &NewPasswordDialog::acceptPassword);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_password);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    setFixedSize(sizeHint());
}

bool NewPasswordDialog::askNewPassword()
{
    m_password->clear();
    m_password->setFocus();
    return exec() == QDialog::Accepted;
}

QString NewPasswordDialog::password() const
{
    return m_password->text();
}

void NewPasswordDialog::acceptPassword()
{
    // The cleaned text is written back before the test, so the emptiness check and password() both
    // see the same value. Text that cleaning reduces to nothing is refused, and the dialog stays
    // open.
    m_password->setText(TextOps::cleanText(m_password->text()));
    if (m_password->text().isEmpty()) {
        m_dialogs.showProblem(QStringLiteral("Nu ati scris nicio parola!"), m_password);
        return;
    }
    accept();
}
