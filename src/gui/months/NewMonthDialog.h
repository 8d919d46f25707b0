#pragma once

// The new-month dialog (form "TAdaugaF").

#include <QDialog>

class Clock;
class Dialogs;
class NumericEdit;
class QComboBox;
class QPushButton;

// "Adaugare Luna": a month 01 … 12 and a year, the year between 2006 and the year
// after the current one.
class NewMonthDialog : public QDialog
{
    Q_OBJECT
public:
    NewMonthDialog(Dialogs& dialogs, const Clock& clock, QWidget* parent = nullptr);

    // The month chosen as MM.YYYY, or empty when the clerk gave up.
    QString lunaNoua();

    // "&Adauga": the month, when its year is accepted.
    void confirmMonth();

    QComboBox* monthCombo() const { return m_monthCombo; }
    NumericEdit* yearEdit() const { return m_yearEdit; }
    QPushButton* addButton() const { return m_addButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

private:
    Dialogs& m_dialogs;
    const Clock& m_clock;
    QComboBox* m_monthCombo;
    NumericEdit* m_yearEdit;
    QPushButton* m_addButton;
    QPushButton* m_cancelButton;
    QString m_result;
};
