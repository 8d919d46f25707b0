#pragma once

// The months form (form "TPerioadaF").

#include <QDialog>

#include <functional>

class Dialogs;
class MonthsService;
class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;
class NewMonthDialog;

// The months form: the months that exist, adding one, deleting one with all its
// applications, and choosing the month in work.
class MonthsForm : public QDialog
{
    Q_OBJECT
public:
    MonthsForm(MonthsService& months, Dialogs& dialogs, NewMonthDialog& newMonth, QWidget* parent = nullptr);

    // Where the month in work is shown (the main window's label) and read from;
    // by default the settings alone.
    void setMonthInWorkDisplay(std::function<QString()> read, std::function<void(const QString&)> show);
    // The imports from the related programs' backups, added by their own part of the program.
    void setImportCommands(std::function<void()> vmg, std::function<void()> asf);

    // Opens the form modally on the months of Luni.lst.
    void arataLunile();
    // What opening shows: the months of Luni.lst, the month in work selected.
    void loadMonths();

    void AdaugaLunaClick();
    void StergeLunaClick();
    void MemoreazaClick();

    QStringList months() const;
    QString selectedMonth() const;
    QListWidget* lista() const { return m_list; }
    QLabel* lunaLucru() const { return m_lunaLucru; }
    QPushButton* adaugaLuna() const { return m_adauga; }
    QPushButton* stergeLuna() const { return m_sterge; }
    QPushButton* memoreaza() const { return m_memoreaza; }
    QPushButton* renunta() const { return m_renunta; }
    QToolButton* importButton() const { return m_import; }

private:
    void showMonthInWork(const QString& monthInWork);
    void select(const QString& month);
    bool failed(const QString& heading, const QString& error);

    MonthsService& m_months;
    Dialogs& m_dialogs;
    NewMonthDialog& m_newMonth;
    std::function<QString()> m_readMonthInWork;
    std::function<void(const QString&)> m_showMonthInWork;
    std::function<void()> m_importVmg;
    std::function<void()> m_importAsf;

    QLabel* m_lunaLucru;
    QListWidget* m_list;
    QPushButton* m_adauga;
    QPushButton* m_sterge;
    QPushButton* m_renunta;
    QPushButton* m_memoreaza;
    QToolButton* m_import;
};
