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

    void ModificaClick();

    NumericEdit* numar() const { return m_numar; }
    QPushButton* modifica() const { return m_modifica; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Dialogs& m_dialogs;
    NumericEdit* m_numar;
    QPushButton* m_modifica;
    QPushButton* m_renunt;
};
