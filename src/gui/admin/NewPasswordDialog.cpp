#include "gui/admin/NewPasswordDialog.h"

#include "gui/widgets/CapitalsValidator.h"
#include "gui/widgets/Dialogs.h"
#include "core/TextOps.h"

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
    m_passN = new QLineEdit(this);
    m_passN->setObjectName(QStringLiteral("PassN"));
    m_passN->setMaxLength(40);
    m_passN->setValidator(new CapitalsValidator(m_passN));
    // A password is not shown on screen while it is typed.
    m_passN->setEchoMode(QLineEdit::Password);
    m_passN->setMinimumWidth(240);
    m_passN->installEventFilter(this);
    label->setBuddy(m_passN);
    auto* save = new QPushButton(QStringLiteral("&Memoreaza"), this);
    save->setObjectName(QStringLiteral("SaveBut"));
    auto* cancel = new QPushButton(QStringLiteral("&Renunt"), this);
    cancel->setObjectName(QStringLiteral("CancelBut"));
    for (QPushButton* b : {save, cancel})
        b->setAutoDefault(false);
    connect(save, &QPushButton::clicked, this, &NewPasswordDialog::MemoClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_passN);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    setFixedSize(sizeHint());
}

bool NewPasswordDialog::askNewPassword()
{
    m_passN->clear();
    m_passN->setFocus();
    return exec() == QDialog::Accepted;
}

QString NewPasswordDialog::password() const
{
    return m_passN->text();
}

void NewPasswordDialog::MemoClick()
{
    m_passN->setText(TextOps::cleanText(m_passN->text()));
    if (m_passN->text().isEmpty()) {
        m_dialogs.showProblem(QStringLiteral("Nu ati scris nicio parola!"), m_passN);
        return;
    }
    accept();
}

bool NewPasswordDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_passN && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
