/*
 * Creates the controls of the application editor inside the dialog it is given and arranges them
 * in two columns with the command buttons below. The small helpers at the top each make one kind
 * of control and set its object name and limits; the constructor calls them block by block, places
 * the results in grids and rows, and finally chains the Tab order. The controls belong to Qt's
 * parent tree under the dialog, so the pointers kept in the struct are valid only while the dialog
 * lives. No signals are connected here.
 */
#include "gui/applications/ApplicationEditorLayout.h"

#include "applications/ApplicationCodes.h"
#include "applications/ApplicationStatus.h"
#include "gui/applications/CnpEdit.h"
#include "gui/applications/LowercaseValidator.h"
#include "gui/widgets/CapitalsValidator.h"
#include "gui/widgets/DateEdit.h"
#include "gui/widgets/NumericEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Day and month take two digits and the year four: 5 March 2024 shows as 05.03.2024.
const QString DateFormat = QStringLiteral("dd.MM.yyyy");

// The buddy ties the caption to its field, so that a mnemonic in the caption would move the focus
// there and assistive tools can name the field. It may be left null for a caption without a field.
QLabel* caption(const QString& text, QWidget* parent, QWidget* buddy = nullptr)
{
    auto* l = new QLabel(text, parent);
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

// `whole` and `decimals` go to the field's two masks, and the width is fixed in pixels, so the
// rows keep their shape whatever is typed. The object name is read as Latin-1, as in the other
// helpers, so names must stay within that set.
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
    // The validator is made a child of the field and is deleted with it; setValidator() alone does
    // not take ownership.
    e->setValidator(new CapitalsValidator(e));
    return e;
}

// A list to choose from, without free typing. The items keep the order they are given in, so an
// index in the list is also an index in `items`.
QComboBox* list(const char* name, const QStringList& items, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->addItems(items);
    return c;
}

