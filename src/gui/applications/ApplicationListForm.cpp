/*
 * Builds the month's application window in code and drives its commands. Rows travel from m_list
 * as a Dataset into the model, which the grid shows; the form itself keeps only the month, the
 * sort field and the registered buttons and menu items. A command that replaces rows goes through
 * the same steps: note the current nrcrt, drop the rows, do the work, then reload() and select by
 * nrcrt, since row numbers do not survive a new read. goTo() and updateEnabled() close most paths,
 * so the enabled buttons follow what the grid holds. deschide() must run before the rows and month
 * are meaningful.
 */
#include "gui/applications/ApplicationListForm.h"

#include "admin/AdminSettings.h"
#include "applications/BulkChanges.h"
#include "core/Clock.h"
#include "core/RuntimeContext.h"
#include "gui/applications/AidSwitchDialog.h"
#include "gui/applications/ApplicationDateDialog.h"
#include "gui/applications/ApplicationEditor.h"
#include "gui/applications/ApplicationListDelegate.h"
#include "gui/applications/ApplicationListModel.h"
#include "gui/applications/GridExportDialog.h"
#include "gui/applications/MonthCountDialog.h"
#include "gui/widgets/BandedHeader.h"
#include "gui/widgets/CapitalsValidator.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/EnterMovesFocus.h"
#include "gui/widgets/GradientBand.h"
#include "gui/widgets/ScreenFit.h"
#include "months/MonthInWork.h"
#include "months/MonthsService.h"
#include "store/history/ChangeHistory.h"
#include "store/history/HistoryTexts.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Used twice: buildForm() gives the window this size, and arataCererile() passes it to
// fitToScreen() at each showing.
const QSize PreferredSize(1300, 720);

// Commands that act on the current application: disabled on an empty list.
const QStringList NeedCurrent{QStringLiteral("EditCerereB"), QStringLiteral("DelCerereB"), QStringLiteral("ListCerere"),
                              QStringLiteral("AnchAdd"),     QStringLiteral("AnchDel"),    QStringLiteral("AnchShow"),
                              QStringLiteral("FisaVB")};

// Buttons and menus of this form's own commands; the others wait for theirs.
const QStringList OwnCommands{QStringLiteral("BitBtn1"),   QStringLiteral("EditCerereB"), QStringLiteral("DelCerereB"),
                              QStringLiteral("LbButton1"), QStringLiteral("BitBtn9"),     QStringLiteral("BitBtn12"),
                              QStringLiteral("BitBtn13"),  QStringLiteral("BitBtn14")};

const QString NoMonth = QStringLiteral("Alegeti mai intai o luna de la butonul Perioada!");

} // namespace

// Members are initialised in the order the class declares them, so m_grid exists before the header
// that takes it as parent. updateEnabled() comes after buildForm() because it walks m_buttons,
// which buildForm() fills; with no rows and no commands registered yet, it leaves enabled only the
// form's own buttons that need no current application.
ApplicationListForm::ApplicationListForm(RuntimeContext& context, AdminSettings& admin, Dialogs& dialogs,
                                         const Clock& clock, ApplicationEditor& editor, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                          | Qt::WindowCloseButtonHint),
      m_context(context), m_admin(admin), m_dialogs(dialogs), m_clock(clock), m_editor(editor), m_list(context, clock),
      m_order(ApplicationList::DefaultOrder), m_model(new ApplicationListModel(this)), m_grid(new QTableView(this)),
      m_header(new BandedHeader(m_grid)), m_searchBox(new QLineEdit(this)), m_countLabel(new QLabel(this)),
      m_dateDialog(new ApplicationDateDialog(dialogs, clock, this)),
      m_monthCountDialog(new MonthCountDialog(dialogs, this)), m_aidSwitchDialog(new AidSwitchDialog(this)),
      m_exportDialog(new GridExportDialog(dialogs, clock, this))
{
    setObjectName(QStringLiteral("CereriF"));
    setWindowTitle(QStringLiteral("Lemne"));
    setSizeGripEnabled(true);
    buildForm();
    updateEnabled();
}

ApplicationListForm::~ApplicationListForm() = default;

// Makes a button and registers it in m_buttons under its object name, which is how control() and
// updateEnabled() find it. A button left out of this hash would never be enabled or disabled with
// the others.
QPushButton* ApplicationListForm::button(const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in the search
    // box would then click one of them.
    b->setAutoDefault(false);
    b->setMinimumHeight(28);
    m_buttons.insert(b->objectName(), b);
    // Own buttons are left unconnected here because buildForm() ties them to their methods; wired
    // here too, they would also pass through runCommand(). The lambda holds the name, not the
    // command, so setCommand() may be called long after the button is built.
    if (!OwnCommands.contains(b->objectName()))
        connect(b, &QPushButton::clicked, this, [this, n = b->objectName()] { runCommand(n); });
    return b;
}

