#pragma once

// The months form (form "TPerioadaF").

#include <QDialog>
#include <QStringList>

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

    // The imports from the related programs' backups, added by their own part of the program.
    void setImportCommands(std::function<void()> vmg, std::function<void()> asf);

    // Opens the form modally on the months of Luni.lst.
    void arataLunile();
    // What opening shows: the months of Luni.lst, the month in work selected.
    void loadMonths();

    // "&Adauga luna", "&Sterge luna", "&Memoreaza si inchide".
    void addMonth();
    void deleteMonth();
    void saveAndClose();

    // The months as the form holds them, added ones included, before they are saved.
    QStringList months() const { return m_months; }
    QString selectedMonth() const;
    QListWidget* monthList() const { return m_monthList; }
    QLabel* monthInWorkLabel() const { return m_monthInWorkLabel; }
    QPushButton* addButton() const { return m_addButton; }
    QPushButton* deleteButton() const { return m_deleteButton; }
    QPushButton* saveButton() const { return m_saveButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QToolButton* importButton() const { return m_importButton; }

private:
    void showMonths(const QStringList& months);
    void showMonthInWork();
    void select(const QString& month);
    void failed(const QString& heading, const QString& error);

    MonthsService& m_service;
    Dialogs& m_dialogs;
    NewMonthDialog& m_newMonth;
    std::function<void()> m_importVmg;
    std::function<void()> m_importAsf;
    QStringList m_months;

    QLabel* m_monthInWorkLabel;
    QListWidget* m_monthList;
    QPushButton* m_addButton;
    QPushButton* m_deleteButton;
    QPushButton* m_cancelButton;
    QPushButton* m_saveButton;
    QToolButton* m_importButton;
};
