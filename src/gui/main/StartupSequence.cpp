#include "gui/main/StartupSequence.h"

#include "admin/AdminSettings.h"
#include "admin/TemplateCatalog.h"
#include "core/Clock.h"
#include "core/FileLock.h"
#include "core/FileNames.h"
#include "core/FileOps.h"
#include "core/InstallLayout.h"
#include "core/RuntimeContext.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "core/SettingsKeys.h"
#include "core/Version.h"
#include "documents/DocumentTemplates.h"
#include "gui/main/BackupTypeRegistration.h"
#include "gui/main/GuiResources.h"
#include "gui/main/StartWindow.h"
#include "gui/widgets/Dialogs.h"
#include "reports/WorkbookTemplates.h"
#include "store/Tables.h"
#include "store/dbf/DbfTable.h"
#include "store/history/ChangeHistory.h"
#include "store/history/SchemaUpgrade.h"
#include "updater/PendingInstaller.h"
#include "updater/UpdaterLaunch.h"
#include "updater/UpdaterSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QStandardPaths>
#include <QStatusBar>

#include <clocale>
#include <memory>
#include <vector>

namespace SK = SettingsKeys;

namespace {

const QLatin1String TableList[] = {Tables::CereriFile, Tables::OameniFile, Tables::LogFile};

// Whether another workstation or program has the table file open: its lock
// cannot be had even for a moment.
bool heldElsewhere(const QString& path)
{
    QFile file(FileNames::resolvePath(path));
    if (!file.open(QIODevice::ReadWrite))
        return false;
    FileLock lock;
    if (!lock.tryAcquireOn(file.handle(), FileLock::Mode::Exclusive))
        return true;
    lock.release();
    return false;
}

} // namespace

StartupSequence::StartupSequence(RuntimeContext& context, Settings& settings, AdminSettings& admin, Dialogs& dialogs,
                                 const Clock& clock)
    : m_context(context), m_settings(settings), m_admin(admin), m_dialogs(dialogs), m_clock(clock)
{
    GuiResources::init();
    DocumentTemplates::initResources(); // the templates written out below
    WorkbookTemplates::init();
    m_programPath = QCoreApplication::applicationFilePath();
    const QString programFolder = QCoreApplication::applicationDirPath();
    m_updaterFolder = InstallLayout::updaterFolder(programFolder, UpdaterLaunch::programName());
    // An installed program's desktop entry and file type belong to its package.
    m_registerFileType = !InstallLayout::isInstalled(programFolder);
}

qint64 StartupSequence::weekNumber(const QDate& date)
{
    return QDate(1899, 12, 30).daysTo(date) / 7;
}

QString StartupSequence::mainCaption()
{
    return Version::programName() + QStringLiteral("  ver.") + QString::number(Version::Fixed / 10000.0, 'f', 4);
}

QStringList StartupSequence::carriedTemplates()
{
    QStringList files;
    for (const CarriedTemplate& t : TemplateCatalog::all())
        if (t.isCarried())
            files << t.file;
    return files;
}

void StartupSequence::setStatus(const QString& text)
{
    if (m_startWindow)
        m_startWindow->setStatus(text);
}

void StartupSequence::setProgressMaximum(int maximum)
{
    if (m_startWindow)
        m_startWindow->setProgressMaximum(maximum);
}

void StartupSequence::setProgress(int position)
{
    m_progress = position;
    if (m_startWindow)
        m_startWindow->setProgress(position);
}

void StartupSequence::fail(const QString& message)
{
    // The start window stays on top: out of the way before the message.
    if (m_startWindow)
        m_startWindow->hide();
    m_dialogs.mesaj(QStringLiteral("Pornire program"), QStringLiteral("\r") + message, Dialogs::OK, Dialogs::Error);
}

int StartupSequence::run()
{
    const QString tempFolder = m_context.tempFolder();
    int code = ExitOk;
    if (Status s = prepare(); !s) {
        fail(s.error());
        code = ExitFailed;
    } else if (m_runMainWindow && !m_installerStarted) {
        m_runMainWindow(m_caption, m_statusText);
    }
    FileOps::deleteFolder(tempFolder);
    return code;
}

