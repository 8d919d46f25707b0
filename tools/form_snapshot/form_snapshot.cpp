// Pictures of the program's forms, to look at them as a clerk sees them (run under
// xvfb-run; `-s "-screen 0 1366x768x24"` gives the common office screen):
//   form_snapshot DATA FORM OUT.png [--size WxH] [--file PATH]... [--text TEXT]
//   form_snapshot --list
//   form_snapshot --screen OUT.png
// The form opens the way its command opens it, on the data folder's month in work
// and town hall data, with scripted dialogs; once it is up it is pictured and
// closed. What a look may miss is printed beside: the size against the screen,
// texts cut short, controls lying over each other, the order of Tab, accelerator
// letters used twice, the default button. `--size` resizes the form first;
// `--file` adds annexes to the annex merging's list; `--text` is the updater's
// progress text. `--screen` pictures the whole display, another program's windows
// with it.
#include "FormInspection.h"

#include "admin/AdminSettings.h"
#include "core/RuntimeContext.h"
#include "core/Settings.h"
#include "core/SystemClock.h"
#include "gui/admin/AdminForm.h"
#include "gui/applications/ApplicationEditor.h"
#include "gui/backup/BackupForm.h"
#include "gui/documents/DispositionNumberingDialog.h"
#include "gui/documents/IntervalDialog.h"
#include "gui/documents/ReferralNumberingDialog.h"
#include "gui/documents/SingleDispositionDialog.h"
#include "gui/main/GuiApplicationSetup.h"
#include "gui/net/RemoteBackupForm.h"
#include "gui/net/SuggestionForm.h"
#include "gui/reports/AnnexMergeDialog.h"
#include "gui/reports/ApplicationSelectionDialog.h"
#include "gui/reports/MonthCheckForm.h"
#include "gui/reports/MonthOverviewForm.h"
#include "gui/reports/PeriodDialog.h"
#include "gui/reports/SupplierDialog.h"
#include "gui/reports/TreasuryForm.h"
#include "gui/updater/DownloadOffer.h"
#include "gui/updater/UpdateProgressWindow.h"
#include "gui/widgets/RomanianQtTranslator.h"
#include "gui/widgets/ScriptedDialogs.h"
#include "months/MonthInWork.h"
#include "reports/ApplicationSelection.h"
#include "reports/SupplierChoice.h"
#include "reports/SupplierReport.h"
#include "store/sql/SqlEngine.h"
#include "updater/UpdateList.h"

#ifdef FORM_SNAPSHOT_SERVER
#include "ReferenceBackupServer.h"
#endif

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

struct Options
{
    QString data;
    QString form;
    QString out;
    // Invalid unless --size gives one, and then the form keeps the size it opened with.
    QSize size;
    // Handed to the form in the order of the command line.
    QStringList files;
    QString text;
};

// What every form is made with: the data folder's own settings and month.
struct Sources
{
    // The members are built in the order they are declared, whatever the order written here: the
    // two temporary folders come first because contextFor() reads their paths, then the context,
    // the settings over it, and what is made from the settings.
    explicit Sources(const QString& data)
        : context(contextFor(home, machine, data)), settings(context), admin(settings), monthInWork(settings)
    {
        (void)context.prepareFolders();
        admin.setBackupFolderCandidates({});
        admin.loadAdminSettings();
        monthInWork.reload();
    }

    // The program's own folders are temporary; only the data folder is the one given.
    static RuntimeContext contextFor(const QTemporaryDir& home, const QTemporaryDir& machine, const QString& data)
    {
        // Static, because it runs while Sources is still being built and must not touch its other
        // members; the folders come in as arguments.
        RuntimeContext c(home.path(), machine.path());
        c.useNetworkFolder(data);
        return c;
    }

    // Declared first, so also destroyed last: the folders are removed only after everything that
    // was given a path in them is gone.
    QTemporaryDir home;
    QTemporaryDir machine;
    RuntimeContext context;
    Settings settings;
    AdminSettings admin;
    MonthInWork monthInWork;
    // Stands in for message boxes and file choosers, so no question waits for a person. The
    // messages it collected are printed by main() after the form has closed.
    ScriptedDialogs dialogs;
    SystemClock clock;
};

