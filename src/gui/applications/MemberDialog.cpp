/*
 * Shows a modal form for one household member and hands the values back once they pass the checks.
 * A caller sets the month with setLunaCrt, fills the fields with setMember, opens the form with
 * editeazaMembru and reads the outcome with member(). The save button and Enter in the role box
 * both end in save(), which checks the same normalised row that member() returns. The row number
 * is kept apart from the fields: editeazaMembru stores it, and member() and the checks read it.
 */
#include "gui/applications/MemberDialog.h"

#include "applications/ApplicationCodes.h"
#include "applications/MemberRules.h"
#include "applications/MemberValidation.h"
#include "gui/applications/CnpEdit.h"
#include "gui/widgets/CapitalsValidator.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/EnterMovesFocus.h"
#include "gui/widgets/NumericEdit.h"
#include "gui/widgets/ProblemDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

MemberDialog::MemberDialog(const ApplicationStore& store, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_store(store), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("TAddMembru"));
    setWindowTitle(QStringLiteral("Adauga membru"));

    m_titular = new QLineEdit(this);
    m_titular->setObjectName(QStringLiteral("Titular"));
    m_titular->setMaxLength(32);
    m_titular->setValidator(new CapitalsValidator(m_titular));
    m_titular->setMinimumWidth(260);
    m_cnp = new CnpEdit(this);
    m_cnp->setObjectName(QStringLiteral("CNP"));
    m_cnp->setFixedWidth(130);
    m_venit = new NumericEdit(this);
    m_venit->setObjectName(QStringLiteral("Venit"));
    m_venit->setMaskInt(7);
    m_venit->setMaskZec(2);
    m_venit->setFixedWidth(100);
    m_calitate = new QComboBox(this);
    m_calitate->setObjectName(QStringLiteral("Calitate"));
    m_calitate->addItems(ApplicationCodes::calitati());
    m_clearFieldsBox = new QCheckBox(QStringLiteral("Goleste casutele"), this);
    m_clearFieldsBox->setObjectName(QStringLiteral("Goleste"));
    m_saveButton = new QPushButton(QStringLiteral("Memoreaza"), this);
    m_saveButton->setObjectName(QStringLiteral("BitBtn1"));
    m_closeButton = new QPushButton(QStringLiteral("Inchide"), this);
    m_closeButton->setObjectName(QStringLiteral("BitBtn2"));

    auto* grid = new QGridLayout;
    auto label = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    grid->addWidget(label(QStringLiteral("Nume si prenume"), m_titular), 0, 0);
    grid->addWidget(m_titular, 0, 1, 1, 2);
    grid->addWidget(label(QStringLiteral("C.N.P."), m_cnp), 1, 0);
    grid->addWidget(m_cnp, 1, 1, Qt::AlignLeft);
    grid->addWidget(label(QStringLiteral("Venit lunar (lei)"), m_venit), 2, 0);
    grid->addWidget(m_venit, 2, 1, Qt::AlignLeft);
    grid->addWidget(label(QStringLiteral("Calitate"), m_calitate), 3, 0);
    grid->addWidget(m_calitate, 3, 1, Qt::AlignLeft);
    grid->setColumnStretch(2, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_clearFieldsBox);
    buttons->addStretch(1);
    buttons->addWidget(m_saveButton);
    buttons->addWidget(m_closeButton);
    auto* main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addLayout(buttons);

    for (QPushButton* b : {m_saveButton, m_closeButton})
        b->setDefault(false);
    connect(m_saveButton, &QPushButton::clicked, this, &MemberDialog::save);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);
    // Enter in the role box presses the button instead of calling save() directly: click() does
    // nothing while the button is disabled, and save() disables it during the checks.
    EnterMovesFocus::install(this, {m_titular, m_cnp, m_venit, m_clearFieldsBox})->onEnter(m_calitate, [this] {
        m_saveButton->click();
    });
}

// Fills the four fields; the row number in m is not taken over, since editeazaMembru supplies it.
void MemberDialog::setMember(const MemberRow& m)
{
    m_titular->setText(m.titular);
    m_cnp->setText(m.cnp);
    m_venit->setAmount(m.venit);
    // findText gives -1 for a role that is not in the list. The box then shows no choice, and
    // member() starts from an empty role.
    const int role = m_calitate->findText(m.calitate);
    m_calitate->setCurrentIndex(role);
}

// Built afresh from the fields on each call, so it can also be read after the dialog has closed. A
// member being added has no number yet and carries 0.
MemberRow MemberDialog::member() const
{
    MemberRow m;
    m.nrom = m_nrom.value_or(0);
    m.titular = m_titular->text();
    m.cnp = m_cnp->text();
    m.venit = m_venit->value();
    m.calitate = m_calitate->currentText();
    return MemberRules::normalised(m);
}

bool MemberDialog::editeazaMembru(const QString& title, std::optional<qint64> nrom)
{
    setWindowTitle(title);
    m_nrom = nrom;
    // The title also selects the mode: the fields are emptied under this exact title with the box
    // ticked, and then whatever setMember put there is lost too. The tick itself is left alone, so
    // it still counts the next time this dialog is opened.
    if (title == QLatin1String("Adauga membru") && m_clearFieldsBox->isChecked()) {
        m_titular->clear();
        m_cnp->clear();
        m_venit->clear();
        m_calitate->setCurrentIndex(0);
    }
    m_titular->setFocus();
    return exec() == QDialog::Accepted;
}

void MemberDialog::setVisible(bool visible)
{
    QDialog::setVisible(visible);
    // Showing the dialog enters the name as a Tab would, selecting its text; the
    // proposed family name would go with the first letter typed. The cursor waits
    // after it instead.
    if (visible && focusWidget() == m_titular) {
        m_titular->deselect();
        m_titular->end(false);
    }
}

void MemberDialog::save()
{
    const MemberRow m = member();
    // The normalised income and name go back into their fields, so the clerk sees the values being
    // checked, also when they are refused.
    m_venit->setAmount(m.venit);
    m_titular->setText(m.titular);
    m_saveButton->setEnabled(false);
    const QList<Problem> problems = validateMember(m, m_lunaCrt, m_nrom, m_store);
    m_saveButton->setEnabled(true);
    // On false the dialog stays open for correction; on true editeazaMembru returns true to its
    // caller.
    if (ProblemDialogs::present(problems, m_dialogs, this))
        accept();
}