// The menu counterpart of button(): the tool button goes into m_buttons and each of its actions
// into m_items, by object name. The button itself runs nothing, since InstantPopup makes a click
// open the menu; commands hang on the actions.
QToolButton* ApplicationListForm::menuButton(const char* name, const QString& caption,
                                             const QList<std::pair<const char*, QString>>& items)
{
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setPopupMode(QToolButton::InstantPopup);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setMinimumHeight(28);
    auto* menu = new QMenu(b);
    for (const auto& [item, text] : items) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(item));
        m_items.insert(a->objectName(), a);
        // The test is on the button's name, not the item's: all items of LbButton1 are skipped
        // together, and buildForm() connects them one by one.
        if (!OwnCommands.contains(b->objectName()))
            connect(a, &QAction::triggered, this, [this, n = a->objectName()] { runCommand(n); });
    }
    b->setMenu(menu);
    m_buttons.insert(b->objectName(), b);
    return b;
}

// The order matters in places: the header goes into the grid before the model, the model before
// anything that needs columns or the selection model, and each button() or menuButton() call
// before the connects that look its name up.
void ApplicationListForm::buildForm()
{
    auto* band = new GradientBand(this);
    band->setColors(QColor(0x1f, 0x4e, 0x9a), QColor(0xa8, 0xc8, 0xf0));
    auto* title = new QLabel(QStringLiteral("Cereri pentru ajutorul de incalzire"), band);
    QFont big = title->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.5);
    title->setFont(big);
    QPalette white = title->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    title->setPalette(white);
    auto* bandLayout = new QHBoxLayout(band);
    bandLayout->setContentsMargins(12, 8, 12, 8);
    bandLayout->addWidget(title);
    bandLayout->addStretch(1);

    auto* listLabel = new QLabel(QStringLiteral("Lista cererilor"), this);
    QFont bold = listLabel->font();
    bold.setBold(true);
    listLabel->setFont(bold);
    auto* searchLabel = new QLabel(QStringLiteral("Cauta Solicitant"), this);
    m_searchBox->setObjectName(QStringLiteral("CautaEdit"));
    m_searchBox->setMaxLength(32);
    m_searchBox->setValidator(new CapitalsValidator(m_searchBox));
    m_searchBox->setMinimumWidth(240);
    m_searchBox->setClearButtonEnabled(true);
    searchLabel->setBuddy(m_searchBox);
    connect(m_searchBox, &QLineEdit::textChanged, this, &ApplicationListForm::searchHolder);
    auto* countCaption = new QLabel(QStringLiteral("Total cereri"), this);
    m_countLabel->setObjectName(QStringLiteral("NrCereri"));
    m_countLabel->setFont(bold);
    m_countLabel->setMinimumWidth(60);

    auto* top = new QHBoxLayout;
    top->addWidget(listLabel);
    top->addSpacing(24);
    top->addWidget(searchLabel);
    top->addWidget(m_searchBox);
    top->addStretch(1);
    top->addWidget(countCaption);
    top->addWidget(m_countLabel);

    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_header->setObjectName(QStringLiteral("DBGrid1Header"));
    m_grid->setHorizontalHeader(m_header);
    m_grid->setModel(m_model);
    m_grid->setItemDelegate(new ApplicationListDelegate(m_grid));
    const QList<ApplicationListModel::Column>& columns = ApplicationListModel::columns();
    // Joins neighbouring columns with the same non-empty band under one heading. With bands "",
    // "X", "X", "" the pass at 0 adds nothing, the pass at 1 stretches last to 2 and adds the band
    // over 1 to 2, and the next starts at 3. Columns of one band must therefore stand side by side
    // in columns(); separated, they would get two headings.
    for (int c = 0; c < columns.size();) {
        int last = c;
        while (!columns[c].band.isEmpty() && last + 1 < columns.size() && columns[last + 1].band == columns[c].band)
            ++last;
        if (!columns[c].band.isEmpty())
            m_header->addBand(c, last, columns[c].band);
        c = last + 1;
    }
    m_header->setSectionResizeMode(QHeaderView::Interactive);
    m_header->setStretchLastSection(false);
    m_header->setSectionsClickable(true);
    m_header->setHighlightSections(false);
    m_header->setSortIndicatorShown(true);
    // Only the arrow is set here. Sorting is not left to the view: a click reaches sortBy(), which
    // orders the model and sets the arrow again.
    m_header->setSortIndicator(ApplicationListModel::columnOf(m_order), Qt::AscendingOrder);
    connect(m_header, &QHeaderView::sectionClicked, this, &ApplicationListForm::sortBy);
    // Possible only after setModel(), because the header has no sections to size until the model
    // gives it columns.
    for (int c = 0; c < columns.size(); ++c)
        m_grid->setColumnWidth(c, columns[c].width);
    m_header->fitSectionsToCaptions();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setAlternatingRowColors(true);
    m_grid->setWordWrap(false);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // One fixed height for every row, the font's height plus 6 pixels: a font 16 pixels high gives
    // rows of 22. The rows are not sized by their contents, which suits a long list with word wrap
    // off.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    // Enter and the double click below ask the edit button whether editing is possible, so the
    // rule for an empty list stays in updateEnabled() alone. The button must be registered before
    // the event can occur, as control() returns null for an unknown name.
    EnterMovesFocus::install(this)->onEnter(m_grid, [this] {
        if (control(QStringLiteral("EditCerereB"))->isEnabled())
            modifyApplication();
    });
    connect(m_grid, &QTableView::doubleClicked, this, [this] {
        if (control(QStringLiteral("EditCerereB"))->isEnabled())
            modifyApplication();
    });
    // setModel() gives the view a new selection model, so this connection has to follow it; made
    // earlier, it would miss the one in use. Setting another model later would need the connection
    // again.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &ApplicationListForm::updateEnabled);

    // Commands
    QPushButton* add = button("BitBtn1", QStringLiteral("&Adauga cerere"));
    QPushButton* edit = button("EditCerereB", QStringLiteral("&Modifica cerere"));
    QPushButton* del = button("DelCerereB", QStringLiteral("&Sterge cerere"));
    connect(add, &QPushButton::clicked, this, &ApplicationListForm::addApplication);
    connect(edit, &QPushButton::clicked, this, &ApplicationListForm::modifyApplication);
    connect(del, &QPushButton::clicked, this, &ApplicationListForm::deleteApplication);
    QToolButton* listCerere = menuButton(
        "ListCerere", QStringLiteral("Listeaza cerere"),
        {{"Anexa261", QStringLiteral("Anexa 26")}, {"Anexa2P1", QStringLiteral("Anexa 2 - Forma prescurtata")}});
    auto* anchete = new QGroupBox(QStringLiteral("Anchete"), this);
    auto* ancheteLayout = new QHBoxLayout(anchete);
    ancheteLayout->setContentsMargins(4, 2, 4, 2);
    for (const auto& [name, caption] : {std::pair{"AnchAdd", "Adauga"}, {"AnchDel", "Sterge"}, {"AnchShow", "Arata"}})
        ancheteLayout->addWidget(button(name, QString::fromLatin1(caption)));
    QPushButton* fisa = button("FisaVB", QStringLiteral("Fisa de verificare in teren"));

    QPushButton* numDisp = button("BitBtn5", QStringLiteral("Numeroteaza Dispozitiile"));
    QPushButton* numRef = button("BitBtn2", QStringLiteral("Numeroteaza Referate"));
    QToolButton* dispAp = menuButton("DispAp", QStringLiteral("Listeaza Dispozitii"),
                                     {{"DispUnica1", QStringLiteral("Dispozitie Unica de Stabilire")},
                                      {"DispSeparata1", QStringLiteral("Dispozitie de Stabilire Separata")},
                                      {"DispModificare1", QStringLiteral("Dispozitie de Modificare")},
                                      {"DispIncetare1", QStringLiteral("Dispozitie de Incetare")},
                                      {"DispRespingere1", QStringLiteral("Dispozitie de Respingere")}});
    QPushButton* referate = button("BitBtn10", QStringLiteral("Listeaza Re&ferate"));
    QPushButton* stat = button("BitBtn7", QStringLiteral("Lis&teaza Stat de plata"));

    QToolButton* bulk = menuButton("LbButton1", QStringLiteral("Modifica date in Cereri"),
                                   {{"ModificaData1", QStringLiteral("Modifica Data la Cereri")},
                                    {"ModificaNrLuni1", QStringLiteral("Modifica Numar luni ajutor")},
                                    {"PuneStergeAjutor1", QStringLiteral("Pune/Sterge ajutorul")}});
    // The items were put in m_items by the menuButton() call just above. The names must match
    // exactly: value() gives null for an unknown one, and connect() would then only print a
    // warning and leave the item dead.
    connect(m_items.value(QStringLiteral("ModificaData1")), &QAction::triggered, this,
            &ApplicationListForm::seteazaDataCererilor);
    connect(m_items.value(QStringLiteral("ModificaNrLuni1")), &QAction::triggered, this,
            &ApplicationListForm::seteazaNumarLuni);
    connect(m_items.value(QStringLiteral("PuneStergeAjutor1")), &QAction::triggered, this,
            &ApplicationListForm::puneStergeAjutor);
    QPushButton* exportB = button("BitBtn9", QStringLiteral("Exporta Tabel"));
    QPushButton* copy = button("BitBtn12", QStringLiteral("Adau&ga cereri din alta luna"));
    QPushButton* deleteOther = button("BitBtn13", QStringLiteral("Sterge cereri din alta luna"));
    QPushButton* persons = button("BitBtn14", QStringLiteral("Export DBF persoane"));
    connect(exportB, &QPushButton::clicked, this, &ApplicationListForm::exportGrid);
    connect(copy, &QPushButton::clicked, this, &ApplicationListForm::copiazaDinLuna);
    connect(deleteOther, &QPushButton::clicked, this, &ApplicationListForm::stergeCelePrezenteIn);
    connect(persons, &QPushButton::clicked, this, &ApplicationListForm::exportPersoane);

    auto* application = new QGroupBox(QStringLiteral("Cererea"), this);
    auto* a = new QGridLayout(application);
    a->addWidget(add, 0, 0);
    a->addWidget(edit, 0, 1);
    a->addWidget(del, 0, 2);
    a->addWidget(listCerere, 1, 0);
    a->addWidget(fisa, 1, 1, 1, 2);
    a->addWidget(anchete, 2, 0, 1, 3);
    for (int column = 0; column < 3; ++column)
        a->setColumnStretch(column, 1);

    auto* documents = new QGroupBox(QStringLiteral("Dispozitii si referate"), this);
    auto* d = new QGridLayout(documents);
    d->addWidget(numDisp, 0, 0);
    d->addWidget(numRef, 0, 1);
    d->addWidget(dispAp, 1, 0);
    d->addWidget(referate, 1, 1);
    d->addWidget(stat, 2, 0, 1, 2);
    d->setColumnStretch(0, 1);
    d->setColumnStretch(1, 1);

    auto* month = new QGroupBox(QStringLiteral("Cererile lunii"), this);
    auto* m = new QGridLayout(month);
    // The two long captions one under the other, so that the list fits a screen
    // 1024 pixels wide.
    m->addWidget(bulk, 0, 0);
    m->addWidget(exportB, 0, 1);
    m->addWidget(copy, 1, 0, 1, 2);
    m->addWidget(deleteOther, 2, 0, 1, 2);
    m->addWidget(persons, 3, 0, 1, 2);
    m->setColumnStretch(0, 1);
    m->setColumnStretch(1, 1);

    auto* commands = new QHBoxLayout;
    commands->addWidget(application, 3);
    commands->addWidget(documents, 2);
    commands->addWidget(month, 2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(band);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addLayout(commands);
    resize(PreferredSize);
}