// The exit code counts as a failure until a picture has been saved.
int g_result = 1;
// Tells run() that a form which is no longer visible was closed after its picture, and not that it
// never opened.
bool g_snapped = false;

void print(const QStringList& lines)
{
    for (const QString& l : lines)
        std::fprintf(stdout, "%s\n", qPrintable(l));
    // Puts the report out before the picture is taken and the form closed, so it is not lost if
    // one of these goes wrong.
    std::fflush(stdout);
}

// Once `window` is up: `prepare`, a moment for it to settle, the picture and the
// report, then the window is closed.
void snapWhenShown(QWidget* window, const Options& options, std::function<void()> prepare = {})
{
    // The timers fire later, when the form may already be destroyed; the guarded pointer is null
    // then. The options and `prepare` are copied into the handlers for the same reason.
    QPointer<QWidget> target(window);
    auto* poll = new QTimer(qApp);
    // A form may load data before it shows itself, so its visibility is asked for every 20 ms
    // instead of guessing a delay. The timer also fires inside a modal form's own event loop.
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, qApp, [poll, target, options, prepare] {
        if (!target || !target->isVisible())
            return;
        // Stopped before `prepare`, which may click a button that runs an event loop of its own; a
        // further tick there would prepare the form a second time.
        poll->stop();
        poll->deleteLater();
        if (prepare)
            prepare();
        if (options.size.isValid())
            target->resize(options.size);
        // The half second is counted from the end of `prepare` and the resizing, so layouts and
        // short animations have finished when the form is measured.
        QTimer::singleShot(500, qApp, [target, options] {
            if (!target)
                return;
            // Set before the form is closed, because closing lets a modal show() return to run(),
            // which reads it.
            g_snapped = true;
            print(FormInspection::report(target));
            // grab() paints the form itself, without the window manager's frame and without other
            // windows lying over it. The file's extension chooses the picture format.
            g_result = target->grab().save(options.out) ? 0 : 1;
            // Rejecting a dialog ends its modal loop as a cancel does, so the form's caller sees
            // nothing chosen.
            if (auto* d = qobject_cast<QDialog*>(target.data()))
                d->reject();
            else
                target->close();
            // Queued, so that this handler returns before the application is told to leave. The
            // code given here comes back from exec() in run() and ends up as main()'s result.
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(g_result); });
        });
    });
    poll->start();
}

// Finds the button by object name and does nothing if there is none. After a renaming in the form
// the picture would show the state before the click, with no error.
void click(QWidget* form, const char* name)
{
    if (auto* b = form->findChild<QPushButton*>(QLatin1String(name)))
        b->click();
}

// Used only by openRemote(), which is compiled with FORM_SNAPSHOT_SERVER; without the attribute
// other builds would warn.
[[maybe_unused]] void type(QWidget* form, const char* name, const QString& text)
{
    if (auto* e = form->findChild<QLineEdit*>(QLatin1String(name)))
        e->setText(text);
}

// One form that can be pictured: `name` is the FORM argument, `what` is the line shown by --list,
// and `open` builds the form, runs it and returns the exit code. Names must differ, as main()
// would take the last of two equal ones.
struct Entry
{
    const char* name;
    const char* what;
    std::function<int(Sources&, const Options&)> open;
};

// Opens `form` with `show` (its own opening, usually modal) and pictures it.
template <typename Form>
int run(Form& form, const Options& options, std::function<void()> show, std::function<void()> prepare = {})
{
    // The polling has to be set up before the form is shown, since a modal show() does not return
    // until the form is closed.
    snapWhenShown(&form, options, std::move(prepare));
    QTimer::singleShot(0, qApp, [&form, show] {
        // A modal form comes back from here after its picture, with `g_snapped` set. One that is
        // not modal comes back at once, still visible, and is left for the timer to picture.
        show();
        // A form that did not open (a message said why) leaves nothing to picture.
        if (!g_snapped && !form.isVisible())
            QCoreApplication::exit(1);
    });
    // `form` and whatever `show` captured by reference belong to the caller. They stay alive
    // because this call returns only when the application is told to exit.
    return QApplication::exec();
}

