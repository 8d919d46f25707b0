#include "gui/documents/ListDocumentCommands.h"

#include "admin/AdminSettings.h"
#include "core/Clock.h"
#include "core/FileOps.h"
#include "core/RuntimeContext.h"
#include "documents/Numbering.h"
#include "documents/RtfReplace.h"
#include "gui/applications/ApplicationListForm.h"
#include "gui/documents/DispositionNumberingDialog.h"
#include "gui/documents/DocumentViewer.h"
#include "gui/documents/IntervalDialog.h"
#include "gui/documents/ReferralNumberingDialog.h"
#include "gui/documents/SingleDispositionDialog.h"
#include "gui/widgets/Dialogs.h"
#include "reports/SingleDisposition.h"
#include "store/history/ChangeHistory.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>

ListDocumentCommands::ListDocumentCommands(RuntimeContext& context, Settings& settings, AdminSettings& admin,
                                           Dialogs& dialogs, const Clock& clock, ApplicationListForm& list)
    : m_context(context), m_admin(admin), m_dialogs(dialogs), m_clock(clock), m_list(list),
      m_numberDispositions(new DispositionNumberingDialog(dialogs, clock.today(), &list)),
      m_numberReferrals(new ReferralNumberingDialog(dialogs, &list)),
      m_listDispositions(new IntervalDialog(IntervalDialog::Kind::Dispositions, dialogs, clock.today(), &list)),
      m_listReferrals(new IntervalDialog(IntervalDialog::Kind::Referrals, dialogs, clock.today(), &list)),
      m_singleDisposition(new SingleDispositionDialog(settings, dialogs, clock.today(), &list))
{}

// Deletes no dialog, since the list is their parent.
ListDocumentCommands::~ListDocumentCommands() = default;

void ListDocumentCommands::install()
{
    using K = ApplicationDocuments::Kind;
    using D = DispositionDocuments::Kind;
    m_list.setCommand(QStringLiteral("Anexa261"), [this] { listeazaCerere(K::Form); });
    m_list.setCommand(QStringLiteral("Anexa2P1"), [this] { listeazaCerere(K::FormShort); });
    m_list.setCommand(QStringLiteral("AnchAdd"), [this] { listeazaCerere(K::Investigation); });
    m_list.setCommand(QStringLiteral("AnchShow"), [this] { arataAncheta(); });
    m_list.setCommand(QStringLiteral("AnchDel"), [this] { stergeAncheta(); });
    m_list.setCommand(QStringLiteral("FisaVB"), [this] { listeazaCerere(K::Sheet); });
    m_list.setCommand(QStringLiteral("BitBtn5"), [this] { numeroteazaDispozitiile(); });
    m_list.setCommand(QStringLiteral("BitBtn2"), [this] { numeroteazaReferate(); });
    m_list.setCommand(QStringLiteral("DispUnica1"), [this] { listeazaDispCum(); });
    m_list.setCommand(QStringLiteral("DispSeparata1"), [this] { listeazaDispozitii(D::Stabilire); });
    m_list.setCommand(QStringLiteral("DispModificare1"), [this] { listeazaDispozitii(D::Modificare); });
    m_list.setCommand(QStringLiteral("DispIncetare1"), [this] { listeazaDispozitii(D::Incetare); });
    m_list.setCommand(QStringLiteral("DispRespingere1"), [this] { listeazaDispozitii(D::Respingere); });
    m_list.setCommand(QStringLiteral("BitBtn10"), [this] { listeazaReferate(); });
}

// Gives the text exactly one added leading carriage return when it has none: "abc" becomes
// "\rabc", while "\rabc" passes unchanged. Callers may therefore pass either form.
void ListDocumentCommands::error(const QString& heading, const QString& text)
{
    m_dialogs.mesaj(heading, text.startsWith(u'\r') ? text : QStringLiteral("\r") + text, Dialogs::OK, Dialogs::Error);
}

// A failure to write the history is shown to the user but does not undo or interrupt the command
// being recorded.
void ListDocumentCommands::logChange(const QString& text)
{
    if (Status st = ChangeHistory(m_context, m_clock).logChange(text); !st)
        error(QStringLiteral("Istoricul modificarii datelor"), st.error());
}

// Guards the numbering commands against an empty list. The button name picks the control at which
// the problem is shown, so it must be the button that started the command.
bool ListDocumentCommands::listHasRows(const QString& button)
{
    if (m_list.rowCount() > 0)
        return true;
    m_dialogs.showProblem(QStringLiteral("Nu aveti afisata nici o cerere!"), m_list.control(button));
    return false;
}

