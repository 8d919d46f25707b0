#pragma once

// The payment-month picker (form "TSelLuna").

#include <QDialog>

class Clock;
class Dialogs;
class NumericEdit;
class QComboBox;
class QLabel;
class QPushButton;

// Chooses the payment month of a report: a month of the heating season (or any of
// the twelve) and, when the caller asks for it, the year.
class PaymentMonthPicker : public QDialog
{
    Q_OBJECT
public:
    PaymentMonthPicker(Dialogs& dialogs, const Clock& clock, QWidget* parent = nullptr);

    // true when chosen; the year is kept from one use to the next.
    bool alegeLunaPlata(bool showYear, bool twelveMonths);
    // The season month chosen as "11", "12", "01", "02" or "03".
    QString codLunaPlata() const;
    // The text chosen in the twelve-month list ("Ianuarie" … "Decembrie").
    QString lunaText() const;
    QString anText() const;

    void AmAlesClick();

    QComboBox* sezon() const { return m_sezon; }
    QComboBox* douasprezece() const { return m_twelve; }
    NumericEdit* anul() const { return m_anul; }

private:
    Dialogs& m_dialogs;
    const Clock& m_clock;
    QComboBox* m_sezon;
    QComboBox* m_twelve;
    QLabel* m_anulLabel;
    NumericEdit* m_anul;
    QPushButton* m_amAles;
    QPushButton* m_renunt;
};
