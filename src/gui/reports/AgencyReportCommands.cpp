/*
 * Puts the county reports into the lists menu and runs them. Each command passes the gate, puts
 * its questions through dialogs that are built once and reused, gets an output folder, and fills a
 * request from the context, the admin data and the month in work. The report service then runs
 * synchronously, the counter is hidden, and either the error is shown or the folder is opened. A
 * refusal at one of the questions ends the command without running the report. The gate has to be
 * set before the commands are used if it is to have a say.
 */
#include "gui/reports/AgencyReportCommands.h"

#include "admin/AdminSettings.h"
#include "core/Clock.h"
#include "core/RuntimeContext.h"
#include "core/Settings.h"
#include "gui/months/PaymentMonthPicker.h"
#include "gui/reports/PeriodDialog.h"
#include "gui/reports/ReportFolderChooser.h"
#include "gui/reports/SupplierDialog.h"
#include "gui/widgets/Dialogs.h"
#include "months/MonthInWork.h"
#include "months/MonthsService.h"
#include "reports/AjpisReport.h"
#include "reports/ReducedAjpisReport.h"
#include "reports/SupplierChoice.h"

#include <QMenu>

namespace {

const QString AjpisHeading = QStringLiteral("Raport AJPIS");
const QString FolderCaption = QStringLiteral("Alegeti directorul unde punem Raportul");

// Numbers months in one unbroken sequence, so a period may cross a year end: December 2023 is 2023
// * 12 + 12 - 1 = 24287 and January 2024 is 24288. The day plays no part.
int monthIndex(const QDate& d)
{
    return d.year() * 12 + d.month() - 1;
}

// The counter shows each step's caption with the bar at that step.
auto counterProgress(Dialogs& dialogs)
{
    // Steps count from 1. The counter is shown afresh for each one and then moved step - 1 times,
    // so step 3 moves it twice and step 1 not at all. The lambda keeps a reference to the dialogs
    // and must not outlive them.
    return [&dialogs](const QString& caption, int step, int steps) {
        dialogs.showCounter(caption, steps);
        for (int i = 1; i < step; ++i)
            dialogs.stepCounter();
    };
}

} // namespace

// The four dialogs get the window as their parent, not this object, so Qt deletes them together
// with the window. No gate is set yet.
AgencyReportCommands::AgencyReportCommands(RuntimeContext& context, Settings& settings, AdminSettings& admin,
                                           MonthInWork& monthInWork, Dialogs& dialogs, const Clock& clock,
                                           QWidget* parent)
    : QObject(parent), m_context(context), m_settings(settings), m_admin(admin), m_monthInWork(monthInWork),
      m_dialogs(dialogs), m_clock(clock), m_periodDialog(new PeriodDialog(dialogs, clock, parent)),
      m_monthPicker(new PaymentMonthPicker(dialogs, clock, parent)),
      m_eonDialog(new SupplierDialog(SupplierDialog::eon(), dialogs, parent)),
      m_cezDialog(new SupplierDialog(SupplierDialog::cez(), dialogs, parent))
{}

// Reads the dialog pointers, so the dialogs must still exist. Under a common window they do: this
// object became its child before them, in the base initializer, and Qt deletes children in the
// order they were added.
AgencyReportCommands::~AgencyReportCommands()
{
    // Without a window to own them the dialogs go with the commands.
    for (QWidget* d : std::initializer_list<QWidget*>{m_periodDialog, m_monthPicker, m_eonDialog, m_cezDialog})
        if (!d->parentWidget())
            delete d;
}