Status StartupSequence::prepare()
{
    // Numbers are written with a point whatever the desktop's language; dates are
    // always formatted explicitly as dd.MM.yyyy.
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_NUMERIC, "C");

    m_context.setAdminGranted(false);
    setProgressMaximum(100);

    for (const QString& folder : {m_context.tempFolder(), m_context.localDataFolder()})
        if (!QDir().mkpath(folder))
            return Status::failure(QStringLiteral("Nu pot crea directorul %1.").arg(QDir::toNativeSeparators(folder)));
    probeMachineFolder();

    // Where and which version this computer runs, for the updater; the probe above has
    // already settled that the machine folder can be written.
    (void)m_settings.writeMachineSetting(SK::Cale, QDir::toNativeSeparators(m_context.programFolder()));
    (void)m_settings.writeMachineSetting(SK::Ver, Version::text());

    // The installation's own folder, before a backup opened below replaces it.
    const QString homeFolder = m_context.programFolder();
    handOverInstaller();
    if (m_installerStarted)
        return Status::success();

    if (Status s = chooseWorkingMode(); !s)
        return s;
    // Only now is it known which data folder is in use: started in an archive, the
    // live one is never written.
    if (Status s = m_settings.writeSetting(SK::Product, SK::Ver, Version::text()); !s)
        return s;

    m_admin.loadAdminSettings();

    if (Status s = checkTables(); !s)
        return s;
    if (Status s = weeklyPack(); !s)
        return s;

    m_statusText = m_context.isBackupMode()
                       ? QStringLiteral("Lucru in salvarea: ")
                             + QFileInfo(m_context.openedBackup()).fileName().toUpper() + QLatin1Char('.')
                       : QStringLiteral("Lucru local.");
    if (Status s = syncKeys(); !s)
        return s;
    if (m_context.isNetworkMode()) {
        m_admin.setServerPath(m_context.dataFolder());
        m_statusText = QStringLiteral("Lucru in retea: ") + QDir::toNativeSeparators(m_context.dataFolder());
    }

    (void)writeOutResources(); // what cannot be written stays as it is
    m_caption = mainCaption();

    startUpdater(homeFolder);

    if (Status s = syncKeys(); !s)
        return s;
    if (m_startWindow) {
        m_startWindow->unsetCursor();
        m_startWindow->hide();
    }
    return Status::success();
}

void StartupSequence::handOverInstaller()
{
    PendingInstaller pending(m_settings, m_context.programFolder(), UpdaterSettings::read(m_settings).publicKey,
                             m_launch);
    switch (pending.handOver(m_programPath)) {
    case PendingInstaller::Outcome::Started:
        m_installerStarted = true;
        break;
    case PendingInstaller::Outcome::Rejected:
        addNotice(PendingInstaller::rejectedNotice());
        break;
    case PendingInstaller::Outcome::None:
    case PendingInstaller::Outcome::Deleted:
    case PendingInstaller::Outcome::NotStarted:
        break;
    }
}

void StartupSequence::startUpdater(const QString& homeFolder)
{
    if (m_updaterFolder.isEmpty())
        return;
    // A copy still running from an earlier start keeps its place: the new one ends at once.
    const AdminData& admin = m_admin.data();
    const QStringList arguments = UpdaterLaunch::folderOptions(homeFolder, m_context.machineFolder())
                                  + UpdaterLaunch::arguments(admin.judet, admin.primaria);
    (void)UpdaterLaunch::start(m_updaterFolder, arguments, homeFolder, m_launch);
}

void StartupSequence::probeMachineFolder()
{
    auto writable = [this] {
        SettingsFile file = m_settings.machineFile();
        QDir().mkpath(m_context.machineFolder());
        if (!file.write(QStringLiteral("TEST"), QStringLiteral("TEST"), QStringLiteral("1")))
            return false;
        (void)file.removeSection(QStringLiteral("TEST")); // the write above was the probe
        return true;
    };
    if (writable())
        return;
    const QString fallback =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/focarix");
    if (QDir::cleanPath(fallback) == m_context.machineFolder())
        return;
    m_context.setMachineFolder(QDir::cleanPath(fallback));
    QDir().mkpath(m_context.machineFolder());
}

