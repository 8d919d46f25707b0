#pragma once

#include "documents/ApplicationDocuments.h"
#include "documents/DispositionDocuments.h"

#include <QObject>

class AdminSettings;
class ApplicationListForm;
class Clock;
class Dialogs;
class DispositionNumberingDialog;
class IntervalDialog;
class ReferralNumberingDialog;
class RuntimeContext;
class Settings;
class SingleDispositionDialog;

// The document commands of the application list: the application forms, the
// field investigation and the verification sheet of the current application, the
// numbering of dispositions and referrals, the separate dispositions, the single
// disposition and the referrals of the month. The list reads its rows again after each.
class ListDocumentCommands : public QObject
{
    Q_OBJECT
public:
    ListDocumentCommands(RuntimeContext& context, Settings& settings, AdminSettings& admin, Dialogs& dialogs,
                         const Clock& clock, ApplicationListForm& list);
    ~ListDocumentCommands() override;

    // Gives the list its buttons' and menu items' commands.
    void install();

    void listeazaCerere(ApplicationDocuments::Kind kind); // "Anexa 26", "Anexa 2 …", "Adauga", "Fisa …"
    void arataAncheta();                                  // "Arata"
    void stergeAncheta();                                 // "Sterge"
    void numeroteazaDispozitiile();                       // "Numeroteaza Dispozitiile"
    void numeroteazaReferate();                           // "Numeroteaza Referate"
    void listeazaDispozitii(DispositionDocuments::Kind kind);
    void listeazaDispCum();  // "Dispozitie Unica de Stabilire"
    void listeazaReferate(); // "Listeaza Re&ferate"

    DispositionNumberingDialog* dispositionNumberingDialog() const { return m_numberDispositions; }
    ReferralNumberingDialog* referralNumberingDialog() const { return m_numberReferrals; }
    IntervalDialog* dispositionListDialog() const { return m_listDispositions; }
    IntervalDialog* referralListDialog() const { return m_listReferrals; }
    SingleDispositionDialog* singleDispositionDialog() const { return m_singleDisposition; }

private:
    void error(const QString& heading, const QString& text);
    void logChange(const QString& text);
    bool listHasRows(const QString& button);

    RuntimeContext& m_context;
    AdminSettings& m_admin;
    Dialogs& m_dialogs;
    const Clock& m_clock;
    ApplicationListForm& m_list;
    DispositionNumberingDialog* m_numberDispositions;
    ReferralNumberingDialog* m_numberReferrals;
    IntervalDialog* m_listDispositions;
    IntervalDialog* m_listReferrals;
    SingleDispositionDialog* m_singleDisposition;
};
