#pragma once

#include "reports/SupplierReport.h"

#include <QObject>

#include <functional>

class AdminSettings;
class Clock;
class Dialogs;
class MonthInWork;
class PaymentMonthPicker;
class PeriodDialog;
class SupplierDialog;
class QMenu;
class QWidget;
class RuntimeContext;
class Settings;

// The county agency's reports of the "Liste / Formulare" menu: "Raport AJPIS",
// "Raport AJPIS - BACAU" and the three layouts of "Raport Furnizori". Each passes
// the main window's gate, asks its questions, makes the output folder, runs the
// report service with the progress counter in front and opens the folder.
class AgencyReportCommands : public QObject
{
    Q_OBJECT
public:
    AgencyReportCommands(RuntimeContext& context, Settings& settings, AdminSettings& admin, MonthInWork& monthInWork,
                         Dialogs& dialogs, const Clock& clock, QWidget* parent = nullptr);
    ~AgencyReportCommands() override;

    // The gate (`checkReportPrerequisites`): false ends a command, having said why.
    void setGate(std::function<bool()> gate) { m_gate = std::move(gate); }
    // Adds the items to the lists menu, above the other reports.
    void install(QMenu* listsMenu);

    void raportAjpis();      // "Raport AJPIS"
    void raportAjpisBacau(); // "Raport AJPIS - BACAU"
    void raportFurnizori(SupplierReportRequest::Layout layout);

    PeriodDialog* periodDialog() const { return m_periodDialog; }
    PaymentMonthPicker* monthPicker() const { return m_monthPicker; }
    SupplierDialog* eonDialog() const { return m_eonDialog; }
    SupplierDialog* cezDialog() const { return m_cezDialog; }

private:
    bool gatePassed();
    void error(const QString& heading, const QString& text);
    // The report's folder with its `subfolder`, asked for under `heading`; empty when not made.
    QString outputFolder(const QString& heading, const QString& caption, const QString& subfolder);

    RuntimeContext& m_context;
    Settings& m_settings;
    AdminSettings& m_admin;
    MonthInWork& m_monthInWork;
    Dialogs& m_dialogs;
    const Clock& m_clock;
    PeriodDialog* m_periodDialog;
    PaymentMonthPicker* m_monthPicker;
    SupplierDialog* m_eonDialog;
    SupplierDialog* m_cezDialog;
    std::function<bool()> m_gate;
};
