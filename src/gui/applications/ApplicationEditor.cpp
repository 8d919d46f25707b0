/*
 * Runs the form in which a clerk enters or changes one application with its members and
 * supplements. adaugaCerere() and modificaCerere() prepare the fields, run the dialog modally and
 * then store defaults for the next time. Meanwhile the widgets hold the plain fields,
 * m_supplements holds the supplement amounts and contracts, and m_members is the members table in
 * use; draft() joins the first two into one record. A correct CNP can bring in data from an
 * earlier application, and save() normalises, validates and stores the record before closing.
 * m_loading keeps the look-up quiet while code fills the fields.
 */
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
#include "gui/applications/ApplicationEditorLayout.h"
#include "gui/applications/CnpEdit.h"
#include "gui/applications/MemberDialog.h"
#include "gui/applications/SupplementDialog.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/EnterMovesFocus.h"
#include "gui/widgets/NumericEdit.h"
#include "gui/widgets/ProblemDialogs.h"
#include "gui/widgets/ScreenFit.h"
#include "months/MonthInWork.h"
#include "store/KeyCounters.h"
#include "store/MonthCode.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace SK = SettingsKeys;

namespace {

// The decimals of a member's income (VENIT), as its box has them.
constexpr int IncomeDecimals = 2;

// Roomy enough for the members' names on a screen 1366 pixels wide.
const QSize EditorSize(1090, 600);

} // namespace