// Returns null for a name that was never registered; the same holds for menuItem().
QAbstractButton* ApplicationListForm::control(const QString& name) const
{
    return m_buttons.value(name);
}

QAction* ApplicationListForm::menuItem(const QString& name) const
{
    return m_items.value(name);
}

// A second command under the same name replaces the first. updateEnabled() runs at once, so the
// button or item becomes usable without waiting for a reload. Names in OwnCommands are not wired
// to runCommand(), so a command given for one of them is not run by its button.
void ApplicationListForm::setCommand(const QString& name, std::function<void()> command)
{
    m_commands.insert(name, std::move(command));
    updateEnabled();
}

// Runs a command brought by setCommand(). The position is noted before it and the list read again
// after it whatever it did, because a command returns nothing that would tell whether rows
// changed.
void ApplicationListForm::runCommand(const QString& name)
{
    // A copy of the function, so that it stays alive even if the command registers another one
    // under its own name while running.
    const std::function<void()> command = m_commands.value(name);
    if (!command)
        return;
    const std::optional<qint64> at = currentNrcrt();
    command();
    reload(at);
}

// Decides what can be clicked from two things: whether a command exists and whether the model
// shows any row. It has to be called after each change of either; goTo() does so for changes of
// rows.
void ApplicationListForm::updateEnabled()
{
    // The row count the grid shows, so a search that matches nothing disables the commands on an
    // application just as an empty month does.
    const bool any = m_model->rowCount() > 0;
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it) {
        const QString& name = it.key();
        bool available = OwnCommands.contains(name) || m_commands.contains(name);
        // A menu button is as available as its items. If only DispUnica1 has a command, that item
        // is enabled, the other four are disabled, and DispAp is enabled because one item is.
        // LbButton1 is left out, as its items belong to the form and need no registered command.
        if (auto* tool = qobject_cast<QToolButton*>(it.value()); tool && tool->menu() && !OwnCommands.contains(name)) {
            available = false;
            for (QAction* item : tool->menu()->actions()) {
                item->setEnabled(m_commands.contains(item->objectName()));
                available = available || item->isEnabled();
            }
        }
        // The second condition applies only to names in NeedCurrent: with no rows, ListCerere is
        // disabled even when its items have commands, while DispAp stays enabled.
        it.value()->setEnabled(available && (any || !NeedCurrent.contains(name)));
    }
}

