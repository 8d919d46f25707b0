/*
 * Carries out the dialogs service with Qt's windows. Messages, pickers and text boxes are created
 * for a single call and wait for the answer over the window that owner picks. The balloon and the
 * counter outlive their calls and are kept in members. Documents go to the desktop's opener, whose
 * result is awaited for a limited time, while programs are started detached.
 */
#include "gui/widgets/QtDialogs.h"

#include "gui/widgets/MessageDialog.h"
#include "gui/widgets/PickerColumns.h"
#include "gui/widgets/ProblemBalloon.h"
#include "gui/widgets/ProgressCounter.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

QtDialogs::QtDialogs() = default;

QtDialogs::~QtDialogs()
{
    // The counter is created without a parent, so no other window deletes it.
    delete m_counter;
    if (m_balloon)
        delete m_balloon.data();
}

void QtDialogs::setMainForm(QWidget* form)
{
    m_mainForm = form;
    // A counter that already exists is told of the new form here; one created later gets it in
    // counter().
    if (m_counter)
        m_counter->setMainForm(form);
}

// The active window comes first, so that a question asked from a dialog stands over that dialog
// and not behind it.
QWidget* QtDialogs::owner() const
{
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return m_mainForm;
}

int QtDialogs::mesaj(const QString& heading, const QString& text, int buttons, int kind)
{
    MessageDialog dialog(owner());
    return dialog.mesaj(heading, text, buttons, kind);
}

void QtDialogs::showProblem(const QString& text, QWidget* control)
{
    // The earlier balloon goes first, so that only one points at a field at a time.
    if (m_balloon)
        m_balloon->close();
    m_balloon = new ProblemBalloon(QStringLiteral("Problema !"), text, control);
    m_balloon->show();
}

ProblemBalloon* QtDialogs::balloon() const
{
    return m_balloon;
}

void QtDialogs::beep()
{
    QApplication::beep();
}

std::optional<QString> QtDialogs::browseFolder(const QString& title, const QString& folder)
{
    // A path that is not an existing folder is dropped, and Qt picks the starting place.
    const QString start = QFileInfo(folder).isDir() ? folder : QString();
    QFileDialog picker(owner(), title, start);
    picker.setFileMode(QFileDialog::Directory);
    picker.setOption(QFileDialog::ShowDirsOnly);
    const std::optional<QString> chosen = runPicker(picker);
    if (!chosen)
        return std::nullopt;
    // Evens out the path for the callers: "/date//acte/" becomes "/date/acte".
    return QDir::cleanPath(*chosen);
}

std::optional<QString> QtDialogs::openFileName(const QString& title, const QString& folder, const QString& filter)
{
    QFileDialog picker(owner(), title, folder, filter);
    picker.setFileMode(QFileDialog::ExistingFile);
    picker.setAcceptMode(QFileDialog::AcceptOpen);
    return runPicker(picker);
}

std::optional<QString> QtDialogs::saveFileName(const QString& title, const QString& path, const QString& filter)
{
    QFileDialog picker(owner(), title, path, filter);
    // AnyFile accepts a name that does not exist yet; with AcceptSave the dialog asks before an
    // existing file is chosen.
    picker.setFileMode(QFileDialog::AnyFile);
    picker.setAcceptMode(QFileDialog::AcceptSave);
    return runPicker(picker);
}

// Shared end of the three pickers. An empty choice counts as cancelled, so a returned path is
// never empty.
std::optional<QString> QtDialogs::runPicker(QFileDialog& picker)
{
    PickerColumns::prepare(picker);
    if (picker.exec() != QDialog::Accepted || picker.selectedFiles().isEmpty()
        || picker.selectedFiles().first().isEmpty())
        return std::nullopt;
    return picker.selectedFiles().first();
}

std::optional<QString> QtDialogs::inputBox(const QString& caption, const QString& prompt, const QString& text)
{
    // Tells an empty text confirmed with OK, which is returned as such, from a cancelled box,
    // which also gives an empty string.
    bool ok = false;
    const QString given = QInputDialog::getText(owner(), caption, prompt, QLineEdit::Normal, text, &ok);
    if (!ok)
        return std::nullopt;
    return given;
}

// Replaces the interface's default, which would ask through inputBox with the letters in sight.
std::optional<QString> QtDialogs::secretBox(const QString& caption, const QString& prompt)
{
    bool ok = false;
    const QString given = QInputDialog::getText(owner(), caption, prompt, QLineEdit::Password, QString(), &ok);
    if (!ok)
        return std::nullopt;
    return given;
}

bool QtDialogs::launchDocument(const QString& path)
{
    if (!QFileInfo::exists(path))
        return false;
    // Qt hands the file to xdg-open and counts it opened once xdg-open has
    // started, even when xdg-open then finds no program for it. Its own answer
    // is awaited instead: it ends at once when it finds none, or when it has
    // handed the file over; still running after a while, it shows the file itself.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    // Created on the heap under the application because it may outlast this call: destroying a
    // QProcess kills the program it runs.
    auto* process = new QProcess(qApp);
    process->setProgram(opener);
    // An absolute path starts with "/", so a file named "-x" is not read as an option.
    process->setArguments({QFileInfo(path).absoluteFilePath()});
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    // A program that fails to start sends no finished signal, so this one must free the process.
    // deleteLater waits for the event loop, which keeps the object valid for the checks below.
    QObject::connect(process, &QProcess::errorOccurred, process, &QObject::deleteLater);
    process->start();
    if (!process->waitForStarted())
        return false;
    // The calling form stands still meanwhile, for OpenerWaitMs at most.
    if (!process->waitForFinished(OpenerWaitMs))
        return true; // the viewer runs; the process is let go when it ends
    return process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
}

// Creates the counter at the first call that needs it, be it a step or a hide, and returns the
// same one afterwards.
ProgressCounter* QtDialogs::counter()
{
    if (!m_counter) {
        m_counter = new ProgressCounter();
        m_counter->setMainForm(m_mainForm);
    }
    return m_counter;
}

void QtDialogs::showCounter(const QString& description, int maximum)
{
    counter()->showCounter(description, maximum);
}

void QtDialogs::stepCounter()
{
    counter()->stepCounter();
}

void QtDialogs::hideCounter()
{
    counter()->hideCounter();
}

bool QtDialogs::launchProgram(const QStringList& command)
{
    // The empty test must come first, since first() needs an element. The first entry is the
    // program, the rest its arguments.
    return !command.isEmpty() && QProcess::startDetached(command.first(), command.mid(1));
}

QString QtDialogs::officeProgram() const
{
    // Looked up as the document services look it up (the updater, which shares
    // these dialogs, links nothing of them).
    for (const char* name : {"soffice", "libreoffice"}) {
        // The first name found wins, so "libreoffice" is tried only where "soffice" is not on the
        // search path.
        const QString path = QStandardPaths::findExecutable(QLatin1String(name));
        if (!path.isEmpty())
            return path;
    }
    return QString();
}