ApplicationEditor::ApplicationEditor(RuntimeContext& context, Settings& settings, AdminSettings& admin,
                                     Dialogs& dialogs, const Clock& clock, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_context(context),
      m_settings(settings), m_admin(admin), m_dialogs(dialogs), m_clock(clock), m_store(context, clock), m_ui(this)
{
    setObjectName(QStringLiteral("AddCerereF"));
    setWindowTitle(QStringLiteral("Adaugare Cerere"));
    m_memberDialog = new MemberDialog(m_store, m_dialogs, this);
    m_supplementDialog = new SupplementDialog(m_store, m_dialogs, this);
    connectControls();

    // What the form shows when it is created; the clearing keeps date, status,
    // civil status, schooling and "numerotare noua" as they were last left.
    const QDate today = m_clock.today();
    m_ui.dataCere->setDate(today);
    m_ui.lunaDec->setCurrentIndex(0);
    m_ui.anulDec->setValue(today.year());
    m_ui.statut->setCurrentIndex(0);
    m_ui.stCiv->setCurrentIndex(0);
    m_ui.sitScol->setCurrentIndex(0);
    // Index 0 may already be current, in which case currentIndexChanged is not emitted, so the
    // fields that depend on the status are set explicitly.
    showStatusFields();
}

ApplicationEditor::~ApplicationEditor() = default;

void ApplicationEditor::connectControls()
{
    // Enter goes through the fields in the order a clerk fills them.
    QList<QWidget*> fields;
    // Buttons and the member grid are left out of the chain, so Enter leads from one entry field
    // to the next.
    for (QWidget* w : m_ui.tabOrder)
        if (!qobject_cast<QPushButton*>(w) && w != m_ui.memberGrid)
            fields.append(w);
    EnterMovesFocus::install(this, fields);
    // A default button would be pressed by Enter, which here serves to move between fields.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setDefault(false);

    connect(m_ui.saveButton, &QPushButton::clicked, this, &ApplicationEditor::save);
    connect(m_ui.cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui.statut, &QComboBox::currentIndexChanged, this, &ApplicationEditor::showStatusFields);
    // textChanged also fires when code sets the text, which is why lookUpApplicant() has to test
    // m_loading.
    connect(m_ui.cnp, &QLineEdit::textChanged, this, &ApplicationEditor::lookUpApplicant);
    // clicked is not emitted by setChecked(), so code can tick this box without recalculating the
    // amount. Switching to toggled would overwrite the stored amount when an application is
    // loaded.
    connect(m_ui.solidFuelBox, &QCheckBox::clicked, this, &ApplicationEditor::toggleSolidFuelSupplement);
    connect(m_ui.gasSupplementButton, &QPushButton::clicked, this, &ApplicationEditor::editGasSupplement);
    connect(m_ui.thermalSupplementButton, &QPushButton::clicked, this, &ApplicationEditor::editThermalSupplement);
    connect(m_ui.electricitySupplementButton, &QPushButton::clicked, this,
            &ApplicationEditor::editElectricitySupplement);
    connect(m_ui.addMemberButton, &QPushButton::clicked, this, &ApplicationEditor::addMember);
    connect(m_ui.modifyMemberButton, &QPushButton::clicked, this, &ApplicationEditor::modifyMember);
    connect(m_ui.deleteMemberButton, &QPushButton::clicked, this, &ApplicationEditor::deleteMember);
    connect(m_ui.totalsFromMembersBox, &QCheckBox::clicked, this, &ApplicationEditor::recalculeazaTotaluri);
    connect(m_ui.memberGrid, &QTableWidget::cellDoubleClicked, this, &ApplicationEditor::modifyMember);
}

// Asked from the administration settings at each use; the editor keeps no copy of its own.
AidTable ApplicationEditor::aidTable() const
{
    return m_admin.data().aidTable();
}

// Gives 0 when no month in work is set.
int ApplicationEditor::lunaCrt() const
{
    return m_monthInWork ? m_monthInWork->index() : 0;
}

// The position in the box is used directly as an index into applicationStatuses(), so both must
// keep the same order. No selection (index -1) gives no status.
std::optional<ApplicationStatus> ApplicationEditor::status() const
{
    const int at = m_ui.statut->currentIndex();
    if (at < 0 || at >= applicationStatuses().size())
        return std::nullopt;
    return applicationStatuses()[at];
}

// Always returns false, so a failing step can report and leave in one statement.
bool ApplicationEditor::fail(const QString& heading, const QString& error)
{
    m_dialogs.mesaj(heading, QStringLiteral("\r") + error, Dialogs::OK, Dialogs::Error);
    return false;
}

// Emptying the CNP box emits textChanged, so m_loading stays set until the end to prevent a
// look-up on half-cleared fields. An early return added in between would leave the look-up
// switched off.
void ApplicationEditor::clearFields()
{
    m_loading = true;
    m_ui.localit->clear();
    if (const auto localities = m_store.distinctValues(QStringLiteral("LOCALIT")); localities.ok())
        m_ui.localit->addItems(localities.value());
    // Adding items to an empty combo box makes the first one current, so the selection and the
    // text are cleared after the filling. If the localities cannot be read, the list just stays
    // empty.
    m_ui.localit->setCurrentIndex(-1);
    m_ui.localit->setEditText(QString());
    m_ui.titular->clear();
    m_ui.adresa->clear();
    m_ui.cnp->clear();
    m_ui.nrMembri->setText(QStringLiteral("0"));
    m_ui.venitTotal->setText(QStringLiteral("0"));
    m_ui.nrCere->setValue(m_store.nextNumber());
    // The list is kept as well as shown, because save() passes it to ReasonList to add a new
    // reason.
    m_reasons = ReasonList(m_context.programFolder()).read();
    m_ui.motivR->clear();
    m_ui.motivR->addItems(m_reasons);
    m_ui.motivR->setCurrentIndex(-1);
    m_ui.motivR->setEditText(QString());

    const ApplicationDefaults::Period period = ApplicationDefaults::readPeriod(m_settings, m_clock.today());
    m_ui.lunaDec->setCurrentIndex(period.startMonth);
    m_ui.anulDec->setValue(period.startYear);
    m_ui.nrLuni->setValue(period.months);

    m_ui.nrCam->setText(QStringLiteral("0"));
    m_ui.asig->setChecked(false);
    m_ui.l416->setChecked(false);
    m_ui.asf->setChecked(false);
    m_ui.cuModif->setChecked(false);
    m_ui.copii14->setText(QStringLiteral("0"));
    m_ui.copii18->setText(QStringLiteral("0"));
    m_ui.sitProf->setCurrentIndex(-1);
    m_ui.sitProf->setEditText(QString());
    m_ui.modPlata->setCurrentIndex(0);
    m_ui.cuAjut->setChecked(true);

    m_supplements = {};
    m_ui.solidFuelBox->setChecked(true);
    // setChecked() does not emit clicked, so the amount for the ticked box has to be worked out by
    // a direct call. It comes after the reset of m_supplements, which would otherwise wipe it.
    toggleSolidFuelSupplement();
    showStatusFields();
    m_loading = false;
}

// The labels only display monthly figures derived by leiLuna(); the amounts that get saved stay in
// m_supplements. Call this after every change to them.
void ApplicationEditor::showSupplementValues()
{
    m_ui.solidFuelValue->setText(QString::number(SupplementRules::leiLuna(m_supplements.sumaL)));
    m_ui.gasValue->setText(QString::number(SupplementRules::leiLuna(m_supplements.gaz.value)));
    m_ui.thermalValue->setText(QString::number(SupplementRules::leiLuna(m_supplements.termica.value)));
    m_ui.electricityValue->setText(QString::number(SupplementRules::leiLuna(m_supplements.electrica.value)));
}

// Prepares an empty application whose members live in a temporary table under the key NewKey.
// Returns false, after a message, when that table cannot be created, and the dialog is then not
// run.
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
    // Must follow the assignment of m_members and m_nrcrt, since the rows are read from that table
    // by that key.
    reloadMembers();
    m_ui.totalsFromMembersBox->setChecked(ApplicationDefaults::totalsFromMembers(m_settings));
    m_supplementDialog->setContext(lunaCrt(), m_nrcrt);
    m_ui.cnp->setFocus();
    return true;
}

