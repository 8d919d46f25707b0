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

    void PuneDataClick();

    NumericEdit* primul() const { return m_first; }
    NumericEdit* ultimul() const { return m_last; }
    QDateEdit* data() const { return m_date; }
    QPushButton* puneData() const { return m_pune; }

private:
    Dialogs& m_dialogs;
    const Clock& m_clock;
    QString m_dataFolder;
    int m_month = 0;
    NumericEdit* m_first;
    NumericEdit* m_last;
    QDateEdit* m_date;
    QPushButton* m_pune;
    QPushButton* m_renunt;
};
