/*
 * Takes the payroll list from the clerk's selection to the opened workbook. The localities of the
 * month feed the selection dialog, and the selection joins the folders, admin data and month in
 * one request for PayrollList. A cancelled selection ends quietly, while a failed result is shown
 * through fail.
 */
#include "gui/reports/PayrollListCommand.h"

#include "gui/reports/ApplicationSelectionDialog.h"
#include "gui/widgets/Dialogs.h"
#include "reports/PayrollList.h"
#include "store/sql/SqlEngine.h"

namespace {

const QString Heading = QStringLiteral("Stat de plata");

} // namespace

PayrollListCommand::PayrollListCommand(Settings& settings, Dialogs& dialogs, QWidget* parent)
    : m_dialogs(dialogs), m_selection(new ApplicationSelectionDialog(settings, parent))
{}

void PayrollListCommand::fail(const QString& text)
{
    // The text ends up with a leading carriage return either way: "\rabc" stays as it is, "abc"
    // becomes "\rabc".
    m_dialogs.mesaj(Heading, text.startsWith(u'\r') ? text : u'\r' + text, Dialogs::OK, Dialogs::Error);
}

QString PayrollListCommand::listeazaStat(const PayrollSources& sources)
{
    const Result<QStringList> places =
        ApplicationSelection::localityChoices(SqlEngine(sources.dataFolder), sources.month);
    if (!places) {
        fail(places.error());
        return QString();
    }
    if (!m_selection->alegeSelectia(places.value(), true))
        return QString();
    PayrollRequest r;
    r.dataFolder = sources.dataFolder;
    r.tempFolder = sources.tempFolder;
    r.admin = sources.admin;
    r.month = sources.month;
    r.selection = m_selection->selection();
    const Result<QString> written = PayrollList::listeazaStat(r);
    if (!written) {
        fail(written.error());
        return QString();
    }
    // An empty path can also mean that the workbook was written but did not open.
    return m_dialogs.openDocument(written.value()) ? written.value() : QString();
}