// Loads a stored application and works on the stored members table rather than a temporary one. A
// read error is reported; a key that is not found returns false without a message. In both cases
// the dialog is not run.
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
    // Ticking the box from code recalculates nothing, so the stored totals remain on show until a
    // member changes or the clerk clicks the box.
    m_ui.totalsFromMembersBox->setChecked(ApplicationDefaults::totalsFromMembers(m_settings));
    m_supplementDialog->setContext(lunaCrt(), m_nrcrt);
    m_ui.titular->setFocus();
    return true;
}

// Fills the fields from a stored record. m_loading is set throughout, so that putting in the CNP
// does not start a look-up that would replace the values being loaded.
void ApplicationEditor::loadFields(const ApplicationRecord& r)
{
    m_loading = true;
    m_ui.stCiv->setCurrentIndex(ApplicationCodes::indexOfCode(ApplicationCodes::coduriStareCivila(), r.stCiv));
    m_ui.sitScol->setCurrentIndex(ApplicationCodes::indexOfCode(ApplicationCodes::coduriSituatieScolara(), r.sitScol));
    m_ui.titular->setText(r.titular);
    m_ui.cnp->setText(r.cnp);
    m_ui.localit->setEditText(r.localit);
    m_ui.adresa->setText(r.adresa);
    m_ui.nrMembri->setValue(r.nrMembri);
    m_ui.venitTotal->setAmount(r.tvenit);
    // lunaDec counts months as year * 12 + month index: 24278 gives index 2 and year 2023. The
    // second remainder keeps the index within 0 to 11 for a negative number too; -1 gives 11.
    m_ui.lunaDec->setCurrentIndex(((r.lunaDec % 12) + 12) % 12);
    m_ui.anulDec->setValue(r.lunaDec / 12);
    m_ui.nrLuni->setValue(r.nrLuni);
    m_ui.statut->setCurrentIndex(r.statut ? int(applicationStatuses().indexOf(*r.statut)) : -1);
    m_ui.motivR->setEditText(r.motivR);
    // Called directly because an unchanged status index emits no signal.
    showStatusFields();
    m_ui.cuAjut->setChecked(r.cuAjut);
    m_ui.l416->setChecked(r.l416);
    m_ui.asf->setChecked(r.asf);
    m_ui.asig->setChecked(r.asig);
    m_ui.cuModif->setChecked(r.cuModif);
    m_supplements = r;
    // The box follows the stored value, which stays as it is.
    m_ui.solidFuelBox->setChecked(r.sumaL > 0);
    showSupplementValues();
    m_ui.nrCere->setValue(r.nrCere);
    if (r.dataCere.isValid())
        m_ui.dataCere->setDate(r.dataCere);
    m_ui.copii14->setValue(r.copii14);
    m_ui.copii18->setValue(r.copii18);
    m_ui.sitProf->setEditText(r.sitProf);
    m_ui.nrCam->setValue(r.nrCam);
    // A payment method that is not in the list gives -1, which leaves the box without a selection.
    m_ui.modPlata->setCurrentIndex(m_ui.modPlata->findText(r.modPlata));
    m_loading = false;
}

