/*
 * Builds the administrator's dialog and carries values between its boxes and AdminSettings.
 * loadFields fills the boxes from the stored data, fieldsData lays the boxes over a copy of that
 * data, and saving or recalculating stores the result. The password, folder, encryption and
 * template commands act at once, without waiting for the save button. Buttons that depend on the
 * month or on the runtime context start disabled until setRecalcSources or setLocationSources
 * supplies them. A change of server ends with the dialog closed and the end-of-program callback
 * called, because the new folder is used from the next start.
 */
#include "gui/admin/AdminForm.h"

#include "admin/AdminPassword.h"
#include "admin/AdminSettings.h"
#include "admin/AdminValidation.h"
#include "admin/Counties.h"
#include "admin/DataLocations.h"
#include "admin/TemplateCatalog.h"
#include "admin/TemplateCustomization.h"
#include "applications/MonthRecalculation.h"
#include "backup/BackupEncryption.h"
#include "core/FileOps.h"
#include "core/RuntimeContext.h"
#include "core/Settings.h"
#include "core/SettingsKeys.h"
#include "documents/RecoverySheet.h"
#include "gui/widgets/CapitalsValidator.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/EnterMovesFocus.h"
#include "gui/widgets/NumericEdit.h"
#include "gui/widgets/ProblemDialogs.h"
#include "months/MonthInWork.h"
#include "store/history/HistoryTexts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSysInfo>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The label is aligned right so that its text ends next to the field in the following grid column.
// The parent owns it.
QLabel* caption(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// One title for all messages of the recalculation, whether it was refused, failed or finished.
const QString RecalcHeading = QStringLiteral("Recalculare cereri");

} // namespace

