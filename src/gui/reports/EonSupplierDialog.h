#pragma once

// The E-ON list dialog (form "TSelEON").

#include <QDialog>
#include <QMap>
#include <QStringList>

class Dialogs;
class QComboBox;
class QPushButton;
class QTableWidget;

// Asks which of the month's supplier names is E-ON's and the postal code of every
// locality of the month, proposing the codes entered before.
class EonSupplierDialog : public QDialog
{
    Q_OBJECT
public:
    explicit EonSupplierDialog(Dialogs& dialogs, QWidget* parent = nullptr);

    // Shows the dialog modally with nothing chosen; true only through "&Am ales".
    bool alegeFurnizor(const QStringList& suppliers, const QMap<QString, QString>& postalCodes);
    // The chosen name as the applications write it.
    QString supplier() const;
    // Every locality with the code in the grid.
    QMap<QString, QString> postalCodes() const;

    void confirmChoice(); // "&Am ales"

    QComboBox* supplierCombo() const { return m_supplierCombo; }
    QTableWidget* postalCodeGrid() const { return m_postalCodeGrid; }

private:
    Dialogs& m_dialogs;
    QComboBox* m_supplierCombo;
    QTableWidget* m_postalCodeGrid;
    QPushButton* m_chooseButton;
    QPushButton* m_cancelButton;
};
