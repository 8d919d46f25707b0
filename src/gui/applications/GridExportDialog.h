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

    void ExportClick();

    GridExport::Format chosenFormat() const;
    QRadioButton* formatButton(GridExport::Format format) const { return m_formats.value(int(format)); }
    QRadioButton* inFisier() const { return m_inFisier; }
    QRadioButton* vizualizare() const { return m_vizualizare; }
    QPushButton* exportButton() const { return m_export; }

private:
    bool write(const QString& path, const QByteArray& bytes);

    Dialogs& m_dialogs;
    const Clock& m_clock;
    QString m_tempFolder;
    QString m_lastFolder;
    std::function<GridExport::Table()> m_build;
    QHash<int, QRadioButton*> m_formats;
    QRadioButton* m_inFisier;
    QRadioButton* m_vizualizare;
    QPushButton* m_export;
    QPushButton* m_renunt;
};