// Starts the list afresh: month, default order, empty search, first row. An error is returned and
// not shown, leaving the caller to report it; the list is then empty and the buttons already match
// that. reload() differs in keeping the month, order and search.
Status ApplicationListForm::deschide()
{
    // The month is kept both as text, for the captions and the copying between months, and as the
    // code made from it, for reading rows. Both stay as taken here until the next deschide(), even
    // if the month in work changes meanwhile.
    m_monthText = m_monthInWork ? m_monthInWork->text() : QString();
    m_month = MonthsService::code(m_monthText);
    m_order = ApplicationList::DefaultOrder;
    m_header->setSortIndicator(ApplicationListModel::columnOf(m_order), Qt::AscendingOrder);
    {
        // Without the blocker, clear() would emit textChanged and run searchHolder(), which would
        // filter and reposition the old rows just before they are dropped. The model's search is
        // therefore emptied directly on the next step.
        const QSignalBlocker quiet(m_searchBox);
        m_searchBox->clear();
    }
    m_model->setSearch(QString());
    // The rows held now go first: the new ones can then take their memory.
    closeRows();
    Result<Dataset> rows = m_list.open(m_month, m_order);
    if (!rows) {
        m_model->clear();
        refreshCount();
        updateEnabled();
        return Status::failure(rows.error());
    }
    m_model->setDataset(std::move(rows.value()));
    // In a month without applications row 0 does not exist, and goTo() then leaves no current row.
    goTo(0);
    refreshCount();
    updateEnabled();
    return Status::success();
}

