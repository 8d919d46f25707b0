#pragma once

// The application list (form "CereriF").

#include "applications/ApplicationList.h"
#include "applications/GridExport.h"

#include <QDialog>
#include <QHash>

#include <functional>
#include <optional>

class ApplicationEditor;
class AdminSettings;
class ApplicationListModel;
class Clock;
class Dialogs;
class BandedHeader;
class MonthInWork;
class QAbstractButton;
class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;
class RuntimeContext;
class GridExportDialog;
class MonthCountDialog;
class ApplicationDateDialog;
class AidSwitchDialog;

// The clerk's working list: every application of the month in work in one grid,
// with the search by holder name, sorting by any column, the count, and the
// commands on the applications. After every command that changes rows the list
// is read again and put back on the application it was on.
class ApplicationListForm : public QDialog
{
    Q_OBJECT
public:
    ApplicationListForm(RuntimeContext& context, AdminSettings& admin, Dialogs& dialogs, const Clock& clock,
                        ApplicationEditor& editor, QWidget* parent = nullptr);
    ~ApplicationListForm() override;

    // The month whose applications the list shows; none until it is given.
    void setMonthInWork(const MonthInWork& monthInWork) { m_monthInWork = &monthInWork; }
    // Chooses another existing month under a caption; nothing when the clerk gave up.
    void setOtherMonthPicker(std::function<std::optional<QString>(const QString&)> picker)
    {
        m_otherMonth = std::move(picker);
    }
    // The commands other parts of the program bring (documents, numbering, payroll):
    // a button or menu item by its name runs `command`, then the list is read again.
    // Without a command it stays disabled.
    void setCommand(const QString& name, std::function<void()> command);

    // Opens the list of the month in work modally.
    void arataCererile();
    // What opening does before showing: the month read, the rows by holder, no search.
    Status deschide();

    // Reads the rows again (same order, same search) and goes to the application,
    // else to the first row.
    void reload(std::optional<qint64> nrcrt);
    std::optional<qint64> currentNrcrt() const;
    int currentRow() const;
    int rowCount() const;
    QString countText() const;
    const QString& orderColumn() const { return m_order; }
    int month() const { return m_month; }

    // The form's own commands.
    void addApplication();                  // "&Adauga cerere"
    void modifyApplication();               // "&Modifica cerere", Enter or a double click in the grid
    void deleteApplication();               // "&Sterge cerere"
    void sortBy(int column);                // a click on a column's header
    void searchHolder(const QString& text); // "Cauta Solicitant", at every change
    void seteazaDataCererilor();
    void seteazaNumarLuni();
    void puneStergeAjutor();
    void exportGrid(); // "Exporta Tabel"
    void copiazaDinLuna();
    void stergeCelePrezenteIn();
    void exportPersoane();

    // The grid as shown: visible columns in their order, every visible row.
    GridExport::Table gridContents() const;

    QTableView* grid() const { return m_grid; }
    ApplicationListModel* model() const { return m_model; }
    BandedHeader* header() const { return m_header; }
    QLineEdit* searchBox() const { return m_searchBox; }
    QLabel* countLabel() const { return m_countLabel; }
    QAbstractButton* control(const QString& name) const;
    QAction* menuItem(const QString& name) const;
    ApplicationDateDialog* dateDialog() const { return m_dateDialog; }
    MonthCountDialog* monthCountDialog() const { return m_monthCountDialog; }
    AidSwitchDialog* aidSwitchDialog() const { return m_aidSwitchDialog; }
    GridExportDialog* exportDialog() const { return m_exportDialog; }

private:
    void buildForm();
    QPushButton* button(const char* name, const QString& caption);
    QToolButton* menuButton(const char* name, const QString& caption,
                            const QList<std::pair<const char*, QString>>& items);
    void runCommand(const QString& name);
    void goTo(int row);
    void goToNrcrt(std::optional<qint64> nrcrt, int fallbackRow);
    void refreshCount();
    void updateEnabled();
    void closeRows();
    bool noMonth(const QString& heading, const QString& text);
    void logChange(const QString& text);
    void fail(const QString& heading, const QString& error);

    RuntimeContext& m_context;
    AdminSettings& m_admin;
    Dialogs& m_dialogs;
    const Clock& m_clock;
    ApplicationEditor& m_editor;
    ApplicationList m_list;
    const MonthInWork* m_monthInWork = nullptr;
    std::function<std::optional<QString>(const QString&)> m_otherMonth;
    QHash<QString, std::function<void()>> m_commands;
    QHash<QString, QAbstractButton*> m_buttons;
    QHash<QString, QAction*> m_items;

    int m_month = 0;
    QString m_monthText;
    QString m_order;

    ApplicationListModel* m_model;
    QTableView* m_grid;
    BandedHeader* m_header;
    QLineEdit* m_searchBox;
    QLabel* m_countLabel;
    ApplicationDateDialog* m_dateDialog;
    MonthCountDialog* m_monthCountDialog;
    AidSwitchDialog* m_aidSwitchDialog;
    GridExportDialog* m_exportDialog;
};
