#pragma once

#include <QObject>

class AdminSettings;
class Clock;
class Dialogs;
class MonthInWork;
class PaymentMonthPicker;
class QMenu;
class QWidget;
class RuntimeContext;

// The person lists of the "Liste / Formulare" menu: "Lista persoanelor si varsta",
// "Situatia membrilor" and "Control bazat pe profilul de risc". Each makes its
// workbook of the month in work in the temporary folder and opens it.
class PersonListCommands : public QObject
{
    Q_OBJECT
public:
    PersonListCommands(RuntimeContext& context, AdminSettings& admin, MonthInWork& monthInWork, Dialogs& dialogs,
                       const Clock& clock, QWidget* parent = nullptr);
    ~PersonListCommands() override;

    // Adds the items after the treasury's, before the F2201 form (or the legislation heading).
    void install(QMenu* listsMenu);

    void personList();       // "Lista persoanelor si varsta"
    void membersSituation(); // "Situatia membrilor"
    void riskBasedControl(); // "Control bazat pe profilul de risc"

    PaymentMonthPicker* monthPicker() const { return m_monthPicker; }

private:
    // Opens the workbook made, or says why there is none.
    void show(const QString& heading, const QString& path, const QString& error);

    RuntimeContext& m_context;
    AdminSettings& m_admin;
    MonthInWork& m_monthInWork;
    Dialogs& m_dialogs;
    PaymentMonthPicker* m_monthPicker;
};