// If the rows cannot be read, the error is shown and the window does not open. exec() returns when
// the window is closed, and the rows are dropped then, so a closed list holds none; the next
// opening reads them again.
void ApplicationListForm::arataCererile()
{
    if (Status s = deschide(); !s) {
        fail(QStringLiteral("Lista cererilor"), s.error());
        return;
    }
    m_searchBox->setFocus();
    fitToScreen(this, PreferredSize); // its usual size, within the screen
    exec();
    closeRows();
}

// Anything needed from the rows, above all currentNrcrt(), must be taken before this call. Every
// path that follows it in a command has to end in reload(), or the grid stays empty.
void ApplicationListForm::closeRows()
{
    m_model->clear();
}

// Rows come back in m_order and the model applies the search it still holds. An nrcrt that is
// absent, deleted or filtered out falls back to the first row. On failure the list is left empty
// and the error is shown here, so callers have nothing to check.
void ApplicationListForm::reload(std::optional<qint64> nrcrt)
{
    closeRows();
    Result<Dataset> rows = m_list.open(m_month, m_order);
    if (!rows) {
        m_model->clear();
        refreshCount();
        updateEnabled();
        fail(QStringLiteral("Lista cererilor"), rows.error());
        return;
    }
    m_model->setDataset(std::move(rows.value()));
    goToNrcrt(nrcrt, 0);
    refreshCount();
}

// The one place that moves the current row. A row outside the list, such as -1 or any row of an
// empty list, clears the current index and the selection, so that currentRow() gives -1.
void ApplicationListForm::goTo(int row)
{
    if (row < 0 || row >= m_model->rowCount()) {
        m_grid->setCurrentIndex(QModelIndex());
        m_grid->clearSelection();
        updateEnabled();
        return;
    }
    // Keeps the column the clerk was in, so scrolling to the row does not also jump sideways.
    // Without a current index the column is -1, which qMax turns into 0.
    const int column = qMax(0, m_grid->currentIndex().column());
    const QModelIndex index = m_model->index(row, column);
    m_grid->setCurrentIndex(index);
    m_grid->selectRow(row);
    m_grid->scrollTo(index);
    updateEnabled();
}

// Looks the application up by key, else uses the fallback, held to the last row. With 10 rows, a
// missing nrcrt and fallback 0 give min(0, 9) = 0; with no rows min(0, -1) = -1, which goTo()
// takes as no current row.
void ApplicationListForm::goToNrcrt(std::optional<qint64> nrcrt, int fallbackRow)
{
    const int row = nrcrt ? m_model->rowOf(*nrcrt) : -1;
    goTo(row >= 0 ? row : qMin(fallbackRow, m_model->rowCount() - 1));
}

void ApplicationListForm::refreshCount()
{
    m_countLabel->setText(QString::number(m_model->rowCount()));
}

// Empty when no row is current. Commands on one application stop on that, while the others pass it
// to reload(), where it means the first row.
std::optional<qint64> ApplicationListForm::currentNrcrt() const
{
    const int row = currentRow();
    if (row < 0)
        return std::nullopt;
    return m_model->nrcrtAt(row);
}