// Runs after exec() whichever way the dialog was closed, while the widgets still hold the last
// choices.
void ApplicationEditor::dupaInchidere()
{
    // Defaults for the next application only: the application itself is already saved,
    // so a settings file that cannot be written costs nothing but the default.
    (void)ApplicationDefaults::setTotalsFromMembers(m_settings, m_ui.totalsFromMembersBox->isChecked());
    // The period is remembered only from an added application; one opened for modification may
    // carry an old period that should not become the default.
    if (!m_adding)
        return;
    (void)ApplicationDefaults::writePeriod(
        m_settings, {m_ui.lunaDec->currentIndex(), int(m_ui.anulDec->wholeValue()), int(m_ui.nrLuni->wholeValue())});
}

// The result comes from m_saved, which save() sets, and not from exec(). Preparation must succeed
// first, because the member actions and save() use m_members without testing it.
bool ApplicationEditor::adaugaCerere()
{
    if (!pregatesteAdaugare())
        return false;
    fitToScreen(this, EditorSize); // its usual size, within the screen
    exec();
    dupaInchidere();
    return m_saved;
}

bool ApplicationEditor::modificaCerere(qint64 nrcrt)
{
    if (!pregatesteModificare(nrcrt))
        return false;
    fitToScreen(this, EditorSize); // its usual size, within the screen
    exec();
    dupaInchidere();
    return m_saved;
}

// The reason is shown for a closed status and the cuModif frame only for an approved one. Without
// a status the application does not count as approved.
void ApplicationEditor::showStatusFields()
{
    const std::optional<ApplicationStatus> s = status();
    const bool closed = isClosed(s);
    const bool approved = s == ApplicationStatus::Aprobat;
    // What goes is hidden before what comes is shown: with both on the row at once
    // the form would grow past a small screen's edge and stay so.
    if (!approved)
        m_ui.cuModifFrame->setVisible(false);
    m_ui.reasonLabel->setVisible(closed);
    m_ui.motivR->setVisible(closed);
    m_ui.cuModifFrame->setVisible(approved);
}

// The record as it would be saved, with the fields normalised but not validated.
ApplicationRecord ApplicationEditor::cerere() const
{
    return draft().normalised().application;
}

// Gathers the form into a record without changing or checking anything. It starts from
// m_supplements because the widgets show only rounded-off monthly figures of the supplements, not
// their contracts.
ApplicationDraft ApplicationEditor::draft() const
{
    ApplicationRecord r = m_supplements;
    r.nrcrt = m_nrcrt;
    // The inverse of the split in loadFields(): index 2 and year 2023 give 2 + 12 * 2023 = 24278.
    // Both places must change together.
    r.lunaDec = m_ui.lunaDec->currentIndex() + 12 * int(m_ui.anulDec->wholeValue());
    r.lunaCrt = lunaCrt();
    r.titular = m_ui.titular->text();
    r.cnp = m_ui.cnp->text();
    r.localit = m_ui.localit->currentText();
    r.adresa = m_ui.adresa->text();
    r.nrMembri = m_ui.nrMembri->wholeValue();
    r.tvenit = m_ui.venitTotal->value();
    r.l416 = m_ui.l416->isChecked();
    r.asf = m_ui.asf->isChecked();
    r.cuAjut = m_ui.cuAjut->isChecked();
    r.nrLuni = m_ui.nrLuni->wholeValue();
    r.nrCere = m_ui.nrCere->wholeValue();
    r.dataCere = m_ui.dataCere->date();
    r.statut = status();
    r.cuModif = m_ui.cuModif->isChecked();
    r.motivR = m_ui.motivR->currentText();
    r.stCiv = ApplicationCodes::codeAt(ApplicationCodes::coduriStareCivila(), m_ui.stCiv->currentIndex());
    r.sitScol = ApplicationCodes::codeAt(ApplicationCodes::coduriSituatieScolara(), m_ui.sitScol->currentIndex());
    r.nrCam = m_ui.nrCam->wholeValue();
    r.asig = m_ui.asig->isChecked();
    r.copii14 = m_ui.copii14->wholeValue();
    r.copii18 = m_ui.copii18->wholeValue();
    r.sitProf = m_ui.sitProf->currentText();
    r.modPlata = m_ui.modPlata->currentText();
    // These three are not taken from the form; the draft passes them on as zero.
    r.venitM = 0;
    r.cuantum = 0;
    r.total = 0;
    return {r};
}