void ListDocumentCommands::listeazaCerere(ApplicationDocuments::Kind kind)
{
    // With no current application there is nothing to work on, and the command ends without a
    // message.
    const std::optional<qint64> nrcrt = m_list.currentNrcrt();
    if (!nrcrt)
        return;
    // Built for each call, so it starts from the settings in force at that moment.
    const ApplicationDocuments documents(m_context.dataFolder(), m_context.tempFolder(), m_admin.data(), m_clock);
    const Result<ApplicationDocuments::Outcome> made = documents.produce(kind, *nrcrt);
    if (!made) {
        error(QStringLiteral("Cerere/Ancheta"), made.error());
        return;
    }
    // Warnings do not stop the command: the file was made, so they are shown one by one and the
    // document opens afterwards.
    for (const QString& warning : made.value().warnings)
        m_dialogs.mesaj(QStringLiteral("Cerere/Ancheta"), warning, Dialogs::OK, Dialogs::Warning);
    // The verification sheet always goes to the desktop's program.
    DocumentViewer::showDoc(m_dialogs, made.value().path,
                            kind != ApplicationDocuments::Kind::Sheet && m_admin.data().cuOle);
}

void ListDocumentCommands::arataAncheta()
{
    const std::optional<qint64> nrcrt = m_list.currentNrcrt();
    if (!nrcrt)
        return;
    const QString path =
        ApplicationDocuments::keptPath(m_context.dataFolder(), ApplicationDocuments::Kind::Investigation, *nrcrt);
    // The investigation is only looked up here, never made; listeazaCerere() with the
    // Investigation kind is the command that produces it.
    if (!QFileInfo::exists(path)) {
        error(QStringLiteral("Arata Ancheta"),
              QStringLiteral("\rLa aceasta Cerere, nu aveti Ancheta!\rApasati mai intai butonul Adauga!"));
        return;
    }
    DocumentViewer::showDoc(m_dialogs, path, m_admin.data().cuOle);
}

void ListDocumentCommands::stergeAncheta()
{
    const std::optional<qint64> nrcrt = m_list.currentNrcrt();
    if (!nrcrt)
        return;
    const QString heading = QStringLiteral("Stergere Ancheta");
    const QString path =
        ApplicationDocuments::keptPath(m_context.dataFolder(), ApplicationDocuments::Kind::Investigation, *nrcrt);
    // Checked before the question, so the user is not asked to confirm deleting a file that does
    // not exist.
    if (!QFileInfo::exists(path)) {
        error(heading, QStringLiteral("\rLa aceasta Cerere nu aveti Ancheta!"));
        return;
    }
    // Any answer other than yes leaves the file in place.
    if (m_dialogs.mesaj(heading, QStringLiteral("Vreti sa stergeti ancheta?"), Dialogs::DaNu, Dialogs::Warning)
        != Dialogs::AnswerYes)
        return;
    // A failed removal is reported as the document being open, whatever the actual cause.
    if (!QFile::remove(path))
        error(heading, QStringLiteral("\rAncheta este deschisa! N-o pot sterge!"));
}

void ListDocumentCommands::numeroteazaDispozitiile()
{
    if (!listHasRows(QStringLiteral("BitBtn5")))
        return;
    // This dialog is handed the data folder and month itself, whereas the referral dialog only
    // collects a request that is carried out in numeroteazaReferate().
    m_numberDispositions->numeroteazaDispozitiile(m_context.dataFolder(), m_list.month());
    logChange(QStringLiteral("Numerotare Dispozitii."));
}

void ListDocumentCommands::numeroteazaReferate()
{
    if (!listHasRows(QStringLiteral("BitBtn2")))
        return;
    // A cancelled dialog ends the command before anything is numbered or logged.
    if (!m_numberReferrals->numeroteazaReferate())
        return;
    Numbering::Progress progress;
    // The numbering code knows nothing of the screen: it reports through these two callbacks,
    // which drive the counter. They are used during the call below, while this object is alive.
    progress.started = [this](int maximum) { m_dialogs.showCounter(QStringLiteral("Numerotez ..."), maximum); };
    progress.step = [this] { m_dialogs.stepCounter(); };
    // The dialog is closed by now, but its boxes still exist and hold the confirmed values.
    const Numbering::ReferralRequest r = m_numberReferrals->request();
    const Result<qint64> done = Numbering(m_context.dataFolder()).numberReferrals(m_list.month(), r, progress);
    // Taken down before either message, on success and failure alike, so the counter does not
    // linger beside it.
    m_dialogs.hideCounter();
    if (!done)
        error(QStringLiteral("Numerotare Referate"), done.error());
    else
        m_dialogs.mesaj(QStringLiteral("Numerotare Referate"),
                        r.sameAsApplication ? QStringLiteral("\rAm terminat!")
                                            : QStringLiteral("\rReferatele au fost numerotate."),
                        Dialogs::OK, Dialogs::Information);
    logChange(QStringLiteral("Numerotare Referate."));
}

