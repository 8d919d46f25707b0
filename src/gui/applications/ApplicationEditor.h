#pragma once

// The application editor (form "AddCerereF").

#include "applications/ApplicationRecord.h"
#include "applications/ApplicationStore.h"
#include "applications/MembersTable.h"

#include <QDialog>

#include <functional>
#include <optional>

class AdminSettings;
class Clock;
class Dialogs;
class NumericEdit;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class RuntimeContext;
class Settings;
class MemberDialog;
class MonthInWork;
class CnpEdit;
class SupplementDialog;
struct AidTable;

// The application editor: one application of the month in work with its holder,
// income, period, decision, control data, members and energy supplements. It checks
// what the clerk typed and hands the values back; the application list writes them
// (ApplicationStore::writeAdded / writeModified). Members are written to their work
// table at once.
class ApplicationEditor : public QDialog
{
    Q_OBJECT
public:
    ApplicationEditor(RuntimeContext& context, Settings& settings, AdminSettings& admin, Dialogs& dialogs,
               const Clock& clock, QWidget* parent = nullptr);
    ~ApplicationEditor() override;

    // The month the applications are written into; none until it is given.
    void setMonthInWork(const MonthInWork& monthInWork) { m_monthInWork = &monthInWork; }

    // Opens the editor empty for a new application; true when the clerk saved.
    bool adaugaCerere();
    // Opens the editor on a stored application; false without showing it when the
    // application is not found.
    bool modificaCerere(qint64 nrcrt);

    // The two halves of the above around the modal loop, for callers that show the
    // form themselves: preparing (false when it cannot be opened) and what is
    // stored when the form has closed.
    bool pregatesteAdaugare();
    bool pregatesteModificare(qint64 nrcrt);
    void dupaInchidere();

    // What a save hands back: the values of the fields and supplements, and the
    // members work table.
    ApplicationRecord cerere() const;
    const MembersTable& membri() const { return *m_members; }
    bool isAdding() const { return m_adding; }
    bool saved() const { return m_saved; }
    ApplicationStore& store() { return m_store; }

    // Handlers, named after their controls.
    void SaveButClick();
    void StatutDChange();
    void CNPEdit1Change();
    void SupLClick();
    void SupGBClick();
    void SupTBClick();
    void SubEBClick();
    void AddMembruClick();
    void ModMembruClick();
    void DelMembruClick();
    void ActualizareClick();
    void recalculeazaTotaluri();

    MemberDialog* membruDialog() const { return m_membru; }
    SupplementDialog* suplimentDialog() const { return m_supliment; }

    static QStringList stariCivile();
    static QStringList coduriStareCivila();
    static QStringList situatiiScolare();
    static QStringList coduriSituatieScolara();
    static QStringList situatiiProfesionale();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildForm();
    void clearFields();
    void loadFields(const ApplicationRecord& r);
    void lookUp();
    void reloadMembers(std::optional<qint64> select = std::nullopt);
    std::optional<MemberRow> selectedMember() const;
    void editSupplement(QChar kind, const QString& title);
    void showSupplementValues();
    AidTable aidTable() const;
    int lunaCrt() const;
    QStringList readReasons() const;
    void writeReasons() const;
    bool fail(const QString& heading, const QString& error);
    SupplementContract& contract(QChar kind);

    RuntimeContext& m_context;
    Settings& m_settings;
    AdminSettings& m_admin;
    Dialogs& m_dialogs;
    const Clock& m_clock;
    ApplicationStore m_store;
    const MonthInWork* m_monthInWork = nullptr;

    bool m_adding = true;
    qint64 m_nrcrt = ApplicationRecord::NewKey;
    std::optional<MembersTable> m_members;
    SupplementContract m_gaz;
    SupplementContract m_electrica;
    SupplementContract m_termica;
    double m_sumaL = 0;
    bool m_saved = false;
    bool m_loading = false;
    int m_lookupDepth = 0;
    bool m_lookupAgain = false;

    MemberDialog* m_membru;
    SupplementDialog* m_supliment;

    CnpEdit* m_cnp;
    NumericEdit* m_nrCere;
    QCheckBox* m_newNo;
    QDateEdit* m_dataCere;
    QComboBox* m_lunaDec;
    NumericEdit* m_anulDec;
    NumericEdit* m_nrLuni;
    QComboBox* m_modPlata;
    QLineEdit* m_titular;
    QComboBox* m_localit;
    QLineEdit* m_adresa;
    NumericEdit* m_nrMembri;
    NumericEdit* m_venitTotal;
    QCheckBox* m_l416;
    QCheckBox* m_asf;
    QComboBox* m_statut;
    QFrame* m_cuModifFrame;
    QCheckBox* m_cuModif;
    QLabel* m_motivLabel;
    QComboBox* m_motiv;
    QComboBox* m_stCiv;
    QComboBox* m_sitScol;
    QComboBox* m_sitProf;
    NumericEdit* m_nrCam;
    QCheckBox* m_asig;
    NumericEdit* m_copii14;
    NumericEdit* m_copii18;
    QTableWidget* m_grid;
    QCheckBox* m_actualizare;
    QPushButton* m_addMembru;
    QPushButton* m_modMembru;
    QPushButton* m_delMembru;
    QCheckBox* m_cuAjut;
    QCheckBox* m_supL;
    QPushButton* m_supGB;
    QPushButton* m_supTB;
    QPushButton* m_subEB;
    QLabel* m_valL;
    QLabel* m_valG;
    QLabel* m_valT;
    QLabel* m_valE;
    QPushButton* m_saveBut;
    QPushButton* m_renunt;
};
