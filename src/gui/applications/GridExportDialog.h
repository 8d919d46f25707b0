#pragma once

// The grid export dialog (form "TExportGrila").

#include "applications/GridExport.h"

#include <QDialog>
#include <QHash>

#include <functional>

class Clock;
class Dialogs;
class QPushButton;
class QRadioButton;

// "Export Grila": the grid's visible columns and rows written in a chosen format,
// into a file the clerk names or into a temporary file that is opened for viewing,
// or copied to the clipboard.
class GridExportDialog : public QDialog
{
    Q_OBJECT
public:
    GridExportDialog(Dialogs& dialogs, const Clock& clock, QWidget* parent = nullptr);

    // The temporary folder for "&Numai vizualizare".
    void setTempFolder(const QString& folder) { m_tempFolder = folder; }
    // Shows the dialog; `build` gives the grid's contents when the clerk exports.
    void exporta(const std::function<GridExport::Table()>& build);

    // "&Export": writes the grid in the chosen format where the clerk chose.
    void exportTable();

    GridExport::Format chosenFormat() const;
    QRadioButton* formatButton(GridExport::Format format) const { return m_formatButtons.value(int(format)); }
    QRadioButton* toFileButton() const { return m_toFileButton; }
    QRadioButton* viewOnlyButton() const { return m_viewOnlyButton; }
    QPushButton* exportButton() const { return m_exportButton; }

private:
    bool write(const QString& path, const QByteArray& bytes);

    Dialogs& m_dialogs;
    const Clock& m_clock;
    QString m_tempFolder;
    QString m_lastFolder;
    std::function<GridExport::Table()> m_build;
    QHash<int, QRadioButton*> m_formatButtons;
    QRadioButton* m_toFileButton;
    QRadioButton* m_viewOnlyButton;
    QPushButton* m_exportButton;
    QPushButton* m_cancelButton;
};
