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

    // "Am ales": closes unless the year shown is refused.
    void confirmChoice();

    QComboBox* seasonCombo() const { return m_seasonCombo; }
    QComboBox* twelveMonthsCombo() const { return m_twelveMonthsCombo; }
    NumericEdit* yearEdit() const { return m_yearEdit; }

private:
    Dialogs& m_dialogs;
    const Clock& m_clock;
    QComboBox* m_seasonCombo;
    QComboBox* m_twelveMonthsCombo;
    QLabel* m_yearLabel;
    NumericEdit* m_yearEdit;
    QPushButton* m_chooseButton;
    QPushButton* m_cancelButton;
    bool m_yearShown = true;
};
