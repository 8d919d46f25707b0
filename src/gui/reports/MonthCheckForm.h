#pragma once

// The month's check before its reports (form "VerificareLunaF"): what was found, one
// row each, and the way to the application in the editor.

#include "reports/MonthFinding.h"

#include <QDialog>

#include <functional>

class AdminSettings;
class Dialogs;
class MonthInWork;
class QLabel;
class QPushButton;
class QTableWidget;
class RuntimeContext;

class MonthCheckForm : public QDialog
{
    Q_OBJECT
public:
    MonthCheckForm(const RuntimeContext& context, const AdminSettings& admin, const MonthInWork& monthInWork,
                   Dialogs& dialogs, QWidget* parent = nullptr);

    // Opens an application of the month in the editor and stores what the clerk saved.
    void setApplicationOpener(std::function<void(qint64 nrcrt)> open) { m_openApplication = std::move(open); }

    // "Verificarea lunii": the check, then the form.
    void arataVerificarea();
    // Before a report: true to go on. When something is found the clerk is asked
    // whether to see it first; "Da" shows it and ends the report's command, "Nu"
    // goes on, Escape only ends the command.
    bool offerBeforeReport();

    // Checks again and fills the list; false (after saying why) when it could not.
    bool recheck();
    const QList<MonthFinding>& findings() const { return m_findings; }

    void openApplication(); // "&Deschide cererea", Enter or a double click in the list

private:
    void fill();

    const RuntimeContext& m_context;
    const AdminSettings& m_admin;
    const MonthInWork& m_monthInWork;
    Dialogs& m_dialogs;
    std::function<void(qint64)> m_openApplication;
    QList<MonthFinding> m_findings;

    QLabel* m_summaryLabel;
    QTableWidget* m_findingsGrid;
    QPushButton* m_openButton;
    QPushButton* m_recheckButton;
    QPushButton* m_closeButton;
};
