#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
struct UpdateList;

// The offer of a new version (form "TDownload"): which version, the running one
// and what changed; accepted to download it.
class DownloadOffer : public QDialog
{
    Q_OBJECT
public:
    explicit DownloadOffer(QWidget* parent = nullptr);

    void setOffer(const UpdateList& list, qint64 running);

    // Shows the offer and waits for the answer; true when accepted. The offer
    // comes on its own: it does not take the keyboard from the window the clerk
    // works in until it is clicked.
    bool ask();

private:
    QLabel* m_newVersion;
    QLabel* m_runningVersion;
    QPlainTextEdit* m_changes;
};