// The order inside matters: widgets first, then the county signal and the Enter handling, which
// look at widgets already made, and loadFields last, because it writes into nearly all of them.
// The three references are kept, not owned, and must outlive the form.
AdminForm::AdminForm(AdminSettings& admin, Settings& settings, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_admin(admin),
      m_settings(settings), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("TForm4"));
    setWindowTitle(QStringLiteral("Administrare program"));

    // Town hall
    auto* townBox = new QGroupBox(QStringLiteral("Date primarie"), this);
    auto* town = new QGridLayout(townBox);
    m_unitKind = new QComboBox(townBox);
    m_unitKind->setObjectName(QStringLiteral("UAT"));
    m_unitKind->addItems(AdminData::uatKinds());
    // textField makes the box a child of the form; adding it to the grid below moves it under
    // townBox. The same holds for all the fields made by textField and numberField.
    m_unitName = textField("Localit", 32);
    // The validator's parent is the box itself, so both are deleted together.
    m_unitName->setValidator(new CapitalsValidator(m_unitName));
    m_unitName->setPlaceholderText(QStringLiteral("denumirea UAT"));
    m_fiscalCode = textField("CodFiscal", 16);
    m_county = new QComboBox(townBox);
    m_county->setObjectName(QStringLiteral("JudetC"));
    m_county->setMaxVisibleItems(16);
    // The position in the list is what gets stored: loadFields and fieldsData exchange it with
    // d.judet as a plain index. The items must therefore stay in the order of Counties, without
    // sorting or an extra first entry.
    for (int i = 0; i < Counties::Count; ++i)
        m_county->addItem(Counties::name(i));
    // A combo box selects its first item by itself when it is filled. Going back to -1 shows that
    // no county is chosen yet, and since fillCountyCode is connected further down, neither step
    // fills in a code.
    m_county->setCurrentIndex(-1);
    m_countyCode = textField("CodJud", 16);
    m_countyCode->setMaximumWidth(60);
    m_localityKind = new QComboBox(townBox);
    m_localityKind->setObjectName(QStringLiteral("ComboBox1"));
    // Stored by position in d.tipLoc, so the order of this list matters; the unit kind above is
    // stored by its text instead.
    m_localityKind->addItems(AdminData::localityKinds());
    m_mayor = textField("Edit7", 32);
    m_secretary = textField("SecretarN", 32);
    m_preparedBy = textField("IntocmitN", 32);
    m_accountant = textField("ContabilN", 32);
    m_director = textField("DirectorN", 32);
    m_useOffice = new QCheckBox(QStringLiteral("Utilizeaza Office 2010"), townBox);
    m_useOffice->setObjectName(QStringLiteral("CuOLE"));

    // r is the current grid row and moves on only with the last widget of a row. The county shows
    // it: its caption, the list and the code's caption all use row 2, and the code box, added with
    // r++, leaves r at 3.
    int r = 0;
    town->addWidget(m_unitKind, r, 0);
    town->addWidget(m_unitName, r++, 1, 1, 3);
    town->addWidget(caption(QStringLiteral("Cod fiscal"), townBox), r, 0);
    town->addWidget(m_fiscalCode, r++, 1, 1, 3);
    town->addWidget(caption(QStringLiteral("Judetul"), townBox), r, 0);
    town->addWidget(m_county, r, 1);
    town->addWidget(caption(QStringLiteral("Cod judet"), townBox), r, 2);
    town->addWidget(m_countyCode, r++, 3);
    town->addWidget(caption(QStringLiteral("Tip localitate"), townBox), r, 0);
    town->addWidget(m_localityKind, r++, 1);
    // The order here is the order on screen, and the Enter key's handling below finds these fields
    // by type, so a new person needs an entry here and a line in loadFields and in fieldsData.
    const std::pair<const char*, QLineEdit*> people[] = {{"Primar", m_mayor},
                                                         {"Secretar", m_secretary},
                                                         {"Intocmit", m_preparedBy},
                                                         {"Contabil", m_accountant},
                                                         {"Director", m_director}};
    for (const auto& [label, field] : people) {
        town->addWidget(caption(QString::fromLatin1(label), townBox), r, 0);
        town->addWidget(field, r++, 1, 1, 3);
    }
    town->addWidget(m_useOffice, r++, 1, 1, 3);
    town->setColumnStretch(1, 1);
    // r is now one past the last used row. The empty row takes all the spare height, which keeps
    // the fields packed at the top when the box is stretched.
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
        // The first bracket has no lower limit. From the second on, the label repeats the upper
        // limit of the bracket before it: for n = 2 it is named Cap1, sits at index 0 and shows
        // what Lim1 holds.
        if (n > 1) {
            aid->addWidget(new QLabel(QStringLiteral("peste"), aidBox), row, 0);
            auto* cap = new QLabel(aidBox);
            cap->setObjectName(QStringLiteral("Cap%1").arg(n - 1));
            cap->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            cap->setMinimumWidth(40);
            m_lowerLimits[n - 2] = cap;
            aid->addWidget(cap, row, 1);
        }
        aid->addWidget(new QLabel(QStringLiteral("pana la"), aidBox), row, 2);
        m_limits[n - 1] = numberField(QStringLiteral("Lim%1").arg(n));
        m_amounts[n - 1] = numberField(QStringLiteral("Cu%1").arg(n));
        aid->addWidget(m_limits[n - 1], row, 3);
        aid->addWidget(m_amounts[n - 1], row, 4);
        // The label that bracket n feeds belongs to bracket n + 1 and is created only on the next
        // pass. This works because the limits are first filled by loadFields, after the loop.
        // Bracket 11 has no successor, so it is left out.
        if (n <= 10)
            connect(m_limits[n - 1], &QLineEdit::textChanged, this, [this, n] { showLowerLimit(n); });
        ++row;
    }
    aid->setRowStretch(row, 1);

    // Supplements
    auto* supBox = new QGroupBox(QStringLiteral("Valori supliment lunar energie"), this);
    auto* sup = new QGridLayout(supBox);
    m_solidFuelSupplement = numberField(QStringLiteral("IndL"));
    m_gasSupplement = numberField(QStringLiteral("IndG"));
    m_heatSupplement = numberField(QStringLiteral("IndT"));
    m_electricitySupplement = numberField(QStringLiteral("IndE"));
    m_onlyElectricitySupplement = numberField(QStringLiteral("IndE2"));
    // The fifth supplement is added by hand after the loop, since its caption is a wrapped text of
    // two lines.
    const std::pair<const char*, NumericEdit*> supplements[] = {
        {"Combustibili solizi / petrolieri", m_solidFuelSupplement},
        {"Gaze naturale", m_gasSupplement},
        {"Energie termica", m_heatSupplement},
        {"Energie electrica", m_electricitySupplement}};
    // The counter of the town hall grid is used again, so it has to start over for this grid.
    r = 0;
    for (const auto& [label, field] : supplements) {
        sup->addWidget(caption(QString::fromLatin1(label), supBox), r, 0);
        sup->addWidget(field, r++, 1);
    }
    auto* onlySource =
        new QLabel(QStringLiteral("(In situatia cand este singura sursa de energie utilizata)."), supBox);
    onlySource->setWordWrap(true);
    // Two lines, however tall the column beside it makes the form.
    onlySource->setMinimumHeight(2 * onlySource->fontMetrics().lineSpacing());
    onlySource->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sup->addWidget(onlySource, r, 0);
    sup->addWidget(m_onlyElectricitySupplement, r++, 1);
    sup->setColumnStretch(0, 1);

    // Password
    auto* passBox = new QGroupBox(QStringLiteral("Schimbare parola"), this);
    passBox->setToolTip(QStringLiteral("Schimbarea parolei administrator."));
    auto* pass = new QGridLayout(passBox);
    m_newPassword = textField("Edit2", 32);
    m_newPassword->setEchoMode(QLineEdit::Password);
    m_newPasswordAgain = textField("Edit3", 32);
    m_newPasswordAgain->setEchoMode(QLineEdit::Password);
    m_changePasswordButton = new QPushButton(QStringLiteral("&Schimba parola"), passBox);
    m_changePasswordButton->setObjectName(QStringLiteral("ChangePassB"));
    pass->addWidget(caption(QStringLiteral("Parola noua"), passBox), 0, 0);
    pass->addWidget(m_newPassword, 0, 1);
    pass->addWidget(caption(QStringLiteral("Inca odata"), passBox), 1, 0);
    pass->addWidget(m_newPasswordAgain, 1, 1);
    pass->addWidget(m_changePasswordButton, 2, 1);
    connect(m_changePasswordButton, &QPushButton::clicked, this, &AdminForm::changePass);

    // Where the data and the automatic backups are
    auto* pathBox = new QGroupBox(QStringLiteral("Copie de siguranta automata / Lucru in retea"), this);
    auto* paths = new QGridLayout(pathBox);
    m_backupFolder = new QLabel(pathBox);
    m_backupFolder->setObjectName(QStringLiteral("CaleSalvari"));
    m_serverFolder = new QLabel(pathBox);
    m_serverFolder->setObjectName(QStringLiteral("CaleServer"));
    // A folder is read on one line: the form widens for it as far as the screen
    // lets it (showEvent); a longer one is shortened in its middle, whole in its hint.
    for (QLabel* l : {m_backupFolder, m_serverFolder}) {
        l->setTextFormat(Qt::PlainText);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // With the width ignored, the length of a folder has no say in the layout; otherwise a
        // long path would force its column wide, and changing the shortened text would change the
        // width it was shortened for. The height still follows the font.
        l->setSizePolicy(QSizePolicy::Ignored, l->sizePolicy().verticalPolicy());
        // The form watches the labels' resize events, and eventFilter shortens the folder again
        // for the new width.
        l->installEventFilter(this);
    }
    // Each folder under its caption and buttons, across the whole box.
    paths->addWidget(caption(QStringLiteral("Cale Salvari :"), pathBox), 0, 0);
    paths->addWidget(m_backupFolder, 1, 0, 1, 4);
    paths->addWidget(caption(QStringLiteral("Cale Server :"), pathBox), 2, 0);
    paths->addWidget(m_serverFolder, 3, 0, 1, 4);
    paths->setColumnStretch(1, 1);
    // The first parameter is a reference to the member pointer, so the helper both creates the
    // button and stores it. The handler is a pointer to a member function, which lets all four
    // buttons share the same setup.
    auto locationButton = [&](QPushButton*& button, const char* name, const QString& text, const QString& hint,
                              void (AdminForm::*handler)(), int row, int column) {
        button = new QPushButton(text, pathBox);
        button->setObjectName(QString::fromLatin1(name));
        button->setToolTip(hint);
        // Stays so until setLocationSources brings a context, which the folder checks need.
        button->setEnabled(false);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, handler);
        paths->addWidget(button, row, column);
    };
    locationButton(m_chooseBackupButton, "ModiSaveB", QStringLiteral("Modifica"),
                   QStringLiteral("Modificare cale salvari automate."), &AdminForm::chooseBackupFolder, 0, 2);
    locationButton(m_disableBackupButton, "DelSaveB", QStringLiteral("Sterge"),
                   QStringLiteral("Stergere cale salvari automate."), &AdminForm::disableAutomaticBackup, 0, 3);
    locationButton(m_chooseServerButton, "ModiCaleB", QStringLiteral("Modifica"),
                   QStringLiteral("Modificare cale server."), &AdminForm::chooseServer, 2, 2);
    locationButton(m_disconnectServerButton, "DelCaleB", QStringLiteral("Sterge"),
                   QStringLiteral("Stergere cale server. Lucru local."), &AdminForm::disconnectServer, 2, 3);

    // Encrypted backups
    auto* cryptBox = new QGroupBox(QStringLiteral("Criptare salvari"), this);
    cryptBox->setToolTip(QStringLiteral("Salvarile care pleaca din primarie se scriu criptate, cu o parola a "
                                        "primariei."));
    auto* crypt = new QGridLayout(cryptBox);
    m_encryptionState = new QLabel(cryptBox);
    m_encryptionState->setObjectName(QStringLiteral("CriptareL"));
    m_encryptionState->setWordWrap(true);
    m_backupPassphrase = textField("ParolaSalv", 128);
    m_backupPassphrase->setEchoMode(QLineEdit::Password);
    m_backupPassphraseAgain = textField("ParolaSalv2", 128);
    m_backupPassphraseAgain->setEchoMode(QLineEdit::Password);
    m_encryptButton = new QPushButton(QStringLiteral("&Cripteaza salvarile"), cryptBox);
    m_encryptButton->setObjectName(QStringLiteral("CriptareB"));
    m_stopEncryptionButton = new QPushButton(QStringLiteral("Fara criptare"), cryptBox);
    m_stopEncryptionButton->setObjectName(QStringLiteral("FaraCriptareB"));
    crypt->addWidget(m_encryptionState, 0, 0, 1, 3);
    crypt->addWidget(caption(QStringLiteral("Parola salvarilor"), cryptBox), 1, 0);
    crypt->addWidget(m_backupPassphrase, 1, 1, 1, 2);
    crypt->addWidget(caption(QStringLiteral("Inca odata"), cryptBox), 2, 0);
    crypt->addWidget(m_backupPassphraseAgain, 2, 1, 1, 2);
    crypt->addWidget(m_encryptButton, 3, 1);
    crypt->addWidget(m_stopEncryptionButton, 3, 2);
    // Both stay disabled until showEncryptionState decides: the first needs only a context, the
    // second also needs encryption to be on.
    for (QPushButton* b : {m_encryptButton, m_stopEncryptionButton}) {
        b->setAutoDefault(false);
        b->setEnabled(false);
    }
    connect(m_encryptButton, &QPushButton::clicked, this, &AdminForm::setBackupEncryption);
    connect(m_stopEncryptionButton, &QPushButton::clicked, this, &AdminForm::stopBackupEncryption);

    // Commands
    m_recalculateButton = new QPushButton(QStringLiteral("&Recalculeaza cererile"), this);
    m_recalculateButton->setObjectName(QStringLiteral("RecalcB"));
    m_recalculateButton->setEnabled(false); // until the program says where the month's applications are
    connect(m_recalculateButton, &QPushButton::clicked, this, &AdminForm::recalculateApplications);
    m_saveButton = new QPushButton(QStringLiteral("Memoreaza si inchide"), this);
    m_saveButton->setObjectName(QStringLiteral("Memo"));
    connect(m_saveButton, &QPushButton::clicked, this, &AdminForm::saveAndClose);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter in a field would
    // then press one of them. The password button was created earlier without this setting and
    // gets it here.
    for (QPushButton* b : {m_recalculateButton, m_saveButton, m_changePasswordButton}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto* left = new QVBoxLayout;
    left->addWidget(townBox, 1);
    left->addWidget(passBox);
    auto* right = new QVBoxLayout;
    right->addWidget(supBox);
    right->addWidget(pathBox);
    right->addWidget(cryptBox);
    right->addStretch(1);
    auto* columns = new QHBoxLayout;
    // The outer columns share the spare width equally, and the aid table, with stretch 0, keeps
    // the width its fixed fields need.
    columns->addLayout(left, 3);
    columns->addWidget(aidBox, 0);
    columns->addLayout(right, 3);
    // "Modifica modele de listare": each template of the catalog offered for editing and restoring.
    m_templatesButton = new QPushButton(QStringLiteral("Modifica modele de listare"), this);
    m_templatesButton->setObjectName(QStringLiteral("ModeleB"));
    m_templatesButton->setAutoDefault(false);
    m_templatesButton->setEnabled(false);
    m_templatesMenu = new QMenu(m_templatesButton);
    m_templatesMenu->setObjectName(QStringLiteral("Pop1"));
    // Builds a tree of submenus from each template's list of levels. With the levels A, B for one
    // template and A, C for another, the first creates A and B, and the second finds A again and
    // adds only C beneath it.
    for (const CarriedTemplate& t : TemplateCatalog::all()) {
        // A template without menu levels is not offered for editing or restoring.
        if (t.menu.isEmpty())
            continue;
        QMenu* menu = m_templatesMenu;
        for (const QString& level : t.menu) {
            QMenu* next = nullptr;
            // An existing submenu is recognised by its title. The test on a->menu() keeps a plain
            // command with the same text from being taken for a level.
            for (QAction* a : menu->actions())
                if (a->menu() && a->text() == level)
                    next = a->menu();
            if (!next)
                next = menu->addMenu(level);
            menu = next;
        }
        // The handlers capture their own copy of the file name and look the entry up again when
        // clicked, so they hold no reference to the loop's element.
        const QString file = t.file;
        menu->addAction(QStringLiteral("Modifica modelul"), this, [this, file] { editTemplate(file); })
            ->setObjectName(t.editItem);
        menu->addAction(QStringLiteral("Refa modelul initial"), this, [this, file] { restoreTemplate(file); })
            ->setObjectName(t.restoreItem);
    }
    // The point (0, height) is the button's lower left corner, so the menu opens directly below
    // it.
    connect(m_templatesButton, &QPushButton::clicked, this,
            [this] { m_templatesMenu->popup(m_templatesButton->mapToGlobal(QPoint(0, m_templatesButton->height()))); });

    auto* commands = new QHBoxLayout;
    commands->addWidget(m_recalculateButton);
    commands->addWidget(m_templatesButton);
    commands->addStretch(1);
    commands->addWidget(m_saveButton);
    auto* main = new QVBoxLayout(this);
    main->addLayout(columns);
    main->addLayout(commands);

    // Connected only after the list was filled and reset, so that building the list does not count
    // as a choice of county.
    connect(m_county, &QComboBox::currentIndexChanged, this, &AdminForm::fillCountyCode);

    // Enter moves on, as in every form of the program; from the repeated password to
    // "&Memoreaza"; on a focused button it presses it. No button is a default one:
    // Enter in a field never stores or runs anything.
    QList<QWidget*> fields;
    // The search covers the whole form, so a field created below this point would be left out of
    // the Enter order. The repeated password is excluded because it gets its own target just
    // after.
    for (QWidget* w : findChildren<QWidget*>())
        if ((qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QCheckBox*>(w))
            && w != m_newPasswordAgain)
            fields.append(w);
    EnterMovesFocus* enter = EnterMovesFocus::install(this, fields);
    enter->onEnter(m_newPasswordAgain, [this] { m_saveButton->setFocus(); });
    // This too must come after the last button is made. click() does nothing on a disabled button,
    // so commands waiting for their sources stay out of reach of Enter as well.
    for (QPushButton* button : findChildren<QPushButton*>())
        enter->onEnter(button, [button] { button->click(); });

    // Setting the limits also fires textChanged, which fills the lower limit labels for the first
    // time.
    loadFields();
}

