#pragma once

// The payroll list's command of the application list ("Lis&teaza Stat de plata").

#include "admin/AdminData.h"

#include <QString>

class ApplicationSelectionDialog;
class Dialogs;
class QWidget;
class Settings;

// Where the list reads from, taken when the command starts.
struct PayrollSources
{
    QString dataFolder;
    QString tempFolder;
    AdminData admin;
    int month = 0;
};

// Asks the selection with its period, then writes the list (PayrollList) and opens
// the workbook with the desktop's spreadsheet program.
class PayrollListCommand
{
public:
    PayrollListCommand(Settings& settings, Dialogs& dialogs, QWidget* parent);

    // The workbook opened; empty when the clerk gave up or the list failed (said).
    QString listeazaStat(const PayrollSources& sources);

    ApplicationSelectionDialog* selectionDialog() const { return m_selection; }

private:
    void fail(const QString& text);

    Dialogs& m_dialogs;
    ApplicationSelectionDialog* m_selection;
};