Status StartupSequence::chooseWorkingMode()
{
    QString archive;
    if (!m_arguments.isEmpty() && QFileInfo(m_arguments.constFirst()).isFile())
        archive = QFileInfo(m_arguments.constFirst()).absoluteFilePath();
    else if (m_registerFileType) // the desktop integration is optional: no message when it cannot be written
        (void)BackupTypeRegistration::registerBackupType(
            Version::backupExtension(), m_programPath,
            QDir(m_context.programFolder()).filePath(QStringLiteral("ico1.png")));

    const bool isBackup =
        !archive.isEmpty() && archive.endsWith(QStringLiteral(".") + Version::backupExtension(), Qt::CaseInsensitive);
    if (isBackup && m_openBackup)
        return m_openBackup(m_context, archive);

    const QString server = m_settings.readMachineSetting(SK::Server);
    if (server.isEmpty())
        return Status::success();
    for (const QLatin1String table : TableList) {
        if (!QFileInfo(FileNames::resolve(server, table)).isFile()) {
            m_dialogs.mesaj(QStringLiteral("Conectare server"),
                            QStringLiteral("Baza de date ") + server + QStringLiteral("\r")
                                + QStringLiteral("NU este accesibila sau este incompleta!") + QStringLiteral("\r")
                                + QStringLiteral("Verificati conexiunea si baza si reporniti programul!"),
                            Dialogs::OK, Dialogs::Error);
            return Status::success(); // the stored path stays; this run works locally
        }
    }
    m_context.useNetworkFolder(QDir::cleanPath(server));
    return Status::success();
}

Status StartupSequence::checkTables()
{
    setStatus(QStringLiteral("Verific baza de date ..."));
    setProgress(0);
    // Copies that a pack or restructure interrupted last time left beside the tables.
    DbfTable::removeLeftCopies(m_context.dataFolder());
    if (Status s = Tables::createTables(m_context); !s)
        return s;
    if (Status s = ChangeHistory::trimLog(m_context); !s)
        return s;
    const QString dataFolder = m_context.dataFolder();
    SchemaUpgrade upgrade(m_context, SchemaUpgrade::replaceCarried(dataFolder, carriedTemplates(),
                                                                   [this] { return writeOutResources(); }));
    return upgrade.upgradeTables();
}

Status StartupSequence::weeklyPack()
{
    setProgressMaximum(6);
    const qint64 week = weekNumber(m_clock.today());
    const qint64 stored = m_settings.readSettingValue(SK::Const, SK::LastPack) / 10000;
    if (week == stored)
        return Status::success();
    // The week is written first, so that a pack that fails is not tried again in the
    // same week.
    const auto writeWeek = [&] { return m_settings.writeSettingValue(SK::Const, SK::LastPack, week * 10000); };

    // Every table is held from before the week is written until it is packed: a
    // table open on another workstation puts the pack off to the next start
    // instead of ending this one, and none can be opened half way.
    std::vector<std::unique_ptr<DbfTable>> held;
    for (const QLatin1String table : TableList) {
        const QString path = Tables::tablePath(m_context.dataFolder(), table);
        if (!QFileInfo::exists(path)) {
            held.push_back(nullptr);
            continue;
        }
        auto opened = DbfTable::open(path, DbfTable::Access::Exclusive);
        if (opened) {
            held.push_back(std::move(opened.value()));
            continue;
        }
        held.clear();
        if (heldElsewhere(path)) {
            addNotice(
                QStringLiteral("Compactarea saptamanala a fost amanata: o tabela este deschisa pe alt calculator."));
            return Status::success();
        }
        if (Status s = writeWeek(); !s)
            return s;
        return Status::failure(opened.error());
    }
    if (Status s = writeWeek(); !s)
        return s;
    m_packed = true;
    for (std::unique_ptr<DbfTable>& table : held) {
        if (table)
            if (Status s = table->pack(); !s)
                return s;
        table.reset();
        setProgress(m_progress + 1);
    }
    return Status::success();
}

void StartupSequence::addNotice(const QString& text)
{
    m_notices.append(text);
}

QString StartupSequence::startupNotice() const
{
    return m_notices.join(QStringLiteral("  "));
}

void StartupSequence::showNotice(QWidget* mainWindow, const QString& notice)
{
    if (notice.isEmpty())
        return;
    auto* bar = mainWindow->findChild<QStatusBar*>();
    if (!bar)
        return;
    auto* label = new QLabel(notice, bar);
    label->setObjectName(QStringLiteral("StartupNotice"));
    label->setTextFormat(Qt::PlainText);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    bar->addPermanentWidget(label);
}

Status StartupSequence::syncKeys()
{
    return Tables::syncKeys(m_context);
}

Status StartupSequence::writeOutResources()
{
    bool complete = true;
    const QString icon = QDir(m_context.programFolder()).filePath(QStringLiteral("ico1.png"));
    if (!QFileInfo::exists(icon))
        complete &= FileOps::saveResource(QStringLiteral("ICO"), QStringLiteral("POZA"), icon);
    complete &= TemplateCatalog::writeOutMissing(m_context.dataFolder());
    if (!complete)
        return Status::failure(QStringLiteral("Unele fisiere ale programului nu au putut fi scrise."));
    return Status::success();
}