// The length limit holds for text set by the program as well as for typed text. The object name is
// the one given, as plain Latin-1.
QLineEdit* AdminForm::textField(const char* name, int maxLength)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maxLength);
    return e;
}

// Limits, amounts and supplements share this one format; fieldsData reads them back with
// wholeValue, so the fields are set up without decimals.
NumericEdit* AdminForm::numberField(const QString& name)
{
    auto* e = new NumericEdit(this);
    e->setObjectName(name);
    e->setMaskInt(4);
    e->setMaskZec(0);
    e->setFixedWidth(60);
    return e;
}

// Overwrites whatever is typed in these boxes with the data held by m_admin. The password and
// passphrase boxes are not touched.
void AdminForm::loadFields()
{
    const AdminData& d = m_admin.data();
    // The kind is found by its text. One that is not in the list gives -1, and the box then shows
    // nothing selected.
    m_unitKind->setCurrentIndex(m_unitKind->findText(d.uat));
    m_unitName->setText(d.primaria.toUpper());
    m_fiscalCode->setText(d.codFiscal);
    {
        // Loading is not a choice by the user, so fillCountyCode must not answer it; the code
        // comes from the stored data on the line after the block. The braces end the blocking
        // right after the index is set.
        const QSignalBlocker block(m_county);
        m_county->setCurrentIndex(d.judet);
    }
    m_countyCode->setText(d.codJud);
    m_mayor->setText(d.primar);
    m_secretary->setText(d.secretar);
    m_preparedBy->setText(d.intocmit);
    m_accountant->setText(d.contabil);
    m_director->setText(d.director);
    m_localityKind->setCurrentIndex(d.tipLoc);
    // A limit whose text changes here updates the lower limit label of the next bracket through
    // textChanged, so the labels need no loading of their own.
    for (int n = 0; n < AdminData::AidRows; ++n) {
        m_limits[n]->setValue(d.lim[n]);
        m_amounts[n]->setValue(d.cu[n]);
    }
    m_solidFuelSupplement->setValue(d.indL);
    m_gasSupplement->setValue(d.indG);
    m_heatSupplement->setValue(d.indT);
    m_electricitySupplement->setValue(d.indE);
    m_onlyElectricitySupplement->setValue(d.indE2);
    m_useOffice->setChecked(d.cuOle);
    showFolder(m_backupFolder, d.caleSalvari);
    showFolder(m_serverFolder, d.caleServer);
}

