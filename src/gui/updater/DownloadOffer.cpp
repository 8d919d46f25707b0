/*
 * Builds a window that compares the offered version with the running one, lists the changes and
 * returns the clerk's yes or no. The constructor lays out empty fields, setOffer() fills them and
 * ask() shows the window and waits. setOffer() has to come before ask(), or the clerk sees blank
 * versions. The same window can be filled and asked again.
 */
#include "gui/updater/DownloadOffer.h"

#include "gui/updater/UpdaterDialogs.h"
#include "updater/UpdateList.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

DownloadOffer::DownloadOffer(QWidget* parent)
    : QDialog(parent), m_newVersion(new QLabel(this)), m_runningVersion(new QLabel(this)),
      m_changes(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("TDownload"));
    setWindowTitle(QStringLiteral("Focarix"));
    m_newVersion->setObjectName(QStringLiteral("VerNou"));
    m_runningVersion->setObjectName(QStringLiteral("VerOld"));
    m_changes->setObjectName(QStringLiteral("ModiList"));
    m_changes->setReadOnly(true);
    // No sideways scrolling is needed because QPlainTextEdit wraps long lines at its own width by
    // default.
    m_changes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_changes->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    auto* versions = new QFormLayout;
    versions->addRow(QStringLiteral("A aparut versiunea"), m_newVersion);
    versions->addRow(QStringLiteral("Versiunea dumneavoastra :"), m_runningVersion);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* update = buttons->addButton(QStringLiteral("&Actualizeaza programul"), QDialogButtonBox::AcceptRole);
    update->setObjectName(QStringLiteral("Actualizeaza"));
    update->setDefault(true);
    QPushButton* decline = buttons->addButton(QStringLiteral("&Nu ma intereseaza"), QDialogButtonBox::RejectRole);
    decline->setObjectName(QStringLiteral("NuMaIntereseaza"));
    // The button roles decide which signal the box sends: AcceptRole ends the dialog as accepted,
    // RejectRole as rejected.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(versions);
    layout->addWidget(new QLabel(QStringLiteral("Modificari aduse programului:"), this));
    layout->addWidget(m_changes);
    layout->addWidget(buttons);
    resize(420, 320);
}

void DownloadOffer::setOffer(const UpdateList& list, qint64 running)
{
    m_newVersion->setText(UpdateList::versionText(list.offered));
    m_runningVersion->setText(UpdateList::versionText(running));
    // Each change starts on a line of its own. Set as plain text, so angle brackets in a change
    // are shown as typed and not read as markup.
    m_changes->setPlainText(list.changes.join(QLatin1Char('\n')));
}

bool DownloadOffer::ask()
{
    // Escape and the close box count as a refusal, since both reject the dialog.
    return UpdaterDialogs::showWithoutActivating(*this) == QDialog::Accepted;
}
