#pragma once

// The supplier list dialogs (forms "TSelEON" and "TSelCEZ").

#include <QDialog>
#include <QMap>
#include <QSize>
#include <QString>
#include <QStringList>

class Dialogs;
class NumericEdit;
class QComboBox;
class QPushButton;
class QTableWidget;

// Asks which of the month's supplier names is the supplier's the list is for, and
// what the list needs besides: for E-ON the postal code of every locality of the
// month (the codes entered before proposed), for CEZ the UAT's SIRUTA code, which
// names the file.
class SupplierDialog : public QDialog
{
    Q_OBJECT
public:
    // What tells the two lists' dialogs apart.
    struct Kind
    {
        enum class Detail { PostalCodes, Siruta };
        const char* objectName;
        QString title;
        QString question;
        Detail detail;
        bool firstChosen; // the first name chosen on opening, or none
        QSize size;       // the opening size; an empty height keeps the layout's own
    };
    static const Kind& eon();
    static const Kind& cez();

    SupplierDialog(const Kind& kind, Dialogs& dialogs, QWidget* parent = nullptr);

    // Shows the dialog modally; true only through "&Am ales". For E-ON with the
    // localities' codes, for CEZ with the SIRUTA code kept.
    bool alegeFurnizor(const QStringList& suppliers, const QMap<QString, QString>& postalCodes);
    bool alegeFurnizor(const QStringList& suppliers, const QString& siruta);
    // The chosen name as the applications write it.
    QString supplier() const;
    // Every locality with the code in the grid (E-ON).
    QMap<QString, QString> postalCodes() const;
    QString siruta() const; // CEZ

    void confirmChoice(); // "&Am ales"

    QComboBox* supplierCombo() const { return m_supplierCombo; }
    QTableWidget* postalCodeGrid() const { return m_postalCodeGrid; } // E-ON only
    NumericEdit* sirutaEdit() const { return m_sirutaEdit; }          // CEZ only

private:
    bool choose(const QStringList& suppliers);
    void nextPostalCode();

    const Kind& m_kind;
    Dialogs& m_dialogs;
    QComboBox* m_supplierCombo;
    QTableWidget* m_postalCodeGrid = nullptr;
    NumericEdit* m_sirutaEdit = nullptr;
    QPushButton* m_chooseButton;
    QPushButton* m_cancelButton;
};