// Shows the form as a modal dialog and returns once it is closed. The data is loaded before, so
// that the boxes start from the stored values, and again after, so that edits given up by closing
// are gone at the next opening.
void AdminForm::showAdmin()
{
    loadFields();
    m_unitName->setFocus();
    exec();
    // A typed password does not stay in the form between openings.
    m_newPassword->clear();
    m_newPasswordAgain->clear();
    // m_admin can hold values that were not stored: saveAndClose and recalculateApplications hand
    // it the typed data before saving, and the save may fail. Reading the settings again drops
    // such values before the boxes are refilled.
    m_admin.loadAdminSettings();
    loadFields();
}

// Proposes the usual code for the chosen county, but only into an empty box: a code already there
// stays, even if the county is changed afterwards. With no county chosen the index is -1 and there
// is nothing to look up.
void AdminForm::fillCountyCode()
{
    if (m_countyCode->text().isEmpty() && m_county->currentIndex() >= 0)
        m_countyCode->setText(Counties::defaultCode(m_county->currentIndex()));
}

// row counts from 1. The upper limit of bracket row goes to the label on the next bracket: for row
// 3, the text of Lim3 goes to index 2, the label Cap3, which stands beside bracket 4. Valid for 1
// to 10.
void AdminForm::showLowerLimit(int row)
{
    m_lowerLimits[row - 1]->setText(m_limits[row - 1]->text());
}