// Runs on every change of the CNP text but acts only on a correct number typed by the clerk, not
// on one filled in by code.
void ApplicationEditor::lookUpApplicant()
{
    if (m_loading || !m_ui.cnp->getCorect())
        return;
    // Typing while a look-up runs: it runs once more with the latest text when it ends.
    if (m_lookupDepth > 0) {
        m_lookupAgain = true;
        return;
    }
    ++m_lookupDepth;
    do {
        // The flag is lowered before each pass, so a change during that pass raises it again.
        // Several changes in one pass lead to a single further pass, which reads the text as it is
        // then and does nothing if the number is no longer correct.
        m_lookupAgain = false;
        if (m_ui.cnp->getCorect())
            takeOverLatestApplication();
    } while (m_lookupAgain);
    --m_lookupDepth;
}

// Overwrites the fields with what ReturningApplicant finds for this CNP. When nothing is found,
// the form stays as the clerk left it.
void ApplicationEditor::takeOverLatestApplication()
{
    KeyCounters counters(m_context.dataFolder());
    const auto found = ReturningApplicant::lookUp(m_store, m_ui.cnp->text(), cerere(), aidTable(), m_adding,
                                                  m_ui.newNumberingBox->isChecked(), *m_members, counters);
    if (!found)
        return;
    const ApplicationRecord& r = found->record;
    m_ui.titular->setText(r.titular);
    m_ui.localit->setEditText(r.localit);
    m_ui.adresa->setText(r.adresa);
    m_ui.nrMembri->setValue(r.nrMembri);
    m_ui.venitTotal->setAmount(r.tvenit);
    m_ui.l416->setChecked(r.l416);
    m_ui.asf->setChecked(r.asf);
    m_ui.modPlata->setCurrentIndex(m_ui.modPlata->findText(r.modPlata));
    m_ui.stCiv->setCurrentIndex(ApplicationCodes::indexOfCode(ApplicationCodes::coduriStareCivila(), r.stCiv));
    m_ui.sitScol->setCurrentIndex(ApplicationCodes::indexOfCode(ApplicationCodes::coduriSituatieScolara(), r.sitScol));
    m_ui.sitProf->setEditText(r.sitProf);
    m_ui.asig->setChecked(r.asig);
    m_ui.nrCam->setValue(r.nrCam);
    m_ui.copii14->setValue(r.copii14);
    m_ui.copii18->setValue(r.copii18);
    m_ui.nrCere->setValue(r.nrCere);

    // Supplements and the member list are refreshed only for a new application; when modifying,
    // the application keeps its own. An error is reported, yet the grid is still reloaded to show
    // what the table now holds.
    if (m_adding) {
        m_supplements.sumaL = r.sumaL;
        m_supplements.gaz = r.gaz;
        m_supplements.electrica = r.electrica;
        if (r.sumaL > 0)
            m_ui.solidFuelBox->setChecked(true);
        showSupplementValues();
        if (!found->error.isEmpty())
            fail(QStringLiteral("Adaugare Cerere"), found->error);
        reloadMembers();
    }
    // Comes after the members were reloaded and the record's totals put in, so that with the box
    // ticked the totals of the actual members win.
    recalculeazaTotaluri();
    m_dialogs.showProblem(found->notice, m_ui.cnp);
}

