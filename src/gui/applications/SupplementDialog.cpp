/*
 * Edits the supply contract behind one supplement and reports whether it was saved, deleted or
 * left unchanged. The kind given to pregatesteSupliment governs the rest: which fields show, which
 * suppliers are offered, how the contract is cleaned and how it is checked. The order of calls
 * matters: setContext and pregatesteSupliment first, then setContract and setSingura, then
 * arataSupliment. Nothing is written to the store here; the caller acts on the returned Rezultat
 * and reads contract() and singura().
 */
#include "gui/applications/SupplementDialog.h"

#include "applications/ApplicationStore.h"
#include "applications/SupplementRules.h"
#include "applications/SupplementValidation.h"
#include "gui/applications/CnpEdit.h"
#include "gui/widgets/CapitalsValidator.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/EnterMovesFocus.h"
#include "gui/widgets/ProblemDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Makes a line edit with a length limit and the capitals validator. The validator is a child of
// the edit and is deleted with it, as the edit is with its parent.
QLineEdit* capitals(const char* name, int maxLength, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maxLength);
    e->setValidator(new CapitalsValidator(e));
    return e;
}

} // namespace

SupplementDialog::SupplementDialog(const ApplicationStore& store, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_store(store), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("TSelSupliment"));
    setWindowTitle(QStringLiteral("Date Supliment"));

    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("TitluC"));
    m_titleLabel->setAlignment(Qt::AlignCenter);
    QFont big = m_titleLabel->font();
    big.setBold(true);
    // The title is scaled from the dialog's own font, so it follows the desktop setting: 10 points
    // become 13.
    big.setPointSizeF(big.pointSizeF() * 1.3);
    m_titleLabel->setFont(big);

    auto* holderBox = new QGroupBox(QStringLiteral("Titular de Contract"), this);
    m_holderName = capitals("TIT", 32, holderBox);
    m_holderName->setMinimumWidth(260);
    m_holderCnp = new CnpEdit(holderBox);
    m_holderCnp->setObjectName(QStringLiteral("CNP"));
    m_holderCnp->setFixedWidth(130);
    auto* holder = new QGridLayout(holderBox);
    holder->addWidget(new QLabel(QStringLiteral("Nume si prenume"), holderBox), 0, 0);
    holder->addWidget(m_holderName, 0, 1);
    holder->addWidget(new QLabel(QStringLiteral("C.N.P."), holderBox), 1, 0);
    holder->addWidget(m_holderCnp, 1, 1, Qt::AlignLeft);
    holder->setColumnStretch(1, 1);

    m_furnizor = new QComboBox(this);
    m_furnizor->setObjectName(QStringLiteral("Furnizor"));
    m_furnizor->setEditable(true);
    // The clerk may type a supplier that is not in the list. NoInsert keeps Enter from adding that
    // text to the list, which holds what pregatesteSupliment read from the store.
    m_furnizor->setInsertPolicy(QComboBox::NoInsert);
    m_furnizor->lineEdit()->setMaxLength(60);
    m_furnizor->lineEdit()->setValidator(new CapitalsValidator(m_furnizor));
    m_codClient = capitals("CodClient", 40, this);
    m_pod = capitals("POD", 40, this);
    m_pod->setToolTip(QStringLiteral("Punct de consum"));
    m_podLabel = new QLabel(QStringLiteral("CLC (POD)"), this);
    m_podLabel->setToolTip(QStringLiteral("Punct de consum"));
    m_onlySourceBox = new QCheckBox(QStringLiteral("Este singura sursa de energie din locuinta"), this);
    m_onlySourceBox->setObjectName(QStringLiteral("Singura"));

    auto* contract = new QGridLayout;
    contract->addWidget(new QLabel(QStringLiteral("Denumire Furnizor"), this), 0, 0);
    contract->addWidget(m_furnizor, 0, 1);
    contract->addWidget(new QLabel(QStringLiteral("Cod de client"), this), 1, 0);
    contract->addWidget(m_codClient, 1, 1);
    contract->addWidget(m_podLabel, 2, 0);
    contract->addWidget(m_pod, 2, 1);
    contract->addWidget(m_onlySourceBox, 3, 0, 1, 2);
    contract->setColumnStretch(1, 1);

    m_saveButton = new QPushButton(QStringLiteral("&Memoreaza"), this);
    m_saveButton->setObjectName(QStringLiteral("MemoBut"));
    m_cancelButton = new QPushButton(QStringLiteral("&Renunt"), this);
    m_cancelButton->setObjectName(QStringLiteral("CloseBut"));
    m_deleteButton = new QPushButton(QStringLiteral("&Sterge"), this);
    m_deleteButton->setObjectName(QStringLiteral("DelBut"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_deleteButton);
    buttons->addStretch(1);
    buttons->addWidget(m_saveButton);
    buttons->addWidget(m_cancelButton);

    auto* main = new QVBoxLayout(this);
    main->addWidget(m_titleLabel);
    main->addWidget(holderBox);
    main->addLayout(contract);
    main->addLayout(buttons);

    for (QPushButton* b : {m_saveButton, m_cancelButton, m_deleteButton})
        b->setDefault(false);
    connect(m_saveButton, &QPushButton::clicked, this, &SupplementDialog::save);
    connect(m_deleteButton, &QPushButton::clicked, this, &SupplementDialog::deleteSupplement);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    EnterMovesFocus::install(this, {m_holderName, m_holderCnp, m_furnizor, m_codClient, m_pod, m_onlySourceBox});
}

