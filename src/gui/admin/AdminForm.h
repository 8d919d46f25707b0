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
class QPushButton;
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
    void MemoClick();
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
    void RecalcClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void JudetCChange();
    void LimChange(int row);
    // The fields as the model holds them, free texts cleaned.
    AdminData fieldsData() const;
    QLineEdit* textField(const char* name, int maxLength);
    NumericEdit* numberField(const QString& name);

    AdminSettings& m_admin;
    Settings& m_settings;
    Dialogs& m_dialogs;
    RecalcSources m_recalcSources;

    QComboBox* m_uat;
    QLineEdit* m_localit;
    QLineEdit* m_codFiscal;
    QComboBox* m_judetC;
    QLineEdit* m_codJud;
    QLineEdit* m_primar;
    QLineEdit* m_secretar;
    QLineEdit* m_intocmit;
    QLineEdit* m_contabil;
    QLineEdit* m_director;
    QComboBox* m_tipLoc;
    std::array<NumericEdit*, 11> m_lim{};
    std::array<NumericEdit*, 11> m_cu{};
    std::array<QLabel*, 10> m_cap{};
    NumericEdit* m_indL;
    NumericEdit* m_indG;
    NumericEdit* m_indT;
    NumericEdit* m_indE;
    NumericEdit* m_indE2;
    QCheckBox* m_cuOle;
    QLabel* m_caleSalvari;
    QLabel* m_caleServer;
    QLineEdit* m_newPass;
    QLineEdit* m_newPassAgain;
    QPushButton* m_changePass;
    QPushButton* m_recalc;
    QPushButton* m_memo;
};