void AgencyReportCommands::install(QMenu* listsMenu)
{
    // In an empty menu value(0) gives null, and insertActions() with a null position appends.
    QAction* before = listsMenu->actions().value(0);
    QAction* ajpis = new QAction(QStringLiteral("Raport AJPIS"), listsMenu);
    ajpis->setObjectName(QStringLiteral("Directiamuncii1"));
    connect(ajpis, &QAction::triggered, this, &AgencyReportCommands::raportAjpis);
    QAction* bacau = new QAction(QStringLiteral("Raport AJPIS - BACAU"), listsMenu);
    bacau->setObjectName(QStringLiteral("RaportAJPISBACAU1"));
    connect(bacau, &QAction::triggered, this, &AgencyReportCommands::raportAjpisBacau);
    listsMenu->insertActions(before, {ajpis, bacau});

    // The suppliers come after the national agency's export, before the treasury
    // and the lists, whichever of them are installed.
    QAction* after = nullptr;
    // Found by object name, so that item has to be in the menu before install() is called;
    // otherwise the submenu goes right below the Bacau item.
    for (QAction* a : listsMenu->actions())
        if (a->objectName() == QLatin1String("ExportDateAJPISXML1"))
            after = a;
    // Taken again because the two new items have moved the positions. With the export item at
    // index 3, the submenu goes in front of index 4; if the export item is last, value() gives
    // null and insertMenu() appends.
    const QList<QAction*> all = listsMenu->actions();
    QAction* next = after ? all.value(all.indexOf(after) + 1) : all.value(all.indexOf(bacau) + 1);
    auto* suppliers = new QMenu(QStringLiteral("Raport Furnizori"), listsMenu);
    suppliers->menuAction()->setObjectName(QStringLiteral("RaportFurnizori1"));
    using Layout = SupplierReportRequest::Layout;
    QAction* ajpisLayout =
        suppliers->addAction(QStringLiteral("Format AJPIS"), this, [this] { raportFurnizori(Layout::Ajpis); });
    ajpisLayout->setObjectName(QStringLiteral("FormatAJPIS1"));
    QAction* eon = suppliers->addAction(QStringLiteral("Format E-On Gaz Tg.Mures"), this,
                                        [this] { raportFurnizori(Layout::Eon); });
    eon->setObjectName(QStringLiteral("FormatEOnGazTgMures1"));
    QAction* cez = suppliers->addAction(QStringLiteral("Format CEZ - Supliment Electrica"), this,
                                        [this] { raportFurnizori(Layout::Cez); });
    cez->setObjectName(QStringLiteral("FormatCEZSuplimentElectrica1"));
    listsMenu->insertMenu(next, suppliers);
}

bool AgencyReportCommands::gatePassed()
{
    // Without a gate the commands run unconditionally.
    return !m_gate || m_gate();
}

void AgencyReportCommands::error(const QString& heading, const QString& text)
{
    // Gives the text exactly one added \r unless it already starts with one, so service errors may
    // come in either form.
    m_dialogs.mesaj(heading, text.startsWith(u'\r') ? text : QStringLiteral("\r") + text, Dialogs::OK, Dialogs::Error);
}

QString AgencyReportCommands::outputFolder(const QString& heading, const QString& caption, const QString& subfolder)
{
    // A missing folder becomes an empty string, which the callers test to stop.
    return ReportFolderChooser::chooseReportFolder(m_dialogs, heading, caption, subfolder).value_or(QString());
}

void AgencyReportCommands::raportAjpis()
{
    if (!gatePassed())
        return;
    // Only an office marked as Bacau is asked, and it goes on with this report only after
    // AnswerYes.
    if (m_admin.data().isBacau()
        && m_dialogs.mesaj(AjpisHeading, AjpisReport::bacauQuestion(), Dialogs::DaNu, Dialogs::Warning)
               != Dialogs::AnswerYes)
        return;
    if (!m_periodDialog->alegePerioada())
        return;
    const QString folder = outputFolder(AjpisHeading, FolderCaption, QStringLiteral("\\LEMNE_AJPIS"));
    if (folder.isEmpty())
        return;
    AjpisReportRequest r;
    r.dataFolder = m_context.dataFolder();
    r.tempFolder = m_context.tempFolder();
    r.outputFolder = folder;
    r.admin = m_admin.data();
    r.monthInWork = m_monthInWork.index();
    // Both ends go over as month indices, in the numbering of monthIndex(), not as dates.
    r.from = monthIndex(m_periodDialog->from());
    r.to = monthIndex(m_periodDialog->to());
    const Result<QStringList> written = AjpisReport::run(r, counterProgress(m_dialogs));
    // The progress callback only shows the counter, so it is hidden here, whether the run
    // succeeded or not.
    m_dialogs.hideCounter();
    if (!written) {
        error(AjpisHeading, written.error());
        return;
    }
    m_dialogs.showFolder(AjpisHeading, folder);
}

void AgencyReportCommands::raportAjpisBacau()
{
    if (!gatePassed())
        return;
    if (!m_monthPicker->alegeLunaPlata(true, true))
        return;
    const QString folder = outputFolder(AjpisHeading, FolderCaption, QStringLiteral("\\LEMNE_AJPIS"));
    if (folder.isEmpty())
        return;
    ReducedAjpisRequest r;
    r.dataFolder = m_context.dataFolder();
    r.tempFolder = m_context.tempFolder();
    r.outputFolder = folder;
    r.admin = m_admin.data();
    r.monthInWork = m_monthInWork.index();
    // indexOf() counts from 0, so the third name in the list gives month 3; a text that is not in
    // the list gives -1 and so month 0.
    r.month = int(MonthsService::twelveMonths().indexOf(m_monthPicker->lunaText())) + 1;
    r.year = m_monthPicker->anText();
    const Result<QStringList> written = ReducedAjpisReport::run(r, counterProgress(m_dialogs));
    m_dialogs.hideCounter();
    if (!written) {
        error(AjpisHeading, written.error());
        return;
    }
    m_dialogs.showFolder(AjpisHeading, folder);
}