// Selects the month's dispositions of one kind within the interval, writes them to a file in the
// temporary folder and opens it. The viewer is reached only when selection, naming and writing
// have all succeeded.
void ListDocumentCommands::listeazaDispozitii(DispositionDocuments::Kind kind)
{
    if (!m_listDispositions->alegeInterval())
        return;
    const qint64 first = m_listDispositions->first();
    const qint64 last = m_listDispositions->last();
    const DispositionDocuments documents(m_context.dataFolder(), m_admin.data());
    // The selection can go wrong in two ways that are told apart: a failure carries its own error
    // text, while a successful but empty result gets a message naming the interval.
    Result<Dataset> chosen = documents.selectDispositions(kind, m_list.month(), first, last);
    if (!chosen) {
        error(QStringLiteral("Listare Dispozitii"), chosen.error());
        return;
    }
    if (chosen.value().isEmpty()) {
        error(QStringLiteral("Listare dispozitii"), DispositionDocuments::noDispositionsMessage(first, last));
        return;
    }
    RtfReplace names;
    // Only the free-name part of RtfReplace is used here. dest() is read after this has succeeded,
    // and the same name then serves for writing and viewing.
    if (Status st = names.freeDestName(QDir(m_context.tempFolder()).filePath(QStringLiteral("Dispozitie"))); !st) {
        error(QStringLiteral("Listare Dispozitii"), st.error());
        return;
    }
    const Status written = documents.writeDispositions(kind, chosen.value(), m_listDispositions->date(), names.dest());
    if (!written) {
        error(QStringLiteral("Listare Dispozitii"), written.error());
        return;
    }
    DocumentViewer::showDoc(m_dialogs, names.dest(), m_admin.data().cuOle);
}

void ListDocumentCommands::listeazaDispCum()
{
    if (!m_singleDisposition->alegeNrDisp())
        return;
    SingleDispositionRequest r;
    r.dataFolder = m_context.dataFolder();
    r.tempFolder = m_context.tempFolder();
    r.admin = m_admin.data();
    r.month = m_list.month();
    m_singleDisposition->fill(r);
    const Result<QString> made = SingleDisposition::listeazaDispCum(r);
    if (!made) {
        error(SingleDisposition::heading(), made.error());
        return;
    }
    m_dialogs.openDocument(made.value());
}

// Follows the same path as listeazaDispozitii(), but with no kind to choose and with the file name
// coming from FileOps.
void ListDocumentCommands::listeazaReferate()
{
    if (!m_listReferrals->alegeInterval())
        return;
    const qint64 first = m_listReferrals->first();
    const qint64 last = m_listReferrals->last();
    const DispositionDocuments documents(m_context.dataFolder(), m_admin.data());
    Result<Dataset> chosen = documents.selectReferrals(m_list.month(), first, last);
    if (!chosen) {
        error(QStringLiteral("Listare Referate"), chosen.error());
        return;
    }
    if (chosen.value().isEmpty()) {
        error(QStringLiteral("Listare Referate"), DispositionDocuments::noReferralsMessage(first, last));
        return;
    }
    const QString dest =
        FileOps::tempFileName(m_context.tempFolder(), QStringLiteral("Referat"), QStringLiteral(".rtf"));
    // An empty name means no temporary file could be had, so the command stops before writing.
    if (dest.isEmpty()) {
        error(QStringLiteral("Listare Referate"), QStringLiteral("Nu pot scrie pe harddisk!"));
        return;
    }
    const Status written = documents.writeReferrals(chosen.value(), m_listReferrals->date(), dest);
    if (!written) {
        error(QStringLiteral("Listare Referate"), written.error());
        return;
    }
    DocumentViewer::showDoc(m_dialogs, dest, m_admin.data().cuOle);
}