// The application editor adding, or modifying the month's application with the most members.
int openEditor(bool modifying, Sources& s, const Options& o)
{
    ApplicationEditor form(s.context, s.settings, s.admin, s.dialogs, s.clock);
    form.setMonthInWork(s.monthInWork);
    qint64 nrcrt = -1;
    if (modifying) {
        // Sorted by members in descending order, so the first row is the application wanted. A
        // failed query or a month without applications ends with 1 before anything is shown.
        Result<Dataset> rows = SqlEngine(s.context.dataFolder())
                                   .query(QStringLiteral("SELECT NRCRT FROM \"Cereri.dbf\" WHERE LUNACRT=? "
                                                         "ORDER BY NR_MEMBRI DESC"),
                                          {Value::number(s.monthInWork.index())});
        if (!rows || !rows.value().first())
            return 1;
        nrcrt = qint64(rows.value().value(0).toNumber());
    }
    return run(form, o, [&] { (void)(modifying ? form.modificaCerere(nrcrt) : form.adaugaCerere()); });
}

int openInterval(IntervalDialog::Kind kind, Sources& s, const Options& o)
{
    IntervalDialog form(kind, s.dialogs, s.clock.today());
    return run(form, o, [&] { (void)form.alegeInterval(); });
}

int openSelection(bool withPeriod, Sources& s, const Options& o)
{
    ApplicationSelectionDialog form(s.settings);
    // If the localities can't be read the form still opens, with an empty list.
    const Result<QStringList> places =
        ApplicationSelection::localityChoices(SqlEngine(s.context.dataFolder()), s.monthInWork.index());
    return run(form, o, [&] { (void)form.alegeSelectia(places ? places.value() : QStringList(), withPeriod); });
}

int openAnnexMerge(int annex, Sources& s, const Options& o)
{
    AnnexMergeDialog form(s.context, s.dialogs);
    return run(
        form, o, [&] { form.adunareAnexe(annex); },
        [&] {
            // Each file is set as the chooser's next answer before the click that asks for it, so
            // it enters the list the way a clerk would add it. Without --file the list stays as
            // the form opens it.
            for (const QString& f : o.files) {
                s.dialogs.setNextFileName(f);
                click(&form, "AddAnxB");
            }
        });
}

#ifdef FORM_SNAPSHOT_SERVER
// The remote backup form against the loopback stand-in of the maker's server, at
// the panel `stage` leads to: "login", "code", "actions" or "list".
int openRemote(const QString& stage, Sources& s, const Options& o)
{
    // Built before the form, so it is still there when the form is destroyed.
    ReferenceBackupServer server;
    if (!server.listen())
        return 1;
    const QString email = QStringLiteral("asistenta.sociala@primaria-exemplu.ro");
    // For "code" the account is left unknown to the server, so that the same login leads to the
    // panel for a new account.
    if (stage != QLatin1String("code"))
        server.accounts.insert(email, {QStringLiteral("PAROLA7"), true, QStringLiteral("123456"), QDate(2025, 3, 4)});
    // Dates are day numbers counted from 30 December 1899, with the time of day as the fraction: 1
    // March 2025 is 45717, so archive 1 gets 45719.65, 3 March at 15:36.
    const double day = QDate(1899, 12, 30).daysTo(QDate(2025, 3, 1));
    const QStringList notes{QStringLiteral("Salvare la inchiderea programului."),
                            QStringLiteral("inainte de luna noua"), QStringLiteral("***")};
    // Twelve archives two days apart, with the three notes taken in turn: archive 1 gets the
    // second note, archive 3 the first.
    for (int i = 1; i <= 12; ++i)
        server.stored.insert(i, {i, QByteArray("FCX"), day + i * 2 + 0.65, notes[i % notes.size()]});
    RemoteBackupClient::Config config;
    config.host = QStringLiteral("127.0.0.1");
    // The port is read after listen(), once the server has one.
    config.port = server.port();
    config.tempFolder = s.context.tempFolder();
    config.waitMs = 5000;
    RemoteBackupForm form(config, s.dialogs);
    return run(
        form, o, [&] { (void)form.openRemote(); },
        [&] {
            // The login panel is the one the form opens with, so nothing is typed. The other
            // stages log in first.
            if (stage == QLatin1String("login"))
                return;
            type(&form, "Email", email);
            type(&form, "Pass", QStringLiteral("PAROLA7"));
            click(&form, "LoginB");
            // Follows the login click directly, so it counts on the login being finished when that
            // click returns.
            if (stage == QLatin1String("list"))
                click(&form, "LoadBut");
        });
}
#endif