// Runs in a fixed order: read and normalise the boxes, show the normalised text, validate, hand
// over to m_admin, store, close. A refusal or a failed save leaves the form open with what was
// typed.
void AdminForm::saveAndClose()
{
    const AdminData d = fieldsData();
    // The boxes show what is stored.
    m_unitName->setText(d.primaria);
    m_fiscalCode->setText(d.codFiscal);
    m_countyCode->setText(d.codJud);
    // Nothing has reached m_admin yet, so data that is refused here leaves the current settings as
    // they were.
    if (!ProblemDialogs::present(AdminValidation::validateAdminData(d), m_dialogs, this))
        return;

    // Has to come before the save, which takes no argument and works from the data m_admin holds.
    m_admin.setData(d);
    if (Status s = m_admin.saveAdminSettings(); !s) {
        m_dialogs.mesaj(QStringLiteral("Administrare program"), QStringLiteral("\r") + s.error(), Dialogs::OK,
                        Dialogs::Error);
        return;
    }
    // Ends exec() in showAdmin, which then reloads the settings.
    accept();
}

// Gives the data as the boxes show it, already normalised, and changes neither the boxes nor
// m_admin. Used both for saving and before a recalculation, so the two store the same thing for
// the same input.
AdminData AdminForm::fieldsData() const
{
    // Starting from the current data keeps the values that have no editable box here, such as the
    // backup and server folders, which have their own commands. Starting from an empty AdminData
    // would erase them at the next save.
    AdminData d = m_admin.data();
    d.uat = m_unitKind->currentText();
    d.primaria = m_unitName->text();
    d.codFiscal = m_fiscalCode->text();
    // -1 when no county is chosen; the same value in loadFields leaves the list without a
    // selection.
    d.judet = m_county->currentIndex();
    d.codJud = m_countyCode->text();
    d.primar = m_mayor->text();
    d.secretar = m_secretary->text();
    d.intocmit = m_preparedBy->text();
    d.contabil = m_accountant->text();
    d.director = m_director->text();
    d.tipLoc = m_localityKind->currentIndex();
    for (int n = 0; n < AdminData::AidRows; ++n) {
        d.lim[n] = m_limits[n]->wholeValue();
        d.cu[n] = m_amounts[n]->wholeValue();
    }
    d.indL = m_solidFuelSupplement->wholeValue();
    d.indG = m_gasSupplement->wholeValue();
    d.indT = m_heatSupplement->wholeValue();
    d.indE = m_electricitySupplement->wholeValue();
    d.indE2 = m_onlyElectricitySupplement->wholeValue();
    d.cuOle = m_useOffice->isChecked();
    return AdminValidation::normalised(d);
}

// Takes over the functions the recalculation needs. The button is enabled only when both the month
// and the data folder are given, and a later call without them disables it again. logChange may be
// missing; it is tested where it is used.
void AdminForm::setRecalcSources(RecalcSources sources)
{
    m_recalcSources = std::move(sources);
    m_recalculateButton->setEnabled(m_recalcSources.monthInWork && m_recalcSources.dataFolder);
}

// Stores the form's values, then recomputes the applications of the month in work with the stored
// aid table. It can take a while, so progress is shown in a counter. The form stays open
// afterwards.
void AdminForm::recalculateApplications()
{
    if (!m_recalcSources.monthInWork || !m_recalcSources.dataFolder)
        return;
    // The amounts written must be the ones stored: what the form shows is saved first.
    m_admin.setData(fieldsData());
    if (Status s = m_admin.saveAdminSettings(); !s) {
        m_dialogs.mesaj(RecalcHeading, QStringLiteral("\r") + s.error(), Dialogs::OK, Dialogs::Error);
        return;
    }
    // Index 0 means that no month has been chosen. The form's values are already stored at this
    // point, so only the recalculation is refused.
    const int month = m_recalcSources.monthInWork->index();
    if (month == 0) {
        m_dialogs.mesaj(RecalcHeading, QStringLiteral("Alegeti mai intai o luna de la butonul Perioada!"), Dialogs::OK,
                        Dialogs::Error);
        return;
    }

    // The recalculation knows nothing of the window: it reports the number of steps once it starts
    // and then each step, and these two functions turn that into the counter.
    MonthRecalculation::Progress progress;
    progress.started = [this](int steps) { m_dialogs.showCounter(QStringLiteral("Recalculez cererile..."), steps); };
    progress.step = [this] { m_dialogs.stepCounter(); };
    // The history row goes in with the recalculated rows.
    const Result<qint64> done = MonthRecalculation::recalculeaza(
        m_recalcSources.dataFolder(), month, m_admin.data().aidTable(), progress, [this] {
            // Without a log function the step counts as done, so a missing history does not stop
            // the recalculation.
            if (m_recalcSources.logChange)
                m_recalcSources.logChange(HistoryTexts::RecalculareCereri);
            return Status::success();
        });
    // Hidden before the result is looked at, so the counter is gone on success and on failure, and
    // before a message covers the form.
    m_dialogs.hideCounter();
    if (!done) {
        m_dialogs.mesaj(RecalcHeading, QStringLiteral("\r") + done.error(), Dialogs::OK, Dialogs::Error);
        return;
    }
    m_dialogs.mesaj(RecalcHeading, QStringLiteral("Recalcularea s-a incheiat cu succes!"), Dialogs::OK,
                    Dialogs::Information);
}

// Has three outcomes: different texts are refused, equal texts that are not empty become the new
// password, and two empty boxes offer to turn the password off. It takes effect at once,
// independent of the save button.
void AdminForm::changePass()
{
    const QString first = m_newPassword->text();
    // Compared before the test for empty, so that one filled and one empty box counts as a mistake
    // and not as a wish to remove the password.
    if (first != m_newPasswordAgain->text()) {
        m_dialogs.mesaj(QStringLiteral("Eroare la completare"),
                        QStringLiteral("Nu ati scris parola noua la fel in cele doua casute !"), Dialogs::OK,
                        Dialogs::Error);
        m_dialogs.beep();
        return;
    }
    AdminPassword password(m_settings);
    // If the change fails, the boxes keep their text for another try; they are cleared only after
    // success.
    if (!first.isEmpty()) {
        if (Status s = password.change(first); !s) {
            m_dialogs.mesaj(QStringLiteral("Schimbare parola"), QStringLiteral("\r") + s.error(), Dialogs::OK,
                            Dialogs::Error);
            return;
        }
        m_dialogs.mesaj(QStringLiteral("Confirmare"), QStringLiteral("\rParola a fost schimbata cu succes!"),
                        Dialogs::OK, Dialogs::Information);
        m_newPassword->clear();
        m_newPasswordAgain->clear();
        return;
    }
    // Removing the password needs an explicit yes. Any other answer leaves it as it is.
    if (m_dialogs.mesaj(QStringLiteral("Eroare la completare"),
                        QStringLiteral("ATENTIE !\rDoriti sa dezactivati parola de administrator?"), Dialogs::DaNu,
                        Dialogs::Warning)
        == Dialogs::AnswerYes) {
        if (Status s = password.change(QString()); !s)
            m_dialogs.mesaj(QStringLiteral("Schimbare parola"), QStringLiteral("\r") + s.error(), Dialogs::OK,
                            Dialogs::Error);
    }
}

