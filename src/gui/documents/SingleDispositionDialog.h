#pragma once

// The single disposition's dialog (form "TAlegeNrDisp").

#include <QDate>
#include <QDialog>

class DateEdit;
class Dialogs;
class NumericEdit;
class QLineEdit;
class QPushButton;
class Settings;
struct SingleDispositionRequest;

// Asks the disposition number, the start date and the three texts of the single
// disposition. The texts are offered again from Focarix.set at every opening and
// kept there after "&Listeaza".
class SingleDispositionDialog : public QDialog
{
    Q_OBJECT
public:
    SingleDispositionDialog(Settings& settings, Dialogs& dialogs, const QDate& today, QWidget* parent = nullptr);

    // Shows the dialog modally; true when it closed with "&Listeaza".
    bool alegeNrDisp();
    // The number, the date and the texts chosen, into a request.
    void fill(SingleDispositionRequest& request) const;

    void list(); // "&Listeaza"

    NumericEdit* numberEdit() const { return m_number; }
    DateEdit* startEdit() const { return m_start; }
    QLineEdit* periodEdit() const { return m_period; }
    QLineEdit* paymentDayEdit() const { return m_paymentDay; }
    QLineEdit* courtEdit() const { return m_court; }

private:
    Settings& m_settings;
    Dialogs& m_dialogs;
    NumericEdit* m_number;
    DateEdit* m_start;
    QLineEdit* m_period;
    QLineEdit* m_paymentDay;
    QLineEdit* m_court;
    QPushButton* m_listButton;
    QPushButton* m_cancelButton;
};