int ApplicationListForm::currentRow() const
{
    const QModelIndex i = m_grid->currentIndex();
    return i.isValid() ? i.row() : -1;
}

int ApplicationListForm::rowCount() const
{
    return m_model->rowCount();
}

QString ApplicationListForm::countText() const
{
    return m_countLabel->text();
}

void ApplicationListForm::fail(const QString& heading, const QString& error)
{
    m_dialogs.mesaj(heading, QStringLiteral("\r") + error, Dialogs::OK, Dialogs::Error);
}

// Called when the change is already stored: a history that cannot be written is reported, but the
// change stands.
void ApplicationListForm::logChange(const QString& text)
{
    if (Status s = ChangeHistory(m_context, m_clock).logChange(text); !s)
        fail(QStringLiteral("Istoricul modificarii datelor"), s.error());
}

// True means the command must stop, and the clerk has already been told why. No month object and
// an index of 0 or below both count as no month. Callers put it first in an ||, so the dialog
// after it does not open without a month.
bool ApplicationListForm::noMonth(const QString& heading, const QString& text)
{
    if (m_monthInWork && m_monthInWork->index() > 0)
        return false;
    m_dialogs.mesaj(heading, text, Dialogs::OK, Dialogs::Error);
    return true;
}

void ApplicationListForm::searchHolder(const QString& text)
{
    // Read before the filter changes, because afterwards the current index may be another
    // application or none. With the list narrowed to three rows and the second one chosen,
    // emptying the box shows all rows with that same application current.
    const std::optional<qint64> at = currentNrcrt();
    m_model->setSearch(text);
    // Typing narrows the list from its top; clearing returns to where the clerk was.
    if (text.isEmpty())
        goToNrcrt(at, 0);
    else
        goTo(0);
    refreshCount();
}

// Sorts by the clicked column, always ascending. The current application is followed to its new
// row, since the same row number would now be another one.
void ApplicationListForm::sortBy(int column)
{
    const QList<ApplicationListModel::Column>& columns = ApplicationListModel::columns();
    if (column < 0 || column >= columns.size() || columns[column].kind == ApplicationListModel::Kind::StartMonth) {
        // A clickable header moves its arrow by itself on a click. For a column that cannot be
        // sorted by, the arrow goes back to the one still in force.
        m_header->setSortIndicator(ApplicationListModel::columnOf(m_order), Qt::AscendingOrder);
        return;
    }
    const std::optional<qint64> at = currentNrcrt();
    // Kept in the member so that a later reload() reads the rows in this order too.
    m_order = columns[column].field;
    // Undoes the header's own flip: a second click on the same column would otherwise show a
    // descending arrow over ascending rows.
    m_header->setSortIndicator(column, Qt::AscendingOrder);
    // Only the order changes: the rows held are sorted, the month is not read again.
    m_model->sortBy(m_order);
    goToNrcrt(at, 0);
    refreshCount();
}

// The list is read again only when the editor reports an application saved, and it goes to that
// one through savedKey(). If the current search hides it, the first row is taken.
void ApplicationListForm::addApplication()
{
    if (m_editor.adaugaCerere())
        reload(m_editor.savedKey());
}

void ApplicationListForm::modifyApplication()
{
    const std::optional<qint64> nrcrt = currentNrcrt();
    if (!nrcrt)
        return;
    (void)m_editor.modificaCerere(*nrcrt); // members changed before cancelling are already stored
    reload(nrcrt);
}

// Deletes after a yes from the clerk; any other answer leaves everything as it was. The holder's
// name and the neighbour's key are read from the model while the rows are still there.
void ApplicationListForm::deleteApplication()
{
    const int row = currentRow();
    const std::optional<qint64> nrcrt = currentNrcrt();
    if (!nrcrt)
        return;
    const QString holder = m_model->value(row, QStringLiteral("TITULAR")).toText();
    if (m_dialogs.mesaj(QStringLiteral("Stergere cerere"),
                        QStringLiteral("\rDoriti sa stergem cererea lui ") + holder + QStringLiteral("?"),
                        Dialogs::DaNu, Dialogs::Warning)
        != Dialogs::AnswerYes)
        return;
    // The application above becomes current: deleting row 4 goes to the one in row 3. For row 0
    // there is none above, and the empty value makes reload() take the new first row.
    const std::optional<qint64> previous = row > 0 ? std::optional(m_model->nrcrtAt(row - 1)) : std::nullopt;
    if (Status s = m_list.deleteApplication(*nrcrt); !s)
        fail(QStringLiteral("Stergere cerere"), s.error());
    // Reached after a failed delete too, so that the grid shows what is stored and not what was
    // asked for.
    reload(previous);
}

