#include "gui/admin/AdminForm.h"

#include "admin/AdminPassword.h"
#include "admin/AdminSettings.h"
#include "admin/Counties.h"
#include "applications/MonthRecalculation.h"
#include "gui/widgets/CapitalsValidator.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/NumericEdit.h"
#include "months/MonthInWork.h"
#include "core/TextOps.h"
#include "store/history/HistoryTexts.h"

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

QLabel* caption(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

const QString RecalcHeading = QStringLiteral("Recalculare cereri");

} // namespace

AdminForm::AdminForm(AdminSettings& admin, Settings& settings, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_admin(admin)
    , m_settings(settings)
    , m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("TForm4"));
    setWindowTitle(QStringLiteral("Administrare program"));

    // Town hall
    auto* townBox = new QGroupBox(QStringLiteral("Date primarie"), this);
    auto* town = new QGridLayout(townBox);
    m_uat = new QComboBox(townBox);
    m_uat->setObjectName(QStringLiteral("UAT"));
    m_uat->addItems(AdminData::uatKinds());
    m_localit = textField("Localit", 32);
    m_localit->setValidator(new CapitalsValidator(m_localit));
    m_localit->setPlaceholderText(QStringLiteral("denumirea UAT"));
    m_codFiscal = textField("CodFiscal", 16);
    m_judetC = new QComboBox(townBox);
    m_judetC->setObjectName(QStringLiteral("JudetC"));
    m_judetC->setMaxVisibleItems(16);
    for (int i = 0; i < Counties::Count; ++i)
        m_judetC->addItem(Counties::name(i));
    m_judetC->setCurrentIndex(-1);
    m_codJud = textField("CodJud", 16);
    m_codJud->setMaximumWidth(60);
    m_tipLoc = new QComboBox(townBox);
    m_tipLoc->setObjectName(QStringLiteral("ComboBox1"));
    m_tipLoc->addItems(AdminData::localityKinds());
    m_primar = textField("Edit7", 32);
    m_secretar = textField("SecretarN", 32);
    m_intocmit = textField("IntocmitN", 32);
    m_contabil = textField("ContabilN", 32);
    m_director = textField("DirectorN", 32);
    m_cuOle = new QCheckBox(QStringLiteral("Utilizeaza Office 2010"), townBox);
    m_cuOle->setObjectName(QStringLiteral("CuOLE"));

    int r = 0;
    town->addWidget(m_uat, r, 0);
    town->addWidget(m_localit, r++, 1, 1, 3);
    town->addWidget(caption(QStringLiteral("Cod fiscal"), townBox), r, 0);
    town->addWidget(m_codFiscal, r++, 1, 1, 3);
    town->addWidget(caption(QStringLiteral("Judetul"), townBox), r, 0);
    town->addWidget(m_judetC, r, 1);
    town->addWidget(caption(QStringLiteral("Cod judet"), townBox), r, 2);
    town->addWidget(m_codJud, r++, 3);
    town->addWidget(caption(QStringLiteral("Tip localitate"), townBox), r, 0);
    town->addWidget(m_tipLoc, r++, 1);
    const std::pair<const char*, QLineEdit*> people[] = {{"Primar", m_primar},
                                                         {"Secretar", m_secretar},
                                                         {"Intocmit", m_intocmit},
                                                         {"Contabil", m_contabil},
                                                         {"Director", m_director}};
    for (const auto& [label, field] : people) {
        town->addWidget(caption(QString::fromLatin1(label), townBox), r, 0);
        town->addWidget(field, r++, 1, 1, 3);
    }
    town->addWidget(m_cuOle, r++, 1, 1, 3);
    town->setColumnStretch(1, 1);
    town->setRowStretch(r, 1);

    // Aid table: every row reads "peste" lower limit, "pana la" upper limit, amount.
    auto* aidBox = new QGroupBox(QStringLiteral("Ajutor pentru incalzirea locuintei"), this);
    auto* aid = new QGridLayout(aidBox);
    aid->setVerticalSpacing(3);
    auto* limHead = new QLabel(QStringLiteral("Limita de venituri -LEI-\npe membru de familie"), aidBox);
    limHead->setAlignment(Qt::AlignCenter);
    auto* cuHead = new QLabel(QStringLiteral("Cuantum\najutor -lei"), aidBox);
    cuHead->setAlignment(Qt::AlignCenter);
    aid->addWidget(limHead, 0, 0, 1, 4);
    aid->addWidget(cuHead, 0, 4);
    int row = 1;
    for (int n = 1; n <= 11; ++n) {
        if (n == 11) {
            auto* single = new QLabel(QStringLiteral("In cazul persoanei singure:"), aidBox);
            QFont f = single->font();
            f.setBold(true);
            single->setFont(f);
            aid->addWidget(single, row++, 0, 1, 5);
        }
        if (n > 1) {
            aid->addWidget(new QLabel(QStringLiteral("peste"), aidBox), row, 0);
            auto* cap = new QLabel(aidBox);
            cap->setObjectName(QStringLiteral("Cap%1").arg(n - 1));
            cap->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            cap->setMinimumWidth(40);
            m_cap[n - 2] = cap;
            aid->addWidget(cap, row, 1);
        }
        aid->addWidget(new QLabel(QStringLiteral("pana la"), aidBox), row, 2);
        m_lim[n - 1] = numberField(QStringLiteral("Lim%1").arg(n));
        m_cu[n - 1] = numberField(QStringLiteral("Cu%1").arg(n));
        aid->addWidget(m_lim[n - 1], row, 3);
        aid->addWidget(m_cu[n - 1], row, 4);
        if (n <= 10)
            connect(m_lim[n - 1], &QLineEdit::textChanged, this, [this, n] { LimChange(n); });
        ++row;
    }
    aid->setRowStretch(row, 1);

    // Supplements
    auto* supBox = new QGroupBox(QStringLiteral("Valori supliment lunar energie"), this);
    auto* sup = new QGridLayout(supBox);
    m_indL = numberField(QStringLiteral("IndL"));
    m_indG = numberField(QStringLiteral("IndG"));
    m_indT = numberField(QStringLiteral("IndT"));
    m_indE = numberField(QStringLiteral("IndE"));
    m_indE2 = numberField(QStringLiteral("IndE2"));
    const std::pair<const char*, NumericEdit*> supplements[] = {{"Combustibili solizi / petrolieri", m_indL},
                                                                {"Gaze naturale", m_indG},
                                                                {"Energie termica", m_indT},
                                                                {"Energie electrica", m_indE}};
    r = 0;
    for (const auto& [label, field] : supplements) {
        sup->addWidget(caption(QString::fromLatin1(label), supBox), r, 0);
        sup->addWidget(field, r++, 1);
    }
    auto* onlySource = new QLabel(QStringLiteral("(In situatia cand este singura sursa de energie utilizata)."), supBox);
    onlySource->setWordWrap(true);
    onlySource->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sup->addWidget(onlySource, r, 0);
    sup->addWidget(m_indE2, r++, 1);
    sup->setColumnStretch(0, 1);

    // Password
    auto* passBox = new QGroupBox(QStringLiteral("Schimbare parola"), this);
    passBox->setToolTip(QStringLiteral("Schimbarea parolei administrator."));
    auto* pass = new QGridLayout(passBox);
    m_newPass = textField("Edit2", 32);
    m_newPass->setEchoMode(QLineEdit::Password);
    m_newPassAgain = textField("Edit3", 32);
    m_newPassAgain->setEchoMode(QLineEdit::Password);
    m_changePass = new QPushButton(QStringLiteral("&Schimba parola"), passBox);
    m_changePass->setObjectName(QStringLiteral("ChangePassB"));
    pass->addWidget(caption(QStringLiteral("Parola noua"), passBox), 0, 0);
    pass->addWidget(m_newPass, 0, 1);
    pass->addWidget(caption(QStringLiteral("Inca odata"), passBox), 1, 0);
    pass->addWidget(m_newPassAgain, 1, 1);
    pass->addWidget(m_changePass, 2, 1);
    connect(m_changePass, &QPushButton::clicked, this, &AdminForm::changePass);

    // Where the data and the automatic backups are
    auto* pathBox = new QGroupBox(QStringLiteral("Copie de siguranta automata / Lucru in retea"), this);
    auto* paths = new QGridLayout(pathBox);
    m_caleSalvari = new QLabel(pathBox);
    m_caleSalvari->setObjectName(QStringLiteral("CaleSalvari"));
    m_caleServer = new QLabel(pathBox);
    m_caleServer->setObjectName(QStringLiteral("CaleServer"));
    for (QLabel* l : {m_caleSalvari, m_caleServer}) {
        l->setTextFormat(Qt::PlainText);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        l->setWordWrap(true);
    }
    paths->addWidget(caption(QStringLiteral("Cale Salvari :"), pathBox), 0, 0);
    paths->addWidget(m_caleSalvari, 0, 1);
    paths->addWidget(caption(QStringLiteral("Cale Server :"), pathBox), 1, 0);
    paths->addWidget(m_caleServer, 1, 1);
    paths->setColumnStretch(1, 1);

    // Commands
    m_recalc = new QPushButton(QStringLiteral("&Recalculeaza cererile"), this);
    m_recalc->setObjectName(QStringLiteral("RecalcB"));
    m_recalc->setEnabled(false); // until the program says where the month's applications are
    connect(m_recalc, &QPushButton::clicked, this, &AdminForm::RecalcClick);
    m_memo = new QPushButton(QStringLiteral("Memoreaza si inchide"), this);
    m_memo->setObjectName(QStringLiteral("Memo"));
    connect(m_memo, &QPushButton::clicked, this, &AdminForm::MemoClick);
    for (QPushButton* b : {m_recalc, m_memo, m_changePass}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto* left = new QVBoxLayout;
    left->addWidget(townBox, 1);
    left->addWidget(passBox);
    auto* right = new QVBoxLayout;
    right->addWidget(supBox);
    right->addWidget(pathBox);
    right->addStretch(1);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 3);
    columns->addWidget(aidBox, 0);
    columns->addLayout(right, 3);
    auto* commands = new QHBoxLayout;
    commands->addWidget(m_recalc);
    commands->addStretch(1);
    commands->addWidget(m_memo);
    auto* main = new QVBoxLayout(this);
    main->addLayout(columns);
    main->addLayout(commands);

    connect(m_judetC, &QComboBox::currentIndexChanged, this, &AdminForm::JudetCChange);

    // Enter moves on, as in every form of the program.
    for (QWidget* w : findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QCheckBox*>(w))
            w->installEventFilter(this);

    loadFields();
}