// Just remembered for save(), which passes both to validateSupplement; set them before the dialog
// is shown.
void SupplementDialog::setContext(int lunaCrt, qint64 nrcrt)
{
    m_lunaCrt = lunaCrt;
    m_nrcrt = nrcrt;
}

// Must run before setContract and setSingura, because it wipes what they fill in and sets the
// m_kind they depend on. It also makes one dialog reusable for several kinds in turn.
void SupplementDialog::pregatesteSupliment(QChar kind)
{
    m_kind = kind;
    const bool withPod = kind != u'T';
    m_pod->setVisible(withPod);
    m_podLabel->setVisible(withPod);
    m_furnizor->clear();
    // The column name is built from the kind: 'G' reads FURNG. If the query fails the list stays
    // empty and the supplier can still be typed. Filling the empty box makes its first entry
    // current, so setContract has to follow to show the contract's own supplier.
    const auto suppliers = m_store.distinctValues(QStringLiteral("FURN") + kind);
    if (suppliers.ok())
        m_furnizor->addItems(suppliers.value());
    m_pod->clear();
    m_codClient->clear();
    m_holderName->clear();
    m_holderCnp->clear();
    m_onlySourceBox->setVisible(kind == u'E');
    m_onlySourceBox->setChecked(false);
}

void SupplementDialog::setContract(const SupplementContract& c)
{
    m_holderName->setText(c.titular);
    m_holderCnp->setText(c.cnp);
    m_furnizor->setEditText(c.furnizor);
    m_codClient->setText(c.codClient);
    // For 'T' the consumption point is hidden, and it stays empty rather than carry a value the
    // clerk cannot see.
    if (m_kind != u'T')
        m_pod->setText(c.pod);
}

// Reads the fields and passes them through SupplementRules::cleaned for the current kind, so
// save() and the caller get the contract in the same form.
SupplementContract SupplementDialog::contract() const
{
    SupplementContract c;
    c.titular = m_holderName->text();
    c.cnp = m_holderCnp->text();
    c.furnizor = m_furnizor->currentText();
    c.codClient = m_codClient->text();
    c.pod = m_pod->text();
    return SupplementRules::cleaned(m_kind, c);
}

void SupplementDialog::setSingura(bool on)
{
    m_onlySourceBox->setChecked(on);
}

// The kind is tested as well as the tick, so a setSingura(true) made for gas or thermal energy
// still reads as false.
bool SupplementDialog::singura() const
{
    return m_kind == u'E' && m_onlySourceBox->isChecked();
}

SupplementDialog::Rezultat SupplementDialog::arataSupliment(const QString& title)
{
    m_titleLabel->setText(title);
    // Reset at each showing, so an earlier save or deletion is not reported again when the clerk
    // cancels or closes the window this time.
    m_rezultat = Rezultat::Neschimbat;
    // A contract counts as existing when its supplier is not blank; with nothing entered there is
    // nothing to delete. This is judged once, before showing, and does not follow later typing.
    m_deleteButton->setEnabled(!m_furnizor->currentText().trimmed().isEmpty());
    m_holderName->setFocus();
    // The result of exec() is not used: saving and deleting both accept, and m_rezultat is what
    // tells them apart.
    exec();
    return m_rezultat;
}

void SupplementDialog::save()
{
    const SupplementContract c = contract();
    // The cleaned texts are put back so that the clerk sees what is being checked, even if the
    // contract is then refused.
    m_furnizor->setEditText(c.furnizor);
    m_codClient->setText(c.codClient);
    if (m_kind != u'T')
        m_pod->setText(c.pod);
    m_holderName->setText(c.titular);
    // Disabled while the checks run and their problems are shown, so a save cannot be started
    // again from the button in the meantime.
    m_saveButton->setEnabled(false);
    const QList<Problem> problems = validateSupplement(m_kind, c, m_lunaCrt, m_nrcrt, m_store);
    const bool saved = ProblemDialogs::present(problems, m_dialogs, this);
    m_saveButton->setEnabled(true);
    if (saved) {
        m_rezultat = Rezultat::Memorat;
        accept();
    }
}

// Deletes nothing itself: a yes sets the result to Sters and closes, and the caller removes the
// supplement. Any other answer returns to the dialog with the fields untouched.
void SupplementDialog::deleteSupplement()
{
    if (m_dialogs.mesaj(QStringLiteral("Stergere Supliment"), QStringLiteral("\rDoriti sa stergeti suplimentul?"),
                        Dialogs::DaNu, Dialogs::Question)
        == Dialogs::AnswerYes) {
        m_rezultat = Rezultat::Sters;
        accept();
    }
}