// The full path is kept in the label's "folder" property, because the label's own text may be a
// shortened form. Code that needs the whole path for display reads the property. While the form is
// hidden only the text is set; showEvent sees to the width.
void AdminForm::showFolder(QLabel* label, const QString& folder)
{
    label->setProperty("folder", folder);
    elideFolder(label);
    if (isVisible())
        widenForFolders();
}

// Works from the stored property and not from the text, so repeated calls do not shorten an
// already shortened path, and a wider label gets its missing part back.
void AdminForm::elideFolder(QLabel* label)
{
    const QString folder = label->property("folder").toString();
    const QString shown = label->fontMetrics().elidedText(folder, Qt::ElideMiddle, label->contentsRect().width());
    label->setText(shown);
    // The hint appears only when something was cut out; a path shown whole needs none, and an old
    // hint is removed.
    label->setToolTip(shown == folder ? QString() : folder);
}

// Widens the form by the larger shortfall of the two labels, up to the width of the screen. For
// example, paths needing 500 and 420 pixels in labels of 380 give 120 and 40, so 120 is wanted; a
// form 900 wide on a screen of 1280 with a frame of 16 may reach 1264 and becomes 1020. The height
// stays.
void AdminForm::widenForFolders()
{
    const QScreen* s = screen();
    if (!s)
        return;
    // Starting at 0 drops negative shortfalls: folders that fit with room to spare do not shrink
    // the form.
    int wanted = 0;
    for (QLabel* l : {m_backupFolder, m_serverFolder})
        wanted = std::max(wanted, l->fontMetrics().horizontalAdvance(l->property("folder").toString())
                                      - l->contentsRect().width());
    // Width taken by the window's frame outside the form. It is 0 while the two widths are still
    // equal, before the window has a frame.
    const int frame = std::max(frameGeometry().width() - width(), 0);
    // On a very narrow screen the limit does not fall below the smallest width the layout can work
    // with.
    const int most = std::max(s->availableGeometry().width() - frame, minimumSizeHint().width());
    // A form already at or past the limit, for instance one the user has widened, is left alone
    // and not pulled back.
    if (wanted > 0 && width() < most)
        resize(std::min(width() + wanted, most), height());
}

// The base class goes first. The widening is done at every showing because showFolder skips it
// while the form is hidden, as during construction.
void AdminForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    widenForFolders();
}

// By the time the resize event arrives the label already has its new size, so elideFolder measures
// the right width. The event is then passed on, and the label still handles it. Setting the text
// here causes no further widening, because the labels' width does not depend on their text.
bool AdminForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && (watched == m_backupFolder || watched == m_serverFolder))
        elideFolder(static_cast<QLabel*>(watched));
    return QDialog::eventFilter(watched, event);
}

// The context is kept as a pointer, not owned, so it must live as long as the form uses it; a null
// pointer turns the dependent buttons off again. endProgram may be empty and is tested before each
// call.
void AdminForm::setLocationSources(const RuntimeContext* context, std::function<void()> endProgram)
{
    m_locationContext = context;
    m_endProgram = std::move(endProgram);
    for (QPushButton* b : {m_chooseServerButton, m_disconnectServerButton, m_chooseBackupButton, m_disableBackupButton,
                           m_templatesButton})
        b->setEnabled(m_locationContext != nullptr);
    // The two encryption buttons are not in the loop above, since one of them also depends on
    // whether encryption is on.
    showEncryptionState();
}

// Asks BackupEncryption for the state each time and keeps no flag of its own, so it must be called
// after each attempt to change it.
void AdminForm::showEncryptionState()
{
    // The pointer is tested first, so without a context nothing is dereferenced and the state
    // counts as off.
    const bool on = m_locationContext && BackupEncryption(*m_locationContext).isOn();
    m_encryptionState->setText(on ? QStringLiteral("Salvarile se scriu criptate. O parola noua inlocuieste parola "
                                                   "veche; salvarile vechi se deschid tot cu parola lor.")
                                  : QStringLiteral("Salvarile se scriu necriptate. Parola are cel putin %1 "
                                                   "caractere.")
                                        .arg(BackupEncryption::MinPassphraseLength));
    // Stays enabled while encryption is on, because setting a new passphrase goes the same way as
    // the first one.
    m_encryptButton->setEnabled(m_locationContext != nullptr);
    m_stopEncryptionButton->setEnabled(on);
}

