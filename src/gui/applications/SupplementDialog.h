#pragma once

// The supplement contract dialog (form "TSelSupliment").

#include "applications/SupplementContract.h"

#include <QDialog>

class ApplicationStore;
class Dialogs;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class CnpEdit;

// "Date Supliment": the supply contract of a gas, thermal energy or electricity
// supplement. Its checks are validateSupplement's, the same contract in another
// application of the month in work among them.
class SupplementDialog : public QDialog
{
    Q_OBJECT
public:
    enum class Rezultat { Neschimbat, Memorat, Sters };

    SupplementDialog(const ApplicationStore& store, Dialogs& dialogs, QWidget* parent = nullptr);

    // The month in work and the application being edited (-2 while adding): a contract
    // is compared with the other applications of that month.
    void setContext(int lunaCrt, qint64 nrcrt);

    // Kind 'G', 'T' or 'E': the suppliers known for it, the fields emptied, the
    // consumption point shown except for thermal energy, the only-source box for
    // electricity only.
    void pregatesteSupliment(QChar kind);
    // Shows it modally under the given title.
    Rezultat arataSupliment(const QString& title);

    // The caller fills the fields after preparing and reads them after a save.
    void setContract(const SupplementContract& contract);
    SupplementContract contract() const; // cleaned; the value is the caller's
    void setSingura(bool on);
    bool singura() const;
    QChar kind() const { return m_kind; }
    Rezultat rezultat() const { return m_rezultat; }

    // "&Memoreaza": the checks, then the dialog closes saved.
    void save();
    // "&Sterge": asked, then the dialog closes with the supplement deleted.
    void deleteSupplement();

private:
    const ApplicationStore& m_store;
    Dialogs& m_dialogs;
    QChar m_kind = u'G';
    int m_lunaCrt = 0;
    qint64 m_nrcrt = -2;
    Rezultat m_rezultat = Rezultat::Neschimbat;

    QLabel* m_titleLabel;
    QLineEdit* m_holderName;
    CnpEdit* m_holderCnp;
    QComboBox* m_furnizor;
    QLineEdit* m_codClient;
    QLabel* m_podLabel;
    QLineEdit* m_pod;
    QCheckBox* m_onlySourceBox;
    QPushButton* m_saveButton;
    QPushButton* m_cancelButton;
    QPushButton* m_deleteButton;
};