void AgencyReportCommands::raportFurnizori(SupplierReportRequest::Layout layout)
{
    using Layout = SupplierReportRequest::Layout;
    if (!gatePassed())
        return;
    SupplierReportRequest r;
    r.layout = layout;
    r.dataFolder = m_context.dataFolder();
    r.tempFolder = m_context.tempFolder();
    r.admin = m_admin.data();
    r.monthInWork = m_monthInWork.index();

    QString heading, caption, subfolder, progress, doneHeading;
    // The cases set the texts and ask what their layout needs; folder, run and outcome are shared
    // below. The first layout asks for no supplier.
    switch (layout) {
    case Layout::Ajpis:
        heading = doneHeading = QStringLiteral("Raport Furnizori");
        caption = FolderCaption;
        subfolder = QStringLiteral("\\LEMNE_FURNIZORI");
        progress = QStringLiteral("Creez Raport Furnizori...");
        break;
    case Layout::Eon: {
        heading = QStringLiteral("Raport E-ON");
        doneHeading = QStringLiteral("Raport E-On Gaz");
        caption = QStringLiteral("Alegeti directorul unde punem Raportul E-On");
        subfolder = QStringLiteral("\\EON_RAPORT_LEMNE");
        progress = QStringLiteral("Creez Raport Suplimente Electrica...");
        // Suppliers and localities are both read before the dialog opens, as it shows a postal
        // code for the places of the month. If both reads fail, the suppliers' error is the one
        // shown.
        const Result<QStringList> suppliers = SupplierChoice::eonSuppliers(r.dataFolder, r.monthInWork);
        const Result<QStringList> places = SupplierReport::localities(r.dataFolder, r.monthInWork);
        if (!suppliers || !places) {
            error(heading, !suppliers ? suppliers.error() : places.error());
            return;
        }
        if (!m_eonDialog->alegeFurnizor(suppliers.value(), SupplierChoice::postalCodes(m_settings, places.value())))
            return;
        r.supplier = m_eonDialog->supplier();
        const QMap<QString, QString> codes = m_eonDialog->postalCodes();
        // Stored before the folder is asked for, so the codes are kept even if the clerk gives up
        // there. A failure to store ends the command.
        if (Status stored = SupplierChoice::storePostalCodes(m_settings, codes); !stored) {
            error(heading, stored.error());
            return;
        }
        for (auto it = codes.cbegin(); it != codes.cend(); ++it)
            r.postalCodes.insert(it.key(), it.value());
        break;
    }
    case Layout::Cez: {
        heading = doneHeading = QStringLiteral("Raport CEZ");
        caption = QStringLiteral("Alegeti directorul unde punem Raportul CEZ");
        subfolder = QStringLiteral("\\CEZ_RAPORT_LEMNE_SE");
        progress = QStringLiteral("Creez Raport CEZ - Suplimente Electrica...");
        // Same course as E-On, but with a single siruta value in place of a code for each
        // locality.
        const Result<QStringList> suppliers = SupplierChoice::cezSuppliers(r.dataFolder, r.monthInWork);
        if (!suppliers) {
            error(heading, suppliers.error());
            return;
        }
        if (!m_cezDialog->alegeFurnizor(suppliers.value(), SupplierChoice::siruta(m_settings)))
            return;
        r.supplier = m_cezDialog->supplier();
        r.siruta = m_cezDialog->siruta();
        if (Status stored = SupplierChoice::storeSiruta(m_settings, r.siruta); !stored) {
            error(heading, stored.error());
            return;
        }
        break;
    }
    }
    // Asked last, so giving up in a supplier dialog leaves no new folder behind.
    r.outputFolder = outputFolder(heading, caption, subfolder);
    if (r.outputFolder.isEmpty())
        return;
    // This service takes no progress callback, so the counter keeps one caption for the whole run.
    m_dialogs.showCounter(progress, 2);
    const Result<QStringList> written = SupplierReport::run(r);
    m_dialogs.hideCounter();
    if (!written) {
        error(heading, written.error());
        return;
    }
    m_dialogs.mesaj(doneHeading, QStringLiteral("\rRaportul a fost creat!"), Dialogs::OK, Dialogs::Information);
    m_dialogs.showFolder(doneHeading, r.outputFolder);
}
