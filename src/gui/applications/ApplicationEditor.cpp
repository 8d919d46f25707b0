#include "gui/applications/ApplicationEditor.h"

#include "admin/AdminSettings.h"
#include "applications/ApplicationCodes.h"
#include "applications/ApplicationDefaults.h"
#include "applications/ApplicationSaving.h"
#include "applications/ApplicationValidation.h"
#include "applications/MemberRules.h"
#include "applications/MemberTotals.h"
#include "applications/ReasonList.h"
#include "applications/ReturningApplicant.h"
#include "applications/SupplementRules.h"
#include "core/Clock.h"
#include "core/DecimalText.h"
#include "core/RuntimeContext.h"
#include "core/Settings.h"
#include "core/SettingsKeys.h"
#include "gui/applications/CnpEdit.h"
#include "gui/applications/LowercaseValidator.h"
#include "gui/applications/MemberDialog.h"
#include "gui/applications/SupplementDialog.h"
#include "gui/widgets/CapitalsValidator.h"
#include "gui/widgets/DateEdit.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/EnterMovesFocus.h"
#include "gui/widgets/NumericEdit.h"
#include "gui/widgets/ProblemDialogs.h"
#include "months/MonthInWork.h"
#include "store/KeyCounters.h"
#include "store/MonthCode.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace SK = SettingsKeys;

