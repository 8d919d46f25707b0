#include "gui/admin/LoginForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

LoginForm::LoginForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("TForm5"));
    setWindowTitle(QStringLiteral("Autentificare"));
    auto* label = new QLabel(QStringLiteral("Introduceti parola"), this);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("Edit1"));
    m_edit->setEchoMode(QLineEdit::Password);
    m_edit->setMinimumWidth(220);
    label->setBuddy(m_edit);
    auto* check = new QPushButton(QStringLiteral("&Verifica"), this);
    check->setObjectName(QStringLiteral("CheckBut"));
    check->setDefault(true);
    auto* close = new QPushButton(QStringLiteral("&Inchide"), this);
    close->setObjectName(QStringLiteral("CloseBut"));
    close->setAutoDefault(false);
    connect(check, &QPushButton::clicked, this, &QDialog::accept);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(check);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_edit);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    setFixedSize(sizeHint());
}

bool LoginForm::inputQuery2(QString& text)
{
    m_edit->clear();
    m_edit->setFocus();
    const bool given = exec() == QDialog::Accepted;
    if (given)
        text = m_edit->text();
    m_edit->clear(); // the typed password does not stay in the hidden form
    return given;
}