// Reads the members of the current key into the grid and selects the one whose nrom is given, or
// the first row when none is given or it is not found.
void ApplicationEditor::reloadMembers(std::optional<qint64> select)
{
    // Emptied before reading, so a failed read leaves an empty grid and not the rows of an earlier
    // application.
    m_ui.memberGrid->setRowCount(0);
    if (!m_members)
        return;
    const auto rows = m_members->rows(m_nrcrt);
    if (!rows.ok()) {
        fail(windowTitle(), rows.error());
        return;
    }
    m_ui.memberGrid->setRowCount(int(rows.value().size()));
    int selectRow = rows.value().isEmpty() ? -1 : 0;
    for (int i = 0; i < rows.value().size(); ++i) {
        const MemberRow& m = rows.value()[i];
        auto* name = new QTableWidgetItem(m.titular);
        // The member's key travels invisibly with the name cell; selectedMember() reads it back
        // from there, so column 0 must keep it.
        name->setData(Qt::UserRole, m.nrom);
        m_ui.memberGrid->setItem(i, 0, name);
        m_ui.memberGrid->setItem(i, 1, new QTableWidgetItem(m.cnp));
        auto* income = new QTableWidgetItem(DecimalText::amount(m.venit, IncomeDecimals));
        income->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_ui.memberGrid->setItem(i, 2, income);
        m_ui.memberGrid->setItem(i, 3, new QTableWidgetItem(m.calitate));
        if (select && m.nrom == *select)
            selectRow = i;
    }
    if (selectRow >= 0)
        m_ui.memberGrid->selectRow(selectRow);
}

// Rebuilds the member from the grid's cells, without reading the table. The columns must therefore
// stay in the order reloadMembers() fills them. No current row gives no member.
std::optional<MemberRow> ApplicationEditor::selectedMember() const
{
    const int row = m_ui.memberGrid->currentRow();
    if (row < 0 || row >= m_ui.memberGrid->rowCount())
        return std::nullopt;
    MemberRow m;
    m.nrom = m_ui.memberGrid->item(row, 0)->data(Qt::UserRole).toLongLong();
    m.nrcrt = m_nrcrt;
    m.titular = m_ui.memberGrid->item(row, 0)->text();
    m.cnp = m_ui.memberGrid->item(row, 1)->text();
    m.venit = m_ui.memberGrid->item(row, 2)->text().toDouble();
    m.calitate = m_ui.memberGrid->item(row, 3)->text();
    return m;
}

// With the box unticked, the totals typed by the clerk are left alone. If the members cannot be
// read, the totals on show also stay. The application date is passed along with the members, and a
// later change of the date does not start a recalculation here.
void ApplicationEditor::recalculeazaTotaluri()
{
    if (!m_ui.totalsFromMembersBox->isChecked() || !m_members)
        return;
    const auto rows = m_members->rows(m_nrcrt);
    if (!rows.ok())
        return;
    const MemberTotals::Totals t = MemberTotals::recalculeazaTotaluri(rows.value(), m_ui.dataCere->date());
    m_ui.nrMembri->setValue(t.members);
    m_ui.venitTotal->setAmount(t.income);
    m_ui.copii14->setValue(t.copii14);
    m_ui.copii18->setValue(t.copii18);
}

