/*
 * Shows messages, problem balloons, file pickers and a progress counter with Qt windows. Message
 * boxes and pickers are modal and owned by whatever owner returns, while the balloon and the
 * counter stay up after the call. The counter window is made on first use, even if that use is a
 * step or a hide, and is then reused.
 */
#include "gui/shell/QtDialogs.h"

#include "gui/shell/CounterWindow.h"
#include "gui/shell/MessageDialog.h"
#include "gui/shell/ProblemBalloon.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>

QtDialogs::QtDialogs() = default;

QtDialogs::~QtDialogs()
{
    // The counter is created without a parent, so it must be deleted here.
    delete m_counter;
    // The guarded pointer is null if the balloon has already been destroyed.
    if (m_balloon)
        delete m_balloon.data();
}

void QtDialogs::setMainForm(QWidget* form)
{
    m_mainForm = form;
    // A counter made later gets the form from counter instead.
    if (m_counter)
        m_counter->setMainForm(form);
}

QWidget* QtDialogs::owner() const
{
    // The active window comes first, so a message raised from an open dialog belongs to that
    // dialog and not to the main form behind it.
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return m_mainForm;
}

int QtDialogs::Mesaj(const QString& heading, const QString& text, int buttons, int kind)
{
    MessageDialog dialog(owner());
    return dialog.Mesaj(heading, text, buttons, kind);
}

void QtDialogs::ShowProblem(const QString& text, QWidget* control)
{
    // Closing the previous balloon first keeps to one problem on screen at a time.
    if (m_balloon)
        m_balloon->close();
    m_balloon = new ProblemBalloon(QStringLiteral("Problema !"), text, control);
    m_balloon->show();
}

ProblemBalloon* QtDialogs::balloon() const
{
    return m_balloon;
}

void QtDialogs::Beep()
{
    QApplication::beep();
}

std::optional<QString> QtDialogs::BrowseFolder(const QString& title, const QString& folder)
{
    // A start folder that does not exist is replaced by an empty one, which leaves the choice to
    // Qt.
    const QString start = QFileInfo(folder).isDir() ? folder : QString();
    const QString chosen = QFileDialog::getExistingDirectory(owner(), title, start, QFileDialog::ShowDirsOnly);
    if (chosen.isEmpty())
        return std::nullopt;
    // Normalises the path: "C:/a/../b" becomes "C:/b".
    return QDir::cleanPath(chosen);
}

std::optional<QString> QtDialogs::OpenFileName(const QString& title, const QString& folder, const QString& filter)
{
    const QString chosen = QFileDialog::getOpenFileName(owner(), title, folder, filter);
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

std::optional<QString> QtDialogs::SaveFileName(const QString& title, const QString& path, const QString& filter)
{
    const QString chosen = QFileDialog::getSaveFileName(owner(), title, path, filter);
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

bool QtDialogs::OpenDocument(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

CounterWindow* QtDialogs::counter()
{
    if (!m_counter) {
        m_counter = new CounterWindow();
        m_counter->setMainForm(m_mainForm);
    }
    return m_counter;
}

void QtDialogs::ShowCounter(const QString& description, int maximum)
{
    counter()->ShowCounter(description, maximum);
}

void QtDialogs::StepCounter()
{
    counter()->StepCounter();
}

void QtDialogs::HideCounter()
{
    counter()->HideCounter();
}
