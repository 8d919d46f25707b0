#pragma once

// The period dialog of the season reports (form "TPerSelect").

#include <QDate>
#include <QDialog>

class Clock;
class DateEdit;
class Dialogs;
class QPushButton;

// Asks for the months a report covers, proposing the current heating season.
// "&Am ales" refuses an end before the start, at the end date.
class PeriodDialog : public QDialog
{
    Q_OBJECT
public:
    PeriodDialog(Dialogs& dialogs, const Clock& clock, QWidget* parent = nullptr);

    // Shows the dialog modally with the focus on the start; true only through "&Am ales".
    bool alegePerioada();
    QDate from() const;
    QDate to() const;

    void confirmChoice(); // "&Am ales"

    DateEdit* fromEdit() const { return m_from; }
    DateEdit* toEdit() const { return m_to; }

private:
    Dialogs& m_dialogs;
    DateEdit* m_from;
    DateEdit* m_to;
    QPushButton* m_chooseButton;
    QPushButton* m_cancelButton;
};