void ApplicationEditor::addMember()
{
    // The last argument tells whether this is the first member, judged by the empty grid; the
    // applicant's name and CNP are passed for the proposal.
    m_memberDialog->setMember(
        MemberRules::proposed(m_ui.titular->text(), m_ui.cnp->text(), m_ui.memberGrid->rowCount() == 0));
    m_memberDialog->setLunaCrt(lunaCrt());
    if (!m_memberDialog->editeazaMembru(QStringLiteral("Adauga membru"), std::nullopt))
        return;
    KeyCounters counters(m_context.dataFolder());
    const auto added = m_members->add(counters, m_nrcrt, m_memberDialog->member());
    if (!added.ok()) {
        fail(QStringLiteral("Adauga membru"), added.error());
        return;
    }
    // The key returned by add() selects the new member; the totals follow once the table holds it.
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
    // The key is taken from the row that was opened, so the update reaches that member whatever
    // the dialog returned.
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
    // Only an explicit yes deletes; any other answer leaves the member in place.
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

// A tick takes the current amount for kind L from the aid table, and removing it sets zero. An
// amount loaded from storage is replaced only when the clerk clicks.
void ApplicationEditor::toggleSolidFuelSupplement()
{
    m_supplements.sumaL = m_ui.solidFuelBox->isChecked() ? double(SupplementRules::value(u'L', aidTable())) : 0.0;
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

// Common to gas, thermal and electricity; kind selects the contract to edit. The dialog works on a
// proposal, and the stored contract changes only when its result says so.
void ApplicationEditor::editSupplement(QChar kind, const QString& title)
{
    // A reference into m_supplements: assigning to it below changes the application's own
    // contract, so it must not become a copy.
    SupplementContract& stored = SupplementRules::contract(m_supplements, kind);
    m_supplementDialog->setContext(lunaCrt(), m_nrcrt);
    m_supplementDialog->pregatesteSupliment(kind);
    m_supplementDialog->setContract(SupplementRules::proposed(stored, m_ui.titular->text(), m_ui.cnp->text()));
    const AidTable t = aidTable();
    // Only electricity sets the only-source choice beforehand, worked out from the stored amount
    // and the same aid table that granted() uses afterwards.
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

// Puts the normalised values back into the widgets, so the clerk sees the values that are about to
// be checked and saved, also when validation then refuses them.
void ApplicationEditor::showNormalised(const ApplicationRecord& r)
{
    m_ui.nrCam->setValue(r.nrCam);
    m_ui.nrMembri->setValue(r.nrMembri);
    m_ui.venitTotal->setAmount(r.tvenit);
    m_ui.copii14->setValue(r.copii14);
    m_ui.copii18->setValue(r.copii18);
    m_ui.localit->setEditText(r.localit);
    m_ui.adresa->setText(r.adresa);
    m_ui.titular->setText(r.titular);
    m_ui.sitProf->setEditText(r.sitProf);
    m_ui.cuModif->setChecked(r.cuModif);
    // The reason box is visible only for a closed status, so otherwise its text is left as it is.
    if (isClosed(r.statut))
        m_ui.motivR->setEditText(r.motivR);
}

// Adds a new locality at its place in the list and selects it; one already listed, compared with
// case, changes nothing. With "Arad" and "Cluj" listed, "Brad" goes in at index 1. The scan stops
// at the first entry that is not smaller, so it relies on a sorted list.
void ApplicationEditor::addLocality(const QString& locality)
{
    if (m_ui.localit->findText(locality, Qt::MatchFixedString | Qt::MatchCaseSensitive) >= 0)
        return;
    int at = 0;
    while (at < m_ui.localit->count() && m_ui.localit->itemText(at) < locality)
        ++at;
    m_ui.localit->insertItem(at, locality);
    m_ui.localit->setCurrentIndex(at);
}

// Needs a successful preparation, since it uses m_members. Problems found before or during storing
// leave the dialog open; once the application is stored, later troubles are only reported and the
// dialog still closes.
void ApplicationEditor::save()
{
    const ApplicationDraft d = draft().normalised();
    showNormalised(d.application);
    if (!ProblemDialogs::present(validateApplication(d, m_store, aidTable()), m_dialogs, this))
        return;

    const ApplicationRecord& a = d.application;
    const QString heading = m_adding ? QStringLiteral("Adaugare Cerere") : QStringLiteral("Modificare Cerere");
    // The documents question is handed over as a callback, so ApplicationSaving decides whether to
    // ask it while the dialogs stay here.
    const Result<ApplicationSaving::Saved> stored = ApplicationSaving(m_store).save(a, *m_members, aidTable(), [this] {
        return m_dialogs.mesaj(ApplicationSaving::DocumentsHeading, ApplicationSaving::DocumentsQuestion, Dialogs::DaNu,
                               Dialogs::Question)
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
    // Adding the reason may fail or find nothing to add; only a result of true extends the list on
    // show.
    const Result<bool> reasonAdded = ReasonList(m_context.programFolder()).add(m_reasons, a.motivR);
    if (!reasonAdded.ok())
        fail(QStringLiteral("Memorare Cerere"), reasonAdded.error()); // the application is saved all the same
    else if (reasonAdded.value()) {
        m_ui.motivR->addItem(a.motivR);
        m_ui.motivR->setCurrentIndex(m_ui.motivR->count() - 1);
    }
    // The clearing works on a copy, because the record just saved is const; the supplements on
    // show then match what the status allows.
    ApplicationRecord cleared = a;
    SupplementRules::clearForStatus(cleared);
    m_supplements = cleared;
    showSupplementValues();
    // Set before accept(), and only here, so adaugaCerere() and modificaCerere() return true just
    // for a stored application.
    m_saved = true;
    accept();
}