QLineEdit* AdminForm::textField(const char* name, int maxLength)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maxLength);
    return e;
}

NumericEdit* AdminForm::numberField(const QString& name)
{
    auto* e = new NumericEdit(this);
    e->setObjectName(name);
    e->setMaskInt(4);
    e->setMaskZec(0);
    e->setFixedWidth(60);
    return e;
}

void AdminForm::loadFields()
{
    const AdminData& d = m_admin.data();
    m_uat->setCurrentIndex(m_uat->findText(d.uat));
    m_localit->setText(d.primaria.toUpper());
    m_codFiscal->setText(d.codFiscal);
    {
        const QSignalBlocker block(m_judetC);
        m_judetC->setCurrentIndex(d.judet);
    }
    m_codJud->setText(d.codJud);
    m_primar->setText(d.primar);
    m_secretar->setText(d.secretar);
    m_intocmit->setText(d.intocmit);
    m_contabil->setText(d.contabil);
    m_director->setText(d.director);
    m_tipLoc->setCurrentIndex(d.tipLoc);
    for (int n = 0; n < AdminData::AidRows; ++n) {
        m_lim[n]->setValue(d.lim[n]);
        m_cu[n]->setValue(d.cu[n]);
    }
    m_indL->setValue(d.indL);
    m_indG->setValue(d.indG);
    m_indT->setValue(d.indT);
    m_indE->setValue(d.indE);
    m_indE2->setValue(d.indE2);
    m_cuOle->setChecked(d.cuOle);
    m_caleSalvari->setText(d.caleSalvari);
    m_caleServer->setText(d.caleServer);
}