namespace {

const QString DateFormat = QStringLiteral("dd.MM.yyyy");

QLabel* caption(const QString& text, QWidget* parent, QWidget* buddy = nullptr)
{
    auto* l = new QLabel(text, parent);
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

// The decimals of a member's income (VENIT), as its box has them.
constexpr int IncomeDecimals = 2;

NumericEdit* numberField(const char* name, int whole, int decimals, int width, QWidget* parent)
{
    auto* e = new NumericEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaskInt(whole);
    e->setMaskZec(decimals);
    e->setFixedWidth(width);
    return e;
}

QLineEdit* capitalsField(const char* name, int maxLength, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maxLength);
    e->setValidator(new CapitalsValidator(e));
    return e;
}

QComboBox* list(const char* name, const QStringList& items, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->addItems(items);
    return c;
}

QComboBox* editableList(const char* name, int maxLength, QValidator* validator, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->lineEdit()->setMaxLength(maxLength);
    if (validator) {
        validator->setParent(c);
        c->lineEdit()->setValidator(validator);
    }
    return c;
}

QCheckBox* tick(const char* name, const QString& text, QWidget* parent)
{
    auto* b = new QCheckBox(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QPushButton* button(const char* name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QLabel* valueLabel(const char* name, QWidget* parent)
{
    auto* l = new QLabel(QStringLiteral("0"), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(36);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

ApplicationEditor::ApplicationEditor(RuntimeContext& context, Settings& settings, AdminSettings& admin,
                                     Dialogs& dialogs, const Clock& clock, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_context(context),
      m_settings(settings), m_admin(admin), m_dialogs(dialogs), m_clock(clock), m_store(context, clock)
{
    setObjectName(QStringLiteral("AddCerereF"));
    setWindowTitle(QStringLiteral("Adaugare Cerere"));
    m_memberDialog = new MemberDialog(m_store, m_dialogs, this);
    m_supplementDialog = new SupplementDialog(m_store, m_dialogs, this);
    buildForm();

    // What the form shows when it is created; the clearing keeps date, status,
    // civil status, schooling and "numerotare noua" as they were last left.
    const QDate today = m_clock.today();
    m_dataCere->setDate(today);
    m_lunaDec->setCurrentIndex(0);
    m_anulDec->setValue(today.year());
    m_statut->setCurrentIndex(0);
    m_stCiv->setCurrentIndex(0);
    m_sitScol->setCurrentIndex(0);
    showStatusFields();
}

ApplicationEditor::~ApplicationEditor() = default;

void ApplicationEditor::buildForm()
{
    // The application and its holder
    auto* head = new QGroupBox(QStringLiteral("Cererea si titularul"), this);
    m_cnp = new CnpEdit(head);
    m_cnp->setObjectName(QStringLiteral("CNPEdit1"));
    m_cnp->setFixedWidth(130);
    m_nrCere = numberField("Nr_Cere", 10, 0, 90, head);
    m_newNumberingBox = tick("NewNo", QStringLiteral("numerotare noua"), head);
    m_dataCere = new DateEdit(head);
    m_dataCere->setObjectName(QStringLiteral("DataCereD"));
    m_dataCere->setDisplayFormat(DateFormat);
    m_dataCere->setCalendarPopup(true);
    QStringList months;
    for (int m = 1; m <= 12; ++m)
        months.append(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    m_lunaDec = list("LunaDec", months, head);
    m_anulDec = numberField("AnulDec", 4, 0, 50, head);
    m_nrLuni = numberField("Nr_Luni", 2, 0, 36, head);
    m_titular = capitalsField("Edit2", 32, head); // TITULAR holds 32 characters: nothing is cut when stored
    m_localit = editableList("Localit", 60, new CapitalsValidator, head);
    m_adresa = capitalsField("Adresa", 60, head);
    m_nrMembri = numberField("NrMembri", 4, 0, 50, head);
    m_venitTotal = numberField("VenitTotal", 7, 2, 90, head);
    m_l416 = tick("L416", QStringLiteral("Ajutor social - VMG"), head);
    m_asf = tick("ASF", QStringLiteral("Ajutor pentru Sustinerea Familiei"), head);
    m_modPlata = list("ModPlata", ApplicationCodes::moduriPlata(), head);
    QStringList statuses;
    for (const ApplicationStatus s : applicationStatuses())
        statuses.append(statusText(s));
    m_statut = list("StatutD", statuses, head);
    m_cuModifFrame = new QFrame(head);
    m_cuModifFrame->setObjectName(QStringLiteral("CuModifFrame"));
    m_cuModifFrame->setFrameShape(QFrame::StyledPanel);
    m_cuModif = tick("CuModif", QStringLiteral("cu modificare"), m_cuModifFrame);
    auto* cuModifLayout = new QHBoxLayout(m_cuModifFrame);
    cuModifLayout->setContentsMargins(6, 2, 6, 2);
    cuModifLayout->addWidget(m_cuModif);
    m_motivR = editableList("MotivC", 80, nullptr, head);
    m_reasonLabel = caption(QStringLiteral("motivul respingerii"), head, m_motivR);
    m_reasonLabel->setObjectName(QStringLiteral("MotivL"));

    auto* h = new QGridLayout(head);
    int r = 0;
    h->addWidget(caption(QStringLiteral("CNP"), head, m_cnp), r, 0);
    auto* numberRow = new QHBoxLayout;
    numberRow->addWidget(m_cnp);
    numberRow->addSpacing(12);
    numberRow->addWidget(caption(QStringLiteral("Cererea numarul"), head, m_nrCere));
    numberRow->addWidget(m_nrCere);
    numberRow->addWidget(m_newNumberingBox);
    numberRow->addStretch(1);
    h->addLayout(numberRow, r++, 1);
    h->addWidget(caption(QStringLiteral("din data"), head, m_dataCere), r, 0);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(m_dataCere);
    dateRow->addStretch(1);
    h->addLayout(dateRow, r++, 1);
    // The period's long caption spans both columns so that the captions' column stays narrow.
    auto* periodRow = new QHBoxLayout;
    periodRow->addWidget(caption(QStringLiteral("Ajutorul se acorda incepand cu luna"), head, m_lunaDec));
    periodRow->addWidget(m_lunaDec);
    periodRow->addWidget(caption(QStringLiteral("anul"), head, m_anulDec));
    periodRow->addWidget(m_anulDec);
    periodRow->addSpacing(12);
    periodRow->addWidget(caption(QStringLiteral("Pe o perioada de"), head, m_nrLuni));
    periodRow->addWidget(m_nrLuni);
    periodRow->addWidget(new QLabel(QStringLiteral("luni"), head));
    periodRow->addStretch(1);
    h->addLayout(periodRow, r++, 0, 1, 2);
    h->addWidget(caption(QStringLiteral("Nume si prenume titular"), head, m_titular), r, 0);
    h->addWidget(m_titular, r++, 1);
    h->addWidget(caption(QStringLiteral("Localitatea"), head, m_localit), r, 0);
    h->addWidget(m_localit, r++, 1);
    h->addWidget(caption(QStringLiteral("Adresa"), head, m_adresa), r, 0);
    h->addWidget(m_adresa, r++, 1);
    h->addWidget(caption(QStringLiteral("Numar de membri"), head, m_nrMembri), r, 0);
    auto* incomeRow = new QHBoxLayout;
    incomeRow->addWidget(m_nrMembri);
    incomeRow->addSpacing(12);
    incomeRow->addWidget(caption(QStringLiteral("Venit total"), head, m_venitTotal));
    incomeRow->addWidget(m_venitTotal);
    incomeRow->addWidget(new QLabel(QStringLiteral("lei"), head));
    incomeRow->addStretch(1);
    h->addLayout(incomeRow, r++, 1);
    auto* otherAid = new QHBoxLayout;
    otherAid->addWidget(m_l416);
    otherAid->addSpacing(12);
    otherAid->addWidget(m_asf);
    otherAid->addStretch(1);
    h->addLayout(otherAid, r++, 1);
    h->addWidget(caption(QStringLiteral("Mod de plata din Trezorerie"), head, m_modPlata), r, 0);
    auto* payRow = new QHBoxLayout;
    payRow->addWidget(m_modPlata);
    payRow->addStretch(1);
    h->addLayout(payRow, r++, 1);
    h->addWidget(caption(QStringLiteral("Statut dispozitie"), head, m_statut), r, 0);
    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(m_statut);
    statusRow->addWidget(m_cuModifFrame);
    statusRow->addWidget(m_reasonLabel);
    statusRow->addWidget(m_motivR, 1);
    statusRow->addStretch(0);
    h->addLayout(statusRow, r++, 1);
    h->setColumnStretch(1, 1);

    // Risk-based control
    auto* control = new QGroupBox(QStringLiteral("Date pentru Controlul bazat pe profilul de risc"), this);
    m_stCiv = list("StCiv", ApplicationCodes::stariCivile(), control);
    m_sitScol = list("SitScol", ApplicationCodes::situatiiScolare(), control);
    m_sitProf = editableList("SitProf", 24, new LowercaseValidator, control);
    m_sitProf->addItems(ApplicationCodes::situatiiProfesionale());
    m_nrCam = numberField("NrCam", 2, 0, 36, control);
    m_asig = tick("Asig", QStringLiteral("Asigurare pentru locuinta"), control);
    auto* c = new QGridLayout(control);
    c->addWidget(caption(QStringLiteral("Stare civila"), control, m_stCiv), 0, 0);
    c->addWidget(m_stCiv, 0, 1);
    c->addWidget(caption(QStringLiteral("Situatie scolara"), control, m_sitScol), 0, 2);
    c->addWidget(m_sitScol, 0, 3);
    c->addWidget(caption(QStringLiteral("Situatie profesionala"), control, m_sitProf), 1, 0);
    c->addWidget(m_sitProf, 1, 1);
    c->addWidget(caption(QStringLiteral("Numar camere ocupate"), control, m_nrCam), 1, 2);
    c->addWidget(m_nrCam, 1, 3, Qt::AlignLeft);
    c->addWidget(m_asig, 2, 1, 1, 3);
    c->setColumnStretch(1, 1);
    c->setColumnStretch(3, 1);

    // Children
    auto* children = new QGroupBox(QStringLiteral("Total copii:"), this);
    m_copii14 = numberField("Copii14", 2, 0, 36, children);
    m_copii18 = numberField("Copii18", 2, 0, 36, children);
    auto* ch = new QHBoxLayout(children);
    ch->addWidget(caption(QStringLiteral("Cu varsta pana la 14 ani"), children, m_copii14));
    ch->addWidget(m_copii14);
    ch->addSpacing(24);
    ch->addWidget(caption(QStringLiteral("Cu varsta peste 14 ani"), children, m_copii18));
    ch->addWidget(m_copii18);
    ch->addStretch(1);

    // Members
    auto* members = new QGroupBox(QStringLiteral("LISTA MEMBRILOR"), this);
    m_memberGrid = new QTableWidget(0, 4, members);
    m_memberGrid->setObjectName(QStringLiteral("MembriGrid"));
    m_memberGrid->setHorizontalHeaderLabels(
        {QStringLiteral("Titular"), QStringLiteral("CNP"), QStringLiteral("Venit"), QStringLiteral("Calitate")});
    m_memberGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_memberGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_memberGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_memberGrid->setAlternatingRowColors(true);
    m_memberGrid->verticalHeader()->setVisible(false);
    m_memberGrid->verticalHeader()->setDefaultSectionSize(m_memberGrid->fontMetrics().height() + 6);
    m_memberGrid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_memberGrid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_memberGrid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    m_memberGrid->horizontalHeader()->setSectionResizeMode(3, QHeaderView::ResizeToContents);
    m_memberGrid->setMinimumSize(360, 150);
    m_totalsFromMembersBox = tick("Actualizare", QStringLiteral("Actualizare in cerere"), members);
    m_totalsFromMembersBox->setToolTip(
        QStringLiteral("Numarul de membri, venitul total si numarul copiilor se iau din lista membrilor"));
    m_addMemberButton = button("AddMembruB", QStringLiteral("Adauga membru"), members);
    m_modifyMemberButton = button("ModMembruB", QStringLiteral("Modifica membru"), members);
    m_deleteMemberButton = button("DelMembruB", QStringLiteral("Sterge membru"), members);
    auto* mb = new QHBoxLayout;
    mb->addWidget(m_addMemberButton);
    mb->addWidget(m_modifyMemberButton);
    mb->addWidget(m_deleteMemberButton);
    auto* ml = new QVBoxLayout(members);
    ml->addWidget(m_memberGrid, 1);
    ml->addWidget(m_totalsFromMembersBox);
    ml->addLayout(mb);

    // Aid and supplements
    auto* aid = new QGroupBox(QStringLiteral("AJUTOARE ACORDATE"), this);
    m_cuAjut = tick("CuAjut", QStringLiteral("Ajutor de incalzire cu Combustibilizi solizi/petrolieri"), aid);
    m_solidFuelBox = tick("SupL", QStringLiteral("Supliment Comb.solizi/petrol."), aid);
    m_gasSupplementButton = button("SupGB", QStringLiteral("Supliment Gaze naturale"), aid);
    m_thermalSupplementButton = button("SupTB", QStringLiteral("Supliment energie Termica"), aid);
    m_electricitySupplementButton = button("SubEB", QStringLiteral("Supliment energie Electrica"), aid);
    m_solidFuelValue = valueLabel("ValL", aid);
    m_gasValue = valueLabel("ValG", aid);
    m_thermalValue = valueLabel("ValT", aid);
    m_electricityValue = valueLabel("ValE", aid);
    auto* a = new QGridLayout(aid);
    a->addWidget(m_cuAjut, 0, 0, 1, 3);
    auto* supHead = new QLabel(QStringLiteral("- Suplimente"), aid);
    QFont bold = supHead->font();
    bold.setBold(true);
    supHead->setFont(bold);
    a->addWidget(supHead, 1, 0, 1, 3);
    const std::pair<QWidget*, QLabel*> supplements[] = {{m_solidFuelBox, m_solidFuelValue},
                                                        {m_gasSupplementButton, m_gasValue},
                                                        {m_thermalSupplementButton, m_thermalValue},
                                                        {m_electricitySupplementButton, m_electricityValue}};
    int sr = 2;
    for (const auto& [control, value] : supplements) {
        a->addWidget(control, sr, 0);
        a->addWidget(value, sr, 1);
        a->addWidget(new QLabel(QStringLiteral("lei/luna"), aid), sr, 2);
        ++sr;
    }
    a->setColumnStretch(0, 1);

    m_saveButton = button("SaveBut", QStringLiteral("&Memoreaza"), this);
    m_cancelButton = button("RenuntBut", QStringLiteral("&Renunt"), this);
    m_saveButton->setMinimumWidth(110);
    m_cancelButton->setMinimumWidth(110);

    auto* left = new QVBoxLayout;
    left->addWidget(head);
    left->addWidget(control);
    left->addWidget(children);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(members, 1);
    right->addWidget(aid);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 3);
    columns->addLayout(right, 2);
    auto* commands = new QHBoxLayout;
    commands->addStretch(1);
    commands->addWidget(m_saveButton);
    commands->addWidget(m_cancelButton);
    auto* main = new QVBoxLayout(this);
    main->addLayout(columns, 1);
    main->addLayout(commands);

    // Enter goes through the fields in the order a clerk fills them.
    const QList<QWidget*> order{m_cnp,
                                m_nrCere,
                                m_newNumberingBox,
                                m_dataCere,
                                m_lunaDec,
                                m_anulDec,
                                m_nrLuni,
                                m_titular,
                                m_localit,
                                m_adresa,
                                m_nrMembri,
                                m_venitTotal,
                                m_l416,
                                m_asf,
                                m_modPlata,
                                m_statut,
                                m_cuModif,
                                m_motivR,
                                m_stCiv,
                                m_sitScol,
                                m_sitProf,
                                m_nrCam,
                                m_asig,
                                m_copii14,
                                m_copii18,
                                m_memberGrid,
                                m_totalsFromMembersBox,
                                m_addMemberButton,
                                m_modifyMemberButton,
                                m_deleteMemberButton,
                                m_cuAjut,
                                m_solidFuelBox,
                                m_gasSupplementButton,
                                m_thermalSupplementButton,
                                m_electricitySupplementButton,
                                m_saveButton,
                                m_cancelButton};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    QList<QWidget*> fields;
    for (QWidget* w : order)
        if (!qobject_cast<QPushButton*>(w) && w != m_memberGrid)
            fields.append(w);
    EnterMovesFocus::install(this, fields);
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setDefault(false);

    // Lists size to a few characters, not to their longest item or their 60-80 character limit.
    for (QComboBox* combo : {m_localit, m_motivR, m_sitProf, m_stCiv, m_sitScol}) {
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(12);
    }

    connect(m_saveButton, &QPushButton::clicked, this, &ApplicationEditor::save);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_statut, &QComboBox::currentIndexChanged, this, &ApplicationEditor::showStatusFields);
    connect(m_cnp, &QLineEdit::textChanged, this, &ApplicationEditor::lookUpApplicant);
    connect(m_solidFuelBox, &QCheckBox::clicked, this, &ApplicationEditor::toggleSolidFuelSupplement);
    connect(m_gasSupplementButton, &QPushButton::clicked, this, &ApplicationEditor::editGasSupplement);
    connect(m_thermalSupplementButton, &QPushButton::clicked, this, &ApplicationEditor::editThermalSupplement);
    connect(m_electricitySupplementButton, &QPushButton::clicked, this, &ApplicationEditor::editElectricitySupplement);
    connect(m_addMemberButton, &QPushButton::clicked, this, &ApplicationEditor::addMember);
    connect(m_modifyMemberButton, &QPushButton::clicked, this, &ApplicationEditor::modifyMember);
    connect(m_deleteMemberButton, &QPushButton::clicked, this, &ApplicationEditor::deleteMember);
    connect(m_totalsFromMembersBox, &QCheckBox::clicked, this, &ApplicationEditor::recalculeazaTotaluri);
    connect(m_memberGrid, &QTableWidget::cellDoubleClicked, this, &ApplicationEditor::modifyMember);
}

AidTable ApplicationEditor::aidTable() const
{
    return m_admin.data().aidTable();
}

int ApplicationEditor::lunaCrt() const
{
    return m_monthInWork ? m_monthInWork->index() : 0;
}

std::optional<ApplicationStatus> ApplicationEditor::status() const
{
    const int at = m_statut->currentIndex();
    if (at < 0 || at >= applicationStatuses().size())
        return std::nullopt;
    return applicationStatuses()[at];
}

bool ApplicationEditor::fail(const QString& heading, const QString& error)
{
    m_dialogs.mesaj(heading, QStringLiteral("\r") + error, Dialogs::OK, Dialogs::Error);
    return false;
}

void ApplicationEditor::clearFields()
{
    m_loading = true;
    m_localit->clear();
    if (const auto localities = m_store.distinctValues(QStringLiteral("LOCALIT")); localities.ok())
        m_localit->addItems(localities.value());
    m_localit->setCurrentIndex(-1);
    m_localit->setEditText(QString());
    m_titular->clear();
    m_adresa->clear();
    m_cnp->clear();
    m_nrMembri->setText(QStringLiteral("0"));
    m_venitTotal->setText(QStringLiteral("0"));
    m_nrCere->setValue(m_store.nextNumber());
    m_reasons = ReasonList(m_context.programFolder()).read();
    m_motivR->clear();
    m_motivR->addItems(m_reasons);
    m_motivR->setCurrentIndex(-1);
    m_motivR->setEditText(QString());

    const ApplicationDefaults::Period period = ApplicationDefaults::readPeriod(m_settings, m_clock.today());
    m_lunaDec->setCurrentIndex(period.startMonth);
    m_anulDec->setValue(period.startYear);
    m_nrLuni->setValue(period.months);

    m_nrCam->setText(QStringLiteral("0"));
    m_asig->setChecked(false);
    m_l416->setChecked(false);
    m_asf->setChecked(false);
    m_cuModif->setChecked(false);
    m_copii14->setText(QStringLiteral("0"));
    m_copii18->setText(QStringLiteral("0"));
    m_sitProf->setCurrentIndex(-1);
    m_sitProf->setEditText(QString());
    m_modPlata->setCurrentIndex(0);
    m_cuAjut->setChecked(true);

    m_supplements = {};
    m_solidFuelBox->setChecked(true);
    toggleSolidFuelSupplement();
    showStatusFields();
    m_loading = false;
}

void ApplicationEditor::showSupplementValues()
{
    m_solidFuelValue->setText(QString::number(SupplementRules::leiLuna(m_supplements.sumaL)));
    m_gasValue->setText(QString::number(SupplementRules::leiLuna(m_supplements.gaz.value)));
    m_thermalValue->setText(QString::number(SupplementRules::leiLuna(m_supplements.termica.value)));
    m_electricityValue->setText(QString::number(SupplementRules::leiLuna(m_supplements.electrica.value)));
}

bool ApplicationEditor::pregatesteAdaugare()
{
    setWindowTitle(QStringLiteral("Adaugare Cerere"));
    m_adding = true;
    m_saved = false;
    m_savedKey.reset();
    clearFields();
    auto work = MembersTable::createTemporary(m_context.tempFolder());
    if (!work.ok())
        return fail(QStringLiteral("Adaugare Cerere"), work.error());
    m_members = work.value();
    m_nrcrt = ApplicationRecord::NewKey;
    reloadMembers();
    m_totalsFromMembersBox->setChecked(ApplicationDefaults::totalsFromMembers(m_settings));
    m_supplementDialog->setContext(lunaCrt(), m_nrcrt);
    m_cnp->setFocus();
    return true;
}

bool ApplicationEditor::pregatesteModificare(qint64 nrcrt)
{
    setWindowTitle(QStringLiteral("Modificare cerere"));
    m_adding = false;
    m_saved = false;
    m_savedKey.reset();
    clearFields();
    m_members = MembersTable::stored(m_context.dataFolder());
    const auto found = m_store.load(nrcrt);
    if (!found.ok())
        return fail(QStringLiteral("Modificare cerere"), found.error());
    if (!found.value())
        return false;
    m_nrcrt = nrcrt;
    reloadMembers();
    loadFields(*found.value());
    m_totalsFromMembersBox->setChecked(ApplicationDefaults::totalsFromMembers(m_settings));
    m_supplementDialog->setContext(lunaCrt(), m_nrcrt);
    m_titular->setFocus();
    return true;
}

void ApplicationEditor::loadFields(const ApplicationRecord& r)
{
    m_loading = true;
    m_stCiv->setCurrentIndex(ApplicationCodes::indexOfCode(ApplicationCodes::coduriStareCivila(), r.stCiv));
    m_sitScol->setCurrentIndex(ApplicationCodes::indexOfCode(ApplicationCodes::coduriSituatieScolara(), r.sitScol));
    m_titular->setText(r.titular);
    m_cnp->setText(r.cnp);
    m_localit->setEditText(r.localit);
    m_adresa->setText(r.adresa);
    m_nrMembri->setValue(r.nrMembri);
    m_venitTotal->setAmount(r.tvenit);
    m_lunaDec->setCurrentIndex(((r.lunaDec % 12) + 12) % 12);
    m_anulDec->setValue(r.lunaDec / 12);
    m_nrLuni->setValue(r.nrLuni);
    m_statut->setCurrentIndex(r.statut ? int(applicationStatuses().indexOf(*r.statut)) : -1);
    m_motivR->setEditText(r.motivR);
    showStatusFields();
    m_cuAjut->setChecked(r.cuAjut);
    m_l416->setChecked(r.l416);
    m_asf->setChecked(r.asf);
    m_asig->setChecked(r.asig);
    m_cuModif->setChecked(r.cuModif);
    m_supplements = r;
    // The box follows the stored value, which stays as it is.
    m_solidFuelBox->setChecked(r.sumaL > 0);
    showSupplementValues();
    m_nrCere->setValue(r.nrCere);
    if (r.dataCere.isValid())
        m_dataCere->setDate(r.dataCere);
    m_copii14->setValue(r.copii14);
    m_copii18->setValue(r.copii18);
    m_sitProf->setEditText(r.sitProf);
    m_nrCam->setValue(r.nrCam);
    m_modPlata->setCurrentIndex(m_modPlata->findText(r.modPlata));
    m_loading = false;
}

void ApplicationEditor::dupaInchidere()
{
    // Defaults for the next application only: the application itself is already saved,
    // so a settings file that cannot be written costs nothing but the default.
    (void)ApplicationDefaults::setTotalsFromMembers(m_settings, m_totalsFromMembersBox->isChecked());
    if (!m_adding)
        return;
    (void)ApplicationDefaults::writePeriod(
        m_settings, {m_lunaDec->currentIndex(), int(m_anulDec->wholeValue()), int(m_nrLuni->wholeValue())});
}

bool ApplicationEditor::adaugaCerere()
{
    if (!pregatesteAdaugare())
        return false;
    exec();
    dupaInchidere();
    return m_saved;
}

bool ApplicationEditor::modificaCerere(qint64 nrcrt)
{
    if (!pregatesteModificare(nrcrt))
        return false;
    exec();
    dupaInchidere();
    return m_saved;
}

void ApplicationEditor::showStatusFields()
{
    const std::optional<ApplicationStatus> s = status();
    m_reasonLabel->setVisible(isClosed(s));
    m_motivR->setVisible(isClosed(s));
    m_cuModifFrame->setVisible(s == ApplicationStatus::Aprobat);
}

ApplicationRecord ApplicationEditor::cerere() const
{
    return draft().normalised().application;
}

ApplicationDraft ApplicationEditor::draft() const
{
    ApplicationRecord r = m_supplements;
    r.nrcrt = m_nrcrt;
    r.lunaDec = m_lunaDec->currentIndex() + 12 * int(m_anulDec->wholeValue());
    r.lunaCrt = lunaCrt();
    r.titular = m_titular->text();
    r.cnp = m_cnp->text();
    r.localit = m_localit->currentText();
    r.adresa = m_adresa->text();
    r.nrMembri = m_nrMembri->wholeValue();
    r.tvenit = m_venitTotal->value();
    r.l416 = m_l416->isChecked();
    r.asf = m_asf->isChecked();
    r.cuAjut = m_cuAjut->isChecked();
    r.nrLuni = m_nrLuni->wholeValue();
    r.nrCere = m_nrCere->wholeValue();
    r.dataCere = m_dataCere->date();
    r.statut = status();
    r.cuModif = m_cuModif->isChecked();
    r.motivR = m_motivR->currentText();
    r.stCiv = ApplicationCodes::codeAt(ApplicationCodes::coduriStareCivila(), m_stCiv->currentIndex());
    r.sitScol = ApplicationCodes::codeAt(ApplicationCodes::coduriSituatieScolara(), m_sitScol->currentIndex());
    r.nrCam = m_nrCam->wholeValue();
    r.asig = m_asig->isChecked();
    r.copii14 = m_copii14->wholeValue();
    r.copii18 = m_copii18->wholeValue();
    r.sitProf = m_sitProf->currentText();
    r.modPlata = m_modPlata->currentText();
    r.venitM = 0;
    r.cuantum = 0;
    r.total = 0;
    return {r};
}

void ApplicationEditor::lookUpApplicant()
{
    if (m_loading || !m_cnp->getCorect())
        return;
    // Typing while a look-up runs: it runs once more with the latest text when it ends.
    if (m_lookupDepth > 0) {
        m_lookupAgain = true;
        return;
    }
    ++m_lookupDepth;
    do {
        m_lookupAgain = false;
        if (m_cnp->getCorect())
            takeOverLatestApplication();
    } while (m_lookupAgain);
    --m_lookupDepth;
}

void ApplicationEditor::takeOverLatestApplication()
{
    KeyCounters counters(m_context.dataFolder());
    const auto found = ReturningApplicant::lookUp(m_store, m_cnp->text(), cerere(), aidTable(), m_adding,
                                                  m_newNumberingBox->isChecked(), *m_members, counters);
    if (!found)
        return;
    const ApplicationRecord& r = found->record;
    m_titular->setText(r.titular);
    m_localit->setEditText(r.localit);
    m_adresa->setText(r.adresa);
    m_nrMembri->setValue(r.nrMembri);
    m_venitTotal->setAmount(r.tvenit);
    m_l416->setChecked(r.l416);
    m_asf->setChecked(r.asf);
    m_modPlata->setCurrentIndex(m_modPlata->findText(r.modPlata));
    m_stCiv->setCurrentIndex(ApplicationCodes::indexOfCode(ApplicationCodes::coduriStareCivila(), r.stCiv));
    m_sitScol->setCurrentIndex(ApplicationCodes::indexOfCode(ApplicationCodes::coduriSituatieScolara(), r.sitScol));
    m_sitProf->setEditText(r.sitProf);
    m_asig->setChecked(r.asig);
    m_nrCam->setValue(r.nrCam);
    m_copii14->setValue(r.copii14);
    m_copii18->setValue(r.copii18);
    m_nrCere->setValue(r.nrCere);

    if (m_adding) {
        m_supplements.sumaL = r.sumaL;
        m_supplements.gaz = r.gaz;
        m_supplements.electrica = r.electrica;
        if (r.sumaL > 0)
            m_solidFuelBox->setChecked(true);
        showSupplementValues();
        if (!found->error.isEmpty())
            fail(QStringLiteral("Adaugare Cerere"), found->error);
        reloadMembers();
    }
    recalculeazaTotaluri();
    m_dialogs.showProblem(found->notice, m_cnp);
}

void ApplicationEditor::reloadMembers(std::optional<qint64> select)
{
    m_memberGrid->setRowCount(0);
    if (!m_members)
        return;
    const auto rows = m_members->rows(m_nrcrt);
    if (!rows.ok()) {
        fail(windowTitle(), rows.error());
        return;
    }
    m_memberGrid->setRowCount(int(rows.value().size()));
    int selectRow = rows.value().isEmpty() ? -1 : 0;
    for (int i = 0; i < rows.value().size(); ++i) {
        const MemberRow& m = rows.value()[i];
        auto* name = new QTableWidgetItem(m.titular);
        name->setData(Qt::UserRole, m.nrom);
        m_memberGrid->setItem(i, 0, name);
        m_memberGrid->setItem(i, 1, new QTableWidgetItem(m.cnp));
        auto* income = new QTableWidgetItem(DecimalText::amount(m.venit, IncomeDecimals));
        income->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_memberGrid->setItem(i, 2, income);
        m_memberGrid->setItem(i, 3, new QTableWidgetItem(m.calitate));
        if (select && m.nrom == *select)
            selectRow = i;
    }
    if (selectRow >= 0)
        m_memberGrid->selectRow(selectRow);
}

std::optional<MemberRow> ApplicationEditor::selectedMember() const
{
    const int row = m_memberGrid->currentRow();
    if (row < 0 || row >= m_memberGrid->rowCount())
        return std::nullopt;
    MemberRow m;
    m.nrom = m_memberGrid->item(row, 0)->data(Qt::UserRole).toLongLong();
    m.nrcrt = m_nrcrt;
    m.titular = m_memberGrid->item(row, 0)->text();
    m.cnp = m_memberGrid->item(row, 1)->text();
    m.venit = m_memberGrid->item(row, 2)->text().toDouble();
    m.calitate = m_memberGrid->item(row, 3)->text();
    return m;
}

void ApplicationEditor::recalculeazaTotaluri()
{
    if (!m_totalsFromMembersBox->isChecked() || !m_members)
        return;
    const auto rows = m_members->rows(m_nrcrt);
    if (!rows.ok())
        return;
    const MemberTotals::Totals t = MemberTotals::recalculeazaTotaluri(rows.value(), m_dataCere->date());
    m_nrMembri->setValue(t.members);
    m_venitTotal->setAmount(t.income);
    m_copii14->setValue(t.copii14);
    m_copii18->setValue(t.copii18);
}

void ApplicationEditor::addMember()
{
    m_memberDialog->setMember(MemberRules::proposed(m_titular->text(), m_cnp->text(), m_memberGrid->rowCount() == 0));
    m_memberDialog->setLunaCrt(lunaCrt());
    if (!m_memberDialog->editeazaMembru(QStringLiteral("Adauga membru"), std::nullopt))
        return;
    KeyCounters counters(m_context.dataFolder());
    const auto added = m_members->add(counters, m_nrcrt, m_memberDialog->member());
    if (!added.ok()) {
        fail(QStringLiteral("Adauga membru"), added.error());
        return;
    }
    reloadMembers(added.value());
    recalculeazaTotaluri();
}

void ApplicationEditor::modifyMember()
{
    const std::optional<MemberRow> current = selectedMember();
    if (!current)
        return;
    m_memberDialog->setMember(*current);
    m_memberDialog->setLunaCrt(lunaCrt());
    if (!m_memberDialog->editeazaMembru(QStringLiteral("Modificare membru"), current->nrom))
        return;
    MemberRow changed = m_memberDialog->member();
    changed.nrom = current->nrom;
    if (Status s = m_members->update(changed); !s) {
        fail(QStringLiteral("Modificare membru"), s.error());
        return;
    }
    reloadMembers(current->nrom);
    recalculeazaTotaluri();
}

void ApplicationEditor::deleteMember()
{
    const std::optional<MemberRow> current = selectedMember();
    if (!current)
        return;
    if (m_dialogs.mesaj(QStringLiteral("Stergere Membru"), QStringLiteral("Stergeti pe ") + current->titular + " ?",
                        Dialogs::DaNu, Dialogs::Question)
        != Dialogs::AnswerYes)
        return;
    if (Status s = m_members->remove(current->nrom); !s) {
        fail(QStringLiteral("Stergere Membru"), s.error());
        return;
    }
    reloadMembers();
    recalculeazaTotaluri();
}

void ApplicationEditor::toggleSolidFuelSupplement()
{
    m_supplements.sumaL = m_solidFuelBox->isChecked() ? double(SupplementRules::value(u'L', aidTable())) : 0.0;
    showSupplementValues();
}

void ApplicationEditor::editGasSupplement()
{
    editSupplement(u'G', QStringLiteral("Supliment Gaz"));
}

void ApplicationEditor::editThermalSupplement()
{
    editSupplement(u'T', QStringLiteral("Supliment Termica"));
}

void ApplicationEditor::editElectricitySupplement()
{
    editSupplement(u'E', QStringLiteral("Supliment Electrica"));
}

void ApplicationEditor::editSupplement(QChar kind, const QString& title)
{
    SupplementContract& stored = SupplementRules::contract(m_supplements, kind);
    m_supplementDialog->setContext(lunaCrt(), m_nrcrt);
    m_supplementDialog->pregatesteSupliment(kind);
    m_supplementDialog->setContract(SupplementRules::proposed(stored, m_titular->text(), m_cnp->text()));
    const AidTable t = aidTable();
    if (kind == u'E')
        m_supplementDialog->setSingura(SupplementRules::isOnlySource(stored.value, t));
    switch (m_supplementDialog->arataSupliment(title)) {
    case SupplementDialog::Rezultat::Memorat:
        stored = SupplementRules::granted(kind, m_supplementDialog->contract(), t, m_supplementDialog->singura());
        break;
    case SupplementDialog::Rezultat::Sters:
        stored = {};
        break;
    case SupplementDialog::Rezultat::Neschimbat:
        break;
    }
    showSupplementValues();
}

void ApplicationEditor::showNormalised(const ApplicationRecord& r)
{
    m_nrCam->setValue(r.nrCam);
    m_nrMembri->setValue(r.nrMembri);
    m_venitTotal->setAmount(r.tvenit);
    m_copii14->setValue(r.copii14);
    m_copii18->setValue(r.copii18);
    m_localit->setEditText(r.localit);
    m_adresa->setText(r.adresa);
    m_titular->setText(r.titular);
    m_sitProf->setEditText(r.sitProf);
    m_cuModif->setChecked(r.cuModif);
    if (isClosed(r.statut))
        m_motivR->setEditText(r.motivR);
}

void ApplicationEditor::addLocality(const QString& locality)
{
    if (m_localit->findText(locality, Qt::MatchFixedString | Qt::MatchCaseSensitive) >= 0)
        return;
    int at = 0;
    while (at < m_localit->count() && m_localit->itemText(at) < locality)
        ++at;
    m_localit->insertItem(at, locality);
    m_localit->setCurrentIndex(at);
}

void ApplicationEditor::save()
{
    const ApplicationDraft d = draft().normalised();
    showNormalised(d.application);
    if (!ProblemDialogs::present(validateApplication(d, m_store, aidTable()), m_dialogs, this))
        return;

    const ApplicationRecord& a = d.application;
    const QString heading = m_adding ? QStringLiteral("Adaugare Cerere") : QStringLiteral("Modificare Cerere");
    const Result<ApplicationSaving::Saved> stored =
        ApplicationSaving(m_store).save(a, *m_members, aidTable(), [this] {
            return m_dialogs.mesaj(ApplicationSaving::DocumentsHeading, ApplicationSaving::DocumentsQuestion,
                                   Dialogs::DaNu, Dialogs::Question)
                   == Dialogs::AnswerYes;
        });
    if (!stored) {
        fail(heading, stored.error()); // nothing stored: the clerk may correct and save again
        return;
    }
    m_savedKey = stored.value().nrcrt;
    if (!stored.value().warning.isEmpty())
        m_dialogs.mesaj(heading, u'\r' + stored.value().warning, Dialogs::OK, Dialogs::Warning);
    addLocality(a.localit);
    const Result<bool> reasonAdded = ReasonList(m_context.programFolder()).add(m_reasons, a.motivR);
    if (!reasonAdded.ok())
        fail(QStringLiteral("Memorare Cerere"), reasonAdded.error()); // the application is saved all the same
    else if (reasonAdded.value()) {
        m_motivR->addItem(a.motivR);
        m_motivR->setCurrentIndex(m_motivR->count() - 1);
    }
    ApplicationRecord cleared = a;
    SupplementRules::clearForStatus(cleared);
    m_supplements = cleared;
    showSupplementValues();
    m_saved = true;
    accept();
}
