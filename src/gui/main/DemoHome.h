#pragma once

#include <QString>
#include <QTemporaryDir>

// The folder a demonstration runs in: a fresh one under the chosen home, so that
// it lies where the installation keeps its data rather than in a system
// temporary folder, and removed with everything in it when the object goes.
class DemoHome
{
public:
    explicit DemoHome(const QString& home);

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    // For the main window's status bar.
    QString notice() const;

private:
    QTemporaryDir m_dir;
};
