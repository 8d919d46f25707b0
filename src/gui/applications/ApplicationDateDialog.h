#pragma once

// The application date dialog (form "TNrCereriF").

#include <QDialog>

class Clock;
class Dialogs;
class NumericEdit;
class QDateEdit;
class QPushButton;

// "Schimba data la Cereri": one application date for a range of application
// numbers of the month in work.
class ApplicationDateDialog : public QDialog
{
    Q_OBJECT
public:
    ApplicationDateDialog(Dialogs& dialogs, const Clock& clock, QWidget* parent = nullptr);

    // Shows the dialog on the month's applications of the data folder; true when the
    // date was set.
    bool seteazaData(const QString& dataFolder, int month);

    // "&Pune Data": checks the range, then sets the date; the dialog stays open on a
    // wrong number or range.
    void applyDate();

    NumericEdit* firstNumber() const { return m_firstNumber; }
    NumericEdit* lastNumber() const { return m_lastNumber; }
    QDateEdit* dateEdit() const { return m_dateEdit; }
    QPushButton* setDateButton() const { return m_setDateButton; }

private:
    Dialogs& m_dialogs;
    const Clock& m_clock;
    QString m_dataFolder;
    int m_month = 0;
    NumericEdit* m_firstNumber;
    NumericEdit* m_lastNumber;
    QDateEdit* m_dateEdit;
    QPushButton* m_setDateButton;
    QPushButton* m_cancelButton;
};