void AdminForm::showAdmin()
{
    loadFields();
    m_localit->setFocus();
    exec();
    // A typed password does not stay in the form between openings.
    m_newPass->clear();
    m_newPassAgain->clear();
    m_admin.loadAdminSettings();
    loadFields();
}

void AdminForm::JudetCChange()
{
    if (m_codJud->text().isEmpty() && m_judetC->currentIndex() >= 0)
        m_codJud->setText(Counties::defaultCode(m_judetC->currentIndex()));
}

void AdminForm::LimChange(int row)
{
    m_cap[row - 1]->setText(m_lim[row - 1]->text());
}

void AdminForm::MemoClick()
{
    m_localit->setText(TextOps::cleanText(m_localit->text()));
    if (m_localit->text().isEmpty()) {
        m_dialogs.showProblem(QStringLiteral("Nu ati completat numele UAT!"), m_localit);
        return;
    }
    if (m_judetC->currentText().isEmpty()) {
        m_dialogs.showProblem(QStringLiteral("Nu ati ales Judetul!"), m_judetC);
        return;
    }
    m_codFiscal->setText(TextOps::cleanText(m_codFiscal->text()));
    if (m_codFiscal->text().isEmpty()) {
        m_dialogs.showProblem(QStringLiteral("Nu ati scris Codul Fiscal!"), m_codFiscal);
        return;
    }
    if (!TextOps::isValidFiscalCode(m_codFiscal->text())) {
        m_dialogs.showProblem(QStringLiteral("Cod Fiscal incorect!"), m_codFiscal);
        return;
    }
    m_codJud->setText(TextOps::cleanText(m_codJud->text()));
    if (m_codJud->text().isEmpty())
        JudetCChange();

    m_admin.setData(fieldsData());
    if (Status s = m_admin.saveAdminSettings(); !s) {
        m_dialogs.mesaj(QStringLiteral("Administrare program"), QStringLiteral("\r") + s.error(), Dialogs::OK,
                        Dialogs::Error);
        return;
    }
    accept();
}

