#pragma once

// The CEZ list dialog (form "TSelCEZ").

#include <QDialog>
#include <QStringList>

class Dialogs;
class NumericEdit;
class QComboBox;
class QPushButton;

// Asks which of the month's electricity supplier names is CEZ's, and the UAT's
// SIRUTA code, which names the file.
class CezSupplierDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CezSupplierDialog(Dialogs& dialogs, QWidget* parent = nullptr);

    // Shows the dialog modally with the first supplier chosen; true only through "&Am ales".
    bool alegeFurnizor(const QStringList& suppliers, const QString& siruta);
    QString supplier() const; // as the applications write it
    QString siruta() const;

    void confirmChoice(); // "&Am ales"

    QComboBox* supplierCombo() const { return m_supplierCombo; }
    NumericEdit* sirutaEdit() const { return m_sirutaEdit; }

private:
    Dialogs& m_dialogs;
    QComboBox* m_supplierCombo;
    NumericEdit* m_sirutaEdit;
    QPushButton* m_chooseButton;
    QPushButton* m_cancelButton;
};