// Built at the first call and kept until the program ends, so the pointer main() takes to an entry
// stays good. Each form is a local of its entry's function and lives until run() returns.
const QList<Entry>& entries()
{
    static const QList<Entry> list{
        {"overview", "Situatia lunii (MonthOverviewForm)",
         [](Sources& s, const Options& o) {
             MonthOverviewForm form(s.context, s.admin, s.monthInWork, s.dialogs);
             return run(form, o, [&] { form.arataSituatia(); });
         }},
        {"month-check", "Verificarea lunii (MonthCheckForm)",
         [](Sources& s, const Options& o) {
             MonthCheckForm form(s.context, s.admin, s.monthInWork, s.dialogs);
             // The picture needs no editor, so opening an application from the list does nothing
             // here.
             form.setApplicationOpener([](qint64) {});
             return run(form, o, [&] { form.arataVerificarea(); });
         }},
        {"editor", "Adaugare Cerere (ApplicationEditor)",
         [](Sources& s, const Options& o) { return openEditor(false, s, o); }},
        {"editor-modify", "Modificare cerere, the application with the most members",
         [](Sources& s, const Options& o) { return openEditor(true, s, o); }},
        {"single-disposition", "Dispozitie Unica (SingleDispositionDialog)",
         [](Sources& s, const Options& o) {
             SingleDispositionDialog form(s.settings, s.dialogs, s.clock.today());
             return run(form, o, [&] { (void)form.alegeNrDisp(); });
         }},
        {"selection", "Selectare cereri, for the treasury (ApplicationSelectionDialog)",
         [](Sources& s, const Options& o) { return openSelection(false, s, o); }},
        {"selection-period", "Selectare cereri with the payroll's period",
         [](Sources& s, const Options& o) { return openSelection(true, s, o); }},
        {"treasury", "Raport trezorerie (TreasuryForm)",
         [](Sources& s, const Options& o) {
             TreasuryForm form(s.settings, s.dialogs, s.clock);
             // Gathered before run(), because the opening function only refers to it.
             const TreasurySources sources{s.context.dataFolder(), s.context.tempFolder(), s.admin.data(),
                                           s.monthInWork.index()};
             return run(form, o, [&] { (void)form.raportTrezorerie(sources); });
         }},
        {"annex-merge-23", "Adunare Anexe, annex 23 (AnnexMergeDialog)",
         [](Sources& s, const Options& o) { return openAnnexMerge(23, s, o); }},
        {"annex-merge-15", "Adunare Anexe, annex 15",
         [](Sources& s, const Options& o) { return openAnnexMerge(15, s, o); }},
        {"backup", "Copie - inlocuieste baza de date (BackupForm)",
         [](Sources& s, const Options& o) {
             BackupForm form(s.context, s.dialogs);
             // An empty command: the form is only pictured, and nothing may start from it.
             form.setRemoteCommand([] {});
             return run(form, o, [&] { (void)form.arataSalvarile(); });
         }},
        {"admin", "Administrare (AdminForm)",
         [](Sources& s, const Options& o) {
             AdminForm form(s.admin, s.settings, s.dialogs);
             form.setLocationSources(&s.context, [] {});
             return run(form, o, [&] { form.showAdmin(); });
         }},
        {"period", "Rapoarte, the reported period (PeriodDialog)",
         [](Sources& s, const Options& o) {
             PeriodDialog form(s.dialogs, s.clock);
             return run(form, o, [&] { (void)form.alegePerioada(); });
         }},
        {"eon", "Raport E-ON Gaz Targu Mures (SupplierDialog)",
         [](Sources& s, const Options& o) {
             SupplierDialog form(SupplierDialog::eon(), s.dialogs);
             const QString data = s.context.dataFolder();
             const int month = s.monthInWork.index();
             const QStringList suppliers = SupplierChoice::eonSuppliers(data, month).value();
             const QStringList places = SupplierReport::localities(data, month).value();
             return run(form, o,
                        [&] { (void)form.alegeFurnizor(suppliers, SupplierChoice::postalCodes(s.settings, places)); });
         }},
        {"cez", "Raport CEZ - Suplimente Electrica (SupplierDialog)",
         [](Sources& s, const Options& o) {
             SupplierDialog form(SupplierDialog::cez(), s.dialogs);
             const QStringList suppliers =
                 SupplierChoice::cezSuppliers(s.context.dataFolder(), s.monthInWork.index()).value();
             return run(form, o, [&] { (void)form.alegeFurnizor(suppliers, SupplierChoice::siruta(s.settings)); });
         }},
#ifdef FORM_SNAPSHOT_SERVER
        {"remote", "Copie / Recupereaza date la Distanta, the login (RemoteBackupForm)",
         [](Sources& s, const Options& o) { return openRemote(QStringLiteral("login"), s, o); }},
        {"remote-code", "the remote backup form waiting for a new account's code",
         [](Sources& s, const Options& o) { return openRemote(QStringLiteral("code"), s, o); }},
        {"remote-actions", "the remote backup form logged in",
         [](Sources& s, const Options& o) { return openRemote(QStringLiteral("actions"), s, o); }},
        {"remote-list", "the remote backup form listing the archives on the server",
         [](Sources& s, const Options& o) { return openRemote(QStringLiteral("list"), s, o); }},
#endif
        {"suggestion", "Trimitere sugestie (SuggestionForm)",
         [](Sources& s, const Options& o) {
             SuggestionForm form(s.settings, s.dialogs);
             return run(form, o, [&] { (void)form.sendSuggestion(); });
         }},
        {"interval-dispositions", "Listare Dispozitii (IntervalDialog)",
         [](Sources& s, const Options& o) { return openInterval(IntervalDialog::Kind::Dispositions, s, o); }},
        {"interval-referrals", "Referate, the listing (IntervalDialog)",
         [](Sources& s, const Options& o) { return openInterval(IntervalDialog::Kind::Referrals, s, o); }},
        {"numbering-dispositions", "Numerotare Dispozitii (DispositionNumberingDialog)",
         [](Sources& s, const Options& o) {
             DispositionNumberingDialog form(s.dialogs, s.clock.today());
             return run(form, o, [&] { form.numeroteazaDispozitiile(s.context.dataFolder(), s.monthInWork.index()); });
         }},
        {"numbering-referrals", "Referate, the numbering (ReferralNumberingDialog)",
         [](Sources& s, const Options& o) {
             ReferralNumberingDialog form(s.dialogs);
             return run(form, o, [&] { (void)form.numeroteazaReferate(); });
         }},
        {"update-offer", "the updater's offer of a new version (DownloadOffer)",
         [](Sources&, const Options& o) {
             DownloadOffer form;
             // A sample list with two versions above 1.0098, the one passed as the program's own.
             // The number in the section heading and the one given to parse() are the same and
             // must be changed together.
             const UpdateList list = UpdateList::parse(
                 QStringLiteral("[92]\nVER=1.0102\n//Raportul AJPIS cu anexele 23 si 24 pe lunile sezonului\n"
                                "//Verificarea lunii inainte de rapoarte, cu deschiderea cererii din lista\n"
                                "VER=1.0100\n//Stat de plata pe localitati si pe litere\n"
                                "//Dispozitia unica de stabilire cu anexele ei\n"
                                "//Adunarea anexelor 15, 16, 23 si 24 de la mai multe birouri\nVER=1.0098\n"),
                 92, UpdateList::parseVersion(QStringLiteral("1.0098")));
             form.setOffer(list, UpdateList::parseVersion(QStringLiteral("1.0098")));
             return run(form, o, [&] { form.exec(); });
         }},
        {"update-progress", "the updater's progress window (UpdateProgressWindow)",
         [](Sources&, const Options& o) {
             UpdateProgressWindow form;
             form.setDescription(o.text.isEmpty() ? QStringLiteral("Aveti deja ultima versiune a programului.")
                                                  : o.text);
             // Position and maximum are equal, so the progress is pictured as complete.
             form.setMaximum(3);
             form.setPosition(3);
             // The window grows into place in less time than the picture waits.
             return run(form, o, [&] { form.slideIn(); });
         }},
    };
    return list;
}

