#include "gui/applications/ApplicationEditor.h"

#include "admin/AdminSettings.h"
#include "applications/AidCalculation.h"
#include "applications/MemberTotals.h"
#include "applications/NumberText.h"
#include "applications/SupplementRules.h"
#include "gui/applications/AidTableSource.h"
#include "gui/applications/LowercaseValidator.h"
#include "gui/applications/MemberDialog.h"
#include "gui/applications/CnpEdit.h"
#include "gui/applications/SupplementDialog.h"
#include "gui/widgets/CapitalsValidator.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/NumericEdit.h"
#include "core/Clock.h"
#include "core/RuntimeContext.h"
#include "core/Settings.h"
#include "core/SettingsKeys.h"
#include "core/TextCodec.h"
#include "core/TextOps.h"
#include "store/KeyCounters.h"
#include "store/MonthCode.h"

#include <QCheckBox>
#include <QComboBox>
#include "gui/widgets/DateEdit.h"
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTableWidget>
#include <QVBoxLayout>

namespace SK = SettingsKeys;

namespace {

const QString Aprobat = QStringLiteral("APROBAT");
const QString DateFormat = QStringLiteral("dd.MM.yyyy");
const QLatin1String ReasonsFile("Motive.lst");

QLabel* caption(const QString& text, QWidget* parent, QWidget* buddy = nullptr)
{
    auto* l = new QLabel(text, parent);
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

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

// Cleaned for a statement; a quote at either end leaves no blank behind.
QString clean(const QString& text)
{
    return TextOps::cleanText(text).trimmed();
}

} // namespace

QStringList ApplicationEditor::stariCivile()
{
    return {QStringLiteral("Casatorit /a"),         QStringLiteral("Necasatorit /a "),
            QStringLiteral("Uniune consensuala "),  QStringLiteral("Despartit /a in fapt"),
            QStringLiteral("Vaduv /a"),             QStringLiteral("Divortat /a")};
}

QStringList ApplicationEditor::coduriStareCivila()
{
    return {QStringLiteral("C"), QStringLiteral("N"), QStringLiteral("UC"),
            QStringLiteral("DF"), QStringLiteral("V"), QStringLiteral("D")};
}

QStringList ApplicationEditor::situatiiScolare()
{
    return {QStringLiteral("Fara studii "), QStringLiteral("Studii generale"), QStringLiteral("Studii medii"),
            QStringLiteral("Studii superioare")};
}

QStringList ApplicationEditor::coduriSituatieScolara()
{
    return {QStringLiteral("FS"), QStringLiteral("G"), QStringLiteral("M"), QStringLiteral("S")};
}

QStringList ApplicationEditor::situatiiProfesionale()
{
    return {QStringLiteral("salariat"),           QStringLiteral("pensionar"),     QStringLiteral("somer"),
            QStringLiteral("student"),            QStringLiteral("independent"),   QStringLiteral("lucrator agricol"),
            QStringLiteral("lucrator ocazional"), QStringLiteral("elev"),          QStringLiteral("indemnizatie handicap"),
            QStringLiteral("fara venituri")};
}

ApplicationEditor::ApplicationEditor(RuntimeContext& context, Settings& settings, AdminSettings& admin, Dialogs& dialogs,
                       const Clock& clock, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_context(context)
    , m_settings(settings)
    , m_admin(admin)
    , m_dialogs(dialogs)
    , m_clock(clock)
    , m_store(context, clock)
{
    setObjectName(QStringLiteral("AddCerereF"));
    setWindowTitle(QStringLiteral("Adaugare Cerere"));
    m_monthInWork = [this] { return m_settings.readSetting(SK::Variabile, SK::LunaLucru); };
    m_membru = new MemberDialog(m_store, m_dialogs, this);
    m_supliment = new SupplementDialog(m_store, m_dialogs, this);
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
    StatutDChange();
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
    m_newNo = tick("NewNo", QStringLiteral("numerotare noua"), head);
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
    m_modPlata = list("ModPlata", {QStringLiteral("CEC"), QStringLiteral("OP")}, head);
    m_statut = list("StatutD", {Aprobat, QStringLiteral("MODIFICAT"), QStringLiteral("INCETAT"),
                                QStringLiteral("RESPINS")}, head);
    m_cuModifFrame = new QFrame(head);
    m_cuModifFrame->setObjectName(QStringLiteral("CuModifFrame"));
    m_cuModifFrame->setFrameShape(QFrame::StyledPanel);
    m_cuModif = tick("CuModif", QStringLiteral("cu modificare"), m_cuModifFrame);
    auto* cuModifLayout = new QHBoxLayout(m_cuModifFrame);
    cuModifLayout->setContentsMargins(6, 2, 6, 2);
    cuModifLayout->addWidget(m_cuModif);
    m_motiv = editableList("MotivC", 80, nullptr, head);
    m_motivLabel = caption(QStringLiteral("motivul respingerii"), head, m_motiv);
    m_motivLabel->setObjectName(QStringLiteral("MotivL"));

    auto* h = new QGridLayout(head);
    int r = 0;
    h->addWidget(caption(QStringLiteral("CNP"), head, m_cnp), r, 0);
    auto* numberRow = new QHBoxLayout;
    numberRow->addWidget(m_cnp);
    numberRow->addSpacing(12);
    numberRow->addWidget(caption(QStringLiteral("Cererea numarul"), head, m_nrCere));
    numberRow->addWidget(m_nrCere);
    numberRow->addWidget(m_newNo);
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
    statusRow->addWidget(m_motivLabel);
    statusRow->addWidget(m_motiv, 1);
    statusRow->addStretch(0);
    h->addLayout(statusRow, r++, 1);
    h->setColumnStretch(1, 1);

    // Risk-based control
    auto* control = new QGroupBox(QStringLiteral("Date pentru Controlul bazat pe profilul de risc"), this);
    m_stCiv = list("StCiv", stariCivile(), control);
    m_sitScol = list("SitScol", situatiiScolare(), control);
    m_sitProf = editableList("SitProf", 24, new LowercaseValidator, control);
    m_sitProf->addItems(situatiiProfesionale());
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
    m_grid = new QTableWidget(0, 4, members);
    m_grid->setObjectName(QStringLiteral("MembriGrid"));
    m_grid->setHorizontalHeaderLabels(
        {QStringLiteral("Titular"), QStringLiteral("CNP"), QStringLiteral("Venit"), QStringLiteral("Calitate")});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setAlternatingRowColors(true);
    m_grid->verticalHeader()->setVisible(false);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_grid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    m_grid->horizontalHeader()->setSectionResizeMode(3, QHeaderView::ResizeToContents);
    m_grid->setMinimumSize(360, 150);
    m_actualizare = tick("Actualizare", QStringLiteral("Actualizare in cerere"), members);
    m_actualizare->setToolTip(
        QStringLiteral("Numarul de membri, venitul total si numarul copiilor se iau din lista membrilor"));
    m_addMembru = button("AddMembruB", QStringLiteral("Adauga membru"), members);
    m_modMembru = button("ModMembruB", QStringLiteral("Modifica membru"), members);
    m_delMembru = button("DelMembruB", QStringLiteral("Sterge membru"), members);
    auto* mb = new QHBoxLayout;
    mb->addWidget(m_addMembru);
    mb->addWidget(m_modMembru);
    mb->addWidget(m_delMembru);
    auto* ml = new QVBoxLayout(members);
    ml->addWidget(m_grid, 1);
    ml->addWidget(m_actualizare);
    ml->addLayout(mb);

    // Aid and supplements
    auto* aid = new QGroupBox(QStringLiteral("AJUTOARE ACORDATE"), this);
    m_cuAjut = tick("CuAjut", QStringLiteral("Ajutor de incalzire cu Combustibilizi solizi/petrolieri"), aid);
    m_supL = tick("SupL", QStringLiteral("Supliment Comb.solizi/petrol."), aid);
    m_supGB = button("SupGB", QStringLiteral("Supliment Gaze naturale"), aid);
    m_supTB = button("SupTB", QStringLiteral("Supliment energie Termica"), aid);
    m_subEB = button("SubEB", QStringLiteral("Supliment energie Electrica"), aid);
    m_valL = valueLabel("ValL", aid);
    m_valG = valueLabel("ValG", aid);
    m_valT = valueLabel("ValT", aid);
    m_valE = valueLabel("ValE", aid);
    auto* a = new QGridLayout(aid);
    a->addWidget(m_cuAjut, 0, 0, 1, 3);
    auto* supHead = new QLabel(QStringLiteral("- Suplimente"), aid);
    QFont bold = supHead->font();
    bold.setBold(true);
    supHead->setFont(bold);
    a->addWidget(supHead, 1, 0, 1, 3);
    const std::pair<QWidget*, QLabel*> supplements[] = {
        {m_supL, m_valL}, {m_supGB, m_valG}, {m_supTB, m_valT}, {m_subEB, m_valE}};
    int sr = 2;
    for (const auto& [control, value] : supplements) {
        a->addWidget(control, sr, 0);
        a->addWidget(value, sr, 1);
        a->addWidget(new QLabel(QStringLiteral("lei/luna"), aid), sr, 2);
        ++sr;
    }
    a->setColumnStretch(0, 1);

    m_saveBut = button("SaveBut", QStringLiteral("&Memoreaza"), this);
    m_renunt = button("RenuntBut", QStringLiteral("&Renunt"), this);
    m_saveBut->setMinimumWidth(110);
    m_renunt->setMinimumWidth(110);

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
    commands->addWidget(m_saveBut);
    commands->addWidget(m_renunt);
    auto* main = new QVBoxLayout(this);
    main->addLayout(columns, 1);
    main->addLayout(commands);

    // Enter goes through the fields in the order a clerk fills them.
    const QList<QWidget*> order{m_cnp,    m_nrCere,  m_newNo,   m_dataCere, m_lunaDec, m_anulDec, m_nrLuni,
                                m_titular, m_localit, m_adresa, m_nrMembri, m_venitTotal, m_l416, m_asf,
                                m_modPlata, m_statut, m_cuModif, m_motiv,   m_stCiv,   m_sitScol, m_sitProf,
                                m_nrCam,  m_asig,    m_copii14, m_copii18,  m_grid,    m_actualizare,
                                m_addMembru, m_modMembru, m_delMembru, m_cuAjut, m_supL, m_supGB, m_supTB,
                                m_subEB,  m_saveBut, m_renunt};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    for (QWidget* w : order)
        if (!qobject_cast<QPushButton*>(w) && w != m_grid)
            w->installEventFilter(this);
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setDefault(false);

    // Lists size to a few characters, not to their longest item or their 60-80 character limit.
    for (QComboBox* combo : {m_localit, m_motiv, m_sitProf, m_stCiv, m_sitScol}) {
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(12);
    }

    connect(m_saveBut, &QPushButton::clicked, this, &ApplicationEditor::SaveButClick);
    connect(m_renunt, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_statut, &QComboBox::currentIndexChanged, this, &ApplicationEditor::StatutDChange);
    connect(m_cnp, &QLineEdit::textChanged, this, &ApplicationEditor::CNPEdit1Change);
    connect(m_supL, &QCheckBox::clicked, this, &ApplicationEditor::SupLClick);
    connect(m_supGB, &QPushButton::clicked, this, &ApplicationEditor::SupGBClick);
    connect(m_supTB, &QPushButton::clicked, this, &ApplicationEditor::SupTBClick);
    connect(m_subEB, &QPushButton::clicked, this, &ApplicationEditor::SubEBClick);
    connect(m_addMembru, &QPushButton::clicked, this, &ApplicationEditor::AddMembruClick);
    connect(m_modMembru, &QPushButton::clicked, this, &ApplicationEditor::ModMembruClick);
    connect(m_delMembru, &QPushButton::clicked, this, &ApplicationEditor::DelMembruClick);
    connect(m_actualizare, &QCheckBox::clicked, this, &ApplicationEditor::ActualizareClick);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, &ApplicationEditor::ModMembruClick);
}

AidTable ApplicationEditor::aidTable() const
{
    return AidTableSource::from(m_admin.data());
}

int ApplicationEditor::lunaCrt() const
{
    return MonthCode::monthIndex(m_monthInWork ? m_monthInWork() : QString());
}

SupplementContract& ApplicationEditor::contract(QChar kind)
{
    if (kind == u'G')
        return m_gaz;
    if (kind == u'T')
        return m_termica;
    return m_electrica;
}

bool ApplicationEditor::fail(const QString& heading, const QString& error)
{
    m_dialogs.mesaj(heading, QStringLiteral("\r") + error, Dialogs::OK, Dialogs::Error);
    return false;
}

QStringList ApplicationEditor::readReasons() const
{
    QFile f(QDir(m_context.programFolder()).filePath(ReasonsFile));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList reasons;
    const QString text = TextCodec::decodeSettingsFile(f.readAll());
    for (QString line : text.split(u'\n')) {
        line = line.trimmed();
        if (!line.isEmpty())
            reasons.append(line);
    }
    return reasons;
}

void ApplicationEditor::writeReasons() const
{
    QStringList reasons;
    for (int i = 0; i < m_motiv->count(); ++i)
        reasons.append(m_motiv->itemText(i));
    QSaveFile f(QDir(m_context.programFolder()).filePath(ReasonsFile));
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.write(TextCodec::encode(reasons.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    f.commit();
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
    m_motiv->clear();
    m_motiv->addItems(readReasons());
    m_motiv->setCurrentIndex(-1);
    m_motiv->setEditText(QString());

    bool ok = false;
    int start = m_settings.readSetting(SK::Constante, SK::LunaI).trimmed().toInt(&ok);
    if (!ok || start < 0 || start > 11)
        start = 10;
    m_lunaDec->setCurrentIndex(start);
    int year = m_settings.readSetting(SK::Constante, SK::AnulI).trimmed().toInt(&ok);
    if (!ok)
        year = m_clock.today().year();
    m_anulDec->setValue(year);
    const QString period = m_settings.readSetting(SK::Constante, SK::PerI).trimmed();
    m_nrLuni->setText(m_nrLuni->acceptable(period) && !period.isEmpty() ? period : QStringLiteral("5"));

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

    m_gaz = {};
    m_electrica = {};
    m_termica = {};
    m_supL->setChecked(true);
    m_sumaL = double(aidTable().indL);
    showSupplementValues();
    StatutDChange();
    m_loading = false;
}

void ApplicationEditor::showSupplementValues()
{
    m_valL->setText(QString::number(SupplementRules::leiLuna(m_sumaL)));
    m_valG->setText(QString::number(SupplementRules::leiLuna(m_gaz.value)));
    m_valT->setText(QString::number(SupplementRules::leiLuna(m_termica.value)));
    m_valE->setText(QString::number(SupplementRules::leiLuna(m_electrica.value)));
}

bool ApplicationEditor::pregatesteAdaugare()
{
    setWindowTitle(QStringLiteral("Adaugare Cerere"));
    m_adding = true;
    m_saved = false;
    clearFields();
    auto work = MembersTable::createTemporary(m_context.tempFolder());
    if (!work.ok())
        return fail(QStringLiteral("Adaugare Cerere"), work.error());
    m_members = work.value();
    m_nrcrt = ApplicationRecord::NewKey;
    reloadMembers();
    m_actualizare->setChecked(m_settings.readSetting(SK::Index, SK::Actualizare).trimmed().toInt() > 1);
    m_supliment->setContext(lunaCrt(), m_nrcrt);
    m_cnp->setFocus();
    return true;
}

bool ApplicationEditor::pregatesteModificare(qint64 nrcrt)
{
    setWindowTitle(QStringLiteral("Modificare cerere"));
    m_adding = false;
    m_saved = false;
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
    m_actualizare->setChecked(m_settings.readSetting(SK::Index, SK::Actualizare).trimmed().toInt() > 1);
    m_supliment->setContext(lunaCrt(), m_nrcrt);
    m_titular->setFocus();
    return true;
}

void ApplicationEditor::loadFields(const ApplicationRecord& r)
{
    m_loading = true;
    m_stCiv->setCurrentIndex(coduriStareCivila().indexOf(r.stCiv));
    m_sitScol->setCurrentIndex(coduriSituatieScolara().indexOf(r.sitScol));
    m_titular->setText(r.titular);
    m_cnp->setText(r.cnp);
    m_localit->setEditText(r.localit);
    m_adresa->setText(r.adresa);
    m_nrMembri->setValue(r.nrMembri);
    m_venitTotal->setText(NumberText::of(r.tvenit));
    m_lunaDec->setCurrentIndex(((r.lunaDec % 12) + 12) % 12);
    m_anulDec->setValue(r.lunaDec / 12);
    m_nrLuni->setValue(r.nrLuni);
    m_statut->setCurrentIndex(m_statut->findText(r.statut));
    m_motiv->setEditText(r.motivR);
    StatutDChange();
    m_cuAjut->setChecked(r.cuAjut);
    m_l416->setChecked(r.l416);
    m_asf->setChecked(r.asf);
    m_asig->setChecked(r.asig);
    m_cuModif->setChecked(r.cuModif);
    m_gaz = r.gaz;
    m_electrica = r.electrica;
    m_termica = r.termica;
    m_sumaL = r.sumaL;
    m_supL->setChecked(r.sumaL > 0);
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
    m_settings.writeSetting(SK::Index, SK::Actualizare,
                            m_actualizare->isChecked() ? QStringLiteral("2") : QStringLiteral("1"));
    if (!m_adding)
        return;
    m_settings.writeSetting(SK::Constante, SK::LunaI, QString::number(m_lunaDec->currentIndex()));
    m_settings.writeSetting(SK::Constante, SK::AnulI, QString::number(m_anulDec->wholeValue()));
    m_settings.writeSetting(SK::Constante, SK::PerI, QString::number(m_nrLuni->wholeValue()));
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

void ApplicationEditor::StatutDChange()
{
    const QString s = m_statut->currentText();
    const bool reason = SupplementRules::clearsSupplements(s);
    m_motivLabel->setVisible(reason);
    m_motiv->setVisible(reason);
    m_cuModifFrame->setVisible(s == Aprobat);
}

ApplicationRecord ApplicationEditor::cerere() const
{
    ApplicationRecord r;
    r.nrcrt = m_nrcrt;
    r.lunaDec = m_lunaDec->currentIndex() + 12 * int(m_anulDec->wholeValue());
    r.lunaCrt = lunaCrt();
    r.titular = clean(m_titular->text());
    r.cnp = m_cnp->text();
    r.localit = clean(m_localit->currentText());
    r.adresa = clean(m_adresa->text());
    r.nrMembri = m_nrMembri->wholeValue();
    r.tvenit = m_venitTotal->value();
    r.l416 = m_l416->isChecked();
    r.asf = m_asf->isChecked();
    r.cuAjut = m_cuAjut->isChecked();
    r.sumaL = m_sumaL;
    r.gaz = m_gaz;
    r.electrica = m_electrica;
    r.termica = m_termica;
    r.nrLuni = m_nrLuni->wholeValue();
    r.nrCere = m_nrCere->wholeValue();
    r.dataCere = m_dataCere->date();
    r.statut = m_statut->currentText();
    r.cuModif = m_cuModif->isChecked();
    r.motivR = SupplementRules::clearsSupplements(r.statut) ? clean(m_motiv->currentText()) : QString();
    const int civ = m_stCiv->currentIndex();
    r.stCiv = civ >= 0 ? coduriStareCivila().value(civ) : QString();
    const int scol = m_sitScol->currentIndex();
    r.sitScol = scol >= 0 ? coduriSituatieScolara().value(scol) : QString();
    r.nrCam = m_nrCam->wholeValue();
    r.asig = m_asig->isChecked();
    r.copii14 = m_copii14->wholeValue();
    r.copii18 = m_copii18->wholeValue();
    r.sitProf = clean(m_sitProf->currentText());
    r.modPlata = m_modPlata->currentText();
    return r;
}

void ApplicationEditor::CNPEdit1Change()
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
            lookUp();
    } while (m_lookupAgain);
    --m_lookupDepth;
}

void ApplicationEditor::lookUp()
{
    const auto found = m_store.latestByCnp(m_cnp->text());
    if (!found.ok() || !found.value())
        return;
    const ApplicationRecord& r = *found.value();
    m_titular->setText(r.titular);
    m_localit->setEditText(r.localit);
    m_adresa->setText(r.adresa);
    m_nrMembri->setValue(r.nrMembri);
    m_venitTotal->setText(NumberText::of(r.tvenit));
    m_l416->setChecked(r.l416);
    m_asf->setChecked(r.asf);
    m_modPlata->setCurrentIndex(m_modPlata->findText(r.modPlata));
    m_stCiv->setCurrentIndex(coduriStareCivila().indexOf(r.stCiv));
    m_sitScol->setCurrentIndex(coduriSituatieScolara().indexOf(r.sitScol));
    m_sitProf->setEditText(situatiiProfesionale().contains(r.sitProf) ? r.sitProf : QString());
    m_asig->setChecked(r.asig);
    m_nrCam->setValue(r.nrCam);
    m_copii14->setValue(r.copii14);
    m_copii18->setValue(r.copii18);
    if (!m_newNo->isChecked())
        m_nrCere->setValue(r.nrCere);

    if (m_adding) {
        // The supplements come back with today's values; thermal energy does not come back.
        const AidTable t = aidTable();
        if (r.sumaL > 0) {
            m_sumaL = double(t.indL);
            m_supL->setChecked(true);
        }
        if (r.gaz.value > 0) {
            m_gaz = r.gaz;
            m_gaz.value = double(t.indG);
        }
        if (r.electrica.value > 0) {
            m_electrica = r.electrica;
            m_electrica.value = double(t.indE);
        }
        showSupplementValues();
        const auto members = m_store.membersOf(r.nrcrt);
        KeyCounters counters(m_context.dataFolder());
        if (!members.ok() || !m_members->clear(m_nrcrt) || !m_members->copyIn(counters, m_nrcrt, members.value()))
            fail(QStringLiteral("Adaugare Cerere"), members.ok() ? QStringLiteral("Membrii nu au putut fi copiati!")
                                                                 : members.error());
        reloadMembers();
    }
    recalculeazaTotaluri();

    QString who = QStringLiteral("A mai depus");
    if (r.lunaCrt == 1)
        who = QStringLiteral("Beneficiar VMG");
    else if (r.lunaCrt == 2)
        who = QStringLiteral("Beneficiar ASF");
    m_dialogs.showProblem(who + QStringLiteral(" cererea nr.") + QString::number(r.nrCere) + QStringLiteral(" / ")
                              + r.dataCere.toString(DateFormat) + u'.',
                          m_cnp);
}

void ApplicationEditor::reloadMembers(std::optional<qint64> select)
{
    m_grid->setRowCount(0);
    if (!m_members)
        return;
    const auto rows = m_members->rows(m_nrcrt);
    if (!rows.ok()) {
        fail(windowTitle(), rows.error());
        return;
    }
    m_grid->setRowCount(int(rows.value().size()));
    int selectRow = rows.value().isEmpty() ? -1 : 0;
    for (int i = 0; i < rows.value().size(); ++i) {
        const MemberRow& m = rows.value()[i];
        auto* name = new QTableWidgetItem(m.titular);
        name->setData(Qt::UserRole, m.nrom);
        m_grid->setItem(i, 0, name);
        m_grid->setItem(i, 1, new QTableWidgetItem(m.cnp));
        auto* income = new QTableWidgetItem(QString::number(m.venit, 'f', 2));
        income->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_grid->setItem(i, 2, income);
        m_grid->setItem(i, 3, new QTableWidgetItem(m.calitate));
        if (select && m.nrom == *select)
            selectRow = i;
    }
    if (selectRow >= 0)
        m_grid->selectRow(selectRow);
}

std::optional<MemberRow> ApplicationEditor::selectedMember() const
{
    const int row = m_grid->currentRow();
    if (row < 0 || row >= m_grid->rowCount())
        return std::nullopt;
    MemberRow m;
    m.nrom = m_grid->item(row, 0)->data(Qt::UserRole).toLongLong();
    m.nrcrt = m_nrcrt;
    m.titular = m_grid->item(row, 0)->text();
    m.cnp = m_grid->item(row, 1)->text();
    m.venit = m_grid->item(row, 2)->text().toDouble();
    m.calitate = m_grid->item(row, 3)->text();
    return m;
}

void ApplicationEditor::recalculeazaTotaluri()
{
    if (!m_actualizare->isChecked() || !m_members)
        return;
    const auto rows = m_members->rows(m_nrcrt);
    if (!rows.ok())
        return;
    const MemberTotals::Totals t = MemberTotals::recalculeazaTotaluri(rows.value(), m_dataCere->date());
    m_nrMembri->setValue(t.members);
    m_venitTotal->setText(NumberText::of(t.income));
    m_copii14->setValue(t.copii14);
    m_copii18->setValue(t.copii18);
}

void ApplicationEditor::ActualizareClick()
{
    recalculeazaTotaluri();
}

void ApplicationEditor::AddMembruClick()
{
    MemberRow proposed;
    proposed.venit = 0;
    proposed.calitate = QStringLiteral("beneficiar");
    const QString holder = clean(m_titular->text());
    if (m_grid->rowCount() == 0) {
        proposed.titular = holder;
        proposed.cnp = m_cnp->text();
    } else {
        const qsizetype blank = holder.indexOf(u' ');
        proposed.titular = blank < 0 ? QString() : holder.left(blank + 1);
    }
    m_membru->setMember(proposed);
    m_membru->setLunaCrt(lunaCrt());
    if (!m_membru->editeazaMembru(QStringLiteral("Adauga membru"), std::nullopt))
        return;
    KeyCounters counters(m_context.dataFolder());
    const auto added = m_members->add(counters, m_nrcrt, m_membru->member());
    if (!added.ok()) {
        fail(QStringLiteral("Adauga membru"), added.error());
        return;
    }
    reloadMembers(added.value());
    recalculeazaTotaluri();
}

void ApplicationEditor::ModMembruClick()
{
    const std::optional<MemberRow> current = selectedMember();
    if (!current)
        return;
    m_membru->setMember(*current);
    m_membru->setLunaCrt(lunaCrt());
    if (!m_membru->editeazaMembru(QStringLiteral("Modificare membru"), current->nrom))
        return;
    MemberRow changed = m_membru->member();
    changed.nrom = current->nrom;
    if (Status s = m_members->update(changed); !s) {
        fail(QStringLiteral("Modificare membru"), s.error());
        return;
    }
    reloadMembers(current->nrom);
    recalculeazaTotaluri();
}

void ApplicationEditor::DelMembruClick()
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

void ApplicationEditor::SupLClick()
{
    m_sumaL = m_supL->isChecked() ? double(aidTable().indL) : 0.0;
    showSupplementValues();
}

void ApplicationEditor::SupGBClick()
{
    editSupplement(u'G', QStringLiteral("Supliment Gaz"));
}

void ApplicationEditor::SupTBClick()
{
    editSupplement(u'T', QStringLiteral("Supliment Termica"));
}

void ApplicationEditor::SubEBClick()
{
    editSupplement(u'E', QStringLiteral("Supliment Electrica"));
}

void ApplicationEditor::editSupplement(QChar kind, const QString& title)
{
    SupplementContract& stored = contract(kind);
    m_supliment->setContext(lunaCrt(), m_nrcrt);
    m_supliment->pregatesteSupliment(kind);
    SupplementContract shown = stored;
    if (shown.titular.isEmpty()) {
        shown.titular = clean(m_titular->text());
        shown.cnp = m_cnp->text();
    }
    m_supliment->setContract(shown);
    const AidTable t = aidTable();
    if (kind == u'E')
        m_supliment->setSingura(SupplementRules::isOnlySource(stored.value, t));
    switch (m_supliment->arataSupliment(title)) {
    case SupplementDialog::Rezultat::Memorat: {
        const SupplementContract c = m_supliment->contract();
        stored = c;
        if (kind == u'T')
            stored.pod.clear();
        stored.value = double(SupplementRules::value(kind, t, m_supliment->singura()));
        break;
    }
    case SupplementDialog::Rezultat::Sters:
        stored = {};
        break;
    case SupplementDialog::Rezultat::Neschimbat:
        break;
    }
    showSupplementValues();
}

void ApplicationEditor::SaveButClick()
{
    // 1. Numbers as numbers, texts cleaned.
    m_nrCam->setValue(m_nrCam->wholeValue());
    m_nrMembri->setValue(m_nrMembri->wholeValue());
    m_venitTotal->setText(NumberText::of(m_venitTotal->value()));
    m_copii14->setText(NumberText::of(m_copii14->value()));
    m_copii18->setText(NumberText::of(m_copii18->value()));
    m_localit->setEditText(clean(m_localit->currentText()));
    m_adresa->setText(clean(m_adresa->text()));
    m_titular->setText(clean(m_titular->text()));
    m_sitProf->setEditText(clean(m_sitProf->currentText()));

    const QString statut = m_statut->currentText();
    if (statut != Aprobat)
        m_cuModif->setChecked(false);

    if (!m_cnp->getCorect()
        && m_dialogs.mesaj(QStringLiteral("Verificare date"), QStringLiteral("\rCNP incorect!\rContinuam asa?"),
                           Dialogs::DaNu, Dialogs::Error)
               != Dialogs::AnswerYes)
        return;
    if (m_nrCere->wholeValue() == 0) {
        m_dialogs.showProblem(QStringLiteral("Numar de cerere incorect!"), m_nrCere);
        return;
    }
    const qint64 year = m_anulDec->wholeValue();
    if (year < 2021 || year > 2300) {
        m_dialogs.showProblem(QStringLiteral("Anul este incorect!"), m_anulDec);
        return;
    }
    const qint64 months = m_nrLuni->wholeValue();
    if (m_cuAjut->isChecked() && (months < 1 || months > 5)) {
        m_dialogs.showProblem(QStringLiteral("Perioada incorecta pentru Ajutor!"), m_nrLuni);
        return;
    }
    if (m_titular->text().trimmed().isEmpty()) {
        m_dialogs.showProblem(QStringLiteral("Lipseste numele si prenumele titularului!"), m_titular);
        return;
    }
    if (m_localit->currentText().trimmed().isEmpty()) {
        m_dialogs.showProblem(QStringLiteral("Lipseste Localitatea titularului!"), m_localit);
        return;
    }
    const qint64 members = m_nrMembri->wholeValue();
    if (members < 1) {
        m_dialogs.showProblem(QStringLiteral("Numar de membri incorect!"), m_nrMembri);
        return;
    }
    if (SupplementRules::clearsSupplements(statut)) {
        m_motiv->setEditText(clean(m_motiv->currentText()));
        if (m_motiv->currentText().trimmed().isEmpty()) {
            m_dialogs.showProblem(QStringLiteral("Nu ati scris motivul!"), m_motiv);
            return;
        }
    }
    if (m_copii14->value() + m_copii18->value() > double(members - 1)) {
        m_dialogs.showProblem(QStringLiteral("Mai multi copii decat membri!"), m_copii14);
        return;
    }
    const int month = lunaCrt();
    if (month == 0) {
        m_dialogs.showProblem(QStringLiteral("Luna in lucru incorecta!"), m_nrMembri);
        return;
    }
    const std::optional<qint64> exclude = m_adding ? std::nullopt : std::optional<qint64>(m_nrcrt);
    const QString cnp = m_cnp->text();
    const auto holder = m_store.holderInMonth(cnp, month, exclude);
    if (!holder.ok()) {
        fail(QStringLiteral("CNP existent"), holder.error());
        return;
    }
    if (holder.value()
        && m_dialogs.mesaj(QStringLiteral("CNP existent"),
                           QStringLiteral("Exista deja acest titular in luna aceasta!\rIntroducem totusi cererea asa?"),
                           Dialogs::DaNu, Dialogs::Warning)
               != Dialogs::AnswerYes)
        return;
    const auto number = m_store.numberInMonth(m_nrCere->wholeValue(), month, m_dataCere->date().year(), exclude);
    if (!number.ok()) {
        fail(QStringLiteral("Memorare Cerere"), number.error());
        return;
    }
    if (number.value()) {
        m_dialogs.showProblem(QStringLiteral("Mai exista acest numar de cerere in luna aceasta!"), m_nrCere);
        return;
    }
    const auto asMember = m_store.holderAsMember(cnp, month);
    if (!asMember.ok()) {
        fail(QStringLiteral("Validare Cerere"), asMember.error());
        return;
    }
    if (asMember.value()
        && m_dialogs.mesaj(QStringLiteral("Validare Cerere"),
                           QStringLiteral("\rAcest CNP exista la Cererea \r") + QString::number(asMember.value()->nrCere)
                               + QStringLiteral(" la Membrul: ") + asMember.value()->titular + u'\r'
                               + QStringLiteral("Continuam asa?"),
                           Dialogs::DaNu, Dialogs::Warning)
               != Dialogs::AnswerYes)
        return;
    if (AidCalculation::isEligibleStatus(statut)
        && AidCalculation::calculeazaCuantum(aidTable(), int(members), true, m_venitTotal->value()) == 0) {
        m_dialogs.mesaj(QStringLiteral("Memorare Cerere"), QStringLiteral("\rCererea NU se incadreaza pentru ajutor!"),
                        Dialogs::OK, Dialogs::Error);
        m_dialogs.showProblem(QStringLiteral("Cererea NU poate fi ") + statut + QStringLiteral("A!"), m_statut);
        return;
    }

    // Every check passed.
    if (Status s = m_store.setNextNumber(m_nrCere->wholeValue() + 1); !s) {
        fail(QStringLiteral("Memorare Cerere"), s.error());
        return;
    }
    const QString locality = m_localit->currentText();
    if (m_localit->findText(locality, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0) {
        int at = 0;
        while (at < m_localit->count() && m_localit->itemText(at) < locality)
            ++at;
        m_localit->insertItem(at, locality);
        m_localit->setCurrentIndex(at);
    }
    const QString reason = m_motiv->currentText();
    if (!reason.isEmpty() && m_motiv->findText(reason, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0) {
        m_motiv->addItem(reason);
        m_motiv->setCurrentIndex(m_motiv->count() - 1);
        writeReasons();
    }
    if (SupplementRules::clearsSupplements(statut)) {
        for (SupplementContract* c : {&m_gaz, &m_electrica, &m_termica}) {
            c->furnizor.clear();
            c->codClient.clear();
            c->pod.clear();
            c->value = 0;
        }
        m_sumaL = 0;
        showSupplementValues();
    }
    m_saved = true;
    accept();
}

bool ApplicationEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
