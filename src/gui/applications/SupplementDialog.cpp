#include "gui/applications/SupplementDialog.h"

#include "applications/ApplicationStore.h"
#include "applications/SupplementRules.h"
#include "gui/applications/CnpEdit.h"
#include "gui/widgets/CapitalsValidator.h"
#include "gui/widgets/Dialogs.h"
#include "core/TextOps.h"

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
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_store(store)
    , m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("TSelSupliment"));
    setWindowTitle(QStringLiteral("Date Supliment"));

    m_titluC = new QLabel(this);
    m_titluC->setObjectName(QStringLiteral("TitluC"));
    m_titluC->setAlignment(Qt::AlignCenter);
    QFont big = m_titluC->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    m_titluC->setFont(big);

    auto* holderBox = new QGroupBox(QStringLiteral("Titular de Contract"), this);
    m_tit = capitals("TIT", 32, holderBox);
    m_tit->setMinimumWidth(260);
    m_cnp = new CnpEdit(holderBox);
    m_cnp->setObjectName(QStringLiteral("CNP"));
    m_cnp->setFixedWidth(130);
    auto* holder = new QGridLayout(holderBox);
    holder->addWidget(new QLabel(QStringLiteral("Nume si prenume"), holderBox), 0, 0);
    holder->addWidget(m_tit, 0, 1);
    holder->addWidget(new QLabel(QStringLiteral("C.N.P."), holderBox), 1, 0);
    holder->addWidget(m_cnp, 1, 1, Qt::AlignLeft);
    holder->setColumnStretch(1, 1);

    m_furnizor = new QComboBox(this);
    m_furnizor->setObjectName(QStringLiteral("Furnizor"));
    m_furnizor->setEditable(true);
    m_furnizor->setInsertPolicy(QComboBox::NoInsert);
    m_furnizor->lineEdit()->setMaxLength(60);
    m_furnizor->lineEdit()->setValidator(new CapitalsValidator(m_furnizor));
    m_codClient = capitals("CodClient", 40, this);
    m_pod = capitals("POD", 40, this);
    m_pod->setToolTip(QStringLiteral("Punct de consum"));
    m_podLabel = new QLabel(QStringLiteral("CLC (POD)"), this);
    m_podLabel->setToolTip(QStringLiteral("Punct de consum"));
    m_singura = new QCheckBox(QStringLiteral("Este singura sursa de energie din locuinta"), this);
    m_singura->setObjectName(QStringLiteral("Singura"));

    auto* contract = new QGridLayout;
    contract->addWidget(new QLabel(QStringLiteral("Denumire Furnizor"), this), 0, 0);
    contract->addWidget(m_furnizor, 0, 1);
    contract->addWidget(new QLabel(QStringLiteral("Cod de client"), this), 1, 0);
    contract->addWidget(m_codClient, 1, 1);
    contract->addWidget(m_podLabel, 2, 0);
    contract->addWidget(m_pod, 2, 1);
    contract->addWidget(m_singura, 3, 0, 1, 2);
    contract->setColumnStretch(1, 1);

    m_memo = new QPushButton(QStringLiteral("&Memoreaza"), this);
    m_memo->setObjectName(QStringLiteral("MemoBut"));
    m_close = new QPushButton(QStringLiteral("&Renunt"), this);
    m_close->setObjectName(QStringLiteral("CloseBut"));
    m_del = new QPushButton(QStringLiteral("&Sterge"), this);
    m_del->setObjectName(QStringLiteral("DelBut"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_del);
    buttons->addStretch(1);
    buttons->addWidget(m_memo);
    buttons->addWidget(m_close);

    auto* main = new QVBoxLayout(this);
    main->addWidget(m_titluC);
    main->addWidget(holderBox);
    main->addLayout(contract);
    main->addLayout(buttons);

    for (QPushButton* b : {m_memo, m_close, m_del})
        b->setDefault(false);
    connect(m_memo, &QPushButton::clicked, this, &SupplementDialog::MemoButClick);
    connect(m_del, &QPushButton::clicked, this, &SupplementDialog::DelButClick);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    for (QWidget* w : {static_cast<QWidget*>(m_tit), static_cast<QWidget*>(m_cnp),
                       static_cast<QWidget*>(m_furnizor), static_cast<QWidget*>(m_codClient),
                       static_cast<QWidget*>(m_pod), static_cast<QWidget*>(m_singura)})
        w->installEventFilter(this);
}

void SupplementDialog::setContext(int lunaCrt, qint64 nrcrt)
{
    m_lunaCrt = lunaCrt;
    m_nrcrt = nrcrt;
}