// Checks the two passphrases, turns encryption on, then offers the recovery sheet. Encryption is
// already in force when the question about the sheet comes, so declining it or failing to write it
// does not undo anything.
void AdminForm::setBackupEncryption()
{
    if (!m_locationContext)
        return;
    const QString passphrase = m_backupPassphrase->text();
    const QString again = m_backupPassphraseAgain->text();
    // A quick check before the slow derivation. On refusal the problem is tied to the first box if
    // the passphrase is too short, otherwise to the second; the boxes keep their text.
    if (Status s = BackupEncryption::checkNewPassphrase(passphrase, again); !s) {
        m_dialogs.showProblem(s.error(), passphrase.size() < BackupEncryption::MinPassphraseLength
                                             ? m_backupPassphrase
                                             : m_backupPassphraseAgain);
        return;
    }
    BackupEncryption encryption(*m_locationContext);
    QApplication::setOverrideCursor(Qt::WaitCursor); // Argon2id takes about a second, by design
    const Status s = encryption.enable(passphrase, again);
    // Put back before any message is shown. There is no return between setting and restoring the
    // cursor, which matters because each override must be matched by one restore.
    QApplication::restoreOverrideCursor();
    // Cleared whether or not it worked, so the passphrase does not linger in the form; after a
    // failure it has to be typed again.
    m_backupPassphrase->clear();
    m_backupPassphraseAgain->clear();
    // Also before the result is tested, so the text and the buttons show the real state after a
    // failure too.
    showEncryptionState();
    if (!s) {
        m_dialogs.mesaj(QStringLiteral("Criptare salvari"), QStringLiteral("\r") + s.error(), Dialogs::OK,
                        Dialogs::Error);
        return;
    }
    if (m_dialogs.mesaj(QStringLiteral("Criptare salvari"),
                        QStringLiteral("\rSalvarile se scriu de acum criptate.\rDoriti foaia de recuperare pentru "
                                       "seiful primariei? Ea se poate face doar acum."),
                        Dialogs::DaNu, Dialogs::Question)
        != Dialogs::AnswerYes)
        return;
    // Taken from the same object that has just enabled encryption, so the salt and the limits
    // printed are those of the new passphrase.
    const ArchiveCipher::Derivation d = encryption.derivation();
    RecoverySheet sheet;
    sheet.townHall = m_admin.data().primaria;
    sheet.setOn = QDate::currentDate();
    sheet.keyFile = encryption.keyFile();
    sheet.machine = QSysInfo::machineHostName();
    sheet.saltHex = QString::fromLatin1(d.salt.toHex());
    sheet.opsLimit = d.opsLimit;
    sheet.memLimit = d.memLimit;
    // The check value is read from the settings, unlike the other cryptographic values, and so
    // only after enable has returned successfully.
    sheet.checkHex = m_settings.readSetting(SettingsKeys::Criptare, SettingsKeys::CriptareVerificare);
    // The sheet goes to the program's temporary folder, to be printed from the program that opens
    // it.
    const QString path =
        FileOps::tempFileName(m_locationContext->tempFolder(), QStringLiteral("Recuperare"), QStringLiteral(".rtf"));
    if (Status w = sheet.write(path); !w) {
        m_dialogs.mesaj(QStringLiteral("Criptare salvari"), QStringLiteral("\r") + w.error(), Dialogs::OK,
                        Dialogs::Error);
        return;
    }
    (void)m_dialogs.openDocument(path);
}

// Turns encryption off after a warning that needs an explicit yes.
void AdminForm::stopBackupEncryption()
{
    if (!m_locationContext)
        return;
    if (m_dialogs.mesaj(QStringLiteral("Criptare salvari"),
                        QStringLiteral("\rSalvarile se vor scrie necriptate: oricine le gaseste le poate citi.\r"
                                       "Continuam?"),
                        Dialogs::DaNu, Dialogs::Warning)
        != Dialogs::AnswerYes)
        return;
    if (Status s = BackupEncryption(*m_locationContext).disable(); !s)
        m_dialogs.mesaj(QStringLiteral("Criptare salvari"), QStringLiteral("\r") + s.error(), Dialogs::OK,
                        Dialogs::Error);
    // Reached after success and after failure alike, since the error branch does not return; the
    // display follows the state actually reached.
    showEncryptionState();
}

// Connects this computer to a data folder on the network. Choosing, checking and storing come
// before any change in memory, so a cancel, a refused folder or a failed write leaves the present
// connection and its label as they are.
void AdminForm::chooseServer()
{
    const std::optional<QString> picked =
        m_dialogs.browseFolder(QStringLiteral("Indicati baza de date din retea"), QString());
    // An empty optional means that the folder window was cancelled.
    if (!picked || !m_locationContext)
        return;
    // From here on only this form of the path is used: the same text is checked, stored and shown.
    const QString folder = DataLocations::chosen(*picked);
    if (!ProblemDialogs::present(DataLocations::checkServerFolder(*m_locationContext, folder), m_dialogs, this))
        return;
    // Stored as a setting of this machine, apart from the data that saveAndClose writes.
    if (Status s = m_settings.writeMachineSetting(SettingsKeys::Server, folder); !s) {
        m_dialogs.mesaj(QStringLiteral("Conectare server"), QStringLiteral("\r") + s.error(), Dialogs::OK,
                        Dialogs::Error);
        return;
    }
    m_admin.setServerPath(folder);
    showFolder(m_serverFolder, folder);
    m_dialogs.mesaj(QStringLiteral("Conectat la server"),
                    QStringLiteral("Conectarea la server a reusit!\rPorniti programul din nou !"), Dialogs::OK,
                    Dialogs::Information);
    // Closes without storing the other boxes, so edits not yet saved are lost. reject() only ends
    // the dialog's loop: this handler runs to its end first, so endProgram is called before
    // showAdmin continues after exec().
    reject();
    if (m_endProgram)
        m_endProgram();
}

// The reverse of chooseServer, with the same order: confirm, write the machine's setting, update
// memory and label, tell the user, close and end the program.
void AdminForm::disconnectServer()
{
    // A lone dash stands for no folder. Trimmed, it is one character long, so anything shorter
    // than two counts as nothing to remove.
    if (m_serverFolder->text().trimmed().size() < 2) {
        m_dialogs.showProblem(QStringLiteral("Nu aveti ce sterge."), m_serverFolder);
        return;
    }
    if (m_dialogs.mesaj(QStringLiteral("Stergere cale server"),
                        QStringLiteral("Doriti sa va deconectati de la server?"), Dialogs::DaNu, Dialogs::Question)
        != Dialogs::AnswerYes)
        return;
    if (Status s = m_settings.writeMachineSetting(SettingsKeys::Server, QString()); !s) {
        m_dialogs.mesaj(QStringLiteral("Stergere cale server"), QStringLiteral("\r") + s.error(), Dialogs::OK,
                        Dialogs::Error);
        return;
    }
    // The label below gets the dash with two spaces before it, which the trimming in the test
    // above takes off, so it still reads as no folder.
    m_admin.setServerPath(QStringLiteral("-"));
    showFolder(m_serverFolder, QStringLiteral("  -"));
    m_dialogs.mesaj(QStringLiteral("Deconectat de la server"),
                    QStringLiteral("Sunteti deconectat de la server!\rPorniti programul din nou !"), Dialogs::OK,
                    Dialogs::Information);
    // As after connecting, closing comes first and unsaved edits in the other boxes are dropped.
    reject();
    if (m_endProgram)
        m_endProgram();
}

