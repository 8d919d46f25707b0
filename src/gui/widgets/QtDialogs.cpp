#include "gui/widgets/QtDialogs.h"

#include "gui/widgets/ProgressCounter.h"
#include "gui/widgets/MessageDialog.h"
#include "gui/widgets/ProblemBalloon.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>

QtDialogs::QtDialogs() = default;

QtDialogs::~QtDialogs()
{
    delete m_counter;
    if (m_balloon)
        delete m_balloon.data();
}

void QtDialogs::setMainForm(QWidget* form)
{
    m_mainForm = form;
    if (m_counter)
        m_counter->setMainForm(form);
}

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
    const QString start = QFileInfo(folder).isDir() ? folder : QString();
    const QString chosen = QFileDialog::getExistingDirectory(owner(), title, start, QFileDialog::ShowDirsOnly);
    if (chosen.isEmpty())
        return std::nullopt;
    return QDir::cleanPath(chosen);
}

std::optional<QString> QtDialogs::openFileName(const QString& title, const QString& folder, const QString& filter)
{
    const QString chosen = QFileDialog::getOpenFileName(owner(), title, folder, filter);
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

std::optional<QString> QtDialogs::saveFileName(const QString& title, const QString& path, const QString& filter)
{
    const QString chosen = QFileDialog::getSaveFileName(owner(), title, path, filter);
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

bool QtDialogs::openDocument(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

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