void SupplementDialog::pregatesteSupliment(QChar kind)
{
    m_kind = kind;
    const bool withPod = kind != u'T';
    m_pod->setVisible(withPod);
    m_podLabel->setVisible(withPod);
    m_furnizor->clear();
    const auto suppliers = m_store.distinctValues(QStringLiteral("FURN") + kind);
    if (suppliers.ok())
        m_furnizor->addItems(suppliers.value());
    m_pod->clear();
    m_codClient->clear();
    m_tit->clear();
    m_cnp->clear();
    m_singura->setVisible(kind == u'E');
    m_singura->setChecked(false);
}

void SupplementDialog::setContract(const SupplementContract& c)
{
    m_tit->setText(c.titular);
    m_cnp->setText(c.cnp);
    m_furnizor->setEditText(c.furnizor);
    m_codClient->setText(c.codClient);
    if (m_kind != u'T')
        m_pod->setText(c.pod);
}

SupplementContract SupplementDialog::contract() const
{
    SupplementContract c;
    c.titular = TextOps::cleanText(m_tit->text()).trimmed();
    c.cnp = m_cnp->text();
    c.furnizor = TextOps::cleanText(m_furnizor->currentText()).trimmed();
    c.codClient = TextOps::cleanText(m_codClient->text()).trimmed();
    if (m_kind != u'T')
        c.pod = TextOps::cleanText(m_pod->text()).trimmed();
    return c;
}

void SupplementDialog::setSingura(bool on)
{
    m_singura->setChecked(on);
}

bool SupplementDialog::singura() const
{
    return m_kind == u'E' && m_singura->isChecked();
}

SupplementDialog::Rezultat SupplementDialog::arataSupliment(const QString& title)
{
    m_titluC->setText(title);
    m_rezultat = Rezultat::Neschimbat;
    m_del->setEnabled(!m_furnizor->currentText().trimmed().isEmpty());
    m_tit->setFocus();
    exec();
    return m_rezultat;
}

void SupplementDialog::MemoButClick()
{
    m_furnizor->setEditText(TextOps::cleanText(m_furnizor->currentText()).trimmed());
    m_codClient->setText(TextOps::cleanText(m_codClient->text()).trimmed());
    m_pod->setText(TextOps::cleanText(m_pod->text()).trimmed());
    m_tit->setText(TextOps::cleanText(m_tit->text()).trimmed());
    if (m_furnizor->currentText().isEmpty()) {
        m_dialogs.showProblem(QStringLiteral("Lipseste Furnizorul!"), m_furnizor);
        return;
    }
    if (m_kind != u'T' && m_codClient->text().size() < 3) {
        m_dialogs.showProblem(QStringLiteral("Lipseste Codul de Client!"), m_codClient);
        return;
    }
    if (!m_cnp->text().isEmpty() && !m_cnp->getCorect()) {
        m_dialogs.showProblem(QStringLiteral("CNP incorect!"), m_cnp);
        return;
    }
    if (m_codClient->text().isEmpty())
        return;

    m_memo->setEnabled(false);
    const SupplementContract c = contract();
    const auto hit = m_store.contractInMonth(m_kind, m_lunaCrt, m_nrcrt, c.furnizor, c.codClient, c.pod);
    bool save = true;
    if (!hit.ok()) {
        m_dialogs.mesaj(QStringLiteral("Verificare Coduri"), QStringLiteral("\r") + hit.error(), Dialogs::OK,
                        Dialogs::Error);
        save = false;
    } else if (hit.value()) {
        const ApplicationStore::Hit& h = *hit.value();
        const QString reason = SupplementRules::matchReason(h.codClient, h.pod, c.codClient, c.pod);
        const QString text = QStringLiteral("Mai exista ") + reason + u'\r' + QStringLiteral("la Cererea ")
                             + QString::number(h.nrCere) + u'/' + h.dataCere.toString(QStringLiteral("dd.MM.yyyy"))
                             + QStringLiteral(" - ") + h.titular + u'!' + u'\r' + QStringLiteral("Continuam asa?");
        save = m_dialogs.mesaj(QStringLiteral("Verificare Coduri"), text, Dialogs::DaNu, Dialogs::Warning)
               == Dialogs::AnswerYes;
    }
    m_memo->setEnabled(true);
    if (save) {
        m_rezultat = Rezultat::Memorat;
        accept();
    }
}

void SupplementDialog::DelButClick()
{
    if (m_dialogs.mesaj(QStringLiteral("Stergere Supliment"), QStringLiteral("\rDoriti sa stergeti suplimentul?"),
                        Dialogs::DaNu, Dialogs::Question)
        == Dialogs::AnswerYes) {
        m_rezultat = Rezultat::Sters;
        accept();
    }
}

bool SupplementDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
