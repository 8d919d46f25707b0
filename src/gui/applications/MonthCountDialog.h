#pragma once

// The number-of-months dialog (form "TFNrLuni").

#include <QDialog>

class Dialogs;
class NumericEdit;
class QPushButton;

// "Modificare Nr.luni": the new number of months of aid for the month in work.
class MonthCountDialog : public QDialog
{
    Q_OBJECT
public:
    explicit MonthCountDialog(Dialogs& dialogs, QWidget* parent = nullptr);

    // true when a number 1 … 5 was confirmed.
    bool alegeNumarLuni();
    int numarLuni() const;

    // "&Modifica" or Enter in the field: an empty field counts as 0; a number outside
    // 1 … 5 is shown at the field and the dialog stays open.
    void acceptMonths();

    NumericEdit* monthsEdit() const { return m_monthsEdit; }
    QPushButton* modifyButton() const { return m_modifyButton; }

private:
    Dialogs& m_dialogs;
    NumericEdit* m_monthsEdit;
    QPushButton* m_modifyButton;
    QPushButton* m_cancelButton;
};