int screen(const QString& out)
{
    QScreen* s = QGuiApplication::primaryScreen();
    // Window 0 means the whole screen. Without a primary screen the result is 1, as when the
    // picture can't be saved.
    return s && s->grabWindow(0).save(out) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    // Answered before QApplication is made, so the list can be had without a display.
    if (argc == 2 && qstrcmp(argv[1], "--list") == 0) {
        for (const Entry& e : entries())
            std::fprintf(stdout, "%-24s %s\n", e.name, e.what);
        return 0;
    }
    QApplication app(argc, argv);
    GuiApplicationSetup::apply();
    RomanianQtTranslator::install(app);
    // Read from Qt and not from argv, after Qt has taken out the options it handles itself, such
    // as -platform.
    QStringList args = QApplication::arguments();
    args.removeFirst();
    // value(0) gives an empty text when there are no arguments, where args[0] would be out of
    // range.
    if (args.value(0) == QLatin1String("--screen") && args.size() == 2)
        return screen(args[1]);

    Options o;
    QStringList plainArgs;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // An option with no value after it falls through to the plain arguments.
        if (a == QLatin1String("--size") && i + 1 < args.size()) {
            const QStringList wh = args[++i].split(u'x');
            // "1024x768" gives 1024 by 768. Anything that does not split in two gives an invalid
            // size, and the form is not resized.
            o.size = wh.size() == 2 ? QSize(wh[0].toInt(), wh[1].toInt()) : QSize();
        } else if (a == QLatin1String("--file") && i + 1 < args.size()) {
            o.files << args[++i];
        } else if (a == QLatin1String("--text") && i + 1 < args.size()) {
            o.text = args[++i];
        } else {
            plainArgs << a;
        }
    }
    // Stays null for a wrong number of plain arguments as well as for an unknown form, so both end
    // in the usage text.
    const Entry* entry = nullptr;
    if (plainArgs.size() == 3)
        for (const Entry& e : entries())
            if (plainArgs[1] == QLatin1String(e.name))
                entry = &e;
    if (!entry) {
        std::fprintf(stderr, "usage: form_snapshot DATA FORM OUT.png [--size WxH] [--file PATH]... [--text TEXT]\n"
                             "       form_snapshot --list | --screen OUT.png\n");
        return 2;
    }
    o.data = plainArgs[0];
    o.form = plainArgs[1];
    o.out = plainArgs[2];
    // Made after QApplication and kept until the messages are printed; its temporary folders go
    // when main() returns.
    Sources sources(o.data);
    const int result = entry->open(sources, o);
    // Sent to stderr, apart from the report on stdout. When a form did not open, the reason it
    // gave is found here.
    for (const ScriptedDialogs::Message& m : sources.dialogs.messages())
        std::fprintf(stderr, "message: %s: %s\n", qPrintable(m.heading), qPrintable(m.text.simplified()));
    return result;
}