// Sets the folder for automatic backups. It takes effect without a restart, so unlike the server
// commands the form stays open.
void AdminForm::chooseBackupFolder()
{
    if (!m_locationContext)
        return;
    // In network mode the folder cannot be changed here: the check is run only for the message it
    // gives, and the command ends whatever the answer, before a folder window opens.
    if (m_locationContext->isNetworkMode()) {
        (void)ProblemDialogs::present(DataLocations::checkBackupFolder(*m_locationContext, QString()), m_dialogs, this);
        return;
    }
    const std::optional<QString> picked =
        m_dialogs.browseFolder(QStringLiteral("Indicati calea salvarilor automate"), QString());
    if (!picked)
        return;
    const QString folder = DataLocations::chosen(*picked);
    if (!ProblemDialogs::present(DataLocations::checkBackupFolder(*m_locationContext, folder), m_dialogs, this))
        return;
    // Written before m_admin and the label change, so a failed write leaves both with the old
    // folder.
    if (Status s = m_settings.writeMachineSetting(SettingsKeys::CaleSalvari, folder); !s) {
        m_dialogs.mesaj(QStringLiteral("Salvari automate"), QStringLiteral("\r") + s.error(), Dialogs::OK,
                        Dialogs::Error);
        return;
    }
    // Only the folder is changed in the data m_admin already holds. Text typed in the other boxes
    // is neither stored nor lost, and a later save keeps the new folder because fieldsData starts
    // from this data.
    AdminData d = m_admin.data();
    d.caleSalvari = folder;
    m_admin.setData(d);
    showFolder(m_backupFolder, folder);
    m_dialogs.mesaj(QStringLiteral("Salvari automate"),
                    QStringLiteral("Calea pentru Salvari Automate este acum \r") + folder + QStringLiteral("."),
                    Dialogs::OK, Dialogs::Information);
}

// Turns automatic backup off by storing a dash in place of the folder; the setting, the data in
// memory and the label all get the same mark.
void AdminForm::disableAutomaticBackup()
{
    // The same test as for the server folder: "-" has length 1 and means already off, while a path
    // such as "D:\Salvari" has 10 and goes on to the question.
    if (m_backupFolder->text().trimmed().size() < 2) {
        m_dialogs.showProblem(QStringLiteral("Salvarea automata este deja dezactivata."), m_backupFolder);
        return;
    }
    if (m_dialogs.mesaj(QStringLiteral("Stergere cale salvari"),
                        QStringLiteral("Doriti sa dezactivati salvarea automata?"), Dialogs::DaNu, Dialogs::Question)
        != Dialogs::AnswerYes)
        return;
    if (Status s = m_settings.writeMachineSetting(SettingsKeys::CaleSalvari, QStringLiteral("-")); !s) {
        m_dialogs.mesaj(QStringLiteral("Stergere cale salvari"), QStringLiteral("\r") + s.error(), Dialogs::OK,
                        Dialogs::Error);
        return;
    }
    // As in chooseBackupFolder, the rest of the data is left alone, so a later save writes the
    // dash again and not the old folder.
    AdminData d = m_admin.data();
    d.caleSalvari = QStringLiteral("-");
    m_admin.setData(d);
    showFolder(m_backupFolder, QStringLiteral("-"));
    m_dialogs.mesaj(QStringLiteral("Salvare Automata"), QStringLiteral("Salvarea automata a fost dezactivata!"),
                    Dialogs::OK, Dialogs::Information);
}

// Opens a template in the desktop's own program for it. The advice on what may be changed is shown
// first, since the form has no hold on the file once it is open there.
void AdminForm::editTemplate(const QString& file)
{
    // The menus pass only a file name, so the entry is looked up at each click; an unknown name or
    // a form without a context ends the command quietly.
    const CarriedTemplate* entry = TemplateCatalog::find(file);
    if (!entry || !m_locationContext)
        return;
    m_dialogs.mesaj(QStringLiteral("Modificare formulare"),
                    QStringLiteral("Dupa modificare, apasati SAVE!\rNu modificati textul dintre parantezele "
                                   "patrate!\rParantezele patrate vor fi inlocuite cu valori la listare!"),
                    Dialogs::OK, Dialogs::Warning);
    // The path to open comes from here and may differ from the catalog's file name alone; on an
    // error nothing is opened.
    const Result<QString> path = TemplateCustomization::fileToEdit(m_locationContext->dataFolder(), *entry);
    if (!path) {
        m_dialogs.mesaj(QStringLiteral("Modificare formulare"), path.error(), Dialogs::OK, Dialogs::Error);
        return;
    }
    (void)m_dialogs.openDocument(path.value()); // a desktop without a program for it is told there
}

// Puts a template back to its initial form after a confirmation, because changes made to it are
// given up. The question asks for the document to be closed, as a file held open by another
// program may refuse to be replaced.
void AdminForm::restoreTemplate(const QString& file)
{
    const CarriedTemplate* entry = TemplateCatalog::find(file);
    if (!entry || !m_locationContext)
        return;
    if (m_dialogs.mesaj(QStringLiteral("Refacere model"),
                        QStringLiteral("\rDoriti readucerea modelului de ") + entry->messageName
                            + QStringLiteral(" la forma initiala?") + QStringLiteral("\r")
                            + QStringLiteral("( Acesta trebuie sa fie inchis! )"),
                        Dialogs::DaNu, Dialogs::Question)
        != Dialogs::AnswerYes)
        return;
    // A failure is reported and ends the command, so the closing message appears only when the
    // template has really been restored.
    if (Status s = TemplateCustomization::restore(m_locationContext->dataFolder(), *entry); !s) {
        m_dialogs.mesaj(QStringLiteral("Initializare model"), s.error(), Dialogs::OK, Dialogs::Error);
        return;
    }
    m_dialogs.mesaj(QStringLiteral("Refacere Model"),
                    QStringLiteral("\rModelul de ") + entry->messageName + QStringLiteral(" a fost refacut!"),
                    Dialogs::OK, Dialogs::Information);
}
