#pragma once

#include "documents/Numbering.h"

#include <QDialog>

class Dialogs;
class NumericEdit;
class QPushButton;
class QRadioButton;

// The referral numbering dialog (form "TRefNum"): the interval of application
// numbers and either the application's own number or consecutive numbers from a
// first one. The numbers and the choice are kept between openings.
class ReferralNumberingDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ReferralNumberingDialog(Dialogs& dialogs, QWidget* parent = nullptr);

    // true when it closed with "&Numeroteaza"; the numbering itself is the caller's.
    bool numeroteazaReferate();
    Numbering::ReferralRequest request() const;

    void confirm(); // "&Numeroteaza"

private:
    Dialogs& m_dialogs;
    NumericEdit* m_firstApplication;
    NumericEdit* m_lastApplication;
    QRadioButton* m_sameAsApplication;
    QRadioButton* m_consecutive;
    NumericEdit* m_firstNumber;
    QPushButton* m_numberButton;
    QPushButton* m_closeButton;
};
