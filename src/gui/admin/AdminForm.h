#pragma once

// The administration form (form "TForm4").

#include <QDialog>

#include <array>
#include <functional>

class AdminSettings;
class Dialogs;
class MonthInWork;
struct AdminData;
class NumericEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class RuntimeContext;
class Settings;

// "Administrare program": the town hall's data, the aid table and the supplement
// values, and the change of the administrator password. The fields show the
// model; only "Memoreaza si inchide" puts them back into it and stores them.
class AdminForm : public QDialog
{
    Q_OBJECT
public:
    AdminForm(AdminSettings& admin, Settings& settings, Dialogs& dialogs, QWidget* parent = nullptr);

    // Shows the form modally; afterwards the model is read again from the
    // settings, so whatever was not stored is dropped.
    void showAdmin();
    // Fills the fields from the model.
    void loadFields();

    // "Memoreaza si inchide": checks, stores and closes; a refused field gets a balloon.
    void saveAndClose();
    // "&Schimba parola".
    void changePass();

    // What "&recalculeaza cererile" reads from the rest of the program at each
    // click: the month in work, the data folder, and where the change is
    // recorded. Until they are given the button stays disabled.
    struct RecalcSources
    {
        const MonthInWork* monthInWork = nullptr;
        std::function<QString()> dataFolder;
        std::function<void(const QString&)> logChange;
    };
    void setRecalcSources(RecalcSources sources);
    // "&recalculeaza cererile": stores the settings as they are on the form, then
    // recomputes the aid of every application of the month in work.
    void recalculateApplications();

    // The panel "Copie de siguranta automata / Lucru in retea": where the data are in
    // this run, and how the program ends once the data folder changed. Until they are
    // given its buttons stay disabled.
    void setLocationSources(const RuntimeContext* context, std::function<void()> endProgram);
    // ModiCaleB, DelCaleB, ModiSaveB, DelSaveB.
    void chooseServer();
    void disconnectServer();
    void chooseBackupFolder();
    void disableAutomaticBackup();
    // "Modifica modelul" / "Refa modelul initial" of a template of the catalog, by its file.
    void editTemplate(const QString& file);
    void restoreTemplate(const QString& file);
    QMenu* templatesMenu() const { return m_templatesMenu; }
    // "Criptare salvari": the passphrase typed twice turns encryption on (and offers
    // the recovery sheet, once); "Fara criptare" turns it off.
    void setBackupEncryption();
    void stopBackupEncryption();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // A county chosen while its code is empty gives the county's default code.
    void fillCountyCode();
    // The label beside the next row shows this row's limit, its lower bound.
    void showLowerLimit(int row);
    // The fields as the model holds them, free texts cleaned.
    AdminData fieldsData() const;
    QLineEdit* textField(const char* name, int maxLength);
    NumericEdit* numberField(const QString& name);
    // The backup and server folders: shown whole where the screen has room.
    void showFolder(QLabel* label, const QString& folder);
    void elideFolder(QLabel* label);
    void widenForFolders();

    AdminSettings& m_admin;
    Settings& m_settings;
    Dialogs& m_dialogs;
    RecalcSources m_recalcSources;

    QComboBox* m_unitKind;
    QLineEdit* m_unitName;
    QLineEdit* m_fiscalCode;
    QComboBox* m_county;
    QLineEdit* m_countyCode;
    QLineEdit* m_mayor;
    QLineEdit* m_secretary;
    QLineEdit* m_preparedBy;
    QLineEdit* m_accountant;
    QLineEdit* m_director;
    QComboBox* m_localityKind;
    std::array<NumericEdit*, 11> m_limits{};
    std::array<NumericEdit*, 11> m_amounts{};
    std::array<QLabel*, 10> m_lowerLimits{};
    NumericEdit* m_solidFuelSupplement;
    NumericEdit* m_gasSupplement;
    NumericEdit* m_heatSupplement;
    NumericEdit* m_electricitySupplement;
    NumericEdit* m_onlyElectricitySupplement;
    QCheckBox* m_useOffice;
    QLabel* m_backupFolder;
    QLabel* m_serverFolder;
    QLineEdit* m_newPassword;
    QLineEdit* m_newPasswordAgain;
    QPushButton* m_changePasswordButton;
    QPushButton* m_recalculateButton;
    QPushButton* m_saveButton;
    const RuntimeContext* m_locationContext = nullptr;
    std::function<void()> m_endProgram;
    QPushButton* m_chooseServerButton = nullptr;
    QPushButton* m_disconnectServerButton = nullptr;
    QPushButton* m_chooseBackupButton = nullptr;
    QPushButton* m_disableBackupButton = nullptr;
    QPushButton* m_templatesButton = nullptr;
    QMenu* m_templatesMenu = nullptr;
    void showEncryptionState();
    QLineEdit* m_backupPassphrase = nullptr;
    QLineEdit* m_backupPassphraseAgain = nullptr;
    QLabel* m_encryptionState = nullptr;
    QPushButton* m_encryptButton = nullptr;
    QPushButton* m_stopEncryptionButton = nullptr;
};
