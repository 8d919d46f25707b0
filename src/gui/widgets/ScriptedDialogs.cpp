/*
 * Plays the part of the user: each picker or input box takes at most one entry from its queue, and
 * an empty queue means it was cancelled. A test queues its answers in the order the dialogs will
 * appear, runs the code, then reads the records. Launches are recorded too and return a result set
 * beforehand.
 */
#include "gui/widgets/ScriptedDialogs.h"

void ScriptedDialogs::clear()
{
    m_answers.clear();
    m_folders.clear();
    m_files.clear();
    m_inputs.clear();
    m_inputBoxes.clear();
    m_messages.clear();
    m_problems.clear();
    m_opened.clear();
    m_launched.clear();
    m_pickerTitles.clear();
    m_beeps = 0;
    m_counterShows = 0;
    m_openResult = true;
    m_launchResult = true;
}

int ScriptedDialogs::mesaj(const QString& heading, const QString& text, int buttons, int kind)
{
    // Leaves before the queue is touched, so a call without buttons neither uses up an answer nor
    // appears in messages().
    if ((buttons & (Da | Nu | Renunt | OK)) == 0)
        return AnswerCancel; // nothing would be shown
    int answer = AnswerCancel;
    if (!m_answers.isEmpty())
        answer = m_answers.dequeue();
    else if ((buttons & (Da | Nu | Renunt | OK)) == OK)
        answer = AnswerOk;
    m_messages.append({heading, text, buttons, kind, answer});
    return answer;
}

void ScriptedDialogs::showProblem(const QString& text, QWidget* control)
{
    m_problems.append({text, control, control ? control->objectName() : QString()});
}

std::optional<QString> ScriptedDialogs::browseFolder(const QString& title, const QString&)
{
    m_pickerTitles.append(title);
    return m_folders.isEmpty() ? std::nullopt : m_folders.dequeue();
}

std::optional<QString> ScriptedDialogs::openFileName(const QString& title, const QString&, const QString&)
{
    m_pickerTitles.append(title);
    return m_files.isEmpty() ? std::nullopt : m_files.dequeue();
}

// Shares m_files with openFileName(), so answers for both kinds of picker are queued in one order.
std::optional<QString> ScriptedDialogs::saveFileName(const QString& title, const QString&, const QString&)
{
    m_pickerTitles.append(title);
    return m_files.isEmpty() ? std::nullopt : m_files.dequeue();
}

std::optional<QString> ScriptedDialogs::inputBox(const QString& caption, const QString& prompt, const QString&)
{
    m_inputBoxes.append({caption, prompt});
    return m_inputs.isEmpty() ? std::nullopt : m_inputs.dequeue();
}

bool ScriptedDialogs::launchDocument(const QString& path)
{
    m_opened.append(path);
    return m_openResult;
}

bool ScriptedDialogs::launchProgram(const QStringList& command)
{
    m_launched.append(command);
    return m_launchResult;
}

void ScriptedDialogs::showCounter(const QString& description, int maximum)
{
    m_counterText = description;
    m_counterMaximum = maximum;
    m_counterPosition = 0;
    // A second call while the counter is visible restarts it without counting as another showing.
    if (!m_counterVisible)
        ++m_counterShows;
    m_counterVisible = true;
}

void ScriptedDialogs::stepCounter()
{
    if (m_counterPosition < m_counterMaximum)
        ++m_counterPosition;
}

void ScriptedDialogs::hideCounter()
{
    // Text and position stay, so a test can read them after the loop.
    m_counterVisible = false;
}
