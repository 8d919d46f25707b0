/*
 * Builds a throwaway working environment for GUI tests, with its folders, settings and clock cut
 * off from the user's own. A test calls setUp() and checks its result before anything else, since
 * the pointers are null until then. It then prepares rows with exec(), reads them back with
 * query(), and asks the scripted dialogs what a form complained of.
 */
#pragma once

#include "ModalDialogs.h"

#include "admin/AdminSettings.h"
#include "applications/CnpCode.h"
#include "core/FixedClock.h"
#include "core/RuntimeContext.h"
#include "core/Settings.h"
#include "core/SettingsKeys.h"
#include "gui/widgets/ScriptedDialogs.h"
#include "months/MonthInWork.h"
#include "store/Tables.h"
#include "store/sql/SqlEngine.h"

#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// A data folder with the three tables, November 2024 as the month in work, the
// default aid table and scripted dialogs, for the application forms' tests.
struct GuiAppFixture
{
    // Months count from year zero with January as 0, so November adds 10 and the value is 24298.
    // The setting in setUp() and the clock name the same month and must change with it.
    static constexpr int Month = 2024 * 12 + 10; // 11.2024

    // Declared first and so destroyed last: the folder outlives the objects built on it.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<RuntimeContext> context;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<AdminSettings> admin;
    std::unique_ptr<MonthInWork> monthInWork;
    ScriptedDialogs dialogs;
    FixedClock clock{QDateTime(QDate(2024, 11, 4), QTime(10, 0))};

    bool setUp()
    {
        dir = std::make_unique<QTemporaryDir>();
        context = std::make_unique<RuntimeContext>(dir->filePath("home"), dir->filePath("machine"));
        if (!context->prepareFolders() || !Tables::createTables(*context))
            return false;
        context->setOperatorLabel(QStringLiteral("PC1 - ana"));
        settings = std::make_unique<Settings>(*context);
        // Stored before MonthInWork is built on these settings, so the month is there whenever it
        // is read.
        if (!settings->writeSetting(SettingsKeys::Variabile, SettingsKeys::LunaLucru, QStringLiteral("11.2024")))
            return false;
        monthInWork = std::make_unique<MonthInWork>(*settings);
        admin = std::make_unique<AdminSettings>(*settings);
        admin->setBackupFolderCandidates({});
        admin->loadAdminSettings();
        dialogs.clear();
        return true;
    }

    QString dataFolder() const { return context->dataFolder(); }

    bool exec(const QString& sql, const QList<Value>& params = {}) const
    {
        const auto r = SqlEngine(dataFolder()).execute(sql, params);
        if (!r.ok())
            qWarning("%s", qPrintable(r.error()));
        return r.ok();
    }

    Dataset query(const QString& sql, const QList<Value>& params = {}) const
    {
        auto r = SqlEngine(dataFolder()).query(sql, params);
        if (!r.ok())
            qWarning("%s", qPrintable(r.error()));
        // A failed query gives an empty dataset; only the warning tells it from one that found no
        // rows.
        return r.ok() ? r.value() : Dataset();
    }

    // A correct CNP of the given sex/century digit and birth date.
    static QString cnp(int s, const QDate& birth, int serial = 21)
    {
        // Twelve digits: with s = 1, 1 January 1980 and serial 21 they are 1 800101 04 021, and
        // the check digit becomes the thirteenth. The serial is padded to three digits, so it must
        // stay between 0 and 999.
        const QString first12 = QString::number(s) + birth.toString(QStringLiteral("yyMMdd"))
                                + QStringLiteral("04%1").arg(serial, 3, 10, QLatin1Char('0'));
        return first12 + QString::number(CnpCode::checkDigit(first12));
    }

    QString lastProblem() const { return dialogs.problems().isEmpty() ? QString() : dialogs.problems().last().text; }
    QString lastProblemAt() const
    {
        return dialogs.problems().isEmpty() ? QString() : dialogs.problems().last().controlName;
    }
};
