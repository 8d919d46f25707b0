#pragma once

#include "applications/ApplicationList.h"
#include "applications/GridExport.h"

#include <QDialog>
#include <QHash>

#include <functional>
#include <optional>

class AddCerereF;
class AdminSettings;
class CereriModel;
class Clock;
class Dialogs;
class MultiBandHeader;
class QAbstractButton;
class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;
class RuntimeContext;
class TExportGrila;
class TFNrLuni;
class TNrCereriF;
class TSetAjut;

// The clerk's working list: every application of the month in work in one grid,
// with the search by holder name, sorting by any column, the count, and the
// commands on the applications. After every command that changes rows the list
// is read again and put back on the application it was on.
class CereriF : public QDialog
{
    Q_OBJECT
public:
    CereriF(RuntimeContext& context, AdminSettings& admin, Dialogs& dialogs, const Clock& clock, AddCerereF& editor,
            QWidget* parent = nullptr);
    ~CereriF() override;

    // The month in work as the main window shows it (MM.YYYY).
    void setMonthInWork(std::function<QString()> monthInWork) { m_monthInWork = std::move(monthInWork); }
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
    void ArataCererile();
    // What opening does before showing: the month read, the rows by holder, no search.
    Status Deschide();

    // Reads the rows again (same order, same search) and goes to the application,
    // else to the first row.
    void Reload(std::optional<qint64> nrcrt);
    std::optional<qint64> currentNrcrt() const;
    int currentRow() const;
    int rowCount() const;
    QString countText() const;
    const QString& orderColumn() const { return m_order; }
    int month() const { return m_month; }

    // Commands, named after their controls.
    void BitBtn1Click();      // "&Adauga cerere"
    void EditCerereBClick();  // "&Modifica cerere"
    void DelCerereBClick();   // "&Sterge cerere"
    void SortBy(int column);
    void CautaChange(const QString& text);
    void SeteazaDataCererilor();
    void SeteazaNumarLuni();
    void PuneStergeAjutor();
    void BitBtn9Click();      // "Exporta Tabel"
    void CopiazaDinLuna();
    void StergeCelePrezenteIn();
    void ExportPersoane();

    // The grid as shown: visible columns in their order, every visible row.
    GridExport::Table GridContents() const;

    QTableView* grid() const { return m_grid; }
    CereriModel* model() const { return m_model; }
    MultiBandHeader* header() const { return m_header; }
    QLineEdit* cauta() const { return m_cauta; }
    QLabel* count() const { return m_count; }
    QAbstractButton* control(const QString& name) const;
    QAction* menuItem(const QString& name) const;
    TNrCereriF* nrCereriDialog() const { return m_nrCereri; }
    TFNrLuni* nrLuniDialog() const { return m_nrLuni; }
    TSetAjut* setAjutDialog() const { return m_setAjut; }
    TExportGrila* exportDialog() const { return m_export; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildForm();
    QPushButton* button(const char* name, const QString& caption);
    QToolButton* menuButton(const char* name, const QString& caption,
                            const QList<std::pair<const char*, QString>>& items);
    void runCommand(const QString& name);
    void goTo(int row);
    void goToNrcrt(std::optional<qint64> nrcrt, int fallbackRow);
    void refreshCount();
    void UpdateEnabled();
    void closeRows();
    bool noMonth(const QString& heading, const QString& text);
    void logChange(const QString& text);
    void fail(const QString& heading, const QString& error);

    RuntimeContext& m_context;
    AdminSettings& m_admin;
    Dialogs& m_dialogs;
    const Clock& m_clock;
    AddCerereF& m_editor;
    ApplicationList m_list;
    std::function<QString()> m_monthInWork;
    std::function<std::optional<QString>(const QString&)> m_otherMonth;
    QHash<QString, std::function<void()>> m_commands;
    QHash<QString, QAbstractButton*> m_buttons;
    QHash<QString, QAction*> m_items;

    int m_month = 0;
    QString m_monthText;
    QString m_order;

    CereriModel* m_model;
    QTableView* m_grid;
    MultiBandHeader* m_header;
    QLineEdit* m_cauta;
    QLabel* m_count;
    TNrCereriF* m_nrCereri;
    TFNrLuni* m_nrLuni;
    TSetAjut* m_setAjut;
    TExportGrila* m_export;
};
