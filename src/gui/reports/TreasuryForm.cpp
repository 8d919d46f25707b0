/*
 * Asks the clerk for a transfer date, accounts, applications and an output folder, then has the
 * treasury report written from them. raportTrezorerie() stores the sources, resets the fields and
 * blocks in exec(); while it waits, the create button runs createReport(), which fills m_selection
 * and m_outputFolder and accepts the form. Only after that does writeReport() gather the members
 * and the boxes into one request. A choice that fails or is abandoned in createReport() leaves the
 * form open for another try.
 */
#include "gui/reports/TreasuryForm.h"

#include "core/Clock.h"
#include "core/Settings.h"
#include "gui/reports/ApplicationSelectionDialog.h"
#include "gui/reports/ReportFolderChooser.h"
#include "gui/widgets/DateEdit.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/EnterMovesFocus.h"
#include "reports/TreasuryReport.h"
#include "store/sql/SqlEngine.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString Heading = QStringLiteral("Raport Trezorerie");
} // namespace

TreasuryForm::TreasuryForm(Settings& settings, Dialogs& dialogs, const Clock& clock, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_settings(settings),
      m_dialogs(dialogs), m_clock(clock), m_transferDate(new DateEdit(this)), m_aidBox(new QCheckBox(this)),
      m_supplementBox(new QCheckBox(this)), m_createButton(new QPushButton(QStringLiteral("Creaza Raport"), this)),
      m_cancelButton(new QPushButton(QStringLiteral("Renunt"), this)),
      m_selectionDialog(new ApplicationSelectionDialog(settings, this))
{
    setObjectName(QStringLiteral("TRTrez"));
    setWindowTitle(QStringLiteral("Raport trezorerie"));
    m_transferDate->setObjectName(QStringLiteral("DataVirarii"));
    m_aidBox->setObjectName(QStringLiteral("Ajut"));
    m_supplementBox->setObjectName(QStringLiteral("Suplim"));
    m_createButton->setObjectName(QStringLiteral("BitBtn1"));
    m_cancelButton->setObjectName(QStringLiteral("BitBtn2"));
    m_createButton->setDefault(true);
    EnterMovesFocus::install(this, {m_transferDate, m_aidBox, m_supplementBox});
    connect(m_createButton, &QPushButton::clicked, this, &TreasuryForm::createReport);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    const QList<TreasuryAccount>& accounts = TreasuryReport::accounts();
    auto* group = new QGroupBox(QStringLiteral("Ce includem in raport?"), this);
    auto* groupLayout = new QVBoxLayout(group);
    const struct
    {
        QCheckBox* box;
        const char* labelName;
    } rows[] = {{m_aidBox, "Ajut2"}, {m_supplementBox, "Suplim2"}};
    // Row i takes its texts from accounts()[i], so entry 0 belongs to the aid box and entry 1 to
    // the supplement box. writeReport() picks the codes by the same positions: swapping the rows
    // here alone would make a ticked box report the other account.
    for (int i = 0; i < 2; ++i) {
        rows[i].box->setText(accounts[i].caption);
        auto* basis = new QLabel(accounts[i].legalBasis, group);
        basis->setObjectName(QString::fromLatin1(rows[i].labelName));
        basis->setIndent(24);
        // The boxes were created as children of the form; adding them to the group's layout makes
        // them children of the group.
        groupLayout->addWidget(rows[i].box);
        groupLayout->addWidget(basis);
    }

    auto* date = new QHBoxLayout;
    date->addWidget(new QLabel(QStringLiteral("Data virarii"), this));
    date->addWidget(m_transferDate);
    date->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_createButton);
    buttons->addWidget(m_cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(date);
    layout->addWidget(group);
    layout->addLayout(buttons);
}

bool TreasuryForm::raportTrezorerie(const TreasurySources& sources)
{
    m_sources = sources;
    // Cleared so that a cancelled run leaves outputFolder() empty instead of showing the folder of
    // an earlier run.
    m_outputFolder.clear();
    m_transferDate->setDate(m_clock.today());
    m_aidBox->setChecked(true);
    m_supplementBox->setChecked(true);
    m_transferDate->setFocus();
    if (exec() != QDialog::Accepted)
        return false;
    return writeReport();
}

void TreasuryForm::createReport()
{
    if (!m_aidBox->isChecked() && !m_supplementBox->isChecked())
        return m_dialogs.showProblem(QStringLiteral("Nu ati ales niciun cont!"), m_aidBox);
    const Result<QStringList> places =
        ApplicationSelection::localityChoices(SqlEngine(m_sources.dataFolder), m_sources.monthInWork);
    if (!places) {
        m_dialogs.mesaj(Heading, u'\r' + places.error(), Dialogs::OK, Dialogs::Error);
        return;
    }
    // Cancelling here or at the folder below returns without accept(), so the date and the boxes
    // stay as the clerk left them.
    if (!m_selectionDialog->alegeSelectia(places.value(), false))
        return;
    m_selection = m_selectionDialog->selection();
    const std::optional<QString> folder = ReportFolderChooser::chooseReportFolder(
        m_dialogs, Heading, QStringLiteral("Unde punem Raportarea?"), QStringLiteral("Lemne_Trezorerie"));
    if (!folder)
        return;
    // Set last, right before accept() ends the exec() in raportTrezorerie(), which then goes on to
    // writeReport().
    m_outputFolder = *folder;
    accept();
}

bool TreasuryForm::writeReport()
{
    const QDate day = m_transferDate->date();
    // Failing to keep the date only warns, because the report takes it from day and not from the
    // setting. 15 March 2025 is kept as "15.03.2025".
    if (const Status kept = m_settings.writeSetting(QStringLiteral("CONST"), QStringLiteral("DATAV"),
                                                    day.toString(QStringLiteral("dd.MM.yyyy")));
        !kept)
        m_dialogs.mesaj(Heading, u'\r' + kept.error(), Dialogs::OK, Dialogs::Warning);

    TreasuryRequest r;
    r.dataFolder = m_sources.dataFolder;
    r.tempFolder = m_sources.tempFolder;
    r.outputFolder = m_outputFolder;
    r.admin = m_sources.admin;
    r.monthInWork = m_sources.monthInWork;
    // Emptied first so that the request holds just the ticked accounts, aid before supplement.
    // createReport() has refused a form with neither ticked, so at least one code is added.
    r.accounts.clear();
    if (m_aidBox->isChecked())
        r.accounts << TreasuryReport::accounts()[0].code;
    if (m_supplementBox->isChecked())
        r.accounts << TreasuryReport::accounts()[1].code;
    r.transferDate = day;
    r.selection = m_selection;
    r.locale = QLocale::system();
    // The counter opens at the first progress call, which brings its caption and number of steps:
    // with 12 steps, that call opens it with a maximum of 12 and makes the first step, and later
    // calls only step. The callback refers to this local, so it must not be kept after run()
    // returns.
    bool shown = false;
    const Result<QStringList> written = TreasuryReport::run(r, [&](const QString& caption, int, int steps) {
        if (!shown)
            m_dialogs.showCounter(caption, steps);
        shown = true;
        m_dialogs.stepCounter();
    });
    // Hidden before the outcome is handled, so no counter stays up beside the error. A run that
    // failed before reporting progress never opened one.
    if (shown)
        m_dialogs.hideCounter();
    if (!written) {
        m_dialogs.mesaj(Heading, written.error(), Dialogs::OK, Dialogs::Error);
        return false;
    }
    m_dialogs.showFolder(Heading, m_outputFolder);
    return true;
}
