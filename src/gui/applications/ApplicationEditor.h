#pragma once

// The application editor (form "AddCerereF").

#include "applications/ApplicationDraft.h"
#include "applications/ApplicationRecord.h"
#include "applications/ApplicationStore.h"
#include "applications/MembersTable.h"
#include "gui/applications/ApplicationEditorLayout.h"

#include <QDialog>

#include <functional>
#include <optional>

class AdminSettings;
class Clock;
class Dialogs;
class RuntimeContext;
class Settings;
class MemberDialog;
class MonthInWork;
class SupplementDialog;
struct AidTable;

// The application editor: one application of the month in work with its holder,
// income, period, decision, control data, members and energy supplements. The rules
// and checks are the applications library's; the form fills a draft from its
// fields, shows what the checks say and stores the application through
// ApplicationSaving, whatever opened it. Members are written to their work table at once.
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

    // What a save hands back: the values of the fields and supplements as they are
    // stored, and the members work table.
    ApplicationRecord cerere() const;
    // The fields as the clerk left them.
    ApplicationDraft draft() const;
    const MembersTable& membri() const { return *m_members; }
    bool isAdding() const { return m_adding; }
    bool saved() const { return m_saved; }
    // The key of the application the last save stored (the new one's while adding).
    std::optional<qint64> savedKey() const { return m_savedKey; }
    ApplicationStore& store() { return m_store; }

    // "&Memoreaza": the checks, then the application stored, the lists and the status rules.
    void save();
    // The reason shows for a ceased or rejected application, "cu modificare" for an approved one.
    void showStatusFields();
    // A correct CNP typed: the applicant's latest application is proposed.
    void lookUpApplicant();
    void toggleSolidFuelSupplement();
    void editGasSupplement();
    void editThermalSupplement();
    void editElectricitySupplement();
    void addMember();
    void modifyMember();
    void deleteMember();
    // Members, income and children from the members list, while "Actualizare in cerere" is ticked.
    void recalculeazaTotaluri();

    MemberDialog* memberDialog() const { return m_memberDialog; }
    SupplementDialog* supplementDialog() const { return m_supplementDialog; }

private:
    void connectControls();
    void clearFields();
    void loadFields(const ApplicationRecord& r);
    void showNormalised(const ApplicationRecord& r);
    void takeOverLatestApplication();
    void addLocality(const QString& locality);
    void reloadMembers(std::optional<qint64> select = std::nullopt);
    std::optional<MemberRow> selectedMember() const;
    void editSupplement(QChar kind, const QString& title);
    void showSupplementValues();
    AidTable aidTable() const;
    int lunaCrt() const;
    std::optional<ApplicationStatus> status() const;
    bool fail(const QString& heading, const QString& error);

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
    // The supplements the application carries until it is saved: only SUMAL and the
    // three contracts of this record are used.
    ApplicationRecord m_supplements;
    QStringList m_reasons; // Motive.lst as last read or written
    bool m_saved = false;
    std::optional<qint64> m_savedKey;
    bool m_loading = false;
    int m_lookupDepth = 0;
    bool m_lookupAgain = false;

    MemberDialog* m_memberDialog;
    SupplementDialog* m_supplementDialog;

    ApplicationEditorLayout m_ui;
};
