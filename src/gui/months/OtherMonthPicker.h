#pragma once

// The other-month picker (form "TAddLuna").

#include <QDialog>

class Dialogs;
class MonthsService;
class QListWidget;
class QPushButton;

// Chooses another existing month: every month of the list but the month in work.
class OtherMonthPicker : public QDialog
{
    Q_OBJECT
public:
    OtherMonthPicker(MonthsService& months, Dialogs& dialogs, QWidget* parent = nullptr);

    // Shows the months under the caller's caption; true when one was chosen.
    bool alegeAltaLuna(const QString& caption);
    // The month chosen (MM.YYYY).
    QString chosenMonth() const;

    // "&Am ales luna" or Enter on the list: closes when a month is chosen.
    void confirmChoice();

    QListWidget* monthList() const { return m_monthList; }
    QPushButton* chooseButton() const { return m_chooseButton; }

private:
    MonthsService& m_service;
    Dialogs& m_dialogs;
    QListWidget* m_monthList;
    QPushButton* m_chooseButton;
    QPushButton* m_cancelButton;
};