// The dialog is given the folder and the month, and false from it ends the command with neither a
// new read nor a history entry. The history is written last, once the list is filled again.
void ApplicationListForm::seteazaDataCererilor()
{
    const std::optional<qint64> at = currentNrcrt();
    if (!m_dateDialog->seteazaData(m_context.dataFolder(), m_month))
        return;
    reload(at);
    logChange(HistoryTexts::ModificareDataCereri);
}

// Month check and question come before the rows are dropped, so giving up at either leaves the
// grid untouched. From closeRows() on, the path runs through reload() whether the work succeeds or
// not.
void ApplicationListForm::seteazaNumarLuni()
{
    const QString heading = QStringLiteral("Recalculare cereri");
    if (noMonth(heading, NoMonth) || !m_monthCountDialog->alegeNumarLuni())
        return;
    const std::optional<qint64> at = currentNrcrt();
    closeRows();
    // The first function receives the number of steps and opens the counter with it; the second
    // moves it on by one.
    const BulkChanges::Progress progress{
        [this](int steps) { m_dialogs.showCounter(QStringLiteral("Recalculez cererile..."), steps); },
        [this] { m_dialogs.stepCounter(); }};
    // The history entry is handed over as a function whose Status goes back to BulkChanges, unlike
    // seteazaDataCererilor(), which writes it afterwards through logChange().
    const Result<qint64> done =
        BulkChanges::setMonths(m_context.dataFolder(), m_month, m_monthCountDialog->numarLuni(), progress, [this] {
            return ChangeHistory(m_context, m_clock).logChange(HistoryTexts::ModificareNumarLuni);
        });
    // Done before looking at the result, because the rows were dropped and must return on failure
    // too. The counter is hidden next, before any message is shown.
    reload(at);
    m_dialogs.hideCounter();
    if (!done) {
        fail(QStringLiteral("Modificare Numar luni"), done.error());
        return;
    }
    m_dialogs.mesaj(QStringLiteral("Modificare Numar luni"), QStringLiteral("\rRecalcularea s-a incheiat cu succes!"),
                    Dialogs::OK, Dialogs::Information);
}

// Follows the same steps as seteazaNumarLuni(), with two more inputs: the choice made in the
// dialog and the aid table, taken from the admin settings at the moment of the run.
void ApplicationListForm::puneStergeAjutor()
{
    const QString heading = QStringLiteral("Pune/Sterge Ajutorul");
    if (noMonth(heading, QStringLiteral("\r") + NoMonth) || !m_aidSwitchDialog->alegeAjutor())
        return;
    const std::optional<qint64> at = currentNrcrt();
    closeRows();
    const BulkChanges::Progress progress{
        [this](int steps) { m_dialogs.showCounter(QStringLiteral("Recalculez cererile..."), steps); },
        [this] { m_dialogs.stepCounter(); }};
    const Result<qint64> done = BulkChanges::setAid(
        m_context.dataFolder(), m_month, m_aidSwitchDialog->cuAjutor(), m_admin.data().aidTable(), progress,
        [this] { return ChangeHistory(m_context, m_clock).logChange(HistoryTexts::AdaugareStergereAjutor); });
    reload(at);
    m_dialogs.hideCounter();
    if (!done) {
        fail(QStringLiteral("Adaugare/Stergere ajutor"), done.error());
        return;
    }
    m_dialogs.mesaj(QStringLiteral("Adaugare/Stergere ajutor"), QStringLiteral("\rModificarea s-a incheiat cu succes!"),
                    Dialogs::OK, Dialogs::Information);
}

// Copies the grid as the clerk sees it, from the model's display text. Headers, numeric flags and
// cells are filled in the same column order and must stay of equal length.
GridExport::Table ApplicationListForm::gridContents() const
{
    GridExport::Table t;
    t.title = QStringLiteral("Lista cererilor - luna ") + m_monthText;
    t.created = m_clock.now();
    QList<int> columns;
    for (int v = 0; v < m_header->count(); ++v) {
        // v is the place on screen and logical the model's column. If model column 2 stood first
        // on screen, v = 0 would give 2, and the cells below are read through the same list, so
        // they stay under their header.
        const int logical = m_header->logicalIndex(v);
        if (m_header->isSectionHidden(logical))
            continue;
        columns.append(logical);
        const QString band = m_header->bandOf(logical);
        const QString header = m_model->headerData(logical, Qt::Horizontal).toString();
        // A banded column takes its band in front, since the exported header is a single row: band
        // "X" over caption "Y" becomes "X - Y".
        t.headers.append(band.isEmpty() ? header : band + QStringLiteral(" - ") + header);
        t.numeric.append(ApplicationListModel::columns()[logical].kind == ApplicationListModel::Kind::Number);
    }
    const int rows = m_model->rowCount();
    t.rows.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        QStringList cells;
        cells.reserve(columns.size());
        for (int c : columns)
            cells.append(m_model->text(r, c));
        t.rows.append(cells);
    }
    return t;
}

