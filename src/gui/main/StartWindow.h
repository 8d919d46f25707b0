#pragma once

// The start window (form "TForm1").

#include <QDialog>

class QLabel;
class QProgressBar;

// The small window shown while the program starts: title, version, what is being
// done and a progress bar.
class StartWindow : public QDialog
{
    Q_OBJECT
public:
    explicit StartWindow(QWidget* parent = nullptr);

    // The version as shown: "0" appended until it is longer than five characters.
    static QString versionText(const QString& version);

    void setStatus(const QString& text);
    void setProgressMaximum(int maximum);
    void setProgress(int position);
    void stepProgress();

    QString status() const;
    int progress() const;
    int progressMaximum() const;

private:
    QLabel* m_statusLabel;
    QProgressBar* m_progressBar;
};
