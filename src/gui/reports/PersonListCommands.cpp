/*
 * Puts three list commands in a menu and runs them. personList and membersSituation go straight to
 * their report with the folders and the month in work, while riskBasedControl first checks the
 * county and asks for a payment month. All three put up the counter before the report runs and end
 * in show, which takes the counter down and then opens the workbook or gives the error.
 */
#include "gui/reports/PersonListCommands.h"

#include "admin/AdminSettings.h"
#include "core/RuntimeContext.h"
#include "gui/months/PaymentMonthPicker.h"
#include "gui/widgets/Dialogs.h"
#include "months/MonthInWork.h"
#include "reports/MembersSituation.h"
#include "reports/PersonList.h"
#include "reports/RiskBasedControl.h"

#include <QAction>
#include <QMenu>

namespace {

const QString PersonsCaption = QStringLiteral("Lista persoanelor si varsta");
const QString MembersCaption = QStringLiteral("Situatia membrilor");
const QString ControlCaption = QStringLiteral("Control bazat pe profilul de risc");

} // namespace

PersonListCommands::PersonListCommands(RuntimeContext& context, AdminSettings& admin, MonthInWork& monthInWork,
                                       Dialogs& dialogs, const Clock& clock, QWidget* parent)
    : QObject(parent), m_context(context), m_admin(admin), m_monthInWork(monthInWork), m_dialogs(dialogs),
      m_monthPicker(new PaymentMonthPicker(dialogs, clock, parent))
{}

PersonListCommands::~PersonListCommands()
{
    // A picker with a parent widget is deleted by that parent, as Qt does for children; only one
    // without a parent is left to this object.
    if (!m_monthPicker->parentWidget())
        delete m_monthPicker;
}

void PersonListCommands::install(QMenu* listsMenu)
{
    QAction* before = nullptr;
    // The F2201 item wins wherever it stands, and N1 counts only while nothing has been found.
    // With N1 first and F2201 later, the result is F2201; with F2201 first, a later N1 changes
    // nothing. When neither is there, the pointer stays null and insertAction appends at the end
    // of the menu.
    for (QAction* a : listsMenu->actions())
        if (a->objectName() == QLatin1String("FormularulF2201ANAFXML1")
            || (!before && a->objectName() == QLatin1String("N1")))
            before = a;
    const auto add = [&](const char* name, const QString& caption, void (PersonListCommands::*command)()) {
        auto* item = new QAction(caption, listsMenu);
        item->setObjectName(QString::fromLatin1(name));
        connect(item, &QAction::triggered, this, command);
        // Each item goes directly before the same action, so the menu shows them in the order of
        // the add calls below.
        listsMenu->insertAction(before, item);
    };
    add("Listapersoanelorsivarsta1", PersonsCaption, &PersonListCommands::personList);
    add("Situatiamembrilor1", MembersCaption, &PersonListCommands::membersSituation);
    add("Controlbazatpeprofilulderisc1", ControlCaption, &PersonListCommands::riskBasedControl);
}

void PersonListCommands::show(const QString& heading, const QString& path, const QString& error)
{
    // Done before either outcome, so the counter does not stay up behind the error message or
    // after the workbook opens.
    m_dialogs.hideCounter();
    if (!error.isEmpty()) {
        m_dialogs.mesaj(heading, error.startsWith(u'\r') ? error : QStringLiteral("\r") + error, Dialogs::OK,
                        Dialogs::Error);
        return;
    }
    m_dialogs.openDocument(path);
}

void PersonListCommands::personList()
{
    m_dialogs.showCounter(QStringLiteral("Creez lista..."), 1);
    const Result<QString> made =
        PersonList::run({m_context.dataFolder(), m_context.tempFolder(), m_monthInWork.index(), QString()});
    // show tells failure by the error text alone, so a failed run has to carry a text that is not
    // empty.
    show(PersonsCaption, made ? made.value() : QString(), made ? QString() : made.error());
}

void PersonListCommands::membersSituation()
{
    m_dialogs.showCounter(QStringLiteral("Creez lista..."), 1);
    const Result<QString> made =
        MembersSituation::run({m_context.dataFolder(), m_context.tempFolder(), m_monthInWork.index(), QString()});
    show(MembersCaption, made ? made.value() : QString(), made ? QString() : made.error());
}

void PersonListCommands::riskBasedControl()
{
    // One copy serves both the county check and the request, so the two agree even though the
    // month picker runs in between.
    const AdminData admin = m_admin.data();
    if (const QString missing = RiskBasedControl::missingCounty(admin); !missing.isEmpty()) {
        m_dialogs.mesaj(RiskBasedControl::checkHeading(), missing, Dialogs::OK, Dialogs::Error);
        return;
    }
    if (!m_monthPicker->alegeLunaPlata(true, false))
        return;
    RiskBasedControlRequest r;
    // The list part keeps the month in work; the payment month and year picked go into the request
    // separately.
    r.list = {m_context.dataFolder(), m_context.tempFolder(), m_monthInWork.index(), QString()};
    r.admin = admin;
    r.month = m_monthPicker->codLunaPlata();
    r.year = m_monthPicker->anText().toInt();
    m_dialogs.showCounter(QStringLiteral("Creez lista..."), 1);
    const Result<QString> made = RiskBasedControl::run(r);
    show(ControlCaption, made ? made.value() : QString(), made ? QString() : made.error());
}