void ApplicationListForm::exportGrid()
{
    m_exportDialog->setTempFolder(m_context.tempFolder());
    // The contents go in as a function, so the table is built when the dialog calls for it and not
    // on every click of the button.
    m_exportDialog->exporta([this] { return gridContents(); });
}

// Brings the applications of another month into this one. No picker, giving up, or an empty month
// name ends it before anything is touched. Afterwards there are three ends, each with its own
// reload(): failure and duplicates return to the application noted at the start, a copy without
// duplicates goes to the last row.
void ApplicationListForm::copiazaDinLuna()
{
    const std::optional<QString> source =
        m_otherMonth ? m_otherMonth(QStringLiteral("Adaugare cereri din luna")) : std::nullopt;
    if (!source || source->isEmpty())
        return;
    const std::optional<qint64> at = currentNrcrt();
    // Shown without a maximum while the number of applications is unknown; the progress function
    // below shows it again once the maximum is given.
    m_dialogs.showCounter(QStringLiteral("Copii cererile..."));
    closeRows();
    const ApplicationList::Progress progress{
        [this](int maximum) { m_dialogs.showCounter(QStringLiteral("Copii cererile..."), maximum); },
        [this] { m_dialogs.stepCounter(); }};
    const Result<ApplicationList::CopyOutcome> outcome = m_list.copiazaDinLuna(*source, m_monthText, progress);
    m_dialogs.hideCounter();
    if (!outcome) {
        fail(QStringLiteral("Adaugare Cereri"), outcome.error());
        reload(at);
        return;
    }
    const QList<ApplicationList::Duplicate>& duplicates = outcome.value().duplicates;
    if (duplicates.isEmpty()) {
        // The nullopt only fills the list; the next step picks the last row. If the list is empty,
        // the count less one is -1 and goTo() leaves nothing current.
        reload(std::nullopt);
        goTo(m_model->rowCount() - 1);
        return;
    }
    if (m_dialogs.mesaj(QStringLiteral("Adaugare Cereri"),
                        QStringLiteral("\r%1 CNP-uri exista deja in aceasta luna!\rDoriti sa vedeti lista lor?")
                            .arg(duplicates.size()),
                        Dialogs::DaNu, Dialogs::Warning)
        == Dialogs::AnswerYes) {
        // The file is written only after a yes. A failure here concerns the list of duplicates
        // alone, so the path still goes on to the reload.
        const Result<QString> file = m_list.writeDuplicates(duplicates, m_monthText);
        if (file)
            m_dialogs.openDocument(file.value());
        else
            fail(QStringLiteral("Adaugare Cereri"), file.error());
    }
    reload(at);
}

// Takes the other month from the same picker as copiazaDinLuna(), and stops the same way when none
// is chosen.
void ApplicationListForm::stergeCelePrezenteIn()
{
    const std::optional<QString> other =
        m_otherMonth ? m_otherMonth(QStringLiteral("Sterge cereri din luna")) : std::nullopt;
    if (!other || other->isEmpty())
        return;
    m_dialogs.showCounter(QStringLiteral("Sterg cererile..."));
    closeRows();
    const Result<qint64> deleted = m_list.stergeCelePrezenteIn(*other, m_monthText);
    // The list is refilled first and an error shown last, after the counter is hidden. No position
    // is kept, as the current application may be among the deleted ones; the last row is taken
    // instead.
    reload(std::nullopt);
    goTo(m_model->rowCount() - 1);
    m_dialogs.hideCounter();
    if (!deleted)
        fail(QStringLiteral("Stergere Cereri"), deleted.error());
}

// Writes a file and changes no rows, so the list is neither dropped nor read again. The success
// message names the path as finally used, extension included.
void ApplicationListForm::exportPersoane()
{
    const QString heading = QStringLiteral("Creare DBF Persoane");
    std::optional<QString> chosen = m_dialogs.saveFileName(QStringLiteral("Unde salvam DBF-ul?"), QDir::homePath(),
                                                           QStringLiteral("Fisier DBF (*.dbf)"));
    if (!chosen || chosen->isEmpty())
        return;
    QString path = *chosen;
    // The extension is added only when the name has none: "persoane" becomes "persoane.dbf", while
    // "persoane.txt" stays as typed. What follows the last dot counts as the extension, so
    // "lista.noua" gets nothing added either.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".dbf");
    if (Status s = m_list.exportPersoane(path, m_month); !s) {
        fail(heading, s.error());
        return;
    }
    m_dialogs.mesaj(heading,
                    QStringLiteral("\rFisierul ") + QDir::toNativeSeparators(path) + QStringLiteral(" a fost creat!"),
                    Dialogs::OK, Dialogs::Information);
}
