/*
 * Puts the main window or the months form on an X server and checks the title a window manager
 * would find there. A data row names the window and the exact title expected. The test builds the
 * services and both forms over a temporary folder, shows the chosen window, waits until it is
 * exposed, and then compares the property read back through raw xcb calls on Qt's own connection.
 */
#include "admin/AdminSettings.h"
#include "core/FixedClock.h"
#include "core/RuntimeContext.h"
#include "core/Settings.h"
#include "gui/admin/AdminForm.h"
#include "gui/admin/LoginForm.h"
#include "gui/main/GuiApplicationSetup.h"
#include "gui/main/MainWindow.h"
#include "gui/main/StartupSequence.h"
#include "gui/months/MonthsForm.h"
#include "gui/months/NewMonthDialog.h"
#include "gui/widgets/ScriptedDialogs.h"
#include "months/MonthInWork.h"
#include "months/MonthsService.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

// The titles the desktop shows. Qt may add to a window's title on its way to the
// window system, so they are read back from the X server, where a window manager
// reads them; run under Xvfb with the xcb platform.
class TestMainWindowTitle : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void visibleTitle_data();
    void visibleTitle();

private:
    static QString serverTitle(const QWidget& window);
};

void TestMainWindowTitle::initTestCase()
{
    // A skip in initTestCase skips the test functions of the class too, so no row runs on another
    // platform.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server and the xcb platform (the test runs under xvfb-run)");
    GuiApplicationSetup::apply();
}

// _NET_WM_NAME of the window, as UTF-8.
QString TestMainWindowTitle::serverTitle(const QWidget& window)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return QStringLiteral("<no X11 connection>");
    xcb_connection_t* c = x11->connection();
    const char name[] = "_NET_WM_NAME";
    // Replies are allocated by xcb and owned by the caller, hence the std::free calls below. The
    // null error argument drops the details of an error: a failed request is seen here as a null
    // reply.
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
    if (!atom)
        return QStringLiteral("<no atom>");
    // The reply comes after every request Qt made before on the same connection.
    xcb_get_property_reply_t* title = xcb_get_property_reply(
        c, xcb_get_property(c, 0, xcb_window_t(window.winId()), atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
        nullptr);
    // The atom's value already went out with the property request, so its reply can be freed
    // before the title is checked, and neither return below has to do it.
    std::free(atom);
    if (!title)
        return QStringLiteral("<no title>");
    // The property's bytes need not end in a zero, so the length is passed along. The request
    // asked for at most 256 units of four bytes, so up to 1024 bytes of title come back.
    const QString text = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(title)),
                                           xcb_get_property_value_length(title));
    std::free(title);
    return text;
}

void TestMainWindowTitle::visibleTitle_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("title");
    QTest::newRow("main window") << "main"
                                 << "Focarix  ver.1.0098";
    QTest::newRow("months form") << "months"
                                 << "Perioada";
}

void TestMainWindowTitle::visibleTitle()
{
    QFETCH(QString, window);
    QFETCH(QString, title);

    QTemporaryDir dir;
    RuntimeContext context(dir.filePath("home"), dir.filePath("machine"));
    QVERIFY(context.prepareFolders());
    Settings settings(context);
    AdminSettings admin(settings);
    admin.setBackupFolderCandidates({});
    ScriptedDialogs dialogs;
    FixedClock clock(QDateTime(QDate(2025, 3, 10), QTime(10, 0)));
    MonthInWork monthInWork(settings);
    AdminForm adminForm(admin, settings, dialogs);
    LoginForm loginForm;
    // Locals are destroyed in reverse order, so the forms go before the settings and services they
    // were built from. Keep that order when adding another object.
    MainWindow mainWindow(context, settings, admin, dialogs, adminForm, loginForm, monthInWork, clock);
    MonthsService months(context, monthInWork);
    NewMonthDialog newMonth(dialogs, clock);
    MonthsForm monthsForm(months, dialogs, newMonth);

    // The caption the start-up gives the main window.
    mainWindow.setWindowTitle(StartupSequence::mainCaption());
    // Both forms exist for each row, but one is shown. The cast gives the two branches of the
    // conditional a common type, QWidget&.
    QWidget& shown = window == QLatin1String("main") ? static_cast<QWidget&>(mainWindow) : monthsForm;
    shown.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shown));
    QCOMPARE(serverTitle(shown), title);
    shown.hide();
}

QTEST_MAIN(TestMainWindowTitle)
#include "tst_MainWindowTitle.moc"
