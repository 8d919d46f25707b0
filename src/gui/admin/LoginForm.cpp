/*
 * Builds a fixed-size modal password prompt and hands back what was typed. Both buttons are wired
 * straight to accept() and reject(), so the form checks nothing itself and leaves judging the text
 * to its caller. inputQuery2() empties the box before and after each run, which lets one form
 * object be used again.
 */
#include "gui/admin/LoginForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

LoginForm::LoginForm(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("TForm5"));
    setWindowTitle(QStringLiteral("Autentificare"));
    auto* label = new QLabel(QStringLiteral("Introduceti parola"), this);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("Edit1"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setMinimumWidth(220);
    label->setBuddy(m_password);
    auto* check = new QPushButton(QStringLiteral("&Verifica"), this);
    check->setObjectName(QStringLiteral("CheckBut"));
    check->setDefault(true);
    auto* close = new QPushButton(QStringLiteral("&Inchide"), this);
    close->setObjectName(QStringLiteral("CloseBut"));
    connect(check, &QPushButton::clicked, this, &QDialog::accept);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(check);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_password);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    setFixedSize(sizeHint());
}

// The caller's string is written only after acceptance, so a closed prompt leaves it untouched.
// Accepting an empty box still returns true, with an empty text.
bool LoginForm::inputQuery2(QString& text)
{
    m_password->clear();
    m_password->setFocus();
    const bool given = exec() == QDialog::Accepted;
    if (given)
        text = m_password->text();
    m_password->clear(); // the typed password does not stay in the hidden form
    return given;
}
