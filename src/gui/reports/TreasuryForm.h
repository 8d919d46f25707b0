#pragma once

// The treasury report (form "TRTrez").

#include "admin/AdminData.h"
#include "reports/ApplicationSelection.h"

#include <QDialog>
#include <QString>

class ApplicationSelectionDialog;
class Clock;
class DateEdit;
class Dialogs;
class QCheckBox;
class QPushButton;
class Settings;

// Where the report reads and writes, taken when the command starts.
struct TreasurySources
{
    QString dataFolder;
    QString tempFolder;
    AdminData admin;
    int monthInWork = 0;
};

// The clerk picks the transfer date and the accounts, then the applications and the
// output folder; the report itself is TreasuryReport's.
class TreasuryForm : public QDialog
{
    Q_OBJECT
public:
    TreasuryForm(Settings& settings, Dialogs& dialogs, const Clock& clock, QWidget* parent = nullptr);

    // Shows the form modally; when it closes with "Creaza Raport" the report is
    // written into the folder chosen and the folder is opened. True when written.
    bool raportTrezorerie(const TreasurySources& sources);

    // "Creaza Raport": the accounts, the selection and the folder; closes the form
    // when all three are chosen.
    void createReport();

    DateEdit* transferDateEdit() const { return m_transferDate; }
    QCheckBox* aidBox() const { return m_aidBox; }
    QCheckBox* supplementBox() const { return m_supplementBox; }
    ApplicationSelectionDialog* selectionDialog() const { return m_selectionDialog; }
    const QString& outputFolder() const { return m_outputFolder; }

private:
    bool writeReport();

    Settings& m_settings;
    Dialogs& m_dialogs;
    const Clock& m_clock;
    DateEdit* m_transferDate;
    QCheckBox* m_aidBox;
    QCheckBox* m_supplementBox;
    QPushButton* m_createButton;
    QPushButton* m_cancelButton;
    ApplicationSelectionDialog* m_selectionDialog;
    TreasurySources m_sources;
    ApplicationSelection m_selection;
    QString m_outputFolder;
};