AdminData AdminForm::fieldsData() const
{
    AdminData d = m_admin.data();
    d.uat = m_uat->currentText();
    // Every free text is cleaned before it reaches a settings file.
    d.primaria = TextOps::cleanText(m_localit->text());
    d.codFiscal = TextOps::cleanText(m_codFiscal->text());
    d.judet = m_judetC->currentIndex();
    d.codJud = TextOps::cleanText(m_codJud->text());
    d.primar = TextOps::cleanText(m_primar->text());
    d.secretar = TextOps::cleanText(m_secretar->text());
    d.intocmit = TextOps::cleanText(m_intocmit->text());
    d.contabil = TextOps::cleanText(m_contabil->text());
    d.director = TextOps::cleanText(m_director->text());
    d.tipLoc = m_tipLoc->currentIndex();
    for (int n = 0; n < AdminData::AidRows; ++n) {
        d.lim[n] = m_lim[n]->wholeValue();
        d.cu[n] = m_cu[n]->wholeValue();
    }
    d.indL = m_indL->wholeValue();
    d.indG = m_indG->wholeValue();
    d.indT = m_indT->wholeValue();
    d.indE = m_indE->wholeValue();
    d.indE2 = m_indE2->wholeValue();
    d.cuOle = m_cuOle->isChecked();
    return d;
}

void AdminForm::setRecalcSources(RecalcSources sources)
{
    m_recalcSources = std::move(sources);
    m_recalc->setEnabled(m_recalcSources.monthInWork && m_recalcSources.dataFolder);
}

void AdminForm::RecalcClick()
{
    if (!m_recalcSources.monthInWork || !m_recalcSources.dataFolder)
        return;
    // The amounts written must be the ones stored: what the form shows is saved first.
    m_admin.setData(fieldsData());
    if (Status s = m_admin.saveAdminSettings(); !s) {
        m_dialogs.mesaj(RecalcHeading, QStringLiteral("\r") + s.error(), Dialogs::OK, Dialogs::Error);
        return;
    }
    const int month = m_recalcSources.monthInWork->index();
    if (month == 0) {
        m_dialogs.mesaj(RecalcHeading, QStringLiteral("Alegeti mai intai o luna de la butonul Perioada!"), Dialogs::OK,
                        Dialogs::Error);
        return;
    }

    MonthRecalculation::Progress progress;
    progress.started = [this](int steps) { m_dialogs.showCounter(QStringLiteral("Recalculez cererile..."), steps); };
    progress.step = [this] { m_dialogs.stepCounter(); };
    const Result<qint64> done = MonthRecalculation::recalculeaza(m_recalcSources.dataFolder(), month,
                                                                 m_admin.data().aidTable(), progress);
    m_dialogs.hideCounter();
    if (!done) {
        m_dialogs.mesaj(RecalcHeading, QStringLiteral("\r") + done.error(), Dialogs::OK, Dialogs::Error);
        return;
    }
    if (m_recalcSources.logChange)
        m_recalcSources.logChange(HistoryTexts::RecalculareCereri);
    m_dialogs.mesaj(RecalcHeading, QStringLiteral("Recalcularea s-a incheiat cu succes!"), Dialogs::OK,
                    Dialogs::Information);
}

void AdminForm::changePass()
{
    const QString first = m_newPass->text();
    if (first != m_newPassAgain->text()) {
        m_dialogs.mesaj(QStringLiteral("Eroare la completare"),
                        QStringLiteral("Nu ati scris parola noua la fel in cele doua casute !"), Dialogs::OK,
                        Dialogs::Error);
        m_dialogs.beep();
        return;
    }
    AdminPassword password(m_settings);
    if (!first.isEmpty()) {
        if (Status s = password.change(first); !s) {
            m_dialogs.mesaj(QStringLiteral("Schimbare parola"), QStringLiteral("\r") + s.error(), Dialogs::OK,
                            Dialogs::Error);
            return;
        }
        m_dialogs.mesaj(QStringLiteral("Confirmare"), QStringLiteral("\rParola a fost schimbata cu succes!"),
                        Dialogs::OK, Dialogs::Information);
        m_newPass->clear();
        m_newPassAgain->clear();
        return;
    }
    if (m_dialogs.mesaj(QStringLiteral("Eroare la completare"),
                        QStringLiteral("ATENTIE !\rDoriti sa dezactivati parola de administrator?"), Dialogs::DaNu,
                        Dialogs::Warning)
        == Dialogs::AnswerYes) {
        if (Status s = password.change(QString()); !s)
            m_dialogs.mesaj(QStringLiteral("Schimbare parola"), QStringLiteral("\r") + s.error(), Dialogs::OK,
                            Dialogs::Error);
    }
}

bool AdminForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (watched == m_newPassAgain)
                m_memo->setFocus();
            else
                focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