// A list that also takes typed text. The items are added by whoever uses it; a null validator
// leaves the characters unrestricted, with only the length limited.
QComboBox* editableList(const char* name, int maxLength, QValidator* validator, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    // This must come before the two uses of lineEdit() below: a combo box has no line edit until
    // it is editable, and lineEdit() would return null.
    c->setEditable(true);
    // Text confirmed with Enter stays in the field but is not added to the items.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->lineEdit()->setMaxLength(maxLength);
    if (validator) {
        // Callers pass a validator without a parent; adopting it here ties its life to the list's.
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

// Shows an amount in bold, starting at "0" until another text is set. Right alignment and the
// minimum width keep short amounts lined up under each other.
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

// The groups are built first and the outer layouts last, since those need all the groups. A new
// field needs a place in its group's layout and, if it takes the focus, an entry in `tabOrder`.
ApplicationEditorLayout::ApplicationEditorLayout(QDialog* form)
{
    // The application and its holder
    auto* head = new QGroupBox(QStringLiteral("Cererea si titularul"), form);
    cnp = new CnpEdit(head);
    cnp->setObjectName(QStringLiteral("CNPEdit1"));
    cnp->setFixedWidth(130);
    nrCere = numberField("Nr_Cere", 10, 0, 90, head);
    newNumberingBox = tick("NewNo", QStringLiteral("numerotare noua"), head);
    dataCere = new DateEdit(head);
    dataCere->setObjectName(QStringLiteral("DataCereD"));
    dataCere->setDisplayFormat(DateFormat);
    dataCere->setCalendarPopup(true);
    QStringList months;
    // Two-digit texts "01" to "12", padded with a zero: month 3 becomes "03" and stands at index
    // 2, so the index is the month less one.
    for (int m = 1; m <= 12; ++m)
        months.append(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    lunaDec = list("LunaDec", months, head);
    anulDec = numberField("AnulDec", 4, 0, 50, head);
    nrLuni = numberField("Nr_Luni", 2, 0, 36, head);
    titular = capitalsField("Edit2", 32, head); // TITULAR holds 32 characters: nothing is cut when stored
    localit = editableList("Localit", 60, new CapitalsValidator, head);
    adresa = capitalsField("Adresa", 60, head);
    nrMembri = numberField("NrMembri", 4, 0, 50, head);
    // The only number field here with decimals; the others pass 0.
    venitTotal = numberField("VenitTotal", 7, 2, 90, head);
    l416 = tick("L416", QStringLiteral("Ajutor social - VMG"), head);
    asf = tick("ASF", QStringLiteral("Ajutor pentru Sustinerea Familiei"), head);
    modPlata = list("ModPlata", ApplicationCodes::moduriPlata(), head);
    QStringList statuses;
    // The texts follow the order of applicationStatuses(), so row i of the list stands for the
    // i-th status there. Reordering that sequence reorders this list too.
    for (const ApplicationStatus s : applicationStatuses())
        statuses.append(statusText(s));
    statut = list("StatutD", statuses, head);
    cuModifFrame = new QFrame(head);
    cuModifFrame->setObjectName(QStringLiteral("CuModifFrame"));
    cuModifFrame->setFrameShape(QFrame::StyledPanel);
    // The tick is a child of the frame, not of the group, so showing or hiding the frame takes the
    // tick along.
    cuModif = tick("CuModif", QStringLiteral("cu modificare"), cuModifFrame);
    auto* cuModifLayout = new QHBoxLayout(cuModifFrame);
    cuModifLayout->setContentsMargins(6, 2, 6, 2);
    cuModifLayout->addWidget(cuModif);
    // Null validator: a reason may hold any characters, up to 80 when typed.
    motivR = editableList("MotivC", 80, nullptr, head);
    // Kept in a member, unlike the other captions, so that it can be shown and hidden together
    // with the list of reasons.
    reasonLabel = caption(QStringLiteral("motivul respingerii"), head, motivR);
    reasonLabel->setObjectName(QStringLiteral("MotivL"));

    auto* h = new QGridLayout(head);
    // The next free grid row. The first call of a row reads `r` and the last one advances it: the
    // CNP caption and field both land on row 0, then `r` is 1 for the number. A row inserted in
    // between must follow the same pattern, or two rows overlap.
    int r = 0;
    // The CNP and the number on rows of their own, so that the form fits a screen 1024 pixels wide.
    h->addWidget(caption(QStringLiteral("CNP"), head, cnp), r, 0);
    h->addWidget(cnp, r++, 1, Qt::AlignLeft);
    h->addWidget(caption(QStringLiteral("Cererea numarul"), head, nrCere), r, 0);
    auto* numberRow = new QHBoxLayout;
    numberRow->addWidget(nrCere);
    numberRow->addWidget(newNumberingBox);
    numberRow->addStretch(1);
    h->addLayout(numberRow, r++, 1);
    h->addWidget(caption(QStringLiteral("din data"), head, dataCere), r, 0);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(dataCere);
    dateRow->addStretch(1);
    h->addLayout(dateRow, r++, 1);
    // The period's long caption spans both columns so that the captions' column stays narrow.
    auto* periodRow = new QHBoxLayout;
    periodRow->addWidget(caption(QStringLiteral("Ajutorul se acorda incepand cu luna"), head, lunaDec));
    periodRow->addWidget(lunaDec);
    periodRow->addWidget(caption(QStringLiteral("anul"), head, anulDec));
    periodRow->addWidget(anulDec);
    periodRow->addSpacing(12);
    periodRow->addWidget(caption(QStringLiteral("Pe o perioada de"), head, nrLuni));
    periodRow->addWidget(nrLuni);
    periodRow->addWidget(new QLabel(QStringLiteral("luni"), head));
    periodRow->addStretch(1);
    // One call fills the whole row, from column 0 over one row and two columns, so it also does
    // the increment.
    h->addLayout(periodRow, r++, 0, 1, 2);
    h->addWidget(caption(QStringLiteral("Nume si prenume titular"), head, titular), r, 0);
    h->addWidget(titular, r++, 1);
    h->addWidget(caption(QStringLiteral("Localitatea"), head, localit), r, 0);
    h->addWidget(localit, r++, 1);
    h->addWidget(caption(QStringLiteral("Adresa"), head, adresa), r, 0);
    h->addWidget(adresa, r++, 1);
    h->addWidget(caption(QStringLiteral("Numar de membri"), head, nrMembri), r, 0);
    auto* incomeRow = new QHBoxLayout;
    incomeRow->addWidget(nrMembri);
    incomeRow->addSpacing(12);
    incomeRow->addWidget(caption(QStringLiteral("Venit total"), head, venitTotal));
    incomeRow->addWidget(venitTotal);
    incomeRow->addWidget(new QLabel(QStringLiteral("lei"), head));
    incomeRow->addStretch(1);
    h->addLayout(incomeRow, r++, 1);
    auto* otherAid = new QHBoxLayout;
    otherAid->addWidget(l416);
    otherAid->addSpacing(12);
    otherAid->addWidget(asf);
    otherAid->addStretch(1);
    h->addLayout(otherAid, r++, 1);
    h->addWidget(caption(QStringLiteral("Mod de plata din Trezorerie"), head, modPlata), r, 0);
    auto* payRow = new QHBoxLayout;
    payRow->addWidget(modPlata);
    payRow->addStretch(1);
    h->addLayout(payRow, r++, 1);
    h->addWidget(caption(QStringLiteral("Statut dispozitie"), head, statut), r, 0);
    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(statut);
    statusRow->addWidget(cuModifFrame);
    statusRow->addWidget(reasonLabel);
    statusRow->addWidget(motivR, 1);
    // With stretch 0 this gets nothing while the reasons list, with stretch 1, is visible. When
    // that list is hidden, the spacer takes the spare width and the status list and the frame stay
    // at the left.
    statusRow->addStretch(0);
    h->addLayout(statusRow, r++, 1);
    // Spare width goes to the fields; the captions' column keeps the width of its longest caption.
    h->setColumnStretch(1, 1);

    // Risk-based control
    auto* control = new QGroupBox(QStringLiteral("Date pentru Controlul bazat pe profilul de risc"), form);
    stCiv = list("StCiv", ApplicationCodes::stariCivile(), control);
    sitScol = list("SitScol", ApplicationCodes::situatiiScolare(), control);
    // Typed text is limited to 24 characters and checked by the lowercase validator; the known
    // situations are added on the next line because the helper takes no items.
    sitProf = editableList("SitProf", 24, new LowercaseValidator, control);
    sitProf->addItems(ApplicationCodes::situatiiProfesionale());
    nrCam = numberField("NrCam", 2, 0, 36, control);
    asig = tick("Asig", QStringLiteral("Asigurare pentru locuinta"), control);
    auto* c = new QGridLayout(control);
    c->addWidget(caption(QStringLiteral("Stare civila"), control, stCiv), 0, 0);
    c->addWidget(stCiv, 0, 1);
    c->addWidget(caption(QStringLiteral("Situatie scolara"), control, sitScol), 0, 2);
    c->addWidget(sitScol, 0, 3);
    c->addWidget(caption(QStringLiteral("Situatie profesionala"), control, sitProf), 1, 0);
    c->addWidget(sitProf, 1, 1);
    // The rooms' caption may reach under the schooling's list: the last column stays as narrow as that list.
    auto* roomsRow = new QHBoxLayout;
    roomsRow->addWidget(caption(QStringLiteral("Numar camere ocupate"), control, nrCam));
    roomsRow->addWidget(nrCam);
    roomsRow->addStretch(1);
    // Row 1, starting at column 2 and spanning two columns, so the caption and its field share the
    // space of the schooling caption and list above.
    c->addLayout(roomsRow, 1, 2, 1, 2);
    c->addWidget(asig, 2, 1, 1, 3);
    // Both list columns grow equally, while the caption columns do not.
    c->setColumnStretch(1, 1);
    c->setColumnStretch(3, 1);

    // Children
    auto* children = new QGroupBox(QStringLiteral("Total copii:"), form);
    copii14 = numberField("Copii14", 2, 0, 36, children);
    copii18 = numberField("Copii18", 2, 0, 36, children);
    auto* ch = new QHBoxLayout(children);
    ch->addWidget(caption(QStringLiteral("Cu varsta pana la 14 ani"), children, copii14));
    ch->addWidget(copii14);
    ch->addSpacing(24);
    ch->addWidget(caption(QStringLiteral("Cu varsta peste 14 ani"), children, copii18));
    ch->addWidget(copii18);
    ch->addStretch(1);

    // Members
    auto* members = new QGroupBox(QStringLiteral("LISTA MEMBRILOR"), form);
    // Starts without rows; the four columns match the four headers below, and the resize modes
    // further down address them by index 0 to 3.
    memberGrid = new QTableWidget(0, 4, members);
    memberGrid->setObjectName(QStringLiteral("MembriGrid"));
    memberGrid->setHorizontalHeaderLabels(
        {QStringLiteral("Titular"), QStringLiteral("CNP"), QStringLiteral("Venit"), QStringLiteral("Calitate")});
    // Cells cannot be edited in place, and at most one whole row can be selected, so the modify
    // and delete buttons have a single member to act on.
    memberGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    memberGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    memberGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    memberGrid->setAlternatingRowColors(true);
    memberGrid->verticalHeader()->setVisible(false);
    // Row height follows the font: a font 16 pixels high gives rows of 22.
    memberGrid->verticalHeader()->setDefaultSectionSize(memberGrid->fontMetrics().height() + 6);
    // The name column takes the width left over; the other three fit their contents.
    memberGrid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    memberGrid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    memberGrid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    memberGrid->horizontalHeader()->setSectionResizeMode(3, QHeaderView::ResizeToContents);
    memberGrid->setMinimumSize(360, 150);
    totalsFromMembersBox = tick("Actualizare", QStringLiteral("Actualizare in cerere"), members);
    totalsFromMembersBox->setToolTip(
        QStringLiteral("Numarul de membri, venitul total si numarul copiilor se iau din lista membrilor"));
    addMemberButton = button("AddMembruB", QStringLiteral("Adauga membru"), members);
    modifyMemberButton = button("ModMembruB", QStringLiteral("Modifica membru"), members);
    deleteMemberButton = button("DelMembruB", QStringLiteral("Sterge membru"), members);
    auto* mb = new QHBoxLayout;
    mb->addWidget(addMemberButton);
    mb->addWidget(modifyMemberButton);
    mb->addWidget(deleteMemberButton);
    auto* ml = new QVBoxLayout(members);
    ml->addWidget(memberGrid, 1);
    ml->addWidget(totalsFromMembersBox);
    ml->addLayout(mb);

    // Aid and supplements
    auto* aid = new QGroupBox(QStringLiteral("AJUTOARE ACORDATE"), form);
    cuAjut = tick("CuAjut", QStringLiteral("Ajutor de incalzire cu Combustibilizi solizi/petrolieri"), aid);
    solidFuelBox = tick("SupL", QStringLiteral("Supliment Comb.solizi/petrol."), aid);
    gasSupplementButton = button("SupGB", QStringLiteral("Supliment Gaze naturale"), aid);
    thermalSupplementButton = button("SupTB", QStringLiteral("Supliment energie Termica"), aid);
    electricitySupplementButton = button("SubEB", QStringLiteral("Supliment energie Electrica"), aid);
    solidFuelValue = valueLabel("ValL", aid);
    gasValue = valueLabel("ValG", aid);
    thermalValue = valueLabel("ValT", aid);
    electricityValue = valueLabel("ValE", aid);
    auto* a = new QGridLayout(aid);
    a->addWidget(cuAjut, 0, 0, 1, 3);
    auto* supHead = new QLabel(QStringLiteral("- Suplimente"), aid);
    QFont bold = supHead->font();
    bold.setBold(true);
    supHead->setFont(bold);
    a->addWidget(supHead, 1, 0, 1, 3);
    // Each control is paired with the label showing its amount. The first type is QWidget because
    // the solid fuel entry is a tick and the others are buttons.
    const std::pair<QWidget*, QLabel*> supplements[] = {{solidFuelBox, solidFuelValue},
                                                        {gasSupplementButton, gasValue},
                                                        {thermalSupplementButton, thermalValue},
                                                        {electricitySupplementButton, electricityValue}};
    // Rows 0 and 1 hold the aid tick and the heading, so the supplements take rows 2 to 5.
    int sr = 2;
    // Inside the loop `control` means the pair's widget and hides the group box of the same name,
    // which is used again further down.
    for (const auto& [control, value] : supplements) {
        a->addWidget(control, sr, 0);
        a->addWidget(value, sr, 1);
        a->addWidget(new QLabel(QStringLiteral("lei/luna"), aid), sr, 2);
        ++sr;
    }
    a->setColumnStretch(0, 1);

    // The ampersand marks the mnemonic letter: Alt+M saves and Alt+R cancels. Both buttons have
    // the form itself as parent, as they stand outside the groups.
    saveButton = button("SaveBut", QStringLiteral("&Memoreaza"), form);
    cancelButton = button("RenuntBut", QStringLiteral("&Renunt"), form);
    saveButton->setMinimumWidth(110);
    cancelButton->setMinimumWidth(110);

    auto* left = new QVBoxLayout;
    left->addWidget(head);
    left->addWidget(control);
    left->addWidget(children);
    // Spare height collects below the groups on the left, while on the right the members group
    // takes it and its grid grows.
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(members, 1);
    right->addWidget(aid);
    auto* columns = new QHBoxLayout;
    // The columns share the width 3 to 2 as far as their minimum sizes allow: about 600 and 400
    // out of 1000 pixels.
    columns->addLayout(left, 3);
    columns->addLayout(right, 2);
    auto* commands = new QHBoxLayout;
    commands->addStretch(1);
    commands->addWidget(saveButton);
    commands->addWidget(cancelButton);
    // Built on the form, this becomes the dialog's own layout; the nested layouts have no parent
    // until they are added to it or to one another.
    auto* main = new QVBoxLayout(form);
    main->addLayout(columns, 1);
    main->addLayout(commands);

    // The order a clerk fills the fields in; Enter follows it too.
    tabOrder = {cnp,
                nrCere,
                newNumberingBox,
                dataCere,
                lunaDec,
                anulDec,
                nrLuni,
                titular,
                localit,
                adresa,
                nrMembri,
                venitTotal,
                l416,
                asf,
                modPlata,
                statut,
                cuModif,
                motivR,
                stCiv,
                sitScol,
                sitProf,
                nrCam,
                asig,
                copii14,
                copii18,
                memberGrid,
                totalsFromMembersBox,
                addMemberButton,
                modifyMemberButton,
                deleteMemberButton,
                cuAjut,
                solidFuelBox,
                gasSupplementButton,
                thermalSupplementButton,
                electricitySupplementButton,
                saveButton,
                cancelButton};
    // Each call places a widget directly after its predecessor, so the pairs must be chained from
    // front to back: (cnp, nrCere), then (nrCere, newNumberingBox), and so on. The loop starts at
    // 1 because the first widget has no predecessor.
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);

    // Lists size to a few characters, not to their longest item or their 60-80 character limit;
    // the short fixed lists show their longest item whole.
    for (QComboBox* combo : {stCiv, sitScol, sitProf})
        combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The width hint comes from 12 characters instead of the items, so filling these lists later
    // does not widen the form.
    for (QComboBox* combo : {localit, motivR}) {
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(12);
    }
}
