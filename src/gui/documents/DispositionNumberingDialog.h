#pragma once

#include "documents/Numbering.h"

#include <QDialog>

class DateEdit;
class Dialogs;
class NumericEdit;
class QCheckBox;
class QComboBox;
class QPushButton;

// The disposition numbering dialog (form "TNrDispozF"): an interval of application
// numbers, the first disposition number and the date; "&Numeroteaza" checks them,
// numbers the month in work and closes.
class DispositionNumberingDialog : public QDialog
{
    Q_OBJECT
public:
    DispositionNumberingDialog(Dialogs& dialogs, const QDate& today, QWidget* parent = nullptr);

    // Opens the dialog modally for the month of `dataFolder`; the numbers start at 0.
    void numeroteazaDispozitiile(const QString& dataFolder, int lunaCrt);
    Numbering::DispositionRequest request() const;

    void numberDispositions();  // "&Numeroteaza"
    void chooseOnly(int index); // "Numeroteaza doar cererile"

private:
    Dialogs& m_dialogs;
    QString m_dataFolder;
    int m_lunaCrt = 0;
    NumericEdit* m_firstApplication;
    NumericEdit* m_lastApplication;
    NumericEdit* m_firstNumber;
    DateEdit* m_date;
    QCheckBox* m_clearOthers;
    QComboBox* m_only;
    QCheckBox* m_sameNumber;
    QPushButton* m_numberButton;
    QPushButton* m_cancelButton;
};
