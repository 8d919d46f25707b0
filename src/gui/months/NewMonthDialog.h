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

    void AdaugaClick();

    QComboBox* luna() const { return m_luna; }
    NumericEdit* anul() const { return m_anul; }
    QPushButton* adauga() const { return m_adauga; }
    QPushButton* renunta() const { return m_renunta; }

private:
    Dialogs& m_dialogs;
    const Clock& m_clock;
    QComboBox* m_luna;
    NumericEdit* m_anul;
    QPushButton* m_adauga;
    QPushButton* m_renunta;
    QString m_result;
};
